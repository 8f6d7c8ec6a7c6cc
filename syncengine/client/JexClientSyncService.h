#pragma once
// The base of the services whose data is kept in step with the relay
// through sync packages (mail, calendar, contacts and the local contact
// stores). Received packages wait in a queue and are applied one item per
// task step (task 504), retried after temporary failures; local changes go
// out through the send scheduler (tasks 503 and 523); a manual "get
// updates" is task 505. The derived service creates the change log and the
// sync content handler, which the base then owns; data store, scheduler and
// transactional store belong to the account. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexClientService.h"
#include "JexDateTime.h"
#include "JexSyncContentHandler.h"
#include "JexTransportAddress.h"

class IJexTransactionalStore;
class JexClientSyncDataStore;
class JexClientSyncServiceInfo;
class JexSyncPackage;
class JexSyncServiceInfo;
class JexSyncTxLog;
class JexTransportPacketHeader;

constexpr uint32_t JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES = 503;
constexpr uint32_t JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE = 504;
constexpr uint32_t JEX_TASK_TYPE_GET_UPDATES = 505;
constexpr uint32_t JEX_TASK_TYPE_SCHEDULED_SEND = 523;

// Keys of the sync progress notifications 5, 6 and 7.
constexpr int32_t JEX_KEY_CLIENT_SYNC_ITEM_COUNT = 0x102818;
constexpr int32_t JEX_KEY_CLIENT_REMAINING_ITEM_COUNT = 0x102819;
constexpr int32_t JEX_KEY_CLIENT_IS_END_OF_ITEMS = 0x10281A;
constexpr int32_t JEX_KEY_ACCOUNT_ID = 0x10281B;
constexpr int32_t JEX_KEY_CLIENT_SERVICE_ID = 0x10281C;

// One received package waiting in the queue; owns the package.
struct JexClientSyncPackageProcessingData {
  JexClientSyncPackageProcessingData(JexSyncPackage* package, uint8_t instanceId, const JexTransportAddress& source,
                                     void* token);
  ~JexClientSyncPackageProcessingData();
  JexClientSyncPackageProcessingData(const JexClientSyncPackageProcessingData&) = delete;
  JexClientSyncPackageProcessingData& operator=(const JexClientSyncPackageProcessingData&) = delete;

  JexSyncPackage* m_package;
  uint8_t m_localInstanceId;
  JexTransportAddress m_source;
  void* m_token;
};

class JexClientSyncService : public JexClientService, public JexSyncEventObserver {
 public:
  JexClientSyncService(JexClientAccount* account, uint16_t serviceId);
  // Queued packages are dropped unacknowledged: the relay sends them again.
  ~JexClientSyncService() override;

  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  JexResult registerAsyncHandlers() override;
  JexResult unregisterAsyncHandlers() override;
  JexResult processReconnect(bool getUpdatesToo) override;
  JexResult sendPendingData() override;
  void timeoutPendingData() override;
  bool hasCompletedDataInitialization() override { return m_dataInitializationComplete; }
  void restartDataInitialization() override { m_dataInitializationComplete = false; }
  bool hasPendingData() override;
  bool hasHighPriorityPendingData(bool force) override;
  int getClientServiceType() override { return 1; }

  // Keeps the stores and the scheduler; the path and flag are for the
  // derived service's content handler.
  virtual JexResult initialize(const char16_t* path, IJexTransactionalStore* txStore, JexClientSyncDataStore* store,
                               JexSyncServiceInfo* serviceInfo, bool flag);
  // 2: nothing reloaded.
  virtual uint32_t reload() { return JEX_TASK_ID_NOT_ADDED; }
  // Queues a received package (taking it) for task 504.
  virtual JexResult schedulePackageProcessing(JexSyncPackage* package, const JexTransportPacketHeader* header,
                                              void* token);
  void syncPackageReceived(JexSyncPackage* package) override;
  void syncPackageDeliveryNotification(JexSyncPackage* package, JexResult result) override;
  // The account record key of the pending-refresh mark; 0: none.
  virtual int32_t getRefreshDataKey() { return 0; }
  virtual uint32_t reloadTaskType() { return 0; }
  // The delivery observer the derived service made for its sends; none here.
  virtual JexTransportDeliveryObserver* getTransportDeliveryObserver() const { return nullptr; }

  bool isRefreshDataKeyValid() { return getRefreshDataKey() != 0; }
  JexResult sendSyncItemResults(void* token, JexSyncCallType callType, JexObjectList& results);
  // Manual send/receive: the task id, 2 when the service is not enabled.
  uint32_t getUpdates();
  void setPendingRefreshData(bool pending);
  void resetRefreshData(bool confirmed);
  void checkAndResendRefreshData();
  bool isPendingRefreshData() const { return m_pendingRefreshData; }

  JexClientSyncDataStore* getDataStore() const { return m_dataStore; }
  IJexTransactionalStore* getTxStore() const { return m_txStore; }
  JexSyncServiceInfo* getServiceInfo() const { return m_serviceInfo; }
  JexSyncContentHandler* getSyncContentHandler() const { return m_syncHandler.get(); }
  JexSyncTxLog* getTxLog() const { return m_txLog.get(); }
  size_t getPackageQueueSize() const { return m_queue.size(); }
  uint32_t getResendDelayMs() const { return m_resendDelayMs; }
  uint32_t getRetryCount() const { return m_retryCount; }
  bool getForceFlag() const { return m_forceFlag; }
  const JexDateTime& getLastEndOfSync() const { return m_lastEndOfSync; }

 protected:
  // The derived service's change log and content handler; the service
  // observes the handler's packages.
  void adoptSyncEngine(std::unique_ptr<JexSyncTxLog> txLog, std::unique_ptr<JexSyncContentHandler> handler);

 private:
  JexClientSyncServiceInfo* scheduler() const;
  JexResult execGetUpdates();
  void processPackageQueue(JexClientTask* task);
  void processSendTask(JexClientTask* task);
  void notifyItemBatchProcessed(JexSyncPackage* package);
  void notifyPackageProcessingComplete(JexSyncPackage* package);
  void notify(uint32_t code, int32_t itemCount, int32_t remaining, bool endOfItems, bool withCounts);
  void dropHead();
  // A package refused for a full storage: the sync asked for fails and the
  // engine pauses for storage.
  void storageRefused();

  JexClientSyncDataStore* m_dataStore = nullptr;
  IJexTransactionalStore* m_txStore = nullptr;
  std::unique_ptr<JexSyncTxLog> m_txLog;
  std::unique_ptr<JexSyncContentHandler> m_syncHandler;
  JexSyncServiceInfo* m_serviceInfo = nullptr;
  std::vector<std::unique_ptr<JexClientSyncPackageProcessingData>> m_queue;
  JexDateTime m_lastEndOfSync;
  uint32_t m_retryCount = 0;
  bool m_dataInitializationComplete = false;
  bool m_pendingRefreshData = false;
  bool m_forceFlag = false;
  uint32_t m_resendDelayMs = 60000;
};
