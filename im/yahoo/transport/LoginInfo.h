#pragma once
// The session cookies ("Y" and "T", whole Set-Cookie values with their
// attributes) and the crumb of one cookie login, and the "Cookie" header
// value made of them. Owned by the transport properties once installed.

#include "runtime/IMString.h"

class LoginInfo {
public:
    LoginInfo() = default;
    virtual ~LoginInfo() = default;

    IMString getCrumb() const { return crumb_; }
    IMString getYCookie() const { return yCookie_; }
    IMString getTCookie() const { return tCookie_; }
    void setCrumb(IMString crumb) { crumb_ = crumb; }
    void setYCookie(IMString cookie) { yCookie_ = cookie; }
    void setTCookie(IMString cookie) { tCookie_ = cookie; }
    // "Y=..;T=.." of the two name=value parts, or empty when either cookie
    // is empty or has no ";".
    IMString getCookies() const { return CookieHeader(yCookie_, tCookie_); }

    static IMString CookieHeader(const IMString& yCookie, const IMString& tCookie);

private:
    IMString tCookie_;
    IMString yCookie_;
    IMString crumb_;
};
