#include "session/SessionDatabase.h"

#include <string>

#include "Qel/Base/Log.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

const char* const SessionDatabase::dbLocation = "/Home/yahoosession.db";
std::string SessionDatabase::testKey;

namespace {
const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS SessionTable1 (Token NTEXT, YCookie NTEXT, TCookie NTEXT, Crumb NTEXT, "
    "SessionId NTEXT, YahooNotiServer NTEXT, YahooServer NTEXT, PrimaryLoginId NTEXT, CommetSequence NTEXT, "
    "PresenceStatus INTEGER, CustomMessage NTEXT, DoNotDisturb INTEGER, IsInvisible INTEGER, DeviceType INTEGER);"
    // A new table gets its one row in the same commit.
    "INSERT INTO SessionTable1 (Token) SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM SessionTable1)";

void Failed(const char* what) { AppLog("SessionDatabase: %s failed", what); }
}  // namespace

SessionDatabase::SessionDatabase(const String& path) : path_(path.ToUtf8()), db_(path_.c_str(), kCreateTable)
{
    db_.SetKeyAlias("im.yahoo.session");
    db_.SetKeyForTests(testKey);
    Open();
}

SessionDatabase::~SessionDatabase() { db_.Close(); }

bool SessionDatabase::Open()
{
    if (!db_.Open()) {
        Failed("open");
        return false;
    }
    // A store not made yet gets its row with its table, at its first change.
    if (db_.IsMade() && !CreateRow()) Failed("first row");
    return true;
}

bool SessionDatabase::CreateTable()
{
    if (!db_.Begin()) return false;
    if (!db_.CreateTable()) {
        db_.Rollback();
        return false;
    }
    return db_.Commit();
}

bool SessionDatabase::CreateRow()
{
    int rows = db_.Count("SELECT COUNT(*) FROM SessionTable1");
    if (rows < 0) return false;
    if (rows > 0) return true;
    if (!db_.Begin()) return false;
    if (!db_.Run("INSERT INTO SessionTable1 (Token) VALUES (NULL)")) {
        db_.Rollback();
        return false;
    }
    return db_.Commit();
}

bool SessionDatabase::Save(const char* column, const String& value) { return SaveValues({{column, value}}); }

bool SessionDatabase::SaveValues(const std::vector<std::pair<const char*, String>>& values)
{
    std::vector<std::pair<const char*, String>> given;
    for (const auto& value : values) {
        if (!value.second.IsEmpty()) given.push_back(value);
    }
    if (given.empty() || !db_.IsOpened()) return false;
    std::string sql = "UPDATE SessionTable1 SET ";
    for (size_t i = 0; i < given.size(); ++i) sql += std::string(i ? ", " : "") + given[i].first + " = ?";
    bool ok = db_.Run(sql.c_str(), [&](DbStatement& s) {
        for (size_t i = 0; i < given.size(); ++i) {
            if (IsFailed(s.BindString(static_cast<int>(i), given[i].second))) return false;
        }
        return true;
    });
    if (!ok) Failed(given.front().first);
    return ok;
}

String SessionDatabase::Read(const char* column)
{
    String value;
    if (!db_.IsOpened()) return value;
    std::string sql = std::string("SELECT ") + column + " FROM SessionTable1";
    if (!db_.Query(sql.c_str(), nullptr, [&](DbEnumerator& row) {
            String text;
            value = IsFailed(row.GetStringAt(0, text)) ? String() : text;
        }))
        Failed(column);
    return value;
}

bool SessionDatabase::SaveSession(const std::vector<std::pair<const char*, String>>& values, PresenceStatus* presence)
{
    bool given = false;
    for (const auto& value : values) given = given || !value.second.IsEmpty();
    if (!given && presence == nullptr) return false;   // nothing to write (and no store made for it)
    if (!db_.IsOpened() || !db_.Begin()) return false;
    bool ok = (!given || SaveValues(values)) && (presence == nullptr || SetSelfPresence(presence));
    if (!ok) {
        db_.Rollback();
        return false;
    }
    return db_.Commit();
}

PresenceStatus* SessionDatabase::GetSelfPresence()
{
    if (!db_.IsOpened()) return nullptr;
    auto* presence = new PresenceStatus(-1, String(), false, 0);
    bool ok = db_.Query("SELECT * FROM SessionTable1", nullptr, [&](DbEnumerator& row) {
        int state = 0, dnd = 0, invisible = 0, device = 0;
        String message;
        if (!IsFailed(row.GetIntAt(9, state))) presence->SetPresenceStatus(state);
        if (!IsFailed(row.GetStringAt(10, message))) presence->SetCustomStatusMessage(message);
        if (!IsFailed(row.GetIntAt(11, dnd))) presence->SetDoNotDisturb(dnd != 0);
        if (!IsFailed(row.GetIntAt(12, invisible))) presence->SetInvisible(invisible != 0);
        if (!IsFailed(row.GetIntAt(13, device))) presence->SetDeviceType(device);
    });
    if (!ok) {
        Failed("presence read");
        delete presence;
        return nullptr;
    }
    return presence;
}

bool SessionDatabase::SetSelfPresence(PresenceStatus* p)
{
    if (!db_.IsOpened() || p == nullptr) return false;
    bool ok = db_.Run(
        "UPDATE SessionTable1 SET PresenceStatus = ?, CustomMessage = ?, DoNotDisturb = ?, IsInvisible = ?, "
        "DeviceType = ?",
        [&](DbStatement& s) {
            return !IsFailed(s.BindInt(0, p->GetPresenceStatus())) &&
                   !IsFailed(s.BindString(1, p->GetCustomStatusMessage())) &&
                   !IsFailed(s.BindInt(2, p->GetDoNotDisturb() ? 1 : 0)) &&
                   !IsFailed(s.BindInt(3, p->GetInvisible() ? 1 : 0)) && !IsFailed(s.BindInt(4, p->GetDeviceType()));
        });
    if (!ok) Failed("presence");
    return ok;
}

bool SessionDatabase::DeleteAll()
{
    if (!db_.IsOpened()) return false;
    if (!db_.IsMade()) return true;   // nothing stored: the store is made at its first value
    if (!db_.Run("DELETE FROM SessionTable1")) {
        Failed("delete");
        return false;
    }
    return CreateRow();
}
