/*
 * Defines the callbacks through which controls report user input and state changes to application
 * code. Each callback gets the control it came from as its first argument, so one object can be
 * registered on several controls and tell them apart. A pure virtual callback must be implemented,
 * while one with an empty body may be left out. The virtual base lets one class implement several
 * of these interfaces and still hold a single IEventListener. A listener has to be removed from
 * its controls before it is destroyed, since they keep only a pointer to it.
 */
#pragma once
// The listener interfaces of the control layer. Listeners are registered on
// a control and never owned by it; callbacks run on the main thread, one at a
// time, and a callback may delete the control that called it.

#include "Qel/Base/Runtime/IEventListener.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/UiTypes.h"

namespace Qel { namespace Graphics { class Point; class Rectangle; } }

namespace Qel { namespace Ui {

// A forward declaration is enough here because callbacks take controls by reference only; a
// listener that calls methods on the source must include the control's own header.
class Control;

// Every listener is a platform event listener.
using Base::Runtime::IEventListener;

class IActionEventListener : public virtual IEventListener {
public:
    virtual void OnActionPerformed(const Control& source, int actionId) = 0;
};

class ITouchEventListener : public virtual IEventListener {
public:
    virtual void OnTouchPressed(const Control& source, const Graphics::Point& currentPosition, const TouchEventInfo& touchInfo) = 0;
    // The callbacks with an empty body are optional. A new callback added this way leaves existing
    // listeners compiling, whereas a pure virtual one would make them abstract.
    virtual void OnTouchLongPressed(const Control& source, const Graphics::Point& currentPosition, const TouchEventInfo& touchInfo) {}
    virtual void OnTouchReleased(const Control& source, const Graphics::Point& currentPosition, const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchMoved(const Control& source, const Graphics::Point& currentPosition, const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchDoublePressed(const Control& source, const Graphics::Point& currentPosition, const TouchEventInfo& touchInfo) {}
    virtual void OnTouchFocusIn(const Control& source, const Graphics::Point& currentPosition, const TouchEventInfo& touchInfo) {}
    virtual void OnTouchFocusOut(const Control& source, const Graphics::Point& currentPosition, const TouchEventInfo& touchInfo) {}
};

class ITextEventListener : public virtual IEventListener {
public:
    virtual void OnTextValueChanged(const Control& source) = 0;
    virtual void OnTextValueChangeCanceled(const Control& source) = 0;
};

class IKeypadEventListener : public virtual IEventListener {
public:
    // The source is not const in the keypad callbacks, unlike in the other interfaces, so a
    // handler can change the control without a cast.
    virtual void OnKeypadWillOpen(Control& source) {}
    virtual void OnKeypadOpened(Control& source) = 0;
    virtual void OnKeypadClosed(Control& source) = 0;
    virtual void OnKeypadActionPerformed(Control& source, KeypadAction keypadAction) = 0;
    virtual void OnKeypadBoundsChanged(Control& source) {}
};

class IKeyEventListener : public virtual IEventListener {
public:
    virtual void OnKeyPressed(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyReleased(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyLongPressed(const Control& source, KeyCode keyCode) = 0;
};

class IFocusEventListener : public virtual IEventListener {
public:
    virtual void OnFocusGained(const Control& source) = 0;
    virtual void OnFocusLost(const Control& source) = 0;
};

// Item events of the older text list (List).
class IItemEventListener : public virtual IEventListener {
public:
    virtual void OnItemStateChanged(const Control& source, int index, int itemId, ItemStatus status) = 0;
};

// Item events of the older custom list (CustomList); elementId is the element hit.
class ICustomItemEventListener : public virtual IEventListener {
public:
    virtual void OnItemStateChanged(const Control& source, int index, int itemId, ItemStatus status) = 0;
    // Both overloads share one name, so a class that overrides just one of them stays abstract.
    virtual void OnItemStateChanged(const Control& source, int index, int itemId, int elementId, ItemStatus status) = 0;
};

class IGroupedItemEventListener : public virtual IEventListener {
public:
    // This has the same parameter types as the element overload of ICustomItemEventListener, so a
    // class implementing both interfaces overrides both with one function. The integers 1, 2, 7
    // mean group 1, item 2, id 7 here, but row 1, id 2, element 7 there; only the source tells
    // which applies.
    virtual void OnItemStateChanged(const Control& source, int groupIndex, int itemIndex, int itemId, ItemStatus status) = 0;
    virtual void OnItemStateChanged(const Control& source, int groupIndex, int itemIndex, int itemId, int elementId, ItemStatus status) {}
};

class IOrientationEventListener : public virtual IEventListener {
public:
    virtual void OnOrientationChanged(const Control& source, OrientationStatus orientationStatus) = 0;
};

class IScrollPanelEventListener : public virtual IEventListener {
public:
    virtual void OnOverlayControlCreated(const Control& source) = 0;
    virtual void OnOverlayControlOpened(const Control& source) = 0;
    virtual void OnOverlayControlClosed(const Control& source) = 0;
    virtual void OnOtherControlSelected(const Control& source) = 0;
};

class IAnimationEventListener : public virtual IEventListener {
public:
    virtual void OnAnimationStopped(const Control& source) = 0;
};

class IUiLinkEventListener : public virtual IEventListener {
public:
    virtual void OnLinkClicked(const Control& source, const Base::String& text, LinkType linkType, const Base::String& link) = 0;
};

class IDateChangeEventListener : public virtual IEventListener {
public:
    virtual void OnDateChanged(const Control& source, int year, int month, int day) = 0;
    // No date is passed on cancel, so a listener that needs the earlier one must have it already.
    virtual void OnDateChangeCanceled(const Control& source) = 0;
};

// Older lists that load and unload their rows on demand.
class ISlidableListEventListener : public virtual IEventListener {
public:
    // The source is const, so the listener answers through its own pointer or reference to the
    // list.
    virtual void OnListPropertyRequested(const Control& source) = 0;
    virtual void OnLoadToTopRequested(const Control& source, int index, int numItems) = 0;
    virtual void OnLoadToBottomRequested(const Control& source, int index, int numItems) = 0;
    // The list deletes the row itself, so this matters to a listener that kept a pointer to it and
    // must now drop it.
    virtual void OnUnloadItemRequested(const Control& source, int itemIndex) {}
};

class ISlidableGroupedListEventListener : public virtual IEventListener {
public:
    virtual void OnListPropertyRequested(const Control& source) = 0;
    virtual void OnLoadToTopRequested(const Control& source, int groupIndex, int itemIndex, int numItems) = 0;
    virtual void OnLoadToBottomRequested(const Control& source, int groupIndex, int itemIndex, int numItems) = 0;
    virtual void OnUnloadItemRequested(const Control& source, int groupIndex, int itemIndex) {}
};

}}  // namespace Qel::Ui
