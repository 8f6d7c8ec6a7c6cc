#pragma once
// Told how a web control's loading goes, on the main thread. Every
// navigation is offered first (OnLoadingRequested: true keeps the control
// from loading it). Then: started, estimated progress, the page's title,
// completed; or canceled (StopLoading, an intercepted redirect); or an
// error. The control may be deleted from inside any of these.

#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Web/Controls/AuthenticationChallenge.h"
#include "Qel/Web/Controls/WebTypes.h"

namespace Qel { namespace Web { namespace Controls {

class ILoadingListener {
public:
    virtual ~ILoadingListener() = default;
    // true: the listener takes the challenge (it deletes it) and answers
    // it, now or later; false: the control keeps it and refuses (the host
    // has no one to ask for credentials).
    virtual bool OnHttpAuthenticationRequestedN(const Base::String& host, const Base::String& realm,
                                                AuthenticationChallenge* pAuthentication) = 0;
    virtual void OnHttpAuthenticationCanceled() = 0;
    virtual void OnLoadingStarted() = 0;
    virtual void OnLoadingCanceled() = 0;
    virtual void OnLoadingErrorOccurred(LoadingErrorType error, const Base::String& reason) = 0;
    virtual void OnLoadingCompleted() = 0;
    virtual void OnEstimatedProgress(int progress) = 0;
    virtual void OnPageTitleReceived(const Base::String& title) = 0;
    virtual bool OnLoadingRequested(const Base::String& url, WebNavigationType type) = 0;
    // An answer that is not a page (not HTML): what to do with it.
    virtual DecisionPolicy OnWebDataReceived(const Base::String& mime, const Net::Http::HttpHeader& httpHeader) = 0;
};

}}}  // namespace Qel::Web::Controls
