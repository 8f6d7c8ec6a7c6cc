#include "SMSTokenSend.h"

#include <memory>

#include "ContentBeans.h"
#include "ErrorCode.h"
#include "InitConst.h"
#include "ModalBox.h"
#include "SMSNetwork.h"
#include "SessionBeans.h"

using Qel::Base::String;
using namespace Qel::Base::Collection;
using namespace Qel::Ui::Controls;

String SMSTokenSend::ACCESS_KEY("b09e4d7c2a61f38e5c0d97a4b31e6f28");
String SMSTokenSend::pToken;

HashMap* SMSTokenSend::Headers(bool tokenRequest) {
    auto* headers = new HashMap();
    headers->Construct(8, 0.75f);
    if (tokenRequest) {
        headers->Add(new String("sms-encryptedkey"), new String(ACCESS_KEY));
    } else {
        headers->Add(new String("sms-token"), new String(pToken));
    }
    headers->Add(new String("sms-platform"), new String("lumora"));
    headers->Add(new String("sms-version"), new String("1.0.1"));
    return headers;
}

void SMSTokenSend::SendSMS(ISMSTokenListener* codeForm, const String& code) {
    if (codeForm) codeForm_ = codeForm;
    code_ = code;
    Gettoken();
}

void SMSTokenSend::Gettoken() {
    if (pToken.GetLength() > 0) {
        Deliver();
        return;
    }
    SMSNetwork::GetSMSAuthToken(this, new GetTokenBean(), ID_TOKEN, InitConst::ICOUNTRYNUMBER,
                                InitConst::IPHONENUMBER, Headers(true));
}

void SMSTokenSend::Deliver() {
    SMSNetwork::SendSMS(this, new HttpCodeBean(), ID_SEND, InitConst::ICOUNTRYNUMBER, InitConst::IPHONENUMBER, code_,
                        Headers(false));
}

void SMSTokenSend::OnReceiveNetN(long requestId, ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    if (bean == nullptr) return;
    if (requestId == ID_TOKEN) {
        CompleteSendSMS(bean);
    } else if (requestId == ID_SEND) {
        MissionComplete(bean);
    }
}

void SMSTokenSend::CompleteSendSMS(ResultBean* bean) {
    auto* reply = dynamic_cast<GetTokenBean*>(bean);
    if (bean->httpStatus == 200 && reply != nullptr) {
        pToken = reply->token;
        Deliver();
    } else {
        NetworkFault();
    }
}

void SMSTokenSend::MissionComplete(ResultBean* bean) {
    if (bean->httpStatus == 200) {
        Finish(1);
    } else if (ErrorCode::OutcomeUnknown(static_cast<unsigned long>(bean->httpStatus))) {
        // The service may have texted the code: the user looks before asking again.
        FailWith(ErrorCode::WriteFailureTextId(static_cast<unsigned long>(bean->httpStatus)));
    } else {
        NetworkFault();
    }
}

void SMSTokenSend::NetworkFault() { FailWith("IDS_SERVER_OR_NETWORK_ERROR"); }

void SMSTokenSend::FailWith(const char* textId) {
    // The form's "Sending..." goes before the box opens; this client may
    // be gone once the form heard the end. Nobody waits any more when the
    // form went or Back ended its wait: no box then.
    const bool waited = codeForm_ != nullptr;
    Finish(0);
    if (waited) ModalBox::ShowKey(textId, MSGBOX_STYLE_OK);
}

void SMSTokenSend::Finish(int result) {
    // The code form deletes the client; without one it goes by itself.
    if (codeForm_) {
        codeForm_->OnEndSMS(result);
    } else {
        delete this;
    }
}
