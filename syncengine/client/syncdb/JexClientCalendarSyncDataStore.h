#pragma once
// The data store of a calendar service: a local change reaches the relay
// only when its folder is synchronised by the account's calendar settings
// (folder sync mode 0: the default folder only, 1: the folders marked one
// by one, 2: every folder) and is not read-only (shared with access level
// 1 or 2). Other changes stay on the phone and count as handled. Main
// thread only.

#include "JexClientSyncDataStore.h"

// Calendar settings of the account (content 257).
constexpr uint32_t JEX_CALENDAR_SETTING_FOLDER_MARK = 5;
constexpr uint32_t JEX_CALENDAR_SETTING_FOLDER_SYNC_MODE = 6;

class JexClientCalendarSyncDataStore : public JexClientSyncDataStore {
 public:
  using JexClientSyncDataStore::JexClientSyncDataStore;

  bool isFolderSynchronized(JexSyncFolderIdentifier* folder);
  // Passes the change to the base only for synchronised, writable folders;
  // a change without a folder counts as one in a synchronised folder.
  bool onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item,
                          JexSyncFolderIdentifier* parentFolder, JexSyncFolderIdentifier* folder, JexSyncOp op,
                          JexSyncItemChangeKey* changeKey, const JexSyncItemData* data) override;
 protected:
  // An appointment's summary, start and end (an earlier try's copy of a
  // pushed add is found by them).
  JexString storedDataKey(const JexSyncItemData& data) override;

  // The service's default calendar folder, which the platform's calendar
  // knows; null when there is none. Not owned by the caller.
  virtual JexSyncFolderIdentifier* getDefaultFolderIdentifier() { return nullptr; }

 private:
  bool isDefaultFolder(JexSyncFolderIdentifier* folder);
  bool isReadOnly(JexSyncItemIdentifier* item, JexSyncFolderIdentifier* folder);
};
