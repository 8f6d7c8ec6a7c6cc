#pragma once
// The data store of a contacts service, where several accounts share the
// phone's one address book: a pushed add updates a duplicate the same
// account already owns, every contact written for an account carries that
// account's tag, a pushed delete removes the native contact only when no
// other account owns it; phone-side changes of contacts the account owns
// (or new ones, when adds from the phone are to be sent) become local
// changes of the account. Main thread only.

#include "JexClientSyncDataStore.h"
#include "JexDeviceAddressBook.h"

class JexCommonClientContactsSyncDatabase;

// Global settings the store reads.
constexpr uint32_t JEX_SETTING_MERGE_DUPLICATES_ON_CLIENT = 0x10000028;
constexpr uint32_t JEX_SETTING_SYNC_ADDS_FROM_CLIENT = 0x1000002a;

class JexCommonClientContactsSyncDataStore : public JexClientSyncDataStore, public JexDeviceAddressBookListener {
 public:
  // Listens to the database's address book when it has one.
  JexCommonClientContactsSyncDataStore(JexCommonClientContactsSyncDatabase* database, JexClientService* service);
  ~JexCommonClientContactsSyncDataStore() override;

  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** item,
                    JexSyncItemChangeKey** changeKey) override;
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  // An earlier try's copy of a pushed add, found by its names and first
  // address and number, is the account's again once taken.
  JexResult takeStoredCopy(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* copy, const JexSyncItemData& data,
                           JexSyncItemIdentifier** item, JexSyncItemChangeKey** changeKey) override;
  int getMinTimeBetweenMultipleUpdatesMs() override;
  virtual void processDeferredUpdates();

  void onContactAdded(int64_t id, const JexContact& contact) override;
  void onContactUpdated(int64_t id, const JexContact& contact) override;
  void onContactRemoved(int64_t id) override;
  void onAllContactsUpdated() override;
  void onAllContactsRemoved(uint8_t accountId, bool pruneItems) override;

 protected:
  JexString storedDataKey(const JexSyncItemData& data) override;
  // Queues the contacts reset task (see the database).
  virtual JexResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished);

 private:
  uint8_t accountId() const;
  JexDeviceAddressBookMetaDataStore* metaData() const {
    return m_addressBook ? m_addressBook->getMetaDataStore() : nullptr;
  }
  bool ownedByThisAccount(int64_t id) const;
  // Held by the service's sync map: a server contact's already.
  bool mapped(JexSyncItemIdentifier* item) const;
  // Tells the database's handlers of a phone-side change of a contact.
  void notify(int64_t id, JexSyncOp op, const JexSyncItemData* data);

  JexCommonClientContactsSyncDatabase* m_contacts;
  JexDeviceAddressBook* m_addressBook;
};
