// The mail data store's synchronised folders.

#include "JexClientMailSyncDataStore.h"

#include "JexAbstractFile.h"
#include "JexClientSyncDatabase.h"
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

JexResult JexClientMailSyncDataStore::getAttachmentInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                        const JexString& name, long fullSize, long estimatedSize,
                                                        JexString& contentType, long& size) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->getAttachmentInfo(folder, item, name, fullSize, estimatedSize, contentType, size) : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::getAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                        const JexString& name, long fullSize, long estimatedSize,
                                                        long offset, long length, JexBlob& data, long& got) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->getAttachmentData(folder, item, name, fullSize, estimatedSize, offset, length, data, got)
            : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::setAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                        const JexString& name, long fullSize, long estimatedSize,
                                                        JexAbstractFile* file, const JexString& contentType,
                                                        JexObject userData) {
  if (JexClientSyncDatabase* db = getDatabase())
    return db->setAttachmentData(folder, item, name, fullSize, estimatedSize, file, contentType, userData);
  if (file) {
    file->markForDeletion();
    delete file;
  }
  return JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::attachmentDownloadCancelled(JexSyncFolderIdentifier* folder,
                                                                  JexSyncItemIdentifier* item, const JexString& name,
                                                                  long fullSize, long estimatedSize, JexObject userData) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->attachmentDownloadCancelled(folder, item, name, fullSize, estimatedSize, userData)
            : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::attachmentDownloadFailed(JexSyncFolderIdentifier* folder,
                                                               JexSyncItemIdentifier* item, const JexString& name,
                                                               long fullSize, long estimatedSize, JexObject userData,
                                                               JexResult result) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->attachmentDownloadFailed(folder, item, name, fullSize, estimatedSize, userData, result)
            : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::getBodyData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                  const JexString& contentType, long offset, long length,
                                                  JexBlob& data, long& got) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->getBodyData(folder, item, contentType, offset, length, data, got) : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                  int32_t& encoding, long& size) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->getBodyInfo(folder, item, encoding, size) : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::setBody(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                              JexInputStream* stream, int32_t encoding, long size, JexObject userData) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->setBody(folder, item, stream, encoding, size, userData) : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::bodyDownloadCancelled(JexSyncFolderIdentifier* folder,
                                                            JexSyncItemIdentifier* item, JexObject userData) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->bodyDownloadCancelled(folder, item, userData) : JEX_E_UNSUPPORTED;
}

JexResult JexClientMailSyncDataStore::bodyDownloadFailed(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                         JexObject userData, JexResult result) {
  JexClientSyncDatabase* db = getDatabase();
  return db ? db->bodyDownloadFailed(folder, item, userData, result) : JEX_E_UNSUPPORTED;
}

void JexClientMailSyncDataStore::allUploadsFinished(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  if (JexClientSyncDatabase* db = getDatabase()) db->allUploadsFinished(folder, item);
}

JexResult JexClientMailSyncDataStore::bodyUploadFailed(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                       const JexString&, JexResult result) {
  JexSyncItem empty;
  issueItemDataDeliveryNotifications(folder, item, empty, result);
  return JEX_S_OK;
}

JexResult JexClientMailSyncDataStore::attachmentUploadFailed(JexSyncFolderIdentifier* folder,
                                                             JexSyncItemIdentifier* item, const JexString&, long, long,
                                                             JexResult result) {
  JexSyncItem empty;
  issueItemDataDeliveryNotifications(folder, item, empty, result);
  return JEX_S_OK;
}
