/*
 * Holds what the multi-select screens share: the bars, the check rules, the count bar and the
 * building of rows. A change on a row reaches OnRowStateChanged, which brings the select-all row
 * and the others into step through the subclass's accessors, then updates the confirming item and
 * asks for a redraw. The number of checked rows is counted afresh from those accessors whenever it
 * is needed, so there is no stored count to keep right. SetUpBars must have fetched the footer
 * before UpdateConfirm has any effect.
 */
#include "Form/MyMusic/CheckedListForm.h"

#include <algorithm>
#include <memory>

#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

#define LOG(type, ...) SONARA_LOG(type, "CheckedListForm", __VA_ARGS__)

namespace {

// Null without a resource manager, so callers test the result before they draw or add it.
Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

}  // namespace

bool CheckedListForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) {
        LOG(LOG_TYPE_DEBUG, "Construct() failed");
        return false;
    }
    return true;
}

// A screen without a header still works; one without a footer fails here, as nothing could then
// confirm or cancel.
bool CheckedListForm::SetUpBars() {
    if ((m_pHeader = GetHeader())) {
        m_pHeader->RemoveAllButtons();
        m_pHeader->RemoveAllItems();
        m_pHeader->SetStyle(HEADER_STYLE_TITLE);
        m_pHeader->SetTitleText(Text(m_pTitleKey));
    }
    m_pFooter = GetFooter();
    if (!m_pFooter) return false;
    m_pFooter->RemoveAllButtons();
    m_pFooter->RemoveAllItems();
    m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    // The confirming item goes in first and so gets index 0. SetItemEnabled takes that index, not
    // the action id, here and in UpdateConfirm; changing the order would enable and disable Cancel
    // instead.
    for (auto [action, key] : {std::pair{m_nConfirmAction, m_pConfirmKey}, std::pair{m_nCancelAction, u"STR_CANCEL"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(key));
        m_pFooter->AddItem(item);
    }
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetItemEnabled(0, false);
    SetFormBackEventListener(this);
    return true;
}

// Goes through the virtual OnActionPerformed, so a subclass that overrides it sees the back key
// too, under the cancel id given to the constructor.
void CheckedListForm::OnFormBackRequested(Qel::Ui::Controls::Form&) {
    OnActionPerformed(*this, m_nCancelAction);
}

GroupedListView* CheckedListForm::CreateGroupedList(IGroupedListViewItemProvider& provider,
                                                   IGroupedListViewItemEventListener& listener) {
    auto* list = new GroupedListView();
    if (list->Construct(Rectangle(0, 0, 480, ListHeight()), GROUPED_LIST_VIEW_STYLE_INDEXED, true, false) != E_SUCCESS) {
        // The list has not been added to the screen yet, so it must be freed here.
        delete list;
        return nullptr;
    }
    list->SetName(String(u"IDC_CHECKED_LIST"));
    list->SetItemProvider(provider);
    list->AddGroupedListViewItemEventListener(listener);
    AddControl(*list);
    return list;
}

int CheckedListForm::ListHeight() const {
    // A client area 600 high gives min(576, 562) = 562, with the bar from 562 to 600; one 700 high
    // gives 576.
    return std::min(kListHeight, GetClientAreaBounds().height - kCountBarHeight);
}

// False for an empty list, so that select-all never gets its mark from having no rows. Stops at
// the first unchecked row.
bool CheckedListForm::AllRowsChecked() const {
    int rows = GetRowCount();
    for (int r = 0; r < rows; ++r)
        if (!IsRowChecked(r)) return false;
    return rows > 0;
}

void CheckedListForm::SetAllItemCheckedList(bool check) {
    for (int r = 0; r < GetRowCount(); ++r) SetRowChecked(r, check);
}

// Asks every row each time. One OnDraw walks the rows in UpdateConfirm and again in GetCountText,
// so IsRowChecked should stay cheap.
int CheckedListForm::CountChecked() const {
    int n = 0;
    for (int r = 0; r < GetRowCount(); ++r) n += IsRowChecked(r) ? 1 : 0;
    return n;
}

void CheckedListForm::OnRowStateChanged(bool selectAllRow, ListItemStatus status) {
    switch (status) {
    // This status does not say whether the row is now checked, so the state is read back from the
    // rows. The two cases below carry it themselves.
    case LIST_ITEM_STATUS_SELECTED:
        if (selectAllRow) SetAllItemCheckedList(IsSelectAllChecked());
        else SetSelectAllChecked(AllRowsChecked());
        break;
    case LIST_ITEM_STATUS_CHECKED:
        if (selectAllRow) SetAllItemCheckedList(true);
        else if (AllRowsChecked()) SetSelectAllChecked(true);
        break;
    // With three rows all checked, unchecking one clears the select-all mark and leaves the other
    // two as they are.
    case LIST_ITEM_STATUS_UNCHECKED:
        if (selectAllRow) SetAllItemCheckedList(false);
        else SetSelectAllChecked(false);
        break;
    // Other statuses change no check mark, so they skip the update and the redraw.
    default: return;
    }
    UpdateConfirm();
    RequestRedraw(true);
}

void CheckedListForm::UpdateConfirm() {
    // While the rows are still awaited the item keeps its state, which is disabled after
    // SetUpBars.
    if (!m_pFooter || !HasRows()) return;
    m_pFooter->SetItemEnabled(0, CountChecked() > 0);
    m_pFooter->RequestRedraw();
}

// None and one have fixed texts; from two on the number goes into the format, so five checked rows
// pass n = 5.
String CheckedListForm::GetCountText() const {
    int n = CountChecked();
    if (n == 0) return Text(m_counts.none);
    if (n == 1) return Text(m_counts.one);
    return FormText::Formatted(m_counts.more, n);
}

// The count bar under the list; the confirming item is enabled while a row is checked.
result CheckedListForm::OnDraw() {
    if (!HasRows()) return E_SUCCESS;
    UpdateConfirm();
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetClientAreaCanvasN());
    if (!canvas) return E_SUCCESS;
    // The background is optional: without the picture the text is still drawn.
    if (Qel::Graphics::Bitmap* bar = Picture(u"RES_COMMON_IMAGE_SELECT_POPUP_BG"))
        canvas->DrawBitmap(Rectangle(0, ListHeight(), 480, kCountBarHeight), *bar);
    String text = GetCountText();
    Dimension size;
    Util::GetTextExtent(32, text, size, 1);
    // Centres the text by hand around x = 240: a text 200 wide starts at 140. One wider than the
    // screen is cut to 480 and so starts at 0, not at a negative x.
    int width = std::min(size.width, 480);
    Util::DrawText(canvas.get(), 240 - width / 2, ListHeight(), text, 32, Color::COLOR_WHITE, width, kCountBarHeight,
                   Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Qel::Graphics::TEXT_WRAP_NONE, true);
    return E_SUCCESS;
}

void CheckedListForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    // Compares with the ids given to the constructor, as a subclass may replace the default 101
    // and 102.
    if (actionId == m_nConfirmAction) OnConfirm();
    else if (actionId == m_nCancelAction && FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

CustomItem* CheckedListForm::CreateSelectAllItem(int itemWidth, int backgroundId, int textId) {
    Qel::Graphics::Bitmap* bg = Picture(u"RES_COMMON_IMAGE_SELECT_ALL_BG");
    // Tested before the item is allocated, so nothing has to be freed on this way out.
    if (!bg) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_MARK);
    item->AddElement(Rectangle(0, 0, 480, 100), backgroundId, *bg);
    item->AddElement(Rectangle(12, 0, 394, 100), textId, Text(u"STR_SELECT_ALL"), 38,
                     Color(119, 147, 210, 255), Color(119, 147, 210, 255), Color::COLOR_WHITE, true);
    return item;
}

// The element wins when both image and picture are given; with neither, the picture's place stays
// empty and the texts do not move. Both texts end at x = 406 (114 + 292), the same edge as the
// select-all text (12 + 394).
CustomItem* CheckedListForm::CreateRow(int itemWidth, const ICustomElement* image, const Qel::Graphics::Bitmap* picture,
                                       const String& title, const String& second, RowIds ids) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_MARK);
    if (image) item->AddElement(Rectangle(8, 2, 96, 96), ids.image, *image);
    else if (picture) item->AddElement(Rectangle(8, 2, 96, 96), ids.image, *picture);
    item->AddElement(Rectangle(114, 8, 292, 44), ids.title, title, 38, ids.titleColour, ids.titleColour,
                     ids.titleColour, true);
    item->AddElement(Rectangle(114, 52, 292, 30), ids.second, second, 30, TextColours::kSecondLine,
                     Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    return item;
}
