#pragma once
// Finishes the registration for the name form: push registration (one
// offered retry, then the choice to go on without push), then the
// registration chain (user id, session key), the first address upload on
// a fresh install, and the report to the name form: a null list for
// success (the form opens the buddies tab), a list for failure. Popups lie
// over the name form. The object deletes itself after its report.

#include <memory>

#include "IHttpVerifyCallBack.h"
#include "LaunchPopups.h"
#include "Qel/Ui/Listeners.h"

class BaseForm;

class LaunchVerification : public IHttpVerifyCallBack, public Qel::Ui::IActionEventListener {
public:
    static constexpr int ACTION_TRY_AGAIN = 501, ACTION_CANCEL_SENDING = 502, ACTION_PUSH_NOTICE_OK = 503;

    explicit LaunchVerification(BaseForm* form);
    ~LaunchVerification() override;

    void Registering();
    void RegistererPush();
    // From the push handler: non-zero when the phone has a push token.
    void OnPushRegisterCompleted(int result);
    void OnRecieveVerify(bool ok) override;
    // The "Verification" popup goes while the chain's failure box is up.
    void OnVerifyBusy(bool busy) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    void RegisteringStop();
    void FailedPushPP();
    void SendingPP();
    void SetPushPP();
    void DeleteSendingPP();
    // The name form is going away: nothing is reported to it any more.
    void RemoveForm() { form_ = nullptr; }

private:
    void StartChain();

    BaseForm* form_;
    int pushRetriesLeft_ = 1;
    BusyPopup busy_{"IDS_LAUNCH_POPUP3_TITLE"};
    std::unique_ptr<MessagePopup> failurePopup_, sendingPopup_, noticePopup_;
};
