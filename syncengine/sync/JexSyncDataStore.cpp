#include "JexSyncDataStore.h"

#include "JexError.h"
#include "JexSyncItem.h"

JexString JexSyncDataStore::storedCopyKey(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  JexSyncItemData stored;
  if (JexFailed(getItem(folder, item, stored, JexSyncItemData(JexObject())))) return JexString();
  return copyKey(stored);
}

int JexSyncDataStore::itemDataDeliveryNotification(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexSyncItem&,
                                                   JexResult result) {
  // Transport failures and passing conditions are retried; anything else is final.
  bool transport = JexFailed(result) && ((result >> 16) & 0x3FFF) == 5;
  return transport || result == JEX_E_TEMPORARY_FAILURE || result == JEX_E_NOT_READY ? 0 : 1;
}
