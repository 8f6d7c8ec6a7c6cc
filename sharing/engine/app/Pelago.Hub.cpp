// The user-event hub: engine objects and forms post requests and results
// to the application; the hub starts the next step, chains follow-up
// requests and forwards results to the form shown. Whoever receives a list
// owns it: every path below deletes it.

#include "app/Pelago.h"

#include "Qel/App/AppManager.h"
#include "Qel/App/AppResource.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "app/PelagoEvents.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "buddy/BuddyManager.h"
#include "profile/AmbrelProfileManager.h"

using namespace PelagoEvent;

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::IList;

namespace {

struct ListDeleter {
    void operator()(IList* list) const
    {
        list->RemoveAll(true);
        delete list;
    }
};
using OwnedList = std::unique_ptr<IList, ListDeleter>;

IList* CopyListN(const IList* args)
{
    ArrayList* copy = new ArrayList();
    copy->Construct(args ? args->GetCount() : 1);
    for (int i = 0; args && i < args->GetCount(); ++i) {
        const String* s = dynamic_cast<const String*>(args->GetAt(i));
        copy->Add(new String(s ? *s : String()));
    }
    return copy;
}

String ResourceText(const wchar_t* id)
{
    String text;
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    if (res) res->GetString(String(id), text);
    return text;
}

// Events the hub only hands to the form shown.
bool IsForwardOnly(long id)
{
    static const long kForward[] = {9721, 9722, 9725, 9726, 9729, 9824, 9825, 9826, 9828, 9967, 9968, 9971, 9972, 9973, 9975, 9979, 9985, 9986, 9989, 9990, 9991,
                                    9993, 9994, 9995, 9997, 9998, 9999, 10001, 10003, 10005, 10006, 10007};
    for (long f : kForward)
        if (f == id) return true;
    return false;
}

}  // namespace

void Pelago::OnUserEventReceivedN(Qel::Base::RequestId id, IList* rawArgs)
{
    OwnedList args(rawArgs);
    // A save-content request is recognised by its list, whatever the number.
    if (IsAppControlCallRequest(args.get())) {
        if (signedIn_) OnHandleAppControlRequest(args.get());
        return;
    }
    if (IsForwardOnly(id)) {
        Forward(id, args.get());
        return;
    }
    if (DispatchAccountEvent(id, args.get())) return;
    if (DispatchPushEvent(id, args.get())) return;
    if (DispatchFacebookEvent(id, args.get())) return;
    if (DispatchBuddyEvent(id, args.get())) return;
    DispatchProfileEvent(id, args.get());
}

bool Pelago::DispatchAccountEvent(long id, IList* args)
{
    switch (id) {
    case PelagoEvent::SignInNorwendAccount: SignInNorwendAccount(); return true;
    case SignInNorwendAccountFail: OnHandleSignInNorwendAccountFail(); return true;
    case SignInNorwendAccountSuccess: OnHandleSignInNorwendAccountSuccess(); return true;
    case DifferentNorwendAccountUserSignedIn: OnHandleDifferentNorwendAccountUserSignedIn(); return true;
    case NorwendAccountUserLaunchAppFirstTime:
        if (mainForm_ && mainForm_->GetCurrentFormId() != FormMain::kFormMyaccount)
            mainForm_->SwitchForm(FormMain::kFormMyaccount, nullptr, -1, -1);
        return true;
    case PelagoEvent::RemoveAmbrelNotification: RemoveAmbrelNotification(); return true;
    case SwitchToFormMyContentDetail: OnHandleSwitchToFormMyContentDetail(args); return true;
    case DeliverAppControlRequest: return true;   // a copied launch list is taken above
    case RequestRawContents: OnHandleRequestRawContents(); return true;
    case RequestSendSyncMsg:
    case SuccessSendSyncMsg:
    case FailureSendSyncMsg: OnHandleSendSyncMsg(); return true;
    case ProgressingSendSyncMsg: return true;
    default: return false;
    }
}

bool Pelago::DispatchBuddyEvent(long id, IList* args)
{
    // The buddy manager's requests; nothing happens without it unless a
    // failure stands in.
    BuddyManager* buddies = buddyManager_.get();
    switch (id) {
    case RequestGetBuddyList:
        if (buddies) {
            buddies->SetDirtyBuddyList(true);
            buddies->RequestBuddyList();
        }
        return true;
    case RequestReceivedBuddyRequestList:
        if (buddies) {
            buddies->SetDirtyReceivedBuddyRequestList(true);
            buddies->RequestReceivedBuddyRequestList();
        }
        return true;
    case RequestReceivedBuddyResponseList:
        if (buddies) {
            buddies->SetDirtyReceivedBuddyResponseList(true);
            buddies->RequestReceivedBuddyResponseList();
        }
        return true;
    case RequestDelReceivedBuddyResponse: if (buddies) buddies->RequestDeleteReceivedResponses(); return true;
    case RequestRespondToBuddyRequest: if (buddies) buddies->RequestRespondToBuddyRequest(); return true;
    case RequestDelBuddy: if (buddies) buddies->RequestDeleteBuddy(); return true;
    case RequestBuddyProfile: {
        const String* userId = args && args->GetCount() > 0 ? dynamic_cast<const String*>(args->GetAt(0)) : nullptr;
        if (buddies && userId) buddies->RequestBuddyProfile(String(*userId));
        return true;
    }
    case RequestDownloadBuddyPhotoUrls:
        DebugLog("Pelago::OnUserEventReceivedN", String(L"EVID_REQUEST_DOWNLOAD_BUDDY_PHOTO_URLS msg received"),
                 String());
        if (buddies) buddies->RequestDownloadBuddyPhotoUrls();
        return true;
    case RequestDownloadQelMemberPhotoUrls: if (buddies) buddies->RequestDownloadQelMemberPhotoUrls(); return true;
    case SuccessGetBuddyList: Forward(id, args); Post(RequestBuddyProfiles); return true;
    case SuccessReceivedBuddyRequestList: Forward(id, args); Post(RequestBuddyRequesterProfiles); return true;
    case FailureReceivedBuddyResponseList: return true;
    case SuccessReceivedBuddyResponseList: Post(RequestDelReceivedBuddyResponse); return true;
    case 9733: case 9734: case 9735:
        if (mainForm_) Forward(id, args);
        return true;
    case SuccessDelBuddy:
    case FailureDelBuddy: {
        Forward(id, args);
        Post(RequestGetBuddyList);
        Post(RequestReceivedBuddyRequestList);
        String self;
        GetNorwendAccountUserId(self);
        ArrayList users;
        users.Construct(1);
        users.Add(new String(self));
        if (!IsFailed(AddSyncMessage(L"F", String(L"Refresh friend list"), users))) Post(RequestSendSyncMsg);
        users.RemoveAll(true);
        return true;
    }
    case RequestBuddyProfiles:
        if (buddies)
            buddies->RequestBuddyProfiles();
        else
            Post(FailureBuddyProfiles);
        return true;
    case SuccessBuddyProfiles:
        Forward(id, args);
        DebugLog("Pelago::OnUserEventReceivedN", String(L"Buddy Profiles"), String(L"Success"));
        Post(RequestDownloadBuddyPhotoUrls);
        return true;
    case FailureBuddyProfiles:
        Forward(id, args);
        DebugLog("Pelago::OnUserEventReceivedN", String(L"Buddy Profiles"), String(L"Failure"));
        return true;
    case 9980: case 9981:
        Forward(id, args);
        DebugLog("Pelago::OnUserEventReceivedN",
                 String(id == 9980 ? L"EVID_SUCCESS_DOWNLOAD_BUDDY_PHOTO_URLS msg received"
                                   : L"EVID_FAILURE_DOWNLOAD_BUDDY_PHOTO_URLS msg received"),
                 String());
        return true;
    case RequestBuddyRequesterProfiles:
        if (buddies)
            buddies->RequestBuddyRequesterProfiles();
        else
            Post(FailureBuddyRequesterProfiles);
        return true;
    case SuccessBuddyRequesterProfiles: Forward(id, args); Post(RequestDownloadQelMemberPhotoUrls); return true;
    default: return false;
    }
}

bool Pelago::DispatchProfileEvent(long id, IList* args)
{
    // Without a profile manager each request is answered by its failure.
    AmbrelProfileManager* profile = profileManager_.get();
    switch (id) {
    case RequestLoadMyProfile:
        if (profile)
            profile->LoadMyProfile();
        else
            Forward(FailureLoadMyProfile, nullptr);
        return true;
    case SuccessLoadMyProfile:
        Forward(id, args);
        if (profile && profile->IsSearchableLoadNeeded()) Post(RequestLoadSearchable);
        return true;
    case RequestUpdateMyProfile:
        if (profile)
            profile->UpdateMyProfile();
        else
            Forward(FailureUpdateMyProfile, nullptr);
        return true;
    case RequestLoadSearchable:
        if (profile)
            profile->LoadSearchable();
        else
            Forward(FailureLoadSearchable, nullptr);
        return true;
    case RequestUpdateSearchable:
        if (profile)
            profile->UpdateSearchable();
        else
            Forward(FailureUpdateSearchable, nullptr);
        return true;
    default: return false;
    }
}

void Pelago::OnHandleSignInNorwendAccountFail()
{
    String text = ResourceText(L"IDS_MA_POP_FAILED_TO_SIGN_IN");
    text.Append(L".\n");
    text.Append(ResourceText(L"IDS_COM_POP_TRY_AGAIN_Q"));
    int answer = mainForm_ ? mainForm_->MsgBoxDirectStr(ResourceText(L"IDS_AMBR_OPT1_AMBREL"), text, 3) : 0;
    signedIn_ = false;
    signInInProgress_ = false;
    if (answer == 1)
        Post(PelagoEvent::SignInNorwendAccount);
    else
        SendUserEventToActiveForm(SignInNorwendAccountFail, nullptr);
}

void Pelago::OnHandleSignInNorwendAccountSuccess()
{
    if (signedIn_) return;
    signInInProgress_ = false;
    signedIn_ = true;
    String userId;
    if (IsFailed(GetNorwendAccountUserId(userId)) || userId.IsEmpty()) {
        Post(SignInNorwendAccountFail);
        return;
    }
    if (IsFailed(Registry()->Set(String(L"SSOUID"), userId))) Registry()->Add(String(L"SSOUID"), userId);
    Registry()->Save();   // the next start compares the signed-in user with this one
    SendUserEventToActiveForm(SignInNorwendAccountSuccess, nullptr);
    bool first = false;
    if (!IsFailed(IsFirstLaunching(first)) && first) Post(NorwendAccountUserLaunchAppFirstTime);
    std::unique_ptr<IList> launch(GetAppArgumentListN());
    if (IsAppControlCallRequest(launch.get())) Post(DeliverAppControlRequest, CopyListN(launch.get()));
    if (launch) launch->RemoveAll(true);
    Post(RequestGetBuddyList);
    Post(RequestReceivedBuddyRequestList);
    Post(RequestReceivedBuddyResponseList);
    Post(RequestLoadMyProfile);
    if (!IsNone(previousUserId_) && previousUserId_ != userId) {
        Post(DifferentNorwendAccountUserSignedIn);
    } else {
        Post(RegisterPushService);
        Post(RequestSignInFacebook);
    }
    Post(RequestRawContents);
}

void Pelago::OnHandleDifferentNorwendAccountUserSignedIn()
{
    if (profileManager_) profileManager_->ClearFacebookAccountFromReg();
    ForgetFacebookFriends();
    Post(UnRegisterPushService);
}

void Pelago::OnHandleAppControlRequest(const IList* args)
{
    String contentId, link, code, message;
    OnAmbrelContentReceivedFromOtherApp(args, contentId, link, code, message);
    if (code == String(L"0") && mainForm_) {
        mainForm_->SwitchForm(FormMain::kFormContentBox, nullptr, -1, -1);
        mainForm_->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"), String(L"IDS_AMBR_POP_SCRAPPED"), 1, 4000);
        SendUserEventToActiveForm(RefreshActiveForm, nullptr);
    }
    // The platform's launch list holds the calling application's id after
    // the launch kind, the operation and the control id.
    const String* caller = args->GetCount() > 3 ? dynamic_cast<const String*>(args->GetAt(3)) : nullptr;
    ArrayList reply;
    reply.Construct(2);
    reply.Add(new String(code));
    reply.Add(new String(message));
    Qel::App::AppManager::GetInstance()->SendAppControlResult(caller ? *caller : String(), &reply);
    reply.RemoveAll(true);
}

void Pelago::OnHandleSwitchToFormMyContentDetail(const IList* args)
{
    if (args == nullptr || args->GetCount() != 2 || mainForm_ == nullptr) return;
    const String* id = dynamic_cast<const String*>(args->GetAt(0));
    const String* type = dynamic_cast<const String*>(args->GetAt(1));
    if (id && type) mainForm_->ShowContentDetailView(*id, *type);
}

void Pelago::RemoveAmbrelNotification()
{
    if (notificationManager_) notificationManager_->RemoveNotification();
}

void Pelago::OnHandleRequestRawContents()
{
    if (PelagoContentManager* contents = PelagoContentManager::GetInstance()) contents->RequestRawContents();
}

void Pelago::OnHandleSendSyncMsg()
{
    if (PelagoContentManager* contents = PelagoContentManager::GetInstance()) contents->SendNextSyncRequest();
}

bool Pelago::MarkMyProfileForReload()
{
    if (!profileManager_ || profileManager_->IsProgressingLoadOrUpdateMyProfileRelated()) return false;
    profileManager_->SetMyProfileLoadNeeded(true);
    profileManager_->SetSearchableLoadNeeded(true);
    return true;
}
