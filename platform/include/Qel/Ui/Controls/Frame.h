#pragma once
// The application frame: the window that holds the application's forms as
// an ordered stack (the last added is the top), shows one current form, and
// keeps the windows shown above it (popups, menus, message boxes). It owns
// the screen bitmap (480 x 800 portrait, 800 x 480 landscape) that every
// control paints into, and routes touch and key input to controls.
// Forms added belong to the frame; removing one deletes it. Main thread.
//
// Host side: the most recently constructed live frame is the active one;
// controls, popups and the test driver reach it through GetActiveFrame().

#include <memory>
#include <vector>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Container.h"

namespace Qel { namespace Ui { namespace Controls {

class Form;

class Frame : public Container {
public:
    Frame();
    ~Frame() override;

    result Construct();

    result AddControl(const Control& control) override;
    result RemoveControl(const Control& control) override;
    using Container::AddControl;
    using Container::RemoveControl;

    // Makes the form current and moves it to the top of the stack.
    result SetCurrentForm(const Form& form);
    result SetCurrentForm(Form* form);
    Form* GetCurrentForm() const { return current_; }

    // The orientation of the screen; rotations are injected on the host.
    OrientationStatus GetOrientationStatus() const { return orientation_; }
    Graphics::Dimension GetScreenSize() const;

    const char* GetTypeName() const override { return "Frame"; }

    // ---- Host side ------------------------------------------------------
    static Frame* GetActiveFrame();

    // Input as the screen delivers it, in screen coordinates. Touches go to
    // the top window, or the current form's control under the point.
    // `flick` marks a release that ends a fast move. A key goes to the
    // focused control, then (unless it consumed it) to the top window or the
    // current form; while a window is up, a focused control outside it (a
    // field of the form below, its keypad open) does not hear keys: the
    // window takes every key.
    void InjectTouch(TouchStatus status, const Graphics::Point& screenPoint, bool flick = false);
    void InjectKey(KeyCode keyCode, bool longPress = false);
    // The release of a key held past its long press, routed as its press.
    void InjectKeyRelease(KeyCode keyCode);
    // Rotates the screen; forms that follow the orientation hear of it.
    void InjectOrientation(OrientationStatus status);

    // Repaints the whole screen now; ScheduleRedraw coalesces requests into
    // one repaint on a later turn of the main loop.
    result Redraw();
    void ScheduleRedraw();
    result PaintControl(const Control& control);
    Graphics::Canvas* GetScreenCanvas() { return canvas_.get(); }
    Graphics::Canvas* CreateCanvasN(const Graphics::Rectangle& screenRect) const;

    // Windows shown above the forms, bottom to top (not owned).
    result ShowWindow(Control& window);
    result HideWindow(Control& window);
    bool IsWindowShown(const Control& window) const;
    Control* GetTopWindow() const;
    const std::vector<Control*>& GetWindows() const { return windows_; }

    void MoveFocusTo(Control* control);
    Control* GetFocusedControl() const { return focused_; }
    // Drops every reference to a control that is going away.
    void ForgetControl(const Control& control);
    // Focus inside a control that leaves the screen goes away, silently.
    void DropFocusWithin(const Control& control);

    Control* FindControlAt(const Graphics::Point& screenPoint) override;
    void CollectChildren(std::vector<Control*>& out) const override;

private:
    // Whether the focused control hears keys first: there is one, and no
    // window above it is up.
    bool FocusTakesKeys();
    void PromoteTopForm();
    Form* FindForm(const Control& control) const;
    void LayoutForms();

    void HandOverDrag(const Graphics::Point& screenPoint);

    static constexpr int DRAG_THRESHOLD = 16;
    std::unique_ptr<Graphics::Canvas> canvas_;
    Form* current_ = nullptr;
    Control* focused_ = nullptr;
    Control* captured_ = nullptr;
    std::shared_ptr<const bool> capturedToken_;
    Graphics::Point pressPoint_;
    // How far the captured control moved when the press closed a keypad
    // (its form laid out again): the gesture stays where the finger met it.
    Graphics::Point captureShift_;
    bool dragDecided_ = false;
    std::vector<Control*> windows_;
    OrientationStatus orientation_ = ORIENTATION_STATUS_PORTRAIT;
    bool redrawPosted_ = false;
    bool painting_ = false;
    std::shared_ptr<bool> liveFlag_;
};

}}}  // namespace Qel::Ui::Controls
