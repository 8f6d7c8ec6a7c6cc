#pragma once
// The two-step web login against the login host: the user name and
// password buy a login token, the token buys the session cookies ("Y" and
// "T") and a first crumb. One authenticator per request, on the caller's
// thread. Secrets are never logged (URLs are logged with "passwd=" masked,
// lengths only).

#include "runtime/IMString.h"

class HttpConnection;
class LoginInfo;

class YahooAuthenticator {
public:
    static const IMString PARTNER_ID;
    // The login host's token and cookie URLs (scheme and host from the
    // settings).
    static IMString TOKEN_URL();
    static IMString COOKIE_URL();

    YahooAuthenticator() = default;
    virtual ~YahooAuthenticator() = default;

    // The token, or empty: result 0x80000000 (missing input), 1 (no
    // readable answer), -1 (status not 200), 31 (no token line) or the
    // connection's result.
    IMString getToken(IMString user, IMString password, unsigned long* result);
    // A new LoginInfo (the caller owns it), or none.
    LoginInfo* getCookies(IMString token, unsigned long* result);
    void getCookiesInternal(HttpConnection* connection, LoginInfo* info, unsigned long* result);
    // The text from start up to the next line feed, without one trailing
    // carriage return; empty when no line feed follows.
    static IMString readLine(IMString text, int start);
    // The token of a token reply: the rest of the first line that starts
    // with the partner id and "=", scanning lines that a line feed ends up
    // to the first empty one.
    static bool ScanToken(const IMString& body, IMString& token);
    // The URL with the value of "passwd=" masked, for logs.
    static std::string MaskedForLog(const IMString& url);

private:
    IMString token_;
};
