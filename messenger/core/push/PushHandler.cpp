/*
 * Drives the push life cycle from registration to the chat view. Registration is a small state
 * machine: a request moves it to a waiting state under a guard timer, and a platform callback or
 * the time-out ends the wait, the previous state being kept for going back. A pushed text is
 * parsed into a map, stored through an InBoxBean, and its chat number goes to the current form as
 * a user event. Inbox, nickname and profile requests run asynchronously and come back through the
 * listener callbacks, which clear the pending pointers and release or pass on the result lists.
 * Construct must run first, because it creates the push manager, timers and lists the other
 * methods use.
 */
#include "PushHandler.h"

#include <cjson/cJSON.h>

#include <memory>

#include "BuddyProfileManager.h"
#include "ChatManager.h"
#include "ChatManagerLite.h"
#include "DbManager.h"
#include "IPushHandlerListener.h"
#include "InBoxBean.h"
#include "InBoxManager.h"
#include "InitConst.h"
#include "LaunchVerification.h"
#include "ParloTaskManager.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SingleTone.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::HashMap;
using Qel::Base::Collection::IList;

namespace {

// The result points into the map and is valid only while the map keeps its elements. It is null
// when the key is missing or its value is not a String.
const String* Member(const HashMap& map, const char* key) {
    return dynamic_cast<const String*>(map.GetValue(String(key)));
}

// A kept push's sent time; pushes without a readable one sort first.
long long SentTime(const Qel::Base::Object& push) {
    auto* text = dynamic_cast<const String*>(&push);
    if (text == nullptr) return 0;
    // Runs for both sides of each comparison, so sorting parses a text several times. The
    // unique_ptr deletes the map object, while its keys and values are released by RemoveAll(true)
    // below; value must not be read after that.
    std::unique_ptr<HashMap> map(PushHandler::ParsePushMessage(*text));
    long long time = 0;
    const String* value = Member(*map, "sentTime");
    // A failed parse resets time to 0, so nothing Parse may have left in it counts.
    if (value == nullptr || Qel::Base::LongLong::Parse(*value, time) != E_SUCCESS) time = 0;
    map->RemoveAll(true);
    return time;
}

// Null when the application, its frame, the inner frame or the current form is missing; callers
// must check.
Qel::Ui::Controls::Form* CurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* frame = app ? app->GetAppFrame() : nullptr;
    return frame && frame->GetFrame() ? frame->GetFrame()->GetCurrentForm() : nullptr;
}

DbManager* Db() {
    SingleTone* app = SingleTone::GetInstance();
    return app ? app->__pDbManager : nullptr;
}

}  // namespace

// Comparing as numbers matters when the digit counts differ: 9 against 10 gives -1, whereas text
// order would put "10" first. Equal times give 0.
result PushMessageComparer::Compare(const Qel::Base::Object& a, const Qel::Base::Object& b, int& cmp) const {
    long long x = SentTime(a), y = SentTime(b);
    cmp = x < y ? -1 : x > y ? 1 : 0;
    return E_SUCCESS;
}

PushHandler::PushHandler() {
    QMRSystemUtil::WriteLog("PushHandler::PushHandler()");
}

// Timers and push manager go first, since they were constructed with this object as their
// listener. The task manager is not owned, so the handler just takes itself off its listeners.
PushHandler::~PushHandler() {
    QMRSystemUtil::WriteLog("PushHandler::~PushHandler()");
    delete __pInBoxTimer;
    delete __pRegisterTimer;
    delete __pPushManager;
    // The lists hold strings allocated with new, so the elements are released before the list
    // objects.
    for (ArrayList* list : {__pNoNameList, __pPushTextList}) {
        if (list) list->RemoveAll(true);
        delete list;
    }
    if (__pTaskManager) __pTaskManager->RemoveListener(this);
    // Inbox requests still under way are detached, not deleted: their listener is this object,
    // which is about to be gone.
    for (InBoxManager* pending : {__pVersionInBox, __pUnreadInBox, __pPullingInBox})
        if (pending) pending->ResetListener();
}

// Returns the first failure among the push manager and the two timers. The lists, the state and
// the task listener are set up even then, so the members are non-null whatever the result.
result PushHandler::Construct() {
    QMRSystemUtil::WriteLog("PushHandler::Construct()");
    __pPushManager = new Qel::Messaging::PushManager();
    result r = __pPushManager->Construct(*this, *this);
    __pInBoxTimer = new Qel::Base::Runtime::Timer();
    __pRegisterTimer = new Qel::Base::Runtime::Timer();
    if (r == E_SUCCESS) r = __pInBoxTimer->Construct(*this);
    if (r == E_SUCCESS) r = __pRegisterTimer->Construct(*this);
    // A token kept from earlier counts as a registration, so a later PushServiceRegister answers
    // at once without asking the platform.
    __nRegisterState = InitConst::PUSH_TOKEN != InitConst::NOTFOUND ? REGISTERED : NOT_REGISTERED;
    __nPrevRegisterState = __nRegisterState;
    __pNoNameList = new ArrayList();
    __pNoNameList->Construct(10);
    __pPushTextList = new ArrayList();
    __pPushTextList->Construct(10);
    SingleTone* app = SingleTone::GetInstance();
    __pTaskManager = app ? app->__pTaskManager : nullptr;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    return r;
}

String PushHandler::GetPushToken() const {
    return InitConst::PUSH_TOKEN;
}

// --- registration ---

void PushHandler::TellForm(int registered) {
    LaunchVerification* form = __pLaunchVerification;
    // Cleared before the call, so the form hears one result per request, and a form that asks
    // again from inside its callback is not wiped out afterwards.
    __pLaunchVerification = nullptr;
    if (form) form->OnPushRegisterCompleted(registered);
}

// Unlike the form, the listener stays set after being told and can hear later results until it is
// replaced, removed or timed out.
void PushHandler::TellListener(long state, unsigned long r, bool timedOut) {
    if (__pPushHandlerListener) __pPushHandlerListener->OnPushRegisterCompleted(state, r, timedOut);
}

// Asks the platform to register; on success the state is REGISTERING and
// the guard timer runs.
result PushHandler::StartRegistration(bool skipVersionCall) {
    // The request id goes through a local of the platform's type and is written back only on
    // success. A failed request returns before state, timer or flag change.
    Qel::Base::RequestId reqId = InitConst::PUSH_REQUEST_ID;
    result r = __pPushManager ? __pPushManager->RegisterPushService(reqId) : E_INVALID_STATE;
    if (r != E_SUCCESS) return r;
    InitConst::PUSH_REQUEST_ID = static_cast<long>(reqId);
    // The fallback state is taken only from a settled state. Registering while an unregistration
    // is pending keeps the earlier value: REGISTERED, then UNREGISTERING, then REGISTERING leaves
    // it at REGISTERED (1), and a failure returns there.
    if (__nRegisterState == NOT_REGISTERED) __nPrevRegisterState = NOT_REGISTERED;
    __nRegisterState = REGISTERING;
    PushTimerStart();
    __bSkipVersionCall = skipVersionCall;
    return E_SUCCESS;
}

// The new listener replaces the old one in every state. While REGISTERING no second request is
// made: the pending one reports to the new listener, and skipVersionCall is not taken over. True
// means registered or under way; a refused request is reported to the listener before this returns
// false.
bool PushHandler::PushServiceRegister(IPushHandlerListener* listener, bool skipVersionCall) {
    QMRSystemUtil::WriteLog("PushHandler::PushServiceRegister(RequestId=%ld)", InitConst::PUSH_REQUEST_ID);
    __pPushHandlerListener = listener;
    switch (__nRegisterState) {
        case REGISTERED:
            TellListener(REGISTERED, 0, false);
            return true;
        case NOT_REGISTERED:
        case UNREGISTERING: {
            result r = StartRegistration(skipVersionCall);
            if (r != E_SUCCESS) TellListener(NOT_REGISTERED, r, false);
            return r == E_SUCCESS;
        }
        case REGISTERING:
            return true;
        default:
            return false;
    }
}

// Same states as PushServiceRegister, but the form has its own slot, so a form and a listener can
// wait for one registration together.
bool PushHandler::PushServiceRegisters(LaunchVerification* form, bool skipVersionCall) {
    QMRSystemUtil::WriteLog("PushHandler::PushServiceRegister(RequestId=%ld)", InitConst::PUSH_REQUEST_ID);
    __pLaunchVerification = form;
    switch (__nRegisterState) {
        case REGISTERED:
            // The form is called before this method returns and its slot is empty afterwards.
            TellForm(1);
            return true;
        case NOT_REGISTERED:
        case UNREGISTERING: {
            result r = StartRegistration(skipVersionCall);
            if (r != E_SUCCESS) TellForm(0);
            return r == E_SUCCESS;
        }
        case REGISTERING:
            return true;
        default:
            return false;
    }
}

// Returns 0 when the request was accepted, is already pending or was not needed, otherwise the
// platform's error. While UNREGISTERING, just the listener is replaced.
unsigned long PushHandler::PushServiceUnregister(IPushHandlerListener* listener) {
    QMRSystemUtil::WriteLog("PushHandler::PushServiceUnregister(RequestId=%ld)", InitConst::PUSH_REQUEST_ID);
    __pPushHandlerListener = listener;
    switch (__nRegisterState) {
        case NOT_REGISTERED:
            TellListener(NOT_REGISTERED, 0, false);
            return 0;
        case REGISTERED:
        case REGISTERING: {
            Qel::Base::RequestId reqId = InitConst::PUSH_REQUEST_ID;
            result r = __pPushManager ? __pPushManager->UnregisterPushService(reqId) : E_INVALID_STATE;
            if (r != E_SUCCESS) {
                TellListener(REGISTERED, r, false);
                return r;
            }
            // Cancelling a registration still in progress leaves the fallback as it was, because
            // REGISTERING is no state to return to.
            if (__nRegisterState == REGISTERED) __nPrevRegisterState = REGISTERED;
            __nRegisterState = UNREGISTERING;
            PushTimerStart();
            return 0;
        }
        default:
            return 0;
    }
}

// Compared first, so a screen that goes away late does not remove the listener of a newer one.
void PushHandler::RemoveListener(IPushHandlerListener* listener) {
    if (__pPushHandlerListener == listener) __pPushHandlerListener = nullptr;
}

// Returns true whether or not the form was the waiting one.
bool PushHandler::DeletePushCallBack(const LaunchVerification* form) {
    QMRSystemUtil::WriteLog("DeletePushCallBack");
    if (__pLaunchVerification == form) __pLaunchVerification = nullptr;
    return true;
}

void PushHandler::OnPushServiceRegistered(Qel::Base::RequestId reqId, const String& token, result r,
                                          const String& errorCode, const String& errorMsg) {
    // The token itself is never written to the log.
    QMRSystemUtil::WriteLog("PushHandler::OnPushServiceRegistered(reqID=%ld, result=%s, code=%ls, message=%ls)",
                            static_cast<long>(reqId), GetErrorMessage(r), errorCode.GetPointer(),
                            errorMsg.GetPointer());
    // Stopped before the result is looked at: the wait is over on success and failure alike.
    PushTimerStop();
    if (r != E_SUCCESS) {
        // Back to the last settled state. Both waiting parties are told, the form with 0.
        __nRegisterState = __nPrevRegisterState;
        TellListener(__nPrevRegisterState, r, false);
        TellForm(0);
        return;
    }
    InitConst::PUSH_REQUEST_ID = static_cast<long>(reqId);
    // An empty token is stored as NOTFOUND, the value Construct tests to decide the starting
    // state.
    InitConst::PUSH_TOKEN = token.IsEmpty() ? InitConst::NOTFOUND : token;
    __nRegisterState = REGISTERED;
    // The flag covers one successful registration and is then cleared. In the other branch the
    // listener is not told here; it hears when the version call ends in OnInBoxCompleted.
    if (__bSkipVersionCall)
        __bSkipVersionCall = false;
    else
        StartVersionCall();
    // The form does not wait for the version call.
    TellForm(1);
}

void PushHandler::OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r, const String&, const String&) {
    QMRSystemUtil::WriteLog("PushHandler::OnPushServiceUnregistered(reqID=%d, result=%s)", static_cast<int>(reqId),
                            GetErrorMessage(r));
    PushTimerStop();
    if (r != E_SUCCESS) {
        __nRegisterState = __nPrevRegisterState;
        TellListener(__nPrevRegisterState, r, false);
        return;
    }
    // Id, token and state are reset before the version call starts, since that call reports the
    // token and OnInBoxCompleted passes on the state it finds when the call ends.
    InitConst::PUSH_REQUEST_ID = 0;
    InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
    __nRegisterState = NOT_REGISTERED;
    StartVersionCall();
}

void PushHandler::StartVersionCall() {
    // The version call carries the changed push token to the server.
    if (__pVersionInBox) __pVersionInBox->ResetListener();
    // An earlier version call is detached above and its pointer overwritten, so just the latest
    // one is tracked. OnInBoxCompleted or OnInBoxGone clears the pointer.
    __pVersionInBox = new InBoxManager();
    __pVersionInBox->Construct(this, false);
    __pVersionInBox->SetValueGetVersion();
}

// --- the guard timer, counted in the foreground only ---

void PushHandler::PushTimerStart() {
    // Begins a fresh wait of REGISTER_GUARD_MS with no time used up; cancelling first makes it
    // usable while an earlier wait still runs.
    __pRegisterTimer->Cancel();
    __pRegisterTimer->Start(REGISTER_GUARD_MS);
    __nRegisterTimerStart = QMRSystemUtil::GetCurrentTick();
    __bRegisterTimerRunning = true;
    __nRegisterElapsedMs = 0;
}

// Adds the time since the last start to the elapsed total and leaves the start tick set, which
// tells PushTimerResume that a wait is open. Started at tick 10000 and paused at 40000, the total
// is 30000.
void PushHandler::PushTimerPause() {
    if (!__bRegisterTimerRunning) return;
    __pRegisterTimer->Cancel();
    // Both ticks are cut to 32 bits and subtracted in 64, so a counter that wrapped in between
    // gives a negative difference. That stretch is then not counted, instead of adding a huge
    // value.
    long long d = static_cast<uint32_t>(QMRSystemUtil::GetCurrentTick()) -
                  static_cast<long long>(static_cast<uint32_t>(__nRegisterTimerStart));
    if (d >= 0) __nRegisterElapsedMs += static_cast<int>(d);
    __bRegisterTimerRunning = false;
}

void PushHandler::PushTimerResume() {
    // A start tick of 0 means no wait is open, as after PushTimerStop; a timer already running is
    // left alone.
    if (__nRegisterTimerStart <= 0 || __bRegisterTimerRunning) return;
    __pRegisterTimer->Cancel();
    int remaining = static_cast<int>(static_cast<double>(REGISTER_GUARD_MS) - __nRegisterElapsedMs);
    // With 30000 ms used, 60000 remain. With 89600 used, 400 would remain and is raised to 1000,
    // which also covers a zero or negative rest and leaves the platform a moment to answer after
    // the return.
    if (remaining < 1000) remaining = 1000;
    __pRegisterTimer->Start(remaining);
    __nRegisterTimerStart = QMRSystemUtil::GetCurrentTick();
    __bRegisterTimerRunning = true;
}

void PushHandler::PushTimerStop() {
    __pRegisterTimer->Cancel();
    // Zero marks that no wait is open, so a later return to the foreground does not start the
    // guard again.
    __nRegisterTimerStart = 0;
    __bRegisterTimerRunning = false;
    __nRegisterElapsedMs = 0;
}

void PushHandler::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    QMRSystemUtil::WriteLog("PushHandler::OnTimerExpired(%d)", InitConst::PUSH_TIMER_PERIOD);
    // Both timers report here and are told apart by address.
    if (&timer == __pRegisterTimer) {
        PushTimerStop();
        // An expiry that arrives after the wait was settled must not roll the state back.
        if (__nRegisterState != REGISTERING && __nRegisterState != UNREGISTERING) return;
        __nRegisterState = __nPrevRegisterState;
        // The result is 0 because no request failed; the last argument tells a time-out from an
        // answer. The listener is then dropped, so a platform answer coming later still updates
        // the state but finds no listener, unless one has asked again.
        TellListener(__nPrevRegisterState, 0, true);
        __pPushHandlerListener = nullptr;
        TellForm(0);
        return;
    }
    // Without a user id the inbox is not asked. The check flag stays set, so the check is made on
    // a later expiry once the id is there.
    if (InitConst::UID == InitConst::NOTFOUND) {
        __pInBoxTimer->Start(UNREGISTERED_RETRY_MS);
        return;
    }
    if (!__bCheckInBox) return;
    long long now = QMRSystemUtil::GetCurrentTick();
    // The time of the last fetch outlives a single foreground visit, so quick switching between
    // background and foreground does not fetch each time. Exactly one period is not yet enough.
    if (now - InitConst::INBOX_TIME > InitConst::PUSH_TIMER_PERIOD) {
        GetUnreadInBoxMessage(String());
        InitConst::INBOX_TIME = now;
    }
    // One check per return to the foreground; OnForegroundTask sets the flag again.
    __bCheckInBox = false;
    __pInBoxTimer->Start(InitConst::PUSH_TIMER_PERIOD);
}

// --- pushes ---

HashMap* PushHandler::ParsePushMessage(const String& text) {
    // Brings three shapes to one object: a:b without braces is wrapped, a doubled {{...}} loses
    // its outer pair, and {...} is taken as it is. An empty text becomes {} and gives an empty
    // map.
    QMRSystemUtil::WriteLog("PushHandler::ParsePushMessage()");
    std::string raw = text.ToUtf8();
    std::string json;
    if (raw.empty() || raw[0] != '{')
        json = "{" + raw + "}";
    else if (raw.size() > 1 && raw[1] == '{')
        json = raw.substr(1, raw.size() - 2);
    else
        json = raw;
    // Raw line feeds become '|' before parsing, and OnPushMessageReceived turns '|' into a line
    // feed for the alert. An escaped line feed is two other characters here and is not touched.
    for (char& c : json)
        if (c == '\n') c = '|';
    auto* map = new HashMap();
    map->Construct(16, 0.75f);
    cJSON* root = cJSON_ParseWithLength(json.data(), json.size());
    // Malformed text or a non-object gives an empty map rather than null, so callers use the
    // result unchecked.
    if (root && cJSON_IsObject(root)) {
        for (cJSON* member = root->child; member; member = member->next) {
            // Only string members are kept. A sentTime sent as the number 5 is skipped and sorts
            // as 0, while "5" in quotes is read.
            if (member->string == nullptr || !cJSON_IsString(member) || member->valuestring == nullptr) continue;
            map->Add(new String(String::FromUtf8(member->string)), new String(String::FromUtf8(member->valuestring)));
        }
    }
    cJSON_Delete(root);
    return map;
}

// Takes over the map, so pointers into it are dead after process. The record's results are copied
// out because the record itself ends with this method.
int PushHandler::StorePush(HashMap* map, bool& newGroup, String& sessionId) {
    QMRSystemUtil::WriteLog("PushHandler::ProcessPushMessage()");
    std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance("push"));
    record->Construct();
    record->process(map);   // the record deletes the map
    newGroup = record->__bNewGroup;
    sessionId = record->__chatSessionId;
    int chatNo = record->__nChatNo;
    // Nothing was stored, so neither members nor names are asked for.
    if (chatNo <= 0) return 0;
    // For a new group the names wait: OnInBoxCompleted looks for unnamed members once the session
    // pull has ended. In a known room they are looked up at once.
    if (newGroup)
        PullingInBox(sessionId);
    else
        ProcessNoNameBuddy(chatNo);
    return chatNo;
}

int PushHandler::ProcessPushMessage(HashMap* map) {
    bool newGroup = false;
    String sessionId;
    int chatNo = StorePush(map, newGroup, sessionId);
    if (chatNo <= 0) return 0;
    // SendPushToView takes this list over, so it is not released here.
    auto* chats = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    chats->Construct(1);
    chats->Add(new Integer(chatNo));
    SendPushToView(chats);
    InitConst::LastPushChatNO = chatNo;
    return chatNo;
}

int PushHandler::ProcessPushMessage(const String& text) {
    return ProcessPushMessage(ParsePushMessage(text));
}

// Stores like ProcessPushMessage but sends nothing to the current form. LastPushChatNO is written
// even when nothing was stored and is then 0, whereas ProcessPushMessage leaves the old number.
int PushHandler::ProcessStartPushMessage(const String& text) {
    bool newGroup = false;
    String sessionId;
    int chatNo = StorePush(ParsePushMessage(text), newGroup, sessionId);
    InitConst::LastPushChatNO = chatNo;
    return chatNo;
}

void PushHandler::OnPushMessageReceived(const Qel::Messaging::PushMessage& message) {
    QMRSystemUtil::WriteLog("PushHandler::OnPushMessageReceived()");
    String text = message.GetText();
    QMRSystemUtil::WriteLog("%S", text.GetPointer());
    HashMap* map = ParsePushMessage(text);
    // Both pointers lead into the map, which ProcessPushMessage consumes, so the texts are copied
    // into shown and name before that call.
    const String* body = Member(*map, "message");
    const String* sender = Member(*map, "senderName");
    String shown = body ? *body : String("empty!?");
    shown.Replace(String("|"), String("\n"));
    String name = sender ? *sender : String();
    int chatNo = ProcessPushMessage(map);
    // A push that was not stored raises no notification.
    if (chatNo <= 0) return;
    // Only the room the user is looking at goes without a notification.
    bool roomOpen = !InitConst::IS_BACKGROUND && ChatManager::ChatRoomNumber != 0 &&
                    ChatManager::ChatRoomNumber == chatNo;
    if (roomOpen) return;
    // Sender "Ann" and text "Hi" give "Ann : Hi"; without a sender the text stands alone.
    String alert = name;
    if (!alert.IsEmpty()) alert += String(" : ");
    alert += shown;
    Qel::App::NotificationManager notifier;
    if (notifier.Construct() == E_SUCCESS) notifier.Notify(alert, notifier.GetBadgeNumber() + 1, String("Parlo:PUSH"));
}

void PushHandler::GetUnreadPushMessage() {
    QMRSystemUtil::WriteLog("PushHandler::GetUnreadPushMessage()");
    std::unique_ptr<IList> kept(__pPushManager ? __pPushManager->GetUnreadMessagesN() : nullptr);
    for (int i = 0; kept && i < kept->GetCount(); ++i) {
        auto* push = dynamic_cast<Qel::Messaging::PushMessage*>(kept->GetAt(i));
        if (push == nullptr) continue;
        __pPushTextList->Add(new String(push->GetText()));
        // Overwritten in each round, so it ends as the last push in the platform's order, before
        // the sort below.
        InitConst::PUSH_LAUNCH_MESSAGE = push->GetText();
    }
    // The texts were copied above, so the platform's messages can go before the sort.
    if (kept) kept->RemoveAll(true);
    // Storing from oldest to newest keeps the chats in order and leaves LastPushChatNO at the
    // latest push that was stored.
    __pPushTextList->Sort(PushMessageComparer());
    for (int i = 0; i < __pPushTextList->GetCount(); ++i)
        ProcessPushMessage(*static_cast<String*>(__pPushTextList->GetAt(i)));
    // The strings are released but the list stays, empty for the next call.
    __pPushTextList->RemoveAll(true);
}

// --- the inbox ---

void PushHandler::OnForegroundTask(long, IList*) {
    QMRSystemUtil::WriteLog("PushHandler::OnForegroundTask()");
    __bCheckInBox = true;
    // The first check is put off briefly; OnTimerExpired decides whether the inbox is really
    // fetched.
    __pInBoxTimer->Start(INBOX_FIRST_CHECK_MS);
    PushTimerResume();
}

void PushHandler::OnBackgroundTask() {
    QMRSystemUtil::WriteLog("PushHandler::OnBackgroundTask()");
    // The check flag is not touched, and the guard keeps its elapsed time for the return.
    __pInBoxTimer->Cancel();
    PushTimerPause();
}

void PushHandler::GetUnreadInBoxMessage(const String& sessionId) {
    QMRSystemUtil::WriteLog("PushHandler::GetUnreadInBoxMessage()");
    // One fetch at a time: a call during a running fetch is dropped, not queued, and its session
    // id is not used. The pointer is free again after OnInBoxCompleted or OnInBoxGone.
    if (__pUnreadInBox) return;
    __pUnreadInBox = new InBoxManager();
    __pUnreadInBox->Construct(this, false);
    __pUnreadInBox->SetValueGetAllUnreadMessages(sessionId);
}

void PushHandler::PullingInBox(const String& sessionId) {
    QMRSystemUtil::WriteLog("PushHandler::PullingInBox()");
    // Guarded in the same way, separately from the unread fetch, so the two can run side by side.
    if (__pPullingInBox) return;
    __pPullingInBox = new InBoxManager();
    __pPullingInBox->Construct(this, false);
    __pPullingInBox->SetValuePullingUnreadMessages(sessionId);
}

// The address is just compared, not followed, so it does not matter whether the request still
// exists.
void PushHandler::OnInBoxGone(const void* request) {
    for (InBoxManager** pending : {&__pVersionInBox, &__pUnreadInBox, &__pPullingInBox})
        if (*pending == request) *pending = nullptr;
}

// The list belongs to this method. It is released at the end, except for an unread pull, where it
// is handed on and the method returns early.
void PushHandler::OnInBoxCompleted(long requestId, IList* list) {
    QMRSystemUtil::WriteLog("PushHandler::OnInBoxCompleted(requestId=%x)", static_cast<int>(requestId));
    // Accepts a null list and skips elements that are not an Integer above 0.
    auto eachChat = [&] {
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (auto* n = dynamic_cast<Integer*>(list->GetAt(i)); n && n->ToInt() > 0) ProcessNoNameBuddy(n->ToInt());
    };
    switch (requestId) {
        case InBoxManager::REQUEST_UNREAD_PULL:
            __pUnreadInBox = nullptr;
            if (list) {
                // Must come before SendPushToView, which may release the list.
                eachChat();
                SendPushToView(list);
            }
            return;
        case InBoxManager::REQUEST_SESSION_PULL:
            __pPullingInBox = nullptr;
            eachChat();
            break;
        case InBoxManager::REQUEST_VERSION:
            __pVersionInBox = nullptr;
            // This ends a successful registration or unregistration for the listener; the state is
            // read now, not when the call was started.
            TellListener(__nRegisterState, 0, false);
            break;
        default:
            break;
    }
    if (list) {
        list->RemoveAll(true);
        delete list;
    }
}

// --- names ---

void PushHandler::ProcessNoNameBuddy(int chatNo) {
    QMRSystemUtil::WriteLog("PushHandler::ProcessNoNameBuddy()");
    DbManager* db = Db();
    // Without a database the ids are empty, and the view is told to refresh straight away.
    String ids = db ? db->GetNoNameBuddyIDListOfRoom(chatNo) : String();
    if (!ids.IsEmpty())
        RequestNoNameBuddyToMessageServer(ids);
    else
        SendNickUpdateToView();
}

void PushHandler::RequestNoNameBuddyToMessageServer(const String& buddyIds) {
    if (InitConst::IS_BACKGROUND) return;
    QMRSystemUtil::WriteLog("PushHandler::RequestNoNameBuddy()");
    // The client deletes itself after the exchange.
    auto* client = new ChatManagerLite();
    // A client that failed to start has no exchange to end it, so it is deleted here; a started
    // one must not be.
    if (client->Construct(this, buddyIds, ChatManagerLite::TYPE_NICKNAME_REQUEST) != 0) delete client;
}

void PushHandler::OnNicknameReply(IList* list) {
    QMRSystemUtil::WriteLog("PushHandler::OnNicknameReply()");
    if (list == nullptr) return;
    DbManager* db = Db();
    // The list holds id and name in turn. Of five elements, pairs 0-1 and 2-3 are used and element
    // 4 is left out. Without a database no name is written, but the list is still released.
    for (int i = 0; db && i + 1 < list->GetCount(); i += 2) {
        auto* id = dynamic_cast<String*>(list->GetAt(i));
        auto* name = dynamic_cast<String*>(list->GetAt(i + 1));
        if (id && name) db->UpdateBuddyName(*id, *name);
    }
    list->RemoveAll(true);
    delete list;
    // Sent after the names are written, so a form that reloads on the event finds them.
    SendNickUpdateToView();
}

void PushHandler::AddListNoNameBuddy(const String& buddyId) {
    if (__pNoNameList && !__pNoNameList->Contains(buddyId)) __pNoNameList->Add(new String(buddyId));
}

void PushHandler::RemoveListNoNameBuddy(const String& buddyId) {
    for (int i = 0; __pNoNameList && i < __pNoNameList->GetCount(); ++i) {
        auto* id = dynamic_cast<String*>(__pNoNameList->GetAt(i));
        if (id && *id == buddyId) {
            // The list must not be walked further after the removal; one match is enough because
            // ids are added once.
            __pNoNameList->RemoveAt(i, true);
            return;
        }
    }
}

void PushHandler::RequestNoNameBuddy() {
    QMRSystemUtil::WriteLog("PushHandler::RequestNoNameBuddy()");
    auto* first = __pNoNameList && __pNoNameList->GetCount() > 0 ? dynamic_cast<String*>(__pNoNameList->GetAt(0))
                                                                   : nullptr;
    if (first == nullptr) return;
    // The id leaves the list as it is asked: a profile that names nobody
    // must not be asked again after every reply.
    String id = *first;
    // Frees the string first points to, which is why id is a copy.
    __pNoNameList->RemoveAt(0, true);
    // The fetcher deletes itself after the reply.
    auto* fetcher = new BuddyProfileManager();
    fetcher->Construct(this, false);
    fetcher->SetValueGetBuddyProfile(id);
}

void PushHandler::OnBuddyProfileCompleted(long code, IList* ids) {
    QMRSystemUtil::WriteLog("PushHandler::OnBuddyProfileCompleted()");
    // Stored ids leave the waiting list, so a user covered by this reply is not asked again.
    // PROFILE_REPLY_DONE then starts the next request, and the chain ends when the list is empty.
    if (code == PROFILES_STORED) {
        for (int i = 0; ids && i < ids->GetCount(); ++i)
            if (auto* id = dynamic_cast<String*>(ids->GetAt(i))) RemoveListNoNameBuddy(*id);
        if (ids) ids->RemoveAll(true);
        delete ids;
    } else if (code == PROFILE_REPLY_DONE) {
        RequestNoNameBuddy();
    }
}

// --- the current form ---

void PushHandler::SendPushToView(IList* chatNumbers) {
    // Takes over chatNumbers on every path. In the background, or without a form, it is released
    // unsent.
    Qel::Ui::Controls::Form* form = InitConst::IS_BACKGROUND ? nullptr : CurrentForm();
    if (form == nullptr || chatNumbers == nullptr) {
        if (chatNumbers) chatNumbers->RemoveAll(true);
        delete chatNumbers;
        return;
    }
    QMRSystemUtil::WriteLog("PushHandler::SendPushToView()");
    QMRSystemUtil::RefreshFooterBadge(String());
    // An accepted event carries the list away, so it must not be touched afterwards; a refused one
    // leaves it to be released here.
    if (form->SendUserEvent(EVENT_PUSHED_CHATS, chatNumbers) != E_SUCCESS) {
        chatNumbers->RemoveAll(true);
        delete chatNumbers;
    }
}

void PushHandler::SendNickUpdateToView() {
    Qel::Ui::Controls::Form* form = InitConst::IS_BACKGROUND ? nullptr : CurrentForm();
    if (form == nullptr) return;
    QMRSystemUtil::WriteLog("PushHandler::SendNickUpdateToView()");
    // The event has no payload, so a refused send leaves nothing to release.
    form->SendUserEvent(EVENT_NAMES_CHANGED, nullptr);
}
