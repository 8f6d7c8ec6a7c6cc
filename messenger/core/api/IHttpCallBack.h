#pragma once
// A requester of server calls. Each one enters the registry of live
// requesters while it exists, so that shutdown can delete what is left and
// a result never reaches a requester that is gone.

#include "Qel/Base/Object.h"

class ResultBean;

class IHttpCallBack : public virtual Qel::Base::Object {
public:
    IHttpCallBack();
    ~IHttpCallBack() override;
    IHttpCallBack(const IHttpCallBack&) = delete;
    IHttpCallBack& operator=(const IHttpCallBack&) = delete;

    // A reply (or a failure with its status) on the main thread; the
    // receiver deletes the bean.
    virtual void OnReceiveNetN(long requestId, ResultBean* bean) = 0;
    // Download progress of file-server calls, before the result.
    virtual void OnProgressNet(long requestId, long long current, long long total) {}

    // True while the requester at that address exists (the address is
    // compared, never followed).
    static bool IsAlive(const IHttpCallBack* callback);
};
