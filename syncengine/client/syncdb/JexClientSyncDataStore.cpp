// The client sync data store: forwarding to the database, reflection of
// local changes and delivery failures.

#include "JexClientSyncDataStore.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexSyncContentHandler.h"
#include "JexSyncItemIdentifier.h"

namespace {
constexpr int32_t kAccountIdKey = 0x10281B;
constexpr int32_t kServiceIdKey = 0x10281C;
constexpr int32_t kErrorKey = 0x100C3F;

bool isPassingFailure(JexResult result) {
  return ((result >> 16) & 0x3FFF) == 5 || result == JEX_E_TEMPORARY_FAILURE || result == JEX_E_NOT_READY;
}
}  // namespace

JexClientSyncDataStore::JexClientSyncDataStore(JexClientSyncDatabase* database, JexClientService* service)
    : m_database(database), m_service(service) {
  if (database) registerWithDatabase(database);
}

JexClientSyncDataStore::~JexClientSyncDataStore() {
  if (!m_ownsDatabase) return;
  // Off the database's handler list before it goes.
  unregisterWithDatabase(m_database);
  delete m_database;
  m_database = nullptr;
}

bool JexClientSyncDataStore::syncDatabaseChanges(bool reflect) {
  const bool previous = m_reflectChanges;
  m_reflectChanges = reflect;
  return previous;
}

JexClientContext* JexClientSyncDataStore::getContext() const {
  return m_service && m_service->getAccount() ? m_service->getAccount()->getContext() : nullptr;
}

JexResult JexClientSyncDataStore::getSpecialFolderIdentifier(long folderId, JexSyncFolderIdentifier** out) {
  return m_database->getSpecialFolderIdentifier(folderId, out);
}

JexResult JexClientSyncDataStore::getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* folderId) {
  return m_database->getSyncSpecialFolderIdentifier(folder, folderId);
}

JexResult JexClientSyncDataStore::addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                                          JexSyncItemIdentifier** item, JexSyncItemChangeKey** changeKey) {
  StReflectionGaurd guard(this);
  return m_database->addItem(folder, data, item, changeKey);
}

bool JexClientSyncDataStore::hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  return m_database->hasItem(folder, item);
}

bool JexClientSyncDataStore::hasFolder(JexSyncFolderIdentifier* folder) { return m_database->hasFolder(folder); }

JexResult JexClientSyncDataStore::getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                          JexSyncItemData& data, const JexSyncItemData& fields) {
  return m_database->getItem(folder, item, data, fields);
}

JexResult JexClientSyncDataStore::getItemSummary(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                 JexSyncItemData& data, const JexSyncItemData& fields) {
  return m_database->getItemSummary(folder, item, data, fields);
}

JexResult JexClientSyncDataStore::getFolder(JexSyncFolderIdentifier* folder, JexFolder& data, const JexFolder& fields) {
  return m_database->getFolder(folder, data, fields);
}

JexResult JexClientSyncDataStore::updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                             const JexSyncItemData& data, JexSyncFolderIdentifier* newFolder,
                                             JexSyncItemIdentifier** newItem, JexSyncItemChangeKey** changeKey) {
  StReflectionGaurd guard(this);
  return m_database->updateItem(folder, item, data, newFolder, newItem, changeKey);
}

JexResult JexClientSyncDataStore::replaceItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                              const JexSyncItemData& data, JexSyncItemIdentifier** newItem,
                                              JexSyncItemChangeKey** changeKey, JexSyncItemIdentifier**,
                                              JexSyncItemChangeKey**) {
  return updateItem(folder, item, data, nullptr, newItem, changeKey);
}

JexResult JexClientSyncDataStore::deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  StReflectionGaurd guard(this);
  return m_database->deleteItem(folder, item);
}

JexResult JexClientSyncDataStore::addFolder(JexSyncFolderIdentifier* parent, const JexFolder& data,
                                            JexSyncItemIdentifier** folder, JexSyncItemChangeKey** changeKey) {
  StReflectionGaurd guard(this);
  JexSyncFolderIdentifier* created = nullptr;
  JexResult result = m_database->addFolder(parent, data, folder ? &created : nullptr, changeKey);
  if (folder) *folder = created;
  return result;
}

JexResult JexClientSyncDataStore::updateFolder(JexSyncItemIdentifier* folder, const JexFolder& data,
                                               JexSyncFolderIdentifier* newParent, JexSyncItemIdentifier** newFolder,
                                               JexSyncItemChangeKey** changeKey) {
  StReflectionGaurd guard(this);
  JexSyncFolderIdentifier* updated = nullptr;
  JexResult result = m_database->updateFolder(dynamic_cast<JexSyncFolderIdentifier*>(folder), data, newParent,
                                              newFolder ? &updated : nullptr, changeKey);
  if (newFolder) *newFolder = updated;
  return result;
}

JexResult JexClientSyncDataStore::deleteFolder(JexSyncItemIdentifier* folder) {
  StReflectionGaurd guard(this);
  return m_database->deleteFolder(dynamic_cast<JexSyncFolderIdentifier*>(folder));
}

JexResult JexClientSyncDataStore::findDuplicate(JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                                                JexSyncItemIdentifier** duplicate) {
  return m_database->findDuplicate(folder, data, duplicate);
}

void JexClientSyncDataStore::listItems(JexSyncFolderIdentifier* folder,
                                       const std::function<void(JexSyncItemIdentifier*)>& each) {
  if (!m_database) return;
  const JexSyncItemIdentifierList items = m_database->getItemList(folder);
  for (int32_t i = 0; i < items.getCount(); ++i) each(items.getAt(i));
}

JexString JexClientSyncDataStore::copyKey(const JexSyncItemData& data) {
  return m_database ? storedDataKey(m_database->asStored(data)) : JexString();
}

JexString JexClientSyncDataStore::storedCopyKey(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  JexSyncItemData stored;
  if (!m_database || JexFailed(m_database->getItem(folder, item, stored, JexSyncItemData(JexObject()))))
    return JexString();
  return storedDataKey(stored);
}

JexResult JexClientSyncDataStore::mergeEntries(const JexSyncItemData& a, const JexSyncItemData& b,
                                               JexSyncItemData& out) {
  return m_database->mergeEntries(a, b, out);
}

JexResult JexClientSyncDataStore::pruneOldItems() { return m_database->pruneOldItems(); }

JexResult JexClientSyncDataStore::processReceivedItemResponse(JexSyncFolderIdentifier* folder,
                                                              JexSyncItemIdentifier* item,
                                                              const JexSyncItemData& data,
                                                              JexSyncItemIdentifier** newItem,
                                                              JexSyncItemChangeKey** changeKey) {
  return m_database->processReceivedItemResponse(folder, item, data, newItem, changeKey);
}

int JexClientSyncDataStore::issueItemDataDeliveryNotifications(JexSyncFolderIdentifier* folder,
                                                               JexSyncItemIdentifier* item, JexSyncItem& syncItem,
                                                               JexResult result) {
  JexClientContext* context = getContext();
  if (JexFailed(result) && !isPassingFailure(result) && m_service && context) {
    JexIntArrayMap info;
    info.putShort(kAccountIdKey, static_cast<int16_t>(m_service->getAccount()->getAccountId()));
    info.putShort(kServiceIdKey, static_cast<int16_t>(m_service->getServiceId()));
    if (folder) info.put(JEX_KEY_SYNC_PARENT_FOLDER_ID, folder->serializeToString());
    if (item) info.put(JEX_KEY_SYNC_ID, item->serializeToString());
    info.put(kErrorKey, JexError(104, result, JexString(u"item delivery failed")));
    if (JexClientObserver* observer = context->getObserver())
      observer->handleClientNotification(JEX_NOTIFICATION_ITEM_DELIVERY_FAILED, info);
  }
  return itemDataDeliveryNotification(folder, item, syncItem, result);
}

int JexClientSyncDataStore::itemDataDeliveryNotification(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                         JexSyncItem& syncItem, JexResult result) {
  if (!m_database) return JexSucceeded(result) || !isPassingFailure(result);
  return m_database->itemDataDeliveryNotification(folder, item, syncItem, result);
}

void JexClientSyncDataStore::resetData() { m_database->resetData(); }

void JexClientSyncDataStore::dataDeliveryPending(JexSyncPackageType type, void* context) {
  if (m_database) m_database->dataDeliveryPending(type, context);
}

void JexClientSyncDataStore::packageDataDeliveryNotification(JexSyncPackageType type, void* context, JexResult result) {
  if (m_database) m_database->packageDataDeliveryNotification(type, context, result);
}

bool JexClientSyncDataStore::isItemUpToDateForChange(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                     JexSyncItemChangeKey* changeKey, const JexSyncItem& syncItem) {
  return m_database ? m_database->isItemUpToDateForChange(folder, item, changeKey, syncItem) : true;
}

JexResult JexClientSyncDataStore::prepareForProcessingReceivedItem(const JexSyncItem& syncItem) {
  return m_database ? m_database->prepareForProcessingReceivedItem(syncItem) : JEX_S_OK;
}

JexResult JexClientSyncDataStore::prepareItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                              int32_t op) {
  return m_database ? m_database->prepareItem(folder, item, op) : JEX_S_OK;
}

bool JexClientSyncDataStore::onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item,
                                                JexSyncFolderIdentifier* parentFolder, JexSyncFolderIdentifier* folder,
                                                JexSyncOp op, JexSyncItemChangeKey* changeKey,
                                                const JexSyncItemData* data) {
  if (!m_reflectChanges || item == jexAllItemsMarker() || folder == jexAllFoldersMarker()) return false;
  if (JexLogger* log = JexLogger::getLogger("qxapi.store")) log->trace("onDataStoreChanged; changeType=%d", op);
  JexClientContext* context = getContext();
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  if (!m_contentHandler) return false;
  switch (op) {
    case JEX_SYNC_OP_ADD:
    case JEX_SYNC_OP_UPDATE:
      if (item) {
        JexSyncItemData changed = op == JEX_SYNC_OP_UPDATE && data ? *data : JexSyncItemData();
        m_contentHandler->itemChanged(folder, item, changeKey, nullptr, changed, 0);
      } else {
        m_contentHandler->folderChanged(parentFolder, folder, changeKey, nullptr,
                                        data ? JexFolder(*data) : JexFolder());
      }
      break;
    case JEX_SYNC_OP_DELETE:
      if (item)
        m_contentHandler->itemDeleted(folder, item);
      else
        m_contentHandler->folderDeleted(folder);
      break;
    case JEX_SYNC_OP_PRUNE:
      if (item)
        m_contentHandler->itemPruned(folder, item, 0);
      else
        m_contentHandler->folderPruned(folder, 0);
      break;
    default:
      break;
  }
  return false;
}
