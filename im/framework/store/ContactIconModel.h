#pragma once
// The contact picture store ("icontable1"): one picture blob and its
// validity text per contact id, and its model (ContactIconDAO).

#include "mvc/IMModel.h"
#include "store/DataAccess.h"
#include "store/ModelLock.h"
#include "store/StoreDatabase.h"

class ContactIconDatabase : public StoreDatabase {
public:
    explicit ContactIconDatabase(const char* location);
    bool SaveOrUpdate(ContactIcon* icon);
    // Every picture in one transaction (all or none).
    bool SaveAll(const std::vector<ContactIcon*>& icons);
    ContactIcon* GetImage(const Qel::Base::String& id);
    void deleteContactIcon(ContactIcon* icon);
    std::vector<std::pair<IMString, IMString>> StampsStartingWith(const Qel::Base::String& prefix);
    bool DeleteAll();
    bool DeleteDatabase() { return DeleteAll(); }
    static bool BindValues(Qel::Io::DbStatement& statement, ContactIcon* icon);
};

class ContactIconModel : public IMModel, public ContactIconDAO {
public:
    static ContactIconModel* GetInstance();
    static void DestroyInstance();
    ~ContactIconModel() override;

    Qel::Base::String getModelName() override { return Qel::Base::String("ContactIconModel"); }
    ContactIcon* CreateContactIcon() override { return new ContactIconImpl(); }
    bool SaveOrUpdate(ContactIcon* icon) override;
    bool SaveAll(const std::vector<ContactIcon*>& icons) override;
    ContactIcon* GetImage(const IMString& id) override;
    void deleteContactIcon(ContactIcon* icon) override;
    std::vector<std::pair<IMString, IMString>> GetStampsStartingWith(const IMString& prefix) override;
    bool DeleteDatabase() override;

private:
    ContactIconModel();
    static ContactIconModel* contactIconModel;
    static ContactIconDatabase* contactIconDB;
    static ModelLock dbSyncLock;
};
