/*
 * Keeps a UI element's geometry, shown and enabled state, focus and listeners, and passes input
 * and painting to them. Screen position, visibility and enablement are not cached: they are worked
 * out by walking up through the owner, which is the parent container or the control whose chrome
 * this one belongs to. Touches and keys reach the listeners first and the control's own hook last,
 * while a focus change runs the hook first. Those calls can delete the control, so the loops hold
 * a shared life flag and test it before each listener. Redraw, focus and canvas requests go to the
 * active frame.
 */
#include "Qel/Ui/Control.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Container.h"
#include "Qel/Ui/Controls/Frame.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui {

using Graphics::Point;
using Graphics::Rectangle;

// Code that may outlast the control copies this pointer. The flag stays readable after the control
// is destroyed, and then reads false.
Control::Control() : alive_(std::make_shared<bool>(true)) {}

// The flag goes down before the parent and the frame are called, so a holder of the token already
// sees the control as dead while it is being unhooked.
Control::~Control() {
    *alive_ = false;
    // A child deleted directly leaves its container's list.
    if (parent_) parent_->DetachControl(*this);
    // The frame can still refer to this control, for instance as the focused one, so it is told
    // before the memory goes.
    if (Controls::Frame* frame = Controls::Frame::GetActiveFrame()) frame->ForgetControl(*this);
}

// Bounds are relative to the owner. A negative size is refused and leaves the old bounds in place,
// while zero is accepted. No redraw is requested here.
result Control::SetBounds(const Rectangle& rect) {
    if (rect.width < 0 || rect.height < 0) return E_INVALID_ARG;
    bounds_ = rect;
    return E_SUCCESS;
}
result Control::SetBounds(int x, int y, int width, int height) { return SetBounds(Rectangle(x, y, width, height)); }
void Control::GetBounds(int& x, int& y, int& width, int& height) const {
    x = bounds_.x; y = bounds_.y; width = bounds_.width; height = bounds_.height;
}
result Control::SetPosition(const Point& p) { return SetBounds(Rectangle(p.x, p.y, bounds_.width, bounds_.height)); }
result Control::SetPosition(int x, int y) { return SetPosition(Point(x, y)); }
result Control::SetSize(const Graphics::Dimension& d) { return SetBounds(Rectangle(bounds_.x, bounds_.y, d.width, d.height)); }
result Control::SetSize(int width, int height) { return SetSize(Graphics::Dimension(width, height)); }

// Adds the owner's origin to the local position. With bounds at (10, 20) and a parent whose client
// origin is (0, 100), the result starts at (10, 120). A chrome part is placed from the outer top
// left corner of its owner, not from the client origin, and a control without an owner is already
// in screen coordinates.
Rectangle Control::GetAbsoluteBounds() const {
    if (chromeOwner_) {
        Point origin = chromeOwner_->GetAbsoluteBounds().GetTopLeft();
        return Rectangle(origin.x + bounds_.x, origin.y + bounds_.y, bounds_.width, bounds_.height);
    }
    if (!parent_) return bounds_;
    Point origin = parent_->GetClientOriginOnScreen();
    return Rectangle(origin.x + bounds_.x, origin.y + bounds_.y, bounds_.width, bounds_.height);
}

// Only a real change asks for a redraw, so setting the same state again costs nothing.
result Control::SetShowState(bool state) {
    if (shown_ == state) return E_SUCCESS;
    shown_ = state;
    RequestRedraw(false);
    return E_SUCCESS;
}

// The next step up for IsVisible and IsEnabled. Null ends their walk.
Control* Control::GetOwner() const { return parent_ ? static_cast<Control*>(parent_) : chromeOwner_; }

// One hidden owner is enough to hide everything below it, even where the control's own flag is
// still set.
bool Control::IsVisible() const {
    for (const Control* c = this; c; c = c->GetOwner())
        if (!c->shown_) return false;
    return true;
}

// Paints at once through the frame, unlike RequestRedraw, which only schedules the work.
result Control::Draw() {
    Controls::Frame* frame = Controls::Frame::GetActiveFrame();
    if (!frame) return E_INVALID_STATE;
    return frame->PaintControl(*this);
}

result Control::Show() { return Draw(); }

void Control::RequestRedraw(bool show) const {
    if (Controls::Frame* frame = Controls::Frame::GetActiveFrame()) frame->ScheduleRedraw();
}

void Control::Invalidate(bool recursive) const { RequestRedraw(false); }

// Changes this control's flag alone. IsEnabled combines it with the owners' flags, so a control
// inside a disabled container stays disabled.
result Control::SetEnabled(bool enable) {
    enabled_ = enable;
    return E_SUCCESS;
}

bool Control::IsEnabled() const {
    for (const Control* c = this; c; c = c->GetOwner())
        if (!c->enabled_) return false;
    return true;
}

// The control must be focusable and visible up to its topmost owner. That is tested before the
// frame is looked up, so a hidden control gets E_INVALID_OPERATION even when no frame is active.
result Control::SetFocus() {
    if (!focusable_ || !IsVisible()) return E_INVALID_OPERATION;
    Controls::Frame* frame = Controls::Frame::GetActiveFrame();
    if (!frame) return E_INVALID_STATE;
    frame->MoveFocusTo(this);
    return E_SUCCESS;
}

bool Control::HasFocus() const {
    Controls::Frame* frame = Controls::Frame::GetActiveFrame();
    return frame && frame->GetFocusedControl() == this;
}

void Control::NotifyFocus(bool gained) {
    auto token = alive_;
    OnFocusChanged(gained);
    // The loop runs over a copy because a listener may add or remove listeners, which would
    // invalidate iterators into the member.
    std::vector<IFocusEventListener*> listeners = focusListeners_;
    for (IFocusEventListener* l : listeners) {
        // The token is a local copy of the shared pointer, so it can be read even when the
        // previous listener deleted this control.
        if (!*token) return;
        if (gained) l->OnFocusGained(*this);
        else l->OnFocusLost(*this);
    }
}

Graphics::Canvas* Control::GetCanvasN() const {
    Controls::Frame* frame = Controls::Frame::GetActiveFrame();
    if (!frame) {
        // The return value is a pointer, so the reason for a null goes into the last result.
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    return frame->CreateCanvasN(GetAbsoluteBounds());
}

result Control::AddTouchEventListener(ITouchEventListener& l) { return AddListenerTo(touchListeners_, l); }
result Control::RemoveTouchEventListener(ITouchEventListener& l) { return RemoveListenerFrom(touchListeners_, l); }
result Control::AddFocusEventListener(IFocusEventListener& l) { return AddListenerTo(focusListeners_, l); }
result Control::RemoveFocusEventListener(IFocusEventListener& l) { return RemoveListenerFrom(focusListeners_, l); }
result Control::AddKeyEventListener(IKeyEventListener& l) { return AddListenerTo(keyListeners_, l); }
result Control::RemoveKeyEventListener(IKeyEventListener& l) { return RemoveListenerFrom(keyListeners_, l); }

// Queues an event that ends in OnUserEventReceivedN. On success the list belongs to the event and
// then to the handler. On failure the caller still owns it.
result Control::SendUserEvent(Base::RequestId requestId, const Base::Collection::IList* args) const {
    Host::EventLoop* loop = Host::EventLoop::Main();
    if (!loop) loop = Host::EventLoop::Current();
    if (!loop) return E_INVALID_STATE;
    std::shared_ptr<const bool> token = alive_;
    Control* self = const_cast<Control*>(this);
    // The list travels in a box that frees it when the event is dropped:
    // the control is gone, or the loop ends before the event ran.
    struct ListBox {
        Base::Collection::IList* list = nullptr;
        ~ListBox() { delete list; }
    };
    // Copies of the closure share this one box, so the list has a single owner and is deleted
    // once.
    auto box = std::make_shared<ListBox>();
    box->list = const_cast<Base::Collection::IList*>(args);
    bool posted = loop->Post([token, self, requestId, box]() {
        if (!*token) return;   // nobody is left to own the list
        Base::Collection::IList* list = box->list;
        // The box is emptied before the handler runs. Otherwise its destructor would delete a list
        // that the handler already owns.
        box->list = nullptr;
        DispatchScope scope;
        self->OnUserEventReceivedN(requestId, list);
    });
    if (!posted) box->list = nullptr;   // a refused event leaves the list with the caller
    return posted ? E_SUCCESS : E_INVALID_STATE;
}

// The receiver owns the list, so the default handler deletes it. An override takes over that duty.
void Control::OnUserEventReceivedN(Base::RequestId, Base::Collection::IList* args) { delete args; }

// Tests the control's own shown flag, not those of its owners.
Control* Control::FindControlAt(const Point& screenPoint) {
    if (!shown_) return nullptr;
    return GetAbsoluteBounds().Contains(screenPoint) ? this : nullptr;
}

// Sends a touch to the listeners, then to OnTouchInput, and turns a press and release inside the
// control into OnTapped. The point is relative to the control's top left corner. In a control 100
// wide and 50 high, a press at (10, 10) released at (120, 10) is no tap, because the release is
// outside.
void Control::DispatchTouch(TouchStatus status, const Point& local, bool flick) {
    if (!IsEnabled()) return;
    DispatchScope scope;
    auto token = alive_;
    TouchEventInfo info(status, 0, flick);
    std::vector<ITouchEventListener*> listeners = touchListeners_;
    for (ITouchEventListener* l : listeners) {
        if (!*token) return;
        switch (status) {
        case TOUCH_PRESSED: l->OnTouchPressed(*this, local, info); break;
        case TOUCH_LONG_PRESSED: l->OnTouchLongPressed(*this, local, info); break;
        case TOUCH_RELEASED: l->OnTouchReleased(*this, local, info); break;
        case TOUCH_MOVED: l->OnTouchMoved(*this, local, info); break;
        case TOUCH_DOUBLE_PRESSED: l->OnTouchDoublePressed(*this, local, info); break;
        case TOUCH_FOCUS_IN: l->OnTouchFocusIn(*this, local, info); break;
        case TOUCH_FOCUS_OUT: l->OnTouchFocusOut(*this, local, info); break;
        // A cancelled touch has no listener call here, but it still clears the press below and
        // reaches OnTouchInput.
        default: break;
        }
    }
    if (!*token) return;
    bool inside = Rectangle(0, 0, bounds_.width, bounds_.height).Contains(local);
    if (status == TOUCH_PRESSED) pressedInside_ = inside;
    if (status == TOUCH_CANCELED) pressedInside_ = false;
    OnTouchInput(status, local, inside);
    // OnTouchInput may have deleted the control, so the members are not read again before this
    // test.
    if (!*token) return;
    if (status == TOUCH_RELEASED) {
        bool tap = pressedInside_ && inside;
        // Cleared before OnTapped, which may delete the control. It also keeps a second release
        // from counting as a tap without a new press.
        pressedInside_ = false;
        if (tap) OnTapped(local);
    }
}

// A key counts as consumed when a listener deletes the control, since nothing is left to ask. For
// listeners a long press takes precedence over the pressed flag.
bool Control::DispatchKey(KeyCode keyCode, bool pressed, bool longPress) {
    DispatchScope scope;
    auto token = alive_;
    std::vector<IKeyEventListener*> listeners = keyListeners_;
    for (IKeyEventListener* l : listeners) {
        if (!*token) return true;
        if (longPress) l->OnKeyLongPressed(*this, keyCode);
        else if (pressed) l->OnKeyPressed(*this, keyCode);
        else l->OnKeyReleased(*this, keyCode);
    }
    if (!*token) return true;
    // Listeners hear every key; only the control's own reaction consumes it.
    return OnKeyInput(keyCode, pressed);
}

void Control::Paint(UiPainter& painter) {
    if (!shown_) return;
    Rectangle screen = GetAbsoluteBounds();
    // A control outside the clip is normally skipped. While the painter is recording, PaintSelf
    // still runs so that its content gets into the report.
    bool away = painter.IsClippedAway(screen);
    if (away && !painter.IsRecording()) return;
    UiPainter::ControlScope painting(painter, *this);
    painter.PushClip(screen);
    PaintSelf(painter, screen);
    // The clip is removed before OnDraw, so it covers only what PaintSelf draws.
    painter.PopClip();
    if (away) return;   // laid out for the text report only: nothing was drawn
    painting.DrawCallback(*this);
    DispatchScope scope;
    OnDraw();
}

void Control::PaintBackground(UiPainter& painter, const Rectangle& screen) const {
    if (hasBackground_ && background_.GetAlpha() > 0) painter.Fill(screen, background_);
}

void Control::FireAction(const Control& source, const std::vector<IActionEventListener*>& listeners, int actionId) {
    DispatchScope scope;
    auto token = source.GetLifeToken();
    // The vector may be a member of the source and die with it, so the loop needs its own copy as
    // well as the token.
    std::vector<IActionEventListener*> copy = listeners;
    for (IActionEventListener* l : copy) {
        if (!*token) return;
        l->OnActionPerformed(source, actionId);
    }
}

}}  // namespace Qel::Ui
