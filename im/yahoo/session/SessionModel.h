#pragma once
// The process-wide way to the session store: every call takes the one lock
// for the one database call. Created on first use; the IM manager keeps the
// pointer and deletes it at termination (a later GetInstance makes a new
// one). Used from the request, notification and UI threads.

#include "Qel/Base/String.h"
#include "mvc/IMModel.h"
#include "runtime/IMString.h"
#include "runtime/IMThread.h"
#include "seam/PresenceStatus.h"

class SessionDatabase;

class SessionModel : public IMModel {
public:
    static const char* const modelName;
    static SessionModel* GetInstance();
    ~SessionModel() override;

    Qel::Base::String getModelName() override { return Qel::Base::String(modelName); }
    bool DeleteDatabase() override;

    void SetToken(Qel::Base::String v);
    void SetYCookie(Qel::Base::String v);
    void SetTCookie(Qel::Base::String v);
    void SetCrumb(Qel::Base::String v);
    void SetSessionId(Qel::Base::String v);
    void SetYahooNotiServer(Qel::Base::String v);
    void SetYahooServer(Qel::Base::String v);
    void SetPrimaryLoginId(Qel::Base::String v);
    void SetCommetSequence(Qel::Base::String v);
    // The cookies and crumb of a login, in one write.
    void SetLogin(const Qel::Base::String& crumb, const Qel::Base::String& tCookie, const Qel::Base::String& yCookie);
    // A sign-in's token, crumb, cookies and sequence and the own presence
    // (none: left as stored), in one write.
    void SetLogin(const Qel::Base::String& token, const Qel::Base::String& crumb, const Qel::Base::String& tCookie,
                  const Qel::Base::String& yCookie, const Qel::Base::String& sequence, PresenceStatus* presence);
    // What a sign-in's answer names and the own presence (none: left as
    // stored), in one write.
    void SetSession(const Qel::Base::String& sessionId, const Qel::Base::String& server,
                    const Qel::Base::String& primaryLoginId, const Qel::Base::String& notifyServer,
                    PresenceStatus* presence);
    IMString* GetToken();
    IMString* GetYCookie();
    IMString* GetTCookie();
    IMString* GetCrumb();
    IMString* GetSessionId();
    IMString* GetYahooNotiServer();
    IMString* GetYahooServer();
    IMString* GetPrimaryLoginId();
    IMString* GetCommetSequence();
    void SetSelfPresence(PresenceStatus* presence);
    PresenceStatus* GetSelfPresence();

private:
    SessionModel();
    template <typename F>
    auto Locked(F&& call, decltype(call(nullptr)) fallback) -> decltype(call(nullptr));
    IMString* Text(Qel::Base::String (SessionDatabase::*get)());
    void Save(bool (SessionDatabase::*save)(Qel::Base::String), const Qel::Base::String& value);

    static SessionModel* sessionModel;
    static SessionDatabase* sessionDB;
    static IMMutex* dbSyncLock;
    static bool dbLockOK;
};
