#include "friends/FormInbox.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "app/Pelago.h"
#include "buddy/BuddyManager.h"
#include "friends/FormFriends.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;

namespace {

enum : long {
    RefreshScreen = 9680, RequestReceivedBuddyRequestList = 9724, ProgressingReceivedBuddyRequestList = 9725,
    FailureReceivedBuddyRequestList = 9726, SuccessReceivedBuddyRequestList = 9727,
    RequestRespondToBuddyRequest = 9823, ProgressingRespondToBuddyRequest = 9824,
    SuccessRespondToBuddyRequest = 9825, FailureRespondToBuddyRequest = 9826, RequestSendSyncMsg = 10008,
    SuccessDownloadQelMemberPhotoUrls = 10006,
};
constexpr int kPhotoElement = 8193, kNameElement = 8195;

BuddyManager* Buddies() { return pApp ? pApp->GetBuddyManager() : nullptr; }

void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

FormInbox::FormInbox()
{
    Construct(String(L"IDF_FORM_DEFAULT"));
    requests_.reserve(10);
    ticked_.reserve(10);
    frames_ = std::make_unique<Qel::Base::Collection::ArrayList>();
    frames_->Construct(10);
    motion_ = std::make_unique<Qel::Uix::Motion>();
    if (!IsFailed(motion_->Construct(*this))) motion_->SetEnabled(Qel::Uix::MOTION_TYPE_SHAKE);
}

FormInbox::~FormInbox()
{
    if (frames_) frames_->RemoveAll(true);
}

result FormInbox::OnInitializing()
{
    InitializeLayout();
    PrepareAnimation();
    BuddyManager* buddies = Buddies();
    long first = RefreshScreen;
    if (buddies) {
        if (buddies->IsProgressingReceivedBuddyRequestList()) first = ProgressingReceivedBuddyRequestList;
        else if (buddies->IsProgressingRespondToBuddyRequest()) first = ProgressingRespondToBuddyRequest;
        else if (buddies->IsDirtyReceivedBuddyRequestList()) first = RequestReceivedBuddyRequestList;
    }
    SendUserEvent(first, nullptr);
    return E_SUCCESS;
}

result FormInbox::OnTerminating()
{
    if (animation_) {
        animation_->Stop();
        RemoveControl(*animation_);
        animation_ = nullptr;
    }
    if (frames_) frames_->RemoveAll(true);
    return E_SUCCESS;
}

void FormInbox::PrepareAnimation()
{
    for (int i = 0; i < 10; ++i) {
        String name;
        name.Format(40, L"processing_ani_%02d.png", i);
        if (Qel::Graphics::Bitmap* frame = Nimbo::Util::CSmartImageResource::GetInstance()->GetResource(name))
            frames_->Add(new AnimationFrame(*frame, 100));
    }
    if (frames_->GetCount() == 0) return;
    Qel::Graphics::Rectangle client = GetClientAreaBounds();
    auto* animation = new Animation();
    if (IsFailed(animation->Construct(Qel::Graphics::Rectangle((client.width - 40) / 2, client.height / 2 - 65, 40, 40),
                                      *frames_)) ||
        IsFailed(AddControl(*animation))) {
        delete animation;
        return;
    }
    animation_ = animation;
    animation_->SetRepeatCount(10000);
    animation_->SetShowState(false);
}

void FormInbox::StopAnimation()
{
    if (animation_) {
        animation_->Stop();
        animation_->SetShowState(false);
    }
    if (GetHeader()) GetHeader()->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
}

result FormInbox::_Set_LinkedControls()
{
    list_ = new ListView();
    Qel::Graphics::Rectangle client = GetClientAreaBounds();
    if (IsFailed(list_->Construct(Qel::Graphics::Rectangle(0, 0, 480, client.height), true, false))) {
        delete list_;
        list_ = nullptr;
        return E_FAILURE;
    }
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    list_->SetTextOfEmptyList(String(L""));
    AddControl(*list_);
    message_ = dynamic_cast<Label*>(GetControl(String(L"IDC_LMSG"), false));
    if (message_) SetControlAlwaysOnTop(*message_, true);
    ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
    return E_SUCCESS;
}

result FormInbox::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    return FormHelper::UpdateHeaderTitle(this, Nimbo::Util::GetStringRes(String(L"IDS_AMBR_HEADER_INBOX")), String(L""));
}

result FormInbox::_InitalizeFooter() { return FormHelper::SetFormFooter(this, this, 6, FormHelper::TAB_NONE); }

void FormInbox::ShowStateMsg(const wchar_t* textId)
{
    ShowListStateMessage(message_, GetItemCount() > 0, true, Nimbo::Util::GetStringRes(String(textId)),
                         Qel::Graphics::Color(17, 17, 17));
}

bool FormInbox::IsTicked(const String& id) const
{
    return std::find(ticked_.begin(), ticked_.end(), id) != ticked_.end();
}

void FormInbox::SetButtons(bool enabled)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, enabled);
        footer->SetItemEnabled(1, enabled);
        footer->Invalidate(true);
    }
}

ListItemBase* FormInbox::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) return nullptr;
    const auto& request = requests_[index];
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_MARK);
    BuddyManager* buddies = Buddies();
    std::unique_ptr<Qel::Graphics::Bitmap> photo(buddies ? buddies->GetBuddyOrQelMemberProfileImage(request.GetRequesterId())
                                                         : nullptr);
    if (photo) item->AddElement(Qel::Graphics::Rectangle(10, 10, 80, 80), kPhotoElement, *photo);
    Qel::Graphics::Color black(0, 0, 0);
    item->AddElement(Qel::Graphics::Rectangle(102, 28, 304, 44), kNameElement, request.GetRequesterName(), 38, black, black,
                     black, true);
    const bool busy = buddies && (buddies->IsProgressingReceivedBuddyRequestList() || buddies->IsProgressingRespondToBuddyRequest());
    list_->SetItemEnabled(index, !busy);
    list_->SetItemChecked(index, IsTicked(request.GetRequesterId()));
    return item;
}

bool FormInbox::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void FormInbox::Refresh()
{
    requests_.clear();
    if (BuddyManager* buddies = Buddies()) requests_ = buddies->GetReceivedBuddyRequestList();
    StopAnimation();
    if (list_) {
        list_->UpdateList();
        list_->Invalidate(true);
    }
    // The rebuilt rows take their ticks as they are drawn, so the buttons
    // follow the ticked ids rather than the rows' state now.
    bool ticked = false;
    for (const auto& request : requests_) ticked |= IsTicked(request.GetRequesterId());
    SetButtons(ticked);
    ShowStateMsg(L"IDS_AMBR_BODY_NO_REQUESTS");
}

void FormInbox::Busy()
{
    if (Header* header = GetHeader();
        header && header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) != HEADER_ANIMATION_STATUS_PLAYING)
        header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    SetButtons(false);
    if (animation_) {
        animation_->Stop();
        animation_->Play();
        animation_->SetShowState(true);
    }
    if (list_ && GetItemCount() > 0) {
        list_->UpdateList();
        list_->Invalidate(true);
    }
}

void FormInbox::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status)
{
    int checked = 0;
    for (int i = 0; list_ && i < GetItemCount(); ++i) checked += list_->IsItemChecked(i);
    SetButtons(checked > 0);
    if (index < 0 || index >= GetItemCount()) return;
    const String& id = requests_[index].GetRequesterId();
    if (status == LIST_ITEM_STATUS_CHECKED && !IsTicked(id)) ticked_.push_back(id);
    else if (status == LIST_ITEM_STATUS_UNCHECKED) ticked_.erase(std::remove(ticked_.begin(), ticked_.end(), id), ticked_.end());
}

void FormInbox::Reply()
{
    BuddyManager* buddies = Buddies();
    if (buddies == nullptr || pApp == nullptr || list_ == nullptr) return;
    int checked = 0;
    for (int i = 0; i < GetItemCount(); ++i) checked += list_->IsItemChecked(i);
    if (checked == 0) return;
    buddies->SetDirtyBuddyList(true);
    ticked_.clear();
    Qel::Base::Collection::ArrayList ids;
    ids.Construct(checked);
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!list_->IsItemChecked(i)) continue;
        buddies->GetBuddyRequestListToBeResponded().push_back(requests_[i]);
        ids.Add(new String(requests_[i].GetRequesterId()));
        ticked_.push_back(requests_[i].GetRequesterId());
    }
    pApp->SendUserEvent(RequestRespondToBuddyRequest, nullptr);
    pApp->AddFriendsListSyncPushMsgToBuffer(ids, true);
    pApp->SendUserEvent(RequestSendSyncMsg, nullptr);
    ids.RemoveAll(true);
}

void FormInbox::OnShakeDetected(Qel::Uix::MotionState motionState)
{
    BuddyManager* buddies = Buddies();
    if (motionState != Qel::Uix::MOTION_STATE_ENDED || buddies == nullptr) return;
    if (buddies->IsProgressingSentBuddyRequestList() || buddies->IsProgressingRespondToBuddyRequest()) return;
    SendUserEvent(RequestReceivedBuddyRequestList, nullptr);
}

void FormInbox::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    BuddyManager* buddies = Buddies();
    if (buddies == nullptr || (actionId != kActionAccept && actionId != kActionDecline)) return;
    buddies->SetRequestRespondType(actionId == kActionAccept ? Qel::Social::Services::BUDDY_RESPONSE_TYPE_ACCEPT
                                                             : Qel::Social::Services::BUDDY_RESPONSE_TYPE_DECLINE);
    SendUserEvent(RequestRespondToBuddyRequest, nullptr);
}

void FormInbox::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
    BuddyManager* buddies = Buddies();
    switch (requestId) {
    case RefreshScreen:
    case SuccessReceivedBuddyRequestList:
    case SuccessDownloadQelMemberPhotoUrls:
        if (requestId == RefreshScreen) Refresh();
        else SendUserEvent(RefreshScreen, nullptr);
        break;
    case RequestReceivedBuddyRequestList:
        requests_.clear();
        if (list_) {
            list_->UpdateList();
            list_->Invalidate(true);
        }
        ShowStateMsg(L"IDS_AMBR_POP_PLEASE_WAIT_ING");
        if (pApp) pApp->SendUserEvent(RequestReceivedBuddyRequestList, nullptr);
        break;
    case ProgressingReceivedBuddyRequestList:
    case ProgressingRespondToBuddyRequest: Busy(); break;
    case FailureReceivedBuddyRequestList:
        if (GetHeader()) GetHeader()->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        SetButtons(false);
        if (list_) {
            list_->UpdateList();
            list_->Invalidate(true);
        }
        ShowStateMsg(L"IDS_AMBR_POP_NETWORK_DELAYED_TRY_LATER");
        StopAnimation();
        break;
    case RequestRespondToBuddyRequest: Reply(); break;
    case SuccessRespondToBuddyRequest:
    case FailureRespondToBuddyRequest:
        ticked_.clear();
        if (buddies) buddies->SetDirtyReceivedBuddyRequestList(true);
        SendUserEvent(RequestReceivedBuddyRequestList, nullptr);
        break;
    default: break;
    }
}
