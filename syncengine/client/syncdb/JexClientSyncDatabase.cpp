// The client sync database's defaults: handler list, in-memory search and
// text search.

#include "JexClientSyncDatabase.h"

#include <algorithm>
#include <memory>

#include "JexAbstractFile.h"
#include "JexDataStoreNotificationHandler.h"
#include "JexSyncItemIdentifier.h"

JexSyncItemIdentifier* jexAllItemsMarker() { return reinterpret_cast<JexSyncItemIdentifier*>(~uintptr_t(0)); }
JexSyncFolderIdentifier* jexAllFoldersMarker() { return reinterpret_cast<JexSyncFolderIdentifier*>(~uintptr_t(0)); }

JexClientSyncDatabase::~JexClientSyncDatabase() {
  while (!m_handlers.empty()) {
    JexDataStoreNotificationHandler* handler = m_handlers.back();
    handler->unregisterWithDatabase(this);
    // A handler that did not take itself off is dropped here.
    if (!m_handlers.empty() && m_handlers.back() == handler) m_handlers.pop_back();
  }
}

JexSyncItemIdentifierList JexClientSyncDatabase::getItemList(JexSyncFolderIdentifier*) {
  return JexSyncItemIdentifierList();
}

JexSyncItemIdentifierList JexClientSyncDatabase::getItemList(JexSyncFolderIdentifier*, uint32_t, const JexString&) {
  return JexSyncItemIdentifierList();
}

JexSyncItemIdentifierList JexClientSyncDatabase::getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey,
                                                             bool ascending, const JexCondition* conditions,
                                                             uint32_t skip, long maxCount) {
  return applySearchConditions(getItemList(folder), folder, sortKey, ascending, conditions, skip, maxCount);
}

JexSyncItemIdentifierList JexClientSyncDatabase::applySearchConditions(const JexSyncItemIdentifierList& ids,
                                                                       JexSyncFolderIdentifier* folder,
                                                                       uint32_t sortKey, bool ascending,
                                                                       const JexCondition* conditions, uint32_t skip,
                                                                       long maxCount) {
  JexSyncItemIdentifierList result(ids);
  if ((sortKey != 0 || conditions) && result.getCount() > 0) {
    // The array read as the object stores read it: each entry's operator
    // joins it with what follows, (a and b) or c.
    std::unique_ptr<JexObjectTestCondition> condition = JexObjectTestCondition::createFromJexConditionSet(conditions);
    JexSyncItemIdentifierList sorted;
    std::vector<JexSyncItemIdentifier*> order;
    JexObjectList sortValues;
    for (int32_t i = 0; i < result.getCount(); ++i) {
      JexSyncItemIdentifier* id = result.getAt(i);
      JexSyncItemData data;
      if (JexFailed(getItem(folder, id, data, JexSyncItemData(JexObject())))) continue;
      if (condition && !condition->eval(data)) continue;
      JexObject value = sortKey ? data.get(static_cast<int32_t>(sortKey)) : JexObject();
      uint32_t position = sortKey ? sortValues.getSortedIndexFor(value, ascending) : sortValues.getSize();
      sortValues.insertAt(position, value);
      order.insert(order.begin() + position, id);
    }
    for (JexSyncItemIdentifier* id : order) sorted.add(id);
    result.copy(sorted);
  }
  JexSyncItemIdentifierList paged;
  const int32_t count = result.getCount();
  int32_t end = count;
  if (maxCount > 0 && static_cast<long>(skip) + maxCount < count) end = static_cast<int32_t>(skip + maxCount);
  for (int32_t i = static_cast<int32_t>(std::min<uint32_t>(skip, count)); i < end; ++i) paged.add(result.getAt(i));
  return paged;
}

JexResult JexClientSyncDatabase::getItemList(uint8_t accountId, const JexSyncItemIdentifierList& folders,
                                             const JexString& text, const JexKeyPathList& paths,
                                             JexSyncItemIdentifierList& ids, JexSyncItemIdentifierList& folderIds,
                                             JexObjectList& accounts, const JexKeyPath& sortKey, bool ascending,
                                             const JexObjectTestCondition* condition) {
  if (!text.isEmpty() && paths.getSize() == 0) return JEX_E_INVALID_PARAMETER;
  JexObjectTestCondition all(JEX_LOGICAL_AND);
  if (condition) all.add(new JexBorrowedTestExpression(*condition));
  if (!text.isEmpty()) {
    JexObjectTestCondition* any = all.addCondition(JEX_LOGICAL_OR);
    for (uint32_t i = 0; i < paths.getSize(); ++i) any->addComparison(paths.getAt(i), text, JEX_COMPARE_LIKE);
  }
  return getItemList(accountId, folders, ids, folderIds, accounts, sortKey, ascending, &all);
}

JexSyncItemIdentifierList JexClientSyncDatabase::getFolderList(JexSyncFolderIdentifier*) {
  return JexSyncItemIdentifierList();
}

namespace {
JexResult noListInfo(JexObjectList* values, JexSyncItemIdentifierList* ids, long* total) {
  if (values) values->clear();
  if (ids) ids->clearItemIdList();
  if (total) *total = 0;
  return JEX_E_FAILED;
}
}  // namespace

JexResult JexClientSyncDatabase::getItemListInfo(JexSyncFolderIdentifier*, JexObjectList* values,
                                                 JexSyncItemIdentifierList* ids, JexKeyPath&, JexKeyPath*,
                                                 JexNewCondition*, bool, long, long, long* total, long) {
  return noListInfo(values, ids, total);
}

JexResult JexClientSyncDatabase::getItemListInfo(uint32_t, JexObjectList* values, JexSyncItemIdentifierList* ids,
                                                 JexKeyPath&, JexKeyPath*, JexNewCondition*, bool, long, long,
                                                 long* total, long) {
  return noListInfo(values, ids, total);
}

bool JexClientSyncDatabase::itemDataDeliveryNotification(JexSyncFolderIdentifier*, JexSyncItemIdentifier*,
                                                         JexSyncItem&, JexResult result) {
  if (JexSucceeded(result)) return true;
  const bool transport = ((result >> 16) & 0x3FFF) == 5;
  return !(transport || result == JEX_E_TEMPORARY_FAILURE || result == JEX_E_NOT_READY);
}

JexResult JexClientSyncDatabase::setAttachmentData(JexSyncFolderIdentifier*, JexSyncItemIdentifier*,
                                                   const JexString&, long, long, JexAbstractFile* file,
                                                   const JexString&, JexObject) {
  if (file) {
    file->markForDeletion();
    delete file;
  }
  return JEX_E_UNSUPPORTED;
}

void JexClientSyncDatabase::addNotificationHandler(JexDataStoreNotificationHandler* handler) {
  if (handler && std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
    m_handlers.push_back(handler);
}

void JexClientSyncDatabase::removeNotificationHandler(JexDataStoreNotificationHandler* handler) {
  m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
}

void JexClientSyncDatabase::notifyHandlers(JexClientService* service, JexSyncItemIdentifier* item,
                                           JexSyncFolderIdentifier* parentFolder, JexSyncFolderIdentifier* folder,
                                           JexSyncOp op, JexSyncItemChangeKey* changeKey,
                                           const JexSyncItemData* data) {
  // A copy: a handler may unregister while it is told.
  std::vector<JexDataStoreNotificationHandler*> handlers(m_handlers);
  for (JexDataStoreNotificationHandler* handler : handlers)
    if (handler->onDataStoreChanged(service, item, parentFolder, folder, op, changeKey, data)) break;
}

JexDataStoreNotificationHandler::~JexDataStoreNotificationHandler() {
  while (!m_databases.empty()) unregisterWithDatabase(m_databases.back());
}

void JexDataStoreNotificationHandler::registerWithDatabase(JexClientSyncDatabase* database) {
  if (!database || isRegisteredWith(database)) return;
  m_databases.push_back(database);
  database->addNotificationHandler(this);
}

void JexDataStoreNotificationHandler::unregisterWithDatabase(JexClientSyncDatabase* database) {
  if (!database) return;
  database->removeNotificationHandler(this);
  m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), database), m_databases.end());
}

bool JexDataStoreNotificationHandler::isRegisteredWith(const JexClientSyncDatabase* database) const {
  return std::find(m_databases.begin(), m_databases.end(), database) != m_databases.end();
}
