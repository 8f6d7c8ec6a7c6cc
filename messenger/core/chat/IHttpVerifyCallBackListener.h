#pragma once
// Adapter through which a verifier request (address lookup, kind 0, or key
// fetch, kind 1) reports to the chat client's ICallbackListener.

#include "IHttpVerifyCallBack.h"

class ICallbackListener;

class IHttpVerifyCallBackListener : public IHttpVerifyCallBack {
public:
    enum Kind { KIND_LOOKUP = 0, KIND_KEY = 1 };
    IHttpVerifyCallBackListener(ICallbackListener* listener, int kind) : __pListener(listener), __nKind(kind) {}
    ~IHttpVerifyCallBackListener() override = default;
    void OnRecieveVerify(bool) override {}
    void OnRecieveVerify(bool success, int code) override;

private:
    ICallbackListener* __pListener;   // not owned
    int __nKind;
};
