#pragma once
// The session values of the signed-in user: servers, login token, cookies,
// crumb, session id, notification cookie and the notification sequence.
// One object, owned by the request controller, shared by the request,
// notification and response threads: every getter returns a copy made under
// the object's lock and every setter assigns under it. Lasting values are
// written through to the session model and read back at construction.
//
// A copy (for the URL builder) carries its own copy of the login
// information, so that the login information has exactly one owner.

#include <memory>
#include <mutex>

#include "runtime/IMString.h"
#include "seam/PresenceStatus.h"
#include "transport/LoginInfo.h"

class SessionModel;

class YahooTransportProperties {
public:
    YahooTransportProperties();
    YahooTransportProperties(const YahooTransportProperties& other);
    YahooTransportProperties& operator=(const YahooTransportProperties& other);
    ~YahooTransportProperties();

    void init();
    void clean();

    IMString getNotificationServer() const { return Get(notificationServer_); }
    IMString getmessengerServer() const { return Get(messengerServer_); }
    IMString gettCookie() const { return Get(tCookie_); }
    IMString getyCookie() const { return Get(yCookie_); }
    IMString getcrumb() const { return Get(crumb_); }
    IMString getToken() const { return Get(token_); }
    IMString getserverAddress() const { return Get(serverAddress_); }
    IMString getsessionId() const { return Get(sessionId_); }
    IMString getprimaryLoginId() const { return Get(primaryLoginId_); }
    IMString getUsername() const { return Get(username_); }
    IMString getpassword() const { return Get(password_); }
    IMString getNotificationCookie() const { return Get(notificationCookie_); }
    IMString getYahooServer() const { return Get(yahooServer_); }
    IMString getYahooNotificationServer() const { return Get(yahooNotificationServer_); }
    IMString getCommetSequence() const { return Get(commetSequence_); }
    // The owned login information (may be none); valid until the next
    // setLoginInfo or clean. CopyLoginInfo is the thread-safe way to read it.
    LoginInfo* getLoginInfo() const;
    bool CopyLoginInfo(LoginInfo& out) const;

    void setNotificationServer(IMString v) { Set(notificationServer_, v); }
    void setmessengerServer(IMString v) { Set(messengerServer_, v); }
    void setserverAddress(IMString v) { Set(serverAddress_, v); }
    void setUsername(IMString v) { Set(username_, v); }
    void setpassword(IMString v) { Set(password_, v); }
    void setNotificationCookie(IMString v) { Set(notificationCookie_, v); }
    void settCookie(IMString v);
    void setyCookie(IMString v);
    void setcrumb(IMString v);
    void setToken(IMString v);
    void setsessionId(IMString v);
    void setprimaryLoginId(IMString v);
    void setYahooServer(IMString v);
    void setYahooNotificationServer(IMString v);
    // What a sign-in's answer names (each kept when given, not empty) and
    // the own presence (none: as stored), stored in one write.
    void setSession(const IMString& sessionId, const IMString& server, const IMString& primaryLoginId,
                    const IMString& notifyServer, PresenceStatus* presence);
    void setCommetSequence(IMString v);
    // Takes a new login information (none only clears).
    void setLoginInfo(LoginInfo* info);
    // The same with the session's crumb installed at once (a renewal).
    void setLoginInfo(LoginInfo* info, const IMString* sessionCrumb);
    // A sign-in sets its token, login information, crumb and sequence reset
    // here as it goes, none written, and stores them together (StoreLogin).
    void holdToken(IMString v) { Set(token_, v); }
    void holdLoginInfo(LoginInfo* info) { Install(info, nullptr); }
    void holdcrumb(IMString v) { Set(crumb_, v); }
    void holdCommetSequence(IMString v) { Set(commetSequence_, v); }
    // The token, the cookies, the crumb and the sequence as they stand, and
    // the own presence (none: as stored), in one write.
    void StoreLogin(PresenceStatus* presence);

    // The "Cookie" header value of the installed login information; with
    // session, also the number of login informations installed so far, which
    // a request keeps to tell whether the session was renewed after it went.
    IMString getCookies(unsigned long* session = nullptr) const;
    unsigned long getSessionCount() const;
    // Held by the one renewing an expired session (a command or the
    // channel), so that requests that meet the same expiry renew it once.
    std::mutex& RenewalLock() { return renewal_; }
    void SetSelfPresence(PresenceStatus* presence);
    PresenceStatus* GetSelfPresence();

private:
    IMString Get(const IMString& field) const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return field;
    }
    void Set(IMString& field, const IMString& value)
    {
        std::lock_guard<std::mutex> hold(lock_);
        field = value;
    }
    void CopyFrom(const YahooTransportProperties& other);
    // Takes the login information (see setLoginInfo) without writing it;
    // false with none.
    bool Install(LoginInfo* info, const IMString* sessionCrumb);
    SessionModel* Model() const;

    mutable std::mutex lock_;
    std::mutex renewal_;
    unsigned long sessionCount_ = 0;
    IMString notificationServer_;
    IMString messengerServer_;
    IMString tCookie_;
    IMString yCookie_;
    IMString crumb_;
    IMString token_;
    IMString serverAddress_;
    IMString sessionId_;
    IMString primaryLoginId_;
    IMString username_;
    IMString password_;
    IMString notificationCookie_;
    std::unique_ptr<LoginInfo> loginInfo_;
    IMString yahooServer_;
    IMString yahooNotificationServer_;
    IMString commetSequence_;
    bool persistent_ = true;   // copies do not write to the session store
};
