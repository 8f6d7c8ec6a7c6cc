#pragma once
// The sync database of a contacts service: no store of its own, every item
// a contact (or category) of the phone's native address book, its
// identifier wrapping the native 64-bit id. Generic database operations
// become address book calls; duplicates of incoming contacts are found by
// name; a data reset becomes a contacts reset task. Main thread only.

#include <functional>

#include "JexCommonClientSyncDatabase.h"
#include "JexDeviceAddressBook.h"

// The contacts reset task of the platform's task processor.
constexpr uint32_t JEX_TASK_TYPE_CONTACTS_RESET = 200;

class JexCommonClientContactsSyncDatabase : public JexCommonClientSyncDatabase {
 public:
  // The address book is the account's one (the platform hands it over);
  // not owned, may be null.
  JexCommonClientContactsSyncDatabase(JexClientContext* context, JexClientService* service,
                                      JexDeviceAddressBook* addressBook)
      : JexCommonClientSyncDatabase(context, service), m_pendingAddressBook(addressBook) {}

  // Binds the address book; always 0.
  JexResult initialize(const JexString& name) override;
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder) override;
  // Categories when a condition asks for the category mark; contacts from
  // the address book's filtered list, or the generic search when it has
  // none.
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey, bool ascending,
                                        const JexCondition* conditions, uint32_t skip, long maxCount) override;
  using JexClientSyncDatabase::getItemList;
  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** item,
                    JexSyncItemChangeKey** changeKey) override;
  bool hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  JexResult getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                    const JexSyncItemData& fields) override;
  JexResult getItemSummary(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                           const JexSyncItemData& fields) override {
    return getItem(folder, item, data, fields);
  }
  JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexSyncItemData& data,
                       JexSyncFolderIdentifier* newFolder, JexSyncItemIdentifier** newItem,
                       JexSyncItemChangeKey** changeKey) override;
  // "Invalid parameter" from the address book answers "Not found".
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  // Native contacts that look like the given one (by given and family
  // name, else formatted name).
  JexSyncItemIdentifierList findDuplicates(const JexSyncFolderIdentifier* folder, const JexSyncItemData& data);
  JexResult findDuplicate(const JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                          JexSyncItemIdentifier** duplicate) override;
  // The first duplicate that the account already owns, or that its own
  // book holds without any account's tag (the account's from before its
  // tags were lost: the engine's data went, the phone's book stayed),
  // passing over those taken (another of the server's contacts' already).
  JexResult findDuplicate(uint8_t accountId, const JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                          JexSyncItemIdentifier** duplicate,
                          const std::function<bool(JexSyncItemIdentifier*)>& taken = {});
  // What a contact stored from received data shares with that data: its
  // names and first e-mail address and phone number; empty without any.
  static JexString copyKeyOf(const JexSyncItemData& data);
  JexResult mergeEntries(const JexSyncItemData& local, const JexSyncItemData& remote, JexSyncItemData& out) override;
  // A contact as the address book reads it back once stored.
  JexSyncItemData asStored(const JexSyncItemData& data) override;
  JexSyncItemData mergeSyncItems(const JexSyncItemData& first, const JexSyncItemData& second) override;
  JexResult pruneOldItems() override { return JEX_S_OK; }
  JexResult processReceivedItemResponse(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                        const JexSyncItemData& data, JexSyncItemIdentifier** newItem,
                                        JexSyncItemChangeKey** changeKey) override {
    return updateItem(folder, item, data, nullptr, newItem, changeKey);
  }
  // Deletes the account's contacts data and syncs again, through a
  // contacts reset task.
  JexResult resetData() override;
  void onSyncComplete() override;
  virtual bool isContactMergeNeeded() { return true; }

  JexDeviceAddressBook* getAddressBook() const { return m_addressBook; }
  uint8_t getAccountId() const;
  // Tells the change handlers (the account's data store) of a change of the
  // native contact: an add or update with its data, or a delete.
  void notifyContactChanged(int64_t id, JexSyncOp op, const JexSyncItemData* data);
  // Every contact written for the account carries its tag; the tag's
  // write failure.
  JexResult tagWithAccount(int64_t id);

 protected:
  // Queues the contacts reset task of the platform's task processor.
  virtual JexResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished);

 private:
  JexDeviceAddressBook* m_pendingAddressBook;
  JexDeviceAddressBook* m_addressBook = nullptr;
};
