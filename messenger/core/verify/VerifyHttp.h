#pragma once
// The two chains of start-up calls. Without delegate, the start-up chain:
// address lookup when the stored one has expired, then the version
// information with the update offer, then the ordinary queue opens. With a
// delegate, the registration chain: registration (user id), then the
// version call (session key), then the delegate hears the outcome. Failures
// show the network-error box (Retry/Cancel) or, for 401, reset the settings
// and end the application. The object deletes itself when its chain ends.

#include "IHttpCallBack.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class IHttpVerifyCallBack;

class VerifyHttp : public IHttpCallBack, public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long ID_VERSION = 70, ID_LOOKUP = 71, ID_REGISTER = 73, ID_VERSION_INFO = 74;
    static constexpr int FIRST_RETRY_MS = 5000, LAST_RETRY_MS = 60000;
    enum Step { STEP_VERSION = 0, STEP_LOOKUP = 1, STEP_VERSION_INFO = 2, STEP_REGISTER = 3 };

    VerifyHttp() = default;
    explicit VerifyHttp(IHttpVerifyCallBack* delegate);
    ~VerifyHttp() override;

    void InitHttpData();
    void RegisterHttpData();
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    void ShowMessage(int step, unsigned long status);
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    // Whether a failed step waits for its repeat.
    bool RepeatPending() const { return retryTimer_ != nullptr && retryTimer_->IsRunning(); }

private:
    void GetVersionFC(ResultBean* bean);
    void GetQMRVersionFC(ResultBean* bean);
    void RegisterFC(ResultBean* bean);
    void GetVersionInformationFC(ResultBean* bean);
    // Issues the call of a step again, with a new bean.
    void Repeat(int step);
    // Without a form on screen the step is repeated after a delay that
    // doubles from 5 s up to 60 s.
    void RepeatLater(int step);
    // Ends the chain: the object is deleted.
    void End();

    IHttpVerifyCallBack* delegate = nullptr;
    Qel::Base::Runtime::Timer* retryTimer_ = nullptr;
    int retryStep_ = 0;
    int retryDelayMs_ = FIRST_RETRY_MS;
};
