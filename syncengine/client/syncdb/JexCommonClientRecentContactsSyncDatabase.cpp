// The recent contacts database: entries by last use, duplicates by name or
// address, at most 50.

#include "JexCommonClientRecentContactsSyncDatabase.h"

#include <vector>

#include "JexClientService.h"
#include "JexClientContext.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexContact.h"
#include "JexDateTime.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

JexKeyPath pathOf(std::initializer_list<uint32_t> keys) {
  std::vector<uint32_t> v(keys);
  return JexKeyPath(static_cast<uint32_t>(v.size()), v.data());
}

// The entry path a contact key of a condition stands for.
JexKeyPath rewritten(const JexKeyPath& path) {
  if (path.isEmpty()) return path;
  switch (path.getKeyAt(0)) {
    case 0x102013: return pathOf({1, 1, 1});
    case 0x102014: return pathOf({1, 1, 0});
    case 0x102001: return pathOf({0, 1});
    case 0x102005:
    case 0x102020:
    case 0x102021: return pathOf({5, 1});
    default: return path;
  }
}

JexString stringAt(const JexObject& record, std::initializer_list<uint32_t> keys) {
  JexObject value = JexKeyPath::extract(record, pathOf(keys));
  return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(u"");
}
}  // namespace

JexCommonClientRecentContactsSyncDatabase::JexCommonClientRecentContactsSyncDatabase(JexClientContext* context,
                                                                                   JexClientService* service)
    : JexCommonClientSyncDatabase(context, service) {}

JexCommonClientRecentContactsSyncDatabase::~JexCommonClientRecentContactsSyncDatabase() {
  m_simpleDb.reset();
  m_itemCache.clear();
}

JexResult JexCommonClientRecentContactsSyncDatabase::initialize(const JexString& name) {
  JexResult result = JexCommonClientSyncDatabase::initialize(name);
  if (JexFailed(result)) return result;
  if (!m_context || !m_service) return JEX_E_INVALID_STATE;
  const JexString path = m_context->getServiceDataFilePath(getAccount(), m_service->getServiceId(), JexString(u"rcdb"));
  JexSimpleDb* db = nullptr;
  // Its index is made with its tables: a new file is one commit.
  result = JexSimpleDb::open(path, true, kIdBase, &db, [](JexSimpleDb& recent) {
    const JexKeyPath lastUsed(JEX_KEY_CONT_LAST_USED);
    return recent.hasIndex(lastUsed) || recent.addIndex(lastUsed, JEX_TYPE_DATE_TIME);
  });
  if (JexFailed(result)) return result;
  m_simpleDb.reset(db);
  return JEX_S_OK;
}

JexSyncItemIdentifierList JexCommonClientRecentContactsSyncDatabase::getItemList(JexSyncFolderIdentifier*) {
  JexSyncItemIdentifierList ids;
  if (!m_simpleDb) return ids;
  JexObjectList rows;
  m_simpleDb->query(rows, JEX_KEY_CONT_LAST_USED, false, nullptr);
  for (uint32_t i = 0; i < rows.getSize(); ++i) {
    JexSyncItemIdentifier* id = createItemIdentifier(rows.getLongAt(i));
    if (!id) break;
    ids.add(id);
    id->release();
  }
  return ids;
}

JexSyncItemIdentifierList JexCommonClientRecentContactsSyncDatabase::getItemList(JexSyncFolderIdentifier* folder,
                                                                                 uint32_t sortKey, bool ascending,
                                                                                 const JexCondition* conditions,
                                                                                 uint32_t skip, long maxCount) {
  std::vector<JexCondition> chain;
  for (const JexCondition* entry = conditions; entry; ++entry) {
    chain.emplace_back(rewritten(entry->keyPath), entry->op, entry->value, entry->logical);
    if (entry->logical == JEX_LOGICAL_NONE) break;
  }
  return JexClientSyncDatabase::getItemList(folder, sortKey, ascending, chain.empty() ? nullptr : chain.data(), skip,
                                            maxCount);
}

bool JexCommonClientRecentContactsSyncDatabase::hasItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item) {
  return m_simpleDb && item && m_simpleDb->hasRecord(valueOf(item));
}

JexResult JexCommonClientRecentContactsSyncDatabase::getItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item,
                                                             JexSyncItemData& data, const JexSyncItemData&) {
  if (!m_simpleDb || !item) return JEX_E_NOT_FOUND;
  const JexLong key(valueOf(item));
  if (m_itemCache.containsKey(key)) {
    data = JexSyncItemData(m_itemCache.get(key));
    return JEX_S_OK;
  }
  JexObject row = m_simpleDb->getRecord(valueOf(item), JexObject());
  if (row.isNull()) return JEX_E_NOT_FOUND;
  m_itemCache.put(key, row);
  data = JexSyncItemData(row);
  return JEX_S_OK;
}

JexResult JexCommonClientRecentContactsSyncDatabase::addItem(JexSyncFolderIdentifier* folder,
                                                             const JexSyncItemData& data, JexSyncItemIdentifier** item,
                                                             JexSyncItemChangeKey** changeKey) {
  if (!m_simpleDb || data.isNull()) return JEX_E_FAILED;
  JexSyncItemData record(data);
  // Stamped in UTC, as an update stamps it, so the entries order by one
  // clock.
  record.put(JEX_KEY_CONT_LAST_USED, JexDateTime::now(false));
  JexSyncItemIdentifier* duplicate = nullptr;
  if (JexSucceeded(findDuplicate(folder, record, &duplicate)) && duplicate) {
    JexResult result = updateItem(folder, duplicate, record, nullptr, item, changeKey);
    duplicate->release();
    return result;
  }
  int64_t id = 0;
  if (!m_simpleDb->addRecord(id, record)) return JEX_E_FAILED;
  if (item) *item = createItemIdentifier(id);
  if (changeKey) *changeKey = createItemChangeKey();
  JexSyncItemIdentifierList all = getItemList(folder);
  for (int32_t i = all.getCount() - 1; i >= kMaxItems; --i) deleteItem(folder, all.getAt(i));
  m_itemCache.put(JexLong(id), record);
  return JEX_S_OK;
}

JexResult JexCommonClientRecentContactsSyncDatabase::updateItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item,
                                                                const JexSyncItemData& data, JexSyncFolderIdentifier*,
                                                                JexSyncItemIdentifier** newItem,
                                                                JexSyncItemChangeKey** changeKey) {
  if (!m_simpleDb || !item) return JEX_E_NOT_FOUND;
  const int64_t id = valueOf(item);
  JexObject row = m_simpleDb->getRecord(id, JexObject());
  if (row.isNull()) return JEX_E_NOT_FOUND;
  JexSyncItemData merged = mergeSyncItems(JexSyncItemData(row), data);
  if (!m_simpleDb->updateRecord(id, merged)) return JEX_E_FAILED;
  if (newItem) *newItem = createItemIdentifier(id);
  if (changeKey) *changeKey = createItemChangeKey();
  m_itemCache.put(JexLong(id), merged);
  return JEX_S_OK;
}

JexResult JexCommonClientRecentContactsSyncDatabase::deleteItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item) {
  if (!m_simpleDb || !item) return JEX_E_NOT_FOUND;
  const int64_t id = valueOf(item);
  m_itemCache.remove(JexLong(id));
  if (!m_simpleDb->hasRecord(id)) return JEX_E_NOT_FOUND;
  return m_simpleDb->removeRecord(id) ? JEX_S_OK : JEX_E_FAILED;
}

JexResult JexCommonClientRecentContactsSyncDatabase::findDuplicate(const JexSyncFolderIdentifier* folder,
                                                                   const JexSyncItemData& data,
                                                                   JexSyncItemIdentifier** duplicate) {
  const JexString given = stringAt(data, {1, 1, 1}), family = stringAt(data, {1, 1, 0});
  const JexString formatted = stringAt(data, {0, 1}), email = stringAt(data, {5, 1});
  auto* target = const_cast<JexSyncFolderIdentifier*>(folder);
  JexSyncItemIdentifierList found;
  if (!given.isEmpty() || !family.isEmpty()) {
    JexCondition byName[] = {
        {pathOf({1, 1, 1}), JEX_COMPARE_EQUAL, given, JEX_LOGICAL_AND},
        {pathOf({1, 1, 0}), JEX_COMPARE_EQUAL, family, JEX_LOGICAL_NONE},
    };
    found = JexClientSyncDatabase::getItemList(target, 1, true, byName, 0, 1);
  } else if (!formatted.isEmpty()) {
    JexCondition byFormatted(pathOf({0, 1}), JEX_COMPARE_EQUAL, formatted, JEX_LOGICAL_NONE);
    found = JexClientSyncDatabase::getItemList(target, 0, true, &byFormatted, 0, 1);
  }
  if (found.getCount() == 0 && !email.isEmpty()) {
    JexCondition byEmail(pathOf({5, 1}), JEX_COMPARE_EQUAL, email, JEX_LOGICAL_NONE);
    found = JexClientSyncDatabase::getItemList(target, 5, true, &byEmail, 0, 1);
  }
  if (JexLogger* log = JexLogger::getLogger("qxapi.contacts"))
    log->debug("found %d duplicates for '%ws %ws'", found.getCount(), given.c_str(), family.c_str());
  if (found.getCount() == 0) return JEX_E_NOT_FOUND;
  if (duplicate) *duplicate = jexAddRef(found.getAt(0));
  return JEX_S_OK;
}

JexResult JexCommonClientRecentContactsSyncDatabase::mergeEntries(const JexSyncItemData& local,
                                                                  const JexSyncItemData& remote, JexSyncItemData& out) {
  JexContact merged(local.deepClone());
  JexResult result = merged.applyUpdates(remote);
  if (JexSucceeded(result)) out = merged;
  return result;
}

JexResult JexCommonClientRecentContactsSyncDatabase::resetData() {
  if (m_simpleDb) m_simpleDb->clear();
  m_itemCache.clear();
  return JEX_S_OK;
}

JexSyncItemData JexCommonClientRecentContactsSyncDatabase::mergeSyncItems(const JexSyncItemData& stored,
                                                                          const JexSyncItemData& update) {
  JexSyncItemData merged(stored.clone());
  if (!update.isNull() && update.containsKey(JEX_KEY_CONT_LAST_USED))
    merged.put(JEX_KEY_CONT_LAST_USED, update.get(JEX_KEY_CONT_LAST_USED));
  else
    merged.put(JEX_KEY_CONT_LAST_USED, JexDateTime::now(false));
  return merged;
}
