#pragma once
// The settings store ("PropertiesTable1", one row) and its model, which
// keeps the record in memory for the run, writes it back whole after every
// change and decides whether the other stores belong to another account
// (the account change rule: only the account name counts, and the stores
// are emptied only once the other account's sign-in has succeeded; whose
// data they hold is a value of its own, "storeholder" beside the settings,
// written only when a sign-in succeeds, so that a typed name, a refused
// sign-in or a restart never makes the holder's data look foreign) and
// whether the binding's saved login may be reused (only for the holder's
// name and password). The password and the token are stored encrypted under
// a device-bound key; the password only while saving it is on.

#include <memory>
#include <string>

#include "mvc/IMModel.h"
#include "store/ModelLock.h"
#include "store/Properties.h"
#include "store/StoreDatabase.h"

class PropertiesDatabase : public StoreDatabase {
public:
    // columns: 14 (all), 13 (no token) or 11 (no token, push flag, exit marker).
    PropertiesDatabase(const char* location, int columns);
    bool SaveProperties(Properties* properties);
    Properties* GetSavedProperties();
    bool DeleteAll();
    bool DeleteDatabase() { return DeleteAll(); }
    // The account whose data the stores hold; false when none was written
    // yet (a file of an older client).
    bool ReadHolder(Qel::Base::String& name);
    bool SaveHolder(const Qel::Base::String& name);

    static std::string CreateStatement(int columns);
    static std::string InsertStatement(int columns);

private:
    int columns_;
};

class PropertiesModel : public IMModel {
public:
    static PropertiesModel* GetInstance();
    static void DestroyInstance();
    ~PropertiesModel() override;

    Qel::Base::String getModelName() override { return Qel::Base::String("PropertiesModel"); }
    Properties* CreateProperties() { return new PropertiesImpl(); }
    bool SaveProperties(Properties* properties);
    Properties* GetProperties();
    bool DeleteDatabase() override;
    // The name being signed in is not the holder's: the stores are emptied
    // once that sign-in has succeeded.
    bool IsResetDBRequired();
    // The binding must sign in from a fresh login (its saved token and
    // session were obtained for another account or password, or a sign-in
    // that replaced them has not succeeded yet).
    bool IsNewLoginRequired();
    void NewLoginStarted();
    // Another account's sign-in succeeded (its stores were emptied): it
    // is the holder now.
    void ResetDBHolder();
    // A sign-in of the holder succeeded: its password is the holder's now.
    void HolderSignedIn();
    // The account whose data the stores hold (empty: none).
    Qel::Base::String GetDBHolder();
    bool IsMyProfileExpanded();
    void SetMyProfileExpanded(bool value);

    Qel::Base::String GetUserName();
    Qel::Base::String GetPassword();
    bool GetSavePassword();
    bool GetIsAutoSignIn();
    bool GetIsSignInInvisible();
    Qel::Base::String GetAlertSettings();
    bool GetShowOfflineContactsOrPics();
    Qel::Base::String GetCustomMessage();
    bool GetIsPushEnabled();
    int GetIsAppExited();
    Qel::Base::String GetToken();
    bool IsAvailableState();

    void SetIsSignInAsInvisible(bool value);
    void SetShowOfflineContactsOrPics(bool value);
    void SetIsPushEnabled(bool value);
    void SetIsAutoSignIn(bool value);
    void SavePassword(bool value);
    void SetIsAppExited(int value);
    void SetToken(const Qel::Base::String& value);
    void SetAvailableState(bool value);
    void SetCustomMessage(Qel::Base::String& value);
    void SetAlertSettings(const Qel::Base::String& value);
    void SetUserName(const Qel::Base::String& name);
    void SetPassword(const Qel::Base::String& password);
    void SetResetRequired(bool value);
    void SetEmailId(const Qel::Base::String& text);
    Qel::Base::String GetEmailId();
    // A holder that a full disk kept from its file at a sign-in is written
    // now, with the settings (called as the stores take the account's data
    // again, at each message stored): left unwritten, the next start would
    // take the account's data for nobody's and empty it at its sign-in.
    void WriteUnwrittenHolder();

private:
    PropertiesModel();
    void Init();
    // Writes the record back when it differs from what the file holds; on
    // the UI thread the store writer does (no sync there).
    void Write();
    static bool WriteNow();
    // The record's values as SaveProperties writes them.
    static std::string Snapshot(Properties* properties);
    void WriteHolder(const Qel::Base::String& name);
    template <class R, class F>
    R Locked(F&& body);

    bool nameMismatch_ = false;
    bool passwordMismatch_ = false;
    bool loginStarted_ = false;   // a fresh login that has not succeeded yet
    static bool holderUnwritten;   // its last write failed
    static PropertiesModel* propertiesModel;
    static PropertiesDatabase* propertiesDB;
    static Properties* savedProperties;
    static Qel::Base::String currentDBHolder;
    static Qel::Base::String currentDBHolderPw;
    static bool resetDBRequired;
    static Qel::Base::String emailId;
    static std::string written;   // Snapshot of what the file holds
    static ModelLock dbSyncLock;
};
