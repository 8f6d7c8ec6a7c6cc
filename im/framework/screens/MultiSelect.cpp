#include "screens/MultiSelect.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "app/IMManager.h"
#include "screens/list/OwnedCustomItem.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

constexpr int kBar = DeleteItemSelectedListener::kBarHeight;
const Color kRowBackground(40, 44, 56, 255);   // under the white texts

}  // namespace

// ---- Selection rules ----

bool MultiSelectRules::OtherEntryUnchecked(const ListView& list, int count, int index)
{
    for (int row = 1; row < count; ++row) {
        if (row != index && !list.IsItemChecked(row)) return true;
    }
    return false;
}

void MultiSelectRules::SetAllEntries(ListView& list, int count, bool check)
{
    itemGuard_ = false;
    for (int row = 1; row < count; ++row) list.SetItemChecked(row, check);
    itemGuard_ = true;
}

void MultiSelectRules::ClearAll(ListView& list, int count)
{
    for (int row = 0; row < count; ++row) list.SetItemChecked(row, false);
}

void MultiSelectRules::TakeChecked(ListView& list, int count, const std::function<void(int)>& take)
{
    for (int row = 1; row < count; ++row) {
        if (!list.IsItemChecked(row)) continue;
        suppress_ = true;
        list.SetItemChecked(row, false);
        take(row - 1);
    }
    if (count > 0) {
        suppress_ = true;
        list.SetItemChecked(0, false);
    }
    suppress_ = false;
}

int MultiSelectRules::CountShownChecked(int count, const std::function<bool(int)>& counts)
{
    MultiSelectScreen* screen = ShownMultiSelect();
    ListView* list = screen ? screen->GetList() : nullptr;
    if (list == nullptr) return 0;
    int checked = 0;
    for (int row = 1; row < count; ++row) checked += list->IsItemChecked(row) && (!counts || counts(row - 1)) ? 1 : 0;
    return checked;
}

bool MultiSelectRules::Apply(ListView& list, int count, int index, ListItemStatus status)
{
    if (suppress_) return false;
    if (index == 0) {
        if (selectAllCheckGuard_) {
            selectAllCheckGuard_ = false;
            if (status == LIST_ITEM_STATUS_CHECKED) {
                SetAllEntries(list, count, true);
                selectAllClearGuard_ = true;
            }
            selectAllCheckGuard_ = true;
        }
        if (selectAllClearGuard_) {
            selectAllClearGuard_ = false;
            if (status == LIST_ITEM_STATUS_UNCHECKED) {
                SetAllEntries(list, count, false);
                selectAllCheckGuard_ = true;
            }
            selectAllClearGuard_ = true;
        }
    } else if (itemGuard_) {
        bool otherUnchecked = OtherEntryUnchecked(list, count, index);
        if (status == LIST_ITEM_STATUS_CHECKED) {
            if (otherUnchecked) {
                selectAllCheckGuard_ = true;
            } else {
                // Every entry is checked now: so is the select-all row.
                selectAllClearGuard_ = true;
                selectAllCheckGuard_ = false;
                list.SetItemChecked(0, true);
                selectAllCheckGuard_ = true;
            }
        } else if (status == LIST_ITEM_STATUS_UNCHECKED) {
            if (otherUnchecked) {
                selectAllClearGuard_ = true;
            } else {
                // The select-all mark goes; the other entries stay checked.
                selectAllClearGuard_ = false;
                selectAllCheckGuard_ = true;
                list.SetItemChecked(0, false);
            }
        }
    }
    return true;
}

// ---- Rows ----

CustomItem* NewTextRow(int width, int height, ListAnnexStyle annex, const Rectangle& rect, int elementId,
                       const String& text)
{
    auto* item = new OwnedCustomItem();
    item->Construct(Qel::Graphics::Dimension(width, height), annex);
    item->AddElement(rect, elementId, text, 44, Color::COLOR_WHITE, Color::COLOR_BLUE, Color::COLOR_WHITE, true);
    item->SetBackgroundColor(kRowBackground);
    return item;
}

CustomItem* NewSelectAllRow(int width, int height, const Rectangle& rect, int elementId)
{
    CustomItem* item = NewTextRow(width, height, LIST_ANNEX_STYLE_MARK, rect, elementId, Text("IDS_SELECT_ALL"));
    // The white select-all text sits on the bar's blue, apart from the entries.
    item->SetBackgroundColor(DeleteItemSelectedListener::kBarColor);
    return item;
}

// ---- Screen ----

MultiSelectScreen::~MultiSelectScreen() = default;

bool MultiSelectScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String(setup_.formName));
    return true;
}

result MultiSelectScreen::OnInitializing()
{
    IMScreen::OnInitializing();
    AddOrientationListener();
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    for (auto [action, textId] : {std::pair<int, const char*>{setup_.actionId, setup_.actionTextId},
                                  std::pair<int, const char*>{setup_.cancelId, setup_.cancelTextId}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
    footer->AddActionEventListener(*this);
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(setup_.titleId));
    SetFooterItemEnabled(false);

    countListener_ = std::make_unique<DeleteItemSelectedListener>();
    countPanel_ = new Panel();
    list_ = new ListView();
    countList_ = new ListView();
    if (GetClientAreaBounds().width == 480) {
        LayoutControlsPortrait();
    } else {
        LayoutControlsLandscape();
    }
    // The bar list shows the panel's colour under its white count.
    countPanel_->SetBackgroundColor(DeleteItemSelectedListener::kBarColor);
    countList_->SetBackgroundColor(DeleteItemSelectedListener::kBarColor);
    list_->SetName(String(setup_.listName));
    list_->SetSweepEnabled(setup_.sweep);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    countList_->SetName(String("IDC_DELETE_COUNT_LIST"));
    countList_->SetSweepEnabled(false);
    countList_->SetItemProvider(*countListener_);
    countList_->AddListViewItemEventListener(*countListener_);
    countPanel_->AddControl(countList_);
    AddControl(list_);
    AddControl(countPanel_);
    return E_SUCCESS;
}

void MultiSelectScreen::LayoutControlsPortrait()
{
    Rectangle client = GetClientAreaBounds();
    countPanel_->Construct(Rectangle(0, client.height - kBar, client.width, kBar), GROUP_STYLE_NONE);
    list_->Construct(Rectangle(0, 0, client.width, client.height - kBar), true, false);
    countList_->Construct(Rectangle(0, 0, client.width, kBar), false, false);
}

void MultiSelectScreen::ApplyBounds()
{
    Rectangle client = GetClientAreaBounds();
    countPanel_->SetBounds(Rectangle(0, client.height - kBar, client.width, kBar));
    list_->SetBounds(Rectangle(0, 0, client.width, client.height - kBar));
    countList_->SetBounds(Rectangle(0, 0, client.width, kBar));
}

void MultiSelectScreen::OrientationChange(Qel::Ui::OrientationStatus status)
{
    if (status < 1 || status > 4 || list_ == nullptr) return;
    ApplyBounds();
    list_->UpdateList();
    Draw();
}

void MultiSelectScreen::SetFooterItemEnabled(bool enable)
{
    if (Footer* footer = GetFooter(); footer != nullptr && footer->GetItemCount() > 0) footer->SetItemEnabled(0, enable);
}

void MultiSelectScreen::SelectionChanged(int selected)
{
    SetFooterItemEnabled(selected >= 1);
    if (countList_ != nullptr) countList_->UpdateList();
    RequestRedraw();
}

bool MultiSelectScreen::updateScreen()
{
    CleanActivePopups();
    SetFooterItemEnabled(false);
    if (list_ != nullptr) list_->UpdateList();
    if (countList_ != nullptr) countList_->UpdateList();
    return true;
}

MultiSelectScreen* AsMultiSelect(IMView* view) { return dynamic_cast<MultiSelectScreen*>(view); }

MultiSelectScreen* ShownMultiSelect()
{
    Frame* frame = IMManager::getFrame();
    return frame ? dynamic_cast<MultiSelectScreen*>(frame->GetCurrentForm()) : nullptr;
}
