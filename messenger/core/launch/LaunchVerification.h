#pragma once
// Finishes the registration for the name form: push registration (one
// offered retry, then the choice to go on without push), then the
// registration chain (user id, session key), the first address upload on
// a fresh install, and the report to the name form: a null list for
// success (the form opens the buddies tab), a list for failure. Popups lie
// over the name form. The object deletes itself after its report.
//
// Back on the "Verification" popup ends the wait at once. While the push
// registration runs, nothing has gone to the server yet: the completion
// ends there (the platform's registration goes on, and the push handler
// keeps its token). Once the registration chain runs, its requests go on:
// a success still opens the buddies tab from the name form, a failure
// opens no box. One completion at a time: the next try while a chain
// still runs waits for that one again.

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

    // Starts the completion for the form, or waits again for the one still
    // under way.
    static void Start(BaseForm* form);
    // The completion under way, or null.
    static LaunchVerification* Running() { return running_; }
    // Whether someone waits for it (the "Verification" popup is up, or one
    // of the push registration's popups).
    bool IsWaited() const override { return waited_; }

    void Registering();
    void RegistererPush();
    // From the push handler: non-zero when the phone has a push token.
    void OnPushRegisterCompleted(int result);
    void OnRecieveVerify(bool ok) override;
    // The chain failed while nobody waited: no box.
    void OnVerifyFailedUnwaited(bool outcomeUnknown) override;
    // The "Verification" popup goes while the chain's failure box is up.
    void OnVerifyBusy(bool busy) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // Whether the popup with the action's button is shown.
    bool Offers(int actionId) const;

    void RegisteringStop();
    void FailedPushPP();
    void SendingPP();
    void SetPushPP();
    void DeleteSendingPP();
    // The name form is going away: nothing is reported to it any more.
    void RemoveForm(const BaseForm* form) {
        if (form_ == form) form_ = nullptr;
    }
    // Back on "Verification".
    void OnBusyBack();

private:
    void StartChain();
    // Waits again: the popup, and the report to the form.
    void Rejoin(BaseForm* form);

    static LaunchVerification* running_;
    BaseForm* form_;
    bool waited_ = true;
    bool chainStarted_ = false;   // the registration chain's requests are under way
    int pushRetriesLeft_ = 1;
    BusyPopup busy_{"IDS_LAUNCH_POPUP3_TITLE", [this] { OnBusyBack(); }};
    std::unique_ptr<MessagePopup> failurePopup_, sendingPopup_, noticePopup_;
};
