#pragma once
// What the header and the footer share: a bar of items (tabs or buttons)
// with action ids, optional left and right buttons, enabled, selected and
// badge state per item, colours per status and action listeners. A tap on
// an enabled item or button performs its action id. The bar belongs to its
// form. Main thread only.

#include <vector>

#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/ButtonItem.h"

namespace Qel { namespace Ui { namespace Controls {

class ActionBarBase : public Control {
public:
    ActionBarBase() = default;
    ~ActionBarBase() override = default;

    result SetStyle(int style) { style_ = style; RequestRedraw(); return E_SUCCESS; }
    int GetStyle() const { return style_; }

    int GetItemCount() const { return static_cast<int>(items_.size()); }
    result RemoveItemAt(int index);
    result RemoveAllItems();
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;
    result SetItemSelected(int index);
    int GetSelectedItemIndex() const { return selected_; }
    result SetItemNumberedBadgeIcon(int index, int number);
    int GetItemNumberedBadge(int index) const;
    // The text of an item, for readers of the bar.
    Base::String GetItemText(int index) const;
    int GetItemActionId(int index) const;

    result SetButton(ButtonPosition position, const ButtonItem& button);
    result RemoveButtonAt(ButtonPosition position);
    result RemoveAllButtons();
    bool IsButtonSet(ButtonPosition position) const { return buttonSet_[position]; }
    // Host side: the button set at a place, for readers of the bar; null
    // when none is set there.
    const ButtonItem* GetButtonItem(ButtonPosition position) const {
        return (position == BUTTON_POSITION_LEFT || position == BUTTON_POSITION_RIGHT) && buttonSet_[position]
                   ? &buttons_[position]
                   : nullptr;
    }
    result SetButtonEnabled(ButtonPosition position, bool enable);
    bool IsButtonEnabled(ButtonPosition position) const { return buttonEnabled_[position]; }

    result SetColor(const Graphics::Color& color) { SetBackgroundColor(color); return E_SUCCESS; }
    Graphics::Color GetColor() const { return GetBackgroundColor(); }
    result SetItemColor(int status, const Graphics::Color& color);
    result SetButtonColor(int status, const Graphics::Color& color);
    result SetItemTextColor(int status, const Graphics::Color& color);
    result SetTextColor(const Graphics::Color& color) { return SetItemTextColor(BUTTON_ITEM_STATUS_NORMAL, color); }

    void AddActionEventListener(IActionEventListener& listener) { AddListenerTo(actionListeners_, listener); }
    void RemoveActionEventListener(IActionEventListener& listener) { RemoveListenerFrom(actionListeners_, listener); }

    void DescribeState(std::string& out) const override;

    // Host side: where item i and a button sit, in screen coordinates.
    Graphics::Rectangle GetItemScreenBounds(int index) const;
    Graphics::Rectangle GetButtonScreenBounds(ButtonPosition position) const;
    // Taps item i as a finger would; false when it is missing or disabled.
    bool TapItem(int index);

protected:
    result AddBarItem(const BarItemBase& item);
    result InsertBarItemAt(int index, const BarItemBase& item);
    result SetBarItemAt(int index, const BarItemBase& item);
    // The part of the bar local rectangle the items share.
    virtual Graphics::Rectangle ItemsArea() const;
    // Local rectangle of the extra button (the footer's back button) or empty.
    virtual Graphics::Rectangle ExtraButtonArea() const { return Graphics::Rectangle(); }
    virtual void OnExtraButtonTapped() {}
    Graphics::Rectangle ButtonArea(ButtonPosition position) const;
    void PaintItems(UiPainter& painter, const Graphics::Rectangle& screen);
    void OnTapped(const Graphics::Point& local) override;
    void PerformAction(int actionId);
    // Tab and segmented styles keep one item selected.
    virtual bool IsTabStyle() const = 0;

private:
    struct Entry {
        BarItemBase item;
        bool enabled = true;
        int badge = 0;
    };
    Graphics::Rectangle ItemRect(int index) const;

    int style_ = 0;
    std::vector<Entry> items_;
    int selected_ = -1;
    ButtonItem buttons_[2];
    bool buttonSet_[2] = {false, false};
    bool buttonEnabled_[2] = {true, true};
    Graphics::Color itemColors_[BarItemBase::STATUS_COUNT];
    bool itemColorSet_[BarItemBase::STATUS_COUNT] = {};
    Graphics::Color buttonColors_[BarItemBase::STATUS_COUNT];
    Graphics::Color textColors_[BarItemBase::STATUS_COUNT];
    bool textColorSet_[BarItemBase::STATUS_COUNT] = {};
    std::vector<IActionEventListener*> actionListeners_;
};

}}}  // namespace Qel::Ui::Controls
