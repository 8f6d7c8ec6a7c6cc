#include "PushHandler.h"

#include "IPushHandlerListener.h"
#include "InitConst.h"
#include "LaunchVerification.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;

PushHandler::PushHandler() { QMRSystemUtil::WriteLog("PushHandler::PushHandler()"); }

PushHandler::~PushHandler() {
    delete __pRegisterTimer;
    delete __pPushManager;
}

result PushHandler::Construct() {
    QMRSystemUtil::WriteLog("PushHandler::Construct()");
    __pPushManager = new Qel::Messaging::PushManager();
    result r = __pPushManager->Construct(*this, *this);
    __pRegisterTimer = new Qel::Base::Runtime::Timer();
    if (r == E_SUCCESS) r = __pRegisterTimer->Construct(*this);
    __nRegisterState = InitConst::PUSH_TOKEN != InitConst::NOTFOUND ? REGISTERED : NOT_REGISTERED;
    __nPrevRegisterState = __nRegisterState;
    return r;
}

void PushHandler::TellForm(int registered) {
    LaunchVerification* form = __pLaunchVerification;
    __pLaunchVerification = nullptr;
    if (form) form->OnPushRegisterCompleted(registered);
}

bool PushHandler::PushServiceRegisters(LaunchVerification* form, bool skipVersionCall) {
    QMRSystemUtil::WriteLog("PushHandler::PushServiceRegister(RequestId=%ld)", InitConst::PUSH_REQUEST_ID);
    __pLaunchVerification = form;
    switch (__nRegisterState) {
    case REGISTERED:
        TellForm(1);
        return true;
    case NOT_REGISTERED:
    case UNREGISTERING: {
        Qel::Base::RequestId reqId = InitConst::PUSH_REQUEST_ID;
        result r = __pPushManager ? __pPushManager->RegisterPushService(reqId) : E_INVALID_STATE;
        if (r != E_SUCCESS) {
            TellForm(0);
            return false;
        }
        InitConst::PUSH_REQUEST_ID = reqId;
        if (__nRegisterState == NOT_REGISTERED) __nPrevRegisterState = NOT_REGISTERED;
        __nRegisterState = REGISTERING;
        __pRegisterTimer->Cancel();
        __pRegisterTimer->Start(REGISTER_GUARD_MS);
        __bSkipVersionCall = skipVersionCall;
        return true;
    }
    case REGISTERING:
        return true;
    default:
        return false;
    }
}

bool PushHandler::DeletePushCallBack() {
    QMRSystemUtil::WriteLog("DeletePushCallBack");
    __pLaunchVerification = nullptr;
    return true;
}

void PushHandler::OnPushServiceRegistered(Qel::Base::RequestId reqId, const String& token, result r,
                                          const String& errorCode, const String& errorMsg) {
    // The token itself is never written to the log.
    QMRSystemUtil::WriteLog("PushHandler::OnPushServiceRegistered(reqID=%ld, result=%s, code=%ls, message=%ls)",
                            static_cast<long>(reqId), GetErrorMessage(r), errorCode.GetPointer(),
                            errorMsg.GetPointer());
    if (__pRegisterTimer) __pRegisterTimer->Cancel();
    if (__nRegisterState != REGISTERING) return;
    if (r != E_SUCCESS) {
        __nRegisterState = __nPrevRegisterState;
        TellForm(0);
        TellListener(__nRegisterState, r, false);
        return;
    }
    InitConst::PUSH_REQUEST_ID = static_cast<long>(reqId);
    InitConst::PUSH_TOKEN = token.GetLength() > 0 ? token : InitConst::NOTFOUND;
    __nRegisterState = REGISTERED;
    __bSkipVersionCall = false;   // the version call with the new token comes with the inbox
    TellForm(1);
    TellListener(REGISTERED, 0, false);
}

void PushHandler::OnPushServiceUnregistered(Qel::Base::RequestId reqId, result r, const String&, const String&) {
    QMRSystemUtil::WriteLog("PushHandler::OnPushServiceUnregistered(reqID=%d, result=%s)", static_cast<int>(reqId),
                            GetErrorMessage(r));
    if (__pRegisterTimer) __pRegisterTimer->Cancel();
    if (__nRegisterState != UNREGISTERING) return;
    if (r != E_SUCCESS) {
        __nRegisterState = __nPrevRegisterState;
        TellListener(__nRegisterState, r, false);
        return;
    }
    InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
    __nRegisterState = NOT_REGISTERED;
    TellListener(NOT_REGISTERED, 0, false);
}

void PushHandler::OnPushMessageReceived(const Qel::Messaging::PushMessage&) {
    QMRSystemUtil::WriteLog("PushHandler::OnPushMessageReceived()");
}

void PushHandler::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (__nRegisterState != REGISTERING && __nRegisterState != UNREGISTERING) return;
    __nRegisterState = __nPrevRegisterState;
    TellForm(0);
    TellListener(__nRegisterState, 0, true);
}
