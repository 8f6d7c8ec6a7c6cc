// The contacts' and calendar's common sync service: packets into the
// package queue, delivery outcomes to the sync content handler, the reload
// task and the construction of change log and content handler.

#include "JexClientPimSyncService.h"

#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientTask.h"
#include "JexLogger.h"
#include "JexSyncTxLog.h"

// Carries contact and calendar sync data from the transport into the sync engine. The three
// receive methods differ only in the call type and meet in processSyncData, which builds a package
// and queues it; delivery outcomes pass through the delivery observer to the sync content handler.
// During initialize the merger, the change log and the handler are built in that order, because
// each needs the one before it. A reload task asks the handler for a full refresh.
JexResult JexPimSyncTransportContentHandler::dataReceived(void* token, const JexTransportPacketHeader* header,
                                                          uint16_t, uint16_t, JexInputStream* body) {
  return processSyncData(token, header, body, JEX_SYNC_CALL_DATA);
}

JexResult JexPimSyncTransportContentHandler::requestReceived(void* token, const JexTransportPacketHeader* header,
                                                             uint16_t, uint16_t, JexInputStream* body) {
  return processSyncData(token, header, body, JEX_SYNC_CALL_REQUEST);
}

JexResult JexPimSyncTransportContentHandler::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                              uint16_t, uint16_t, JexInputStream* body) {
  return processSyncData(token, header, body, JEX_SYNC_CALL_RESPONSE);
}

JexResult JexPimSyncTransportContentHandler::processSyncData(void* token, const JexTransportPacketHeader* header,
                                                             JexInputStream* body, JexSyncCallType callType) {
  JexLogger* log = m_service->log();
  if (log) log->fineTrace("JexPimSyncTransportContentHandler::processSyncData");
  JexSyncContentHandler* handler = m_service->getSyncContentHandler();
  // A missing content handler leaves package null just as a failed allocation does, so
  // JEX_E_OUT_OF_MEMORY can also mean that the service has no handler yet.
  auto* package = handler ? new (std::nothrow) JexSyncPackage(handler, JEX_SYNC_PACKAGE_NONE, callType, 0) : nullptr;
  if (!package) {
    if (log) log->error("JexPimSyncTransportContentHandler::processSyncData - cannot construct sync package");
    return JEX_E_OUT_OF_MEMORY;
  }
  package->setContext(token);
  // The body is parsed before queueing, so a package that cannot be read is deleted here and its
  // error goes back to the transport. Once handed to schedulePackageProcessing, the package is not
  // touched here again.
  const JexResult r = package->deserialize(body);
  if (JexFailed(r)) {
    delete package;
    return r;
  }
  return m_service->schedulePackageProcessing(package, header, token);
}

// Null after disable(), which makes any later delivery outcome a no-op.
JexSyncContentHandler* JexPimSyncTransportDeliveryObserver::handler() const {
  return m_service ? m_service->getSyncContentHandler() : nullptr;
}

void JexPimSyncTransportDeliveryObserver::trace(const char* text) const {
  if (JexLogger* log = m_service ? m_service->log() : nullptr) log->fineTrace("%s", text);
}

void JexPimSyncTransportDeliveryObserver::sendSucceeded(const JexTransportAddress* address, void* token) {
  trace("JexPimSyncTransportDeliveryObserver::sendSucceeded");
  if (JexSyncContentHandler* h = handler()) h->sendSucceeded(address, token);
}

void JexPimSyncTransportDeliveryObserver::sendFailed(const JexTransportAddress* address, void* token,
                                                     uint8_t reason) {
  trace("JexPimSyncTransportDeliveryObserver::sendFailed");
  if (JexSyncContentHandler* h = handler()) h->sendFailed(address, token, reason);
}

void JexPimSyncTransportDeliveryObserver::sendTimedOut(const JexTransportAddress* address, void* token) {
  trace("JexPimSyncTransportDeliveryObserver::sendTimedOut");
  if (JexSyncContentHandler* h = handler()) h->sendTimedOut(address, token);
}

// The context manages this observer, so it can outlive the service. The trace has to come first,
// because it logs through m_service.
void JexPimSyncTransportDeliveryObserver::disable() {
  trace("JexPimSyncTransportDeliveryObserver::disable");
  m_service = nullptr;
}

JexClientPimSyncService::JexClientPimSyncService(JexClientAccount* account, uint16_t contentId, const char* logName)
    : JexClientSyncService(account, contentId), m_logName(logName) {
  setContentHandler(new JexPimSyncTransportContentHandler(this));
}

JexClientPimSyncService::~JexClientPimSyncService() {
  // The base drops the content handler and the change log; the merger they
  // use goes after them, in this destructor's members.
  adoptSyncEngine(nullptr, nullptr);
  // Disabled but not deleted, since initialize gave the observer to the context to manage.
  if (m_deliveryObserver) m_deliveryObserver->disable();
}

JexLogger* JexClientPimSyncService::log() const { return JexLogger::getLogger(m_logName); }

bool JexClientPimSyncService::taskTypeRequiresConnection(uint32_t type) const {
  return type == JEX_TASK_TYPE_PIM_RELOAD || JexClientSyncService::taskTypeRequiresConnection(type);
}

JexResult JexClientPimSyncService::processTask(JexClientTask* task) {
  // The task finishes in the same call: it only requests the refresh and does not wait for the
  // data.
  if (task->getTaskState() == JEX_TASK_STATE_NEW && task->getTaskType() == JEX_TASK_TYPE_PIM_RELOAD) {
    reload();
    taskFinished(task, true);
    return JEX_S_OK;
  }
  return JexClientSyncService::processTask(task);
}

JexResult JexClientPimSyncService::initialize(const char16_t* path, IJexTransactionalStore* txStore,
                                              JexClientSyncDataStore* store, JexSyncServiceInfo* serviceInfo,
                                              bool flag) {
  JexResult r = JexClientSyncService::initialize(path, txStore, store, serviceInfo, flag);
  if (JexFailed(r)) return r;
  // Created once, so calling initialize again does not register a second observer.
  if (!m_deliveryObserver) {
    m_deliveryObserver = new JexPimSyncTransportDeliveryObserver(this);
    if (JexClientContext* context = getContext()) context->manageDeliveryObserver(m_deliveryObserver);
  }
  m_merger = createMerger();
  // The log takes a plain pointer to the merger, so the merger must exist first and live longer.
  // The constructor reports its outcome through r, which is why r is checked right after.
  auto txLog = std::make_unique<JexSyncTxLog>(txStore, m_merger.get(), r);
  if (JexFailed(r)) return r;
  // A change the server refuses for a while stays in the log and goes
  // again (on the partial-success back-off, or with the next sync); only
  // a final refusal drops it.
  auto handler = std::make_unique<JexSyncContentHandler>(JEX_SYNC_HANDLER_TYPE_DEVICE, store, serviceInfo,
                                                         txLog.get(), true);
  // The sync map's files lie in the service's folder.
  JexString prefix(path ? path : u"");
  // A path of "/data/pim" becomes "/data/pim/". An empty or null path stays empty, as adding a
  // slash would point to the root folder.
  if (!prefix.isEmpty() && !prefix.endsWith(JexString(u"/"))) prefix.append(u"/");
  r = handler->initialize(prefix.c_str(), flag);
  if (JexFailed(r)) return r;
  // The store gets a plain pointer while ownership moves to the base in the next step. It is set
  // after the last failure exit, so a failed initialize does not leave the store pointing to a
  // destroyed handler.
  if (store) store->setContentHandler(handler.get());
  adoptSyncEngine(std::move(txLog), std::move(handler));
  return r;
}

// The pending flag is set even without a content handler, and the result is always 0.
uint32_t JexClientPimSyncService::reload() {
  if (JexLogger* l = log()) l->info("Refreshing client data...");
  if (JexSyncContentHandler* handler = getSyncContentHandler()) handler->requestFullItemRefresh();
  setPendingRefreshData(true);
  return 0;
}
