#pragma once
// The result interface of the verification chains: the registration chain
// reports with the one-argument form, the chat connection's single steps
// with the status as well.

class IHttpVerifyCallBack {
public:
    virtual ~IHttpVerifyCallBack() = default;
    virtual void OnRecieveVerify(bool ok) {}
    virtual void OnRecieveVerify(bool ok, int status) {}
    // The registration chain asks the user about a failure (busy false, a
    // box is about to open) and goes on after Retry (busy true): what shows
    // the chain's wait gives way to the box and comes back for the retry.
    virtual void OnVerifyBusy(bool busy) {}
    // Whether anyone waits for the registration chain; when nobody does
    // (Back ended the wait), a failure opens no box and ends the chain with
    // OnVerifyFailedUnwaited.
    virtual bool IsWaited() const { return true; }
    virtual void OnVerifyFailedUnwaited(bool outcomeUnknown) { OnRecieveVerify(false); }
};
