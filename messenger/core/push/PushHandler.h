#pragma once
// The messenger's client of the platform push service: registers and
// unregisters (reporting to the screen that asked, or to the first-run
// form), stores pushed chat messages through the push record and raises a
// notification, stores the pushes the platform kept at a push launch,
// fetches the server inbox on return to the foreground (at most once per
// period), the members of a newly made group room, and the nicknames of
// unnamed room members through the nickname client, and the profiles of
// users listed as nameless one after the other. One instance, held by
// the application singleton; main thread.

#include "IBuddyProfileListener.h"
#include "IChatListener.h"
#include "IInBoxListener.h"
#include "IParloTaskListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IComparer.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"

class InBoxManager;
class IPushHandlerListener;
class LaunchVerification;
class ParloTaskManager;

// Orders kept push texts by their "sentTime" as numbers.
class PushMessageComparer : public Qel::Base::Collection::IComparer {
public:
    result Compare(const Qel::Base::Object& a, const Qel::Base::Object& b, int& cmp) const override;
};

class PushHandler : public Qel::Messaging::IPushManagerListener,
                    public Qel::Messaging::IPushEventListener,
                    public Qel::Base::Runtime::ITimerEventListener,
                    public IInBoxListener,
                    public IBuddyProfileListener,
                    public IChatListener,
                    public IParloTaskListener {
public:
    enum State { REGISTERED = 1, NOT_REGISTERED = 2, REGISTERING = 3, UNREGISTERING = 4 };
    static constexpr int REGISTER_GUARD_MS = 90000, INBOX_FIRST_CHECK_MS = 1000, UNREGISTERED_RETRY_MS = 5000;
    static constexpr int EVENT_PUSHED_CHATS = 4352, EVENT_NAMES_CHANGED = 104;

    PushHandler();
    ~PushHandler() override;
    result Construct();

    bool PushServiceRegister(IPushHandlerListener* listener, bool skipVersionCall);
    // The same for the first-run form, which hears 1 (registered) or 0.
    bool PushServiceRegisters(LaunchVerification* form, bool skipVersionCall);
    unsigned long PushServiceUnregister(IPushHandlerListener* listener);
    // Forgets the first-run form when it is the waiting one; no later
    // result reaches it.
    bool DeletePushCallBack(const LaunchVerification* form);
    // Forgets the listener if it is the waiting one (a screen that goes).
    void RemoveListener(IPushHandlerListener* listener);
    // Forgets a screen that goes away.
    void RemovePushHandlerListener(IPushHandlerListener* listener);
    int GetRegisterState() const { return __nRegisterState; }
    Qel::Base::String GetPushToken() const;

    void GetUnreadPushMessage();
    int ProcessStartPushMessage(const Qel::Base::String& text);
    int ProcessPushMessage(Qel::Base::Collection::HashMap* map);
    int ProcessPushMessage(const Qel::Base::String& text);
    // The payload's members (a JSON object, its braces optional); the caller
    // owns the map.
    static Qel::Base::Collection::HashMap* ParsePushMessage(const Qel::Base::String& text);
    void GetUnreadInBoxMessage(const Qel::Base::String& sessionId);
    void PullingInBox(const Qel::Base::String& sessionId);
    void ProcessNoNameBuddy(int chatNo);
    void RequestNoNameBuddyToMessageServer(const Qel::Base::String& buddyIds);
    // The nameless users whose profiles are fetched one after the other:
    // an id is added once, removed by exact comparison.
    void AddListNoNameBuddy(const Qel::Base::String& buddyId);
    void RemoveListNoNameBuddy(const Qel::Base::String& buddyId);
    // Takes the first id off the list and asks its profile; nothing when
    // the list is empty.
    void RequestNoNameBuddy();
    void SendPushToView(Qel::Base::Collection::IList* chatNumbers);
    void SendNickUpdateToView();

    void PushTimerStart();
    void PushTimerPause();
    void PushTimerResume();
    void PushTimerStop();

    void OnPushServiceRegistered(Qel::Base::RequestId reqId, const Qel::Base::String& registrationId, result r,
                                 const Qel::Base::String& errorCode, const Qel::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r, const Qel::Base::String& errorCode,
                                   const Qel::Base::String& errorMsg) override;
    void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnInBoxCompleted(long requestId, Qel::Base::Collection::IList* result) override;
    // A pull that ended without a report is forgotten too.
    void OnInBoxGone(const void* request) override;
    void OnBuddyProfileCompleted(long code, Qel::Base::Collection::IList* ids) override;
    void OnNicknameReply(Qel::Base::Collection::IList* list) override;
    void OnForegroundTask(long requestId, Qel::Base::Collection::IList* args) override;
    void OnBackgroundTask() override;

private:
    result StartRegistration(bool skipVersionCall);
    void TellForm(int registered);
    void TellListener(long state, unsigned long r, bool timedOut);
    void StartVersionCall();
    // The chat number a push was stored under (0 none), and whether it made
    // a new group room whose members are to be fetched.
    int StorePush(Qel::Base::Collection::HashMap* map, bool& newGroup, Qel::Base::String& sessionId);

    Qel::Messaging::PushManager* __pPushManager = nullptr;
    Qel::Base::Runtime::Timer* __pInBoxTimer = nullptr;
    Qel::Base::Runtime::Timer* __pRegisterTimer = nullptr;
    int __nRegisterState = NOT_REGISTERED;
    int __nPrevRegisterState = NOT_REGISTERED;
    Qel::Base::Collection::ArrayList* __pNoNameList = nullptr;
    IPushHandlerListener* __pPushHandlerListener = nullptr;
    ParloTaskManager* __pTaskManager = nullptr;
    Qel::Base::Collection::ArrayList* __pPushTextList = nullptr;
    bool __bCheckInBox = false;
    bool __bSkipVersionCall = false;
    bool __bRegisterTimerRunning = false;
    int __nRegisterElapsedMs = 0;
    long long __nRegisterTimerStart = 0;
    LaunchVerification* __pLaunchVerification = nullptr;
    InBoxManager* __pVersionInBox = nullptr;
    InBoxManager* __pUnreadInBox = nullptr;
    InBoxManager* __pPullingInBox = nullptr;
};
