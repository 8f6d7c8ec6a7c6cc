#include "SMSController.h"

#include <memory>

#include "InitConst.h"
#include "LaunchCertification.h"
#include "Qel/Messaging/RecipientList.h"

using namespace Qel::Messaging;

SMSController::~SMSController() {
    if (manager_) manager_->RemoveSmsMessageEventListener(*this);
    delete manager_;
}

result SMSController::Init() {
    manager_ = new SmsManager();
    result r = manager_->Construct(*this);
    if (r == E_SUCCESS) r = manager_->AddSmsMessageEventListener(*this);
    return r;
}

result SMSController::SendSMS(const Qel::Base::String& text) {
    SmsMessage message;
    message.SetText(text);
    RecipientList to;
    to.Add(RECIPIENT_TYPE_TO, InitConst::SELFSMSPN);
    return manager_ ? manager_->Send(message, to, false) : E_INVALID_STATE;
}

void SMSController::OnSmsMessageReceived(SmsMessage* message) {
    std::unique_ptr<SmsMessage> owned(message);
    if (message && certification_) certification_->ReceiveMessage(message->GetSenderAddress(), message->GetText());
}
