#pragma once
// The data store of a sync service as the service sees it: the sync
// engine's store interface plus the pause the service leaves between two
// steps of one received package. Stores over a client sync database derive
// from it. Not owned by the service; main thread only.

#include <cstdint>

#include "JexSyncDataStore.h"

class JexClientSyncService;

class JexClientSyncDataStore : public JexSyncDataStore {
 public:
  JexClientSyncDataStore() = default;
  explicit JexClientSyncDataStore(JexClientSyncService* service) : m_service(service) {}

  JexResult getSpecialFolderIdentifier(long, JexSyncFolderIdentifier**) override { return JEX_E_UNSUPPORTED; }
  JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier*, long*) override { return JEX_E_UNSUPPORTED; }
  // New empty identifiers and change keys of the store's kind; null for a
  // store that has none.
  virtual JexSyncItemIdentifier* createItemIdentifier() { return nullptr; }
  virtual JexSyncFolderIdentifier* createFolderIdentifier() { return nullptr; }
  virtual JexSyncItemChangeKey* createItemChangeKey() { return nullptr; }
  // Milliseconds between two processing steps of one received package.
  virtual uint32_t getMinTimeBetweenMultipleUpdatesMs() { return 0; }

  JexClientSyncService* getService() const { return m_service; }
  void setService(JexClientSyncService* service) { m_service = service; }

 private:
  JexClientSyncService* m_service = nullptr;
};
