#pragma once
// The messenger's client of the platform push service, as far as the
// registration road needs it: construction (push manager, guard timer,
// state from the stored token) and the first-run registration with its
// 90 s guard. Push messages, the inbox and the settings screen's
// (un)registration come with the chat core.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"

class LaunchVerification;
class IPushHandlerListener;

class PushHandler : public Qel::Messaging::IPushManagerListener,
                    public Qel::Messaging::IPushEventListener,
                    public Qel::Base::Runtime::ITimerEventListener {
public:
    enum State { REGISTERED = 1, NOT_REGISTERED = 2, REGISTERING = 3, UNREGISTERING = 4 };
    static constexpr int REGISTER_GUARD_MS = 90000;

    PushHandler();
    ~PushHandler() override;
    result Construct();

    // Registers for the first-run form (one waiting form at a time; a new
    // call replaces it). Already registered: the form hears 1 at once. A
    // refusal of the platform: 0 at once, false returned. skipVersionCall:
    // no version call after the registration succeeds.
    bool PushServiceRegisters(LaunchVerification* form, bool skipVersionCall);
    // Forgets the waiting form; no later result reaches it.
    bool DeletePushCallBack();
    int GetRegisterState() const { return __nRegisterState; }

    // Start from a push: the pushes the platform kept are taken in (none
    // are kept on this host), then the launching push's chat number is
    // found (its "session" member's room in the store); 0 when none. A
    // positive number is also kept in InitConst::LastPushChatNO. The full
    // push record comes with the chat core.
    void GetUnreadPushMessage();

    // (Un)registration for a listener (one waiting at a time; a new call
    // replaces it); it hears the state, the failure result and whether the
    // guard timer ended the request. Already in the asked state: at once.
    bool PushServiceRegister(IPushHandlerListener* listener, bool skipVersionCall);
    bool PushServiceUnregister(IPushHandlerListener* listener);
    // Forgets the listener if it is the waiting one.
    void RemoveListener(IPushHandlerListener* listener);
    int ProcessStartPushMessage(const Qel::Base::String& message);

    void OnPushServiceRegistered(Qel::Base::RequestId reqId, const Qel::Base::String& registrationId, result r,
                                 const Qel::Base::String& errorCode, const Qel::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r, const Qel::Base::String& errorCode,
                                   const Qel::Base::String& errorMsg) override;
    void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    // Tells the waiting form, then forgets it.
    void TellForm(int registered);
    void TellListener(int state, unsigned long r, bool timedOut);

    Qel::Messaging::PushManager* __pPushManager = nullptr;
    Qel::Base::Runtime::Timer* __pRegisterTimer = nullptr;
    int __nRegisterState = NOT_REGISTERED;
    int __nPrevRegisterState = NOT_REGISTERED;
    bool __bSkipVersionCall = false;
    LaunchVerification* __pLaunchVerification = nullptr;
    IPushHandlerListener* __pListener = nullptr;
};
