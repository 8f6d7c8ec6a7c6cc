#pragma once
// The base of every music web-service request. Created by the request
// manager's factory, which owns it while it sits in a running slot; it
// reports its one outcome to its listeners and then asks the manager to
// delete it (NotifyRequestRemove, always its last act). Main thread only.
//
// Listener callbacks that run while the request is not yet finished (header
// and progress) go through RunUnfinishedCallback: a manager that cancels the
// request from inside such a callback only marks it, and the request is
// deleted once the callback has returned.

#include "Qel/Base/String.h"
#include "request/RequestData.h"
#include "request/RequestEventListener.h"

class BaseRequestManager;

class BaseRequest {
public:
    BaseRequest(const RequestData& data, BaseRequestManager* manager, bool xmlCheck, bool progress);
    virtual ~BaseRequest();
    BaseRequest(const BaseRequest&) = delete;
    BaseRequest& operator=(const BaseRequest&) = delete;

    // Builds the URL and sends it; false when it could not be sent (the error
    // has then been reported and the request removed).
    virtual bool Request() = 0;

    virtual void SetRequestEventListener(const RequestEventListener& listeners);
    virtual bool AddRequestEventListener(const IRequestEventListener& listener);
    virtual void RemoveRequestEventListener(const IRequestEventListener& listener);
    virtual void RemoveAllRequestEventListener();
    virtual bool ContainsRequestEventListener(const IRequestEventListener& listener) const;
    bool IsEmptyRequestEventListener() const { return listeners_.GetCount() == 0; }

    void SetCacheOn(bool on) { cacheOn_ = on; }
    bool GetCacheOn() const { return cacheOn_; }
    void SetCacheDir(const Qel::Base::String& folder) { cacheDir_ = folder; }
    virtual Qel::Base::String GetCacheDir() const { return cacheDir_; }
    virtual int GetMaxCacheToManage() const { return 0; }

    RequestType GetRequestType() const { return requestType_; }
    RequestError GetRequestError() const { return requestError_; }
    const RequestData& GetRequestData() const { return data_; }
    bool IsFinished() const { return finished_; }
    bool ChecksXml() const { return xmlCheck_; }
    bool ReportsProgress() const { return progress_; }

    // Whether a listener callback of the unfinished request is running now.
    bool IsInCallback() const { return callbackDepth_ > 0; }
    // Called by the manager instead of deleting the request during such a callback.
    void MarkCancelled() { cancelled_ = true; }

protected:
    // Asks the manager to delete this request; nothing may touch it afterwards.
    virtual void NotifyRequestRemove();
    // Runs a callback of the unfinished request; false when the request was
    // cancelled meanwhile (it is gone then and the caller must return at once).
    template <typename Call> bool RunUnfinishedCallback(Call call);

    RequestType requestType_ = REQUEST_TYPE_NONE;
    RequestError requestError_ = REQUEST_ERROR_GENERAL;
    RequestData data_;
    bool xmlCheck_;
    bool progress_;
    bool finished_ = false;
    BaseRequestManager* manager_;
    RequestEventListener listeners_;
    bool cacheOn_ = false;
    Qel::Base::String cacheDir_{u"/Home/Share/cache/data"};

private:
    int callbackDepth_ = 0;
    bool cancelled_ = false;
};

#include "request/BaseRequestManager.h"

template <typename Call> bool BaseRequest::RunUnfinishedCallback(Call call) {
    ++callbackDepth_;
    call();
    --callbackDepth_;
    if (callbackDepth_ == 0 && cancelled_) {
        if (manager_) manager_->DeleteCancelledRequest(this);
        return false;
    }
    return true;
}
