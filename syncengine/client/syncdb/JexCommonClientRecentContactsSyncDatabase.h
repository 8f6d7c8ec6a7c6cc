#pragma once
// The people the user recently sent mail to: one contact per recipient
// (e-mail address as property 5, display name as the formatted name), a
// known recipient merged into its entry, every entry stamped with its last
// use, only the 50 most recently used kept, listed newest first. Rows of an
// object store in the file "rcdb" of the recent-contacts service (content
// 279 of the local account). Main thread only.

#include <cstdint>
#include <memory>

#include "JexArrayMap.h"
#include "JexCommonClientSyncDatabase.h"
#include "JexSimpleDb.h"

// An entry's last use; indexed.
constexpr int32_t JEX_KEY_CONT_LAST_USED = 0x10201f;

class JexCommonClientRecentContactsSyncDatabase : public JexCommonClientSyncDatabase {
 public:
  static constexpr int64_t kIdBase = 0x1000;
  static constexpr int32_t kMaxItems = 50;

  JexCommonClientRecentContactsSyncDatabase(JexClientContext* context, JexClientService* service);
  ~JexCommonClientRecentContactsSyncDatabase() override;

  // Opens (creating) "rcdb" and adds the last-use column when missing.
  JexResult initialize(const JexString& name) override;
  // Every entry, newest first.
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder) override;
  // The generic filtered listing, with the contact keys of the conditions
  // rewritten to the paths of the entries.
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey, bool ascending,
                                        const JexCondition* conditions, uint32_t skip, long maxCount) override;
  using JexClientSyncDatabase::getItemList;
  // A known recipient refreshes its entry; a new one is stored and the
  // oldest entries beyond 50 go.
  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** item,
                    JexSyncItemChangeKey** changeKey) override;
  bool hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  JexResult getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                    const JexSyncItemData& fields) override;
  JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexSyncItemData& data,
                       JexSyncFolderIdentifier* newFolder, JexSyncItemIdentifier** newItem,
                       JexSyncItemChangeKey** changeKey) override;
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  // By given and family name, else formatted name, else e-mail address.
  JexResult findDuplicate(const JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                          JexSyncItemIdentifier** duplicate) override;
  JexResult mergeEntries(const JexSyncItemData& local, const JexSyncItemData& remote, JexSyncItemData& out) override;
  JexResult pruneOldItems() override { return JEX_S_OK; }
  JexResult processReceivedItemResponse(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexSyncItemData&,
                                        JexSyncItemIdentifier**, JexSyncItemChangeKey**) override {
    return JEX_S_OK;
  }
  JexResult resetData() override;
  // The stored entry with only its last use taken from the update (now in
  // UTC when the update has none).
  JexSyncItemData mergeSyncItems(const JexSyncItemData& stored, const JexSyncItemData& update) override;

 private:
  std::unique_ptr<JexSimpleDb> m_simpleDb;
  JexArrayMap m_itemCache;
};
