#include "navigation/ScreenStates.h"

#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "navigation/StateTransitionHandler.h"
#include "screen/IMView.h"

ScreenKind ScreenKindOf(const BuildProfile& build, int screenId)
{
    for (int i = 0; i < build.screenCount; ++i) {
        if (build.screens[i].id == screenId) return build.screens[i].kind;
    }
    return ScreenKind::None;
}

const StateRow* ScreenStates::FindRow(const BuildProfile& build, STATE_T state, EVENT_T event)
{
    for (int i = 0; i < build.stateTableRows; ++i) {
        const StateRow& row = build.stateTable[i];
        if (row.state == build.endState) return nullptr;   // the sentinel
        if (row.state == state && row.event == event) return &row;
    }
    return nullptr;
}

StateTransitionHandler* ScreenStates::getScreenObject(int screenId)
{
    return GetOrCreateScreen(ScreenKindOf(ImBuild(), screenId));
}

StateTransitionHandler* ScreenStates::getCurrentScreen()
{
    const BuildProfile& build = ImBuild();
    for (int i = 0; i < build.stateTableRows; ++i) {
        const StateRow& row = build.stateTable[i];
        if (row.state == build.endState) break;
        if (row.next == state_) return GetRegisteredScreen(ScreenKindOf(build, row.screen));
    }
    return nullptr;
}

void ScreenStates::performStateTransition(EVENT_T event, void* data)
{
    const BuildProfile& build = ImBuild();
    if (event == BuildEvent(ImEvent::NonBuddyChat) && state_ != ImState::StartState &&
        state_ != ImState::LoginState && state_ != ImState::ChatState) {
        if (StateTransitionHandler* current = getCurrentScreen()) {
            if (auto* view = dynamic_cast<IMView*>(current)) view->willLossFocus();
        }
        state_ = ImState::ChatState;
        StateTransitionHandler* chat = getScreenObject(build.chatScreenId);
        if (chat != nullptr) {
            chat->onStateTransition(event, data);
            chat->SetCurrentAndShow();
        }
        return;
    }
    const StateRow* row = FindRow(build, state_, event);
    if (row == nullptr) return;
    if (StateTransitionHandler* current = getCurrentScreen()) {
        if (auto* view = dynamic_cast<IMView*>(current)) view->willLossFocus();
    }
    state_ = row->next;
    StateTransitionHandler* target = getScreenObject(row->screen);
    if (target == nullptr) return;
    target->onStateTransition(event, data);
    bool hold = build.holdScreensWhilePush && (IMManager::GetIsPushMessagePresent() || IMManager::isPushLaunch);
    if (!hold) target->SetCurrentAndShow();
}
