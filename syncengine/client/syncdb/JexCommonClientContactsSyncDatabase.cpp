// The contacts database over the phone's address book.

#include "JexCommonClientContactsSyncDatabase.h"

#include <vector>

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientService.h"
#include "JexCommonClientContactsSyncDataStore.h"
#include "JexCommonClientPlatformContext.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
JexLogger* contactsLog() { return JexLogger::getLogger("qxapi.contacts"); }

int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

JexKeyPath pathOf(std::initializer_list<uint32_t> keys) {
  std::vector<uint32_t> v(keys);
  return JexKeyPath(static_cast<uint32_t>(v.size()), v.data());
}

bool isCategoryRecord(const JexSyncItemData& data) {
  return !data.isNull() && data.getBoolean(JEX_KEY_CONT_IS_CATEGORY, false);
}
}  // namespace

uint8_t JexCommonClientContactsSyncDatabase::getAccountId() const {
  return getAccount() ? getAccount()->getAccountId() : 0;
}

JexResult JexCommonClientContactsSyncDatabase::initialize(const JexString&) {
  m_addressBook = m_pendingAddressBook;
  return JEX_S_OK;
}

JexSyncItemIdentifierList JexCommonClientContactsSyncDatabase::getItemList(JexSyncFolderIdentifier*) {
  JexSyncItemIdentifierList ids;
  JexObjectList list;
  JexResult result = m_addressBook ? m_addressBook->getContactsList(list) : JEX_E_INVALID_STATE;
  if (JexFailed(result)) {
    if (JexLogger* log = contactsLog()) log->warning("Failed to retrieve contact list from address book. Err=%d", result);
    return ids;
  }
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexSyncItemIdentifier* id = createItemIdentifier(list.getLongAt(i));
    if (!id) break;
    ids.add(id);
    id->release();
  }
  return ids;
}

JexSyncItemIdentifierList JexCommonClientContactsSyncDatabase::getItemList(JexSyncFolderIdentifier* folder,
                                                                          uint32_t sortKey, bool ascending,
                                                                          const JexCondition* conditions,
                                                                          uint32_t skip, long maxCount) {
  JexSyncItemIdentifierList ids;
  if (!m_addressBook) return ids;
  bool categories = false;
  for (const JexCondition* entry = conditions; entry; ++entry) {
    if (entry->keyPath == JexKeyPath(JEX_KEY_CONT_IS_CATEGORY) && entry->op == JEX_COMPARE_EQUAL) categories = true;
    if (entry->logical == JEX_LOGICAL_NONE) break;
  }
  JexObjectList list;
  JexLogger* log = contactsLog();
  if (categories) {
    JexResult result = m_addressBook->getCategoryList(getAccountId(), list);
    if (JexFailed(result)) {
      if (log) log->warning("getCategoryList failed. err=[%s]", getJexErrorString(result).c_str());
      return ids;
    }
  } else {
    JexResult result = m_addressBook->getContactsList(sortKey, ascending, conditions, skip, maxCount, list);
    if (result == JEX_E_UNSUPPORTED)
      return JexClientSyncDatabase::getItemList(folder, sortKey, ascending, conditions, skip, maxCount);
    if (JexFailed(result)) {
      if (log) log->warning("getContactsList failed. err=[%s]", getJexErrorString(result).c_str());
      return ids;
    }
  }
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexSyncItemIdentifier* id = createItemIdentifier(list.getLongAt(i));
    if (!id) break;
    ids.add(id);
    id->release();
  }
  return categories ? applySearchConditions(ids, folder, sortKey, ascending, conditions, skip, maxCount) : ids;
}

bool JexCommonClientContactsSyncDatabase::hasItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item) {
  const int64_t id = valueOf(item);
  return m_addressBook && item && (m_addressBook->isCategory(id) || m_addressBook->hasContact(id));
}

JexResult JexCommonClientContactsSyncDatabase::getItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item,
                                                       JexSyncItemData& data, const JexSyncItemData& fields) {
  JexLogger* log = contactsLog();
  if (!m_addressBook || !item) return JEX_E_NOT_FOUND;
  const int64_t id = valueOf(item);
  if (log) log->trace("getContact. id=0x%I64x", static_cast<long long>(id));
  JexContact contact;
  const JexContact wanted(fields);
  JexResult result = m_addressBook->isCategory(id) ? m_addressBook->getCategory(id, wanted, contact)
                                                   : m_addressBook->getContact(id, wanted, contact);
  if (JexFailed(result)) {
    if (log) log->warning("failed to get contact item. err=[%s]", getJexErrorString(result).c_str());
    return result;
  }
  data = contact;
  return JEX_S_OK;
}

JexResult JexCommonClientContactsSyncDatabase::addItem(JexSyncFolderIdentifier*, const JexSyncItemData& data,
                                                       JexSyncItemIdentifier** item, JexSyncItemChangeKey** changeKey) {
  if (!m_addressBook) return JEX_E_INVALID_STATE;
  JexLogger* log = contactsLog();
  int64_t id = 0;
  const JexContact record(data);
  JexResult result = isCategoryRecord(data) ? m_addressBook->addCategory(record, getAccountId(), &id)
                                            : m_addressBook->addContact(record, getAccountId(), &id);
  if (JexFailed(result)) {
    if (log) log->warning("failed to add new contact item. err=[%s]", getJexErrorString(result).c_str());
    return result;
  }
  if (log) log->debug("successfully added new contact item. id=0x%I64x", static_cast<long long>(id));
  result = tagWithAccount(id);
  if (JexFailed(result)) {
    // Not the account's without its tag: taken back (a contact that stays,
    // the storage refusing the removal too, is found when the add comes again).
    if (isCategoryRecord(data)) m_addressBook->removeCategory(id); else m_addressBook->removeContact(id);
    return result;
  }
  notifyContactChanged(id, JEX_SYNC_OP_ADD, &data);
  if (item) *item = createItemIdentifier(id);
  if (changeKey) *changeKey = createItemChangeKey();
  return result;
}

JexResult JexCommonClientContactsSyncDatabase::tagWithAccount(int64_t id) {
  JexDeviceAddressBookMetaDataStore* meta = m_addressBook ? m_addressBook->getMetaDataStore() : nullptr;
  // The phone's own book (the local account) keeps no tags.
  if (!meta || getAccountId() == 0 || getAccountId() == JEX_ACCOUNT_ID_LOCAL) return JEX_S_OK;
  JexContactAccountTagMap map = meta->getAccountTagMap(id);
  if (map.hasAccount(getAccountId())) return JEX_S_OK;
  map.addAccount(getAccountId());
  JexResult result = meta->setAccountTagMap(id, map);
  if (JexFailed(result))
    if (JexLogger* log = contactsLog()) log->warning("failed to tag contact 0x%I64x with its account", static_cast<long long>(id));
  return result;
}

void JexCommonClientContactsSyncDatabase::notifyContactChanged(int64_t id, JexSyncOp op, const JexSyncItemData* data) {
  // The phone's address book does not report the engine's own writes back:
  // a change made here (through the contacts API) is told to the change
  // handlers at once. Changes the sync applies are not sent back: the data
  // store holds its reflection guard around them. The phone's own book
  // syncs nothing.
  if (getAccountId() == JEX_ACCOUNT_ID_LOCAL) return;
  JexSyncItemIdentifier* item = createItemIdentifier(id);
  JexCommonClientSyncFolderIdentifier* folder = new JexCommonClientSyncFolderIdentifier(0);
  JexSyncItemChangeKey* key = op == JEX_SYNC_OP_DELETE ? nullptr : createItemChangeKey();
  notifyHandlers(getService(), item, nullptr, folder, op, key, data);
  jexRelease(key);
  folder->release();
  jexRelease(item);
}

JexResult JexCommonClientContactsSyncDatabase::updateItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item,
                                                          const JexSyncItemData& data, JexSyncFolderIdentifier*,
                                                          JexSyncItemIdentifier** newItem,
                                                          JexSyncItemChangeKey** changeKey) {
  if (!m_addressBook || !item) return JEX_E_NOT_FOUND;
  JexLogger* log = contactsLog();
  const int64_t id = valueOf(item);
  const bool category = isCategoryRecord(data);
  JexContact existing;
  JexResult result = category ? m_addressBook->getCategory(id, JexContact(), existing)
                              : m_addressBook->getUpdatedContact(id, JexContact(), existing);
  if (JexFailed(result)) {
    if (log) log->warning("updateItem failed to load existing contact. err=[%s]", getJexErrorString(result).c_str());
    return result;
  }
  JexContact incoming(data.isNull() ? JexContact() : JexContact(data.deepClone()));
  result = m_addressBook->mapFields(incoming);
  if (JexFailed(result)) {
    if (log) log->warning("updateItem failed to map fields. err=[%s]", getJexErrorString(result).c_str());
    return result;
  }
  JexContact record = incoming;
  if (isContactMergeNeeded()) {
    JexContact merged(existing.isNull() ? JexContact() : JexContact(existing.deepClone()));
    result = merged.applyUpdates(incoming);
    if (JexFailed(result)) {
      if (log) log->warning("updateItem failed to apply updates. err=[%s]", getJexErrorString(result).c_str());
      return result;
    }
    record = merged;
  }
  result = category ? m_addressBook->updateCategory(id, record)
                    : m_addressBook->updateContact(id, record, getAccountId());
  if (JexSucceeded(result)) {
    notifyContactChanged(id, JEX_SYNC_OP_UPDATE, &record);
    if (newItem) *newItem = createItemIdentifier(id);
    if (changeKey) *changeKey = createItemChangeKey();
  }
  return result;
}

JexResult JexCommonClientContactsSyncDatabase::deleteItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item) {
  if (!m_addressBook || !item) return JEX_E_NOT_FOUND;
  const int64_t id = valueOf(item);
  if (JexLogger* log = contactsLog()) log->trace("removeContact. id=0x%I64x", static_cast<long long>(id));
  JexResult result = m_addressBook->isCategory(id) ? m_addressBook->removeCategory(id) : m_addressBook->removeContact(id);
  if (result == JEX_E_INVALID_PARAMETER) return JEX_E_NOT_FOUND;
  if (JexFailed(result)) return result;
  notifyContactChanged(id, JEX_SYNC_OP_DELETE, nullptr);
  if (JexDeviceAddressBookMetaDataStore* meta = m_addressBook->getMetaDataStore()) meta->removeContactMetaData(id);
  return result;
}

JexSyncItemIdentifierList JexCommonClientContactsSyncDatabase::findDuplicates(const JexSyncFolderIdentifier* folder,
                                                                             const JexSyncItemData& data) {
  JexContact contact(data);
  JexString given(u""), family(u""), formatted(u"");
  if (!contact.isNull() && contact.hasValueList(JEX_VCARD_NAME) &&
      contact.getDefaultValue(JEX_VCARD_NAME).getType() == JEX_TYPE_INT_MAP) {
    JexIntArrayMap name(contact.getDefaultValue(JEX_VCARD_NAME));
    if (name.get(1).getType() == JEX_TYPE_STRING) given = JexString(name.get(1));
    if (name.get(0).getType() == JEX_TYPE_STRING) family = JexString(name.get(0));
  }
  if (!contact.isNull() && contact.hasValueList(JEX_VCARD_FORMATTED_NAME) &&
      contact.getDefaultValue(JEX_VCARD_FORMATTED_NAME).getType() == JEX_TYPE_STRING)
    formatted = JexString(contact.getDefaultValue(JEX_VCARD_FORMATTED_NAME));
  auto* target = const_cast<JexSyncFolderIdentifier*>(folder);
  JexSyncItemIdentifierList found;
  if (!given.isEmpty() || !family.isEmpty()) {
    JexCondition byName[] = {
        {pathOf({1, 1, 1}), JEX_COMPARE_EQUAL, given, JEX_LOGICAL_AND},
        {pathOf({1, 1, 0}), JEX_COMPARE_EQUAL, family, JEX_LOGICAL_NONE},
    };
    found = getItemList(target, 1, true, byName, 0, 1);
  } else if (!formatted.isEmpty()) {
    JexCondition byFormatted(pathOf({0, 1}), JEX_COMPARE_EQUAL, formatted, JEX_LOGICAL_NONE);
    found = getItemList(target, 0, true, &byFormatted, 0, 1);
  }
  if (JexLogger* log = JexLogger::getRootLogger())
    log->debug("found %d duplicates for '%ws %ws'", found.getCount(), given.c_str(), family.c_str());
  return found;
}

JexResult JexCommonClientContactsSyncDatabase::findDuplicate(const JexSyncFolderIdentifier* folder,
                                                             const JexSyncItemData& data,
                                                             JexSyncItemIdentifier** duplicate) {
  JexSyncItemIdentifierList found = findDuplicates(folder, data);
  if (found.getCount() == 0) return JEX_E_NOT_FOUND;
  if (duplicate) *duplicate = jexAddRef(found.getAt(0));
  return JEX_S_OK;
}

JexResult JexCommonClientContactsSyncDatabase::findDuplicate(uint8_t accountId, const JexSyncFolderIdentifier* folder,
                                                             const JexSyncItemData& data,
                                                             JexSyncItemIdentifier** duplicate,
                                                             const std::function<bool(JexSyncItemIdentifier*)>& taken) {
  JexDeviceAddressBookMetaDataStore* meta = m_addressBook ? m_addressBook->getMetaDataStore() : nullptr;
  JexSyncItemIdentifierList found = findDuplicates(folder, data);
  for (int32_t i = 0; meta && i < found.getCount(); ++i) {
    if (taken && taken(found.getAt(i))) continue;
    // The search ran over the account's own book.
    const JexContactAccountTagMap tags = meta->getAccountTagMap(valueOf(found.getAt(i)));
    if (!tags.hasAccount(accountId) && tags.hasAnyAccount()) continue;
    if (duplicate) *duplicate = jexAddRef(found.getAt(i));
    return JEX_S_OK;
  }
  return JEX_E_NOT_FOUND;
}

namespace {
// The text of a value list's first value that is a text, empty without one.
JexString firstText(const JexContact& contact, int32_t property) {
  if (!contact.hasValueList(property)) return JexString(u"");
  const JexObject value = contact.getDefaultValue(property);
  return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(u"");
}
}  // namespace

JexSyncItemData JexCommonClientContactsSyncDatabase::asStored(const JexSyncItemData& data) {
  JexContact stored;
  if (!m_addressBook || isCategoryRecord(data) || JexFailed(m_addressBook->asStored(JexContact(data), stored)))
    return data;
  return stored;
}

JexString JexCommonClientContactsSyncDatabase::copyKeyOf(const JexSyncItemData& data) {
  const JexContact contact(data);
  if (contact.isNull() || isCategoryRecord(data)) return JexString();
  JexString family(u""), given(u"");
  if (contact.hasValueList(JEX_VCARD_NAME) && contact.getDefaultValue(JEX_VCARD_NAME).getType() == JEX_TYPE_INT_MAP) {
    JexIntArrayMap name(contact.getDefaultValue(JEX_VCARD_NAME));
    if (name.get(0).getType() == JEX_TYPE_STRING) family = JexString(name.get(0));
    if (name.get(1).getType() == JEX_TYPE_STRING) given = JexString(name.get(1));
  }
  // A stored contact reads back a formatted name made of its names: the
  // names stand for it where there are any.
  const JexString formatted = firstText(contact, JEX_VCARD_FORMATTED_NAME);
  const JexString email = firstText(contact, JEX_VCARD_EMAIL), phone = firstText(contact, JEX_VCARD_TEL);
  const bool named = !family.isEmpty() || !given.isEmpty();
  if (!named && formatted.isEmpty() && email.isEmpty() && phone.isEmpty()) return JexString();
  JexString key(named ? u"n:" : u"f:");
  if (named) key.append(jexCopyKeyPart(family)).append(u"|").append(jexCopyKeyPart(given));
  else key.append(jexCopyKeyPart(formatted));
  key.append(u"|e:").append(jexCopyKeyPart(email)).append(u"|t:").append(jexCopyKeyPart(phone));
  return key;
}

JexResult JexCommonClientContactsSyncDatabase::mergeEntries(const JexSyncItemData& local, const JexSyncItemData& remote,
                                                            JexSyncItemData& out) {
  JexContact merged(local.isNull() ? JexContact() : JexContact(local.deepClone()));
  JexResult result = merged.applyUpdates(remote);
  if (JexSucceeded(result)) out = merged;
  return result;
}

JexSyncItemData JexCommonClientContactsSyncDatabase::mergeSyncItems(const JexSyncItemData& first,
                                                                    const JexSyncItemData& second) {
  if (first.isNull()) return second;
  JexSyncItemData merged(first.clone());
  if (!second.isNull())
    for (int32_t i = 0; i < second.getSize(); ++i) merged.put(second.getKeyAt(i), second.getAt(i));
  return merged;
}

JexResult JexCommonClientContactsSyncDatabase::resetData() {
  JexResult result = startContactsResetTask(getAccountId(), true, true);
  if (JexFailed(result))
    if (JexLogger* log = contactsLog()) log->warning("failed to start contacts reset task. Err=%d", result);
  return result;
}

JexResult JexCommonClientContactsSyncDatabase::startContactsResetTask(uint8_t accountId, bool deleteData,
                                                                      bool startSyncWhenFinished) {
  return m_context ? m_context->startContactsResetTask(accountId, deleteData, startSyncWhenFinished)
                   : JEX_E_INVALID_STATE;
}

void JexCommonClientContactsSyncDatabase::onSyncComplete() {
  for (uint32_t i = 0; i < getNotificationHandlerCount(); ++i)
    if (auto* store = dynamic_cast<JexCommonClientContactsSyncDataStore*>(getNotificationHandler(i)))
      store->processDeferredUpdates();
}
