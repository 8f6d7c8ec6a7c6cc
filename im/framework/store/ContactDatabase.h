#pragma once
// The contact store: table "ContactTable1", one row per contact id.

#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "store/Contact.h"
#include "store/StoreDatabase.h"

class ContactDatabase : public StoreDatabase {
public:
    explicit ContactDatabase(const char* location);

    bool SaveOrUpdate(Contact* contact);
    // Every contact in one transaction (all or, on a failure, none; a full
    // disk keeps them in memory as a single change would).
    bool SaveAll(const std::vector<Contact*>& contacts);
    bool DeleteContact(Contact* contact);
    bool DeleteAll();
    bool DeleteDatabase() { return DeleteAll(); }
    bool DeleteContactsDeletedFromServer();
    bool ReSetColumn(bool deletedColumn, int value);
    void ClearPresenceInfoForAllUsers();
    Contact* GetContactById(const IMString& id);
    Contact* GetContactByUsername(const IMString& name);
    Qel::Base::Collection::ArrayList* GetAllContacts();
    Qel::Base::Collection::ArrayList* GetContactsByGroupName(const Qel::Base::String& group);
    Qel::Base::Collection::ArrayList* GetAllBlockedContacts();
    Qel::Base::Collection::ArrayList* GetSortedContactsByPresenceInGroup(int presence, const Qel::Base::String& group);
    Qel::Base::Collection::ArrayList* GetSearchedSortedContactsByPresence(int presence, const Qel::Base::String& text);
    Qel::Base::Collection::ArrayList* GetAllSortedContactsInGroup(const Qel::Base::String& group, bool showOffline);
    Qel::Base::Collection::ArrayList* GetAllContactsStartingWith(const Qel::Base::String& text, bool showOffline);
    int GetNumContacts();
    int GetNumBlockedContacts();
    int GetNumOfContactsInGroup(const Qel::Base::String& group);
    int GetNumOfOnlineContactsInGroup(const Qel::Base::String& group);

    static Contact* CreateContactObject(Qel::Io::DbEnumerator& row);
    static bool BindValues(Qel::Io::DbStatement& statement, Contact* contact);

private:
    Qel::Base::Collection::ArrayList* List(const char* sql, const Binder& bind);
    Contact* First(const char* sql, const IMString& key);
};
