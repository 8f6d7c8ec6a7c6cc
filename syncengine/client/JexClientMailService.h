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

#include "JexClientPimSyncService.h"

class JexAutomatedDataTransferService;

constexpr uint16_t JEX_CONTENT_ID_MAIL = 256;

constexpr uint32_t JEX_TASK_MAIL_RELOAD = JEX_TASK_TYPE_PIM_RELOAD;
constexpr uint32_t JEX_TASK_MAIL_PRUNE = 801;
constexpr uint32_t JEX_TASK_MAIL_RESEND = 802;
constexpr uint32_t JEX_TASK_MAIL_PURGE_DELETED_ITEMS = 803;
constexpr uint32_t JEX_TASK_MAIL_TRANSFER_CONNECTION = 804;
constexpr uint32_t JEX_TASK_RECOVER_STALLED_TRANSFERS = 506;

class JexClientMailService : public JexClientPimSyncService {
 public:
  explicit JexClientMailService(JexClientAccount* account)
      : JexClientPimSyncService(account, JEX_CONTENT_ID_MAIL, "qxapi.mail") {}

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

 protected:
  std::unique_ptr<IJexLogChangeMerger> createMerger() override;

 private:
  void resend(const JexObject& request);
  void purgeDeletedItems();

  JexAutomatedDataTransferService* m_transfers = nullptr;
};
