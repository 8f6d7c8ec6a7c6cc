#include "session/SessionModel.h"

#include <mutex>

#include "app/IMManager.h"
#include "session/SessionDatabase.h"

using Qel::Base::String;

const char* const SessionModel::modelName = "SessionModel";
SessionModel* SessionModel::sessionModel = nullptr;
SessionDatabase* SessionModel::sessionDB = nullptr;
IMMutex* SessionModel::dbSyncLock = nullptr;
bool SessionModel::dbLockOK = false;

namespace {
std::mutex& InstanceLock()
{
    static std::mutex lock;
    return lock;
}
}  // namespace

SessionModel* SessionModel::GetInstance()
{
    std::lock_guard<std::mutex> hold(InstanceLock());
    if (sessionModel == nullptr) sessionModel = new SessionModel();
    return sessionModel;
}

SessionModel::SessionModel()
{
    if (sessionDB == nullptr) sessionDB = new SessionDatabase(String(SessionDatabase::getDBLocation()));
    if (dbSyncLock == nullptr) {
        dbSyncLock = new IMMutex();
        dbLockOK = dbSyncLock->Create() == 0;
        if (!dbLockOK) {
            delete dbSyncLock;
            dbSyncLock = nullptr;
        }
    }
}

SessionModel::~SessionModel()
{
    std::lock_guard<std::mutex> hold(InstanceLock());
    if (sessionDB != nullptr) sessionDB->Close();
    delete sessionDB;
    sessionDB = nullptr;
    delete dbSyncLock;
    dbSyncLock = nullptr;
    dbLockOK = false;
    if (sessionModel == this) sessionModel = nullptr;
    // The manager holds the session model it was given: not once it is gone.
    if (IMManager::GetSessionModel() == this) IMManager::SetSessionModel(nullptr);
}

template <typename F>
auto SessionModel::Locked(F&& call, decltype(call(nullptr)) fallback) -> decltype(call(nullptr))
{
    if (!dbLockOK) return fallback;
    dbSyncLock->Acquire();
    auto out = sessionDB != nullptr ? call(sessionDB) : fallback;
    dbSyncLock->Release();
    return out;
}

IMString* SessionModel::Text(String (SessionDatabase::*get)())
{
    String value = Locked([&](SessionDatabase* db) { return db ? (db->*get)() : String(); }, String());
    return new IMString(value);
}

void SessionModel::Save(bool (SessionDatabase::*save)(String), const String& value)
{
    Locked([&](SessionDatabase* db) { return db ? (db->*save)(value) : false; }, false);
}

bool SessionModel::DeleteDatabase()
{
    return Locked([](SessionDatabase* db) { return db ? db->DeleteDatabase() : false; }, false);
}

void SessionModel::SetToken(String v) { Save(&SessionDatabase::SaveToken, v); }
void SessionModel::SetYCookie(String v) { Save(&SessionDatabase::SaveYCookie, v); }
void SessionModel::SetTCookie(String v) { Save(&SessionDatabase::SaveTCookie, v); }
void SessionModel::SetCrumb(String v) { Save(&SessionDatabase::SaveCrumb, v); }
void SessionModel::SetSessionId(String v) { Save(&SessionDatabase::SaveSessionId, v); }
void SessionModel::SetYahooNotiServer(String v) { Save(&SessionDatabase::SaveYahooNotiServer, v); }
void SessionModel::SetYahooServer(String v) { Save(&SessionDatabase::SaveYahooServer, v); }
void SessionModel::SetPrimaryLoginId(String v) { Save(&SessionDatabase::SavePrimaryLoginId, v); }
void SessionModel::SetCommetSequence(String v) { Save(&SessionDatabase::SaveCommetSequence, v); }
void SessionModel::SetLogin(const String& crumb, const String& tCookie, const String& yCookie)
{
    Locked([&](SessionDatabase* db) {
        return db ? db->SaveValues({{"Crumb", crumb}, {"TCookie", tCookie}, {"YCookie", yCookie}}) : false;
    }, false);
}

void SessionModel::SetLogin(const String& token, const String& crumb, const String& tCookie, const String& yCookie,
                            const String& sequence, PresenceStatus* presence)
{
    Locked([&](SessionDatabase* db) {
        return db ? db->SaveSession({{"Token", token}, {"Crumb", crumb}, {"TCookie", tCookie}, {"YCookie", yCookie},
                                     {"CommetSequence", sequence}},
                                    presence)
                  : false;
    }, false);
}

void SessionModel::SetSession(const String& sessionId, const String& server, const String& primaryLoginId,
                              const String& notifyServer, PresenceStatus* presence)
{
    Locked([&](SessionDatabase* db) {
        return db ? db->SaveSession({{"SessionId", sessionId}, {"YahooServer", server},
                                     {"PrimaryLoginId", primaryLoginId}, {"YahooNotiServer", notifyServer}},
                                    presence)
                  : false;
    }, false);
}

IMString* SessionModel::GetToken() { return Text(&SessionDatabase::GetToken); }
IMString* SessionModel::GetYCookie() { return Text(&SessionDatabase::GetYCookie); }
IMString* SessionModel::GetTCookie() { return Text(&SessionDatabase::GetTCookie); }
IMString* SessionModel::GetCrumb() { return Text(&SessionDatabase::GetCrumb); }
IMString* SessionModel::GetSessionId() { return Text(&SessionDatabase::GetSessionId); }
IMString* SessionModel::GetYahooNotiServer() { return Text(&SessionDatabase::GetYahooNotiServer); }
IMString* SessionModel::GetYahooServer() { return Text(&SessionDatabase::GetYahooServer); }
IMString* SessionModel::GetPrimaryLoginId() { return Text(&SessionDatabase::GetPrimaryLoginId); }
IMString* SessionModel::GetCommetSequence() { return Text(&SessionDatabase::GetCommetSequence); }

void SessionModel::SetSelfPresence(PresenceStatus* presence)
{
    Locked([&](SessionDatabase* db) { return db ? db->SetSelfPresence(presence) : false; }, false);
}

PresenceStatus* SessionModel::GetSelfPresence()
{
    return Locked([](SessionDatabase* db) { return db ? db->GetSelfPresence() : nullptr; },
                  static_cast<PresenceStatus*>(nullptr));
}
