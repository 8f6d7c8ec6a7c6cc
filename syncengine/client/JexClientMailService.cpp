// The mail sync service's tasks, start and reload.

#include "JexClientMailService.h"

#include "JexAutomatedDataTransferService.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientTask.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexMail.h"
#include "JexNumbers.h"
#include "JexSyncContentHandler.h"
#include "JexSyncMap.h"
#include "JexSyncTxLog.h"

namespace {
constexpr uint32_t kFirstPruneDelayMs = 30000;
constexpr uint32_t kPruneAgainSoonMs = 1000;
constexpr uint32_t kPruneIntervalMs = 43200000;
constexpr uint32_t kStallRecoveryDelayMs = 30000;
constexpr long kDeletedItemsSyncFolder = 3;

bool isFinal(JexClientTaskState state) { return state >= JEX_TASK_STATE_SUCCEEDED && state <= JEX_TASK_STATE_FAILED; }
}  // namespace

std::unique_ptr<IJexLogChangeMerger> JexClientMailService::createMerger() { return std::make_unique<JexMailMerger>(); }

bool JexClientMailService::taskTypeRequiresConnection(uint32_t type) const {
  if (type == JEX_TASK_MAIL_PURGE_DELETED_ITEMS || type == JEX_TASK_MAIL_TRANSFER_CONNECTION) return true;
  return JexClientPimSyncService::taskTypeRequiresConnection(type);
}

JexClientMailService::~JexClientMailService() {
  // The transfer services go with the account's core services, which may
  // be gone.
  JexClientAccount* account = getAccount();
  JexAutomatedDataTransferServiceProvider* provider = account ? account->getAutomatedDataTransferProvider() : nullptr;
  if (!m_transfers || !provider || provider->findAutomatedDataTransferService(JEX_CONTENT_ID_MAIL) != m_transfers) return;
  m_transfers->removeDataProvider(this);
  m_transfers->removeReceptionObserver(this);
  m_transfers->removeTransmissionObserver(this);
}

void JexClientMailService::start() {
  restartPruneTask(kFirstPruneDelayMs);
  JexClientAccount* account = getAccount();
  JexAutomatedDataTransferService* transfers =
      account ? account->getAutomatedDataTransferService(JEX_CONTENT_ID_MAIL) : nullptr;
  if (!transfers || transfers == m_transfers) return;
  m_transfers = transfers;
  if (auto* store = dynamic_cast<JexCommonClientMailSyncDataStore*>(getDataStore())) store->setUploader(this);
  m_transfers->addDataProvider(this);
  m_transfers->addReceptionObserver(this);
  m_transfers->addTransmissionObserver(this);
  m_transfers->activate();
  // Downloads that finished while the engine was not running.
  const JexObjectList received = m_transfers->getReceivedObjects();
  for (uint32_t i = 0; !received.isNull() && i < received.getSize(); ++i) {
    const JexObject id = received.getAt(i);
    JexObject userData;
    if (JexSucceeded(m_transfers->getReceivedData(id, &userData, nullptr, nullptr, nullptr)))
      receptionFinished(id, userData);
  }
}

uint32_t JexClientMailService::reload() {
  if (m_transfers) {
    m_transfers->cancelAllUploads();
    m_transfers->cancelAllDownloads();
  }
  return JexClientPimSyncService::reload();
}

JexResult JexClientMailService::pruneOldItems() {
  if (JexLogger* l = log()) l->info("Pruning old mail items");
  JexClientSyncDataStore* store = getDataStore();
  return store ? store->pruneOldItems() : JEX_E_INVALID_STATE;
}

uint32_t JexClientMailService::restartPruneTask(uint32_t delayMs) {
  for (int32_t i = 0; i < getTaskCount(); ++i) {
    JexClientTask* task = getTaskAt(i);
    if (task && task->getTaskType() == JEX_TASK_MAIL_PRUNE && !isFinal(task->getTaskState())) {
      cancelTask(task);
      break;
    }
  }
  return addLocalAsyncTask(JEX_TASK_MAIL_PRUNE, JexObject(), delayMs, false);
}

void JexClientMailService::transferStalled() {
  if (JexLogger* l = log()) l->info("Scheduling a recovery attempt for stalled transfers in %d seconds", 30);
  addLocalAsyncTask(JEX_TASK_RECOVER_STALLED_TRANSFERS, JexObject(), kStallRecoveryDelayMs, true);
}

void JexClientMailService::resend(const JexObject& request) {
  if (request.isNull() || request.getType() != JEX_TYPE_INT) return;
  const long syncId = JexInteger(request).getValue();
  JexSyncTxLog* txLog = getTxLog();
  JexSyncContentHandler* handler = getSyncContentHandler();
  if (!txLog || !handler || !txLog->resetForResendToRemote(0, syncId)) return;
  if (JexLogger* l = log()) l->info("Performing a resend for outgoing email 0x%08x", static_cast<unsigned>(syncId));
  handler->beginSyncTransaction(1);
  handler->endSyncTransaction(true);
}

void JexClientMailService::purgeDeletedItems() {
  JexLogger* l = log();
  if (l) l->info("Sending request to purge deleted items...");
  JexSyncContentHandler* handler = getSyncContentHandler();
  JexSyncMap* map = handler ? handler->getSyncMap() : nullptr;
  JexSyncFolderIdentifier* folder = nullptr;
  const JexResult r = map ? map->getNativeFolderIdFromSyncFolderId(kDeletedItemsSyncFolder, &folder) : JEX_E_INVALID_STATE;
  if (JexFailed(r) || !folder) {
    if (l)
      l->error("Failed to send purge deleted items request, getting deleted items folder id failed: %s",
               getJexErrorString(r).c_str());
    return;
  }
  handler->sendPurgeFolderContents(folder);
  folder->release();
}

JexResult JexClientMailService::processTask(JexClientTask* task) {
  if (task->getTaskState() != JEX_TASK_STATE_NEW) return JexClientPimSyncService::processTask(task);
  switch (task->getTaskType()) {
    case JEX_TASK_MAIL_PRUNE: {
      // The prune repeats for the life of the service.
      const JexResult r = pruneOldItems();
      if (JexClientContext* context = getContext())
        context->scheduleCallback(task, r == JEX_S_NOT_FINISHED ? kPruneAgainSoonMs : kPruneIntervalMs);
      return JEX_S_OK;
    }
    case JEX_TASK_MAIL_RESEND: resend(task->getTaskRequestData()); break;
    case JEX_TASK_MAIL_PURGE_DELETED_ITEMS: purgeDeletedItems(); break;
    case JEX_TASK_MAIL_TRANSFER_CONNECTION: break;
    case JEX_TASK_RECOVER_STALLED_TRANSFERS:
      if (JexLogger* l = log()) l->info("Attempting recovery of stalled transfers");
      if (m_transfers) m_transfers->activate();
      break;
    default: return JexClientPimSyncService::processTask(task);
  }
  taskFinished(task, true);
  return JEX_S_OK;
}
