// The contacts functions of the device API over a contacts service's sync
// database.

#include "JexDeviceContactsAPI.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncDatabase.h"
#include "JexClientSyncService.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDeviceAccountAPI.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexStringEncoding.h"

namespace {
// Reads, searches and changes contact records through the sync database behind a service.
// JexContactsGetDatabase is the common gate: the database functions ask it first, directly or
// through one another, and turn a null answer into an empty list, a null contact or an error code.
// Lookups by address, number or surname run in two steps, a listing that yields identifiers and
// then a read of the chosen record. Categories live in the same database as contacts and differ by
// a boolean mark. Only the reload and the send/receive take the context's global lock here.
constexpr uint16_t kContactsServiceId = 258;
constexpr uint32_t kReloadTaskType = 800;
constexpr uint32_t kPhoneNumbersPath = 4;

JexLogger* contactsLog() { return JexLogger::getLogger("device.contacts"); }

// The global lock of the service's context, or null when the service is null or has no context.
JexMutex* lockOf(JexClientService* service) {
  JexClientContext* context = service ? service->getContext() : nullptr;
  return context ? context->getGlobalLockPtr() : nullptr;
}

// The numeric value of an identifier, as the log lines show it.
unsigned idValue(JexSyncItemIdentifier* id) {
  return static_cast<unsigned>(JexCommonClientSyncItemIdentifier::valueOf(id));
}

JexNarrowString resultText(JexResult result) { return getJexErrorString(result); }

// Both local services hang off the same account, so only the service id differs between callers. A
// null context or a missing account gives null.
JexClientService* localService(JexClientContext* context, uint16_t serviceId) {
  JexClientAccount* account = context ? JexAccountGetById(context, JEX_CONTACTS_LOCAL_ACCOUNT_ID, false) : nullptr;
  return account ? JexServiceGetActiveById(account, serviceId) : nullptr;
}

// Reads one record; a failed read or an empty record gives a null contact.
JexContact readRecord(JexClientSyncDatabase* database, JexSyncItemIdentifier* id, const JexObject& fields,
                      JexResult* outcome) {
  JexSyncItemData data;
  // The wanted fields go in as a template record; a null template asks for the whole record.
  const JexResult result = database->getItem(nullptr, id, data, JexSyncItemData(fields));
  // Reported apart from the contact, because a null contact alone does not tell a failed read from
  // a successful read of an empty record. The surname search needs that difference to choose its
  // error code.
  if (outcome) *outcome = result;
  if (JexFailed(result) || data.isNull() || data.getSize() == 0) return JexContact(JexObject());
  return JexContact(data);
}

// The first hit of a listing, read whole.
JexContact firstHit(JexClientService* service, const JexSyncItemIdentifierList& hits) {
  if (hits.getCount() == 0) return JexContact(JexObject());
  // The listing yields identifiers only, so the record takes a second read. That read logs its own
  // failure and then gives a null contact, which the lookup passes on.
  return JexContactsGetContact(service, hits.getAt(0), JexObject());
}

// Adds the record and hands its identifier to the caller only on success; on failure the caller's
// pointer is left untouched. A null id means the caller does not want the identifier, and the
// database is then not asked for one.
JexResult addRecord(JexClientSyncDatabase* database, const JexContact& record, JexSyncItemIdentifier** id) {
  JexSyncItemIdentifier* made = nullptr;
  const JexResult result = database->addItem(nullptr, record, id ? &made : nullptr, nullptr);
  if (JexSucceeded(result) && id) *id = made;
  else if (made) made->release();
  return result;
}

// 8-bit Latin-1 text folded to lower case (accented capitals included).
std::string foldedLatin1(const JexString& text) {
  JexResult result = JEX_S_OK;
  JexNarrowString narrow = text.getNonUnicodeChars(JexStringEncoding::ISO88591, &result);
  std::string out(narrow.c_str() ? narrow.c_str() : "");
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    // In Latin-1 a capital and its small letter lie 0x20 apart: 'A' 0x41 becomes 0x61, and 0xC9 (E
    // acute) becomes 0xE9. 0xD7 is the multiplication sign in the middle of the capitals and must
    // stay, or it would turn into the division sign 0xF7. The range ends at 0xDE because 0xDF, the
    // sharp s, is already a small letter.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) c = static_cast<char>(u + 0x20);
  }
  return out;
}

// The default structured name's family name, when it is a non-empty text.
bool familyName(const JexContact& contact, JexString& out, JexLogger* log) {
  if (!contact.hasDefaultValue(JEX_VCARD_NAME)) return false;
  if (log) log->trace("JexContactsGetContact() - the contact has default VCARD_VALUE_NAME field");
  const JexObject name = contact.getDefaultValue(JEX_VCARD_NAME);
  // The value may be of another type than the structured form; the map wrapper below is only built
  // once the type is known to fit.
  if (name.isNull() || name.getType() != JEX_TYPE_INT_MAP) return false;
  if (log) log->trace("JexContactsGetContact() - the field was not NULL");
  const JexIntArrayMap parts(name);
  if (!parts.containsKey(0)) return false;
  if (log) log->trace("JexContactsGetContact() - the field has surname");
  // Component 0 of the structured name is the family name.
  const JexObject family = parts.get(0);
  // An empty family name counts as none, and out is written only when the function returns true.
  if (family.getType() != JEX_TYPE_STRING || JexString(family).isEmpty()) return false;
  if (log) log->trace("JexContactsGetContact() - the surname is not NULL");
  out = JexString(family);
  return true;
}
}  // namespace

JexClientSyncDatabase* JexContactsGetDatabase(JexClientService* service) {
  // The cast gives null both for a null service and for one that does not sync, so callers need no
  // check of their own before asking.
  auto* sync = dynamic_cast<JexClientSyncService*>(service);
  JexClientSyncDataStore* store = sync ? sync->getDataStore() : nullptr;
  return store ? store->getDatabase() : nullptr;
}

JexClientService* JexContactsGetLocalAddressBookService(JexClientContext* context) {
  return localService(context, JEX_CONTACTS_LOCAL_ADDRESS_BOOK_SERVICE_ID);
}

JexClientService* JexContactsGetRecentContactsService(JexClientContext* context) {
  return localService(context, JEX_CONTACTS_RECENT_CONTACTS_SERVICE_ID);
}

uint32_t JexContactsReload(JexClientService* service) {
  if (!service) return JEX_TASK_ID_NOT_ADDED;
  JexLock lock(lockOf(service));
  // Blocking here is the kind of task that is started; the caller gets the task's id back.
  return service->startLocalBlockingTask(kReloadTaskType, JexObject());
}

uint32_t JexContactsGetUpdates(JexClientService* service) {
  // Covers a null service as well, so lockOf below is reached only with a real one.
  auto* sync = dynamic_cast<JexClientSyncService*>(service);
  if (!sync) return JEX_TASK_ID_NOT_ADDED;
  JexLock lock(lockOf(service));
  return sync->getUpdates();
}

// Answers false at the first thing missing: service, account, settings mediator or a list value.
// An unknown state therefore reads as unsupported, which makes category creation refuse rather
// than go ahead.
bool JexContactsConnectorExtraFeatureSupported(JexClientService* service, const JexString& feature) {
  JexClientAccount* account = service ? service->getAccount() : nullptr;
  JexSettingsMediator* mediator = account ? account->getSettingsMediator(kContactsServiceId) : nullptr;
  if (!mediator) return false;
  const JexObject value =
      mediator->getLatestValue(0, JEX_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES, nullptr, nullptr);
  // The setting counts only as a list; a single text naming the feature would not match.
  if (value.getType() != JEX_TYPE_LIST) return false;
  const JexObjectList features(value);
  for (uint32_t i = 0; i < features.getSize(); ++i) {
    const JexObject entry = features.getAt(i);
    // Entries of other types are passed over and do not end the search.
    if (entry.getType() == JEX_TYPE_STRING && JexString(entry).equals(feature)) return true;
  }
  return false;
}

JexSyncItemIdentifierList JexContactsGetContactList(JexClientService* service, uint32_t sortKey, bool ascending,
                                                    const JexCondition* condition, uint32_t start, long count) {
  if (JexLogger* log = contactsLog()) log->trace("JexContactsGetContactList");
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JexSyncItemIdentifierList();
  // Counts of 0 and below all become -1, the value for no limit: 0 gives -1, while 5 stays 5.
  return database->getItemList(nullptr, sortKey, ascending, condition, start, count < 1 ? -1 : count);
}

// The two objects are ignored; they only select this overload. The surname search relies on the
// order fixed here, ascending by last name.
JexSyncItemIdentifierList JexContactsGetContactList(JexClientService* service, const JexObject&, const JexObject&) {
  return JexContactsGetContactList(service, JEX_CONTACT_KEY_LAST_NAME, true, nullptr, 0, -1);
}

JexSyncItemIdentifierList JexContactsGetCategoryList(JexClientService* service) {
  if (JexLogger* log = contactsLog()) log->trace("JexContactsGetCategoryList");
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JexSyncItemIdentifierList();
  // Matches the mark that JexContactsCreateCategory writes. A record without it is not listed
  // here, whatever else it holds.
  const JexCondition isCategory(JexKeyPath(JEX_CONTACT_KEY_IS_CATEGORY), JEX_COMPARE_EQUAL, JexBoolean(true),
                                JEX_LOGICAL_NONE);
  return database->getItemList(nullptr, 0, true, &isCategory, 0, -1);
}

JexSyncItemIdentifierList JexContactsGetByPhoneNumber(JexClientService* service, const JexString& number) {
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JexSyncItemIdentifierList();
  // A single condition, so its link to a next one is JEX_LOGICAL_NONE.
  const JexCondition byNumber(JexKeyPath(kPhoneNumbersPath), JEX_COMPARE_EQUAL, number, JEX_LOGICAL_NONE);
  // Sorted by formatted name, which decides the contact JexContactsLookupContactByPhoneNumber
  // takes when several share the number.
  return database->getItemList(nullptr, JEX_CONTACT_KEY_FORMATTED_NAME, true, &byNumber, 0, -1);
}

JexContact JexContactsGetContact(JexClientService* service, JexSyncItemIdentifier* id, const JexObject& fields) {
  JexLogger* log = contactsLog();
  if (log) log->trace("JexContactsGetContact() - id=%08x", idValue(id));
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JexContact(JexObject());
  JexResult result = JEX_S_OK;
  // The contact is returned even after a failure: readRecord has then already made it null, and
  // the result serves only for the log line.
  JexContact contact = readRecord(database, id, fields, &result);
  if (JexFailed(result) && log)
    log->warning("JexContactsGetContact() - get contact failed. Err = %s", resultText(result).c_str());
  return contact;
}

JexContact JexContactsGetCategory(JexClientService* service, JexSyncItemIdentifier* id, const JexObject& fields) {
  JexLogger* log = contactsLog();
  JexLogger* root = JexLogger::getRootLogger();
  // Turning the id and the template into text costs work, so it happens only when the root logger
  // has fine tracing on.
  if (log && root && root->isFineTraceEnabled()) {
    const JexString idText = id ? id->serializeToString() : JexString(u"(null)");
    const JexString fieldText = fields.isNull() ? JexString(u"(null)") : fields.toString();
    log->trace("JexContactsGetCategory. id=%ws, objTemplate=%ws", idText.c_str(), fieldText.c_str());
  }
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JexContact(JexObject());
  JexResult result = JEX_S_OK;
  JexContact category = readRecord(database, id, fields, &result);
  if (JexFailed(result) && log) log->warning("failed to get category. Err = %s", resultText(result).c_str());
  return category;
}

JexContact JexContactsLookupContactByEmail(JexClientService* service, const JexString& email) {
  if (JexLogger* log = contactsLog()) log->trace("JexContactsLookupContactByEmail");
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JexContact(JexObject());
  // One query covers all three address fields. The conditions are passed as a bare pointer without
  // a count, and only the last one is linked with JEX_LOGICAL_NONE; a further address field has to
  // go before it, linked with JEX_LOGICAL_OR.
  const JexCondition anyAddress[] = {
      {JexKeyPath(JEX_CONTACT_KEY_EMAIL), JEX_COMPARE_EQUAL, email, JEX_LOGICAL_OR},
      {JexKeyPath(JEX_CONTACT_KEY_EMAIL2), JEX_COMPARE_EQUAL, email, JEX_LOGICAL_OR},
      {JexKeyPath(JEX_CONTACT_KEY_EMAIL3), JEX_COMPARE_EQUAL, email, JEX_LOGICAL_NONE},
  };
  // The limit of 1 keeps the listing to the contact that sorts first by formatted name among those
  // with this address.
  return firstHit(service, database->getItemList(nullptr, JEX_CONTACT_KEY_FORMATTED_NAME, true, anyAddress, 0, 1));
}

JexContact JexContactsLookupContactByPhoneNumber(JexClientService* service, const JexString& number) {
  if (JexLogger* log = contactsLog()) log->trace("JexContactsLookupContactByPhoneNumber");
  // Unlike the e-mail lookup, this lists every match and then reads the first. Without a database
  // the list is empty, and so the contact is null.
  return firstHit(service, JexContactsGetByPhoneNumber(service, number));
}

JexResult JexContactsCreateContact(JexClientService* service, const JexContact& contact, JexSyncItemIdentifier** id) {
  JexLogger* log = contactsLog();
  if (log) log->fineTrace("JexContactsCreateContact() - entering");
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_NOT_FOUND;
  // The caller may pass a null id when it does not need the new identifier.
  const JexResult result = addRecord(database, contact, id);
  if (JexFailed(result) && log)
    log->warning("JexContactsCreateContact() - create contact failed. Err = %s", resultText(result).c_str());
  return result;
}

JexResult JexContactsUpdateContact(JexClientService* service, JexSyncItemIdentifier* id, const JexContact& contact) {
  JexLogger* log = contactsLog();
  if (log) log->trace("JexContactsUpdateContact() - id=%08x", idValue(id));
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_NOT_FOUND;
  const JexResult result = database->updateItem(nullptr, id, contact, nullptr, nullptr, nullptr);
  if (JexFailed(result) && log)
    log->warning("JexContactsUpdateContact() - update contact failed. Err = %s", resultText(result).c_str());
  return result;
}

JexResult JexContactsDeleteContact(JexClientService* service, JexSyncItemIdentifier* id) {
  JexLogger* log = contactsLog();
  if (log) log->trace("JexContactsDeleteContact() - id=%08x", idValue(id));
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_NOT_FOUND;
  const JexResult result = database->deleteItem(nullptr, id);
  if (JexFailed(result) && log)
    log->warning("JexContactsDeleteContact() - delete contact failed. Err = %s", resultText(result).c_str());
  return result;
}

JexResult JexContactsCreateCategory(JexClientService* service, const JexContact& category, JexSyncItemIdentifier** id) {
  JexLogger* log = contactsLog();
  JexLogger* root = JexLogger::getRootLogger();
  // The record is turned into text only under fine tracing.
  if (log && root && root->isFineTraceEnabled())
    log->trace("JexContactsCreateCategory. categoryData=%ws", category.toString().c_str());
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_NOT_FOUND;
  // The service cannot be null here, since a null one has no database and has already been turned
  // away.
  JexClientAccount* account = service->getAccount();
  // The local account skips the feature test below; for other accounts, and when there is no
  // account, the connector has to name the feature.
  const bool local = account && account->getAccountId() == JEX_CONTACTS_LOCAL_ACCOUNT_ID;
  if (!local && !JexContactsConnectorExtraFeatureSupported(service, JexString(u"sync_categories"))) {
    if (log) log->warning("category creation is not supported for this account");
    return JEX_E_UNSUPPORTED;
  }
  // The mark goes into the caller's record itself.
  JexContact record(category);
  record.putBoolean(JEX_CONTACT_KEY_IS_CATEGORY, true);
  // Comes after the mark is set, so the stored record is found by JexContactsGetCategoryList from
  // the start.
  const JexResult result = addRecord(database, record, id);
  if (JexFailed(result) && log) log->warning("failed to add category. Err = %s", resultText(result).c_str());
  return result;
}

JexResult JexContactsUpdateCategory(JexClientService* service, JexSyncItemIdentifier* id, const JexContact& category) {
  JexLogger* log = contactsLog();
  JexLogger* root = JexLogger::getRootLogger();
  if (log && root && root->isFineTraceEnabled()) {
    const JexString idText = id ? id->serializeToString() : JexString(u"(null)");
    log->trace("JexContactsUpdateCategory. id=%ws, categoryData=%ws", idText.c_str(), category.toString().c_str());
  }
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_NOT_FOUND;
  // The record goes in as the caller gave it; the category mark is set on creation, not here.
  const JexResult result = database->updateItem(nullptr, id, category, nullptr, nullptr, nullptr);
  if (JexFailed(result) && log) log->warning("failed to udpate category. Err = %s", resultText(result).c_str());
  return result;
}

JexResult JexContactsDeleteCategory(JexClientService* service, JexSyncItemIdentifier* id) {
  JexLogger* log = contactsLog();
  JexLogger* root = JexLogger::getRootLogger();
  if (log && root && root->isFineTraceEnabled()) {
    const JexString idText = id ? id->serializeToString() : JexString(u"(null)");
    log->trace("JexContactsDeleteCategory. id=%ws", idText.c_str());
  }
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_NOT_FOUND;
  const JexResult result = database->deleteItem(nullptr, id);
  if (JexFailed(result) && log) log->warning("failed to delete category. Err = %s", resultText(result).c_str());
  return result;
}

JexResult JexContactsFindDuplicate(JexClientService* service, const JexContact& contact, JexSyncItemIdentifier** id) {
  if (JexLogger* log = contactsLog()) log->trace("JexContactsFindDuplicate");
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  // A missing database is reported as an invalid parameter here, not as JEX_E_NOT_FOUND as in the
  // create, update and delete functions, so a caller can tell it from a search that found nothing.
  if (!database) return JEX_E_INVALID_PARAMETER;
  return database->findDuplicate(nullptr, contact, id);
}

JexResult JexContactsClearContacts(JexClientService* service) {
  JexLogger* log = contactsLog();
  if (log) log->trace("JexContactsClearContacts() - entering");
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_FAILED;
  // All identifiers are collected before the first delete, so the loop does not query a database
  // it is changing.
  const JexSyncItemIdentifierList all = JexContactsGetContactList(service, JEX_CONTACT_KEY_LAST_NAME, true, nullptr, 0, -1);
  JexResult outcome = JEX_S_OK;
  for (int32_t i = 0; i < all.getCount(); ++i) {
    const JexResult result = database->deleteItem(nullptr, all.getAt(i));
    // A failed delete does not stop the loop. With three contacts of which the second fails, the
    // first and third are still deleted and the outcome is JEX_S_PARTIAL_SUCCESS.
    if (JexSucceeded(result)) continue;
    if (log) log->warning("deleting contact %08x failed. Err = %s", idValue(all.getAt(i)), resultText(result).c_str());
    outcome = JEX_S_PARTIAL_SUCCESS;
  }
  return outcome;
}

JexResult JexContactsGetContact(JexClientService* service, const JexString& surname, JexContact* contact,
                                JexSyncItemIdentifier** id) {
  JexLogger* log = contactsLog();
  if (log) log->trace("JexContactsGetContact() - surname=%ws", surname.isNull() ? u"" : surname.c_str());
  JexClientSyncDatabase* database = JexContactsGetDatabase(service);
  if (!database) return JEX_E_FAILED;
  // Two null objects select the overload that lists by last name.
  const JexSyncItemIdentifierList all = JexContactsGetContactList(service, JexObject(), JexObject());
  if (all.getCount() == 0) {
    if (log) log->info("JexContactsGetContact() - no contacts were found");
    return JEX_E_NOT_FOUND;
  }
  if (log) log->info("JexContactsGetContact() - found %d contacts", all.getCount());
  // Folded once before the loop; each family name is folded the same way, so the comparison is a
  // plain one of bytes.
  const std::string wanted = foldedLatin1(surname);
  // Runs from the end of the ascending list, so of several contacts with the same surname the one
  // listed last wins.
  for (int32_t i = all.getCount() - 1; i >= 0; --i) {
    if (log) log->trace("JexContactsGetContact() - checking contact %d", i);
    JexResult result = JEX_S_OK;
    const JexContact record = readRecord(database, all.getAt(i), JexObject(), &result);
    // An unreadable or empty record ends the search with an error, never
    // with success.
    if (record.isNull()) {
      // The read itself succeeded but the record was empty, so an error code has to be put in its
      // place. With five contacts, a bad record at index 3 ends the search there, and indexes 2 to
      // 0 are not looked at.
      if (JexSucceeded(result)) result = JEX_E_NOT_FOUND;
      if (log) log->warning("JexContactsGetContact() - get contact failed. Err = %s", resultText(result).c_str());
      return result;
    }
    JexString family;
    // Contacts without a usable family name are passed over, not treated as errors.
    if (!familyName(record, family, log) || foldedLatin1(family) != wanted) continue;
    if (log) log->info("JexContactsGetContact() - matching contact found");
    // Both out-parameters are optional and are written only on a match.
    if (contact) *contact = record;
    // The list goes away on return, so the caller needs a reference of its own.
    if (id) *id = jexAddRef(all.getAt(i));
    return JEX_S_OK;
  }
  if (log) log->info("JexContactsGetContact() - no matching contact was found");
  return JEX_E_NOT_FOUND;
}

JexString JexContactsGetContactDisplayName(const JexContact& contact) {
  if (contact.isNull()) return JexString(u"");
  if (contact.hasDefaultValue(JEX_VCARD_FORMATTED_NAME)) {
    const JexObject formatted = contact.getDefaultValue(JEX_VCARD_FORMATTED_NAME);
    // Taken as it stands; a formatted name that is not text falls through to the structured name.
    if (formatted.getType() == JEX_TYPE_STRING) return JexString(formatted);
  }
  JexString text(u"");
  if (!contact.hasDefaultValue(JEX_VCARD_NAME)) return text;
  const JexObject name = contact.getDefaultValue(JEX_VCARD_NAME);
  if (name.getType() != JEX_TYPE_INT_MAP) return text;
  const JexIntArrayMap parts(name);
  // The order of display, not of storage: 3 is the prefix, 1 the given name, 0 the family name.
  // Parts "Lee" at 0, "Ann" at 1 and "Dr." at 3 give "Dr. Ann Lee".
  for (int32_t component : {3, 1, 0}) {
    const JexObject part = parts.get(component);
    if (part.getType() != JEX_TYPE_STRING) continue;
    // No space while the text is still empty, so a family name on its own gets none in front.
    if (!text.isEmpty()) text.append(u' ');
    text.append(JexString(part));
  }
  return text;
}
