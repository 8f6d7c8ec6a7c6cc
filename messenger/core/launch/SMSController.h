#pragma once
// The self-SMS's sender and listener: sends the one-time text to the
// self-SMS number and hands every incoming SMS to the verification.

#include "Qel/Messaging/ISmsListener.h"
#include "Qel/Messaging/ISmsMessageEventListener.h"
#include "Qel/Messaging/SmsManager.h"

class LaunchCertification;

class SMSController : public Qel::Messaging::ISmsMessageEventListener, public Qel::Messaging::ISmsListener {
public:
    SMSController() = default;
    ~SMSController() override;
    result Init();
    void Delegate(LaunchCertification* certification) { certification_ = certification; }
    result SendSMS(const Qel::Base::String& text);
    void OnSmsMessageReceived(Qel::Messaging::SmsMessage* message) override;
    // A failed send ends in the time-out; nothing is shown.
    void OnSmsMessageSent(result) override {}

private:
    Qel::Messaging::SmsManager* manager_ = nullptr;
    LaunchCertification* certification_ = nullptr;
};
