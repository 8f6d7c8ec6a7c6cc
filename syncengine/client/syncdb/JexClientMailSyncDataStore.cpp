// The mail data store's synchronised folders.

#include "JexClientMailSyncDataStore.h"

#include "JexCommonClientSyncIdentifiers.h"

JexResult JexClientMailSyncDataStore::isFolderSynchronized(JexSyncFolderIdentifier* folder, bool* out) const {
  if (!out) return JEX_E_INVALID_PARAMETER;
  *out = folder && m_synchronizedFolders.count(JexCommonClientSyncItemIdentifier::valueOf(folder)) > 0;
  return JEX_S_OK;
}

void JexClientMailSyncDataStore::setFolderSynchronized(int64_t folderId, bool synchronized) {
  if (synchronized)
    m_synchronizedFolders.insert(folderId);
  else
    m_synchronizedFolders.erase(folderId);
}
