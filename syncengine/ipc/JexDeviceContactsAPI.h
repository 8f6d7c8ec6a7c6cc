#pragma once
// The engine's device API for contacts: reads and changes the contacts and
// categories of one contacts service (an account's contacts, the phone's
// own address book or the recent contacts), finds contacts by e-mail
// address, phone number or surname, and starts reloads and manual
// send/receive runs. Every database function works on the sync database of
// the service's data store; items are named with a null folder. Without a
// database lists are empty, contacts null and changes refused. Identifiers
// handed out through out-parameters carry a reference for the caller. Logs
// to "device.contacts". Main thread only.

#include <cstdint>

#include "JexContact.h"
#include "JexObjectTestCondition.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexSyncItemIdentifierList.h"

class JexClientContext;
class JexClientService;
class JexClientSyncDatabase;
class JexSyncItemIdentifier;

// The local account and its two contact services.
constexpr uint8_t JEX_CONTACTS_LOCAL_ACCOUNT_ID = 254;
constexpr uint16_t JEX_CONTACTS_LOCAL_ADDRESS_BOOK_SERVICE_ID = 278;
constexpr uint16_t JEX_CONTACTS_RECENT_CONTACTS_SERVICE_ID = 279;
// Record keys the contact queries use.
constexpr uint32_t JEX_CONTACT_KEY_FORMATTED_NAME = 0x102001;
constexpr uint32_t JEX_CONTACT_KEY_EMAIL = 0x102005;
constexpr uint32_t JEX_CONTACT_KEY_FIRST_NAME = 0x102013;
constexpr uint32_t JEX_CONTACT_KEY_LAST_NAME = 0x102014;
constexpr uint32_t JEX_CONTACT_KEY_EMAIL2 = 0x102020;
constexpr uint32_t JEX_CONTACT_KEY_EMAIL3 = 0x102021;
constexpr uint32_t JEX_CONTACT_KEY_RECENT_USE = 0x10201f;
constexpr uint32_t JEX_CONTACT_KEY_IS_CATEGORY = 0x10202a;
// The contacts settings holding the connector's and the client's extra
// features.
constexpr uint32_t JEX_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES = 9;
constexpr uint32_t JEX_CONTACT_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES = 10;

// The database of the service's sync data store, or null.
JexClientSyncDatabase* JexContactsGetDatabase(JexClientService* service);

JexClientService* JexContactsGetLocalAddressBookService(JexClientContext* context);
JexClientService* JexContactsGetRecentContactsService(JexClientContext* context);
// A blocking reload task (800); its id.
uint32_t JexContactsReload(JexClientService* service);
// A manual send/receive of the sync service; its task id (2 for a service
// that does not sync).
uint32_t JexContactsGetUpdates(JexClientService* service);
// Whether the connector's extra features of the account name the feature
// (exact match).
bool JexContactsConnectorExtraFeatureSupported(JexClientService* service, const JexString& feature);

// count below 1: all.
JexSyncItemIdentifierList JexContactsGetContactList(JexClientService* service, uint32_t sortKey, bool ascending,
                                                    const JexCondition* condition, uint32_t start, long count);
// Every contact by last name.
JexSyncItemIdentifierList JexContactsGetContactList(JexClientService* service, const JexObject&, const JexObject&);
JexSyncItemIdentifierList JexContactsGetCategoryList(JexClientService* service);
JexSyncItemIdentifierList JexContactsGetByPhoneNumber(JexClientService* service, const JexString& number);

// fields: the wanted fields (null: all). A null contact when the read fails
// or the record is empty.
JexContact JexContactsGetContact(JexClientService* service, JexSyncItemIdentifier* id, const JexObject& fields);
JexContact JexContactsGetCategory(JexClientService* service, JexSyncItemIdentifier* id, const JexObject& fields);
JexContact JexContactsLookupContactByEmail(JexClientService* service, const JexString& email);
JexContact JexContactsLookupContactByPhoneNumber(JexClientService* service, const JexString& number);

JexResult JexContactsCreateContact(JexClientService* service, const JexContact& contact, JexSyncItemIdentifier** id);
JexResult JexContactsUpdateContact(JexClientService* service, JexSyncItemIdentifier* id, const JexContact& contact);
JexResult JexContactsDeleteContact(JexClientService* service, JexSyncItemIdentifier* id);
// Marks the record itself as a category; other accounts than the local
// one need the connector feature "sync_categories".
JexResult JexContactsCreateCategory(JexClientService* service, const JexContact& category, JexSyncItemIdentifier** id);
JexResult JexContactsUpdateCategory(JexClientService* service, JexSyncItemIdentifier* id, const JexContact& category);
JexResult JexContactsDeleteCategory(JexClientService* service, JexSyncItemIdentifier* id);
JexResult JexContactsFindDuplicate(JexClientService* service, const JexContact& contact, JexSyncItemIdentifier** id);
// Deletes every contact; "Partial success" when some delete failed.
JexResult JexContactsClearContacts(JexClientService* service);
// The contact listed last by name whose family name equals the surname,
// ignoring case (Latin-1 letters included).
JexResult JexContactsGetContact(JexClientService* service, const JexString& surname, JexContact* contact,
                                JexSyncItemIdentifier** id);

// The formatted name, else prefix, given and family name joined by spaces.
JexString JexContactsGetContactDisplayName(const JexContact& contact);
