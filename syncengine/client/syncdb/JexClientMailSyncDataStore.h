#pragma once
// The data store of a mail service: a client sync data store that also
// knows which mail folders the service synchronises with the relay (the
// special folders by number, user folders by id); the mail database asks
// it before a soft delete. Main thread only.

#include <cstdint>
#include <set>

#include "JexClientSyncDataStore.h"
#include "JexSyncItem.h"

class JexAbstractFile;
class JexInputStream;

class JexClientMailSyncDataStore : public JexClientSyncDataStore {
 public:
  JexClientMailSyncDataStore(JexClientSyncDatabase* database, JexClientService* service)
      : JexClientSyncDataStore(database, service) {}

  // Whether the service synchronises the folder; a null folder is not.
  virtual JexResult isFolderSynchronized(JexSyncFolderIdentifier* folder, bool* out) const;
  // The service keeps this list as the relay tells it its folders.
  void setFolderSynchronized(int64_t folderId, bool synchronized);

  // The mail service's body and attachment transfers, handed to the
  // database: "Unsupported" without one.
  virtual JexResult getAttachmentInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                      const JexString& name, long fullSize, long estimatedSize, JexString& contentType,
                                      long& size);
  virtual JexResult getAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                      const JexString& name, long fullSize, long estimatedSize, long offset,
                                      long length, JexBlob& data, long& got);
  // The database owns the file from here on; without one it is deleted.
  virtual JexResult setAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                      const JexString& name, long fullSize, long estimatedSize, JexAbstractFile* file,
                                      const JexString& contentType, JexObject userData);
  virtual JexResult attachmentDownloadCancelled(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                const JexString& name, long fullSize, long estimatedSize,
                                                JexObject userData);
  virtual JexResult attachmentDownloadFailed(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                             const JexString& name, long fullSize, long estimatedSize,
                                             JexObject userData, JexResult result);
  virtual JexResult getBodyData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                const JexString& contentType, long offset, long length, JexBlob& data, long& got);
  virtual JexResult getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int32_t& encoding,
                                long& size);
  virtual JexResult setBody(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexInputStream* stream,
                            int32_t encoding, long size, JexObject userData);
  virtual JexResult bodyDownloadCancelled(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                          JexObject userData);
  virtual JexResult bodyDownloadFailed(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                       JexObject userData, JexResult result);
  virtual void allUploadsFinished(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);
  // A failed upload is a failed delivery of the mail.
  virtual JexResult bodyUploadFailed(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                     const JexString& contentType, JexResult result);
  virtual JexResult attachmentUploadFailed(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                           const JexString& name, long fullSize, long estimatedSize, JexResult result);
  // Nothing is needed before an attachment download here.
  virtual JexResult prepareForDownload(JexSyncItemIdentifier*, const JexSyncAttachment&, JexObject) {
    return JEX_S_OK;
  }

 private:
  std::set<int64_t> m_synchronizedFolders;
};
