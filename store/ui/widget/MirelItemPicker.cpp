/*
 * Keeps a selected index into a list of texts and shows the matching text on a button. A press on
 * the button makes OpenPopup create a popup whose rows carry their list index as item id; a chosen
 * row comes back through SetSelectedItemIndex, which updates the button and tells the listener,
 * and then ClosePopup deletes the popup. The picker holds only a pointer to the list, so the list
 * has to outlive its use here. Construct must come before SetItemList, because the button is
 * needed to show the selection.
 */
#include "widget/MirelItemPicker.h"

#include <algorithm>

#include "view/MirelViewLog.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/List.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

// ---- popup ----

MIResult MirelItemPickerPopup::Create(MirelItemPicker* picker, MIString title,
                                      Qel::Base::Collection::ArrayListT<MIString>* items)
{
    if (picker == nullptr || items == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    auto* panel = new Panel();
    // The height of 10 is provisional: the panel gets its real bounds from the client area once
    // the popup itself has been constructed.
    result r = panel->Construct(Rectangle(0, 0, 388, 10));
    if (IsFailed(r)) {
        delete panel;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    panel->SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
    Qel::Graphics::Dimension size(388 - 10, 10);
    picker_ = picker;
    // Rows are 80 high and the list stops growing at 300: two items give 160, while four would
    // need 320 and get 300.
    int listHeight = std::min(80 * items->GetCount(), 300);
    auto* list = new List();
    list->SetName(MIString("IDC_PICKER_LIST"));
    r = list->Construct(Rectangle(0, 10, size.width - 5, listHeight), LIST_STYLE_RADIO, LIST_ITEM_SINGLE_TEXT, 80, 0,
                        373, 0);
    if (!IsFailed(r)) {
        list->AddItemEventListener(*this);
        list->SetTextOfEmptyList(String());
        r = panel->AddControl(*list);
    }
    // The list is not yet a child of the panel, so both are deleted. Further down, deleting the
    // panel takes the added list with it, which is why list_ is cleared there.
    if (IsFailed(r)) {
        delete list;
        delete panel;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    list_ = list;
    size.height = 10 + 10 + listHeight;
    // The index doubles as the item id, which OnItemStateChanged passes on as the new selection.
    for (int i = 0; i < items->GetCount(); ++i) {
        String text;
        items->GetAt(i, text);
        list->AddItem(&text, nullptr, nullptr, nullptr, i);
    }
    if (picker->SelectedItemIndex() >= 0) list->SetItemChecked(picker->SelectedItemIndex(), true);
    size.width += 10;
    // For two items the height is 10 + 10 + 160 = 180, then 267 with this addition; the width goes
    // from 378 back to 388.
    size.height += 87;
    r = Construct(true, size);
    if (!IsFailed(r) && !title.IsEmpty()) SetTitleText(title);
    if (!IsFailed(r)) {
        Rectangle client = GetClientAreaBounds();
        panel->SetBounds(Rectangle(0, 0, client.width, client.height));
        r = AddControl(*panel);
    }
    if (IsFailed(r)) {
        delete panel;
        list_ = nullptr;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

void MirelItemPickerPopup::OnItemStateChanged(const Qel::Ui::Control&, int, int itemId, Qel::Ui::ItemStatus)
{
    if (picker_ == nullptr) return;
    // The listener runs inside SetSelectedItemIndex while this popup is still open. The local copy
    // keeps the picker reachable even if the listener closes the popup itself.
    MirelItemPicker* picker = picker_;
    picker->SetSelectedItemIndex(itemId);
    // Deletes this popup: nothing of it is touched afterwards.
    picker->ClosePopup();
}

bool MirelItemPickerPopup::OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed)
{
    if (keyCode != Qel::Ui::KEY_BACK) return false;
    // Deletes this popup: nothing of it is touched afterwards.
    if (pressed && picker_ != nullptr) picker_->ClosePopup();
    // Both press and release of the back key count as handled, but only the press closes the
    // popup.
    return true;
}

// ---- picker ----

MirelItemPicker::~MirelItemPicker() { ClosePopup(); }

MIResult MirelItemPicker::Construct(Rectangle& bounds, MIString title, MIString placeholder)
{
    title_ = title;
    placeholder_ = placeholder;
    // The 44 must match the title label's 34 plus the gap of 10 added to y below; with a title the
    // button then fills the picker's height exactly, 44 + 60 = 104.
    bounds.height = 60 + (title.IsEmpty() ? 0 : 44);
    MIREL_VIEW_TRY(Panel::Construct(bounds));
    SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
    int y = 0;
    if (!title.IsEmpty()) {
        auto* label = new Label();
        result r = label->Construct(Rectangle(0, 0, bounds.width, 34), title);
        if (!IsFailed(r)) {
            label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
            // Light, as the pickers stand on the store's black forms.
            label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
            label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
            label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
            r = AddControl(*label);
        }
        if (IsFailed(r)) {
            delete label;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        y = label->GetHeight() + 10;
    }
    auto* button = new Button();
    button->SetName(MIString("IDC_PICKER_BUTTON"));
    result r = button->Construct(Rectangle(0, y, bounds.width, 60), String());
    if (!IsFailed(r)) {
        button->SetActionId(ACTION_OPEN);
        button->AddActionEventListener(*this);
        r = AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    button_ = button;
    selected_ = -1;
    // With selected_ at -1 this shows the placeholder. It needs button_, so that is stored first.
    return UpdatePickerButton();
}

void MirelItemPicker::SetItemList(Qel::Base::Collection::ArrayListT<MIString>* items)
{
    items_ = items;
    // A new list selects its first item without telling the listener; a null or empty one selects
    // nothing and brings back the placeholder.
    selected_ = items != nullptr && items->GetCount() > 0 ? 0 : -1;
    UpdatePickerButton();
}

void MirelItemPicker::SetSelectedItemIndex(int index)
{
    // Choosing the row already selected changes nothing and sends no event, though the popup still
    // closes.
    if (index == selected_) return;
    selected_ = index;
    if (!IsFailed(UpdatePickerButton()) && listener_ != nullptr) listener_->OnItemChanged(*this, index);
}

MIString MirelItemPicker::SelectedItemString() const
{
    String text;
    // Without a selected item the answer is an empty string, not the placeholder shown on the
    // button.
    if (items_ == nullptr || IsFailed(items_->GetAt(selected_, text))) return String();
    return text;
}

MIResult MirelItemPicker::UpdatePickerButton()
{
    MIREL_VIEW_REQUIRE(button_);
    String text = placeholder_;
    if (items_ != nullptr && selected_ >= 0) {
        result r = items_->GetAt(selected_, text);
        // A failed lookup returns before SetText, so the button keeps its former text and
        // SetSelectedItemIndex does not call the listener.
        if (IsFailed(r)) {
            MIREL_VIEW_FAILED(r);
            return r;
        }
    }
    button_->SetText(text);
    button_->RequestRedraw(true);
    return E_SUCCESS;
}

void MirelItemPicker::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (actionId == ACTION_OPEN && items_ != nullptr) OpenPopup();
}

MIResult MirelItemPicker::OpenPopup()
{
    MIREL_VIEW_REQUIRE(items_);
    // An earlier popup is deleted first, as popup_ is the one pointer through which a popup is
    // owned.
    ClosePopup();
    popup_ = new MirelItemPickerPopup();
    result r = popup_->Create(this, title_, items_);
    if (!IsFailed(r)) r = popup_->SetShowState(true);
    if (!IsFailed(r)) r = popup_->Show();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete popup_;
        popup_ = nullptr;
    }
    return r;
}

void MirelItemPicker::ClosePopup()
{
    // Deleting null does nothing, so this may be called with no popup open, as the destructor and
    // OpenPopup do.
    delete popup_;
    popup_ = nullptr;
}
