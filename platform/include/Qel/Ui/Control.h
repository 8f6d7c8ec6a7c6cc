#pragma once
// Base of every control: a named rectangle in its parent's client area with
// show, enable and focus state, touch/key/focus listeners and user events.
// Controls live on the main thread. A control added to a container belongs
// to it; the container deletes it when it is removed or the container dies.
// A control may be deleted from inside one of its own callbacks: the
// dispatching code checks that the control is still alive before it touches
// it again, and deletions the toolkit itself makes while a callback runs are
// deferred until the outermost callback has returned.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Ui/UiTypes.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }
namespace Qel { namespace Graphics { class Canvas; } }

namespace Qel { namespace Ui {

class Container;
class UiPainter;
namespace Controls { class Frame; }

class Control : public Base::Object {
public:
    Control();
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    void SetName(const Base::String& name) { name_ = name; }
    Base::String GetName() const { return name_; }

    // Geometry, in the parent's client coordinates.
    virtual result SetBounds(const Graphics::Rectangle& rect);
    result SetBounds(int x, int y, int width, int height);
    Graphics::Rectangle GetBounds() const { return bounds_; }
    void GetBounds(int& x, int& y, int& width, int& height) const;
    result SetPosition(const Graphics::Point& position);
    result SetPosition(int x, int y);
    Graphics::Point GetPosition() const { return bounds_.GetTopLeft(); }
    result SetSize(const Graphics::Dimension& size);
    result SetSize(int width, int height);
    Graphics::Dimension GetSize() const { return bounds_.GetSize(); }
    int GetX() const { return bounds_.x; }
    int GetY() const { return bounds_.y; }
    int GetWidth() const { return bounds_.width; }
    int GetHeight() const { return bounds_.height; }
    // The control's rectangle on the screen.
    Graphics::Rectangle GetAbsoluteBounds() const;

    virtual result SetShowState(bool state);
    bool GetShowState() const { return shown_; }
    // Shown and every ancestor shown.
    bool IsVisible() const;
    // Draw paints the control (and its children) into the frame's bitmap;
    // Show also puts it on the screen, which on this host is the same.
    result Draw();
    result Show();
    void RequestRedraw(bool show = true) const;
    void Invalidate(bool recursive) const;

    virtual result SetEnabled(bool enable);
    bool IsEnabled() const;
    result SetFocus();
    bool HasFocus() const;
    void SetFocusable(bool focusable) { focusable_ = focusable; }
    bool IsFocusable() const { return focusable_; }

    // A canvas over the control's area of the frame bitmap (origin at the
    // control's top-left, clipped to it); the caller deletes it. Null with
    // the last result set when the control is not on a frame.
    Graphics::Canvas* GetCanvasN() const;

    Container* GetParent() const { return parent_; }

    result AddTouchEventListener(ITouchEventListener& listener);
    result RemoveTouchEventListener(ITouchEventListener& listener);
    result AddFocusEventListener(IFocusEventListener& listener);
    result RemoveFocusEventListener(IFocusEventListener& listener);
    result AddKeyEventListener(IKeyEventListener& listener);
    result RemoveKeyEventListener(IKeyEventListener& listener);

    // Posts a user event to this control; it arrives in OnUserEventReceivedN
    // on the main loop. On a refusal the caller keeps the list. Safe from any
    // thread as long as the control outlives the call.
    result SendUserEvent(Base::RequestId requestId, const Base::Collection::IList* args) const;

    // Called when the control is added to its container (a failure refuses
    // the add), when it is removed or its container is destroyed, and after
    // the toolkit has drawn the control and its children.
    virtual result OnInitializing() { return E_SUCCESS; }
    virtual result OnTerminating() { return E_SUCCESS; }
    virtual result OnDraw() { return E_SUCCESS; }
    // The receiver owns and deletes the list.
    virtual void OnUserEventReceivedN(Base::RequestId requestId, Base::Collection::IList* args);

    // Host side: the kind of control for dumps and the driver, the text a
    // person reads on it, and extra state written into the tree dump.
    virtual const char* GetTypeName() const { return "Control"; }
    virtual Base::String GetDisplayText() const { return Base::String(); }
    virtual void DescribeState(std::string& out) const {}

    // Host side: a flag that becomes false when the control is deleted, so
    // dispatching code can stop touching a control its callback deleted.
    std::shared_ptr<const bool> GetLifeToken() const { return alive_; }

    // Host side, used by the frame's input routing and the renderer.
    // Touch positions are local to the control.
    virtual Control* FindControlAt(const Graphics::Point& screenPoint);
    virtual void DispatchTouch(TouchStatus status, const Graphics::Point& local, bool flick);
    virtual bool DispatchKey(KeyCode keyCode, bool pressed, bool longPress);
    virtual void Paint(UiPainter& painter);
    // Children the dumps and the driver walk (containers, bars, list rows).
    virtual void CollectChildren(std::vector<Control*>& out) const {}

    // Host side: makes the control a part of its owner's frame (bars, popup
    // buttons): its bounds are relative to the owner's top-left, not its
    // client area, and it is not one of the owner's children.
    void SetChromeOwner(Control* owner) { chromeOwner_ = owner; }
    // The container, or the control this one is a part of.
    Control* GetOwner() const;
    // A control that takes over a drag that starts on it or a child
    // (scrolling, sweeping) answers true.
    virtual bool CanScroll(int dx, int dy) const { return false; }

    void SetBackgroundColor(const Graphics::Color& color) { background_ = color; hasBackground_ = true; }
    Graphics::Color GetBackgroundColor() const { return background_; }

protected:
    // The look of the control itself; children are painted after it.
    virtual void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) {}
    // Reactions to touch and keys, after the listeners had the event.
    virtual void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) {}
    virtual void OnTapped(const Graphics::Point& local) {}
    virtual bool OnKeyInput(KeyCode keyCode, bool pressed) { return false; }
    virtual void OnFocusChanged(bool gained) {}
    // Paints the background colour when one was set.
    void PaintBackground(UiPainter& painter, const Graphics::Rectangle& screen) const;
    bool HasBackground() const { return hasBackground_; }

    // Calls action listeners one after another; stops when the source dies.
    static void FireAction(const Control& source, const std::vector<IActionEventListener*>& listeners, int actionId);
    bool IsAlive(const std::shared_ptr<const bool>& token) const { return *token; }

private:
    friend class Container;
    friend class Controls::Frame;
    void NotifyFocus(bool gained);

    Base::String name_;
    Graphics::Rectangle bounds_;
    bool shown_ = true;
    bool enabled_ = true;
    bool focusable_ = true;
    bool hasBackground_ = false;
    bool pressedInside_ = false;
    Control* chromeOwner_ = nullptr;
    Graphics::Color background_;
    Container* parent_ = nullptr;
    std::shared_ptr<bool> alive_;
    std::vector<ITouchEventListener*> touchListeners_;
    std::vector<IFocusEventListener*> focusListeners_;
    std::vector<IKeyEventListener*> keyListeners_;
};

// Adds or removes a listener pointer in a list; shared by every control.
template <typename T>
result AddListenerTo(std::vector<T*>& list, T& listener) {
    for (T* l : list)
        if (l == &listener) return E_OBJ_ALREADY_EXIST;
    list.push_back(&listener);
    return E_SUCCESS;
}
template <typename T>
result RemoveListenerFrom(std::vector<T*>& list, T& listener) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == &listener) { list.erase(it); return E_SUCCESS; }
    return E_OBJ_NOT_FOUND;
}

}}  // namespace Qel::Ui
