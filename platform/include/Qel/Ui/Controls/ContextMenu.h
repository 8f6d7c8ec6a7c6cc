#pragma once
// A menu of texts with action ids shown next to an anchor point. Tapping an
// item hides the menu and performs the item's action id; a tap outside or
// the back key hides it. The caller owns the menu. Main thread.

#include <memory>
#include <vector>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

enum ContextMenuStyle { CONTEXT_MENU_STYLE_LIST = 0, CONTEXT_MENU_STYLE_GRID = 1, CONTEXT_MENU_STYLE_ICON = 2 };
enum ContextMenuAnchorDirection {
    CONTEXT_MENU_ANCHOR_DIRECTION_LEFTWARD = 0,
    CONTEXT_MENU_ANCHOR_DIRECTION_RIGHTWARD = 1,
    CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD = 2,
    CONTEXT_MENU_ANCHOR_DIRECTION_DOWNWARD = 3,
    CONTEXT_MENU_ANCHOR_DIRECTION_AUTO = 4,
};

class ContextMenu : public Control {
public:
    static constexpr int ITEM_HEIGHT = 80;
    static constexpr int MENU_WIDTH = 320;

    ContextMenu();
    ~ContextMenu() override;

    result Construct(const Graphics::Point& anchor, ContextMenuStyle style,
                     ContextMenuAnchorDirection direction = CONTEXT_MENU_ANCHOR_DIRECTION_AUTO);
    result AddItem(const Base::String& text, int actionId);
    result AddItem(const Base::String& text, int actionId, const Graphics::Bitmap& normalBitmap,
                   const Graphics::Bitmap* pPressedBitmap = nullptr);
    result InsertItemAt(int index, const Base::String& text, int actionId);
    result SetItemAt(int index, const Base::String& text, int actionId);
    result RemoveItemAt(int index);
    result RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int GetItemIndexFromActionId(int actionId) const;
    int GetItemActionIdAt(int index) const;
    Base::String GetItemTextAt(int index) const;
    result SetAnchorPosition(const Graphics::Point& anchor);
    // The menu's background and its items' text colour (a dark grey and
    // white unless set).
    result SetColor(const Graphics::Color& color) { color_ = color; return E_SUCCESS; }
    result SetItemTextColor(const Graphics::Color& color) { textColor_ = color; return E_SUCCESS; }
    Graphics::Color GetColor() const { return color_; }
    Graphics::Color GetItemTextColor() const { return textColor_; }
    void AddActionEventListener(IActionEventListener& l) { AddListenerTo(actionListeners_, l); }
    void RemoveActionEventListener(IActionEventListener& l) { RemoveListenerFrom(actionListeners_, l); }

    result SetShowState(bool state) override;
    result Show();

    const char* GetTypeName() const override { return "ContextMenu"; }
    void DescribeState(std::string& out) const override;

    // Host side: chooses item i as a tap would.
    result ChooseItem(int index);

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTapped(const Graphics::Point& local) override;
    void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) override;
    bool OnKeyInput(KeyCode keyCode, bool pressed) override;

private:
    void Layout();
    struct Item {
        Base::String text;
        int actionId;
        std::shared_ptr<Graphics::Bitmap> icon;
    };
    std::vector<Item> items_;
    Graphics::Point anchor_;
    ContextMenuStyle style_ = CONTEXT_MENU_STYLE_LIST;
    ContextMenuAnchorDirection direction_ = CONTEXT_MENU_ANCHOR_DIRECTION_AUTO;
    Graphics::Color color_ = Graphics::Color(0x30, 0x34, 0x3C);
    Graphics::Color textColor_ = Graphics::Color::COLOR_WHITE;
    std::vector<IActionEventListener*> actionListeners_;
};

}}}  // namespace Qel::Ui::Controls
