#pragma once
// Scroll events of scrolling controls (list views, scroll panels) and the
// fast-scroll index of lists.

#include "Qel/Base/String.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls {

enum ScrollEndEvent {
    SCROLL_END_EVENT_END_TOP = 0,
    SCROLL_END_EVENT_END_BOTTOM = 1,
    SCROLL_END_EVENT_END_LEFT = 2,
    SCROLL_END_EVENT_END_RIGHT = 3,
};

class IScrollEventListener : public virtual IEventListener {
public:
    virtual void OnScrollEndReached(Control& source, ScrollEndEvent type) = 0;
    virtual void OnScrollPositionChanged(Control& source, int scrollPosition) {}
    virtual void OnScrollStopped(Control& source) {}
};

class IFastScrollListener : public virtual IEventListener {
public:
    virtual void OnFastScrollIndexSelected(Control& source, Base::String& index) = 0;
};

}}}  // namespace Qel::Ui::Controls
