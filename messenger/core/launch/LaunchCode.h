#pragma once
// The server-code form: asks the SMS-verification service to text a code
// (by itself at first, then on 921, at most three times before a pause),
// takes the typed code from the code entry (920) and compares it on 922:
// right within 3 minutes of the last request shows the congratulations
// popup, whose button (923) opens the name form.

#include <memory>

#include "LaunchForms.h"
#include "LaunchPopups.h"
#include "Qel/Ui/Controls/Button.h"
#include "SMSTokenSend.h"

class LaunchCode : public LaunchForm, public ISMSTokenListener {
public:
    static constexpr int ACTION_ENTER = 920, ACTION_RESEND = 921, ACTION_DONE = 922, ACTION_NAME = 923;
    static constexpr long long CODE_LIFETIME_MS = 179999;
    static Qel::Base::String pCode;

    LaunchCode();
    ~LaunchCode() override;
    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void StartSMS();
    void CompareCode();
    void Congratulations();
    void OnEndSMS(int result) override;
    // Back on "Sending...": the request goes on and reports to nobody; the
    // code it asked for is still taken if it comes.
    void OnSendingBack();
    int GetSendCount() const { return sendCount_; }
    bool IsSending() const { return client_ != nullptr; }
    const Qel::Base::String& GetCode() const { return code_; }

private:
    int sendCount_ = 0;
    Qel::Base::String code_;
    long long sendTick_ = 0;
    SMSTokenSend* client_ = nullptr;
    BusyPopup busy_{"IDS_LAUNCH_SMS_ANIMATION", [this] { OnSendingBack(); }};
    std::unique_ptr<MessagePopup> congratulations_;
    Qel::Ui::Controls::Button* codeButton_ = nullptr;
};
