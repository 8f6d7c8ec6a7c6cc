#include "LaunchMSISDN.h"

#include <memory>

#include "IAddressInterface.h"
#include "InitConst.h"
#include "ModalBox.h"
#include "SMSNetwork.h"
#include "SessionBeans.h"
#include "ZKRParsing.h"

using namespace Qel::Ui::Controls;

LaunchMSISDN::LaunchMSISDN() { InitConst::GETADDRESSFLAG = false; }

void LaunchMSISDN::StartGetQMRServerAddress(IAddressInterface* listener) {
    if (listener) listener_ = listener;
    Issue();
}

void LaunchMSISDN::Issue() {
    SMSNetwork::GetQMRServerAddressThird(this, new ServerAddressBean(), ID_LOOKUP, InitConst::ICOUNTRYNUMBER,
                                         InitConst::IPHONENUMBER);
}

void LaunchMSISDN::OnReceiveNetN(long requestId, ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (requestId != ID_LOOKUP || bean == nullptr) return;
    int status = bean->httpStatus;
    if (status == 200) {
        InitConst::GETADDRESSFLAG = true;
        ZKRParsing::CommonGetAddress(bean, 1);
        owned.reset();
        if (listener_) listener_->OnEndAddress();
    } else if (status == 400) {
        owned.reset();
        // Nobody waits for it once the form went or Back ended its wait.
        if (listener_) {
            listener_->OnLookupBusy(false);
            ModalBox::ShowKey("IDS_INVALID_PHONE_NUMBER", MSGBOX_STYLE_OK);
        }
        if (listener_) listener_->NetworkCancel();
    } else {
        owned.reset();
        if (listener_ == nullptr) {
            delete this;
            return;
        }
        listener_->OnLookupBusy(false);
        if (ModalBox::ShowKey("IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN", MSGBOX_STYLE_RETRYCANCEL) ==
            MSGBOX_RESULT_RETRY) {
            if (listener_) listener_->OnLookupBusy(true);
            Issue();
            return;
        }
        if (listener_) listener_->NetworkCancel();
    }
    delete this;
}
