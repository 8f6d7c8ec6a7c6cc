#include "login/YahooCrumbHelper.h"

#include <memory>

#include "json/JSONObject.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

namespace {
constexpr unsigned long kFailure = 0x80000000UL;
}  // namespace

IMString YahooCrumbHelper::getCrumb(LoginInfo* info, IMString server, unsigned long* result)
{
    *result = kFailure;
    if (info == nullptr) return IMString();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        IMString crumb = internalGetCrumb(info, server, result);
        if (*result == 0 && !crumb.IsEmpty()) return crumb;
        if (*result == 18) break;
    }
    return IMString();
}

IMString YahooCrumbHelper::internalGetCrumb(LoginInfo* info, IMString server, unsigned long* result)
{
    *result = kFailure;
    if (info == nullptr) return IMString();
    IMString url((YahooSettings::Get().messengerScheme + "://").c_str());
    url.Append(server);
    url.Append("/v1/session?.rand=");
    url.Append(HttpConnectionHelper::Ticks());
    std::unique_ptr<HttpConnection> connection =
        HttpConnectionHelper::Request(url, HttpConnectionHelper::GET_STRING,
                                      {{HttpConnectionHelper::X_WAP_PROXY_COOKIE, HttpConnectionHelper::NONE_STRING},
                                       {HttpConnectionHelper::PRAGMA, HttpConnectionHelper::NO_CACHE},
                                       {HttpConnectionHelper::USERAGENT_STRING, HttpConnectionHelper::userAgent},
                                       {HttpConnectionHelper::COOKIE_STRING, info->getCookies()}},
                                      nullptr, YahooSettings::Get().bodyCap, result);
    if (!connection) return IMString();
    connection->submitRequest(result);
    int status = connection->getResponseCode(result);
    IMString body = connection->getResponseMessage(result);
    connection->close();
    if (body.IsEmpty()) {
        *result = kFailure;
        return IMString();
    }
    JSONObject answer(body);
    if (status != HttpConnection::HTTP_OK) {
        JSONObject* error = answer.optJSONObject("error");
        IMString code("code");
        if ((error != nullptr ? error : &answer)->getInt(&code, result) == 4) *result = 18;
        return IMString();
    }
    IMString* crumb = answer.optString("crumb");
    if (crumb == nullptr || crumb->IsEmpty()) {
        *result = 19;
        return IMString();
    }
    *result = 0;
    return *crumb;
}

bool YahooCrumbHelper::installRenewal(YahooTransportProperties* props, std::unique_ptr<LoginInfo> fresh)
{
    unsigned long result = 0;
    IMString crumb = YahooCrumbHelper().getCrumb(fresh.get(), props->getmessengerServer(), &result);
    const bool crumbOk = !crumb.IsEmpty() && result == 0;
    props->setLoginInfo(fresh.release(), crumbOk ? &crumb : nullptr);
    return crumbOk;
}
