#pragma once
// The common part of the sync services whose items are personal data kept
// in the phone's own books (contacts, calendar): a change log over the
// service's transactional store with the content's merger, a sync content
// handler, the transport content handler that reads received packets into
// sync packages for the service's queue, and a delivery observer that hands
// delivery outcomes to the sync content handler. Task 800 asks the relay
// for a full refresh. Main thread only.

#include <memory>

#include "JexClientSyncService.h"
#include "JexLogChangeMerger.h"
#include "JexSyncPackage.h"
#include "JexTransport.h"

constexpr uint32_t JEX_TASK_TYPE_PIM_RELOAD = 800;

class JexClientPimSyncService;
class JexLogger;

// Received packets of the service become sync packages in its queue.
class JexPimSyncTransportContentHandler : public JexTransportContentHandler {
 public:
  explicit JexPimSyncTransportContentHandler(JexClientPimSyncService* service) : m_service(service) {}
  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;
  // A package unreadable from the stream is dropped with the read result.
  virtual JexResult processSyncData(void* token, const JexTransportPacketHeader* header, JexInputStream* body,
                                    JexSyncCallType callType);

 private:
  JexClientPimSyncService* m_service;
};

// Passes delivery outcomes to the service's sync content handler until
// disabled.
class JexPimSyncTransportDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexPimSyncTransportDeliveryObserver(JexClientPimSyncService* service) : m_service(service) {}
  void sendSucceeded(const JexTransportAddress* address, void* token) override;
  void sendFailed(const JexTransportAddress* address, void* token, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* address, void* token) override;
  virtual void disable();
  bool isEnabled() const { return m_service != nullptr; }

 private:
  JexSyncContentHandler* handler() const;
  void trace(const char* text) const;

  JexClientPimSyncService* m_service;
};

class JexClientPimSyncService : public JexClientSyncService {
 public:
  // logName: the logger category of the content.
  JexClientPimSyncService(JexClientAccount* account, uint16_t contentId, const char* logName);
  ~JexClientPimSyncService() override;

  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  // The base's initialisation, then the delivery observer, the change log
  // (its result counts), the sync content handler and its files under the
  // path; the data store gets the handler for its local changes.
  JexResult initialize(const char16_t* path, IJexTransactionalStore* txStore, JexClientSyncDataStore* store,
                       JexSyncServiceInfo* serviceInfo, bool flag) override;
  // Asks the relay for every item again; 0.
  uint32_t reload() override;
  uint32_t reloadTaskType() override { return JEX_TASK_TYPE_PIM_RELOAD; }

  JexTransportDeliveryObserver* getTransportDeliveryObserver() const override { return m_deliveryObserver; }
  JexLogger* log() const;
  JexPimSyncTransportDeliveryObserver* getDeliveryObserver() const { return m_deliveryObserver; }

 protected:
  // The merger of the content's logged changes.
  virtual std::unique_ptr<IJexLogChangeMerger> createMerger() = 0;

 private:
  const char* m_logName;
  std::unique_ptr<IJexLogChangeMerger> m_merger;
  // Owned by the context's delivery-observer management.
  JexPimSyncTransportDeliveryObserver* m_deliveryObserver = nullptr;
};
