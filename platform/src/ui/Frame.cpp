/*
 * Runs the screen: a stack of forms with one current, a list of windows above it, and the touches,
 * keys and turns injected into them. A press picks the captured control, which gets the moves and
 * release that follow; keys try the focused control first, then the top window or the current
 * form. Redraw paints form, open keypad and windows onto one canvas, and ScheduleRedraw gathers
 * changes into one posted paint. focused_, captured_, current_ and windows_ are plain pointers
 * that have to be cleared when their control goes, and handlers may close things, hence the live
 * flag, life tokens and copied lists.
 */
#include "Qel/Ui/Controls/Frame.h"

#include <algorithm>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/TextEditBase.h"
#include "Qel/Ui/UiDriver.h"
#include "Qel/Ui/WindowJudge.h"
#include "ui/FormReport.h"
#include "ui/TextRecorder.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
// Live frames in construction order; the last is the active one.
std::vector<Frame*>& LiveFrames() {
    // Made on first use, so a frame built during static initialisation finds the list ready.
    static std::vector<Frame*> frames;
    return frames;
}

// After a form is closed: the allocator keeps the pages it freed in the
// middle of its heap (a closed picture viewer's megabytes stay resident),
// so once the events of this turn are handled it is asked to give them back.
void ReturnFreedPagesSoon() {
#if defined(__GLIBC__)
    if (Host::EventLoop* loop = Host::EventLoop::Current()) loop->Post([] { malloc_trim(0); });
#endif
}

bool IsLandscape(OrientationStatus s) {
    return s == ORIENTATION_STATUS_LANDSCAPE || s == ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}
}  // namespace

// The flag is shared so that a posted paint or an input method still on the stack can read it
// after the frame is gone.
Frame::Frame() : liveFlag_(std::make_shared<bool>(true)) {
    SetBounds(Rectangle(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    LiveFrames().push_back(this);
    UiDriver::RegisterControlChannelCommands();
    WindowJudge::JudgeIntoFileOfTheEnvironment();
}

// The order matters. The flag falls first, then the pointers are cleared so that nothing reached
// from a child's destructor finds a control about to go. The frame leaves the live list last,
// because forms look it up through GetActiveFrame while they are destroyed.
Frame::~Frame() {
    *liveFlag_ = false;
    windows_.clear();
    current_ = nullptr;
    focused_ = nullptr;
    captured_ = nullptr;
    // Forms go while the frame is still whole (they reach it in destructors).
    DestroyChildren();
    auto& frames = LiveFrames();
    // Erased by value, as the frame need not be the newest. When the active one goes, the one
    // constructed before it becomes active.
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

Frame* Frame::GetActiveFrame() { return LiveFrames().empty() ? nullptr : LiveFrames().back(); }

result Frame::Construct() {
    canvas_ = std::make_unique<Graphics::Canvas>();
    result r = canvas_->Construct(Rectangle(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    // Without a canvas CreateCanvasN reports E_INVALID_STATE; the next Redraw tries to make one
    // again.
    if (IsFailed(r)) canvas_.reset();
    return r;
}

// The current form's orientation wins over the device's: a form fixed to landscape makes the
// screen landscape even while orientation_ is portrait.
Dimension Frame::GetScreenSize() const {
    OrientationStatus s = current_ ? current_->GetOrientationStatus() : orientation_;
    return IsLandscape(s) ? Dimension(SCREEN_HEIGHT, SCREEN_WIDTH) : Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
}

// Takes forms only, and refuses others before the container has changed. The first form becomes
// current by itself; later ones wait in the stack until SetCurrentForm.
result Frame::AddControl(const Control& control) {
    const Form* form = dynamic_cast<const Form*>(&control);
    if (!form) return E_INVALID_ARG;
    result r = Container::AddControl(control);
    if (IsFailed(r)) return r;
    if (!current_) current_ = const_cast<Form*>(form);
    ScheduleRedraw();
    return E_SUCCESS;
}

// Compares addresses among the direct children, so a form that was not added to this frame gives
// null. It also turns the caller's const reference into a pointer the frame may change.
Form* Frame::FindForm(const Control& control) const {
    for (Control* c : GetChildren())
        if (c == &control) return dynamic_cast<Form*>(c);
    return nullptr;
}

// Searches from the top of the stack. If A, B and C were made current in that order, removing C
// brings back B. With no form left current_ stays null.
void Frame::PromoteTopForm() {
    current_ = nullptr;
    const auto& children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Form* f = dynamic_cast<Form*>(*it)) {
            current_ = f;
            break;
        }
}

result Frame::RemoveControl(const Control& control) {
    Form* form = FindForm(control);
    if (!form) return E_OBJ_NOT_FOUND;
    // Noted before ForgetControl clears current_. Focus and pointers are dropped while the form is
    // still in the tree, because removal may destroy it; `form` is not used after that.
    bool wasCurrent = form == current_;
    if (wasCurrent) current_ = nullptr;
    DropFocusWithin(*form);
    ForgetControl(*form);
    result r = Container::RemoveControl(control);
    if (wasCurrent) PromoteTopForm();
    ScheduleRedraw();
    ReturnFreedPagesSoon();
    return r;
}

// The form has to be in the frame already; being made current does not add it.
result Frame::SetCurrentForm(const Form& form) {
    Form* f = FindForm(form);
    if (!f) return E_INVALID_ARG;
    // InjectOrientation reaches only forms that were in the frame at the time of the turn. One
    // added later catches up here.
    if (f->GetOrientation() == ORIENTATION_AUTOMATIC_FOUR_DIRECTION)
        f->ApplyScreenOrientation(orientation_, IsLandscape(orientation_) ? Dimension(SCREEN_HEIGHT, SCREEN_WIDTH)
                                                                          : Dimension(SCREEN_WIDTH, SCREEN_HEIGHT));
    // Focus that is on the new form or inside it is kept.
    if (f != current_ && focused_ && !(focused_ == f || f->IsAncestorOf(*focused_))) {
        // Another form comes up: the keypad of the old one closes.
        if (auto* edit = dynamic_cast<TextEditBase*>(focused_); edit && edit->IsKeypadOpen()) edit->HideKeypad();
        focused_ = nullptr;
    }
    // The current form is the top of the stack: indexes count from the
    // bottom, and removing it brings back the form made current before it.
    MoveToTop(*f);
    current_ = f;
    ScheduleRedraw();
    return E_SUCCESS;
}

result Frame::SetCurrentForm(Form* form) {
    if (!form) return E_INVALID_ARG;
    return SetCurrentForm(*form);
}

// ---- input ----------------------------------------------------------------

Control* Frame::FindControlAt(const Point& screenPoint) {
    // A window shuts off the form beneath: a point that misses the top window finds nothing, even
    // if a control of the form lies there.
    if (Control* top = GetTopWindow()) {
        if (auto* window = dynamic_cast<Container*>(top)) window->ApplyLayoutTree();
        return top->FindControlAt(screenPoint);
    }
    if (current_) {
        // Pending layout is applied first, so the search sees controls where they will be painted.
        current_->ApplyLayoutTree();
        return current_->FindControlAt(screenPoint);
    }
    return nullptr;
}

void Frame::InjectTouch(TouchStatus status, const Point& screenPoint, bool flick) {
    DispatchScope scope;
    if (status == TOUCH_PRESSED && !GetTopWindow()) {
        auto* edit = dynamic_cast<TextEditBase*>(focused_);
        // A press on the keypad captures nothing, so the moves and the release that follow it are
        // dropped further down. While a window is up the keypad is covered and is not asked.
        if (edit && edit->IsKeypadOpen() && edit->GetKeypadBounds().Contains(screenPoint)) {
            captured_ = nullptr;
            edit->TapKeypadAt(screenPoint);
            ScheduleRedraw();
            return;
        }
    }
    if (status == TOUCH_PRESSED) {
        Control* target = FindControlAt(screenPoint);
        if (!target) {
            // Outside the top window: windows that close on an outside tap do.
            if (Control* top = GetTopWindow()) top->DispatchTouch(TOUCH_CANCELED, Point(-1, -1), false);
            captured_ = nullptr;
            return;
        }
        // A touch outside the field being typed into closes its keypad. The
        // form's client area grows back and its controls may move (a send
        // button above the keypad goes down with its input): the touch
        // stays with the control at the place of it that was touched.
        captureShift_ = Point(0, 0);
        if (auto* edit = dynamic_cast<TextEditBase*>(focused_);
            edit && edit->IsKeypadOpen() && !GetTopWindow() && target != edit) {
            // Closing the keypad can run handlers that destroy the target, so its token is taken
            // beforehand.
            auto token = target->GetLifeToken();
            Rectangle before = target->GetAbsoluteBounds();
            edit->CloseKeypadForOtherControl();
            if (!*token) return;
            if (current_) current_->ApplyLayoutTree();
            Rectangle after = target->GetAbsoluteBounds();
            // Say the target moves from y 600 to 900 and was touched at 620: the shift is 300, and
            // the touch is delivered at 620 + 300 - 900 = 20, the same spot inside it as before.
            captureShift_ = Point(after.x - before.x, after.y - before.y);
        }
        captured_ = target;
        // captured_ lives on between calls, and the control may be destroyed in between; the token
        // tells.
        capturedToken_ = target->GetLifeToken();
        pressPoint_ = screenPoint;
        dragDecided_ = false;
        if (target->IsFocusable() && target != focused_) MoveFocusTo(target);
        // Moving the focus runs handlers, which may have dropped the capture or destroyed the
        // target.
        if (!captured_ || !*capturedToken_) return;
    }
    // Moves and releases end here when the press hit nothing or the keypad, or when the captured
    // control is gone.
    if (!captured_ || !capturedToken_ || !*capturedToken_) {
        captured_ = nullptr;
        return;
    }
    if (status == TOUCH_MOVED && !dragDecided_) HandOverDrag(screenPoint);
    // HandOverDrag may have cleared the capture or passed it to a scroller, so the target is read
    // only now.
    if (!captured_) return;
    Control* target = captured_;
    // Released before the dispatch, so a handler that destroys the control leaves no capture
    // behind.
    if (status == TOUCH_RELEASED) captured_ = nullptr;
    Rectangle abs = target->GetAbsoluteBounds();
    target->DispatchTouch(status, Point(screenPoint.x + captureShift_.x - abs.x, screenPoint.y + captureShift_.y - abs.y),
                          flick && status == TOUCH_RELEASED);
    ScheduleRedraw();
}

// A drag that has gone far enough belongs to the nearest control that
// scrolls that way (a list, a scroll panel); the touched child is canceled.
void Frame::HandOverDrag(const Point& screenPoint) {
    int dx = screenPoint.x - pressPoint_.x;
    int dy = screenPoint.y - pressPoint_.y;
    // Each axis is measured alone: one short of the threshold both ways is not yet a drag.
    if (std::abs(dx) < DRAG_THRESHOLD && std::abs(dy) < DRAG_THRESHOLD) return;
    // Settled once per press, even if no scroller is found; later moves go straight to the
    // captured control.
    dragDecided_ = true;
    Control* scroller = captured_;
    while (scroller && !scroller->CanScroll(dx, dy)) scroller = scroller->GetOwner();
    if (!scroller || scroller == captured_) return;
    Control* old = captured_;
    old->DispatchTouch(TOUCH_CANCELED, Point(-1, -1), false);
    if (!*capturedToken_ || !*scroller->GetLifeToken()) {
        captured_ = nullptr;
        return;
    }
    captured_ = scroller;
    capturedToken_ = scroller->GetLifeToken();
    captureShift_ = Point(0, 0);
    Rectangle abs = scroller->GetAbsoluteBounds();
    // The scroller gets a press at the original point, and InjectTouch then sends it the current
    // move. Pressed at y 500 and now at 460, it sees the whole 40 of the drag.
    scroller->DispatchTouch(TOUCH_PRESSED, Point(pressPoint_.x - abs.x, pressPoint_.y - abs.y), false);
    if (!*capturedToken_) captured_ = nullptr;
}

// With a window on top, the focused control gets keys only if it is that window or lies inside it.
// Otherwise a field in the form below would go on taking what is typed.
bool Frame::FocusTakesKeys() {
    if (!focused_) return false;
    Control* top = GetTopWindow();
    if (!top || top == focused_) return true;
    auto* window = dynamic_cast<Container*>(top);
    return window && window->IsAncestorOf(*focused_);
}

void Frame::InjectKey(KeyCode keyCode, bool longPress) {
    DispatchScope scope;
    auto live = liveFlag_;
    if (FocusTakesKeys()) {
        Control* target = focused_;
        auto token = target->GetLifeToken();
        bool consumed = target->DispatchKey(keyCode, true, longPress);
        // A short key is pressed and released in one go. A long press gets no release here;
        // InjectKeyRelease delivers that separately.
        if (*live && *token && !longPress) target->DispatchKey(keyCode, false, false);
        // Only the answer to the press counts. A key the focused control did not consume goes on
        // to the window or form.
        if (consumed || !*live) return;
    }
    if (!*live) return;
    if (Control* top = GetTopWindow()) {
        top->DispatchKey(keyCode, true, longPress);
        // The top window is the end of the way whether or not it handled the key, so KEY_BACK does
        // not reach the form under it.
        return;
    }
    if (!current_) return;
    Form* form = current_;
    auto token = form->GetLifeToken();
    bool handled = form->DispatchKey(keyCode, true, longPress);
    // A back request is made only for a short KEY_BACK that the form itself left unhandled.
    if (*token && !handled && keyCode == KEY_BACK && !longPress) form->RequestBack();
    if (*live) ScheduleRedraw();
}

// Takes the same way as InjectKey: focused control, top window, current form. It makes no back
// request, since the press has done so.
void Frame::InjectKeyRelease(KeyCode keyCode) {
    DispatchScope scope;
    auto live = liveFlag_;
    if (FocusTakesKeys()) {
        Control* target = focused_;
        if (target->DispatchKey(keyCode, false, false) || !*live) return;
    }
    if (Control* top = GetTopWindow()) {
        top->DispatchKey(keyCode, false, false);
        return;
    }
    if (current_) current_->DispatchKey(keyCode, false, false);
    if (*live) ScheduleRedraw();
}

void Frame::InjectOrientation(OrientationStatus status) {
    WindowJudge::ScreenTurning(*this);
    orientation_ = status;
    Dimension screen = IsLandscape(status) ? Dimension(SCREEN_HEIGHT, SCREEN_WIDTH) : Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
    SetBounds(Rectangle(0, 0, screen.width, screen.height));
    // Turns the whole stack, not just the current form, so a form brought back later already fits.
    // Forms with a fixed orientation are left as they are.
    std::vector<Control*> forms = GetChildren();
    for (Control* c : forms) {
        Form* f = dynamic_cast<Form*>(c);
        if (f && f->GetOrientation() == ORIENTATION_AUTOMATIC_FOUR_DIRECTION) f->ApplyScreenOrientation(status, screen);
    }
    // Windows are laid out again for the turned screen: popups and message
    // boxes as they would be made on it, others centred; menus tied to a
    // point close.
    Dimension shown = GetScreenSize();
    // Windows fit the current form's screen, which differs from the device's if that form has a
    // fixed orientation. The list is copied because hiding a menu may take it out of windows_.
    std::vector<Control*> windows = windows_;
    for (Control* w : windows) {
        if (!IsWindowShown(*w)) continue;
        if (auto* menu = dynamic_cast<ContextMenu*>(w)) {
            menu->SetShowState(false);
            continue;
        }
        if (auto* popup = dynamic_cast<Popup*>(w)) {
            popup->FitScreen(shown);
            continue;
        }
        if (auto* box = dynamic_cast<MessageBox*>(w)) {
            box->Layout();
            continue;
        }
        Rectangle b = w->GetBounds();
        // Keeps the size and centres it: a window of 480 by 200 on a 1280 by 720 screen goes to
        // (400, 260).
        w->SetBounds(Rectangle((shown.width - b.width) / 2, (shown.height - b.height) / 2, b.width, b.height));
    }
    WindowJudge::ScreenTurned(*this);
    ScheduleRedraw();
}

void Frame::MoveFocusTo(Control* control) {
    if (control == focused_) return;
    Control* old = focused_;
    // Set before either control is told, so a handler that asks the frame sees the new state. The
    // old control's handler may move the focus elsewhere, which is why it is compared again before
    // the new one is notified.
    focused_ = control;
    if (old) old->NotifyFocus(false);
    if (control && focused_ == control) control->NotifyFocus(true);
}

// Climbs from the focused control through its owners, so it catches `control` itself and anything
// inside it.
void Frame::DropFocusWithin(const Control& control) {
    for (const Control* c = focused_; c; c = c->GetOwner())
        if (c == &control) {
            focused_ = nullptr;
            return;
        }
}

void Frame::ForgetControl(const Control& control) {
    if (focused_ == &control) focused_ = nullptr;
    // Matches only the control itself. A captured child is covered by capturedToken_, which
    // InjectTouch tests.
    if (captured_ == &control) captured_ = nullptr;
    windows_.erase(std::remove(windows_.begin(), windows_.end(), &control), windows_.end());
    if (current_ == &control) current_ = nullptr;
}

// ---- windows --------------------------------------------------------------

result Frame::ShowWindow(Control& window) {
    // Showing a window that is already shown does not raise it; a new one goes on top.
    if (!IsWindowShown(window)) {
        windows_.push_back(&window);
        WindowJudge::WindowShown(*this, window);
    }
    ScheduleRedraw();
    return E_SUCCESS;
}

result Frame::HideWindow(Control& window) {
    auto it = std::find(windows_.begin(), windows_.end(), &window);
    if (it == windows_.end()) return E_OBJ_NOT_FOUND;
    WindowJudge::WindowClosing(*this, window);
    // Looked up again because windows_ may have changed during the call above, which would leave
    // the old iterator invalid.
    it = std::find(windows_.begin(), windows_.end(), &window);
    if (it == windows_.end()) return E_SUCCESS;   // closed while it was judged
    windows_.erase(it);
    // Focus inside the window would otherwise point at a hidden control.
    for (const Control* c = focused_; c; c = c->GetOwner())
        if (c == &window) {
            focused_ = nullptr;
            break;
        }
    WindowJudge::WindowHidden(*this);
    ScheduleRedraw();
    return E_SUCCESS;
}

bool Frame::IsWindowShown(const Control& window) const {
    return std::find(windows_.begin(), windows_.end(), &window) != windows_.end();
}

// The window shown last is on top and is the one input goes to.
Control* Frame::GetTopWindow() const { return windows_.empty() ? nullptr : windows_.back(); }

// ---- painting -------------------------------------------------------------

result Frame::Redraw() {
    // Cleared first, so a posted paint still waiting finds it false and does nothing, while
    // changes made after this paint can post a new one.
    redrawPosted_ = false;
    // A Redraw asked for by a drawing callback does not nest; it counts as done.
    if (painting_) return E_SUCCESS;
    struct Painting {
        bool& flag;
        explicit Painting(bool& f) : flag(f) { flag = true; }
        ~Painting() { flag = false; }
    } painting(painting_);
    Dimension screen = GetScreenSize();
    // The canvas is replaced when the screen turns, or made here if Construct failed to. The old
    // one is given up only after the new one is constructed.
    if (!canvas_ || canvas_->GetWidth() != screen.width || canvas_->GetHeight() != screen.height) {
        auto canvas = std::make_unique<Graphics::Canvas>();
        result r = canvas->Construct(Rectangle(0, 0, screen.width, screen.height));
        if (IsFailed(r)) return r;
        canvas_ = std::move(canvas);
    }
    canvas_->SetBackgroundColor(Color::COLOR_BLACK);
    canvas_->Clear();
    auto live = liveFlag_;
    UiPainter painter(*canvas_);
    if (!GetShowState()) return E_SUCCESS;   // a hidden frame shows a dark screen
    if (current_) current_->Paint(painter);
    if (!*live) return E_SUCCESS;
    // The overlay keypad of the edit being typed into covers the form.
    if (auto* edit = dynamic_cast<TextEditBase*>(focused_); edit && edit->IsKeypadOpen()) {
        Rectangle pad = edit->GetKeypadBounds();
        if (TextRecorder* recorder = painter.GetRecorder()) recorder->BeginLayer(TextRecorder::LAYER_KEYPAD, pad, edit);
        UiPainter::ControlScope painting(painter, *edit, pad);
        UiPainter::PartScope part(painter, "keypad");
        edit->PaintKeypad(painter);
    }
    // Copied because painting runs callbacks that may hide windows.
    std::vector<Control*> windows = windows_;
    bool dimmed = false;
    for (Control* w : windows) {
        if (!IsWindowShown(*w)) continue;   // closed by a drawing callback
        // The dim layer goes down once, under the first window still shown, so two windows do not
        // darken the form twice.
        if (!dimmed) {
            if (TextRecorder* recorder = painter.GetRecorder())
                recorder->BeginLayer(TextRecorder::LAYER_WINDOWS, Rectangle(), nullptr);
            painter.Fill(Rectangle(0, 0, screen.width, screen.height), Color(0, 0, 0, 0x80));
            dimmed = true;
        }
        w->Paint(painter);
        if (!*live) return E_SUCCESS;
    }
    // Reported only when the paint is complete, windows included, and not for a hidden form.
    if (current_ && current_->GetShowState()) ReportFormDrawn(*current_);
    return E_SUCCESS;
}

void Frame::ScheduleRedraw() {
    // Requests made while painting (OnDraw) are part of this paint.
    if (redrawPosted_ || painting_) return;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!loop) return;
    // The posted task may outlive the frame. It holds the flag weakly and tests its value too, as
    // someone else may still keep the flag of a destroyed frame.
    std::weak_ptr<bool> live = liveFlag_;
    // A paint made before the posted one runs (an application's Draw) has
    // shown the change already: the posted one is then left out.
    redrawPosted_ = loop->Post([this, live]() {
        auto flag = live.lock();
        if (flag && *flag && redrawPosted_) Redraw();
    });
}

// There is no partial paint: whichever control is named, the whole screen is drawn.
result Frame::PaintControl(const Control&) { return Redraw(); }

// `screenRect` is in screen coordinates. The caller owns the canvas returned; on failure it is
// freed here and the reason is left in the last result.
Graphics::Canvas* Frame::CreateCanvasN(const Rectangle& screenRect) const {
    if (!canvas_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    auto* canvas = new Graphics::Canvas();
    result r = canvas->Construct(*canvas_, screenRect);
    if (IsFailed(r)) {
        delete canvas;
        SetLastResult(r);
        return nullptr;
    }
    return canvas;
}

void Frame::CollectChildren(std::vector<Control*>& out) const {
    Container::CollectChildren(out);
    // Windows come after the forms, in the order they were shown, so the topmost is last.
    for (Control* w : windows_) out.push_back(w);
}

}}}  // namespace Qel::Ui::Controls
