#include "request/FormRequest.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "buddy/BuddyManager.h"
#include "buddy/BuddyServiceAdapter.h"
#include "common/FormSupport.h"
#include "common/ScreenEvents.h"
#include "friends/FormFriends.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;
using Screens::MainForm;
using Screens::Res;

namespace {

enum : long {
    RefreshScreen = 9680, RequestGetBuddyList = 9720, ProgressingGetBuddyList, FailureGetBuddyList, SuccessGetBuddyList,
    SuccessDelReceivedBuddyResponse = 9734,
    RequestSentBuddyRequestList = 9798, ProgressingSentBuddyRequestList, SuccessSentBuddyRequestList,
    FailureSentBuddyRequestList,
    RequestContactBuddyList = 9802, ProgressingContactBuddyList, SuccessContactBuddyList, FailureContactBuddyList,
    RequestFacebookBuddyList = 9806, ProgressingFacebookBuddyList, SuccessFacebookBuddyList, FailureFacebookBuddyList,
    RequestBuddyRecommendationList = 9810, ProgressingBuddyRecommendationList, SuccessBuddyRecommendationList = 9813,
    FailureBuddyRecommendationList,
    RequestBuddyRequest = 9815, ProgressingBuddyRequest, SuccessBuddyRequest, FailureBuddyRequest,
    RequestCancelBuddyRequest = 9819, ProgressingCancelBuddyRequest, SuccessCancelBuddyRequest,
    FailureCancelBuddyRequest,
    BuddyRecommendationTransactionFailed = 9960, ReceivedBuddyRecommendationResultString = 9961,
    RequestSendSyncMsg = 10008,
};

BuddyManager* Buddies() { return pApp ? pApp->GetBuddyManager() : nullptr; }
BuddyServiceAdapter* Adapter()
{
    BuddyManager* buddies = Buddies();
    return buddies ? buddies->GetRecommendationAdapter() : nullptr;
}
bool ContactBased()
{
    BuddyServiceAdapter* adapter = Adapter();
    return adapter == nullptr || adapter->IsRecommendationBasedOnContact();
}

}  // namespace

FormRequest::FormRequest()
{
    Construct(String(L"IDF_FORM_DEFAULT"));
    users_.reserve(10);
    ticked_.reserve(10);
    frames_ = std::make_unique<Qel::Base::Collection::ArrayList>();
    frames_->Construct(10);
    motion_ = std::make_unique<Qel::Uix::Motion>();
    if (!IsFailed(motion_->Construct(*this))) motion_->SetEnabled(Qel::Uix::MOTION_TYPE_SHAKE);
    cancelMenu_ = std::make_unique<ListContextItem>();
    cancelMenu_->Construct();
    cancelMenu_->AddElement(kCancelRequestElement, Res(L"IDS_COM_SK_CANCEL"));
}

FormRequest::~FormRequest()
{
    if (frames_) frames_->RemoveAll(true);
}

bool FormRequest::IsChainRunning(bool withSending) const
{
    BuddyManager* buddies = Buddies();
    BuddyServiceAdapter* adapter = Adapter();
    if (pApp == nullptr || buddies == nullptr) return false;
    return buddies->IsProgressingSentBuddyRequestList() || pApp->GetPhoneBookImporter()->IsProgressingContactBuddyList() ||
           pApp->GetFacebookImporter()->IsProgressingFacebookBuddyList() ||
           (adapter && adapter->IsProgressingBuddyRecommendationList()) || buddies->IsProgressingGetBuddyList() ||
           (withSending && buddies->IsProgressingBuddyRequest());
}

result FormRequest::OnInitializing()
{
    InitializeLayout();
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    defaultPhoto_.reset(images->GetResourceN(String(L"default_profile_thumbnail.png")));
    phoneIcon_.reset(images->GetResourceN(String(L"00_list_phone_icon.png")));
    facebookIcon_.reset(images->GetResourceN(String(L"00_list_facebook_icon.png")));
    PrepareAnimation();
    BuddyManager* buddies = Buddies();
    BuddyServiceAdapter* adapter = Adapter();
    if (pApp == nullptr || buddies == nullptr) return E_SUCCESS;
    long first;
    if (buddies->IsProgressingSentBuddyRequestList()) first = ProgressingSentBuddyRequestList;
    else if (pApp->GetPhoneBookImporter()->IsProgressingContactBuddyList()) first = ProgressingContactBuddyList;
    else if (pApp->GetFacebookImporter()->IsProgressingFacebookBuddyList()) first = ProgressingFacebookBuddyList;
    else if (adapter && adapter->IsProgressingBuddyRecommendationList()) first = ProgressingBuddyRecommendationList;
    else if (ContactBased()) first = buddies->IsDirtySentBuddyRequestList() ? RequestSentBuddyRequestList : RefreshScreen;
    else first = RequestFacebookBuddyList;
    waitingForAnswer_ = first != RefreshScreen;
    SendUserEvent(first, nullptr);
    return E_SUCCESS;
}

result FormRequest::OnTerminating()
{
    if (animation_) {
        animation_->Stop();
        RemoveControl(*animation_);
        animation_ = nullptr;
    }
    if (frames_) frames_->RemoveAll(true);
    return E_SUCCESS;
}

result FormRequest::_Set_LinkedControls()
{
    auto* list = new ListView();
    Rectangle client = GetClientAreaBounds();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, client.height), true, false)) || IsFailed(AddControl(*list))) {
        delete list;
        return E_FAILURE;
    }
    list_ = list;
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    list_->SetTextOfEmptyList(String(L""));
    message_ = dynamic_cast<Label*>(GetControl(String(L"IDC_LMSG"), false));
    if (message_) {
        SetControlAlwaysOnTop(*message_, true);
        message_->SetShowState(false);
    }
    ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
    return E_SUCCESS;
}

result FormRequest::_InitalizeHeader() { return FormHelper::SetFormHeader(this, this, FormHelper::HEADER_FIND_FRIENDS); }

result FormRequest::_InitalizeFooter() { return FormHelper::SetFormFooter(this, this, 2, FormHelper::TAB_NONE); }

void FormRequest::PrepareAnimation()
{
    for (int i = 0; i < 10; ++i) {
        String name;
        name.Format(40, L"processing_ani_%02d.png", i);
        if (Qel::Graphics::Bitmap* frame = Nimbo::Util::CSmartImageResource::GetInstance()->GetResource(name))
            frames_->Add(new AnimationFrame(*frame, 100));
    }
    if (frames_->GetCount() == 0) return;
    Rectangle client = GetClientAreaBounds();
    auto* animation = new Animation();
    if (IsFailed(animation->Construct(Rectangle((client.width - 40) / 2, client.height / 2 - 65, 40, 40), *frames_)) ||
        IsFailed(AddControl(*animation))) {
        delete animation;
        return;
    }
    animation_ = animation;
    animation_->SetRepeatCount(10000);
    animation_->SetShowState(false);
}

void FormRequest::ShowAnimation()
{
    if (animationShown_) return;
    animationShown_ = true;
    if (Header* header = GetHeader();
        header && header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) != HEADER_ANIMATION_STATUS_PLAYING) {
        header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        header->Invalidate(true);
    }
    if (animation_) {
        animation_->Stop();
        animation_->Play();
        animation_->SetShowState(true);
    }
}

void FormRequest::HideAnimation()
{
    if (!animationShown_) return;
    animationShown_ = false;
    if (Header* header = GetHeader()) header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    if (animation_) {
        animation_->Stop();
        animation_->SetShowState(false);
    }
}

void FormRequest::ShowStateMsg(const wchar_t* textId)
{
    ShowListStateMessage(message_, GetItemCount() > 0, true, Res(textId), Color(17, 17, 17));
}

void FormRequest::Redraw(bool onlyWhenEmpty)
{
    if (list_ == nullptr || (onlyWhenEmpty && GetItemCount() > 0)) return;
    list_->UpdateList();
    list_->Invalidate(true);
}

bool FormRequest::IsTicked(const String& userId) const
{
    return std::find(ticked_.begin(), ticked_.end(), userId) != ticked_.end();
}

int FormRequest::GetTickedCount() const
{
    int count = 0;
    for (int i = 0; list_ && i < static_cast<int>(users_.size()); ++i) count += list_->IsItemChecked(i) && !users_[i]->IsRequestSent();
    return count;
}

void FormRequest::SetButtons(bool send, bool others)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, send);
        footer->SetItemEnabled(1, others);
        footer->Invalidate(true);
    }
    if (Header* header = GetHeader()) {
        header->SetButtonEnabled(BUTTON_POSITION_RIGHT, others);
        header->Invalidate(true);
    }
}

void FormRequest::Busy()
{
    SetButtons(false, false);
    ShowAnimation();
    Redraw(false);
}

void FormRequest::Idle()
{
    HideAnimation();
    SetButtons(GetTickedCount() >= 1, true);
}

void FormRequest::Refresh()
{
    users_.clear();
    if (BuddyServiceAdapter* adapter = Adapter())
        for (const auto& user : adapter->GetBuddyRecommendationList()) users_.push_back(std::make_unique<BuddyX>(*user));
    if (list_) {
        list_->UpdateList();
        list_->Invalidate(true);
    }
    // A refresh before the chain's answer (the friends list reloaded
    // meanwhile, maybe between two of its steps) keeps the waiting text.
    if (waitingForAnswer_ || IsChainRunning(false)) {
        ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
        Busy();
        return;
    }
    ShowStateMsg(L"IDS_AMBR_POP_NO_RECOMMENDATIONS_FOUND");
    Idle();
}

ListItemBase* FormRequest::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) return nullptr;
    const BuddyX& user = *users_[index];
    const bool requested = user.IsRequestSent();
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 100), requested ? LIST_ANNEX_STYLE_NORMAL : LIST_ANNEX_STYLE_MARK);
    String text = user.GetDisplayName();
    const bool debug = pApp && pApp->IsDebugMode();
    if (debug) {
        String number;
        number.Format(24, L"(%d)", user.GetIndex());
        text.Append(number);
    }
    if (defaultPhoto_) item->AddElement(Rectangle(10, 10, 80, 80), kPhotoElement, *defaultPhoto_);
    const Qel::Graphics::Bitmap* source = user.GetSource() == USER_SOURCE_CONTACT ? phoneIcon_.get()
                                          : user.GetSource() == USER_SOURCE_FACEBOOK   ? facebookIcon_.get()
                                                                                       : nullptr;
    if (source) item->AddElement(Rectangle(58, 58, 32, 32), kSourceElement, *source);
    if (requested) {
        const Color grey(144, 148, 159), orange(252, 90, 23);
        item->AddElement(Rectangle(102, 13, 378, 44), kNameElement, text, 38, grey, grey, grey, true);
        item->AddElement(Rectangle(102, 57, 304, 30), kRequestedElement, Res(L"IDS_AMBR_BODY_ALREADY_REQUESTED"), 30, orange,
                         orange, orange, true);
        if (debug) item->SetContextItem(cancelMenu_.get());
    } else {
        const Color black(0, 0, 0);
        item->AddElement(Rectangle(102, 28, 304, 44), kNameElement, text, 38, black, black, black, true);
    }
    list_->SetItemEnabled(index, !IsChainRunning(true));
    if (!requested) list_->SetItemChecked(index, IsTicked(user.GetUserId()));
    return item;
}

bool FormRequest::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void FormRequest::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, GetTickedCount() >= 1);
        footer->Invalidate(true);
    }
    if (index < 0 || index >= GetItemCount()) return;
    const String& id = users_[index]->GetUserId();
    if (status == LIST_ITEM_STATUS_CHECKED && !IsTicked(id)) ticked_.push_back(id);
    else if (status == LIST_ITEM_STATUS_UNCHECKED) ticked_.erase(std::remove(ticked_.begin(), ticked_.end(), id), ticked_.end());
}

void FormRequest::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus)
{
    if (elementId != kCancelRequestElement || index < 0 || index >= GetItemCount()) return;
    if (!users_[index]->IsRequestSent() || pApp == nullptr || !pApp->IsDebugMode()) return;
    userIdToCancel_ = users_[index]->GetUserId();
    SendUserEvent(RequestCancelBuddyRequest, nullptr);
}

void FormRequest::OnShakeDetected(Qel::Uix::MotionState motionState)
{
    BuddyManager* buddies = Buddies();
    if (motionState != Qel::Uix::MOTION_STATE_ENDED || buddies == nullptr || IsChainRunning(false)) return;
    if (ContactBased()) {
        buddies->SetDirtySentBuddyRequestList(true);
        SendUserEvent(RequestSentBuddyRequestList, nullptr);
    } else {
        SendUserEvent(RequestFacebookBuddyList, nullptr);
    }
}

void FormRequest::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    FormMain* main = MainForm();
    switch (actionId) {
    case kActionSendRequest: SendUserEvent(RequestBuddyRequest, nullptr); break;
    case kActionCancel:
        if (BuddyServiceAdapter* adapter = Adapter()) adapter->RemoveBuddyRecommendationList();
        if (main) main->SwitchForm(FormId::Friends, nullptr, -1, -1);
        break;
    case kActionFacebook:
        if (BuddyServiceAdapter* adapter = Adapter()) adapter->SetRecommendationBasedOnContact(false);
        if (pApp && pApp->IsFacebookSignedIn()) SendUserEvent(RequestFacebookBuddyList, nullptr);
        else if (main) main->SwitchForm(FormId::FacebookSignin, nullptr, 0, FormId::Request);
        break;
    default: break;
    }
}

void FormRequest::Log(const String& text)
{
    if (pApp) pApp->DebugLog("FormRequest::OnUserEventReceivedN", String(L"FormRequest"), text);
}

void FormRequest::AfterRequestsSent()
{
    requestsJustSent_ = false;
    waitingForAnswer_ = false;
    if (BuddyServiceAdapter* adapter = Adapter()) adapter->ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    SendUserEvent(RequestGetBuddyList, nullptr);
    Nimbo::Helper::CMessageBoxHelper::OpenMsgBox(Res(L"IDS_AMBR_BODY_REQUEST_SENT"), 1536);
}

void FormRequest::AfterCancel()
{
    cancelJustDone_ = false;
    waitingForAnswer_ = false;
    if (BuddyServiceAdapter* adapter = Adapter()) adapter->ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    SendUserEvent(RequestGetBuddyList, nullptr);
}

void FormRequest::AfterSentRequests(bool success)
{
    if (success) {
        if (requestsJustSent_) AfterRequestsSent();
        else if (cancelJustDone_) AfterCancel();
        else SendUserEvent(ContactBased() ? RequestContactBuddyList : RefreshScreen, nullptr);
        return;
    }
    if (BuddyServiceAdapter* adapter = Adapter()) adapter->SetProgressingBuddyRecommendationList(false);
    // The box below may outlive this form; nothing more then.
    if (requestsJustSent_) {
        AfterRequestsSent();
        if (MainForm() && MainForm()->GetActiveForm() != this) return;
    }
    if (cancelJustDone_) {
        AfterCancel();
        return;
    }
    if (requestsJustSent_) return;
    Log(String(L"Retrieving the sent buddy requests failed"));
    ShowRecommendationFailure(L"IDS_AMBR_POP_NETWORK_CONNECTION_ERROR_TRY_LATER");
}

void FormRequest::ShowRecommendationFailure(const wchar_t* textId)
{
    waitingForAnswer_ = false;
    Redraw(false);
    ShowStateMsg(textId);
    HideAnimation();
    SetButtons(false, true);
}

void FormRequest::SendRequests()
{
    BuddyManager* buddies = Buddies();
    FormMain* main = MainForm();
    if (buddies == nullptr || main == nullptr || list_ == nullptr || GetTickedCount() < 1) return;
    const int answer = main->MsgBox(String(L""), String(L"IDS_AMBR_BODY_SEND_FRIEND_REQUEST_Q"), MSGBOX_STYLE_OKCANCEL);
    if (main->GetActiveForm() != this || answer != MSGBOX_RESULT_OK) return;
    for (int i = 0; i < GetItemCount(); ++i)
        if (list_->IsItemChecked(i) && !users_[i]->IsRequestSent())
            buddies->GetBuddyRequestListToBeSent().push_back(users_[i]->GetUserId());
    buddies->RequestBuddyRequest();
}

void FormRequest::ReportFacebookAdditions()
{
    BuddyServiceAdapter* adapter = Adapter();
    FormMain* main = MainForm();
    if (adapter == nullptr || main == nullptr || ContactBased()) return;
    const int added = adapter->GetNewAddedFacebookBuddyBasedRecCount();
    if (added == 1) {
        main->MsgBox(String(L""), String(L"IDS_AMBR_BODY_1_FRIEND_ADDED_TO_YOUR_LIST"), MSGBOX_STYLE_NONE, 3000);
    } else if (added >= 2) {
        String text = Res(L"IDS_AMBR_BODY_PD_FRIENDS_ADDED_TO_YOUR_LIST");
        String number;
        number.Format(16, L"%d", added);
        text.Replace(String(L"%d"), number);
        main->MsgBoxDirectStr(String(L""), text, MSGBOX_STYLE_NONE, 3000);
    }
}

void FormRequest::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    Screens::DeleteArgs(args);
    BuddyManager* buddies = Buddies();
    BuddyServiceAdapter* adapter = Adapter();
    if (pApp == nullptr || buddies == nullptr) return;
    switch (requestId) {
    case RefreshScreen: Refresh(); break;
    case RequestGetBuddyList: pApp->SendUserEvent(RequestGetBuddyList, nullptr); break;
    case FailureGetBuddyList:
    case SuccessGetBuddyList:
        if (adapter) adapter->RemoveMyBuddyListFromBuddyRecommendationList();
        SendUserEvent(RefreshScreen, nullptr);
        break;
    case SuccessDelReceivedBuddyResponse:
        if (!IsChainRunning(false)) SendUserEvent(RequestSentBuddyRequestList, nullptr);
        break;
    case RequestSentBuddyRequestList:
        waitingForAnswer_ = true;
        Redraw(true);
        ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
        buddies->RequestSentBuddyRequestList();
        break;
    case SuccessSentBuddyRequestList: AfterSentRequests(true); break;
    case FailureSentBuddyRequestList: AfterSentRequests(false); break;
    case RequestContactBuddyList:
        waitingForAnswer_ = true;
        Redraw(false);
        ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
        Log(String(L"Importing phonebook contacts"));
        pApp->GetPhoneBookImporter()->RequestContactBuddyList();
        break;
    case SuccessContactBuddyList:
    case FailureContactBuddyList:
        if (ContactBased()) SendUserEvent(RequestBuddyRecommendationList, nullptr);
        break;
    case RequestFacebookBuddyList:
        waitingForAnswer_ = true;
        Redraw(true);
        ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
        Log(String(L"Importing facebook buddies"));
        if (pApp->IsFacebookSignedIn()) pApp->GetFacebookImporter()->RequestFacebookBuddyList();
        else SendUserEvent(FailureFacebookBuddyList, nullptr);
        break;
    case SuccessFacebookBuddyList:
    case FailureFacebookBuddyList: {
        buddies->SaveFacebookBuddiesToDB();
        if (requestId == SuccessFacebookBuddyList) {
            String text;
            text.Format(64, L"importing facebook buddy success [%d]",
                        static_cast<int>(pApp->GetFacebookImporter()->GetFacebookBuddyList().size()));
            Log(text);
        }
        SendUserEvent(RequestBuddyRecommendationList, nullptr);
        break;
    }
    case RequestBuddyRecommendationList:
        waitingForAnswer_ = true;
        Redraw(false);
        ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
        if (adapter == nullptr || IsFailed(adapter->RequestBuddyRecommendationList()))
            SendUserEvent(FailureBuddyRecommendationList, nullptr);
        break;
    case ReceivedBuddyRecommendationResultString:
        if (adapter) {
            String reply;
            adapter->GetHttpCommandManager().GetResponseString(reply);
            adapter->LoadBuddyRecommendationLIstFromString(reply);
        }
        break;
    case SuccessBuddyRecommendationList:
        waitingForAnswer_ = false;
        if (adapter) adapter->SetProgressingBuddyRecommendationList(false);
        SendUserEvent(RefreshScreen, nullptr);
        ReportFacebookAdditions();
        break;
    case FailureBuddyRecommendationList:
    case BuddyRecommendationTransactionFailed:
        if (adapter) adapter->SetProgressingBuddyRecommendationList(false);
        ShowRecommendationFailure(L"IDS_AMBR_POP_NETWORK_DELAYED_TRY_LATER");
        break;
    case RequestBuddyRequest: SendRequests(); break;
    case SuccessBuddyRequest: {
        ticked_.clear();
        Qel::Base::Collection::ArrayList ids;
        ids.Construct(10);
        for (const String& id : buddies->GetBuddyRequestListSentSuccess()) ids.Add(new String(id));
        pApp->AddInboxSyncPushMsgToBuffer(ids);
        ids.RemoveAll(true);
        pApp->SendUserEvent(RequestSendSyncMsg, nullptr);
        requestsJustSent_ = true;
        SendUserEvent(RequestGetBuddyList, nullptr);
        SendUserEvent(RequestSentBuddyRequestList, nullptr);
        break;
    }
    case FailureBuddyRequest: SendUserEvent(RequestSentBuddyRequestList, nullptr); break;
    case RequestCancelBuddyRequest:
        if (const auto* sent = buddies->FindSentBuddyRequest(userIdToCancel_)) buddies->RequestCancelBuddyRequest(*sent);
        break;
    case SuccessCancelBuddyRequest:
    case FailureCancelBuddyRequest:
        cancelJustDone_ = true;
        SendUserEvent(RequestSentBuddyRequestList, nullptr);
        break;
    case ProgressingGetBuddyList:
    case ProgressingSentBuddyRequestList:
    case ProgressingContactBuddyList:
    case ProgressingFacebookBuddyList:
    case ProgressingBuddyRecommendationList:
    case ProgressingBuddyRequest:
    case ProgressingCancelBuddyRequest: Busy(); break;
    default: break;
    }
}
