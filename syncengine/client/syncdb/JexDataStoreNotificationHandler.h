#pragma once
// A listener to the changes of client sync databases. It knows the
// databases it is registered with, and each database knows it, until either
// side unregisters; the destructor unregisters from every database, the
// last first. Main thread only.

#include <vector>

#include "JexSyncItem.h"

class JexClientService;
class JexClientSyncDatabase;
class JexSyncFolderIdentifier;
class JexSyncItemChangeKey;
class JexSyncItemIdentifier;

class JexDataStoreNotificationHandler {
 public:
  JexDataStoreNotificationHandler() {}
  virtual ~JexDataStoreNotificationHandler();
  JexDataStoreNotificationHandler(const JexDataStoreNotificationHandler&) = delete;
  JexDataStoreNotificationHandler& operator=(const JexDataStoreNotificationHandler&) = delete;

  // A change of an item (item not null) or of a folder; true when no later
  // handler is to see it.
  virtual bool onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item,
                                  JexSyncFolderIdentifier* parentFolder, JexSyncFolderIdentifier* folder, JexSyncOp op,
                                  JexSyncItemChangeKey* changeKey, const JexSyncItemData* data) = 0;

  void registerWithDatabase(JexClientSyncDatabase* database);
  void unregisterWithDatabase(JexClientSyncDatabase* database);
  bool isRegisteredWith(const JexClientSyncDatabase* database) const;

 private:
  std::vector<JexClientSyncDatabase*> m_databases;
};
