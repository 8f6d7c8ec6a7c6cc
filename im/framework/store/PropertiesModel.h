#pragma once
// The settings store ("PropertiesTable1", one row) and its model, which
// keeps the record in memory for the run, writes it back whole after every
// change and decides whether the other stores belong to another account
// (the account change rule). The password and the token are stored
// encrypted under a device-bound key; the password only while saving it is
// on.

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
    bool IsResetDBRequired();
    void ResetDBHolder();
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

private:
    PropertiesModel();
    void Init();
    void Write();
    template <class R, class F>
    R Locked(F&& body);

    bool nameMismatch_ = false;
    bool passwordMismatch_ = false;
    static PropertiesModel* propertiesModel;
    static PropertiesDatabase* propertiesDB;
    static Properties* savedProperties;
    static Qel::Base::String currentDBHolder;
    static Qel::Base::String currentDBHolderPw;
    static bool resetDBRequired;
    static Qel::Base::String emailId;
    static ModelLock dbSyncLock;
};
