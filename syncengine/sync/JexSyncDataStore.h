#pragma once
// What the sync map asks of a sync service's local data store: the native
// ids of the predefined folders (sync ids 1 to 256) and back.

#include "JexResult.h"

class JexSyncFolderIdentifier;

class JexSyncDataStore {
 public:
  virtual ~JexSyncDataStore() {}
  // *out gets a reference for the caller.
  virtual JexResult getSpecialFolderIdentifier(long folderId, JexSyncFolderIdentifier** out) = 0;
  virtual JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* folderId) = 0;
};
