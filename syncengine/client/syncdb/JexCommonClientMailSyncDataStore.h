#pragma once
// The data store of a mail service on the phone: what the sync machinery
// reads and writes of the mail database, with what is particular to mail.
// The relay's answer to a message sent from the Outbox moves it to sent
// items, deletes it, or brings it back to Drafts with an undeliverable
// notice in the Inbox; a message read to be sent first uploads its
// attachments and a long body; deletions made through the store are always
// final; a folder the server emptied is emptied here. Bodies and
// attachments are served from the message row. Main thread only.

#include "JexClientMailSyncDataStore.h"
#include "JexMail.h"

// Uploads ahead of an outgoing message; the mail service does them.
class JexMailUploader {
 public:
  virtual ~JexMailUploader() {}
  virtual JexResult uploadAttachment(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment,
                                     JexObject context) = 0;
  virtual JexResult uploadBody(JexSyncItemIdentifier* item, const JexString& mimeType) = 0;
};

class JexCommonClientMailSyncDataStore : public JexClientMailSyncDataStore {
 public:
  // A body longer than this many characters travels on its own.
  static constexpr uint32_t kInlineBodyCharacters = 10000;

  JexCommonClientMailSyncDataStore(JexClientSyncDatabase* database, JexClientService* service)
      : JexClientMailSyncDataStore(database, service) {}

  void setUploader(JexMailUploader* uploader) { m_uploader = uploader; }

  // The item as it is to be sent: attachments of an Outbox message and a
  // long body are uploaded first; an upload failure fails the read.
  JexResult getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                    const JexSyncItemData& fields) override;
  // Final: never a soft delete.
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  JexResult mergeEntries(const JexSyncItemData&, const JexSyncItemData&, JexSyncItemData&) override {
    return JEX_S_OK;
  }
  // The relay's answer to a local change; false keeps the change waiting.
  int itemDataDeliveryNotification(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                   JexSyncItem& syncItem, JexResult result) override;
  void remotePurgeFolderContentsCompleted(JexSyncFolderIdentifier* folder, JexResult result) override;
  int getMinTimeBetweenMultipleUpdatesMs() override;

  JexResult getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int32_t& encoding,
                        long& size) override;
  JexResult getBodyData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& contentType,
                        long offset, long length, JexBlob& blob, long& total) override;
  // The mail's body replaced by the stream's text; the update's result.
  JexResult setBody(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexInputStream* stream,
                    int32_t encoding, long size, JexObject context) override;
  JexResult getAttachmentInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& fileName,
                              long size, long index, JexString& contentType, long& fullSize) override;
  JexResult bodyDownloadCancelled(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexObject) override {
    return JEX_S_OK;
  }
  JexResult bodyDownloadFailed(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexObject, JexResult) override {
    return JEX_S_OK;
  }
  void allUploadsFinished(JexSyncFolderIdentifier*, JexSyncItemIdentifier*) override {}

  bool isSentItemsFolderSynchronized() const;
  bool isDeletedItemsFolderSynchronized() const;
  // A new unread message of importance 7 in the Inbox that tells the
  // failed message's sender (or the account) it could not be delivered.
  JexResult postDeliveryFailedEmail(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);

 protected:
  // A mail's subject, sender and delivery time (an earlier try's copy of a
  // pushed add is found by them).
  JexString storedDataKey(const JexSyncItemData& data) override;

 private:
  // The whole record of the item from the database; "Not found" when it
  // cannot be read.
  JexResult readMail(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexMail& mail);
  // Moves a delivered message to sent items or deletes it.
  void settleDeliveredMessage(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexResult result);
  JexResult moveTo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, long specialFolder);
  JexResult finalDelete(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);

  JexMailUploader* m_uploader = nullptr;
};
