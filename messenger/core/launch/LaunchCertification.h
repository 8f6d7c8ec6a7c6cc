#pragma once
// The self-SMS proof over the registration form: a popup with the number,
// then a 60 s countdown while a one-time text goes by SMS to that number;
// the same text arriving in time shows the congratulations popup, the end
// of the countdown the failure popup (which offers the server code). The
// popups' buttons report 980-985 to the registration form, which owns this
// object and deletes it on each of them. The processor stays awake while
// the object lives.

#include <memory>

#include "LaunchPopups.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class SMSController;

class LaunchCertification : public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int ACTION_SEND = 980, ACTION_CANCEL = 981, ACTION_CANCEL_COUNTDOWN = 982,
                         ACTION_USE_CODE = 983, ACTION_NAME = 984, ACTION_NO_CODE = 985;
    static constexpr long long COUNTDOWN_MS = 60000;

    LaunchCertification();
    ~LaunchCertification() override;
    void Initialize(Qel::Ui::IActionEventListener* form);

    void VerificationPP();
    void VerificationTimePP();
    void SendCertificationNumber();
    void StartParloPP();
    void VerificationFailPP();
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void ReceiveMessage(const Qel::Base::String& sender, const Qel::Base::String& text);
    void Identify(const Qel::Base::String& text);

    void DeleteShowVerification();
    void DeleteShowPanel();
    void DeletePanel();
    void DeleteStartPopup();

    const Qel::Base::String& GetSentText() const { return sentText_; }
    const Qel::Base::String& GetCountdownText() const { return countdown_; }

private:
    Qel::Ui::IActionEventListener* form_ = nullptr;
    std::unique_ptr<MessagePopup> verification_, countdownPopup_, failure_, congratulations_;
    std::unique_ptr<SMSController> listener_;
    Qel::Base::String sentText_, receivedText_, sender_;
    Qel::Base::String countdown_{"1:00"};
    Qel::Base::Runtime::Timer* timer_ = nullptr;
    int minutes_ = 0, seconds_ = 60;
    long long startTick_ = 0;
};
