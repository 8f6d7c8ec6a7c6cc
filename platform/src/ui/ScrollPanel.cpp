#include "Qel/Ui/Controls/ScrollPanel.h"

#include <algorithm>

#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/TextEditBase.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Point;

result ScrollPanel::Construct(const Graphics::Rectangle& rect, ScrollPanelScrollDirection direction, bool) {
    direction_ = direction;
    return Panel::Construct(rect);
}

int ScrollPanel::GetClientAreaHeight() const {
    int bottom = GetHeight();
    for (Control* c : GetChildren())
        if (c->GetShowState()) bottom = std::max(bottom, c->GetY() + c->GetHeight());
    return bottom;
}

int ScrollPanel::MaxScroll() const { return std::max(0, GetClientAreaHeight() - GetHeight() + KeypadOverlap()); }

// While a field inside has its keypad open, the part of the panel the keypad
// covers can be scrolled past, so that its last field can come above it.
int ScrollPanel::KeypadOverlap() const {
    Frame* frame = Frame::GetActiveFrame();
    auto* edit = frame ? dynamic_cast<TextEditBase*>(frame->GetFocusedControl()) : nullptr;
    if (!edit || !edit->IsKeypadOpen() || !IsAncestorOf(*edit)) return 0;
    Graphics::Rectangle mine = GetAbsoluteBounds();
    return std::clamp(mine.y + mine.height - edit->GetKeypadBounds().y, 0, mine.height);
}

result ScrollPanel::SetScrollPosition(int position, bool) {
    int clamped = std::clamp(position, 0, MaxScroll());
    if (clamped == scroll_) return E_SUCCESS;
    scroll_ = clamped;
    RequestRedraw();
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IScrollEventListener*> listeners = scrollListeners_;
    for (IScrollEventListener* l : listeners) {
        if (!*token) return E_SUCCESS;
        l->OnScrollPositionChanged(*this, scroll_);
        if (!*token) return E_SUCCESS;
        if (scroll_ == 0) l->OnScrollEndReached(*this, SCROLL_END_EVENT_END_TOP);
        else if (scroll_ == MaxScroll()) l->OnScrollEndReached(*this, SCROLL_END_EVENT_END_BOTTOM);
    }
    return E_SUCCESS;
}

result ScrollPanel::CloseOverlayWindow() {
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) return E_SUCCESS;
    Control* focused = frame->GetFocusedControl();
    // Hiding the keypad reports the closing through OnOverlayKeypadClosed.
    if (auto* edit = dynamic_cast<TextEditBase*>(focused); edit && IsAncestorOf(*edit) && edit->IsKeypadOpen())
        edit->HideKeypad();
    return E_SUCCESS;
}

bool ScrollPanel::CanScroll(int dx, int dy) const {
    return std::abs(dy) >= std::abs(dx) && MaxScroll() > 0;
}

void ScrollPanel::OnTouchInput(TouchStatus status, const Point& local, bool) {
    if (status == TOUCH_PRESSED) {
        dragStartY_ = local.y;
        dragStartScroll_ = scroll_;
    } else if (status == TOUCH_MOVED) {
        SetScrollPosition(dragStartScroll_ - (local.y - dragStartY_));
    }
}

void ScrollPanel::ScrollToControl(const Control& child) {
    if (!IsAncestorOf(child)) return;
    Graphics::Rectangle abs = child.GetAbsoluteBounds();
    Graphics::Rectangle mine = GetAbsoluteBounds();
    if (abs.y < mine.y) SetScrollPosition(scroll_ - (mine.y - abs.y));
    else if (abs.y + abs.height > mine.y + mine.height)
        SetScrollPosition(scroll_ + (abs.y + abs.height - (mine.y + mine.height)));
}

template <typename F>
void ScrollPanel::NotifyPanel(F f) {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IScrollPanelEventListener*> listeners = panelListeners_;
    for (IScrollPanelEventListener* l : listeners) {
        if (!*token) return;
        f(*l);
    }
}

void ScrollPanel::KeepAboveKeypad(const Control& edit, const Graphics::Rectangle& keypad) {
    Graphics::Rectangle field = edit.GetAbsoluteBounds();
    if (field.y + field.height > keypad.y) SetScrollPosition(scroll_ + field.y + field.height - keypad.y);
    keypadScroll_ = scroll_;
}

void ScrollPanel::OnOverlayKeypadOpened(Control& edit, const Graphics::Rectangle& keypad) {
    // The first keypad of a run keeps the place to come back to.
    if (scrollBeforeKeypad_ < 0) scrollBeforeKeypad_ = scroll_;
    KeepAboveKeypad(edit, keypad);
    NotifyPanel([&](IScrollPanelEventListener& l) {
        l.OnOverlayControlCreated(edit);
        l.OnOverlayControlOpened(edit);
    });
}

void ScrollPanel::OnOverlayKeypadClosed(Control& edit) {
    // Scrolled for the keypad: back where the keypad found the panel, unless
    // the panel was scrolled since (then within the content only).
    int back = scrollBeforeKeypad_ >= 0 && scroll_ == keypadScroll_ ? scrollBeforeKeypad_ : scroll_;
    scrollBeforeKeypad_ = -1;
    SetScrollPosition(back);   // clamped to the content without the keypad
    NotifyPanel([&](IScrollPanelEventListener& l) { l.OnOverlayControlClosed(edit); });
}

void ScrollPanel::OnOtherControlTouched(Control& edit) {
    NotifyPanel([&](IScrollPanelEventListener& l) { l.OnOtherControlSelected(edit); });
}

void ScrollPanel::Paint(UiPainter& painter) {
    Panel::Paint(painter);
    const int most = MaxScroll();
    if (!GetShowState() || most == 0) return;
    const Graphics::Rectangle screen = GetAbsoluteBounds();
    if (painter.CanSkip(screen)) return;
    UiPainter::ControlScope painting(painter, *this);
    painter.PushClip(screen);
    // Above an open keypad, whichever field it types into.
    Graphics::Rectangle view = screen;
    Frame* frame = Frame::GetActiveFrame();
    if (auto* edit = frame ? dynamic_cast<TextEditBase*>(frame->GetFocusedControl()) : nullptr; edit && edit->IsKeypadOpen())
        view.height = std::clamp(edit->GetKeypadBounds().y - screen.y, 0, screen.height);
    painter.ScrollBar(*this, view, scroll_, view.height + most);
    painter.PopClip();
}

void ScrollPanel::DescribeState(std::string& out) const {
    if (scroll_) out += " scroll=" + std::to_string(scroll_);
}

}}}  // namespace Qel::Ui::Controls
