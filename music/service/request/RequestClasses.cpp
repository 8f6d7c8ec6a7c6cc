#include "request/RequestClasses.h"

#include "oauth/OauthTokenRequests.h"

namespace {

template <typename Class> BaseRequest* Make(const RequestData& data, BaseRequestManager* manager) {
    return new Class(data, manager);
}

}  // namespace

RequestManager::Factory DefaultRequestFactory(RequestType type) {
    switch (type) {
    case REQUEST_TYPE_OAUTH_REQUEST_TOKEN: return Make<OauthRequestToken>;
    case REQUEST_TYPE_OAUTH_AUTHENTICATING: return Make<OauthAuthenticatingRequest>;
    case REQUEST_TYPE_OAUTH_ACCESS_TOKEN: return Make<OauthAccessToken>;
    default: return nullptr;
    }
}
