// Push at the application level: registration with the platform push
// service and its retries, unregistration, the notification setting towards
// the content service, arriving push messages and the notification.

#include "app/Pelago.h"

#include "Qel/App/AppRegistry.h"
#include "Qel/App/AppResource.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Messaging/PushMessage.h"
#include "app/PelagoEvents.h"
#include "form/FormMain.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;

namespace {

constexpr int kMaxPushRetries = 3;
constexpr int kFormSettings = 4;
// A token is present for the push service above 10 characters.
constexpr int kTokenPresentLength = 10;
constexpr int kTokenUsableLength = 9;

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

}  // namespace

bool Pelago::DispatchPushEvent(long id, IList* args)
{
    switch (id) {
    case PelagoEvent::RegisterPushService: OnHandleRegisterPushService(); return true;
    case RegisterPushServiceProgressing: pushRegistering_ = true; ForwardToSettings(id); return true;
    case RegisterPushServiceFailure: OnHandleRegisterPushServiceFailure(); return true;
    case RegisterPushServiceSuccess: OnHandleRegisterPushServiceSuccess(); return true;
    case PelagoEvent::UnRegisterPushService: OnHandleUnRegisterPushService(); return true;
    case UnRegisterPushServiceProgressing:
        pushUnregistering_ = true;
        Post(PelagoEvent::RegisterPushService);
        return true;
    case UnRegisterPushServiceFailure:
    case UnRegisterPushServiceSuccess:
        pushUnregistering_ = false;
        Post(PelagoEvent::RegisterPushService);
        return true;
    case PelagoEvent::RequestNotificationChange: OnHandleRequestNotificationChange(); return true;
    case ProgressingNotificationChange: Forward(id, args); return true;
    case FailureNotificationChange: OnHandleFailureNotificationChange(); return true;
    case SuccessNotificationChange: OnHandleSuccessNotificationChange(); return true;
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
    if (pushToken_.GetLength() > kTokenPresentLength || pushRegistering_ || !pushManager_) return;
    Qel::Base::RequestId request = 0;
    if (!IsFailed(pushManager_->RegisterPushService(request)))
        Post(RegisterPushServiceProgressing);
    else
        RetryPushRegistration();
}

void Pelago::StorePushToken(const String& token)
{
    String value = token.IsEmpty() ? String(L"-") : token;
    if (Registry() == nullptr) return;
    if (IsFailed(Registry()->Set(String(L"PUSHTKN"), value))) Registry()->Add(String(L"PUSHTKN"), value);
    Registry()->Save();
}

void Pelago::OnPushServiceRegistered(Qel::Base::RequestId, const String& token, result r, const String&,
                                     const String&)
{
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
    ForwardToSettings(RegisterPushServiceFailure);
}

void Pelago::OnHandleRegisterPushServiceSuccess()
{
    pushRegistering_ = false;
    pushRegistered_ = true;
    pushRegisterRetryCount_ = 0;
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
    String text;
    if (GetAmbrelPushMsgWithNormalAppLaunch(text) && !text.IsEmpty()) {
        DebugLog("Pelago::OnHandleJustAfterSuccessRegisterPushService", String(L"AmbrelPushMsgDeliveredAsLaunchParam"),
                 MaskForLog(text));
        // The content manager finds the content id of the text; without it
        // there is nothing to open and the shown form refreshes.
        SendUserEventToActiveForm(PelagoEvent::RefreshActiveForm, nullptr);
    }
    if (pushManager_) {
        IList* unread = pushManager_->GetUnreadMessagesN();
        if (unread) {
            unread->RemoveAll(true);
            delete unread;
        }
    }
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
    if (notificationChangeInProgress_) return;
    notificationChangeInProgress_ = true;
    int notification = 1;
    GetNotificationFromReg(notification);
    // The token registration with the content service goes through the
    // content manager; without it the request cannot go out.
    Post(FailureNotificationChange);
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
    int notification = 1;
    GetNotificationFromReg(notification);
    SetNotificationToReg(notification > 0 ? 0 : 1);
    if (mainForm_)
        mainForm_->MsgBox(String(L"IDS_AMBR_BODY_NOTIFICATIONS_ABB"), String(L"IDS_AMBR_POP_CONNECTION_FAILED_TRY_LATER"),
                          1);
    ForwardToSettings(FailureNotificationChange);
}

void Pelago::OnHandleSuccessNotificationChange()
{
    notificationChangeInProgress_ = false;
    notificationChangeFailureCount_ = 0;
    ForwardToSettings(SuccessNotificationChange);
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
    Post(IsFailed(r) ? UnRegisterPushServiceFailure : UnRegisterPushServiceSuccess);
}

void Pelago::OnPushMessageReceived(const Qel::Messaging::PushMessage& message)
{
    String text = message.GetText();
    DebugLog("Pelago::OnPushMessageReceived", String(L"Pushed msg"), MaskForLog(text));
    // The content manager interprets the text; until it exists a message
    // cannot be taken and is dropped, as an uninterpretable one is.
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
    if (fields.size() < 3) return false;
    return fields[1].rfind(L"cid=", 0) == 0 && fields[2] == typeField;
}
