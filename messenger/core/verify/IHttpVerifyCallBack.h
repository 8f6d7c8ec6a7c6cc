#pragma once
// The result interface of the verification chains: the registration chain
// reports with the one-argument form, the chat connection's single steps
// with the status as well.

class IHttpVerifyCallBack {
public:
    virtual ~IHttpVerifyCallBack() = default;
    virtual void OnRecieveVerify(bool ok) {}
    virtual void OnRecieveVerify(bool ok, int status) {}
};
