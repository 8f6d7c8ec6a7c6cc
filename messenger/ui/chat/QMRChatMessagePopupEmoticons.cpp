// The emoticon picker: the 57 emoticons in a grid, the field collecting the
// codes picked, clear, insert and cancel. The room's input text plus the
// field's codes may not pass 2000 characters.
#include <memory>

#include "QMRChatMessageEmoticons.h"
#include "QMRChatMessagePopup.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/IconListViewItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

void QMRChatMessagePopup::EmoticonsPopup() {
    // RedrawEmoticonsPopup repeats the width and both heights when the screen turns, so a change
    // here has to be made there too.
    NewPopup(true, 438, __bPortrait ? 590 : 420, "IDS_COMMON_EMOTICONS");
    Rectangle client = __pPopup->GetClientAreaBounds();
    Rectangle fieldArea(30, 20, 301, 54);
    // The field's picture lies under it: both layers merged and stretched.
    std::unique_ptr<Bitmap> field(QMRImageConverter::GetResourceBitmapN(String("/chat/popup/parlo_search_field_input.9.png")));
    std::unique_ptr<Bitmap> effect(
        QMRImageConverter::GetResourceBitmapN(String("/chat/popup/parlo_search_field_input_effect.9.png")));
    std::unique_ptr<Bitmap> merged(QMRImageConverter::ApplyNinePatchedBitmap(fieldArea.GetSize(), field.get(), effect.get()));
    // The label is added before the edit field and shares its rectangle, which puts the picture
    // exactly beneath the codes. Without a merged picture the field simply has no back.
    if (merged) {
        auto* back = new Label();
        back->Construct(fieldArea, String());
        back->SetBackgroundBitmap(*merged);
        __pPopup->AddControl(*back);
    }
    __pCodeField = new EditField();
    __pCodeField->Construct(fieldArea, EDIT_FIELD_STYLE_NORMAL_SMALL, INPUT_STYLE_OVERLAY, false, TEXT_LIMIT);
    __pCodeField->SetName(String("IDC_EMOTICON_CODES"));
    __pCodeField->SetKeypadEnabled(false);
    // The field is disabled just below, so black has to be set for the disabled state as well as
    // for the normal one.
    for (EditTextColor status : {EDIT_TEXT_COLOR_NORMAL, EDIT_TEXT_COLOR_DISABLED, EDIT_TEXT_COLOR_HIGHLIGHTED})
        __pCodeField->SetTextColor(status, Color::COLOR_BLACK);
    // With the keypad off and the field disabled, its text changes only through the grid and the
    // clear button. EmoticonClear relies on this, as it expects whole codes.
    __pCodeField->SetEnabled(false);
    __pCodeField->SetFocusable(false);
    __pPopup->AddControl(*__pCodeField);

    AddButton(Rectangle(client.width - 80, 20, 54, 54), "", ACTION_CLEAR, &__pClearButton);
    __pClearButton->SetName(String("IDC_EMOTICON_CLEAR"));
    __pClearButton->SetText(String());
    std::unique_ptr<Bitmap> clear(QMRImageConverter::GetResourceBitmapN(String("/chat/popup/parlo_icon_clear.png")));
    std::unique_ptr<Bitmap> clearPressed(
        QMRImageConverter::GetResourceBitmapN(String("/chat/popup/parlo_icon_clear_press.png")));
    if (clear) __pClearButton->SetNormalBitmap(Qel::Graphics::Point(0, 6), *clear);
    if (clearPressed) __pClearButton->SetPressedBitmap(Qel::Graphics::Point(0, 6), *clearPressed);

    // The cell pictures are made before the grid gets its provider, because CreateItem reads them
    // from this list.
    GetEmoticonList();
    __nItemCount = EMOTICON_COUNT;
    __pEmoticonGrid = new IconListView();
    __pEmoticonGrid->Construct(Rectangle(23, 98, 384, client.height - 212), Dimension(EMOTICON_CELL, EMOTICON_CELL),
                               ICON_LIST_VIEW_STYLE_NORMAL, ICON_LIST_VIEW_SCROLL_DIRECTION_VERTICAL);
    __pEmoticonGrid->SetName(String("IDC_EMOTICON_GRID"));
    __pEmoticonGrid->SetItemBorderStyle(ICON_LIST_VIEW_ITEM_BORDER_STYLE_NONE);
    __pEmoticonGrid->SetTouchAnimationEnabled(true);
    __pEmoticonGrid->SetItemProvider(*this);
    __pEmoticonGrid->AddIconListViewItemEventListener(*this);
    __pPopup->AddControl(*__pEmoticonGrid);

    // The 66 is a margin of 28 on each side plus a gap of 10. A client width of 438 gives a half
    // of 186: insert spans 28 to 214 and cancel 224 to 410.
    int half = (client.width - 66) / 2;
    AddButton(Rectangle(28, client.height - 90, half, 60), "IDS_COMMON_INSERT", ACTION_INSERT, &__pInsertButton);
    // Insert is enabled only while the field holds a code: the first pick turns it on, and
    // EmoticonClear turns it off when the last code goes.
    __pInsertButton->SetEnabled(false);
    AddButton(Rectangle(half + 38, client.height - 90, half, 60), "IDS_COMMON_CANCEL", ACTION_CANCEL, &__pCancelButton);
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

void QMRChatMessagePopup::GetEmoticonList() {
    // The pictures are composed once and kept, so later openings reuse them.
    if (__pEmoticonItems) return;
    // The list owns its bitmaps, which is why each one is released from its unique_ptr when added.
    __pEmoticonItems = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    __pEmoticonItems->Construct(10);
    Rectangle cell(0, 0, EMOTICON_CELL, EMOTICON_CELL);
    Qel::Graphics::Canvas canvas;
    if (canvas.Construct(cell) != E_SUCCESS) return;
    Color window = __pPopup ? __pPopup->GetBackgroundColor() : Color::COLOR_WHITE;
    for (int i = 0; i < EMOTICON_COUNT; ++i) {
        // One canvas serves every cell, so it is repainted in the popup's colour first; otherwise
        // the previous emoticon would show through.
        canvas.FillRectangle(window, cell);
        std::unique_ptr<Bitmap> picture(QMRChatMessageEmoticons::GetEmoticonPathFromIndex(i, true));
        if (picture) canvas.DrawBitmap(Qel::Graphics::Point(11, 11), *picture);
        auto composed = std::make_unique<Bitmap>();
        // A missing picture leaves its cell empty.
        if (!picture || composed->Construct(canvas, cell) != E_SUCCESS) composed = std::make_unique<Bitmap>();
        // An entry is added even for a missing picture, so the position in the list stays the
        // emoticon's index, by which a tap looks up its code.
        __pEmoticonItems->Add(composed.release());
    }
}

IconListViewItem* QMRChatMessagePopup::CreateItem(int index) {
    auto* cell = __pEmoticonItems ? dynamic_cast<Bitmap*>(__pEmoticonItems->GetAt(index)) : nullptr;
    if (cell == nullptr) return nullptr;
    auto* item = new IconListViewItem();
    // A width of 0 marks the empty bitmap stored for a missing picture. The item then gets a blank
    // of the full cell size and keeps its place in the grid.
    if (cell->GetWidth() > 0) {
        item->Construct(*cell);
    } else {
        Bitmap blank;
        blank.Construct(Dimension(EMOTICON_CELL, EMOTICON_CELL), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        item->Construct(blank);
    }
    return item;
}

// Frees what CreateItem allocated with new.
bool QMRChatMessagePopup::DeleteItem(int, IconListViewItem* item) {
    delete item;
    return true;
}

void QMRChatMessagePopup::OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus) {
    if (__pCodeField == nullptr) return;
    String code = QMRChatMessageEmoticons::GetEmotiTextFromIndex(index);
    if (code.IsEmpty()) return;
    // The room's text and the codes now in the field count; cleared ones give room back.
    if (__nInputTextLen + __pCodeField->GetTextLength() + code.GetLength() > TEXT_LIMIT) {
        Notice(GetString("IDS_CHATVIEW_EXCEED_TEXT_LIMIT"), NOTICE_MS);
        return;
    }
    __pCodeField->InsertTextAtCursorPosition(code);
    __pCodeField->RequestRedraw();
    __pInsertButton->SetEnabled(true);
    __pInsertButton->RequestRedraw();
}

void QMRChatMessagePopup::EmoticonClear() {
    if (__pCodeField == nullptr) return;
    String text = __pCodeField->GetText();
    int at = -1;
    // The last code is taken to start at the last '['. In "[a][bc]" that is position 3, so 4
    // characters go and "[a]" stays. Without a '[' the field is left as it is.
    if (text.LastIndexOf(u'[', text.GetLength() - 1, at) != E_SUCCESS || at < 0) return;
    text.Remove(at, text.GetLength() - at);
    if (text.IsEmpty()) {
        __pInsertButton->SetEnabled(false);
        __pInsertButton->RequestRedraw();
    }
    __pCodeField->SetText(text);
    __pCodeField->RequestRedraw();
}

// The open controls are resized and moved, not built again, so the codes already picked survive a
// turn of the screen.
void QMRChatMessagePopup::RedrawEmoticonsPopup(bool portrait) {
    if (__pPopup == nullptr || __pEmoticonGrid == nullptr) return;
    __bPortrait = portrait;
    __pPopup->SetSize(438, portrait ? 590 : 420);
    Rectangle client = __pPopup->GetClientAreaBounds();
    // The 212 is the grid's top of 98 plus 114 kept below it. A client height of 500 gives a grid
    // 288 high that ends at 386, 24 above the buttons at 410.
    __pEmoticonGrid->SetSize(384, client.height - 212);
    __pInsertButton->SetPosition(28, client.height - 90);
    __pCancelButton->SetPosition(__pInsertButton->GetBounds().width + 38, client.height - 90);
    __pPopup->RequestRedraw();
}
