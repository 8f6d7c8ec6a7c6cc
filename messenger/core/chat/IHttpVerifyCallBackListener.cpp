/*
 * Routes a verifier's result to the listener method chosen by the kind; without a listener it is
 * dropped.
 */
#include "IHttpVerifyCallBackListener.h"

#include "ICallbackListener.h"

void IHttpVerifyCallBackListener::OnRecieveVerify(bool success, int code) {
    if (__pListener == nullptr) return;
    if (__nKind == KIND_LOOKUP) __pListener->OnGetZKRCompleted(success, code);
    else if (__nKind == KIND_KEY) __pListener->OnGetKeyCompleted(success, code);
}
