/*
 * Builds list rows from up to two texts and two bitmaps in a fixed layout. Adding, inserting and
 * replacing all go through MakeRow, which lays out a CustomItem from the sizes Construct stored,
 * so Construct must come first. The list style decides the annex, which in turn sets the room left
 * for text and how a tap changes the check state.
 */
#include "Qel/Ui/Controls/List.h"

#include "Qel/Ui/Controls/CustomItem.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Rectangle;

namespace {
// Element ids within a row. GetItemTextAt finds the first text by kText1, so MakeRow must use the
// same ids.
constexpr int kText1 = 0;
constexpr int kText2 = 1;
constexpr int kBitmap1 = 2;
constexpr int kBitmap2 = 3;
}  // namespace

result List::Construct(const Rectangle& rect, ListStyle style, ListItemFormat itemFormat, int row1Height,
                       int row2Height, int column1Width, int) {
    // The second row may be 0 high, and MakeRow then leaves out the second text.
    if (row1Height <= 0 || row2Height < 0) return E_INVALID_ARG;
    style_ = style;
    format_ = itemFormat;
    row1Height_ = row1Height;
    row2Height_ = row2Height;
    column1Width_ = column1Width;
    return SetBounds(rect);
}

ListAnnexStyle List::Annex() const {
    switch (style_) {
    case LIST_STYLE_RADIO:
    case LIST_STYLE_RADIO_WITH_DIVIDER: return LIST_ANNEX_STYLE_RADIO;
    case LIST_STYLE_MARK:
    case LIST_STYLE_MARK_WITH_DIVIDER: return LIST_ANNEX_STYLE_MARK;
    case LIST_STYLE_ONOFF:
    case LIST_STYLE_ONOFF_WITH_DIVIDER: return LIST_ANNEX_STYLE_ONOFF_SLIDING;
    default: return LIST_ANNEX_STYLE_NORMAL;
    }
}

ListItemBase* List::MakeRow(const Base::String* pText1, const Base::String* pText2, const Graphics::Bitmap* pBitmap1,
                            const Graphics::Bitmap* pBitmap2) const {
    auto* item = new CustomItem();
    int width = GetWidth();
    int height = row1Height_ + row2Height_;
    item->Construct(Graphics::Dimension(width, height), Annex());
    int x = 12;
    // Example for a row 480 wide with row1Height_ 100 and column1Width_ 0: the side is 88, so x
    // moves from 12 to 110 and the text gets 480 - 110 - 12 = 358.
    if (pBitmap1 && pBitmap1->GetWidth() > 0) {
        int side = column1Width_ > 0 ? column1Width_ : row1Height_ - 12;
        item->AddElement(Rectangle(x, 6, side, row1Height_ - 12), kBitmap1, *pBitmap1);
        x += side + 10;
    }
    int textWidth = width - x - (Annex() == LIST_ANNEX_STYLE_NORMAL ? 12 : 92);
    // In the same row the second bitmap is 88 square and starts at x 380, which cuts the text to
    // 358 - 98 = 260.
    if (pBitmap2 && pBitmap2->GetWidth() > 0) {
        int side = row1Height_ - 12;
        item->AddElement(Rectangle(width - side - 12, 6, side, side), kBitmap2, *pBitmap2);
        textWidth -= side + 10;
    }
    if (pText1)
        item->AddElement(Rectangle(x, 0, textWidth, row1Height_), kText1, *pText1, 30, Color::COLOR_BLACK,
                         Color::COLOR_BLACK, Color::COLOR_BLACK);
    if (pText2 && row2Height_ > 0)
        item->AddElement(Rectangle(x, row1Height_, textWidth, row2Height_), kText2, *pText2, 24, Color(0x60, 0x60, 0x60),
                         Color(0x60, 0x60, 0x60), Color(0x60, 0x60, 0x60));
    return item;
}

result List::AddItem(const Base::String* pText1, const Base::String* pText2, const Graphics::Bitmap* pBitmap1,
                     const Graphics::Bitmap* pBitmap2, int itemId) {
    return InsertItemAt(GetItemCount(), pText1, pText2, pBitmap1, pBitmap2, itemId);
}

result List::InsertItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                          const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2, int itemId) {
    return InsertRow(index, MakeRow(pText1, pText2, pBitmap1, pBitmap2), itemId);
}

result List::SetItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                       const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2, int itemId) {
    return ReplaceRow(index, MakeRow(pText1, pText2, pBitmap1, pBitmap2), itemId);
}

Base::String List::GetItemTextAt(int index) const {
    ListItemBase* item = RowAt(index);
    return item ? item->GetElementText(kText1) : Base::String();
}

void List::OnRowTapped(int row, int, ListItemBase&) {
    ListAnnexStyle annex = Annex();
    CheckMode mode = annex == LIST_ANNEX_STYLE_NORMAL ? CHECK_NONE : (annex == LIST_ANNEX_STYLE_RADIO ? CHECK_RADIO : CHECK_TOGGLE);
    // The check state changes before the listeners run, so they are told the new status.
    ItemStatus status = ToggleOnTap(row, mode);
    RequestRedraw();
    auto token = GetLifeToken();
    // A listener may change the listener list or destroy this list. The loop therefore walks a
    // copy and tests the token before each call, ahead of touching any member.
    std::vector<IItemEventListener*> listeners = itemListeners_;
    for (IItemEventListener* l : listeners) {
        if (!*token) return;
        l->OnItemStateChanged(*this, row, GetItemIdAt(row), status);
    }
}

}}}  // namespace Qel::Ui::Controls
