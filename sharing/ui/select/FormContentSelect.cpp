/*
 * Runs a screen where rows of content are ticked and then deleted together. The selection lives in
 * a static list of ids, and each row's tick is derived from it when the row is loaded, so ticks
 * outlast rows that scroll away. The list asks for rows by index, the content manager supplies
 * them, and two maps remember the id and the pointer of each loaded row. A tap changes the id list
 * first, then the row, the select-all box, the count bar and the footer. One timer animates rows
 * still waiting for a picture and requests their thumbnails; the other redraws the loaded rows
 * after a select-all.
 */
#include "select/FormContentSelect.h"

#include <algorithm>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContent.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using Nimbo::FormHelper;

// These three are static, so they outlive a form object. The value -1 means that no category is
// loaded: GetItemCount then answers 0, and OnCategoryChanged sees a difference from a real
// category.
int FormContentSelect::contenttype = -1;
int FormContentSelect::prevform = FormId::ContentBox;
// Has to stay sorted by Less and free of duplicates. IsSelected and Toggle use a binary search,
// and IsEverythingSelected compares only the size.
std::vector<String> FormContentSelect::selectedcontents;

namespace {

constexpr int kRowHeight = 100;
constexpr int kSelectAllHeight = 80;   // the select-all row (layout IDC_LBSELECTALL)
constexpr int kSelectBarHeight = 38;   // the count of the selected below it
// "Select all" starts this far in; the row's colour fills the edge before
// it (layout IDC_LBSELECTALLEDGE).
constexpr int kRowInset = 20;

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }

bool Less(const String& a, const String& b) { return String(a).CompareTo(b) < 0; }

// Takes ownership of the list and its elements, so neither may be used after the call. Null is
// accepted.
void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

}  // namespace

FormContentSelect::FormContentSelect(PelagoContentManager* manager, int prevForm, bool reset) : manager_(manager)
{
    // Without reset, the form picks up the earlier selection and return target from the statics.
    if (reset) {
        prevform = prevForm;
        contenttype = -1;
        selectedcontents.clear();
    }
    Construct(String(L"IDF_FORMCONTENTSELECT"));
}

FormContentSelect::~FormContentSelect() = default;

result FormContentSelect::OnInitializing()
{
    InitializeLayout();
    // Forced, because contenttype may already equal the manager's category when the form is built
    // again; without force the list would stay empty.
    OnCategoryChanged(true, false);
    // True only when both timers were constructed. The code that starts or cancels them from
    // outside the timer callback checks this flag first.
    timersReady_ = !IsFailed(refreshTimer_.Construct(*this)) && !IsFailed(listTimer_.Construct(*this));
    return E_SUCCESS;
}

result FormContentSelect::OnTerminating()
{
    // The stored pointer is compared with the current instance before it is used, so a manager
    // that has since been replaced is not called.
    if (manager_ && manager_ == PelagoContentManager::GetInstance()) manager_->CancelAll();
    if (timersReady_) {
        refreshTimer_.Cancel();
        listTimer_.Cancel();
    }
    return E_SUCCESS;
}

result FormContentSelect::_Set_LinkedControls()
{
    selectAllLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBSELECTALL"), true));
    selectAllButton_ = dynamic_cast<Qel::Ui::Controls::Button*>(GetControl(String(L"IDC_BTNSELECTALL"), true));
    list_ = dynamic_cast<Qel::Ui::Controls::SlidableList*>(GetControl(String(L"IDC_LISTCONTENS"), true));
    selectBar_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBSELECT"), true));
    selectAllEdge_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBSELECTALLEDGE"), true));
    // Each cast gives null both for an absent control and for one of another type, so either case
    // ends the setup here, before any of the pointers is used.
    if (!selectAllLabel_ || !selectAllEdge_ || !selectAllButton_ || !list_ || !selectBar_) return E_FAILURE;
    selectAllLabel_->SetTextColor(Qel::Graphics::Color(20, 50, 119));
    for (Qel::Ui::Controls::Label* part : {selectAllLabel_, selectAllEdge_}) {
        part->SetBackgroundColor(Qel::Graphics::Color(235, 238, 245));
        part->AddTouchEventListener(*this);
    }

    FormMain* main = MainForm();
    Qel::Graphics::Canvas canvas;
    if (!IsFailed(canvas.Construct(Rectangle(0, 0, 52, 52)))) {
        // Order matters: blank_ is taken while nothing has been drawn on the canvas, and
        // tickedBox_ only after the box and then the check mark are on it. A bitmap that fails to
        // construct is reset to null, which later code tests for.
        blank_ = std::make_unique<Qel::Graphics::Bitmap>();
        if (IsFailed(blank_->Construct(canvas, Rectangle(0, 0, 52, 52)))) blank_.reset();
        if (main && main->GetBitmap(String(L"00_check_bg.png")))
            canvas.DrawBitmap(Point(0, 0), *main->GetBitmap(String(L"00_check_bg.png")));
        if (main && main->GetBitmap(String(L"00_check.png")))
            canvas.DrawBitmap(Point(0, 0), *main->GetBitmap(String(L"00_check.png")));
        tickedBox_ = std::make_unique<Qel::Graphics::Bitmap>();
        if (IsFailed(tickedBox_->Construct(canvas, Rectangle(0, 0, 52, 52)))) tickedBox_.reset();
    }
    if (blank_) {
        selectAllButton_->SetNormalBackgroundBitmap(*blank_);
        selectAllButton_->SetPressedBackgroundBitmap(*blank_);
    }
    selectAllButton_->SetActionId(kActionSelectAll);
    selectAllButton_->AddActionEventListener(*this);
    UpdateButtonStatus(false);

    if (main) list_->SetBackgroundColor(main->GetListBackgroundColor());
    list_->SetTextOfEmptyList(String(L""));
    list_->AddSlidableListEventListener(*this);
    list_->AddCustomItemEventListener(*this);
    list_->AddTouchEventListener(*this);
    loadedIds_.clear();
    loadedRows_.clear();

    oneItemText_ = Nimbo::Util::GetStringRes(String(L"IDS_COM_POP_1_ITEM_SELECTED"));
    itemsFormat_ = Nimbo::Util::GetStringRes(String(L"IDS_COM_POP_PD_ITEMS_SELECTED"));
    noItemsText_ = Nimbo::Util::GetStringRes(String(L"IDS_COM_POP_NO_ITEMS_SELECTED"));
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    checkIcon_ = images->GetResource(String(L"selected_check_icon.png"));
    selectBarBackground_ = images->GetResource(String(L"selected_box_bg.png"));
    return E_SUCCESS;
}

result FormContentSelect::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    return FormHelper::UpdateHeaderTitle(this, Nimbo::Util::GetStringRes(String(L"IDS_COM_BODY_EDIT")), String(L""));
}

result FormContentSelect::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, 7, FormHelper::TAB_NONE);
}

int FormContentSelect::GetItemCount() const
{
    // The range check protects the array index below: contenttype is -1 between a reset and the
    // next OnCategoryChanged.
    if (manager_ == nullptr || contenttype < 0 || contenttype >= PelagoContentManager::kTypeCount) return 0;
    return manager_->numcontents[contenttype];
}

bool FormContentSelect::IsSelected(const String& id)
{
    auto at = std::lower_bound(selectedcontents.begin(), selectedcontents.end(), id, Less);
    return at != selectedcontents.end() && *at == id;
}

bool FormContentSelect::IsEverythingSelected() const
{
    // Compares counts, not ids, and an empty selection never counts as everything, even with 0
    // items.
    return !selectedcontents.empty() && static_cast<int>(selectedcontents.size()) == GetItemCount();
}

// Rebuilds the list for the manager's current category. With force it always rebuilds and then
// restores the saved scroll position; without force it does so only on a change of category, and
// draws at once. Callers that need a rebuild without the scroll step set contenttype to -1 first.
void FormContentSelect::OnCategoryChanged(bool force, bool redraw)
{
    if (manager_ == nullptr || list_ == nullptr) return;
    if (!force && contenttype == manager_->currentCategory) return;
    contenttype = manager_->currentCategory;
    // Unloading comes before the maps are cleared, because OnUnloadItemRequested looks up the id
    // in loadedIds_ to cancel a pending load.
    list_->UnloadAllItems();
    loadedIds_.clear();
    loadedRows_.clear();
    const int count = GetItemCount();
    // The total height is needed up front, as rows are loaded on demand: 12 items give 12 * 100 =
    // 1200.
    list_->SetItemCountAndHeight(count, count * kRowHeight);
    // No real row index is -1, so the first timer pass after a rebuild treats the list as having
    // moved.
    lastTop_ = lastBottom_ = -1;
    UpdateButtonStatus(redraw);
    RedrawSelectBar();
    if (force) {
        FormMain* main = MainForm();
        int saved = main ? main->GetSavedListPosition(FormId::ContentSelect) : -1;
        if (saved > 0) list_->ScrollToTop(saved);
    } else {
        list_->Draw();
    }
}

void FormContentSelect::OnListPropertyRequested(const Control&)
{
    if (list_) list_->SetItemCountAndHeight(GetItemCount(), GetItemCount() * kRowHeight);
}

// Loads count rows starting at index, going up for the bottom end and down for the top end: index
// 9 with count 3 loads 9, 10, 11 or 9, 8, 7. A row that can't be fetched or loaded is skipped, and
// the loop goes on with the next.
void FormContentSelect::LoadRows(int index, int count, bool bottom)
{
    if (manager_ == nullptr || list_ == nullptr) return;
    for (int n = 0; n < count; ++n, index += bottom ? 1 : -1) {
        PelagoContent* row = manager_->FetchContentItem(index, contenttype == 0, true);
        if (row == nullptr) continue;
        row->selection.selected = IsSelected(row->id);
        // The id and the waiting state are copied before the row is handed over, since the pointer
        // is no longer valid if loading fails.
        String id = row->id;
        bool waits = row->IsAsynch();
        result r = bottom ? list_->LoadItemToBottom(*row, -1) : list_->LoadItemToTop(*row, -1);
        if (IsFailed(r)) continue;   // the list deleted the row
        loadedIds_[index] = id;
        loadedRows_[index] = row;
        // Each waiting row restarts the timer, so a batch leads to one pass, 50 ms after the last
        // of them.
        if (waits) RestartListTimer(50);
    }
}

void FormContentSelect::OnLoadToBottomRequested(const Control&, int index, int numItems) { LoadRows(index, numItems, true); }
void FormContentSelect::OnLoadToTopRequested(const Control&, int index, int numItems) { LoadRows(index, numItems, false); }

void FormContentSelect::OnUnloadItemRequested(const Control&, int itemIndex)
{
    auto it = loadedIds_.find(itemIndex);
    // The picture of a row that leaves the list is no longer wanted. An emptied id marks an index
    // whose load was already cancelled, so a second unload of it does nothing here.
    if (manager_ && it != loadedIds_.end() && !it->second.IsEmpty()) manager_->CancelLoad(it->second);
    loadedIds_[itemIndex] = String(L"");
    loadedRows_.erase(itemIndex);
}

// The map only borrows its pointers, so an entry counts only while the list confirms that it still
// holds that index. Go through this method instead of reading loadedRows_ directly.
PelagoContent* FormContentSelect::LoadedRow(int index) const
{
    auto it = loadedRows_.find(index);
    return it == loadedRows_.end() || list_ == nullptr || !list_->IsLoadedItem(index) ? nullptr : it->second;
}

void FormContentSelect::Toggle(int index)
{
    PelagoContent* row = LoadedRow(index);
    if (row == nullptr) return;
    // The search gives either the id itself or the place where it belongs, so one lookup serves
    // both branches and the order is kept: adding "b" to "a", "c" inserts it at position 1.
    auto at = std::lower_bound(selectedcontents.begin(), selectedcontents.end(), row->id, Less);
    if (at != selectedcontents.end() && *at == row->id) {
        selectedcontents.erase(at);
        row->selection.selected = false;
    } else {
        selectedcontents.insert(at, row->id);
        row->selection.selected = true;
    }
    UpdateButtonStatus(false);
    // Also enables or disables the footer's first item, so a change to the selection has to be
    // followed by this call.
    RedrawSelectBar();
    list_->RefreshItem(index);
}

void FormContentSelect::OnItemStateChanged(const Control&, int index, int, Qel::Ui::ItemStatus status)
{
    if (status == Qel::Ui::ITEM_SELECTED) Toggle(index);
}

void FormContentSelect::OnItemStateChanged(const Control&, int index, int, int elementId, Qel::Ui::ItemStatus status)
{
    // The check box, or the row's own drawing (a tap on the row).
    if (status == Qel::Ui::ITEM_SELECTED &&
        (elementId == PelagoContent::kSelectElement || elementId == PelagoContent::kItemElement))
        Toggle(index);
}

void FormContentSelect::OnHandleSelectAll()
{
    if (manager_ == nullptr || list_ == nullptr) return;
    // With 3 of 10 selected the sizes differ and all ids are taken; with 10 of 10 the selection is
    // cleared. A partial selection is thus completed first, not dropped.
    if (static_cast<int>(selectedcontents.size()) == GetItemCount()) selectedcontents.clear();
    else manager_->SelectAllIDs(selectedcontents);
    // Only loaded rows need their tick changed here; the others get it from IsSelected in
    // LoadRows.
    for (int index = 0; index < GetItemCount(); ++index) {
        PelagoContent* row = LoadedRow(index);
        if (row == nullptr) continue;
        row->selection.selected = IsSelected(row->id);
        list_->RefreshItem(index);
    }
    list_->Draw();
    UpdateButtonStatus(false);
    RedrawSelectBar();
    if (timersReady_) {
        refreshTimer_.Cancel();
        refreshTimer_.Start(1000);
    }
}

// Splits the 480 wide row into edge and label. An inset of 20 gives an edge of 20 and a label of
// 460 starting at 20; an inset of 0 hides the edge and the label takes the full width.
void FormContentSelect::SetSelectAllRow(int height, int inset)
{
    selectAllEdge_->SetShowState(inset > 0);
    if (inset > 0) selectAllEdge_->SetBounds(Rectangle(0, 0, inset, height));
    selectAllLabel_->SetBounds(Rectangle(inset, 0, 480 - inset, height));
    selectAllEdge_->Invalidate(false);
}

// Switches the top row between two looks: the select-all label with its box when there are items,
// or a notice that there is no content, with box and count bar hidden. Both branches set the text
// size, bounds and visibility, because the row may come from the other look.
void FormContentSelect::UpdateButtonStatus(bool redraw)
{
    if (selectAllLabel_ == nullptr || selectAllButton_ == nullptr) return;
    if (GetItemCount() > 0) {
        selectAllLabel_->SetText(Nimbo::Util::GetStringRes(String(L"IDS_AMBR_BODY_SELECT_ALL")));
        selectAllLabel_->SetTextConfig(38, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        SetSelectAllRow(kSelectAllHeight, kRowInset);
        if (selectBar_) selectBar_->SetShowState(true);
        if (redraw) selectAllLabel_->Invalidate(false);
        FormMain* main = MainForm();
        const Qel::Graphics::Bitmap* box = IsEverythingSelected() ? tickedBox_.get()
                                           : main ? main->GetBitmap(String(L"00_check_bg.png"))
                                                  : nullptr;
        // With no picture at hand the button keeps the one it had.
        if (box) {
            selectAllButton_->SetNormalBitmap(Point(0, 0), *box);
            selectAllButton_->SetPressedBitmap(Point(0, 0), *box);
        }
        if (!selectAllButton_->GetShowState()) selectAllButton_->SetShowState(true);
    } else {
        String text = Nimbo::Util::GetStringRes(String(L"IDS_AMBR_POP_NO_CONTENT_RETRIEVE_CONTENT_FROM_WEB_TO_PHONE"));
        if (text.IsEmpty()) return;
        text.Replace(String(L". "), String(L".\n"));
        selectAllLabel_->SetText(text);
        selectAllLabel_->SetTextConfig(28, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        // Three lines across the screen: the notice takes the select bar's
        // row too (nothing to count there).
        SetSelectAllRow(kSelectAllHeight + kSelectBarHeight, 0);
        if (selectBar_) selectBar_->SetShowState(false);
        selectAllLabel_->Invalidate(false);
        selectAllButton_->SetShowState(false);
    }
    selectAllButton_->Invalidate(false);
}

String FormContentSelect::SelectBarText(int n) const
{
    if (n == 0) return noItemsText_;
    if (n == 1) return oneItemText_;
    String text(itemsFormat_), number;
    number.Append(n);
    text.Replace(String(L"%d"), number);
    return text;
}

void FormContentSelect::RedrawSelectBar()
{
    if (selectBar_ == nullptr) return;
    const int n = static_cast<int>(selectedcontents.size());
    const String text = SelectBarText(n);
    Qel::Graphics::Canvas canvas;
    if (!IsFailed(canvas.Construct(Rectangle(0, 0, 480, 38)))) {
        FormMain* main = MainForm();
        const Qel::Graphics::Font* font = main ? main->GetFont(32) : nullptr;
        Qel::Graphics::Dimension extent;
        if (font) font->GetTextExtent(text, text.GetLength(), extent);
        if (selectBarBackground_) canvas.DrawBitmap(Point(0, 0), *selectBarBackground_);
        // Centres icon and text as one block, with 38 kept for the icon. A text 262 wide gives x =
        // (480 - 38 - 262) / 2 = 90, so the text runs from 128 to 390 and leaves 90 on the right
        // as well.
        const int x = (480 - 38 - extent.width) / 2;
        if (checkIcon_) canvas.DrawBitmap(Point(x, 0), *checkIcon_);
        if (font) {
            canvas.SetFont(*font);
            canvas.SetForegroundColor(Qel::Graphics::Color(255, 255, 255));
            canvas.DrawText(Point(x + 38, 2), text);
        }
        Qel::Graphics::Bitmap bar;
        if (!IsFailed(bar.Construct(canvas, Rectangle(0, 0, 480, 38)))) selectBar_->SetBackgroundBitmap(bar);
        selectBar_->Invalidate(false);
    }
    lastBarText_ = String(text).ToUtf8();
    // Outside the canvas branch, so the footer follows the selection even when the bar could not
    // be drawn.
    if (Qel::Ui::Controls::Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, n > 0);
        footer->Invalidate(true);
    }
}

void FormContentSelect::RestartListTimer(long ms)
{
    if (!timersReady_) return;
    // Cancelling first replaces a pending expiry, so the delay counts from the latest call.
    listTimer_.Cancel();
    listTimer_.Start(ms);
}

void FormContentSelect::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (list_ == nullptr || manager_ == nullptr) return;
    if (&timer == &refreshTimer_) {
        // Only the rows the list holds are redrawn.
        for (const auto& entry : loadedRows_)
            if (list_->IsLoadedItem(entry.first)) list_->RefreshItem(entry.first);
        // Started again by hand after each pass: the first comes 1000 ms after a select-all, the
        // later ones 500 ms apart.
        refreshTimer_.Start(500);
        return;
    }
    if (&timer != &listTimer_) return;
    long long start = 0;
    Qel::System::SystemTime::GetTicks(start);
    // Steps through frames 0 to 9 and wraps. The index is kept in the main form, so the rows
    // redrawn in this pass share one frame.
    if (FormMain* main = MainForm()) main->SetAnimationFrameIndex((main->GetAnimationFrameIndex() + 1) % 10);
    const int top = list_->GetTopDrawnItemIndex();
    const int bottom = list_->GetBottomDrawnItemIndex();
    const int count = GetItemCount();
    bool waiting = false;
    // A negative top index skips the loop, so nothing is waiting and the timer is not started
    // again.
    for (int index = top; index >= 0 && index <= bottom; ++index) {
        PelagoContent* row = LoadedRow(index);
        if (row == nullptr) return;   // the list is being rebuilt: the next load restarts the timer
        if (!row->IsAsynch()) continue;
        // Pictures are requested only when the top row is the same as in the last completed pass,
        // so a fast scroll doesn't request one for each row it passes. The last four rows are
        // exempt: with 10 items, rows 6 to 9 load at once.
        if (top == lastTop_ || index >= count - 4) {
            // Type 5 prefers the extra info as the address and falls back to imageUrl; the other
            // types use imageUrl alone. An empty imageUrl is passed as null.
            const String* url = row->type == 5 ? (row->GetExinfo() ? row->GetExinfo() : row->imageUrl.IsEmpty() ? nullptr : &row->imageUrl)
                                               : row->imageUrl.IsEmpty() ? nullptr : &row->imageUrl;
            manager_->LoadThumbnail(row->id, row->type, row->groupDirectory, url, 2, top, false);
        }
        list_->RefreshItem(index);
        // Asked again after the request, as the row's state may have changed since the check
        // above. A single waiting row keeps the timer going.
        if (row->IsAsynch()) waiting = true;
    }
    if (waiting && GetShowState()) {
        long long now = start;
        Qel::System::SystemTime::GetTicks(now);
        // Subtracts the time this pass took, to hold a pace of about 200 ms: 60 ms of work leaves
        // 140, while 195 ms would leave 5 and is raised to the minimum of 10.
        long next = 200 - static_cast<long>(now - start);
        listTimer_.Start(next < 10 ? 10 : next);
    }
    lastTop_ = top;
    lastBottom_ = bottom;
}

void FormContentSelect::OnTouchReleased(const Control& source, const Point&, const TouchEventInfo&)
{
    // The label and its edge act like the button beside them. With no items the same label shows
    // the notice, so a tap on it must not select.
    if ((&source == selectAllLabel_ || &source == selectAllEdge_) && list_ && GetItemCount() > 0)
        OnActionPerformed(source, kActionSelectAll);
    // Lets the timer run again after a touch, since it stops by itself once no visible row is
    // waiting.
    RestartListTimer(50);
}

void FormContentSelect::OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) { RestartListTimer(50); }

void FormContentSelect::Leave()
{
    FormMain* main = MainForm();
    if (main == nullptr) return;
    main->SetSavedListPosition(prevform, 0);
    main->SwitchForm(prevform, nullptr, -1, -1);
}

void FormContentSelect::DeleteSelection()
{
    FormMain* main = MainForm();
    if (main == nullptr) return;
    int answer = main->MsgBox(String(L"IDS_COM_SK_DELETE"), String(L"IDS_AMBR_POP_DELETE_SELECTED_CONTENT_Q"), 3);
    // Other events can change the active form while the message box is open, so this is checked
    // after the box closes and before anything is deleted. The second box below gets the same
    // check.
    if (answer != Qel::Ui::Controls::MSGBOX_RESULT_OK || main->GetActiveForm() != this) return;
    if (manager_ && !manager_->DeleteItems(selectedcontents)) {
        // Refused (a full disk): nothing was deleted, the selection stays
        // for another try.
        main->MsgBox(String(L"IDS_COM_SK_DELETE"), String(L"IDS_AMBR_POP_CONTENT_NOT_DELETED"), 1);
        return;
    }
    selectedcontents.clear();
    // Makes the unforced OnCategoryChanged below rebuild the list although the category is still
    // the same.
    contenttype = -1;
    main->MsgBox(String(L"IDS_COM_SK_DELETE"), String(L"IDS_AMBR_POP_CONTENT_DELETED"), 1);
    if (main->GetActiveForm() != this) return;
    OnCategoryChanged(false, false);
    // Kept as the last step, because it switches away from this form.
    Leave();
}

void FormContentSelect::OnActionPerformed(const Control&, int actionId)
{
    if (MainForm() == nullptr) return;
    switch (actionId) {
    case kActionSelectAll: OnHandleSelectAll(); break;
    case kActionDelete: DeleteSelection(); break;
    case kActionCancel: Leave(); break;
    default: break;
    }
}

void FormContentSelect::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (requestId == ScreenEvent::RefreshView) {
        const String* index = args && args->GetCount() == 1 ? dynamic_cast<const String*>(args->GetAt(0)) : nullptr;
        int row = -1;
        // Parsing is part of the condition, so a text that isn't a number, or a row that isn't
        // loaded, is ignored. The index string belongs to args and must be read before DeleteList.
        if (index && list_ && !IsFailed(Qel::Base::Integer::Parse(*index, row)) && list_->IsLoadedItem(row))
            list_->RefreshItem(row);
    } else if (requestId == ScreenEvent::ContentsUpdated) {
        contenttype = -1;
        OnCategoryChanged(false, true);
    }
    DeleteList(args);
}
