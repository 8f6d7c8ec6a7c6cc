// The XML adapter base: a client observer that registers for its accounts'
// and services on the context's XML RPC server when there is one (the
// handset's context makes none), and keeps the sync database and transfer
// hook-ups.

#include "JexClientXMLAdapter.h"

#include <charconv>
#include <string>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexClientTask.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexSyncItemIdentifier.h"
#include "JexXMLAsyncDeviceServer.h"
#include "JexXMLElement.h"

namespace {
JexLogger* adapterLog() { return JexLogger::getLogger("XMLAdapter"); }

void warnNullService(const char* operation) {
  if (JexLogger* log = adapterLog()) log->warning("JexClientXMLAdapter::%s(): NULL service ptr", operation);
}

// Eight hexadecimal digits read big-endian; false for any other text.
bool readHexNumber(const JexString& text, uint32_t* value) {
  if (text.getLength() != 8) return false;
  std::string digits;
  for (uint32_t i = 0; i < 8; ++i) {
    const char16_t c = text.c_str()[i];
    if (c > 0x7F) return false;
    digits.push_back(static_cast<char>(c));
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + 8, *value, 16);
  return error == std::errc() && end == digits.data() + 8;
}

// A new identifier filled from its string form; null when the text does
// not read as one.
JexSyncItemIdentifier* filledFrom(JexSyncItemIdentifier* id, const JexString& text) {
  if (id && JexFailed(id->deserializeFromString(text))) {
    id->release();
    return nullptr;
  }
  return id;
}
}  // namespace

JexClientXMLAdapter::JexClientXMLAdapter(JexClientContext* context) : m_context(context) {
  if (m_context) m_context->addClientObserver(this);
}

JexClientXMLAdapter::~JexClientXMLAdapter() {
  if (m_context) m_context->removeClientObserver(this);
}

JexXMLAsyncDeviceServer* JexClientXMLAdapter::server() const {
  return dynamic_cast<JexXMLAsyncDeviceServer*>(m_context ? m_context->getAsyncServer() : nullptr);
}

JexResult JexClientXMLAdapter::requestReceived(uint8_t instance, uint16_t contentId, uint32_t rpc,
                                               JexXMLPendingRequestState* state, const JexXMLElement& element) {
  JexLock lock(m_context ? m_context->getGlobalLockPtr() : nullptr);
  JexXMLAsyncDeviceServer* rpcServer = server();
  if (!rpcServer) return JEX_E_FAILED;
  if (rpc == kCancelTaskRpc) return cancelRequested(instance, contentId, state, element);
  if (JexLogger* log = adapterLog())
    log->error("JexClientXMLAdapter::reqestReceived: invalid RPC: %d", static_cast<int>(rpc));
  JexXMLElement empty(JexString(u"resp"));
  return rpcServer->sendResponse(instance, contentId, rpc, JEX_E_UNSUPPORTED, kUnsupportedCode, state, empty);
}

JexResult JexClientXMLAdapter::cancelRequested(uint8_t instance, uint16_t contentId, JexXMLPendingRequestState* state,
                                               const JexXMLElement& element) {
  const uint32_t taskId = element.hasAttribute(u"tid") ? static_cast<uint32_t>(element.getAttributeInt(u"tid")) : 0;
  const JexClientTask* task = taskId ? m_context->getTask(taskId) : nullptr;
  if (!task || task->isDone()) {
    JexXMLElement empty(JexString(u"resp"));
    return server()->sendResponse(instance, contentId, kCancelTaskRpc, JEX_E_NOT_FOUND, 0, state, empty);
  }
  // Answered once the task has ended (every request gets its answer; the
  // cancelled task's own requester hears of it as usual).
  m_cancels.push_back({taskId, instance, contentId, state});
  m_context->cancelTask(taskId);
  return JEX_S_OK;
}

void JexClientXMLAdapter::handleTaskCompletion(JexClientTask* task) {
  if (!task || m_cancels.empty()) return;
  JexXMLAsyncDeviceServer* rpcServer = server();
  const uint32_t id = task->getTaskId();
  for (auto it = m_cancels.begin(); it != m_cancels.end();) {
    if (it->taskId != id) {
      ++it;
      continue;
    }
    const PendingCancel cancel = *it;
    it = m_cancels.erase(it);
    JexXMLElement empty(JexString(u"resp"));
    const JexResult outcome = task->getTaskState() == JEX_TASK_STATE_CANCELLED ? JEX_S_OK : JEX_E_INVALID_STATE;
    if (rpcServer)
      rpcServer->sendResponse(cancel.instance, cancel.contentId, kCancelTaskRpc, outcome, 0, cancel.state, empty);
  }
}

void JexClientXMLAdapter::registerOnServer(uint8_t instance, uint16_t content, bool add) {
  JexXMLAsyncDeviceServer* rpcServer = server();
  if (!rpcServer) return;
  if (add) rpcServer->registerRPCHandler(instance, content, this);
  else rpcServer->unregisterRPCHandler(instance, content);
}

void JexClientXMLAdapter::registerAccountAsyncHandlers(JexClientAccount* account) {
  if (account) registerOnServer(account->getAccountId(), 0, true);
}

void JexClientXMLAdapter::unregisterAccountAsyncHandlers(JexClientAccount* account) {
  if (account) registerOnServer(account->getAccountId(), 0, false);
}

void JexClientXMLAdapter::registerServiceHandlers(JexClientService* service) {
  if (!service) {
    warnNullService("registerServiceHandlers");
    return;
  }
  if (JexClientAccount* account = service->getAccount()) registerOnServer(account->getAccountId(), service->getServiceId(), true);
}

void JexClientXMLAdapter::unregisterServiceHandlers(JexClientService* service) {
  if (!service) {
    warnNullService("unregisterServiceHandlers");
    return;
  }
  if (JexClientAccount* account = service->getAccount())
    registerOnServer(account->getAccountId(), service->getServiceId(), false);
}

JexAutomatedDataTransferService* JexClientXMLAdapter::transferServiceOf(JexClientSyncService* service) const {
  JexClientAccount* account = service->getAccount();
  return account ? account->getAutomatedDataTransferService(service->getServiceId()) : nullptr;
}

void JexClientXMLAdapter::registerSyncServiceHandlers(JexClientSyncService* service) {
  if (!service) {
    warnNullService("registerSyncServiceHandlers");
    return;
  }
  registerServiceHandlers(service);
  if (JexClientSyncDataStore* store = service->getDataStore()) registerWithDatabase(store->getDatabase());
  if (JexAutomatedDataTransferService* transfers = transferServiceOf(service)) transfers->addReceptionObserver(this);
}

void JexClientXMLAdapter::unregisterSyncServiceHandlers(JexClientSyncService* service) {
  if (!service) {
    warnNullService("unregisterSyncServiceHandlers");
    return;
  }
  if (JexAutomatedDataTransferService* transfers = transferServiceOf(service)) {
    transfers->removeReceptionObserver(this);
  } else if (JexLogger* log = adapterLog()) {
    log->warning("JexClientXMLAdapter::unregisterSyncServiceHandlers(): sync service without ADTS. CID=%d",
                 static_cast<int>(service->getServiceId()));
  }
  if (JexClientSyncDataStore* store = service->getDataStore()) unregisterWithDatabase(store->getDatabase());
  unregisterServiceHandlers(service);
}

JexString JexClientXMLAdapter::syncIdToString(JexSyncItemIdentifier* id) {
  return id ? id->serializeToString() : JexString();
}

JexSyncItemIdentifier* JexClientXMLAdapter::stringToSyncId(JexClientSyncService* service, const JexString& text,
                                                           uint16_t type) {
  JexClientSyncDataStore* store = service ? service->getDataStore() : nullptr;
  if (text.isEmpty() || !store) return nullptr;
  if (type == JEX_SYNC_DATA_TYPE_ITEM) return filledFrom(store->createItemIdentifier(), text);
  if (type != JEX_SYNC_DATA_TYPE_FOLDER) return nullptr;
  uint32_t number = 0;
  if (readHexNumber(text, &number) && number < 257) {
    JexSyncFolderIdentifier* folder = nullptr;
    if (JexFailed(store->getSpecialFolderIdentifier(static_cast<long>(number), &folder))) return nullptr;
    return folder;
  }
  return filledFrom(store->createFolderIdentifier(), text);
}
