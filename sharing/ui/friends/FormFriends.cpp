#include "friends/FormFriends.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "app/Pelago.h"
#include "buddy/BuddyServiceAdapter.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;

namespace {

enum : long {
    RefreshScreen = 9680, RequestGetBuddyList = 9720, ProgressingGetBuddyList = 9721, FailureGetBuddyList = 9722,
    SuccessGetBuddyList = 9723, RequestReceivedBuddyRequestList = 9724, ProgressingReceivedBuddyRequestList = 9725,
    FailureReceivedBuddyRequestList = 9726, SuccessReceivedBuddyRequestList = 9727,
    RequestReceivedBuddyResponseList = 9728, RequestDelBuddy = 9827, ProgressingDelBuddy = 9828,
    SuccessDelBuddy = 9829, FailureDelBuddy = 9830, SwitchToFormMyContent = 9910, SwitchToFormSettings = 9917,
    SuccessDownloadBuddyPhotoUrls = 9980, FailureDownloadBuddyPhotoUrls = 9981, ContentsUpdated = 9982,
};
constexpr int kPhotoElement = 29442, kNameElement = 29443;
const Qel::Graphics::Color kMessageColour(17, 17, 17);

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

void ShowListStateMessage(Label* label, bool listHasEntries, bool show, String text, const Qel::Graphics::Color& colour)
{
    if (label == nullptr) return;
    text.Trim();
    if (!show || listHasEntries || text.IsEmpty()) {
        label->SetShowState(false);
    } else {
        label->SetText(text);
        label->SetTextColor(colour);
        label->SetShowState(true);
    }
    label->Invalidate(false);
}

FormFriends::FormFriends()
{
    Construct(String(L"IDF_FORM_DEFAULT"));
    motion_ = std::make_unique<Qel::Uix::Motion>();
    if (!IsFailed(motion_->Construct(*this))) motion_->SetEnabled(Qel::Uix::MOTION_TYPE_SHAKE);
}

FormFriends::~FormFriends() = default;

BuddyManager* FormFriends::Buddies() const { return pApp ? pApp->GetBuddyManager() : nullptr; }

result FormFriends::OnInitializing()
{
    LoadGroups();
    contextItem_ = std::make_unique<ListContextItem>();
    contextItem_->Construct();
    contextItem_->AddElement(kDeleteElement, Nimbo::Util::GetStringRes(String(L"IDS_COM_SK_DELETE")));
    defaultPhoto_.reset(Nimbo::Util::LoadBitmapN(String(L"default_profile_thumbnail.png")));
    InitializeLayout();
    BuddyManager* buddies = Buddies();
    long first = RefreshScreen;
    if (buddies) {
        if (buddies->IsProgressingGetBuddyList()) first = ProgressingGetBuddyList;
        else if (buddies->IsProgressingReceivedBuddyRequestList()) first = ProgressingReceivedBuddyRequestList;
        else if (buddies->IsProgressingDelBuddy()) first = ProgressingDelBuddy;
        else if (buddies->IsDirtyBuddyList()) first = RequestGetBuddyList;
        else if (buddies->IsDirtyReceivedBuddyRequestList()) first = RequestReceivedBuddyRequestList;
    }
    if (first == RefreshScreen) Refresh();
    else SendUserEvent(first, nullptr);
    return E_SUCCESS;
}

result FormFriends::OnTerminating()
{
    groups_.clear();
    return E_SUCCESS;
}

result FormFriends::_Set_LinkedControls()
{
    if (list_ == nullptr) {
        list_ = new GroupedListView();
        Qel::Graphics::Rectangle client = GetClientAreaBounds();
        if (IsFailed(list_->Construct(Qel::Graphics::Rectangle(0, 0, 480, client.height), GROUPED_LIST_VIEW_STYLE_INDEXED,
                                      true, true))) {
            delete list_;
            list_ = nullptr;
            return E_FAILURE;
        }
        list_->SetItemProvider(*this);
        list_->AddGroupedListViewItemEventListener(*this);
        list_->AddScrollEventListener(*this);
        list_->AddFastScrollListener(*this);
        list_->SetTextOfEmptyList(String(L""));
        list_->SetTextColorOfEmptyList(kMessageColour);
        AddControl(*list_);
    }
    message_ = dynamic_cast<Label*>(GetControl(String(L"IDC_LMSG"), false));
    if (message_) {
        SetControlAlwaysOnTop(*message_, true);
        message_->SetShowState(false);
    }
    return E_SUCCESS;
}

result FormFriends::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_FRIENDS);
    UpdateInboxIcon();
    return r;
}

result FormFriends::_InitalizeFooter() { return FormHelper::SetFormFooter(this, this, 1, FormHelper::TAB_FRIENDS); }

void FormFriends::LoadGroups()
{
    groups_.clear();
    BuddyManager* buddies = Buddies();
    if (buddies == nullptr) return;
    std::vector<String> titles;
    buddies->GetBuddyCategory(titles);
    for (const String& title : titles) {
        auto friends = buddies->GetBuddies(title);
        if (friends.empty()) continue;
        groups_.push_back({title, std::move(friends)});
    }
}

int FormFriends::GetItemCount(int groupIndex)
{
    return groupIndex >= 0 && groupIndex < GetGroupCount() ? static_cast<int>(groups_[groupIndex].friends.size()) : 0;
}

GroupItem* FormFriends::CreateGroupItem(int groupIndex, int itemWidth)
{
    if (GetItemCount(groupIndex) == 0) return nullptr;
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 32));
    item->SetElement(groups_[groupIndex].title);
    item->SetBackgroundColor(Qel::Graphics::Color(172, 189, 227, 128));
    item->SetTextColor(Qel::Graphics::Color(0, 0, 0));
    return item;
}

bool FormFriends::DeleteGroupItem(int, GroupItem* item, int)
{
    delete item;
    return true;
}

ListItemBase* FormFriends::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    if (itemIndex < 0 || itemIndex >= GetItemCount(groupIndex)) return nullptr;
    const FriendData_t& buddy = *groups_[groupIndex].friends[itemIndex];
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    const Qel::Graphics::Bitmap* photo = buddy.photo ? buddy.photo : defaultPhoto_.get();
    if (photo) item->AddElement(Qel::Graphics::Rectangle(10, 10, 80, 80), kPhotoElement, *photo);
    BuddyManager* buddies = Buddies();
    Qel::Graphics::Color colour(0, 0, 0);
    if (buddies && buddies->IsNewBuddy(buddy.userId)) {
        item->SetBackgroundColor(Qel::Graphics::Color(255, 249, 228));
        colour = Qel::Graphics::Color(252, 90, 23);
    }
    item->AddElement(Qel::Graphics::Rectangle(102, 28, 378, 44), kNameElement, buddy.name, 38, colour, colour, colour, true);
    const bool busy = buddies && (buddies->IsProgressingDelBuddy() || buddies->IsProgressingGetBuddyList());
    if (!busy) item->SetContextItem(contextItem_.get());
    list_->SetItemEnabled(groupIndex, itemIndex, !busy);
    return item;
}

bool FormFriends::DeleteItem(int, int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void FormFriends::ShowStateMsg(bool show, const String& text, const Qel::Graphics::Color& colour)
{
    ShowListStateMessage(message_, GetGroupCount() > 0, show, text, colour);
}

void FormFriends::UpdateInboxIcon()
{
    BuddyManager* buddies = Buddies();
    const bool requests = buddies && buddies->GetReceivedBuddyRequestCount() > 0;
    FormHelper::SetHeaderIconButton(this, BUTTON_POSITION_RIGHT, kActionInbox,
                                    String(requests ? L"header_icon_inbox_new.png" : L"header_icon_inbox.png"));
}

void FormFriends::UpdateBadges()
{
    if (PelagoContentManager* manager = PelagoContentManager::GetInstance())
        FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::TAB_MY_CONTENT, manager->GetUnreadCounts());
    if (BuddyManager* buddies = Buddies())
        FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::TAB_FRIENDS, buddies->GetNewBuddyCount());
}

void FormFriends::Busy()
{
    busy_ = true;
    if (Header* header = GetHeader()) {
        if (header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) != HEADER_ANIMATION_STATUS_PLAYING)
            header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        header->Invalidate(true);
    }
    if (list_) {
        if (GetGroupCount() > 0) list_->UpdateList();
        list_->Invalidate(true);
    }
}

void FormFriends::Refresh()
{
    busy_ = false;
    LoadGroups();
    if (list_ == nullptr) return;
    if (Header* header = GetHeader()) {
        header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        header->SetButtonEnabled(BUTTON_POSITION_LEFT, true);
        header->SetButtonEnabled(BUTTON_POSITION_RIGHT, true);
    }
    UpdateInboxIcon();
    list_->UpdateList();
    list_->Invalidate(true);
    ShowStateMsg(true, Nimbo::Util::GetStringRes(String(L"IDS_AMBR_POP_NO_FRIENDS")), kMessageColour);
    UpdateBadges();
    if (pendingAction_ != 0) {
        const int action = pendingAction_;
        pendingAction_ = 0;
        OpenFromHeader(action);   // the form is gone after this
    }
}

void FormFriends::OpenFromHeader(int actionId)
{
    FormMain* main = MainForm();
    BuddyManager* buddies = Buddies();
    if (main == nullptr) return;
    if (actionId == kActionFindFriends) {
        if (buddies) {
            if (BuddyServiceAdapter* adapter = buddies->GetRecommendationAdapter()) adapter->SetRecommendationBasedOnContact(true);
            buddies->SetDirtySentBuddyRequestList(true);
        }
        main->SwitchForm(FormId::Request, nullptr, -1, -1);
    } else if (actionId == kActionInbox) {
        if (buddies) buddies->SetDirtyReceivedBuddyRequestList(true);
        main->SwitchForm(FormId::Inbox, nullptr, -1, -1);
    }
}

void FormFriends::OnGroupedListViewContextItemStateChanged(GroupedListView&, int groupIndex, int itemIndex,
                                                           int elementId, ListContextItemStatus)
{
    FormMain* main = MainForm();
    BuddyManager* buddies = Buddies();
    if (elementId != kDeleteElement || main == nullptr || buddies == nullptr) return;
    if (itemIndex < 0 || itemIndex >= GetItemCount(groupIndex)) return;
    String userId = groups_[groupIndex].friends[itemIndex]->userId;
    int answer = main->MsgBox(String(L"TS_AMBRELIDS_AMBR_OPT1_AMBREL_OPT1"),
                              String(L"IDS_AMBR_BODY_DELETE_SELECTED_FRIEND_Q"), 3);
    if (answer != MSGBOX_RESULT_OK || main->GetActiveForm() != this) return;
    buddies->SetRequestDeleteBuddy(userId);
    SendUserEvent(RequestDelBuddy, nullptr);
}

void FormFriends::OnShakeDetected(Qel::Uix::MotionState motionState)
{
    BuddyManager* buddies = Buddies();
    if (motionState != Qel::Uix::MOTION_STATE_ENDED || buddies == nullptr || pApp == nullptr) return;
    if (buddies->IsProgressingGetBuddyList() || buddies->IsProgressingBuddyProfiles() ||
        buddies->IsProgressingDownloadBuddyPhotoUrls() || buddies->IsProgressingDelBuddy() ||
        buddies->IsProgressingReceivedBuddyResponseList() || buddies->IsProgressingReceivedBuddyRequestList())
        return;
    pApp->SendUserEvent(RequestGetBuddyList, nullptr);
    pApp->SendUserEvent(RequestReceivedBuddyRequestList, nullptr);
    pApp->SendUserEvent(RequestReceivedBuddyResponseList, nullptr);
}

void FormFriends::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (MainForm() == nullptr || pApp == nullptr) return;
    switch (actionId) {
    case kActionFindFriends:
    case kActionInbox:
        if (busy_) pendingAction_ = actionId;   // once the list has loaded
        else OpenFromHeader(actionId);
        break;
    case 24577: pApp->SendUserEventToActiveForm(SwitchToFormMyContent, nullptr); break;
    case 24579: pApp->SendUserEventToActiveForm(SwitchToFormSettings, nullptr); break;
    default: break;
    }
}

void FormFriends::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
    FormMain* main = MainForm();
    BuddyManager* buddies = Buddies();
    switch (requestId) {
    case RefreshScreen: Refresh(); break;
    case RequestGetBuddyList:
    case RequestDelBuddy:
        if (pApp) pApp->SendUserEvent(requestId, nullptr);
        break;
    case ProgressingGetBuddyList:
        Busy();
        ShowStateMsg(true, Nimbo::Util::GetStringRes(String(L"IDS_AMBR_POP_PLEASE_WAIT_ING")), kMessageColour);
        break;
    case SuccessGetBuddyList:
        // The friends changed while that list was loading: once more.
        if (buddies && buddies->IsDirtyBuddyList()) {
            SendUserEvent(RefreshScreen, nullptr);
            if (pApp) pApp->SendUserEvent(RequestGetBuddyList, nullptr);
            break;
        }
        [[fallthrough]];
    case FailureGetBuddyList:
    case SuccessDelBuddy:
    case FailureDelBuddy: SendUserEvent(RefreshScreen, nullptr); break;
    case RequestReceivedBuddyRequestList:
        if (buddies) buddies->RequestReceivedBuddyRequestList();
        if (GetHeader()) GetHeader()->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        break;
    case FailureReceivedBuddyRequestList:
    case SuccessReceivedBuddyRequestList:
        UpdateInboxIcon();
        // The tab opened while the requests loaded (just after answering
        // one in the inbox): the friends it changed load now.
        if (buddies && buddies->IsDirtyBuddyList() && !buddies->IsProgressingGetBuddyList())
            SendUserEvent(RequestGetBuddyList, nullptr);
        break;
    case ProgressingDelBuddy: Busy(); break;
    case SwitchToFormMyContent:
        if (main) main->SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        break;
    case SwitchToFormSettings:
        if (main) main->SwitchForm(FormId::Settings, nullptr, -1, -1);
        break;
    case SuccessDownloadBuddyPhotoUrls:
    case FailureDownloadBuddyPhotoUrls:
        if (pApp && pApp->IsDebugMode()) {
            const bool ok = requestId == SuccessDownloadBuddyPhotoUrls;
            pApp->WriteToLogFile(String(ok ? L"FormFriends::OnHandleSuccessDownloadBuddyPhotoUrls"
                                           : L"FormFriends::OnHandleFailureDownloadBuddyPhotoUrls"),
                                 String(ok ? L"OnHandleSuccessDownloadBuddyPhotoUrls called"
                                           : L"OnHandleFailureDownloadBuddyPhotoUrls called"),
                                 String(L""));
        }
        SendUserEvent(RefreshScreen, nullptr);
        break;
    case ContentsUpdated:
        if (PelagoContentManager* manager = PelagoContentManager::GetInstance())
            FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::TAB_MY_CONTENT, manager->GetUnreadCounts());
        break;
    default: break;
    }
}
