#pragma once
// The contact store's model: the one way to the contact database for the
// screens, the response layer and (as ContactDAO) the binding. Every call
// holds the model's mutex for one database operation.

#include "mvc/IMModel.h"
#include "store/ContactDatabase.h"
#include "store/DataAccess.h"
#include "store/ModelLock.h"

class ContactModel : public IMModel, public ContactDAO {
public:
    static ContactModel* GetInstance();
    static void DestroyInstance();
    ~ContactModel() override;

    Qel::Base::String getModelName() override { return modelName; }
    bool CheckOpenDB() { return contactDB != nullptr && contactDB->IsOpened(); }

    Contact* CreateContact() override { return new ContactImpl(); }
    Contact* CreateContact(Contact* source) override;
    void SaveOrUpdate(Contact* contact) override;
    void SaveAll(const std::vector<Contact*>& contacts) override;
    Contact* GetContactById(const IMString& id) override;
    Contact* GetContactByUsername(const IMString& name) override;
    Qel::Base::Collection::ArrayList* GetAllContacts() override;
    bool DeleteContactCascading(Contact* contact) override;
    void BeginContactListRefresh() override { BeginListsRrefresh(false, true); }
    void OnContactListRefreshed() override { OnListsRefreshed(false, true); }
    void OnContactListRefreshFailed(int code, const IMString& text) override;
    void BeginBlockedListRefresh() override { BeginListsRrefresh(true, false); }
    void OnBlockedListRefreshed() override { OnListsRefreshed(true, false); }
    void OnBlockedListRefreshFailed(int code, const IMString& text) override { OnListsRefreshed(true, false); }
    bool ReSetColumn(bool deletedColumn, int value) override;

    Qel::Base::Collection::ArrayList* GetContactsByGroupName(Qel::Base::String& group);
    Qel::Base::Collection::ArrayList* GetAllBlockedContacts();
    Qel::Base::Collection::ArrayList* GetSortedContactsByPresenceInGroup(int presence, const Qel::Base::String& group);
    Qel::Base::Collection::ArrayList* GetAllSortedContactsInGroup(const Qel::Base::String& group, bool showOffline);
    Qel::Base::Collection::ArrayList* GetAllContactsStartingWith(const Qel::Base::String& text, bool showOffline);
    int GetNumContacts();
    int GetNumBlockedContacts();
    int GetNumOfContactsInGroup(const Qel::Base::String& group);
    int GetNumOfOnlineContactsInGroup(const Qel::Base::String& group);
    bool DeleteDatabase() override;
    bool DeleteContactsDeletedFromServer();
    void ClearPresenceInfoForAllUsers();
    // Writes the contacts a full disk left in memory to their file now.
    void StoreHeldRows();

    void BeginListsRrefresh(bool blocked, bool contact);
    void OnListsRefreshed(bool blocked, bool contact);
    bool GetContactListRefreshing() const { return contactListRefreshing; }
    bool GetBlockedListRefreshing() const { return blockedListRefreshing; }

    static ModelLock& Lock() { return dbSyncLock; }

private:
    ContactModel();

    bool contactListRefreshing = false;
    bool blockedListRefreshing = false;
    static ContactModel* contactModel;
    static ContactDatabase* contactDB;
    static ModelLock dbSyncLock;
    static const char* modelName;
};
