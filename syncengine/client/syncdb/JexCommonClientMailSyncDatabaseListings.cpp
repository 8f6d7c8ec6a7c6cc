// The mail database's read side: listings, summaries, text and keyword
// searches, senders and counts, answered from indexed columns where they
// can be.

#include <memory>

#include "JexCommonClientMailStore.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexMail.h"
#include "JexMailAddress.h"
#include "JexNumbers.h"

namespace {
int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

JexKeyPath path2(uint32_t a, uint32_t b) {
  const uint32_t keys[] = {a, b};
  return JexKeyPath(2, keys);
}

// The paths a requested-fields map names: a key whose value is a non-empty
// map names the paths below it, any other key itself.
void addFieldPaths(JexKeyPathList& paths, const JexIntArrayMap& fields, const JexKeyPath& prefix) {
  for (int32_t i = 0; i < fields.getSize(); ++i) {
    std::vector<uint32_t> keys;
    for (uint32_t k = 0; k < prefix.getKeyCount(); ++k) keys.push_back(prefix.getKeyAt(k));
    keys.push_back(static_cast<uint32_t>(fields.getKeyAt(i)));
    JexKeyPath path(static_cast<uint32_t>(keys.size()), keys.data());
    JexObject value = fields.getAt(i);
    if (value.getType() == JEX_TYPE_INT_MAP && JexIntArrayMap(value).getSize() > 0)
      addFieldPaths(paths, JexIntArrayMap(value), path);
    else
      paths.add(path);
  }
}

// Rows of one of the accounts (16-bit values) and of one of the folders;
// an empty list selects all.
void addOwnerFilter(JexObjectTestCondition& filter, const JexObjectList& accounts,
                    const JexSyncItemIdentifierList& folders) {
  if (!accounts.isNull() && accounts.getSize() > 0) {
    JexObjectTestCondition* any = filter.addCondition(JEX_LOGICAL_OR);
    for (uint32_t i = 0; i < accounts.getSize(); ++i)
      any->addComparison(JexKeyPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID),
                         JexInteger(static_cast<uint16_t>(accounts.getShortAt(i, 0))), JEX_COMPARE_EQUAL);
  }
  if (folders.getCount() > 0) {
    JexObjectTestCondition* any = filter.addCondition(JEX_LOGICAL_OR);
    for (int32_t i = 0; i < folders.getCount(); ++i)
      any->addComparison(JexKeyPath(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID), JexLong(valueOf(folders.getAt(i))),
                         JEX_COMPARE_EQUAL);
  }
}

bool hasPath(const JexKeyPathList& paths, const JexKeyPath& path) {
  for (uint32_t i = 0; i < paths.getSize(); ++i)
    if (paths.getAt(i) == path) return true;
  return false;
}
}  // namespace

JexResult JexCommonClientMailSyncDatabase::getIndexedItemList(JexSyncItemIdentifierList& ids, JexObjectList* accounts,
                                                              uint8_t accountId, JexSyncFolderIdentifier* folder,
                                                              uint32_t sortKey, bool ascending,
                                                              const JexCondition* conditions) {
  if (!m_messageDb) return JEX_E_INVALID_STATE;
  const int64_t folderId = valueOf(folder);
  JexCondition own[] = {
      {JexKeyPath(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID), JEX_COMPARE_EQUAL, JexLong(folderId),
       accountId ? JEX_LOGICAL_AND : JEX_LOGICAL_NONE},
      {JexKeyPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID), JEX_COMPARE_EQUAL, JexInteger(accountId), JEX_LOGICAL_NONE},
  };
  const bool callerCondition = conditions != nullptr;
  if (!conditions && folder) conditions = own;
  JexObjectList rows;
  m_messageDb->query(rows, sortKey, ascending, conditions);
  JexIntArrayMap fields;
  fields.put(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, JexObject());
  fields.put(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JexObject());
  for (uint32_t i = 0; i < rows.getSize(); ++i) {
    const int64_t id = rows.getLongAt(i);
    JexIntArrayMap row;
    const bool checkOwner = callerCondition && accountId != 0;
    if (checkOwner || (accounts && accountId == 0)) {
      row = JexIntArrayMap(m_messageDb->getRecord(id, fields));
      if (row.isNull()) return JEX_E_FAILED;
    }
    if (checkOwner && (row.getInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, -1) != accountId ||
                       row.getLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, -1) != folderId))
      continue;
    JexSyncItemIdentifier* item = createItemIdentifier(id);
    if (!item) return JEX_E_OUT_OF_MEMORY;
    ids.add(item);
    item->release();
    if (accounts && accountId == 0) accounts->addShort(static_cast<uint16_t>(row.getInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, 0)));
  }
  return JEX_S_OK;
}

JexResult JexCommonClientMailSyncDatabase::getItemList(JexSyncItemIdentifierList& ids, JexObjectList& accounts,
                                                       uint8_t accountId, JexSyncFolderIdentifier* folder,
                                                       uint32_t sortKey, JexObjectList*, bool ascending,
                                                       const JexCondition* conditions, uint32_t, long) {
  return getIndexedItemList(ids, &accounts, accountId, folder, sortKey, ascending, conditions);
}

JexResult JexCommonClientMailSyncDatabase::getItemList(JexSyncItemIdentifierList& ids,
                                                       JexSyncItemIdentifierList& folderIds, JexObjectList& accountIds,
                                                       JexObjectList accounts, JexSyncItemIdentifierList folders,
                                                       uint32_t sortKey, bool ascending, JexObjectList*,
                                                       const JexCondition* conditions, uint32_t start, long count) {
  return getItemList(ids, &folderIds, &accountIds, accounts, folders, JexKeyPath(sortKey), ascending, conditions,
                     static_cast<long>(start), count);
}

JexSyncItemIdentifierList JexCommonClientMailSyncDatabase::getItemList(JexSyncFolderIdentifier* folder) {
  JexSyncItemIdentifierList ids;
  getIndexedItemList(ids, nullptr, m_accountId, folder, JEX_KEY_MAIL_DELIVERY_TIME, true, nullptr);
  return ids;
}

JexSyncItemIdentifierList JexCommonClientMailSyncDatabase::getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey,
                                                                       bool ascending, const JexCondition* conditions,
                                                                       uint32_t skip, long maxCount) {
  if (m_mailStore && m_mailStore->getMessageDb()) m_messageDb = m_mailStore->getMessageDb();
  bool indexed = m_messageDb && (sortKey == 0 || m_messageDb->hasIndex(JexKeyPath(sortKey)));
  for (const JexCondition* entry = conditions; indexed && entry; ++entry) {
    indexed = m_messageDb->hasIndex(entry->keyPath);
    if (entry->logical == JEX_LOGICAL_NONE) break;
  }
  if (!indexed)
    return JexClientSyncDatabase::getItemList(folder, sortKey, ascending, conditions, skip, maxCount);
  JexSyncItemIdentifierList ids;
  getIndexedItemList(ids, nullptr, m_accountId, folder, sortKey, ascending, conditions);
  if (skip == 0 && maxCount < 1) return ids;
  // The page asked for: skip leading rows, at most maxCount (below 1: all).
  JexSyncItemIdentifierList page;
  for (int32_t i = static_cast<int32_t>(skip); i < ids.getCount() && (maxCount < 1 || page.getCount() < maxCount); ++i)
    page.add(ids.getAt(i));
  return page;
}

JexSyncItemIdentifierList JexCommonClientMailSyncDatabase::getItemList(JexSyncFolderIdentifier* folder,
                                                                       uint32_t sortKey, const JexString& keyword) {
  JexSyncItemIdentifierList found;
  if (!m_keywordIndex) return found;
  JexSyncItemIdentifierList listed = getItemList(folder, sortKey, false, nullptr, 0, -1);
  KeywordSearchResult result = findKeyword(keyword);
  for (int32_t i = 0; i < listed.getCount(); ++i)
    if (result.contains(valueOf(listed.getAt(i)))) found.add(listed.getAt(i));
  return found;
}

JexResult JexCommonClientMailSyncDatabase::getIndexedItemData(
    const JexObjectList& accounts, const JexSyncItemIdentifierList& folders, const JexKeyPathList& paths,
    JexObjectList& data, JexSyncItemIdentifierList* ids, JexSyncItemIdentifierList* folderIds,
    JexObjectList* accountIds, const JexKeyPath& sortKey, bool ascending, const JexObjectTestCondition* condition,
    long start, long count) {
  if (paths.getSize() == 0 && !ids) return JEX_E_INVALID_PARAMETER;
  if (!m_messageDb) return JEX_E_INVALID_STATE;
  JexObjectTestCondition filter(JEX_LOGICAL_AND);
  addOwnerFilter(filter, accounts, folders);
  if (condition) filter.add(new JexBorrowedTestExpression(*condition));
  JexKeyPathList selected(paths);
  const JexKeyPath parentPath(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID), accountPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID);
  const bool addedParent = folderIds && !hasPath(selected, parentPath);
  if (addedParent) selected.add(parentPath);
  const bool addedAccount = accountIds && !hasPath(selected, accountPath);
  if (addedAccount) selected.add(accountPath);
  JexObjectList rows, rowIds;
  JexResult result = m_messageDb->query(selected, rows, ids ? &rowIds : nullptr, sortKey, ascending, false,
                                        &filter, start, count);
  if (JexFailed(result)) return result;
  for (uint32_t i = 0; i < rows.getSize(); ++i) {
    JexIntArrayMap row(rows.getAt(i));
    if (ids) {
      JexSyncItemIdentifier* item = createItemIdentifier(rowIds.getLongAt(i));
      if (!item) return JEX_E_OUT_OF_MEMORY;
      ids->add(item);
      item->release();
    }
    if (folderIds) {
      JexSyncFolderIdentifier* folder = createFolderIdentifier(row.getLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, 0));
      if (!folder) return JEX_E_OUT_OF_MEMORY;
      folderIds->add(folder);
      folder->release();
      if (addedParent) row.remove(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID);
    }
    if (accountIds) {
      accountIds->addShort(static_cast<uint16_t>(row.getInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, 0)));
      if (addedAccount) row.remove(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID);
    }
    data.add(row);
  }
  return JEX_S_OK;
}

JexResult JexCommonClientMailSyncDatabase::getItemList(uint8_t accountId, const JexSyncItemIdentifierList& folders,
                                                       JexSyncItemIdentifierList& ids,
                                                       JexSyncItemIdentifierList& folderIds, JexObjectList& accounts,
                                                       const JexKeyPath& sortKey, bool ascending,
                                                       const JexObjectTestCondition* condition) {
  JexObjectList accountList;
  if (accountId != 0) accountList.addShort(accountId);
  JexObjectList rows;
  return getIndexedItemData(accountList, folders, JexKeyPathList(), rows, &ids, &folderIds, &accounts, sortKey,
                            ascending, condition, 0, -1);
}

JexResult JexCommonClientMailSyncDatabase::getItemList(JexSyncItemIdentifierList& ids,
                                                       JexSyncItemIdentifierList* folderIds,
                                                       JexObjectList* accountIds, const JexObjectList& accounts,
                                                       const JexSyncItemIdentifierList& folders,
                                                       const JexKeyPath& sortKey, bool ascending,
                                                       const JexCondition* conditions, long start, long count) {
  std::unique_ptr<JexObjectTestCondition> condition = JexObjectTestCondition::createFromJexConditionSet(conditions);
  if (conditions && !condition) return JEX_E_OUT_OF_MEMORY;
  JexObjectList rows;
  return getIndexedItemData(accounts, folders, JexKeyPathList(), rows, &ids, folderIds, accountIds, sortKey,
                            ascending, condition.get(), start, count);
}

JexResult JexCommonClientMailSyncDatabase::getItemList(uint8_t accountId, const JexSyncItemIdentifierList& folders,
                                                       const JexString& text, const JexKeyPathList& fields,
                                                       JexSyncItemIdentifierList& ids,
                                                       JexSyncItemIdentifierList& folderIds, JexObjectList& accounts,
                                                       const JexKeyPath& sortKey, bool ascending,
                                                       const JexObjectTestCondition* condition) {
  const JexKeyPath from(JEX_KEY_MAIL_SENDER), to(JEX_KEY_MAIL_RECIPIENT_TO), cc(JEX_KEY_MAIL_RECIPIENT_CC),
      subject(JEX_KEY_MAIL_SUBJECT);
  const JexKeyPath fromAddress = path2(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS);
  const JexKeyPath fromName = path2(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME);
  JexKeyPathList columns;
  for (uint32_t i = 0; i < fields.getSize(); ++i) {
    const JexKeyPath& field = fields.getAt(i);
    if (field == from) {
      columns.add(fromAddress);
      columns.add(fromName);
    } else if (field == to) {
      columns.add(JexKeyPath(JEX_KEY_MAIL_LOCAL_TO_TEXT));
    } else if (field == cc) {
      columns.add(JexKeyPath(JEX_KEY_MAIL_LOCAL_CC_TEXT));
    } else if (field == subject || field == fromAddress || field == fromName) {
      columns.add(field);
    } else {
      return JEX_E_INVALID_PARAMETER;
    }
  }
  return JexClientSyncDatabase::getItemList(accountId, folders, text, columns, ids, folderIds, accounts, sortKey,
                                            ascending, condition);
}

JexResult JexCommonClientMailSyncDatabase::getItemSummaries(const JexSyncItemIdentifierList& folders,
                                                            const JexIntArrayMap& fields, JexObjectList& summaries,
                                                            JexSyncItemIdentifierList* ids,
                                                            JexSyncItemIdentifierList* folderIds,
                                                            const JexKeyPath& sortKey, bool ascending,
                                                            const JexObjectTestCondition* condition) {
  if (!m_messageDb) return JEX_E_INVALID_STATE;
  JexObjectList accounts;
  accounts.addShort(m_accountId);
  JexKeyPathList paths;
  if (!fields.isNull()) addFieldPaths(paths, fields, JexKeyPath());
  bool indexed = paths.getSize() > 0;
  for (uint32_t i = 0; indexed && i < paths.getSize(); ++i) indexed = m_messageDb->hasIndex(paths.getAt(i));
  if (indexed)
    return getIndexedItemData(accounts, folders, paths, summaries, ids, folderIds, nullptr, sortKey, ascending,
                              condition, 0, -1);
  JexSyncItemIdentifierList scratchIds, scratchFolders;
  JexSyncItemIdentifierList& listed = ids ? *ids : scratchIds;
  JexSyncItemIdentifierList& listedFolders = folderIds ? *folderIds : scratchFolders;
  JexObjectList rows;
  JexResult result = getIndexedItemData(accounts, folders, JexKeyPathList(), rows, &listed, &listedFolders, nullptr,
                                        sortKey, ascending, condition, 0, -1);
  if (JexFailed(result)) return result;
  for (int32_t i = 0; i < listed.getCount(); ++i) {
    JexSyncItemData data;
    result = getItem(static_cast<JexSyncFolderIdentifier*>(listedFolders.getAt(i)), listed.getAt(i), data,
                     JexSyncItemData(fields));
    if (JexFailed(result)) return result;
    summaries.add(data);
  }
  return JEX_S_OK;
}

JexResult JexCommonClientMailSyncDatabase::getSenderList(const JexObjectList& accounts,
                                                         const JexSyncItemIdentifierList& folders,
                                                         JexObjectList& senders) {
  if (!m_messageDb) return JEX_E_INVALID_STATE;
  JexObjectTestCondition filter(JEX_LOGICAL_AND);
  addOwnerFilter(filter, accounts, folders);
  JexKeyPathList paths;
  paths.add(path2(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS));
  paths.add(path2(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME));
  JexObjectList rows;
  JexResult result = m_messageDb->query(paths, rows, nullptr, path2(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME),
                                        true, true, &filter);
  if (JexFailed(result)) return result;
  for (uint32_t i = 0; i < rows.getSize(); ++i) senders.add(JexIntArrayMap(rows.getAt(i)).get(JEX_KEY_MAIL_SENDER));
  return JEX_S_OK;
}

JexResult JexCommonClientMailSyncDatabase::getCountBySender(int& total, int& unread, const JexObjectList& accounts,
                                                            const JexSyncItemIdentifierList& folders,
                                                            const JexIntArrayMap& sender) {
  JexObjectTestCondition condition(JEX_LOGICAL_AND);
  if (!sender.isNull()) {
    condition.addComparison(path2(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS), sender.get(JEX_KEY_MAIL_ADDRESS),
                            JEX_COMPARE_EQUAL);
    condition.addComparison(path2(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME),
                            sender.get(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME), JEX_COMPARE_EQUAL);
  }
  const JexKeyPath unreadPath(JEX_KEY_MAIL_UNREAD);
  // Counted in the store when the unread field has its column: a mail
  // without the field holds NULL there and counts as read.
  if (m_messageDb && m_messageDb->hasIndex(unreadPath)) {
    JexObjectTestCondition filter(JEX_LOGICAL_AND);
    addOwnerFilter(filter, accounts, folders);
    if (!sender.isNull()) filter.add(new JexBorrowedTestExpression(condition));
    int64_t rows = 0, unreadRows = 0;
    JexResult result = m_messageDb->count(rows, unreadRows, unreadPath, &filter);
    if (JexFailed(result)) return result;
    total = static_cast<int>(rows);
    unread = static_cast<int>(unreadRows);
    return JEX_S_OK;
  }
  JexKeyPathList paths;
  paths.add(unreadPath);
  JexObjectList rows;
  JexResult result = getIndexedItemData(accounts, folders, paths, rows, nullptr, nullptr, nullptr,
                                        unreadPath, false, sender.isNull() ? nullptr : &condition,
                                        0, -1);
  if (JexFailed(result)) return result;
  total = static_cast<int>(rows.getSize());
  unread = 0;
  while (unread < total && JexIntArrayMap(rows.getAt(unread)).getBoolean(JEX_KEY_MAIL_UNREAD, false)) ++unread;
  return JEX_S_OK;
}

JexSyncItemIdentifierList JexCommonClientMailSyncDatabase::getAllItems() {
  JexSyncItemIdentifierList ids;
  if (!m_messageDb) return ids;
  JexCondition own(JexKeyPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID), JEX_COMPARE_EQUAL, JexInteger(m_accountId),
                   JEX_LOGICAL_NONE);
  JexObjectList rows;
  m_messageDb->query(rows, 0, true, &own);
  return itemIdentifiers(rows);
}
