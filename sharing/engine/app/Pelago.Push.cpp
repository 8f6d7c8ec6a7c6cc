// Push at the application level: registration with the platform push
// service and its retries, unregistration, the notification setting towards
// the content service, arriving push messages and the notification.

#include "app/Pelago.h"

#include <algorithm>
#include <chrono>

#include "Qel/App/AppRegistry.h"
#include "Qel/App/AppResource.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Messaging/PushMessage.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "app/PelagoEvents.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "service/Waits.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::IList;

namespace {

constexpr int kMaxPushRetries = 3;
constexpr int kFormSettings = 4;
// A token is present for the push service above 10 characters.
constexpr int kTokenPresentLength = 10;
constexpr int kTokenUsableLength = 9;
constexpr int kAlarmTitleLimit = 127;
constexpr std::size_t kRefusedPushLimit = 100;
// The unread pushes taken in one turn of the loop: at most so many, for at
// most so long.
constexpr int kUnreadPart = 50;
constexpr auto kUnreadTurn = std::chrono::milliseconds(30);

enum PushEvent : long {
    RegisterPushServiceProgressing = 9711,
    RegisterPushServiceFailure = 9712,
    RegisterPushServiceSuccess = 9713,
    UnRegisterPushServiceProgressing = 9715,
    UnRegisterPushServiceFailure = 9716,
    UnRegisterPushServiceSuccess = 9717,
    ProgressingNotificationChange = 9963,
    FailureNotificationChange = 9964,
    SuccessNotificationChange = 9965,
};

String Resource(const wchar_t* id)
{
    String text;
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    if (res) res->GetString(String(id), text);
    return text;
}

IList* PairN(const String& a, const String& b)
{
    ArrayList* list = new ArrayList();
    list->Construct(2);
    list->Add(new String(a));
    list->Add(new String(b));
    return list;
}

}  // namespace

bool Pelago::DispatchPushEvent(long id, IList* args)
{
    switch (id) {
    case PelagoEvent::RegisterPushService: OnHandleRegisterPushService(); return true;
    case RegisterPushServiceProgressing: ForwardToSettings(id); return true;
    case RegisterPushServiceFailure: OnHandleRegisterPushServiceFailure(); return true;
    case RegisterPushServiceSuccess: OnHandleRegisterPushServiceSuccess(); return true;
    case PelagoEvent::UnRegisterPushService: OnHandleUnRegisterPushService(); return true;
    case UnRegisterPushServiceProgressing: {
        pushUnregistering_ = true;
        PelagoContentManager* contents = PelagoContentManager::GetInstance();
        pushUnregisterGiveUpAt_ = (contents ? contents->GetNow() : 0) + Waits::kPushRegistrationS;
        Post(PelagoEvent::RegisterPushService);
        return true;
    }
    case UnRegisterPushServiceFailure:
    case UnRegisterPushServiceSuccess:
        pushUnregistering_ = false;
        Post(PelagoEvent::RegisterPushService);
        return true;
    case PelagoEvent::RequestNotificationChange: OnHandleRequestNotificationChange(); return true;
    case ProgressingNotificationChange: Forward(id, args); return true;
    case FailureNotificationChange: OnHandleFailureNotificationChange(); return true;
    case SuccessNotificationChange: OnHandleSuccessNotificationChange(); return true;
    case PelagoEvent::StorageFull:
        if (mainForm_) mainForm_->MsgBox(String(L""), String(L"IDS_AMBR_POP_NOT_ENOUGH_STORAGE"), 1);
        return true;
    case PelagoEvent::TakeUnreadPushes: TakeUnreadPushes(false); return true;
    case PelagoEvent::NewFriendRequestsAlarm: {
        ShowPushAlarm(Resource(L"IDS_WGT_BODY_NEW_FRIEND_REQUESTS"));
        return true;
    }
    default: return false;
    }
}

void Pelago::ForwardToSettings(long id)
{
    if (mainForm_ && mainForm_->GetCurrentFormId() == kFormSettings) Forward(id, nullptr);
}

bool Pelago::IsPlaceholderToken(const String& token)
{
    return token.StartsWith(String(L"ABCDEFGHI")) || token.StartsWith(String(L"a0b1c2d3e4f5g6h7i8j9"));
}

void Pelago::RetryPushRegistration()
{
    if (pushRegisterRetryCount_ > kMaxPushRetries) {
        Post(RegisterPushServiceFailure);
        return;
    }
    ++pushRegisterRetryCount_;
    Post(PelagoEvent::RegisterPushService);
}

void Pelago::OnHandleRegisterPushService()
{
    // While an unregistration runs a registration would get the old id
    // back; the end of the unregistration asks again.
    if (pushToken_.GetLength() > kTokenPresentLength || pushRegistering_ || pushUnregistering_ || !pushManager_)
        return;
    Qel::Base::RequestId request = 0;
    if (IsFailed(pushManager_->RegisterPushService(request))) {
        RetryPushRegistration();
        return;
    }
    // Marked now: the platform's answer may come before a posted event.
    pushRegistering_ = true;
    pushRegisterRequest_ = request;
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    pushRegisterGiveUpAt_ = (contents ? contents->GetNow() : 0) + Waits::kPushRegistrationS;
    Post(RegisterPushServiceProgressing);
}

void Pelago::StorePushToken(const String& token)
{
    String value = token.IsEmpty() ? String(L"-") : token;
    if (Registry() == nullptr) return;
    if (IsFailed(Registry()->Set(String(L"PUSHTKN"), value))) Registry()->Add(String(L"PUSHTKN"), value);
    Registry()->Save();
}

void Pelago::OnPushServiceRegistered(Qel::Base::RequestId reqId, const String& token, result r, const String&,
                                     const String&)
{
    // An answer after its wait was given up (or to a registration another
    // one replaced): a token is taken unless one is held by now; a
    // failure is told no more.
    const bool current = pushRegistering_ && reqId == pushRegisterRequest_;
    if (!current && (IsFailed(r) || pushRegistered_)) return;
    if (pushToken_.GetLength() > kTokenPresentLength) previousPushToken_ = pushToken_;
    pushToken_ = token;
    StorePushToken(token);
    pushRegistering_ = false;
    if (IsFailed(r))
        RetryPushRegistration();
    else
        Post(RegisterPushServiceSuccess);
}

void Pelago::OnHandleRegisterPushServiceFailure()
{
    pushRegistering_ = false;
    pushRegistered_ = false;
    pushRegisterRetryCount_ = 0;
    pushRegistrationFailed_ = true;
    pushRegisterAgainDelay_ = pushRegisterAgainDelay_ == 0
                                  ? Waits::kRegistrationRetryFirstS
                                  : std::min(2 * pushRegisterAgainDelay_, Waits::kRegistrationRetryLongestS);
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    pushRegisterAgainAt_ = (contents ? contents->GetNow() : 0) + pushRegisterAgainDelay_;
    ForwardToSettings(RegisterPushServiceFailure);
}

void Pelago::RegisterPushAgain()
{
    pushRegisterAgainAt_ = 0;
    if (pushRegistrationFailed_ && !pushRegistered_ && !pushRegistering_ && !pushUnregistering_)
        Post(PelagoEvent::RegisterPushService);
}

void Pelago::SettingsOpened() { RegisterPushAgain(); }

void Pelago::OnHandleRegisterPushServiceSuccess()
{
    pushRegistering_ = false;
    pushRegistered_ = true;
    pushRegisterRetryCount_ = 0;
    pushRegistrationFailed_ = false;
    pushRegisterAgainAt_ = 0;
    pushRegisterAgainDelay_ = 0;
    if (IsPlaceholderToken(pushToken_)) {
        // A placeholder never reaches the content service.
        SetNotificationToReg(1);
        Post(SuccessNotificationChange);
        return;
    }
    Post(PelagoEvent::RequestNotificationChange);
    OnHandleJustAfterSuccessRegisterPushService();
}

void Pelago::OnHandleJustAfterSuccessRegisterPushService()
{
    if (pushToken_.GetLength() <= kTokenPresentLength) return;
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    String text;
    if (GetAmbrelPushMsgWithNormalAppLaunch(text) && !text.IsEmpty()) {
        DebugLog("Pelago::OnHandleJustAfterSuccessRegisterPushService", String(L"AmbrelPushMsgDeliveredAsLaunchParam"),
                 MaskForLog(text));
        String id, type;
        if (contents && !IsFailed(PelagoContentManager::GetContentIdFromPushMsg(text, id, type))) {
            pendingContentId_ = id;
            pendingContentType_ = type;
        } else {
            SendUserEventToActiveForm(PelagoEvent::RefreshActiveForm, nullptr);
        }
    }
    if (!pushManager_ || !contents) return;
    // Taken from the next turn on, after the screen shown now is drawn.
    unreadAtStart_ = true;
    if (!replayPosted_) replayPosted_ = !IsFailed(Post(PelagoEvent::TakeUnreadPushes));
}

void Pelago::TakeUnreadPushes(bool atStart)
{
    replayPosted_ = false;
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    if (!pushManager_ || !contents) return;
    unreadAtStart_ = unreadAtStart_ || atStart;
    // The part of this turn ends once it took this long (the machine's
    // clock, which tests do not stop), and the loop goes on meanwhile.
    const auto began = std::chrono::steady_clock::now();
    auto timeIsUp = [&] { return std::chrono::steady_clock::now() - began >= kUnreadTurn; };
    // What the platform cannot put back stays here (never in both places).
    std::vector<std::pair<String, Qel::Base::DateTime>> kept;
    kept.swap(refusedPushes_);
    std::unique_ptr<IList> unread(pushManager_->GetUnreadMessagesN(kUnreadPart));
    const int handedOut = unread ? unread->GetCount() : 0;
    pushesLeftUnread_ = false;
    // One transaction for the part; the alarms once it is kept.
    struct Stored {
        String text;
        Qel::Base::DateTime received;
        const Qel::Messaging::PushMessage* message;
        String id;
        bool notify;
    };
    std::vector<Stored> stored;
    const bool batch = contents->BeginPushBatch();
    bool full = !batch, cut = false;
    auto store = [&](const String& text, const Qel::Base::DateTime& received,
                     const Qel::Messaging::PushMessage* message) {
        Stored push{text, received, message, String(), false};
        result r = StorePush(text, received, push.id, push.notify);
        full = r == E_STORAGE_FULL;
        if (!IsFailed(r)) stored.push_back(push);
        cut = timeIsUp();
        return !full;
    };
    for (const auto& push : kept)
        if (full || cut || !store(push.first, push.second, nullptr)) refusedPushes_.push_back(push);
    for (int i = 0; unread && i < unread->GetCount(); ++i) {
        auto* message = dynamic_cast<Qel::Messaging::PushMessage*>(unread->GetAt(i));
        if (message == nullptr) continue;
        String body = message->GetText();
        if (IsPushMsgOfSync(body)) continue;
        // Once the store refuses one, or the turn's time is up, it and the
        // rest go back unread as they are, in their order.
        if (full || cut || !store(body, message->GetReceivedTime(), message)) LeaveUnread(*message);
    }
    if (batch && !contents->EndPushBatch()) {
        // The store refused the part as a whole: none of it is kept.
        for (const Stored& push : stored) {
            if (push.message)
                LeaveUnread(*push.message);
            else if (refusedPushes_.size() < kRefusedPushLimit)
                refusedPushes_.emplace_back(push.text, push.received);
        }
        stored.clear();
        full = true;
    }
    for (const Stored& push : stored) {
        AlarmPush(push.text, push.id, push.notify, false);
        if (!unreadAtStart_ || push.message == nullptr || pendingContentId_.IsEmpty() || push.id != pendingContentId_)
            continue;
        if (!IsFailed(Post(PelagoEvent::SwitchToFormMyContentDetail, PairN(pendingContentId_, pendingContentType_)))) {
            pendingContentId_.Clear();
            pendingContentType_.Clear();
        }
    }
    if (unread) unread->RemoveAll(true);
    // The rest of a long spool comes in the next turns.
    if (!full && (cut || handedOut >= kUnreadPart)) {
        if (!replayPosted_) replayPosted_ = !IsFailed(Post(PelagoEvent::TakeUnreadPushes));
        return;
    }
    unreadAtStart_ = false;
}

void Pelago::LeaveUnread(const Qel::Messaging::PushMessage& message)
{
    if (pushManager_ && !IsFailed(pushManager_->LeaveUnread(message))) {
        pushesLeftUnread_ = true;
        return;
    }
    if (refusedPushes_.size() < kRefusedPushLimit)
        refusedPushes_.emplace_back(message.GetText(), message.GetReceivedTime());
}

void Pelago::StorageMayBeBack()
{
    if (PelagoContentManager* contents = PelagoContentManager::GetInstance()) contents->RoomMayBeBack();
    if ((!pushesLeftUnread_ && refusedPushes_.empty()) || replayPosted_) return;
    replayPosted_ = !IsFailed(Post(PelagoEvent::TakeUnreadPushes));
}

void Pelago::ChangeNotification(bool on)
{
    int notification = 1;
    GetNotificationFromReg(notification);
    // The undo goes back to what the service had before the first change
    // it has not taken yet.
    if (!userNotificationChange_) notificationBeforeUser_ = notification > 0 ? 1 : 0;
    userNotificationChange_ = true;
    SetNotificationToReg(on ? 1 : 0);
    Post(PelagoEvent::RequestNotificationChange);
}

bool Pelago::RegistrationOwedAndSendable() const
{
    // Only a registration an outage made fail goes again, and only with a
    // token to send (never a sign-in or a push registration from here).
    return registrationOwed_ && !notificationChangeInProgress_ && signedIn_ && pushRegistered_ &&
           !IsPlaceholderToken(pushToken_) && pushToken_.GetLength() > kTokenUsableLength;
}

void Pelago::ServiceAnswered(bool announced)
{
    if (PelagoContentManager* contents = PelagoContentManager::GetInstance()) contents->ServiceAnswered(announced);
    if (!RegistrationOwedAndSendable()) return;
    registrationRetryDelay_ = 0;   // the service answers: its back-off starts over
    Post(PelagoEvent::RequestNotificationChange);
}

void Pelago::ClockTicked(int now)
{
    // A registration the platform took and never answered counts as refused.
    if (pushRegistering_ && now >= pushRegisterGiveUpAt_) {
        DebugLog("Pelago::ClockTicked", String(L"push registration"), String(L"no answer: given up"));
        pushRegistering_ = false;
        Post(RegisterPushServiceFailure);
    }
    // So does an unregistration, which holds every registration meanwhile.
    if (pushUnregistering_ && now >= pushUnregisterGiveUpAt_) {
        DebugLog("Pelago::ClockTicked", String(L"push unregistration"), String(L"no answer: given up"));
        Post(UnRegisterPushServiceFailure);
    }
    if (now >= registrationRetryAt_ && RegistrationOwedAndSendable()) Post(PelagoEvent::RequestNotificationChange);
    if (pushRegisterAgainAt_ != 0 && now >= pushRegisterAgainAt_) RegisterPushAgain();
}

void Pelago::OnHandleRequestNotificationChange()
{
    if (!signedIn_) {
        Post(PelagoEvent::SignInNorwendAccount);
        return;
    }
    if (IsNone(pushToken_) || pushToken_.GetLength() <= kTokenUsableLength) {
        Post(PelagoEvent::RegisterPushService);
        return;
    }
    // The change running goes on; its end sends the setting again when it
    // changed meanwhile.
    if (notificationChangeInProgress_) return;
    notificationChangeInProgress_ = true;
    int notification = 1;
    GetNotificationFromReg(notification);
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    notificationChangeToken_ = pushToken_;
    notificationChangeValue_ = notification > 0 ? 1 : 0;
    bool sent = contents && contents->RegisterPushService(pushToken_, notification > 0);
    Post(sent ? ProgressingNotificationChange : FailureNotificationChange);
}

void Pelago::OnHandleFailureNotificationChange()
{
    ++notificationChangeFailureCount_;
    if (notificationChangeFailureCount_ <= 1) {
        notificationChangeInProgress_ = false;
        Post(PelagoEvent::RequestNotificationChange);
        return;
    }
    notificationChangeFailureCount_ = 0;
    notificationChangeInProgress_ = false;
    // Whatever the service holds now, it is sent again once it answers
    // another request, or else after a back-off that doubles while it fails.
    registrationOwed_ = true;
    registrationRetryDelay_ = registrationRetryDelay_ == 0
                                  ? Waits::kRegistrationRetryFirstS
                                  : std::min(2 * registrationRetryDelay_, Waits::kRegistrationRetryLongestS);
    if (PelagoContentManager* contents = PelagoContentManager::GetInstance())
        registrationRetryAt_ = contents->GetNow() + registrationRetryDelay_;
    const bool usersChange = userNotificationChange_;
    if (usersChange) {
        // The switch goes back to what the service had.
        userNotificationChange_ = false;
        SetNotificationToReg(notificationBeforeUser_);
    } else if (registrationFailureTold_) {
        // A registration the user did not ask for keeps the setting and is
        // told once in the run: the start's, or none when a failure was
        // told already (a change the user made; its retries are not).
        ForwardToSettings(FailureNotificationChange);
        return;
    }
    registrationFailureTold_ = true;
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    const bool unanswered = contents && contents->NotificationUnanswered();
    if (mainForm_)
        mainForm_->MsgBox(String(L"IDS_AMBR_BODY_NOTIFICATIONS_ABB"),
                          String(unanswered ? L"IDS_AMBR_POP_SERVICE_DID_NOT_ANSWER_TRY_LATER"
                                            : L"IDS_AMBR_POP_CONNECTION_FAILED_TRY_LATER"),
                          1);
    ForwardToSettings(FailureNotificationChange);
}

void Pelago::OnHandleSuccessNotificationChange()
{
    notificationChangeInProgress_ = false;
    notificationChangeFailureCount_ = 0;
    registrationOwed_ = false;
    registrationRetryDelay_ = 0;
    int notification = 1;
    GetNotificationFromReg(notification);
    const bool settingMoved = (notification > 0 ? 1 : 0) != notificationChangeValue_;
    // The service holds what went; a change the user made meanwhile goes
    // next, and an undo of it would come back to what went.
    if (userNotificationChange_) {
        notificationBeforeUser_ = notificationChangeValue_;
        userNotificationChange_ = settingMoved;
    }
    ForwardToSettings(SuccessNotificationChange);
    // A token that arrived while the older one was on its way goes too.
    const bool tokenMoved = notificationChangeToken_ != pushToken_ && !IsPlaceholderToken(pushToken_) &&
                            pushToken_.GetLength() > kTokenUsableLength;
    if (settingMoved || tokenMoved) Post(PelagoEvent::RequestNotificationChange);
}

void Pelago::OnHandleUnRegisterPushService()
{
    Qel::Base::RequestId request = 0;
    if (pushManager_ && !IsFailed(pushManager_->UnregisterPushService(request)))
        Post(UnRegisterPushServiceProgressing);
    else
        Post(UnRegisterPushServiceFailure);
}

void Pelago::OnPushServiceUnregistered(Qel::Base::RequestId, result r, const String&, const String&)
{
    previousPushToken_ = String(L"-");
    previousUserId_ = String(L"-");
    StorePushToken(String(L"-"));
    // The old registration is gone: the next 9710 registers anew.
    if (!IsFailed(r)) pushToken_ = String(L"-");
    Post(IsFailed(r) ? UnRegisterPushServiceFailure : UnRegisterPushServiceSuccess);
}

void Pelago::OnPushMessageReceived(const Qel::Messaging::PushMessage& message)
{
    String text = message.GetText();
    DebugLog("Pelago::OnPushMessageReceived", String(L"Pushed msg"), MaskForLog(text));
    String id;
    if (HandlePush(text, message.GetReceivedTime(), id, true) != E_STORAGE_FULL) return;
    // Not taken: it waits unread for the next start, or for space to come
    // back in this run (a store write that works, a deletion, the clock).
    LeaveUnread(message);
    Post(PelagoEvent::StorageFull);   // told once the handler returned
}

result Pelago::HandlePush(const String& text, const Qel::Base::DateTime& received, String& contentId, bool arriving)
{
    bool notify = false;
    result stored = StorePush(text, received, contentId, notify);
    if (!IsFailed(stored)) AlarmPush(text, contentId, notify, arriving);
    return stored;
}

result Pelago::StorePush(const String& text, const Qel::Base::DateTime& received, String& contentId, bool& notify)
{
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    notify = false;
    return contents ? contents->OnPushMessage(text, received, contentId, notify) : E_FAILURE;
}

void Pelago::AlarmPush(const String& text, const String& contentId, bool notify, bool arriving)
{
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    if (contents == nullptr) return;
    int notification = 1;
    GetNotificationFromReg(notification);
    String alarm;
    contents->GetContentsTitle(contentId, alarm);
    if (alarm.IsEmpty()) alarm = Resource(L"IDS_AMBR_POP_CONTENT_RECEIVED");
    if (alarm.GetLength() > kAlarmTitleLimit) alarm.SetLength(kAlarmTitleLimit);
    if (arriving && GetAppUiState() == Qel::App::APP_UI_STATE_BACKGROUND && !contentId.IsEmpty()) {
        String id, type;
        if (!IsFailed(PelagoContentManager::GetContentIdFromPushMsg(text, id, type))) {
            pendingContentId_ = id;
            pendingContentType_ = type;
        }
    }
    if (notification > 0 && notify && !IsPushMsgOfSync(text)) ShowPushAlarm(alarm);
}

result Pelago::ShowPushAlarm(const String& text)
{
    if (notificationManager_) notificationManager_->Notify(text);
    return E_SUCCESS;
}

bool Pelago::IsSyncMsgOfType(const String& input, const wchar_t* typeField)
{
    const wchar_t kPlaceholder = 0xFFFC;
    std::wstring text;
    for (int i = 0; i < input.GetLength(); ++i) text.push_back(static_cast<wchar_t>(input.GetPointer()[i]));
    std::wstring unescaped;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L';') {
            unescaped.push_back(kPlaceholder);
            ++i;
        } else if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'\\') {
            unescaped.push_back(L'\\');
            ++i;
        } else {
            unescaped.push_back(text[i]);
        }
    }
    if (unescaped.empty()) return true;   // a text without any field
    std::vector<std::wstring> fields(1);
    for (wchar_t c : unescaped) {
        if (c == L';')
            fields.emplace_back();
        else
            fields.back().push_back(c == kPlaceholder ? L';' : c);
    }
    if (fields.size() < 3 || fields[1].rfind(L"cid=", 0) != 0) return false;
    if (typeField != nullptr) return fields[2] == typeField;
    return fields[2] == L"type=F" || fields[2] == L"type=E" || fields[2] == L"type=X";
}

result Pelago::AddSyncMessage(const wchar_t* type, const String& title, const IList& userIds)
{
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    if (contents == nullptr) return E_FAILURE;
    return contents->AddSyncRequestToBuffer(String(type), title, userIds) ? E_SUCCESS : E_FAILURE;
}

result Pelago::AddProfileSyncPushMsgToBuffer()
{
    String self;
    GetNorwendAccountUserId(self);
    ArrayList users;
    users.Construct(1);
    users.Add(new String(self));
    result r = AddSyncMessage(L"E", String(L"Refresh Profile"), users);
    users.RemoveAll(true);
    return r;
}

result Pelago::AddFriendsListSyncPushMsgToBuffer(const IList& userIds, bool includeSelf)
{
    ArrayList users;
    users.Construct(userIds.GetCount() + 1);
    bool hasSelf = false;
    String self;
    GetNorwendAccountUserId(self);
    for (int i = 0; i < userIds.GetCount(); ++i) {
        const String* user = dynamic_cast<const String*>(userIds.GetAt(i));
        if (user == nullptr) continue;
        hasSelf = hasSelf || *user == self;
        users.Add(new String(*user));
    }
    if (includeSelf && !hasSelf) users.Add(new String(self));
    result r = AddSyncMessage(L"F", String(L"New friend!"), users);
    users.RemoveAll(true);
    return r;
}

result Pelago::AddInboxSyncPushMsgToBuffer(const IList& userIds)
{
    return AddSyncMessage(L"X", Resource(L"IDS_WGT_BODY_NEW_FRIEND_REQUESTS"), userIds);
}
