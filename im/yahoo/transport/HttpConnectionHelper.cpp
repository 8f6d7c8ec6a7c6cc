#include "transport/HttpConnectionHelper.h"

#include "Qel/System/SystemInfo.h"
#include "runtime/IMSystemTime.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

const IMString HttpConnectionHelper::USERAGENT_STRING("User-Agent");
const IMString HttpConnectionHelper::COOKIE_STRING("Cookie");
const IMString HttpConnectionHelper::CONTENT_TYPE_STRING("Content-Type");
const IMString HttpConnectionHelper::CONTENT_LENGTH_STRING("Content-Length");
const IMString HttpConnectionHelper::X_WAP_PROXY_COOKIE("X-Wap-Proxy-Cookie");
const IMString HttpConnectionHelper::NONE_STRING("none");
const IMString HttpConnectionHelper::PRAGMA("Pragma");
const IMString HttpConnectionHelper::NO_CACHE("no-cache");
const IMString HttpConnectionHelper::YAHOO_MSGR_IMAGE_URL("x-yahoo-msgr-imageurl");
const IMString HttpConnectionHelper::CONTENT_TYPE_JSON("application/json; charset=utf-8");
const IMString HttpConnectionHelper::POST_STRING("post");
const IMString HttpConnectionHelper::GET_STRING("get");
const IMString HttpConnectionHelper::HEAD_STRING("head");
const IMString HttpConnectionHelper::PUT_STRING("put");
const IMString HttpConnectionHelper::DELETE_STRING("delete");
const IMString HttpConnectionHelper::userAgent(HttpConnectionHelper::getUserAgent());

IMString HttpConnectionHelper::getUserAgent()
{
    Qel::Base::String system;
    if (!IsFailed(Qel::System::SystemInfo::GetValue(Qel::Base::String("DefaultUserAgent"), system)) &&
        !system.IsEmpty()) {
        IMString agent(system);
        agent.Append(" YahooMessenger(Lumora)");
        return agent;
    }
    return IMString(
        "Mozilla/5.0 (NORWEND; NORWEND-VK-T7730/T7730XQMB2; U; Lumora/1.2; en-us) AppleWebKit/533.1 (KHTML, like Gecko) "
        "Brevo/2.2 Mobile WVGA Norwend-Shell/1.0 Norwend-Web/1.0 defaultUserAgentStr(Lumora)");
}

bool HttpConnectionHelper::Encode(const IMString& value, IMString& out)
{
    if (value.IsEmpty()) {
        out = IMString();
        return true;
    }
    IMString text(value), encoding("UTF-8");
    return !IsFailed(IMUrlEncode::Encode(text, encoding, out));
}

IMString HttpConnectionHelper::Ticks()
{
    long long ticks = 0;
    IMSystemTime::GetTicks(ticks);
    IMString text;
    text.Append(ticks);
    return text;
}

IMString HttpConnectionHelper::buildUrl(YahooTransportProperties props, IMString host, IMString path, IMString query)
{
    IMString url((YahooSettings::Get().messengerScheme + "://").c_str());
    url.Append(host);
    url.Append(path);
    url.Append("?c=");
    IMString crumb;
    if (!Encode(props.getcrumb(), crumb)) return IMString();
    url.Append(crumb);
    IMString sid = props.getsessionId();
    if (!sid.IsEmpty()) {
        IMString encoded;
        if (!Encode(sid, encoded)) return IMString();
        url.Append("&sid=");
        url.Append(encoded);
    }
    if (!query.IsEmpty()) url.Append(query);
    url.Append("&rand=");
    url.Append(Ticks());
    return url;
}

std::unique_ptr<HttpConnection> HttpConnectionHelper::Request(const IMString& url, const IMString& method,
                                                              const Headers& headers, const IMString* body, int bodyCap,
                                                              unsigned long* r, long idleMs)
{
    auto connection = std::make_unique<HttpConnection>(url);
    connection->SetBodyCap(bodyCap);
    connection->SetIdleTimeout(idleMs > 0 ? idleMs : YahooSettings::Get().commandIdleTimeoutMs);
    connection->SetStallTimeout(YahooSettings::Get().answerStallTimeoutMs);
    unsigned long built = 0;
    connection->construct(&built);
    if (built != 0) {
        if (r != nullptr) *r = built;
        return nullptr;
    }
    unsigned long ignored = 0;
    connection->setRequestMethod(method, &ignored);
    for (const auto& [name, value] : headers) connection->setRequestProperty(name, value, &ignored);
    if (body != nullptr) {
        connection->setRequestBody(*body, &ignored);
        IMString length;
        length.Append(body->GetLength());
        connection->setRequestProperty(CONTENT_LENGTH_STRING, length, &ignored);
    }
    if (r != nullptr) *r = 0;
    return connection;
}

HttpConnectionHelper::Headers HttpConnectionHelper::StandardHeaders(const IMString& cookies, bool json)
{
    Headers headers = {{USERAGENT_STRING, userAgent}, {X_WAP_PROXY_COOKIE, NONE_STRING}, {PRAGMA, NO_CACHE},
                       {COOKIE_STRING, cookies}};
    if (json) headers.push_back({CONTENT_TYPE_STRING, CONTENT_TYPE_JSON});
    return headers;
}

bool HttpConnectionHelper::ContentTypeIs(HttpConnection* connection, const char* prefix)
{
    unsigned long r = 0;
    IMString type = connection->getHeaderField(CONTENT_TYPE_STRING, &r);
    if (r != 0 || type.IsEmpty()) return false;
    type.ToLowerCase();
    return type.StartsWith(IMString(prefix), 0);
}
