/*
 * Sends a single request, tells the delegate how it ended and deletes itself. A delegate cut off
 * in the meantime is skipped, but the answer is still stored.
 */
#include "VerifyZkrKey.h"

#include <memory>
#include <mutex>

#include "IHttpVerifyCallBack.h"
#include "SMSConst.h"
#include "SMSNetwork.h"
#include "SessionBeans.h"
#include "ZKRParsing.h"

// The two addresses are swapped before every lookup, so A and B become B and A, and the next call
// restores them. The lock covers only the swap and is released before the request goes out.
void VerifyZkrKey::GetZKR() {
    {
        std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
        std::swap(SMSConst::GU_URL, SMSConst::GUS_URL);
    }
    SMSNetwork::GetQMRServerAddress(this, new ServerAddressBean(), ID_LOOKUP, 0);
}

void VerifyZkrKey::GetVersion() { SMSNetwork::GetVersion(this, new GetVersionBean(), ID_VERSION, 0); }

void VerifyZkrKey::OnReceiveNetN(long requestId, ResultBean* bean) {
    if (requestId == ID_LOOKUP) {
        GetZKRFC(bean);
    } else if (requestId == ID_VERSION) {
        GetVersionFC(bean);
    } else {
        delete bean;
    }
}

void VerifyZkrKey::Tell(bool ok, int status) {
    if (delegate) delegate->OnRecieveVerify(ok, status);
}

void VerifyZkrKey::GetZKRFC(ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    if (bean->httpStatus == 200) {
        ZKRParsing::CommonGetAddress(bean, 0);
        Tell(true, 200);
    } else {
        Tell(false, bean->httpStatus);
    }
    owned.reset();
    delete this;
}

void VerifyZkrKey::GetVersionFC(ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    auto* reply = dynamic_cast<GetVersionBean*>(bean);
    // A 200 reply with another bean type is told as false with status 200, so a delegate has to go
    // by ok.
    if (bean->httpStatus == 200 && reply != nullptr) {
        SMSConst::VM_KEY = reply->key;
        Tell(true, 200);
    } else {
        Tell(false, bean->httpStatus);
    }
    owned.reset();
    delete this;
}
