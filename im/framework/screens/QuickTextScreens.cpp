/*
 * Shows the quick texts, adds one and deletes chosen ones, with QuickTextModel as the store behind
 * the three screens. The list and add screens share QuickTextController, which saves the typed
 * text or posts the transition to the next screen. The list screen rebuilds its labels from the
 * model at each update. The delete screen works on a copy of the texts kept in its controller, so
 * row numbers keep their meaning until CleanTexts drops it; the next count loads it again.
 */
#include "screens/QuickTextScreens.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/list/StringLists.h"
#include "store/QuickTextModel.h"

using Qel::Base::String;

namespace {

// Size and place are provisional where the caller keeps the returned pointer and sets new bounds
// in its layout.
Qel::Ui::Controls::Button* AddScreenButton(IMScreen& screen, int x, int y, const char* textId, int actionId)
{
    auto* button = new Qel::Ui::Controls::Button();
    button->Construct(Qel::Graphics::Rectangle(x, y, 220, 72), IMManager::GetStringFromResource(String(textId)));
    button->SetTextSize(26);   // "Delete quick texts" whole in half the width
    button->SetActionId(actionId);
    button->AddActionEventListener(screen);
    screen.AddControl(button);
    return button;
}

}  // namespace

QuickTextController* QuickTextController::Get()
{
    static QuickTextController controller;
    return &controller;
}

void QuickTextController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    switch (actionId) {
    case kAddAction: IMManager::notifyEvent(BuildEvent(ImEvent::ToAddQuickText)); break;
    case kDeleteAction: IMManager::notifyEvent(BuildEvent(ImEvent::ToDeleteQuickTexts)); break;
    case kSaveAction: {
        auto* add = dynamic_cast<QuickTextAddScreen*>(view);
        // The view may be another screen that shares this controller, such as the list; then there
        // is nothing to save.
        if (add == nullptr || add->GetEntry() == nullptr) return;
        String text = add->GetEntry()->GetText();
        text.Trim();
        // Text of blanks alone is empty after Trim: nothing is stored and the add screen stays
        // open.
        if (text.IsEmpty()) return;
        QuickTextModel::GetInstance()->AddNewText(text);
        IMManager::notifyEvent(BuildEvent(ImEvent::ToQuickTexts));
        break;
    }
    default: break;
    }
}

result QuickTextListScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    panel_ = new Qel::Ui::Controls::ScrollPanel();
    panel_->Construct(Qel::Graphics::Rectangle(0, 140, 480, 460));
    panel_->SetName(String("IDC_QUICK_TEXT_PANEL"));
    AddControl(panel_);
    add_ = AddScreenButton(*this, 16, 620, "IDS_ADD_QUICK_TEXT", QuickTextController::kAddAction);
    delete_ = AddScreenButton(*this, 244, 620, "IDS_DELETE_QUICK_TEXTS", QuickTextController::kDeleteAction);
    ShowTexts();
    // Needed although the base has already laid out the title: the panel and buttons did not exist
    // then.
    LayoutControls();
    return r;
}

// Portrait at width 480: half is (480 - 48) / 2 = 216, so the buttons span 16 to 232 and 248 to
// 464, and the panel is 620 - 8 - 140 = 472 high. In landscape the button row hangs 80 above the
// bottom edge instead, and the panel starts right under the title.
void QuickTextListScreen::LayoutControls()
{
    PlainScreen::LayoutControls();
    Qel::Graphics::Rectangle client = GetClientAreaBounds();
    int w = client.width;
    int rowTop = w == 480 ? 620 : client.height - 80;
    int top = w == 480 ? 140 : ContentTop();
    int half = (w - 48) / 2;
    if (panel_ != nullptr) panel_->SetBounds(0, top, w, rowTop - 8 - top);
    if (add_ != nullptr) add_->SetBounds(16, rowTop, half, 72);
    if (delete_ != nullptr) delete_->SetBounds(32 + half, rowTop, half, 72);
    // shown_ is above 0 only after ShowTexts has filled panel_, so the loop needs no null check.
    for (int i = 0; i < shown_; ++i)
        if (Qel::Ui::Control* label = panel_->GetControl(String("IDC_QUICK_TEXT_") + String(std::to_string(i).c_str())))
            label->SetBounds(16, 56 * i, w - 32, 52);
}

bool QuickTextListScreen::updateScreen()
{
    PlainScreen::updateScreen();
    ShowTexts();
    return true;
}

// Takes the old labels out by name, 0 to shown_ - 1, before it resets the count; reset first, they
// would stay under the new ones. At most eight texts get a label, placed 56 apart: text 2 sits at
// 112.
void QuickTextListScreen::ShowTexts()
{
    if (panel_ == nullptr) return;
    for (int i = 0; i < shown_; ++i) {
        if (Qel::Ui::Control* old = panel_->GetControl(String("IDC_QUICK_TEXT_") + String(std::to_string(i).c_str())))
            panel_->RemoveControl(*old);
    }
    shown_ = 0;
    int w = GetClientAreaBounds().width;
    std::unique_ptr<Qel::Base::Collection::ArrayList> texts(QuickTextModel::GetInstance()->GetAllTexts());
    for (int i = 0; texts && i < texts->GetCount() && i < 8; ++i) {
        auto* label = new Qel::Ui::Controls::Label();
        label->Construct(Qel::Graphics::Rectangle(16, 56 * i, w - 32, 52), *static_cast<String*>(texts->GetAt(i)));
        label->SetName(String("IDC_QUICK_TEXT_") + String(std::to_string(i).c_str()));
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        panel_->AddControl(label);
        ++shown_;
    }
    // The list and its strings belong to this method. RemoveAll(true) deletes the strings, after
    // the last label was built from them; the unique_ptr then frees the list.
    if (texts) texts->RemoveAll(true);
    RequestRedraw();
}

result QuickTextAddScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    entry_ = new Qel::Ui::Controls::EditField();
    entry_->Construct(Qel::Graphics::Rectangle(16, 150, 448, 80));
    entry_->SetName(String("IDC_QUICK_TEXT_ENTRY"));
    AddControl(entry_);
    AddScreenButton(*this, 130, 260, "IDS_OK", QuickTextController::kSaveAction);
    LayoutControls();
    return r;
}

void QuickTextAddScreen::LayoutControls()
{
    PlainScreen::LayoutControls();
    if (entry_ != nullptr) entry_->SetBounds(16, 150, GetClientAreaBounds().width - 32, 80);
}

bool QuickTextAddScreen::updateScreen()
{
    PlainScreen::updateScreen();
    // Empties the field at each update, so an earlier entry does not stand there when the user
    // comes back.
    if (entry_ != nullptr) entry_->Clear();
    return true;
}

// ---- Deleting quick texts ----

QuickTextListDeleteController* QuickTextListDeleteController::Get()
{
    static QuickTextListDeleteController controller;   // the global controller of the quick-text delete screen
    return &controller;
}

int QuickTextListDeleteController::GetQuickTextCount()
{
    // Loaded once and then kept, so that a row index and an entry of texts_ stay matched while the
    // user checks rows.
    if (!texts_) texts_ = TakeStrings(QuickTextModel::GetInstance()->GetAllTexts());
    // Three texts give 4 rows; an empty store gives 0, so no select-all row stands alone.
    return !texts_ || texts_->empty() ? 0 : static_cast<int>(texts_->size()) + 1;
}

int QuickTextListDeleteController::getitemSelectedCount()
{
    // Does not load texts itself: 0 while none are loaded or while another multi-select screen is
    // shown.
    if (!texts_ || dynamic_cast<QuickTextListDeleteScreen*>(ShownMultiSelect()) == nullptr) return 0;
    return MultiSelectRules::CountShownChecked(GetQuickTextCount());
}

Qel::Ui::Controls::ListItemBase* QuickTextListDeleteController::processCreateItem(int index, int, IMView* view)
{
    // Equal to the size is still valid because row 0 is the select-all row: with three texts the
    // rows are 0 to 3, and row 3 shows entry 2.
    if (!texts_ || view == nullptr || index < 0 || index > static_cast<int>(texts_->size())) return nullptr;
    int w = view->GetClientAreaBounds().width;
    Qel::Graphics::Rectangle text = w == 480 ? Qel::Graphics::Rectangle(12, 28, 406, 44)
                                             : Qel::Graphics::Rectangle(12, 28, w - 74, 44);
    if (index == 0) return NewSelectAllRow(w, 100, text, kSelectAll);
    return NewTextRow(w, 100, Qel::Ui::Controls::LIST_ANNEX_STYLE_MARK, text, kText, (*texts_)[index - 1]);
}

bool QuickTextListDeleteController::processDeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void QuickTextListDeleteController::processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index,
                                                                    int, Qel::Ui::Controls::ListItemStatus status,
                                                                    IMView* view)
{
    int count = GetQuickTextCount();
    // A false result ends the handling here, without a new count for the screen.
    if (!rules_.Apply(list, count, index, status)) return;
    if (MultiSelectScreen* screen = AsMultiSelect(view)) screen->SelectionChanged(getitemSelectedCount());
}

void QuickTextListDeleteController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    MultiSelectScreen* screen = AsMultiSelect(view);
    Qel::Ui::Controls::ListView* list = screen ? screen->GetList() : nullptr;
    int count = GetQuickTextCount();
    if (actionId == kDelete) {
        if (!texts_ || list == nullptr) return;
        // The callback gets the index of a text, not of a row, so it uses texts_ without
        // subtracting 1. The order matters: texts_ must last until the checked ones are deleted,
        // and be dropped before UpdateList, so that the list counts the texts left in the model.
        rules_.TakeChecked(*list, count,
                           [this](int entry) { QuickTextModel::GetInstance()->DeleteText((*texts_)[entry]); });
        CleanTexts();
        list->UpdateList();
        IMManager::notifyEvent(BuildEvent(ImEvent::ToQuickTexts));
    } else if (actionId == kCancel) {
        // Takes the check marks off before leaving, so a cancelled choice is not still marked
        // later.
        if (list != nullptr) MultiSelectRules::ClearAll(*list, count);
        IMManager::notifyEvent(BuildEvent(ImEvent::ToQuickTexts));
    }
}

void QuickTextListDeleteController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status,
                                                       IMView* view)
{
    if (MultiSelectScreen* screen = AsMultiSelect(view)) screen->OrientationChange(status);
}

QuickTextListDeleteScreen::QuickTextListDeleteScreen()
    : MultiSelectScreen({"QuickTextListDeleteScreen", "IDC_QUICK_TEXT_DELETE_LIST", "IDS_DELETE_QUICK_TEXTS",
                         QuickTextListDeleteController::kDelete, "IDS_DELETE", QuickTextListDeleteController::kCancel,
                         "IDS_CANCEL", false})
{
}

bool QuickTextListDeleteScreen::updateScreen()
{
    // Dropped before the base update, so a count taken during it loads the texts afresh.
    QuickTextListDeleteController::Get()->CleanTexts();   // the texts as they are now
    return MultiSelectScreen::updateScreen();
}
