#pragma once
// Values of the web control; the numbers are the ones callers compare.

namespace Qel { namespace Web { namespace Controls {

// Why a page is asked for (ILoadingListener::OnLoadingRequested).
enum WebNavigationType {
    WEB_NAVIGATION_LINK_CLICKED = 0,
    WEB_NAVIGATION_FORM_SUBMITTED = 1,
    WEB_NAVIGATION_BACKFORWARD = 2,
    WEB_NAVIGATION_RELOAD = 3,
    WEB_NAVIGATION_FORM_RESUBMITTED = 4,
    WEB_NAVIGATION_OTHER = 5,   // LoadUrl, and each redirect hop
};

enum LoadingErrorType {
    LOADING_ERROR_TYPE_UNKNOWN = 0,        // also a certificate that does not verify
    LOADING_ERROR_TYPE_TIMEOUT = 1,
    LOADING_ERROR_TYPE_NO_SERVICE = 2,     // no network, refused or cut connection
    LOADING_ERROR_TYPE_UNSUPPORTED_CONTENT = 3,
    LOADING_ERROR_TYPE_BAD_URL = 4,        // malformed, unknown scheme, outside the host root
    LOADING_ERROR_TYPE_HTTP = 5,           // an error status, too many redirects, too large a page
};

// What the control does with an answer that is not a page
// (ILoadingListener::OnWebDataReceived).
enum DecisionPolicy {
    WEB_DECISION_DOWNLOAD = 0,            // hand the bytes to the download listener
    WEB_DECISION_CONTINUE = 1,            // the control shows it when it can (text), else an error
    WEB_DECISION_IGNORE = 2,              // drop it; the loading is canceled
};

// How the control is composed with the form (kept; the host screen has
// one layer).
enum WebCompositeMode {
    WEB_COMPOSITE_MODE_NONE = 0,
    WEB_COMPOSITE_MODE_OVERLAY = 1,
    WEB_COMPOSITE_MODE_TRANSPARENT = 2,
};

}}}  // namespace Qel::Web::Controls
