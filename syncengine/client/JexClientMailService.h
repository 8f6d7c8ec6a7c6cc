#pragma once
// The mail sync service of an account (content 256): keeps the account's
// mail in step with the relay like the other sync services (change log,
// sync content handler, received packets queued as sync packages, delivery
// outcomes to the content handler) and adds its own tasks: a full reload,
// pruning old mail every twelve hours (every second while a prune reports
// more work), sending an outgoing mail again, purging the deleted-items
// folder, a task that only brings the link up, and the recovery of stalled
// transfers. Bodies and attachments travel over the account's automated
// data-transfer service of content 256, looked up at start. Logs to
// "qxapi.mail". Main thread only.

#include "JexAutomatedDataTransferService.h"
#include "JexClientPimSyncService.h"
#include "JexCommonClientMailSyncDataStore.h"
#include "JexSimpleDataTransferService.h"

class JexClientMailSyncDataStore;
class JexMailAttachmentDataTransferIdentifier;

constexpr uint16_t JEX_CONTENT_ID_MAIL = 256;

constexpr uint32_t JEX_TASK_MAIL_RELOAD = JEX_TASK_TYPE_PIM_RELOAD;
constexpr uint32_t JEX_TASK_MAIL_PRUNE = 801;
constexpr uint32_t JEX_TASK_MAIL_RESEND = 802;
constexpr uint32_t JEX_TASK_MAIL_PURGE_DELETED_ITEMS = 803;
constexpr uint32_t JEX_TASK_MAIL_TRANSFER_CONNECTION = 804;
constexpr uint32_t JEX_TASK_RECOVER_STALLED_TRANSFERS = 506;

// It is also the transfer service's data provider (uploads come from the
// mail database) and observer (downloads go into it), and the uploader of
// an outgoing mail's parts for its data store.
class JexClientMailService : public JexClientPimSyncService,
                             public JexDataTransferDataProvider,
                             public JexDataTransferReceptionObserver,
                             public JexDataTransferTransmissionObserver,
                             public JexMailUploader {
 public:
  explicit JexClientMailService(JexClientAccount* account)
      : JexClientPimSyncService(account, JEX_CONTENT_ID_MAIL, "qxapi.mail") {}
  ~JexClientMailService() override;

  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  // The first prune 30 s later; the account's transfer service of mail,
  // and the downloads it finished while the engine was not running.
  void start() override;
  // Cancels the transfers, then asks the relay for every mail again; 0.
  uint32_t reload() override;
  int32_t getRefreshDataKey() override { return 27; }

  // The data store's prune: "Not finished" while more remains.
  virtual JexResult pruneOldItems();
  // Cancels a prune task that has not ended and adds a new one; its id.
  virtual uint32_t restartPruneTask(uint32_t delayMs);
  // A transfer stalled: a recovery attempt 30 s later (one per report).
  void transferStalled();

  JexAutomatedDataTransferService* getTransferService() const { return m_transfers; }

  // Transfers of a mail's body and attachments: "Unsupported" without a
  // transfer service (or, where data moves, while the account cannot
  // exchange data); the downloads first make sure the link comes up.
  virtual JexResult downloadAttachment(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment,
                                       JexObject userData);
  virtual JexResult downloadBody(JexSyncItemIdentifier* item, const JexString& contentType);
  virtual JexResult cancelBodyDownload(JexSyncItemIdentifier* item, const JexString& contentType);
  virtual JexResult resumeDownloadAttachment(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment);
  JexResult uploadAttachment(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment,
                             JexObject userData) override;
  JexResult uploadBody(JexSyncItemIdentifier* item, const JexString& contentType) override;
  // Every pending download of the mail, and what came but is not stored.
  virtual JexResult cancelAllDownloads(JexSyncItemIdentifier* item);
  virtual JexResult cancelAttachmentDownload(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment,
                                             JexObject unused);
  virtual JexResult cancelAllUploads(JexSyncItemIdentifier* item);
  virtual bool hasPendingUploads(JexSyncItemIdentifier* item);

  // Data provider.
  JexResult getObjectInfo(const JexObject& id, long* size, JexObject* info) override;
  JexResult getObjectData(const JexObject& id, long offset, long length, JexBlob* data, long* got,
                          bool* last) override;
  JexString getObjectIdString(const JexObject& id) override;
  JexResult releaseProviderResources(const JexObject& id) override;

  // Observers.
  void receptionStarted(const JexObject&, const JexObject&, long, bool*) override {}
  void receptionProgressed(const JexObject&, const JexObject&, long, long) override {}
  void receptionCanceled(const JexObject& id, const JexObject& userData) override;
  void receptionFinished(const JexObject& id, const JexObject& userData) override;
  void receptionFailed(const JexObject& id, const JexObject& userData, const JexError& error) override;
  void receptionStalled(const JexObject&, const JexObject&, JexResult) override { transferStalled(); }
  void transmissionStarted(const JexObject&, const JexObject&, long) override {}
  void transmissionProgressed(const JexObject&, const JexObject&, long, long) override {}
  void transmissionCanceled(const JexObject&, const JexObject&) override {}
  void transmissionFinished(const JexObject& id, const JexObject& userData) override;
  void transmissionFailed(const JexObject& id, const JexObject& userData, const JexError& error) override;
  void transmissionStalled(const JexObject&, const JexObject&, JexResult) override { transferStalled(); }

 protected:
  std::unique_ptr<IJexLogChangeMerger> createMerger() override;

 private:
  class ResolvedMail;

  void resend(const JexObject& request);
  void purgeDeletedItems();
  JexClientMailSyncDataStore* mailStore() const;
  // The mail's sync id; the failure is logged with the text.
  JexResult syncIdOf(JexSyncItemIdentifier* item, long& syncId, const char* failure) const;
  JexResult getBodyTransferId(JexSyncItemIdentifier* item, const JexString& contentType,
                              JexMailAttachmentDataTransferIdentifier& id) const;
  JexResult getAttachmentTransferId(JexSyncItemIdentifier* item, const JexSyncAttachment& attachment,
                                    JexMailAttachmentDataTransferIdentifier& id) const;
  bool canTransfer(bool needsDataExchange) const;
  // Task 804 unless one exists, optionally in manual send/receive.
  void addTransferConnectionTask(bool manualSendReceive);
  void receptionEnded(const JexObject& id, const JexObject& userData, const JexError* error);
  // A mail whose server offers HTML shows as HTML once its body is in.
  void showHtmlWhenOffered(JexClientMailSyncDataStore& store, JexSyncFolderIdentifier* folder,
                           JexSyncItemIdentifier* item);

  JexAutomatedDataTransferService* m_transfers = nullptr;
};
