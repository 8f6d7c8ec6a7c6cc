#pragma once
// What the protocol binding may do with the stores: the DAO interfaces the
// request controller is handed. Records and lists returned belong to the
// caller.

#include <utility>
#include <vector>

#include "store/Contact.h"
#include "store/ContactIcon.h"
#include "store/Group.h"
#include "store/Message.h"

namespace Qel { namespace Base { namespace Collection { class ArrayList; class IEnumerator; } } }

class ContactDAO {
public:
    virtual Contact* CreateContact() = 0;
    virtual Contact* CreateContact(Contact* source) = 0;
    virtual void SaveOrUpdate(Contact* contact) = 0;
    // A list in one transaction of the store (the records stay the caller's).
    virtual void SaveAll(const std::vector<Contact*>& contacts) = 0;
    virtual Contact* GetContactById(const IMString& id) = 0;
    virtual Contact* GetContactByUsername(const IMString& name) = 0;
    virtual Qel::Base::Collection::ArrayList* GetAllContacts() = 0;
    virtual bool DeleteContactCascading(Contact* contact) = 0;
    virtual void BeginContactListRefresh() = 0;
    virtual void OnContactListRefreshed() = 0;
    virtual void OnContactListRefreshFailed(int code, const IMString& text) = 0;
    virtual void BeginBlockedListRefresh() = 0;
    virtual void OnBlockedListRefreshed() = 0;
    virtual void OnBlockedListRefreshFailed(int code, const IMString& text) = 0;
    virtual bool ReSetColumn(bool deletedColumn, int value) = 0;

protected:
    ~ContactDAO() = default;
};

class ContactIconDAO {
public:
    virtual bool SaveOrUpdate(ContactIcon* icon) = 0;
    virtual bool SaveAll(const std::vector<ContactIcon*>& icons) = 0;
    virtual ContactIcon* GetImage(const IMString& id) = 0;
    virtual ContactIcon* CreateContactIcon() = 0;
    virtual void deleteContactIcon(ContactIcon* icon) = 0;
    // The contact id and stamp of every picture whose stamp begins with prefix.
    virtual std::vector<std::pair<IMString, IMString>> GetStampsStartingWith(const IMString& prefix) = 0;

protected:
    ~ContactIconDAO() = default;
};

class GroupDAO {
public:
    virtual ~GroupDAO() = default;
    virtual Group* CreateGroup() = 0;
    virtual void SaveOrUpdate(Group* group) = 0;
    virtual void SaveAll(const std::vector<Group*>& groups) = 0;
    virtual Group* FindByGroupId(const IMString& id) = 0;
    virtual bool DeleteGroup(Group* group) = 0;
    virtual Qel::Base::Collection::IEnumerator* GetAllGroups() = 0;
};

class MessageDAO {
public:
    virtual Message* CreateMessage() = 0;
    virtual bool SaveOrUpdate(Message* message) = 0;
    // A list in one transaction of the store, or none of it (the records
    // stay the caller's).
    virtual bool SaveAll(const std::vector<Message*>& messages) = 0;
    virtual Message* FindMessageById(int id) = 0;
    virtual void DeleteMessageByMessageId(int id) = 0;

protected:
    ~MessageDAO() = default;
};
