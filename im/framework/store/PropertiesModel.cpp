#include "store/PropertiesModel.h"

#include "Qel/Base/Log.h"
#include "Qel/Security/KeyStore.h"
#include "build/BuildProfile.h"
#include "store/StoreWriter.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {

// The columns in table order, with the builds that have them (by count).
struct Column {
    const char* name;
    const char* type;
    int minimumColumns;   // present when the build's table has at least this many
};

const Column kColumns[] = {
    {"username", "NTEXT", 11},        {"password", "NTEXT", 11},       {"isautosignin", "INTEGER", 11},
    {"isinvisible", "INTEGER", 11},   {"issavepassword", "INTEGER", 11}, {"showpicsorcontacts", "INTEGER", 11},
    {"alertsettings", "NTEXT", 11},   {"isresetrequired", "INTEGER", 11}, {"myprofilestate", "INTEGER", 11},
    {"isavailablestate", "INTEGER", 11}, {"custommessage", "NTEXT", 11},  {"token", "NTEXT", 14},
    {"ispushenabled", "INTEGER", 12}, {"isappexited", "INTEGER", 12},
};

bool Has(const Column& column, int columns)
{
    if (column.minimumColumns == 14) return columns >= 14;   // the token: Yahoo only
    return columns >= column.minimumColumns;
}

const char kKeyAlias[] = "im.settings";

// Whose data the stores hold: one row, written when a sign-in succeeds.
const char kHolderTable[] = "CREATE TABLE IF NOT EXISTS storeholder(username NTEXT)";
// A store without settings and holder holds nobody's data: its holder row,
// empty, goes in with the tables (a new file's one commit).
const char kNoHolder[] =
    "INSERT INTO storeholder(username) SELECT '' WHERE NOT EXISTS(SELECT 1 FROM storeholder) "
    "AND NOT EXISTS(SELECT 1 FROM PropertiesTable1)";

String Protect(const String& plain)
{
    if (plain.IsEmpty()) return String();
    String cipher;
    if (IsFailed(Qel::Security::KeyStore::EncryptText(String(kKeyAlias), plain, cipher))) return String();
    return cipher;
}

String Unprotect(const String& cipher)
{
    if (cipher.IsEmpty()) return String();
    String plain;
    if (IsFailed(Qel::Security::KeyStore::DecryptText(String(kKeyAlias), cipher, plain))) return String();
    return plain;
}

bool Ok(result r) { return !IsFailed(r); }

}  // namespace

std::string PropertiesDatabase::CreateStatement(int columns)
{
    std::string sql = "CREATE TABLE IF NOT EXISTS PropertiesTable1(";
    bool first = true;
    for (const Column& column : kColumns) {
        if (!Has(column, columns)) continue;
        if (!first) sql += ",";
        sql += std::string(column.name) + " " + column.type;
        first = false;
    }
    return sql + ")";
}

std::string PropertiesDatabase::InsertStatement(int columns)
{
    std::string names, marks;
    for (const Column& column : kColumns) {
        if (!Has(column, columns)) continue;
        if (!names.empty()) {
            names += ",";
            marks += ",";
        }
        names += column.name;
        marks += "?";
    }
    return "INSERT INTO PropertiesTable1(" + names + ") VALUES(" + marks + ")";
}

PropertiesDatabase::PropertiesDatabase(const char* location, int columns)
    : StoreDatabase(location, CreateStatement(columns) + ";" + kHolderTable + ";" + kNoHolder), columns_(columns)
{
    Open();
}

bool PropertiesDatabase::SaveProperties(Properties* p)
{
    if (!IsOpened() || p == nullptr) return false;
    // Without password saving the password is written empty (the holder's
    // password stays in memory).
    String password = p->GetSavePassword() ? Protect(p->GetPassword()) : String();
    String token = Protect(p->GetToken());
    if (!Begin()) return false;
    std::string insert = InsertStatement(columns_);
    bool ok = Run("DELETE FROM PropertiesTable1") && Run(insert.c_str(), [&](DbStatement& s) {
        int i = 0;
        bool bound = Ok(s.BindString(i++, p->GetUserName())) && Ok(s.BindString(i++, password)) &&
                     Ok(s.BindInt(i++, p->GetAutoSignIn())) && Ok(s.BindInt(i++, p->GetIsInvisible())) &&
                     Ok(s.BindInt(i++, p->GetSavePassword())) && Ok(s.BindInt(i++, p->GetShowOfflineContactsOrPics())) &&
                     Ok(s.BindString(i++, p->GetAlertSettings())) && Ok(s.BindInt(i++, p->IsResetRequired())) &&
                     Ok(s.BindInt(i++, p->IsMyProfileExpanded())) && Ok(s.BindInt(i++, p->IsAvailableState())) &&
                     Ok(s.BindString(i++, p->GetLastStatusMessage()));
        if (bound && columns_ >= 14) bound = Ok(s.BindString(i++, token));
        if (bound && columns_ >= 12) bound = Ok(s.BindInt(i++, p->GetIsPushEnabled())) && Ok(s.BindInt(i++, p->GetIsAppExited()));
        return bound;
    });
    if (!ok) {
        Rollback();
        return false;
    }
    return Commit();
}

Properties* PropertiesDatabase::GetSavedProperties()
{
    auto* p = new PropertiesImpl();
    if (!IsOpened()) return p;
    bool first = true;
    Query("SELECT * FROM PropertiesTable1", nullptr, [&](DbEnumerator& row) {
        if (!first) return;
        first = false;
        String text;
        int value = 0;
        int i = 0;
        auto textAt = [&](auto set) {
            if (!IsFailed(row.GetStringAt(i, text))) set(text);
            ++i;
        };
        auto intAt = [&](auto set) {
            if (!IsFailed(row.GetIntAt(i, value))) set(value);
            ++i;
        };
        textAt([&](const String& v) { p->SetUserName(v); });
        textAt([&](const String& v) { p->SetPassword(Unprotect(v)); });
        intAt([&](int v) { p->SetAutoSignIn(v != 0); });
        intAt([&](int v) { p->SetIsInvisible(v != 0); });
        intAt([&](int v) { p->SetSavePassword(v != 0); });
        intAt([&](int v) { p->SetShowOfflineContactsOrPics(v != 0); });
        textAt([&](const String& v) { p->SetAlertSettings(v); });
        intAt([&](int v) { p->SetResetRequired(v != 0); });
        intAt([&](int v) { p->SetMyProfileExpanded(v != 0); });
        intAt([&](int v) { p->SetAvailableState(v != 0); });
        textAt([&](const String& v) { p->SetLastStatusMessage(v); });
        if (columns_ >= 14) textAt([&](const String& v) { p->SetToken(Unprotect(v)); });
        if (columns_ >= 12) {
            intAt([&](int v) { p->SetIsPushEnabled(v != 0); });
            intAt([&](int v) { p->SetIsAppExited(v); });
        }
    });
    return p;
}

bool PropertiesDatabase::DeleteAll()
{
    return IsOpened() && Run("DELETE FROM PropertiesTable1") && Run("DELETE FROM storeholder");
}

bool PropertiesDatabase::ReadHolder(String& name)
{
    bool found = false;
    Query("SELECT username FROM storeholder", nullptr, [&](DbEnumerator& row) {
        if (found) return;
        found = true;
        if (IsFailed(row.GetStringAt(0, name))) name.Clear();
    });
    return found;
}

bool PropertiesDatabase::SaveHolder(const String& name)
{
    if (!IsOpened() || !Begin()) return false;
    bool ok = Run("DELETE FROM storeholder") &&
              Run("INSERT INTO storeholder(username) VALUES(?)", [&](DbStatement& s) { return Ok(s.BindString(0, name)); });
    if (!ok) {
        Rollback();
        return false;
    }
    return Commit();
}

// ---- The model ----

PropertiesModel* PropertiesModel::propertiesModel = nullptr;
PropertiesDatabase* PropertiesModel::propertiesDB = nullptr;
Properties* PropertiesModel::savedProperties = nullptr;
String PropertiesModel::currentDBHolder;
String PropertiesModel::currentDBHolderPw;
bool PropertiesModel::resetDBRequired = false;
bool PropertiesModel::holderUnwritten = false;
String PropertiesModel::emailId;
std::string PropertiesModel::written;
ModelLock PropertiesModel::dbSyncLock;

PropertiesModel* PropertiesModel::GetInstance()
{
    if (propertiesModel == nullptr) propertiesModel = new PropertiesModel();
    return propertiesModel;
}

void PropertiesModel::DestroyInstance()
{
    delete propertiesModel;
    propertiesModel = nullptr;
}

PropertiesModel::PropertiesModel()
{
    if (propertiesDB == nullptr) propertiesDB = new PropertiesDatabase(ImBuild().stores.properties, ImBuild().propertiesColumns);
    dbSyncLock.Create();
    Init();
}

PropertiesModel::~PropertiesModel()
{
    StoreWriter::Flush();   // a write the UI thread handed on
    if (propertiesDB != nullptr) propertiesDB->Close();
    delete propertiesDB;
    propertiesDB = nullptr;
    delete savedProperties;
    savedProperties = nullptr;
    currentDBHolder.Clear();
    currentDBHolderPw.Clear();
    resetDBRequired = false;
    holderUnwritten = false;
    emailId.Clear();
    written.clear();
    dbSyncLock.Drop();
}

template <class R, class F>
R PropertiesModel::Locked(F&& body)
{
    // Without a mutex the operations run unlocked.
    if (!dbSyncLock.Ok()) return body();
    return dbSyncLock.Run(R(), [&] { return body(); });
}

void PropertiesModel::Init()
{
    if (savedProperties != nullptr) return;
    savedProperties = propertiesDB->GetSavedProperties();
    String holder;
    if (!propertiesDB->ReadHolder(holder) && propertiesDB->IsMade()) {
        // A file without the holder's row: the stored name is the holder's
        // unless a name was typed after its last sign-in (then whose data
        // the stores hold is not known, and the next sign-in empties them).
        // A store not made yet holds nobody's data: its empty holder row
        // comes with its tables.
        holder = savedProperties->IsResetRequired() ? String() : savedProperties->GetUserName();
        WriteHolder(holder);
    }
    currentDBHolder = holder;
    written = Snapshot(savedProperties);   // what the file holds (or reads as)
    // The name shown on the login form may be one typed and refused: the
    // stores stay the holder's until another account has signed in.
    String shown = savedProperties->GetUserName();
    resetDBRequired = !shown.IsEmpty() && shown != currentDBHolder;
    currentDBHolderPw = savedProperties->GetPassword();
    nameMismatch_ = passwordMismatch_ = loginStarted_ = false;
}

std::string PropertiesModel::Snapshot(Properties* p)
{
    // What SaveProperties writes, in its order (the password only while it is saved).
    std::string text;
    auto add = [&](const std::string& value) { text += std::to_string(value.size()) + ":" + value; };
    add(p->GetUserName().ToUtf8());
    add(p->GetSavePassword() ? p->GetPassword().ToUtf8() : std::string());
    for (bool flag : {p->GetAutoSignIn(), p->GetIsInvisible(), p->GetSavePassword(), p->GetShowOfflineContactsOrPics(),
                      p->IsResetRequired(), p->IsMyProfileExpanded(), p->IsAvailableState(), p->GetIsPushEnabled()})
        text += flag ? '1' : '0';
    add(p->GetAlertSettings().ToUtf8());
    add(p->GetLastStatusMessage().ToUtf8());
    add(p->GetToken().ToUtf8());
    add(std::to_string(p->GetIsAppExited()));
    return text;
}

void PropertiesModel::Write()
{
    // The record as the file holds it already: nothing to write.
    if (Snapshot(savedProperties) == written) return;
    // Not on the UI thread: the store writer writes the record as it
    // stands by then.
    if (StoreWriter::OnUiThread()) {
        StoreWriter::Post(&written, [] {
            if (propertiesModel != nullptr) propertiesModel->Locked<bool>([] { return WriteNow(); });
        });
        return;
    }
    WriteNow();
}

bool PropertiesModel::WriteNow()
{
    if (propertiesDB == nullptr || savedProperties == nullptr) return false;
    std::string now = Snapshot(savedProperties);
    if (now == written) return true;
    if (!propertiesDB->SaveProperties(savedProperties)) return false;
    written = now;
    return true;
}

void PropertiesModel::WriteHolder(const String& name)
{
    holderUnwritten = !propertiesDB->SaveHolder(name);
    if (holderUnwritten) AppLog("the stores' holder could not be written");
}

void PropertiesModel::WriteUnwrittenHolder()
{
    Locked<bool>([&] {
        if (!holderUnwritten) return false;
        Write();
        WriteHolder(currentDBHolder);
        return true;
    });
}

bool PropertiesModel::SaveProperties(Properties* p)
{
    return Locked<bool>([&] { return propertiesDB->SaveProperties(p); });
}

Properties* PropertiesModel::GetProperties()
{
    return Locked<Properties*>([&] { return propertiesDB->GetSavedProperties(); });
}

#define IM_GETTER(Type, Name, Expression) \
    Type PropertiesModel::Name() { return Locked<Type>([&] { return Type(savedProperties->Expression()); }); }

IM_GETTER(String, GetUserName, GetUserName)
IM_GETTER(String, GetPassword, GetPassword)
IM_GETTER(bool, GetSavePassword, GetSavePassword)
IM_GETTER(bool, GetIsAutoSignIn, GetAutoSignIn)
IM_GETTER(bool, GetIsSignInInvisible, GetIsInvisible)
IM_GETTER(String, GetAlertSettings, GetAlertSettings)
IM_GETTER(bool, GetShowOfflineContactsOrPics, GetShowOfflineContactsOrPics)
IM_GETTER(String, GetCustomMessage, GetLastStatusMessage)
IM_GETTER(bool, GetIsPushEnabled, GetIsPushEnabled)
IM_GETTER(int, GetIsAppExited, GetIsAppExited)
IM_GETTER(String, GetToken, GetToken)
IM_GETTER(bool, IsMyProfileExpanded, IsMyProfileExpanded)
IM_GETTER(bool, IsAvailableState, IsAvailableState)
#undef IM_GETTER

bool PropertiesModel::IsResetDBRequired() { return Locked<bool>([&] { return resetDBRequired; }); }

bool PropertiesModel::IsNewLoginRequired()
{
    return Locked<bool>([&] { return resetDBRequired || passwordMismatch_ || loginStarted_; });
}

void PropertiesModel::NewLoginStarted()
{
    Locked<bool>([&] { return loginStarted_ = true; });
}

void PropertiesModel::HolderSignedIn()
{
    Locked<bool>([&] {
        String name = savedProperties->GetUserName();
        if (!name.IsEmpty() && name != currentDBHolder) {
            currentDBHolder = name;
            WriteHolder(name);
        }
        currentDBHolderPw = savedProperties->GetPassword();
        passwordMismatch_ = loginStarted_ = false;
        return true;
    });
}

String PropertiesModel::GetEmailId() { return Locked<String>([&] { return emailId; }); }

String PropertiesModel::GetDBHolder() { return Locked<String>([&] { return currentDBHolder; }); }


void PropertiesModel::SetIsSignInAsInvisible(bool value)
{
    Locked<bool>([&] {
        if (savedProperties->GetIsInvisible() != value) {
            savedProperties->SetIsInvisible(value);
            Write();
        }
        return true;
    });
}

void PropertiesModel::SetShowOfflineContactsOrPics(bool value)
{
    Locked<bool>([&] {
        if (savedProperties->GetShowOfflineContactsOrPics() != value) {
            savedProperties->SetShowOfflineContactsOrPics(value);
            Write();
        }
        return true;
    });
}

void PropertiesModel::SetIsPushEnabled(bool value)
{
    Locked<bool>([&] {
        if (savedProperties->GetIsPushEnabled() != value) {
            savedProperties->SetIsPushEnabled(value);
            Write();
        }
        return true;
    });
}

void PropertiesModel::SetIsAutoSignIn(bool value)
{
    Locked<bool>([&] {
        if (savedProperties->GetAutoSignIn() == value) return true;
        if (value) savedProperties->SetSavePassword(true);
        savedProperties->SetAutoSignIn(value);
        Write();
        return true;
    });
}

void PropertiesModel::SavePassword(bool value)
{
    Locked<bool>([&] {
        if (savedProperties->GetSavePassword() == value) return true;
        if (!value) {
            savedProperties->SetSavePassword(false);
            savedProperties->SetPassword(String());
            savedProperties->SetAutoSignIn(false);
            savedProperties->SetIsPushEnabled(false);
        } else {
            savedProperties->SetSavePassword(true);
        }
        Write();
        return true;
    });
}

void PropertiesModel::SetIsAppExited(int value)
{
    Locked<bool>([&] {
        savedProperties->SetIsAppExited(value);
        Write();
        return true;
    });
}

void PropertiesModel::SetToken(const String& value)
{
    Locked<bool>([&] {
        savedProperties->SetToken(value);
        Write();
        return true;
    });
}

void PropertiesModel::SetMyProfileExpanded(bool value)
{
    Locked<bool>([&] {
        savedProperties->SetMyProfileExpanded(value);
        Write();
        return true;
    });
}

void PropertiesModel::SetAvailableState(bool value)
{
    Locked<bool>([&] {
        savedProperties->SetAvailableState(value);
        Write();
        return true;
    });
}

void PropertiesModel::SetCustomMessage(String& value)
{
    Locked<bool>([&] {
        if (value.IsEmpty()) savedProperties->SetLastStatusMessage(String());
        else if (value != savedProperties->GetLastStatusMessage()) savedProperties->SetLastStatusMessage(value);
        Write();
        return true;
    });
}

void PropertiesModel::SetAlertSettings(const String& value)
{
    Locked<bool>([&] {
        if (value.IsEmpty()) savedProperties->SetAlertSettings(String());
        else if (value != savedProperties->GetAlertSettings()) savedProperties->SetAlertSettings(value);
        Write();
        return true;
    });
}

void PropertiesModel::SetUserName(const String& name)
{
    Locked<bool>([&] {
        if (name.IsEmpty()) savedProperties->SetUserName(String());
        else if (name != savedProperties->GetUserName()) savedProperties->SetUserName(name);
        if (!name.IsEmpty()) {
            bool mismatch = name != currentDBHolder;
            nameMismatch_ = mismatch;
            resetDBRequired = mismatch;
            savedProperties->SetResetRequired(mismatch);
        }
        Write();
        return true;
    });
}

void PropertiesModel::SetPassword(const String& password)
{
    Locked<bool>([&] {
        if (password != savedProperties->GetPassword()) {
            savedProperties->SetPassword(password);
            if (savedProperties->GetSavePassword()) Write();
        }
        // The password decides only whether the saved login can be reused.
        if (!password.IsEmpty()) passwordMismatch_ = password != currentDBHolderPw;
        return true;
    });
}

void PropertiesModel::ResetDBHolder()
{
    Locked<bool>([&] {
        resetDBRequired = false;
        nameMismatch_ = passwordMismatch_ = loginStarted_ = false;
        savedProperties->SetResetRequired(false);
        currentDBHolder = savedProperties->GetUserName();
        currentDBHolderPw = savedProperties->GetPassword();
        savedProperties->SetMyProfileExpanded(true);
        Write();
        WriteHolder(currentDBHolder);
        return true;
    });
}

void PropertiesModel::SetResetRequired(bool)
{
    Locked<bool>([&] {
        resetDBRequired = false;
        savedProperties->SetResetRequired(false);
        Write();
        return true;
    });
}

void PropertiesModel::SetEmailId(const String& text)
{
    Locked<bool>([&] {
        int at = -1;
        bool hasAt = !IsFailed(text.IndexOf(mchar('@'), 1, at)) && at >= 1;
        emailId = hasAt ? text : text + String("@") + String(ImBuild().mailDomain);
        return true;
    });
}

bool PropertiesModel::DeleteDatabase()
{
    return Locked<bool>([&] {
        bool emptied = propertiesDB->DeleteAll();
        delete savedProperties;
        savedProperties = nullptr;
        currentDBHolder.Clear();
        resetDBRequired = false;
        Init();
        return emptied;
    });
}
