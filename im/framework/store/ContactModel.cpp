#include "store/ContactModel.h"

#include "build/BuildProfile.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

ContactModel* ContactModel::contactModel = nullptr;
ContactDatabase* ContactModel::contactDB = nullptr;
ModelLock ContactModel::dbSyncLock;
const char* ContactModel::modelName = "ContactModel";

ContactModel* ContactModel::GetInstance()
{
    if (contactModel == nullptr) contactModel = new ContactModel();
    return contactModel;
}

void ContactModel::DestroyInstance()
{
    delete contactModel;
    contactModel = nullptr;
}

ContactModel::ContactModel()
{
    if (contactDB == nullptr) contactDB = new ContactDatabase(ImBuild().stores.contacts);
    dbSyncLock.Create();
}

void ContactModel::StoreHeldRows()
{
    if (contactDB != nullptr) dbSyncLock.Do([] { contactDB->StoreHeldRows(); });
}

ContactModel::~ContactModel()
{
    if (contactDB != nullptr) contactDB->Close();
    delete contactDB;
    contactDB = nullptr;
    dbSyncLock.Drop();
}

Contact* ContactModel::CreateContact(Contact* source)
{
    auto* copy = new ContactImpl();
    if (source == nullptr) return copy;
    copy->SetContactId(source->GetContactId());
    copy->SetCustomMessage(source->GetCustomMessage());
    copy->SetGroupName(source->GetGroupName());
    copy->SetIsBlocked(source->GetIsBlocked());
    copy->SetIsBusy(source->GetIsBusy());
    copy->SetIsInvisible(source->GetIsInvisible());
    copy->SetIsDeleted(source->GetIsDeleted());
    copy->SetNickName(source->GetNickName());
    copy->SetOnBuddyList(source->GetOnBuddyList());
    copy->SetPresenceType(source->GetPresenceType());
    copy->SetUserName(source->GetUserName());
    copy->SetDeviceType(source->GetDeviceType());
    copy->SetIsHavingAvatar(source->IsHavingAvatar());
    return copy;
}

void ContactModel::SaveOrUpdate(Contact* contact)
{
    if (contact == nullptr || contact->GetContactId().IsEmpty() || contactDB == nullptr) return;
    dbSyncLock.Do([&] { contactDB->SaveOrUpdate(contact); });
}

void ContactModel::SaveAll(const std::vector<Contact*>& contacts)
{
    std::vector<Contact*> named;
    for (Contact* contact : contacts) {
        if (contact != nullptr && !contact->GetContactId().IsEmpty()) named.push_back(contact);
    }
    if (named.empty() || contactDB == nullptr) return;
    dbSyncLock.Do([&] { contactDB->SaveAll(named); });
}

Contact* ContactModel::GetContactById(const IMString& id)
{
    if (id.IsEmpty() || contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<Contact*>(nullptr, [&] { return contactDB->GetContactById(id); });
}

Contact* ContactModel::GetContactByUsername(const IMString& name)
{
    if (contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<Contact*>(nullptr, [&] { return contactDB->GetContactByUsername(name); });
}

ArrayList* ContactModel::GetContactsByGroupName(String& group)
{
    if (group.IsEmpty() || contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return contactDB->GetContactsByGroupName(group); });
}

ArrayList* ContactModel::GetAllContacts()
{
    if (contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return contactDB->GetAllContacts(); });
}

ArrayList* ContactModel::GetAllBlockedContacts()
{
    if (contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return contactDB->GetAllBlockedContacts(); });
}

ArrayList* ContactModel::GetSortedContactsByPresenceInGroup(int presence, const String& group)
{
    if (contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr,
                                      [&] { return contactDB->GetSortedContactsByPresenceInGroup(presence, group); });
}

ArrayList* ContactModel::GetAllSortedContactsInGroup(const String& group, bool showOffline)
{
    if (contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return contactDB->GetAllSortedContactsInGroup(group, showOffline); });
}

ArrayList* ContactModel::GetAllContactsStartingWith(const String& text, bool showOffline)
{
    if (contactDB == nullptr) return nullptr;
    return dbSyncLock.Run<ArrayList*>(nullptr, [&] { return contactDB->GetAllContactsStartingWith(text, showOffline); });
}

int ContactModel::GetNumContacts()
{
    return contactDB ? dbSyncLock.Run(-1, [&] { return contactDB->GetNumContacts(); }) : -1;
}

int ContactModel::GetNumBlockedContacts()
{
    return contactDB ? dbSyncLock.Run(-1, [&] { return contactDB->GetNumBlockedContacts(); }) : -1;
}

int ContactModel::GetNumOfContactsInGroup(const String& group)
{
    return contactDB ? dbSyncLock.Run(-1, [&] { return contactDB->GetNumOfContactsInGroup(group); }) : -1;
}

int ContactModel::GetNumOfOnlineContactsInGroup(const String& group)
{
    return contactDB ? dbSyncLock.Run(-1, [&] { return contactDB->GetNumOfOnlineContactsInGroup(group); }) : -1;
}

bool ContactModel::DeleteContactCascading(Contact* contact)
{
    if (contact == nullptr || contactDB == nullptr) return false;
    return dbSyncLock.Run(false, [&] { return contactDB->DeleteContact(contact); });
}

bool ContactModel::DeleteDatabase()
{
    return contactDB ? dbSyncLock.Run(false, [&] { return contactDB->DeleteDatabase(); }) : false;
}

bool ContactModel::ReSetColumn(bool deletedColumn, int value)
{
    return contactDB ? dbSyncLock.Run(false, [&] { return contactDB->ReSetColumn(deletedColumn, value); }) : false;
}

bool ContactModel::DeleteContactsDeletedFromServer()
{
    return contactDB ? dbSyncLock.Run(false, [&] { return contactDB->DeleteContactsDeletedFromServer(); }) : false;
}

void ContactModel::ClearPresenceInfoForAllUsers()
{
    if (contactDB != nullptr) dbSyncLock.Do([&] { contactDB->ClearPresenceInfoForAllUsers(); });
}

void ContactModel::BeginListsRrefresh(bool blocked, bool contact)
{
    if (blocked) blockedListRefreshing = true;
    if (contact) contactListRefreshing = true;
}

void ContactModel::OnListsRefreshed(bool blocked, bool contact)
{
    if (contact) {
        contactListRefreshing = false;
        DeleteContactsDeletedFromServer();
    }
    if (blocked) blockedListRefreshing = false;
}

void ContactModel::OnContactListRefreshFailed(int, const IMString&)
{
    // A refresh that did not complete proves nothing about the rows still
    // marked: the marks are reset and every contact stays.
    contactListRefreshing = false;
    ReSetColumn(true, 0);
}
