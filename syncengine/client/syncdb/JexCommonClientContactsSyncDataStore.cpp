// The contacts data store: account tags on pushed changes, phone changes of
// owned contacts sent up.

#include "JexCommonClientContactsSyncDataStore.h"

#include <vector>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexCommonClientPlatformContext.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSyncContentHandler.h"
#include "JexSyncMapItem.h"

namespace {
JexLogger* contactsLog() { return JexLogger::getLogger("qxapi.contacts"); }

constexpr uint8_t kLocalAccount = 254;

// A global boolean setting: the fallback when neither a stored value nor a
// platform default exists, false for a value of another type.
bool booleanSetting(JexClientContext* context, uint32_t property, bool fallback) {
  JexObject value = context ? context->getGlobalSettingValue(property) : JexObject();
  if (value.isNull()) return fallback;
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}
}  // namespace

JexCommonClientContactsSyncDataStore::JexCommonClientContactsSyncDataStore(
    JexCommonClientContactsSyncDatabase* database, JexClientService* service)
    : JexClientSyncDataStore(database, service),
      m_contacts(database),
      m_addressBook(database ? database->getAddressBook() : nullptr) {
  if (m_addressBook) m_addressBook->addAddressBookListener(this);
}

JexCommonClientContactsSyncDataStore::~JexCommonClientContactsSyncDataStore() {
  if (m_addressBook) m_addressBook->removeAddressBookListener(this);
}

uint8_t JexCommonClientContactsSyncDataStore::accountId() const {
  return m_service && m_service->getAccount() ? m_service->getAccount()->getAccountId() : 0;
}

bool JexCommonClientContactsSyncDataStore::ownedByThisAccount(int64_t id) const {
  return metaData() && metaData()->getAccountTagMap(id).hasAccount(accountId());
}

JexResult JexCommonClientContactsSyncDataStore::addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                                                        JexSyncItemIdentifier** item, JexSyncItemChangeKey** changeKey) {
  StReflectionGaurd guard(this);
  JexLogger* log = contactsLog();
  if (log) log->debug("adding contact from account %d", accountId());
  JexSyncItemIdentifier* added = nullptr;
  JexSyncItemChangeKey* key = nullptr;
  JexResult result = JEX_E_NOT_FOUND;
  JexSyncItemIdentifier* existing = nullptr;
  // A duplicate another of the server's contacts holds is that contact's:
  // two of the same name are two.
  auto taken = [this](JexSyncItemIdentifier* id) { return mapped(id); };
  if (accountId() != kLocalAccount && booleanSetting(getContext(), JEX_SETTING_MERGE_DUPLICATES_ON_CLIENT, true) &&
      m_contacts && JexSucceeded(m_contacts->findDuplicate(accountId(), folder, data, &existing, taken)) && existing) {
    result = m_database->updateItem(folder, existing, data, nullptr, &added, &key);
    // A duplicate that had lost its tag is the account's again.
    if (JexSucceeded(result)) result = m_contacts->tagWithAccount(JexCommonClientSyncItemIdentifier::valueOf(existing));
    existing->release();
  } else {
    result = m_database->addItem(folder, data, &added, &key);
  }
  // The database tags what it adds for the account.
  if (JexSucceeded(result) && item) *item = added; else jexRelease(added);
  if (JexSucceeded(result) && changeKey) *changeKey = key; else jexRelease(key);
  return result;
}

bool JexCommonClientContactsSyncDataStore::mapped(JexSyncItemIdentifier* item) const {
  JexSyncMap* map = m_contentHandler ? m_contentHandler->getSyncMap() : nullptr;
  return map && item && map->isMapped(item);
}

JexString JexCommonClientContactsSyncDataStore::storedDataKey(const JexSyncItemData& data) {
  return JexCommonClientContactsSyncDatabase::copyKeyOf(data);
}

JexResult JexCommonClientContactsSyncDataStore::takeStoredCopy(JexSyncFolderIdentifier* folder,
                                                               JexSyncItemIdentifier* copy, const JexSyncItemData& data,
                                                               JexSyncItemIdentifier** item,
                                                               JexSyncItemChangeKey** changeKey) {
  JexResult result = updateItem(folder, copy, data, nullptr, item, changeKey);
  if (JexSucceeded(result) && m_contacts)
    result = m_contacts->tagWithAccount(JexCommonClientSyncItemIdentifier::valueOf(copy));
  return result;
}

JexResult JexCommonClientContactsSyncDataStore::deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  StReflectionGaurd guard(this);
  JexLogger* log = contactsLog();
  if (log) log->trace("processing incoming delete for account %d", accountId());
  if (accountId() == kLocalAccount || !metaData()) {
    if (log) log->trace("this is a local service account - deleting contact directly");
    return m_database->deleteItem(folder, item);
  }
  const int64_t id = JexCommonClientSyncItemIdentifier::valueOf(item);
  JexContactAccountTagMap map = metaData()->getAccountTagMap(id);
  map.removeAccount(accountId());
  JexResult result = metaData()->setAccountTagMap(id, map);
  if (JexFailed(result)) return result;
  if (map.hasAnyAccount() && !map.isLocalOnly()) {
    if (log) log->trace("not deleting the contact because there are other accounts in the tag map");
    return JEX_S_OK;
  }
  if (log) log->trace("no more accounts for this contact - deleting from store");
  return m_database->deleteItem(folder, item);
}

int JexCommonClientContactsSyncDataStore::getMinTimeBetweenMultipleUpdatesMs() {
  JexClientContext* context = getContext();
  return context ? context->getMinTimeBetweenMultipleUpdatesMs(JEX_CONTACTS_SERVICE_ID) : 100;
}

void JexCommonClientContactsSyncDataStore::processDeferredUpdates() {
  if (JexLogger* log = contactsLog()) log->debug("processing deferred updates");
  if (metaData()) metaData()->dumpToLog();
}

void JexCommonClientContactsSyncDataStore::notify(int64_t id, JexSyncOp op, const JexSyncItemData* data) {
  if (m_contacts) m_contacts->notifyContactChanged(id, op, data);
}

void JexCommonClientContactsSyncDataStore::onContactAdded(int64_t id, const JexContact& contact) {
  JexLogger* log = contactsLog();
  if (!m_service) return;
  if (!m_contentHandler || accountId() == kLocalAccount) {
    if (log) log->trace("ignoring add for account id %d", accountId());
    return;
  }
  const bool sendAdds = booleanSetting(getContext(), JEX_SETTING_SYNC_ADDS_FROM_CLIENT, false);
  const bool tagged = ownedByThisAccount(id);
  if (!sendAdds && !tagged) {
    if (log) log->trace("client is current configured not to sync adds - ignoring");
    return;
  }
  if (log) log->debug("sending add for contact id %I64d to account %d", static_cast<long long>(id), accountId());
  notify(id, JEX_SYNC_OP_ADD, &contact);
  if (!tagged && metaData()) {
    JexContactAccountTagMap map = metaData()->getAccountTagMap(id);
    map.addAccount(accountId());
    metaData()->setAccountTagMap(id, map);
  }
}

void JexCommonClientContactsSyncDataStore::onContactUpdated(int64_t id, const JexContact& contact) {
  if (!ownedByThisAccount(id)) return;
  JexLogger* log = contactsLog();
  if (log) log->debug("sending update to contact id %I64d to account %d", static_cast<long long>(id), accountId());
  JexSyncItemData data(contact);
  if (contact.isNull() || contact.getSize() == 0) {
    JexCommonClientSyncItemIdentifier item(id);
    JexResult result = m_database->getItem(nullptr, &item, data, JexSyncItemData());
    if (JexFailed(result)) {
      if (log)
        log->warning("onContactChanged failed to retrieve data for contact id %I64d. Error = %d",
                     static_cast<long long>(id), result);
      return;
    }
  }
  notify(id, JEX_SYNC_OP_UPDATE, &data);
}

void JexCommonClientContactsSyncDataStore::onContactRemoved(int64_t id) {
  if (!ownedByThisAccount(id)) return;
  if (JexLogger* log = contactsLog())
    log->debug("sending delete/prune for contact id %I64d to account %d", static_cast<long long>(id), accountId());
  notify(id, JEX_SYNC_OP_DELETE, nullptr);
}

void JexCommonClientContactsSyncDataStore::onAllContactsUpdated() {
  JexResult result = startContactsResetTask(kLocalAccount, false, false);
  if (JexFailed(result))
    if (JexLogger* log = contactsLog()) log->warning("failed to start contacts reset task. Err=%d", result);
}

JexResult JexCommonClientContactsSyncDataStore::startContactsResetTask(uint8_t account, bool deleteData,
                                                                       bool startSyncWhenFinished) {
  JexClientContext* context = getContext();
  return context ? context->startContactsResetTask(account, deleteData, startSyncWhenFinished) : JEX_E_INVALID_STATE;
}

void JexCommonClientContactsSyncDataStore::onAllContactsRemoved(uint8_t account, bool pruneItems) {
  JexLogger* log = contactsLog();
  if (log) log->info("onAllContactsRemoved. accountId=%d, pruneItems=%d", account, pruneItems);
  if (!m_database || !m_service || account != accountId()) {
    if (log) log->debug("ignoring all removed notif for another account");
    return;
  }
  if (pruneItems && m_contentHandler && m_contentHandler->getSyncMap()) {
    if (log) log->debug("marking all items as pruned");
    JexSyncMap* map = m_contentHandler->getSyncMap();
    std::vector<long> syncIds;
    JexIterator<JexSyncMapItem*>* it = map->getMapIterator();
    JexSyncMapItem* entry = nullptr;
    while (it && it->getNext(&entry))
      if (!entry->isRemoved()) syncIds.push_back(entry->getSyncId());
    if (it) it->release();
    for (long syncId : syncIds) {
      JexSyncItemIdentifier* native = nullptr;
      JexResult result = map->getNativeIdFromSyncId(syncId, &native);
      if (JexSucceeded(result)) result = m_contentHandler->itemPruned(nullptr, native, 0);
      if (JexSucceeded(result)) result = map->dissociateItem(native);
      if (JexFailed(result) && log) log->warning("failed to prune contact id %d. Err=%d", static_cast<int>(syncId), result);
      jexRelease(native);
    }
  }
  if (log) log->debug("issuing notification");
  m_database->notifyHandlers(m_service, jexAllItemsMarker(), nullptr, jexAllFoldersMarker(), JEX_SYNC_OP_DELETE,
                             nullptr, nullptr);
}
