#pragma once
// The navigation state machine: (state, event) is looked up in the build's
// table; the target screen is created on first use, prepared for the
// transition and shown.

#include "build/BuildProfile.h"

class StateTransitionHandler;

class ScreenStates {
public:
    ScreenStates() = default;
    virtual ~ScreenStates() = default;

    void setState(STATE_T state) { state_ = state; }
    STATE_T getState() const { return state_; }
    int getLastIndexValidForstateTable() const { return ImBuild().stateTableRows; }
    void performStateTransition(EVENT_T event, void* data);
    // The screen of the id, created on first use; null for an id without one.
    StateTransitionHandler* getScreenObject(int screenId);
    // The current state's screen when it exists already.
    StateTransitionHandler* getCurrentScreen();

    // The table row for (state, event), or null.
    static const StateRow* FindRow(const BuildProfile& build, STATE_T state, EVENT_T event);

private:
    STATE_T state_ = 0;
};

// The screen registry: each screen class's one instance once created.
StateTransitionHandler* GetRegisteredScreen(ScreenKind kind);
// Creates the screen of the kind when it does not exist yet.
StateTransitionHandler* GetOrCreateScreen(ScreenKind kind);
// Forgets every screen (the frame owns and deletes them); tests only.
void ForgetRegisteredScreens();
ScreenKind ScreenKindOf(const BuildProfile& build, int screenId);
