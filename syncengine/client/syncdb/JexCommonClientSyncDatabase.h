#pragma once
// The common client part of every item database on the phone (mail,
// contacts, recent contacts): 64-bit identifiers and counting change keys,
// the merge of item updates, and the files of downloaded bodies and of
// attachments (downloaded or added on the phone) under the service's data
// folder. It watches the client context's notifications to learn that a
// sync package of its service was processed. Main thread only.

#include <cstdint>
#include <string>

#include "JexClientObserver.h"
#include "JexClientSyncDatabase.h"
#include "JexMutex.h"

class JexClientAccount;
class JexClientContext;
class JexCommonClientSyncFolderIdentifier;
class JexCommonClientSyncItemIdentifier;
class JexSyncContentHandler;

// Record keys of the file storage.
constexpr int32_t JEX_KEY_MAIL_BODY_LOCAL_PATH = 0x107864;
constexpr int32_t JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH = 0x107865;
// Client notification: a sync package was completely processed.
constexpr uint32_t JEX_NOTIFICATION_PACKAGE_PROCESSED = 7;

class JexCommonClientSyncDatabase : public JexClientSyncDatabase, public JexClientObserver {
 public:
  // Registers as a client observer of the context (when given).
  JexCommonClientSyncDatabase(JexClientContext* context, JexClientService* service);
  ~JexCommonClientSyncDatabase() override;

  JexResult initialize(const JexString&) override { return JEX_S_OK; }
  JexSyncItemIdentifier* createItemIdentifier() override;
  virtual JexSyncItemIdentifier* createItemIdentifier(int64_t value);
  JexSyncFolderIdentifier* createFolderIdentifier() override;
  virtual JexSyncFolderIdentifier* createFolderIdentifier(int64_t value);
  // Change keys count up from 1 for each database object.
  JexSyncItemChangeKey* createItemChangeKey() override;
  // The sync map's id of the item, through the content handler.
  JexResult getSyncItemIdentifier(JexSyncItemIdentifier* item, long* syncId) override;
  JexResult getSpecialFolderIdentifier(long number, JexSyncFolderIdentifier** out) override;
  // The low 32 bits of the folder's value.
  JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* number) override;
  JexResult processReceivedItemResponse(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                        const JexSyncItemData& data, JexSyncItemIdentifier** newItem,
                                        JexSyncItemChangeKey** changeKey) override;
  // A clone of base with the updates applied; the updates for a null base.
  virtual JexSyncItemData mergeSyncItems(const JexSyncItemData& base, const JexSyncItemData& updates);
  JexResult mergeEntries(const JexSyncItemData& a, const JexSyncItemData& b, JexSyncItemData& out) override;

  // Notification 7 of this service's account and content calls onSyncComplete.
  void handleClientNotification(uint32_t id, const JexObject& value) override;
  virtual void onSyncComplete() {}

  // Bodies: stored as UTF-16LE files; read in pieces.
  JexResult setBody(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexInputStream* stream,
                    int32_t encoding, long length, JexObject context) override;
  JexResult getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int32_t& encoding,
                        long& size) override;
  JexResult getBodyData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& name,
                        long offset, long length, JexBlob& blob, long& total) override;

  // Attachments, found by file name and estimated size.
  JexResult getAttachmentIndex(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& name,
                               long estimatedSize, uint32_t& index);
  JexResult getAttachmentInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& name,
                              long, long estimatedSize, JexString& contentType, long& fullSize) override;
  JexResult getAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& name,
                              long, long estimatedSize, long offset, long length, JexBlob& blob,
                              long& total) override;
  JexResult getAttachmentDataStream(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                    const JexSyncAttachment& attachment, JexInputStream** stream) override;
  // The context ["local", index, item data] stores a locally added
  // attachment; any other context a downloaded one (its path is put into a
  // map context under the attachment path key).
  JexResult setAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& name,
                              long, long estimatedSize, JexAbstractFile* file, const JexString& contentType,
                              JexObject context) override;
  virtual void updateLocalAttachmentInfo(JexSyncItemData&, uint32_t, const JexString&) {}

  // Files.
  JexString getBodyDirPath() const;
  JexString getAttachmentDirPath() const;
  JexString getLocalAttachmentDirPath() const;
  JexString getBodyFilePath(JexSyncItemIdentifier* item) const;
  JexString getAttachmentFilePath(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, uint32_t index);
  JexString getLocalAttachmentFilePath(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, uint32_t index,
                                       const JexSyncItemData& data);
  static JexResult createDir(const JexString& path);
  JexResult createBodyDir() { return createDir(getBodyDirPath()); }
  JexResult createAttachmentDir() { return createDir(getAttachmentDirPath()); }
  static JexResult purgeDir(const JexString& path);
  JexResult purgeBodies() { return purgeDir(getBodyDirPath()); }
  // Deletes every downloaded attachment of the account (all its services).
  JexResult purgeAttachments();
  // Deletes the item's attachment files and its body file.
  JexResult purgeCachedItemData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);
  // Up to length bytes from offset; a piece cut short by the end of the
  // file is a success with the bytes there are.
  static JexResult getDataFromFile(const JexString& path, long offset, long length, JexBlob& blob, long& total);
  static JexResult copyAttachmentFile(JexAbstractFile* source, const JexString& destination);
  // Every byte the stream still holds.
  static std::string readStream(JexInputStream* stream);

  JexClientService* getService() const { return m_service; }
  JexClientContext* getContext() const { return m_context; }
  JexClientAccount* getAccount() const;
  void setContentHandler(JexSyncContentHandler* handler) { m_contentHandler = handler; }
  JexMutex& getMutex() { return m_mutex; }

 protected:
  // The extension kept of an attachment's file name: the letters and
  // digits after its last dot (not a leading one), at most 16.
  static JexString attachmentExtension(const JexString& fileName);
  // The file of a stored attachment: its data info's path (or its own).
  static JexString attachmentLocalPath(const JexSyncAttachment& attachment);
  JexString attachmentFileName(const JexString& dir, JexSyncItemIdentifier* item, uint32_t index,
                               const JexString& fileName);
  JexString serviceFilePath(const char16_t* name) const;

  JexClientService* m_service;
  JexClientContext* m_context;
  uint32_t m_changeKeyCounter = 1;
  JexMutex m_mutex;
  JexSyncContentHandler* m_contentHandler = nullptr;
};
