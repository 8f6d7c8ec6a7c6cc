#pragma once
// The data store of a mail service: a client sync data store that also
// knows which mail folders the service synchronises with the relay (the
// special folders by number, user folders by id); the mail database asks
// it before a soft delete. Main thread only.

#include <cstdint>
#include <set>

#include "JexClientSyncDataStore.h"

class JexClientMailSyncDataStore : public JexClientSyncDataStore {
 public:
  JexClientMailSyncDataStore(JexClientSyncDatabase* database, JexClientService* service)
      : JexClientSyncDataStore(database, service) {}

  // Whether the service synchronises the folder; a null folder is not.
  virtual JexResult isFolderSynchronized(JexSyncFolderIdentifier* folder, bool* out) const;
  // The service keeps this list as the relay tells it its folders.
  void setFolderSynchronized(int64_t folderId, bool synchronized);

 private:
  std::set<int64_t> m_synchronizedFolders;
};
