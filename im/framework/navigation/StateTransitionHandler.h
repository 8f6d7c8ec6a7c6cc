#pragma once
// How the navigation handles a screen: prepare it for being entered with
// an event and its data, then make it the current form and draw it.

#include "build/BuildProfile.h"

class StateTransitionHandler {
public:
    virtual ~StateTransitionHandler() = default;
    virtual bool onStateTransition(EVENT_T event, void* data) = 0;
    virtual void SetCurrentAndShow() = 0;
};
