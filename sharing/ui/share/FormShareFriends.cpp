/*
 * Lets the user mark friends in a list and asks the content manager to share the contents
 * collected in selectedcontents with them. The share action posts an event to the form itself, and
 * Share then turns the marks into user ids and makes the request. Progress, failure and success
 * come back as events: the first locks the controls through SetBusy, the others end in Finish,
 * which reports and leaves. Both selections are static, so contents can be added before a form
 * exists.
 */
#include "share/FormShareFriends.h"

#include <algorithm>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;

std::vector<String> FormShareFriends::selectedcontents;
std::vector<String> FormShareFriends::selectedbuddies;

namespace {

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

// Orders by UTF-8 bytes, which gives selectedcontents a fixed order for its binary search.
bool Less(const String& a, const String& b) { return a.ToUtf8() < b.ToUtf8(); }

void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

// Keeps the list sorted and free of duplicates. With "a" and "c" stored, "b" finds the place of
// "c" and goes in before it, while a second "a" is dropped. The search relies on the order, so
// other code that adds ids must keep it too.
void FormShareFriends::AddSelectedContents(const String& contentId)
{
    auto at = std::lower_bound(selectedcontents.begin(), selectedcontents.end(), contentId, Less);
    if (at != selectedcontents.end() && *at == contentId) return;
    selectedcontents.insert(at, contentId);
}

FormShareFriends::FormShareFriends()
{
    Construct(String(L"IDF_FORM_DEFAULT"));
}

FormShareFriends::~FormShareFriends() = default;

result FormShareFriends::_InitalizeHeader()
{
    return FormHelper::SetFormHeader(this, this, FormHelper::HEADER_SELECT_FRIENDS);
}

result FormShareFriends::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, 8, FormHelper::TAB_NONE);
}

result FormShareFriends::OnInitializing()
{
    InitializeLayout();
    Qel::Graphics::Rectangle client = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Qel::Graphics::Rectangle(0, 0, 480, client.height), true, false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    list_->SetTextOfEmptyList(String(L""));
    AddControl(*list_);
    stateLabel_ = dynamic_cast<Label*>(GetControl(String(L"IDC_LMSG"), false));
    if (stateLabel_) {
        SetControlAlwaysOnTop(*stateLabel_, true);   // over the list
        ShowStateMsg(true, String(L""), Qel::Graphics::Color(17, 17, 17));
    }
    // Loaded before the friends, since CreateItem falls back on it for a friend without a photo.
    defaultPicture_.reset(Nimbo::Util::LoadBitmapN(String(L"default_profile_thumbnail.png")));
    LoadBuddyDatas();
    return E_SUCCESS;
}

// friends_ is replaced before UpdateList because CreateItem reads it by row number. The footer
// comes last, as it counts the marks of the updated list. Without a buddy manager the former
// friends stay.
void FormShareFriends::LoadBuddyDatas()
{
    BuddyManager* buddies = pApp ? pApp->GetBuddyManager() : nullptr;
    if (buddies) friends_ = buddies->GetBuddies2();
    if (list_) list_->UpdateList();
    UpdateFooter();
}

// Shows the message just when the list has no rows and some text is left after trimming; otherwise
// the label is hidden, even with show set. The message is taken by value because Trim changes it.
void FormShareFriends::ShowStateMsg(bool show, String message, const Qel::Graphics::Color& colour)
{
    if (stateLabel_ == nullptr) return;
    message.Trim();
    if (!show || (list_ && list_->GetItemCount() > 0) || message.IsEmpty()) {
        stateLabel_->SetShowState(false);
    } else {
        stateLabel_->SetText(message);
        stateLabel_->SetTextColor(colour);
        stateLabel_->SetShowState(true);
    }
    stateLabel_->Invalidate(false);
}

ListItemBase* FormShareFriends::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) return nullptr;
    const RequestData_t& buddy = *friends_[index];
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_MARK);
    // With neither a photo nor the default picture the row has just the name, which still starts
    // at 102, clear of the picture's right edge at 90.
    const Qel::Graphics::Bitmap* photo = buddy.photo ? buddy.photo : defaultPicture_.get();
    if (photo) item->AddElement(Qel::Graphics::Rectangle(10, 10, 80, 80), 8193, *photo);
    Qel::Graphics::Color black(0, 0, 0);
    item->AddElement(Qel::Graphics::Rectangle(102, 28, 304, 44), 8195, buddy.name, 38, black, black, black, true);
    return item;
}

bool FormShareFriends::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

// Row i stands for friends_[i], and each mark adds 1: five friends with rows 1 and 3 marked give
// 2. A null list gives 0.
int FormShareFriends::GetCheckedBuddyCount() const
{
    int checked = 0;
    for (int i = 0; list_ && i < static_cast<int>(friends_.size()); ++i) checked += list_->IsItemChecked(i);
    return checked;
}

void FormShareFriends::UpdateFooter()
{
    Footer* footer = GetFooter();
    if (footer == nullptr) return;
    footer->SetItemEnabled(0, !friends_.empty() && GetCheckedBuddyCount() > 0);
    footer->Invalidate(true);
}

void FormShareFriends::OnListViewItemStateChanged(ListView&, int, int, ListItemStatus) { UpdateFooter(); }

// Sharing is posted as an event, so it starts after this callback has returned.
void FormShareFriends::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    FormMain* main = MainForm();
    if (actionId == kActionShare) SendUserEvent(kRequestShare, nullptr);
    else if (actionId == kActionCancel && main) main->SwitchForm(main->GetPreviousFormId(), nullptr, -1, FormId::ContentBox);
}

void FormShareFriends::Share()
{
    if (list_ == nullptr) return;
    // Cleared first, so a second attempt sends the present marks and not those of both attempts.
    // The ids follow the order of the friends list.
    selectedbuddies.clear();
    for (int i = 0; i < static_cast<int>(friends_.size()); ++i)
        if (list_->IsItemChecked(i)) selectedbuddies.push_back(friends_[i]->userId);
    if (PelagoContentManager* manager = PelagoContentManager::GetInstance())
        manager->RequestShare(selectedcontents, std::vector<String>(selectedbuddies));
}

void FormShareFriends::SetBusy(bool busy)
{
    if (Header* header = GetHeader()) {
        // Progress can be reported more than once; an animation already playing is left to run on.
        if (busy && header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) != HEADER_ANIMATION_STATUS_PLAYING)
            header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        else if (!busy)
            header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        header->Invalidate(true);
    }
    for (int i = 0; list_ && i < static_cast<int>(friends_.size()); ++i) list_->SetItemEnabled(i, !busy);
    if (list_) list_->Invalidate(true);
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, !busy);
        footer->SetItemEnabled(1, !busy);
        footer->Invalidate(true);
    }
}

void FormShareFriends::Finish(const wchar_t* textId)
{
    // Unlocks the controls before the box opens, because after it the form may no longer be the
    // active one. From then on the code reads no member and only compares the pointer this.
    SetBusy(false);
    FormMain* main = MainForm();
    if (main == nullptr) return;
    main->MsgBox(String(L"IDS_AMBR_SK4_SHARE"), String(textId), 1);
    // Replaced while the box waited: nothing more.
    if (main->GetActiveForm() != this) return;
    main->SwitchForm(main->GetPreviousFormId(), nullptr, -1, FormId::ContentBox);
}

void FormShareFriends::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
    switch (requestId) {
    case kRequestShare: Share(); break;
    case kProgressingShare: SetBusy(true); break;
    case kFailureShare: {
        PelagoContentManager* contents = PelagoContentManager::GetInstance();
        // A share that got no answer has its own text; without a content manager the general
        // failure text is used.
        Finish(contents && contents->ShareUnanswered() ? L"IDS_AMBR_POP_SERVICE_DID_NOT_ANSWER_SHARE_FAILED"
                                                       : L"IDS_AMBR_POP_SHARE_FAILED_TRY_LATER");
        break;
    }
    case kSuccessShare: Finish(L"IDS_AMBR_POP_CONTENT_SHARED_WITH_YOUR_FRIENDS"); break;
    default: break;
    }
}
