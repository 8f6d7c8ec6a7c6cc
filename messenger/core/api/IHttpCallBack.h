#pragma once
// A requester of server calls. Each one enters the registry of live
// requesters while it exists, so that shutdown can delete what is left.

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
    virtual void OnProgress(long requestId, int done, int total) {}
};
