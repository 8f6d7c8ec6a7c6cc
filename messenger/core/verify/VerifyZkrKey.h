#pragma once
// One step that the chat connection asks for on the ordinary queue: a fresh
// address lookup (alternating between the two lookup addresses) or a fresh
// session key. The result goes to the delegate, when it is still set, with
// the status; no dialog is shown. The object deletes itself after the reply.

#include "IHttpCallBack.h"

class IHttpVerifyCallBack;

class VerifyZkrKey : public IHttpCallBack {
public:
    static constexpr long ID_VERSION = 83, ID_LOOKUP = 84;

    explicit VerifyZkrKey(IHttpVerifyCallBack* delegate) : delegate(delegate) {}

    void GetZKR();
    void GetVersion();
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    void RemoveDelegate() { delegate = nullptr; }

private:
    void GetZKRFC(ResultBean* bean);
    void GetVersionFC(ResultBean* bean);
    void Tell(bool ok, int status);

    IHttpVerifyCallBack* delegate;
};
