#include "login/YahooAuthenticator.h"

#include <memory>

#include "Qel/Base/Log.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/YahooSettings.h"

namespace {
constexpr unsigned long kFailure = 0x80000000UL;

IMString LoginUrl(const char* path)
{
    const YahooSettings& s = YahooSettings::Get();
    return IMString((s.loginScheme + "://" + s.loginHost + path).c_str());
}

// Makes the GET with the headers in the given order and submits it.
std::unique_ptr<HttpConnection> Get(const IMString& url, const HttpConnectionHelper::Headers& headers, unsigned long* r)
{
    std::unique_ptr<HttpConnection> connection =
        HttpConnectionHelper::Request(url, HttpConnectionHelper::GET_STRING, headers, nullptr,
                                      YahooSettings::Get().bodyCap, r);
    if (!connection) return nullptr;
    connection->submitRequest(r);
    return connection;
}

void Close(std::unique_ptr<HttpConnection>& connection)
{
    if (connection) connection->close();
    connection.reset();
}
}  // namespace

const IMString YahooAuthenticator::PARTNER_ID("trqwdx846");
IMString YahooAuthenticator::TOKEN_URL() { return LoginUrl("/config/pwtoken_get"); }
IMString YahooAuthenticator::COOKIE_URL() { return LoginUrl("/config/pwtoken_login"); }

std::string YahooAuthenticator::MaskedForLog(const IMString& url)
{
    std::string text = url.ToUtf8();
    size_t at = text.find("passwd=");
    if (at == std::string::npos) return text;
    size_t end = text.find('&', at);
    return text.substr(0, at + 7) + "***" + (end == std::string::npos ? "" : text.substr(end));
}

IMString YahooAuthenticator::readLine(IMString text, int start)
{
    int end = -1;
    if (start < 0 || start >= text.GetLength() || IsFailed(text.IndexOf(static_cast<mchar>('\n'), start, end)) ||
        end < 0)
        return IMString();
    IMString line;
    text.SubString(start, end - start, line);
    int length = line.GetLength();
    if (length > 0 && line[length - 1] == '\r') line.Remove(length - 1, 1);
    return line;
}

bool YahooAuthenticator::ScanToken(const IMString& body, IMString& token)
{
    IMString prefix(PARTNER_ID);
    prefix.Append(static_cast<mchar>('='));
    for (int start = 0;;) {
        int end = -1;
        if (IsFailed(body.IndexOf(static_cast<mchar>('\n'), start, end)) || end < 0) return false;
        IMString line = readLine(body, start);
        if (line.IsEmpty()) return false;
        if (line.StartsWith(prefix, 0)) {
            line.SubString(prefix.GetLength(), token);
            return true;
        }
        start = end + 1;
    }
}

IMString YahooAuthenticator::getToken(IMString user, IMString password, unsigned long* result)
{
    *result = kFailure;
    if (user.IsEmpty() || password.IsEmpty()) return IMString();
    IMString login, passwd;
    if (!HttpConnectionHelper::Encode(user, login) || !HttpConnectionHelper::Encode(password, passwd))
        return IMString();
    IMString url = TOKEN_URL();
    url.Append("?src=");
    url.Append(PARTNER_ID);
    url.Append("&login=");
    url.Append(login);
    url.Append("&passwd=");
    url.Append(passwd);
    AppLog("token request %s (password length %d)", MaskedForLog(url).c_str(), password.GetLength());
    std::unique_ptr<HttpConnection> connection =
        Get(url,
            {{HttpConnectionHelper::X_WAP_PROXY_COOKIE, HttpConnectionHelper::NONE_STRING},
             {HttpConnectionHelper::PRAGMA, HttpConnectionHelper::NO_CACHE},
             {HttpConnectionHelper::USERAGENT_STRING, HttpConnectionHelper::userAgent}},
            result);
    if (!connection || *result != 0) {
        Close(connection);
        return IMString();
    }
    int status = connection->getResponseCode(result);
    IMString body = *result == 0 ? connection->getResponseMessage(result) : IMString();
    Close(connection);
    if (*result == kFailure) {
        *result = 1;
        return IMString();
    }
    if (status != HttpConnection::HTTP_OK) {
        *result = static_cast<unsigned long>(-1);
        return IMString();
    }
    if (ScanToken(body, token_)) {
        *result = 0;
        return token_;
    }
    *result = 31;
    return IMString();
}

LoginInfo* YahooAuthenticator::getCookies(IMString token, unsigned long* result)
{
    *result = kFailure;
    if (token.IsEmpty()) return nullptr;
    IMString encoded;
    // The token goes into the URL form-encoded, so that its characters
    // cannot change the query.
    if (!HttpConnectionHelper::Encode(token, encoded)) return nullptr;
    IMString url = COOKIE_URL();
    url.Append("?src=");
    url.Append(PARTNER_ID);
    url.Append("&token=");
    url.Append(encoded);
    AppLog("cookie request (token length %d)", token.GetLength());
    std::unique_ptr<HttpConnection> connection =
        Get(url,
            {{HttpConnectionHelper::USERAGENT_STRING, HttpConnectionHelper::userAgent},
             {HttpConnectionHelper::X_WAP_PROXY_COOKIE, HttpConnectionHelper::NONE_STRING},
             {HttpConnectionHelper::PRAGMA, HttpConnectionHelper::NO_CACHE}},
            result);
    if (!connection || *result != 0) {
        Close(connection);
        return nullptr;
    }
    int status = connection->getResponseCode(result);
    if (*result != 0) {
        Close(connection);
        return nullptr;
    }
    if (status != HttpConnection::HTTP_OK) {
        *result = static_cast<unsigned long>(status);
        Close(connection);
        return nullptr;
    }
    IMString body = connection->getResponseMessage(result);
    IMString first = readLine(body, 0);
    int firstEnd = -1;
    body.IndexOf(static_cast<mchar>('\n'), 0, firstEnd);
    IMString second = firstEnd >= 0 ? readLine(body, firstEnd + 1) : IMString();
    int equals = -1;
    if (first.IsEmpty() || second.IsEmpty() || IsFailed(second.IndexOf(static_cast<mchar>('='), 0, equals)) ||
        equals < 0) {
        Close(connection);
        return nullptr;
    }
    IMString crumb;
    second.SubString(equals + 1, crumb);
    auto* info = new LoginInfo();
    info->setCrumb(crumb);
    unsigned long ignored = 0;
    getCookiesInternal(connection.get(), info, &ignored);
    Close(connection);
    *result = 0;
    return info;
}

void YahooAuthenticator::getCookiesInternal(HttpConnection* connection, LoginInfo* info, unsigned long* result)
{
    *result = kFailure;
    if (connection == nullptr || info == nullptr) return;
    for (int index = 0;; ++index) {
        unsigned long r = 0;
        IMString name = connection->getHeaderFieldKey(index, &r);
        if (r != 0 || name.IsEmpty()) break;
        if (!name.Equals(IMString("Set-Cookie"), false)) continue;
        int count = 0;
        HttpHeaderFieldValues values;
        connection->getHeaderFields(name, count, values, &r);
        if (r == kFailure || count < 0) return;
        while (values.MoveNext() == 0) {
            unsigned long vr = 0;
            IMString value = values.GetCurrentString(&vr);
            if (vr != 0) continue;
            if (value.StartsWith(IMString("Y="), 0)) info->setYCookie(value);
            else if (value.StartsWith(IMString("T="), 0)) info->setTCookie(value);
        }
        break;
    }
    *result = 0;
}
