#pragma once
// A container whose children may reach past its bottom; a vertical drag
// scrolls them, and a scroll bar shows that they go on. Closing the overlay window hides the keypad of the edit
// field being typed into; a panel scrolled to keep that field above the
// keypad goes back where it was. Belongs to its container; main thread.

#include <vector>

#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/Panel.h"

namespace Qel { namespace Ui { namespace Controls {

enum ScrollPanelScrollDirection {
    SCROLL_PANEL_SCROLL_DIRECTION_VERTICAL = 0,
    SCROLL_PANEL_SCROLL_DIRECTION_HORIZONTAL = 1,
};

class ScrollPanel : public Panel {
public:
    result Construct(const Graphics::Rectangle& rect,
                     ScrollPanelScrollDirection direction = SCROLL_PANEL_SCROLL_DIRECTION_VERTICAL,
                     bool autoResizingEnabled = true);
    result Construct(const Graphics::Rectangle& rect, GroupStyle groupStyle) { return Construct(rect); }

    int GetScrollPosition() const { return scroll_; }
    result SetScrollPosition(int position, bool withAnimation = false);
    void ScrollToTop() { SetScrollPosition(0); }
    void ScrollToBottom() { SetScrollPosition(MaxScroll()); }
    // The height of what the children cover, at least the panel's.
    int GetClientAreaHeight() const;
    result CloseOverlayWindow();

    void AddScrollEventListener(IScrollEventListener& listener) { AddListenerTo(scrollListeners_, listener); }
    void RemoveScrollEventListener(IScrollEventListener& listener) { RemoveListenerFrom(scrollListeners_, listener); }
    void AddScrollPanelEventListener(IScrollPanelEventListener& listener) { AddListenerTo(panelListeners_, listener); }
    void RemoveScrollPanelEventListener(IScrollPanelEventListener& listener) { RemoveListenerFrom(panelListeners_, listener); }

    const char* GetTypeName() const override { return "ScrollPanel"; }
    // Its children, then the scroll bar while its content goes on past its
    // edge (above the keypad open over it).
    void Paint(UiPainter& painter) override;
    void DescribeState(std::string& out) const override;
    bool CanScroll(int dx, int dy) const override;

    // Host side: keeps a child in view (the driver scrolls to what it taps).
    void ScrollToControl(const Control& child);
    // An edit field inside opened or closed its overlay keypad: the panel
    // keeps the field above the keypad and tells its listeners; closed, it
    // scrolls back to where the keypad found it (when not scrolled since).
    void OnOverlayKeypadOpened(Control& edit, const Graphics::Rectangle& keypad);
    // Scrolls so that the field ends above the keypad (as far as it can).
    void KeepAboveKeypad(const Control& edit, const Graphics::Rectangle& keypad);
    void OnOverlayKeypadClosed(Control& edit);
    void OnOtherControlTouched(Control& edit);

protected:
    Graphics::Point GetClientOffset() const override { return Graphics::Point(0, -scroll_); }
    void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) override;

private:
    int MaxScroll() const;
    int KeypadOverlap() const;
    template <typename F> void NotifyPanel(F f);

    ScrollPanelScrollDirection direction_ = SCROLL_PANEL_SCROLL_DIRECTION_VERTICAL;
    int scroll_ = 0;
    int dragStartY_ = 0;
    int dragStartScroll_ = 0;
    // Where the panel stood when a keypad opened over it (-1: none open),
    // and where the keypad left it.
    int scrollBeforeKeypad_ = -1;
    int keypadScroll_ = 0;
    std::vector<IScrollEventListener*> scrollListeners_;
    std::vector<IScrollPanelEventListener*> panelListeners_;
};

}}}  // namespace Qel::Ui::Controls
