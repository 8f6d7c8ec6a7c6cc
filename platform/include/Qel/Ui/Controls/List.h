/*
 * Builds each row from the texts and pictures passed in, so callers never make row objects
 * themselves as they do with the provider lists. The style and item format are given once in
 * Construct and hold for the whole list, while the row base stores the rows and reports taps back
 * through OnRowTapped.
 */
#pragma once
// The older list of text rows (one or two lines, optional pictures) with
// caller item ids; taps go to item listeners. Rows belong to the list.

#include <vector>

#include "Qel/Ui/Controls/OwnedRowListBase.h"

namespace Qel { namespace Ui { namespace Controls {

// From 2 on the values come in pairs, the even one plain and the next odd one with a divider, as
// with MARK 4 and MARK_WITH_DIVIDER 5.
enum ListStyle {
    LIST_STYLE_NORMAL = 0,
    LIST_STYLE_NUMBER = 1,
    LIST_STYLE_RADIO = 2,
    LIST_STYLE_RADIO_WITH_DIVIDER = 3,
    LIST_STYLE_MARK = 4,
    LIST_STYLE_MARK_WITH_DIVIDER = 5,
    LIST_STYLE_ONOFF = 6,
    LIST_STYLE_ONOFF_WITH_DIVIDER = 7,
};

enum ListItemFormat {
    LIST_ITEM_SINGLE_TEXT = 0,
    LIST_ITEM_SINGLE_IMAGE = 1,
    LIST_ITEM_SINGLE_TEXT_IMAGE = 2,
    LIST_ITEM_DOUBLE_TEXT_FULLTEXT = 3,
    LIST_ITEM_DOUBLE_IMAGE_TEXT_FULLTEXT = 4,
};

class List : public OwnedRowListBase {
public:
    result Construct(const Graphics::Rectangle& rect, ListStyle style, ListItemFormat itemFormat, int row1Height,
                     int row2Height = 0, int column1Width = 0, int column2Width = 0);
    // Texts and pictures come by pointer so that a row can go without some of them. Rows added
    // without an itemId all get -1 and cannot be told apart by id.
    result AddItem(const Base::String* pText1, const Base::String* pText2, const Graphics::Bitmap* pBitmap1,
                   const Graphics::Bitmap* pBitmap2, int itemId = -1);
    result InsertItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                        const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2, int itemId = -1);
    result SetItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                     const Graphics::Bitmap* pBitmap1, const Graphics::Bitmap* pBitmap2, int itemId = -1);
    Base::String GetItemTextAt(int index) const;
    void AddItemEventListener(IItemEventListener& l) { AddListenerTo(itemListeners_, l); }
    void RemoveItemEventListener(IItemEventListener& l) { RemoveListenerFrom(itemListeners_, l); }

    const char* GetTypeName() const override { return "List"; }

protected:
    void OnRowTapped(int row, int elementId, ListItemBase& item) override;

private:
    // Const, so it only makes the row; putting it into the list is left to the calling method.
    ListItemBase* MakeRow(const Base::String* pText1, const Base::String* pText2, const Graphics::Bitmap* pBitmap1,
                          const Graphics::Bitmap* pBitmap2) const;
    // Takes no row, so the annex follows from the list's own settings and not from a single row.
    ListAnnexStyle Annex() const;

    ListStyle style_ = LIST_STYLE_NORMAL;
    ListItemFormat format_ = LIST_ITEM_SINGLE_TEXT;
    int row1Height_ = 100;
    int row2Height_ = 0;
    int column1Width_ = 0;
    std::vector<IItemEventListener*> itemListeners_;
};

}}}  // namespace Qel::Ui::Controls
