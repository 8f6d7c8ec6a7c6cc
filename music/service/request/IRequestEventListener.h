#pragma once
// What a screen or engine object implements to hear about the requests of
// the types it registered for. The RequestData pointer is the running
// request's own copy, valid only during the call. Main thread.

#include "Qel/Base/Runtime/IEventListener.h"
#include "request/RequestData.h"

class IRequestEventListener : public Qel::Base::Runtime::IEventListener {
public:
    ~IRequestEventListener() override = default;
    // The reply's header arrived with status 200 and the request accepted it.
    virtual void OnRequestHeaderCompleted(RequestType type, RequestData* data) = 0;
    // A further part of the body arrived (download requests only).
    virtual void OnRequestProgress(RequestType type, long received, long total, RequestData* data) = 0;
    virtual void OnRequestCompleted(RequestType type, RequestData* data) = 0;
    virtual void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) = 0;
};
