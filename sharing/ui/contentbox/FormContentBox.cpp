/*
 * Shows the stored contents of the content manager's current category as a sliding list and keeps
 * it in step with taps, user events and a timer. Buttons and tabs only send a user event to the
 * form itself, and OnUserEventReceivedN does the work. The list asks for rows in batches; each
 * loaded row is recorded by index in two maps, one for its id and one for its pointer. A change of
 * category unloads the list and empties both maps before the new count and height are set. The
 * timer sets itself again only while a drawn row still waits.
 */
#include "contentbox/FormContentBox.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "app/Pelago.h"
#include "buddy/BuddyManager.h"
#include "common/FormSupport.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContent.h"
#include "content/PelagoContentManager.h"
#include "contentbox/PopupContentCategory.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Nimbo::FormHelper;

namespace {

constexpr int kActionCategory = 20481;
constexpr int kActionEdit = 20482;
constexpr int kActionFriendsTab = 24578;
constexpr int kActionSettingsTab = 24579;
// Height of a row in every category but 0, whose total height the manager sums itself: 7 rows make
// 700.
constexpr int kRowHeightOfKind = 100;
// Greatest age at which RefreshYoungRows still redraws a row, in the unit of GetNow() and the
// rows' timestamps: 3599 is young, 3600 is not.
constexpr int kYoungAge = 3599;

// Null while there is no application object, so callers test the result.
FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

// Frees an event's argument list together with its elements, so a string taken from it must be
// copied first. Null is accepted, because the events this form sends itself carry no list.
void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

FormContentBox::FormContentBox(PelagoContentManager* manager) : manager_(manager)
{
    Construct(String(L"IDF_FORMCONTENTBOX"));
}

FormContentBox::~FormContentBox()
{
    delete popup_;
}

result FormContentBox::OnInitializing()
{
    // OnCategoryChanged does nothing while list_ is null, so the layout has to be set up before
    // it.
    InitializeLayout();
    OnCategoryChanged(true);
    // RestartTimer does nothing while this is false, so a timer that could not be constructed is
    // never started.
    timerReady_ = !IsFailed(timer_.Construct(*this));
    UpdateBadges();
    // The form tells itself the sign-in state; the handler switches footer items 1 and 2 by it.
    SendUserEvent(pApp && pApp->IsSignedIn() ? ScreenEvent::SignInNorwendAccountSuccess
                                             : ScreenEvent::SignInNorwendAccountFail, nullptr);
    return E_SUCCESS;
}

result FormContentBox::OnTerminating()
{
    delete popup_;
    // The destructor deletes popup_ as well, so it must be null after this delete.
    popup_ = nullptr;
    // At the application's end the content manager may be gone already.
    if (manager_ && manager_ == PelagoContentManager::GetInstance()) manager_->CancelAll();
    if (timerReady_) timer_.Cancel();
    return E_SUCCESS;
}

result FormContentBox::_Set_LinkedControls()
{
    noContentTitle_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBNOCTNT"), true));
    noContentDescription_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBNOCTNTDESC"), true));
    list_ = dynamic_cast<Qel::Ui::Controls::SlidableList*>(GetControl(String(L"IDC_LISTCONTENS"), true));
    // One missing control fails the whole step, before any listener is added to the list.
    if (!noContentTitle_ || !noContentDescription_ || !list_) return E_FAILURE;
    if (FormMain* main = MainForm()) list_->SetBackgroundColor(main->GetListBackgroundColor());
    list_->SetTextOfEmptyList(String(L""));
    list_->AddSlidableListEventListener(*this);
    list_->AddCustomItemEventListener(*this);
    list_->AddTouchEventListener(*this);
    loadedIds_.clear();
    loadedRows_.clear();
    return E_SUCCESS;
}

result FormContentBox::_InitalizeHeader()
{
    return FormHelper::SetFormHeader(this, this, FormHelper::HEADER_CONTENT);
}

result FormContentBox::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, 1, FormHelper::TAB_MY_CONTENT);
}

// Both results are 0 without a manager or when shownCategory_ is outside the manager's types, as
// the initial -1 is. Category 0 uses the height the manager has summed; the others multiply, so 3
// rows give 300.
void FormContentBox::ItemCountAndHeight(int& count, int& height) const
{
    count = height = 0;
    if (manager_ == nullptr || shownCategory_ < 0 || shownCategory_ >= PelagoContentManager::kTypeCount) return;
    count = manager_->numcontents[shownCategory_];
    height = shownCategory_ == 0 ? manager_->sumheights[0] : count * kRowHeightOfKind;
}

void FormContentBox::OnCategoryChanged(bool force)
{
    if (manager_ == nullptr || list_ == nullptr) return;
    if (!force && shownCategory_ == manager_->currentCategory) return;
    shownCategory_ = manager_->currentCategory;
    int count = 0, height = 0;
    ItemCountAndHeight(count, height);
    String title;
    title.Format(50, L"%ls (%d)", manager_->categoryNames[shownCategory_].GetPointer(), count);
    FormHelper::UpdateHeaderTitle(this, title, String(L""));
    SetContentEditButtonEnabled(count > 0);
    list_->UnloadAllItems();
    // Emptied only after the unloading: if that reports items through OnUnloadItemRequested, their
    // ids are still needed there to cancel loads. The row pointers must not outlive the rows,
    // which the list owns.
    loadedIds_.clear();
    loadedRows_.clear();
    DrawNoContents(count > 0);
    list_->SetShowState(count > 0);
    list_->SetItemCountAndHeight(count, height);
    // No drawn row has index -1, so the first tick after a reload takes the list as moving and
    // starts loads only for the last rows.
    lastTop_ = lastBottom_ = -1;
    FormMain* main = MainForm();
    int saved = main ? main->GetSavedListPosition(FormId::ContentBox) : -1;
    // Only a forced reload returns to the saved row. Row 0 is the top already and -1 stands for no
    // main form, so neither scrolls; a plain change of category just draws the list.
    if (force) {
        if (saved > 0) list_->ScrollToTop(saved);
    } else {
        list_->Draw();
    }
}

// Passing true blanks and hides both labels, so callers pass whether there are contents.
void FormContentBox::DrawNoContents(bool hide)
{
    if (!noContentTitle_ || !noContentDescription_) return;
    // A store the disk refused is told as such, not as an empty one.
    const bool refused = manager_ && !manager_->EnsureStore();
    String text = Nimbo::Util::GetStringRes(String(refused ? L"IDS_AMBR_POP_NOT_ENOUGH_STORAGE"
                                                           : L"IDS_AMBR_POP_NO_CONTENT_RETRIEVE_CONTENT_FROM_WEB_TO_PHONE"));
    // One resource text feeds both labels: its first sentence becomes the title, the rest the
    // description. When the split fails the labels are left as they were.
    String head, rest;
    if (!Screens::SplitFirstSentence(text, head, rest)) return;
    noContentTitle_->SetText(hide ? String(L"") : head);
    noContentDescription_->SetText(hide ? String(L"") : rest);
    noContentTitle_->SetShowState(!hide);
    noContentDescription_->SetShowState(!hide);
    noContentTitle_->Invalidate(false);
    noContentDescription_->Invalidate(false);
}

void FormContentBox::SetContentEditButtonEnabled(bool enable)
{
    Qel::Ui::Controls::Header* header = GetHeader();
    if (header == nullptr) return;
    header->SetButtonEnabled(Qel::Ui::Controls::BUTTON_POSITION_RIGHT, enable);
    header->Invalidate(true);
}

// Serves both directions: loading to the bottom counts the index up, loading to the top counts it
// down. Three rows from index 5 are 5, 6, 7 for the bottom and 5, 4, 3 for the top. A row the
// manager cannot give is skipped and the walk goes on.
void FormContentBox::LoadRows(int index, int count, bool bottom)
{
    if (manager_ == nullptr || list_ == nullptr) return;
    for (int n = 0; n < count; ++n, index += bottom ? 1 : -1) {
        PelagoContent* row = manager_->FetchContentItem(index, shownCategory_ == 0, false);
        if (row == nullptr) continue;
        // Id and waiting state are read before the row is handed over, since a row the list
        // refuses is already deleted when the call returns.
        String id = row->id;
        bool waits = row->IsAsynch();
        result r = bottom ? list_->LoadItemToBottom(*row, -1) : list_->LoadItemToTop(*row, -1);
        if (IsFailed(r)) continue;   // the list deleted the row
        loadedIds_[index] = id;
        loadedRows_[index] = row;
        // Each waiting row cancels the delay set by the one before it, so a whole batch leads to
        // one tick.
        if (waits) RestartTimer(50);
    }
}

void FormContentBox::OnLoadToBottomRequested(const Control&, int index, int numItems) { LoadRows(index, numItems, true); }
void FormContentBox::OnLoadToTopRequested(const Control&, int index, int numItems) { LoadRows(index, numItems, false); }

// Cancels the load of a row that leaves the list, so no work is spent on it. The id entry stays as
// an empty string, which the test passes over next time, while the pointer is erased because the
// row goes away.
void FormContentBox::OnUnloadItemRequested(const Control&, int itemIndex)
{
    auto it = loadedIds_.find(itemIndex);
    if (manager_ && it != loadedIds_.end() && !it->second.IsEmpty()) manager_->CancelLoad(it->second);
    loadedIds_[itemIndex] = String(L"");
    loadedRows_.erase(itemIndex);
}

void FormContentBox::OnListPropertyRequested(const Control&)
{
    int count = 0, height = 0;
    ItemCountAndHeight(count, height);
    if (list_) list_->SetItemCountAndHeight(count, height);
}

// An entry in the map counts only while the list still reports that index as loaded; otherwise its
// pointer could lead to a deleted row. Callers take null as a row to skip.
PelagoContent* FormContentBox::LoadedRow(int index) const
{
    auto it = loadedRows_.find(index);
    return it == loadedRows_.end() || list_ == nullptr || !list_->IsLoadedItem(index) ? nullptr : it->second;
}

// Cancelling first makes the delay start afresh on each call: calls at 0 and 30 ms with a delay of
// 50 give one tick at 80 ms.
void FormContentBox::RestartTimer(long ms)
{
    if (!timerReady_) return;
    timer_.Cancel();
    timer_.Start(ms);
}

// Makes one animation step: moves the main form's frame index on, starts thumbnail loads where the
// list has come to rest, and redraws the drawn rows that still wait.
void FormContentBox::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (&timer != &timer_ || list_ == nullptr || manager_ == nullptr) return;
    long long start = 0;
    Qel::System::SystemTime::GetTicks(start);
    // The frame runs from 0 to 9 and then returns to 0.
    if (FormMain* main = MainForm()) main->SetAnimationFrameIndex((main->GetAnimationFrameIndex() + 1) % 10);
    int top = list_->GetTopDrawnItemIndex();
    int bottom = list_->GetBottomDrawnItemIndex();
    int count = 0, height = 0;
    ItemCountAndHeight(count, height);
    bool waiting = false;
    // A negative top index ends the loop before its first pass.
    for (int index = top; index >= 0 && index <= bottom; ++index) {
        PelagoContent* row = LoadedRow(index);
        if (row == nullptr || !row->IsAsynch()) continue;
        // Loads start only when the top row is the same as at the last tick, so rows scrolled past
        // cause none. The last four rows are exempt: of 20 rows, 16 to 19 load without that wait.
        if (top == lastTop_ || index >= count - 4) {
            // A row of type 5 passes what GetExinfo() gives, if anything; otherwise the image URL
            // is passed, or null when that is empty.
            const String* url = row->type == 5 && row->GetExinfo() ? row->GetExinfo()
                                : row->imageUrl.IsEmpty() ? nullptr : &row->imageUrl;
            manager_->LoadThumbnail(row->id, row->type, row->groupDirectory, url, 2, top, false);
        }
        list_->RefreshItem(index);
        // Asked again because the row's state may have changed since the check at the top of the
        // loop.
        if (row->IsAsynch()) waiting = true;
    }
    if (waiting && GetShowState()) {
        long long now = start;
        Qel::System::SystemTime::GetTicks(now);
        // The time spent in this handler is taken off the 200 ms period: 60 ms of work leaves 140,
        // while 195 would leave 5 and is raised to 10.
        long next = 200 - static_cast<long>(now - start);
        timer_.Start(next < 10 ? 10 : next);
    }
    // The next tick compares its top row with this one to tell whether the list has stood still.
    lastTop_ = top;
    lastBottom_ = bottom;
}

// Runs on ContentTimerTick and redraws only drawn rows no older than kYoungAge.
void FormContentBox::RefreshYoungRows()
{
    if (list_ == nullptr || manager_ == nullptr) return;
    int top = list_->GetTopDrawnItemIndex(), bottom = list_->GetBottomDrawnItemIndex();
    for (int index = top; index >= 0 && index <= bottom; ++index) {
        PelagoContent* row = LoadedRow(index);
        if (row && manager_->GetNow() - row->timestamp <= kYoungAge) list_->RefreshItem(index);
    }
}

void FormContentBox::OnItemStateChanged(const Control&, int index, int, Qel::Ui::ItemStatus)
{
    FormMain* main = MainForm();
    PelagoContent* row = LoadedRow(index);
    if (main == nullptr || row == nullptr) return;
    if (manager_) manager_->CancelAll();
    int viewer = FormId::ViewerOfKind(row->type);
    // 0 means that this type has no viewer, and the form stays open.
    if (viewer == 0) return;
    SaveListPosition();
    // The viewer gets the address of a copy, because the row belongs to the list and can go away
    // with it.
    String id = row->id;
    main->SwitchForm(viewer, &id, -1, -1);
}

void FormContentBox::OnItemStateChanged(const Control& source, int index, int itemId, int elementId,
                                        Qel::Ui::ItemStatus status)
{
    if (elementId == PelagoContent::kItemElement) OnItemStateChanged(source, index, itemId, status);
}

// Stores the top drawn row in the main form under this form's id, where the forced reload in
// OnCategoryChanged looks it up.
void FormContentBox::SaveListPosition()
{
    if (FormMain* main = MainForm(); main && list_)
        main->SetSavedListPosition(FormId::ContentBox, list_->GetTopDrawnItemIndex());
}

// The friends badge falls back to 0 when there is no buddy manager.
void FormContentBox::UpdateBadges()
{
    if (manager_) FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::TAB_MY_CONTENT, manager_->GetUnreadCounts());
    BuddyManager* buddies = pApp ? pApp->GetBuddyManager() : nullptr;
    FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::TAB_FRIENDS, buddies ? buddies->GetNewBuddyCount() : 0);
}

void FormContentBox::OnBtnClickedCategory() { SendUserEvent(ScreenEvent::ShowContentCategoryPopup, nullptr); }
void FormContentBox::OnBtnClickedEdit() { SendUserEvent(ScreenEvent::SwitchToFormContentSelect, nullptr); }
void FormContentBox::OnTabClickedFriends() { SendUserEvent(ScreenEvent::SwitchToFormFriends, nullptr); }
void FormContentBox::OnTabClickedSettings() { SendUserEvent(ScreenEvent::SwitchToFormSettings, nullptr); }

void FormContentBox::OnActionPerformed(const Control&, int actionId)
{
    if (MainForm() == nullptr) return;
    switch (actionId) {
    case kActionCategory: OnBtnClickedCategory(); break;
    case kActionEdit: OnBtnClickedEdit(); break;
    case kActionFriendsTab: OnTabClickedFriends(); break;
    case kActionSettingsTab: OnTabClickedSettings(); break;
    default: break;
    }
}

// Lifting the finger, or sliding it off the control, sets a tick 50 ms later, so waiting rows are
// looked at again once the drag has ended.
void FormContentBox::OnTouchReleased(const Control&, const Point&, const TouchEventInfo&) { RestartTimer(50); }
void FormContentBox::OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) { RestartTimer(50); }

// This handler frees args. Every case either leaves that to the last line or, like the detail
// case, frees it and sets args to null, so a case must not return early.
void FormContentBox::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    FormMain* main = MainForm();
    switch (requestId) {
    case ScreenEvent::RefreshActiveForm:
        RestartTimer(50);
        UpdateBadges();
        break;
    case ScreenEvent::RefreshView: {
        // One element: the row to redraw; no list: the whole list.
        const String* index = args && args->GetCount() == 1 ? dynamic_cast<const String*>(args->GetAt(0)) : nullptr;
        int row = -1;
        // An index that does not parse or names an unloaded row redraws nothing, as args is not
        // null then.
        if (index && list_ && !IsFailed(Qel::Base::Integer::Parse(*index, row)) && list_->IsLoadedItem(row))
            list_->RefreshItem(row);
        else if (args == nullptr && list_)
            list_->Draw();
        UpdateBadges();
        break;
    }
    case ScreenEvent::ContentTimerTick: RefreshYoungRows(); break;
    case ScreenEvent::SignInNorwendAccountFail:
    case ScreenEvent::SignInNorwendAccountSuccess:
        if (Qel::Ui::Controls::Footer* footer = GetFooter()) {
            bool on = requestId == ScreenEvent::SignInNorwendAccountSuccess;
            footer->SetItemEnabled(1, on);
            footer->SetItemEnabled(2, on);
            footer->Invalidate(true);
        }
        break;
    case ScreenEvent::FailureGetBuddyList:
    case ScreenEvent::SuccessGetBuddyList: UpdateBadges(); break;
    case ScreenEvent::ShowContentCategoryPopup:
        // The popup is made on first use and kept for later ones until OnTerminating.
        if (popup_ == nullptr) popup_ = new PopupContentCategory(manager_);
        popup_->Show();
        break;
    case ScreenEvent::SwitchToFormContentSelect:
        SaveListPosition();
        if (main) main->SwitchForm(FormId::ContentSelect, nullptr, 1, -1);
        break;
    case ScreenEvent::SwitchToFormMyContentDetail: {
        const String* id = args && args->GetCount() == 2 ? dynamic_cast<const String*>(args->GetAt(0)) : nullptr;
        const String* type = args && args->GetCount() == 2 ? dynamic_cast<const String*>(args->GetAt(1)) : nullptr;
        // Copied because the strings die with the list on the next line. From there on, id and
        // type are only tested for null, and both must have been strings for the view to open.
        String idCopy = id ? *id : String(), typeCopy = type ? *type : String();
        DeleteList(args);
        args = nullptr;
        if (main && id && type) main->ShowContentDetailView(idCopy, typeCopy);
        break;
    }
    case ScreenEvent::SwitchToFormFriends:
    case ScreenEvent::SwitchToFormSettings:
        if (manager_) manager_->CancelAll();
        SaveListPosition();
        if (main)
            main->SwitchForm(requestId == ScreenEvent::SwitchToFormFriends ? FormId::Friends : FormId::Settings,
                             nullptr, -1, -1);
        break;
    case ScreenEvent::ContentsUpdated:
        UpdateBadges();
        // -1 matches no category, so the call below reloads even when the category is unchanged.
        // Without force it also does not jump to the saved position.
        shownCategory_ = -1;
        OnCategoryChanged(false);
        if (popup_ && popup_->GetShowState()) popup_->Refresh();
        break;
    default: break;
    }
    DeleteList(args);
}
