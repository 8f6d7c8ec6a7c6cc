#pragma once
// The Yahoo session store: one file, one table (SessionTable1) with one
// row of the login token, cookies, crumb, session id, servers, notification
// sequence and own presence. The file is owner-only and encrypted with the
// device-bound key (alias "im.yahoo.session"). Reached only through
// SessionModel, which serialises every call.
//
// Saving an empty value writes nothing (an empty value never clears a stored
// one). A failed statement is logged and reported as false.

#include <utility>
#include <vector>

#include "Qel/Base/String.h"
#include "seam/PresenceStatus.h"
#include "store/StoreDatabase.h"

class SessionDatabase {
public:
    static const char* const dbLocation;
    static const char* getDBLocation() { return dbLocation; }

    explicit SessionDatabase(const Qel::Base::String& path);
    // Tests: session stores opened from now on use this printable 16-byte
    // key instead of the device-bound one (empty: the device-bound one), so
    // that sqlcipher opens the file from outside.
    static void UseKeyForTests(const std::string& key) { testKey = key; }
    ~SessionDatabase();

    bool IsOpened() const { return db_.IsOpened(); }
    bool IsExist() const { return db_.IsExist(); }
    bool Open();
    bool CreateTable();
    bool CreateRow();
    bool SaveToken(Qel::Base::String v) { return Save("Token", v); }
    bool SaveYCookie(Qel::Base::String v) { return Save("YCookie", v); }
    bool SaveTCookie(Qel::Base::String v) { return Save("TCookie", v); }
    bool SaveCrumb(Qel::Base::String v) { return Save("Crumb", v); }
    bool SaveSessionId(Qel::Base::String v) { return Save("SessionId", v); }
    bool SaveYahooNotiServer(Qel::Base::String v) { return Save("YahooNotiServer", v); }
    bool SaveYahooServer(Qel::Base::String v) { return Save("YahooServer", v); }
    bool SavePrimaryLoginId(Qel::Base::String v) { return Save("PrimaryLoginId", v); }
    bool SaveCommetSequence(Qel::Base::String v) { return Save("CommetSequence", v); }
    // Several values in one statement, one commit (columns as above; the
    // empty values are left out).
    bool SaveValues(const std::vector<std::pair<const char*, Qel::Base::String>>& values);
    // Values as SaveValues and the own presence (none: left as it is), in one transaction.
    bool SaveSession(const std::vector<std::pair<const char*, Qel::Base::String>>& values, PresenceStatus* presence);
    Qel::Base::String GetToken() { return Read("Token"); }
    Qel::Base::String GetYCookie() { return Read("YCookie"); }
    Qel::Base::String GetTCookie() { return Read("TCookie"); }
    Qel::Base::String GetCrumb() { return Read("Crumb"); }
    Qel::Base::String GetSessionId() { return Read("SessionId"); }
    Qel::Base::String GetYahooNotiServer() { return Read("YahooNotiServer"); }
    Qel::Base::String GetYahooServer() { return Read("YahooServer"); }
    Qel::Base::String GetPrimaryLoginId() { return Read("PrimaryLoginId"); }
    Qel::Base::String GetCommetSequence() { return Read("CommetSequence"); }
    // A new presence (the caller owns it), or none when nothing can be read.
    PresenceStatus* GetSelfPresence();
    bool SetSelfPresence(PresenceStatus* presence);
    bool DeleteDatabase() { return DeleteAll(); }
    void Close() { db_.Close(); }
    bool DeleteAll();

private:
    // column is one of the fixed names above, never outside text.
    bool Save(const char* column, const Qel::Base::String& value);
    Qel::Base::String Read(const char* column);

    static std::string testKey;
    std::string path_;
    StoreDatabase db_;
};
