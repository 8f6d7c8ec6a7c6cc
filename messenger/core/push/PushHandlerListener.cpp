// The push handler's (un)registration on behalf of a listener (the
// settings screen): one waiting listener at a time, the same guard timer as
// the first-run registration.
#include "IPushHandlerListener.h"
#include "InitConst.h"
#include "PushHandler.h"
#include "QMRSystemUtil.h"

bool PushHandler::PushServiceRegister(IPushHandlerListener* listener, bool) {
    QMRSystemUtil::WriteLog("PushHandler::PushServiceRegister(listener)");
    // Stored before the state checks, so the early answers below reach this listener; one that was
    // still waiting is replaced without being told.
    __pListener = listener;
    if (__nRegisterState == REGISTERED) {
        TellListener(REGISTERED, 0, false);
        return true;
    }
    // A request is already under way, so no second one is sent and the listener just waits.
    if (__nRegisterState == REGISTERING) return true;
    Qel::Base::RequestId reqId = InitConst::PUSH_REQUEST_ID;
    result r = __pPushManager ? __pPushManager->RegisterPushService(reqId) : E_INVALID_STATE;
    if (r != E_SUCCESS) {
        TellListener(__nRegisterState, r, false);
        return false;
    }
    // Kept only once the request was accepted; a refused one leaves the stored id as it was.
    InitConst::PUSH_REQUEST_ID = reqId;
    // UNREGISTERING is only a passing state, so the one before it is kept: REGISTERED, then
    // UNREGISTERING, then this call still leaves REGISTERED as the previous state.
    __nPrevRegisterState = __nRegisterState == UNREGISTERING ? __nPrevRegisterState : __nRegisterState;
    __nRegisterState = REGISTERING;
    __pRegisterTimer->Cancel();
    __pRegisterTimer->Start(REGISTER_GUARD_MS);
    return true;
}

bool PushHandler::PushServiceUnregister(IPushHandlerListener* listener) {
    QMRSystemUtil::WriteLog("PushHandler::PushServiceUnregister(listener)");
    __pListener = listener;
    if (__nRegisterState == NOT_REGISTERED) {
        TellListener(NOT_REGISTERED, 0, false);
        return true;
    }
    if (__nRegisterState == UNREGISTERING) return true;
    Qel::Base::RequestId reqId = InitConst::PUSH_REQUEST_ID;
    result r = __pPushManager ? __pPushManager->UnregisterPushService(reqId) : E_INVALID_STATE;
    if (r != E_SUCCESS) {
        TellListener(__nRegisterState, r, false);
        return false;
    }
    __nPrevRegisterState = __nRegisterState;
    __nRegisterState = UNREGISTERING;
    __pRegisterTimer->Cancel();
    __pRegisterTimer->Start(REGISTER_GUARD_MS);
    return true;
}

void PushHandler::RemoveListener(IPushHandlerListener* listener) {
    // A listener that has already been replaced must not clear its successor.
    if (__pListener == listener) __pListener = nullptr;
}

void PushHandler::TellListener(int state, unsigned long r, bool timedOut) {
    IPushHandlerListener* listener = __pListener;
    // Cleared before the call, so each listener is told once and a request it makes from inside
    // the callback keeps its new listener.
    __pListener = nullptr;
    if (listener) listener->OnPushRegisterCompleted(state, r, timedOut);
}
