#include "JexDeviceIPCServerAdapter.h"

#include <algorithm>

#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexClientTask.h"
#include "JexDeviceIPCConnection.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDeviceMailAPI.h"
#include "JexLogger.h"
#include "JexSyncMap.h"

namespace {
// The task id of a request the full task queue refused.
constexpr uint32_t kTaskQueueFull = 1;

// Eight hexadecimal digits of either case, read big-endian; false for any
// other text (the caller has checked the length).
bool readFolderNumber(const JexString& text, uint32_t& number) {
  number = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    const char16_t c = text.c_str()[i];
    int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    if (digit < 0) return false;
    number = number << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

// The identifier filled from its 16-digit text; released and null when the
// text does not read.
JexSyncItemIdentifier* filledFrom(JexSyncItemIdentifier* id, const JexString& text) {
  if (id && JexFailed(id->deserializeFromString(text))) {
    id->release();
    return nullptr;
  }
  return id;
}

JexSyncMap* syncMapOf(JexClientSyncService* service) {
  JexSyncContentHandler* handler = service ? service->getSyncContentHandler() : nullptr;
  return handler ? handler->getSyncMap() : nullptr;
}

// "-1" for the marker of all items or folders; compared as an address, as
// the marker is no object.
template <class Id>
JexString markerOrString(Id* id) {
  if (reinterpret_cast<uintptr_t>(id) == ~uintptr_t(0)) return JexString(u"-1");
  return JexDeviceIPCServerAdapter::syncIdToString(id);
}
}  // namespace

JexDeviceIPCServerAdapter::JexDeviceIPCServerAdapter(JexClientContext* context, const JexString& name)
    : JexDeviceIPCAdapter(name), m_context(context) {
  if (m_context) m_context->addClientObserver(this);
}

JexDeviceIPCServerAdapter::~JexDeviceIPCServerAdapter() {
  // The transfer services live with the transport, which the context
  // destroys after its IPC interfaces.
  for (JexAutomatedDataTransferService* transfers : m_transferServices) transfers->removeReceptionObserver(this);
  if (m_context) m_context->removeClientObserver(this);
}

JexDeviceIPCServerManager* JexDeviceIPCServerAdapter::getServerManager() const {
  return m_context ? m_context->getIPCServerManager() : nullptr;
}

JexResult JexDeviceIPCServerAdapter::broadcastEvent(const JexString& name, const JexObject& record) {
  JexDeviceIPCServerManager* manager = getServerManager();
  if (!manager) return JEX_S_OK;
  JexDeviceIPCPacket event = JexDeviceIPCPacket::makeEvent(name, record);
  return manager->broadcastPacket(event);
}

JexError JexDeviceIPCServerAdapter::createPendingTaskResponse(uint32_t taskId, const JexObject& state, JexObject&) {
  if (taskId == kTaskQueueFull)
    return JexError(JEX_IPC_ERR_FAILED, JEX_E_BUSY, JexString(u"the task queue is full"));
  if (taskId == JEX_TASK_ID_NOT_ADDED)
    return JexError(JEX_IPC_ERR_FAILED, JEX_E_INVALID_STATE, JexString(u"the requested task could not be started"));
  addPendingTaskId(taskId, state);
  JexString text(u"");
  text.format(u"The request has been queued with task id %d", static_cast<int>(taskId));
  return JexError(0, JEX_S_QUEUED, text, JexError(static_cast<int32_t>(taskId), JEX_S_OK));
}

JexError JexDeviceIPCServerAdapter::taskCompletionError(JexClientTask* task) {
  JexError error = task->getError();
  if (!error.isNull()) return error;
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_SUCCEEDED:
      return JexError::ok();
    case JEX_TASK_STATE_CANCELLED:
      return JexError(0, JEX_E_CANCELED, JexString(u"task cancelled"));
    case JEX_TASK_STATE_TIMED_OUT:
      return JexError(JEX_IPC_ERR_TIMED_OUT, JEX_E_TIMEOUT, JexString(u"task timed out"));
    case JEX_TASK_STATE_FAILED:
      return JexError(JEX_IPC_ERR_FAILED, JEX_E_FAILED, JexString(u"task encountered an unknown error"));
    default:
      return JexError();
  }
}

bool JexDeviceIPCServerAdapter::isRealSuccess(const JexError& error) {
  return error.isNull() || (error.getCode() == 0 && !JexFailed(error.getResult()));
}

void JexDeviceIPCServerAdapter::handleTaskCompletion(JexClientTask* task) {
  if (!m_context || !task || !hasPendingTaskId(task->getTaskId())) return;
  const uint32_t id = task->getTaskId();
  if (JexDeviceIPCServerManager* manager = getServerManager())
    manager->updatePendingResponsePacket(id, taskCompletionError(task), task->getTaskResponseData());
  removePendingTaskId(id);
}

JexObject JexDeviceIPCServerAdapter::getPendingTaskRequestState(uint32_t id) const {
  auto it = m_pending.find(id);
  return it == m_pending.end() ? JexObject() : it->second;
}

JexObject JexDeviceIPCServerAdapter::removePendingTaskId(uint32_t id) {
  auto it = m_pending.find(id);
  if (it == m_pending.end()) return JexObject();
  JexObject state = it->second;
  m_pending.erase(it);
  return state;
}

JexError JexDeviceIPCServerAdapter::isServiceReady(JexClientService*& service, int16_t accountId, uint16_t serviceId) const {
  service = nullptr;
  JexClientAccount* account = m_context ? m_context->getAccountById(static_cast<uint8_t>(accountId), false) : nullptr;
  JexClientService* found = account ? account->getActiveServiceById(serviceId) : nullptr;
  if (!found) return JexError(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, JexString(u"no such account or service."));
  if (!found->isInitialized()) return JexError(JEX_IPC_ERR_NO_SERVICE, JEX_E_INVALID_STATE, JexString(u"service is not initialized"));
  service = found;
  return JexError::ok();
}

JexError JexDeviceIPCServerAdapter::isServiceReady(JexClientSyncService*& service, int16_t accountId,
                                                   uint16_t serviceId) const {
  JexClientService* found = nullptr;
  JexError error = isServiceReady(found, accountId, serviceId);
  // A service that keeps no synchronised data is none of a sync adapter's.
  service = found && found->getClientServiceType() == 1 ? static_cast<JexClientSyncService*>(found) : nullptr;
  if (found && !service) return JexError(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, JexString(u"no such account or service."));
  return error;
}

JexError JexDeviceIPCServerAdapter::isServiceInPossibleEnabledState(int16_t accountId, uint16_t serviceId) const {
  JexClientAccount* account = m_context ? m_context->getAccountById(static_cast<uint8_t>(accountId), false) : nullptr;
  if (account && account->isServiceInPossibleEnabledState(serviceId)) return JexError::ok();
  return JexError(JEX_IPC_ERR_NOT_ENABLED, JEX_E_FAILED, JexString(u"Service not in enabled state."));
}

JexResult JexDeviceIPCServerAdapter::enableConnectivityForManualRequest() {
  JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr;
  if (!connection) return JEX_S_OK;
  // A pause the user asked for (reason 1) stays.
  const bool userPaused = m_context->isPaused() && m_context->getPauseReason() == 1;
  connection->enableConnectivity(true, !userPaused);
  return JEX_S_OK;
}

JexString JexDeviceIPCServerAdapter::syncIdToString(JexSyncItemIdentifier* id) {
  return id ? id->serializeToString() : JexString(JexObject());
}

JexString JexDeviceIPCServerAdapter::syncIdToString(JexClientSyncService* service, uint16_t dataType, long syncId) {
  JexSyncMap* map = syncMapOf(service);
  if (!map) return JexString(u"");
  JexSyncItemIdentifier* id = nullptr;
  if (dataType == JEX_SYNC_DATA_TYPE_FOLDER) {
    JexSyncFolderIdentifier* folder = nullptr;
    if (JexSucceeded(map->getNativeFolderIdFromSyncFolderId(syncId, &folder))) id = folder;
    else jexRelease(folder);
  } else if (JexFailed(map->getNativeIdFromSyncId(syncId, &id))) {
    jexRelease(id);
  }
  if (!id) return JexString(u"");
  JexString text = id->serializeToString();
  id->release();
  return text;
}

JexSyncItemIdentifier* JexDeviceIPCServerAdapter::stringToSyncId(JexClientSyncService* service, const JexString& text,
                                                                 uint16_t dataType) {
  JexClientSyncDataStore* store = service ? service->getDataStore() : nullptr;
  if (text.isNull() || !store || !store->getDatabase()) return nullptr;
  if (dataType == JEX_SYNC_DATA_TYPE_ITEM) return filledFrom(store->createItemIdentifier(), text);
  if (dataType != JEX_SYNC_DATA_TYPE_FOLDER) return nullptr;
  if (text.getLength() == 8) {
    uint32_t number = 0;
    if (readFolderNumber(text, number) && number <= 256)
      return JexMailGetSpecialFolderIdentifier(service, static_cast<long>(number));
    // A larger number fails the 16-digit rule below.
  }
  return filledFrom(store->createFolderIdentifier(), text);
}

JexResult JexDeviceIPCServerAdapter::stringToSyncId(JexClientSyncService* service, const JexString& text, uint16_t,
                                                    long& syncId) {
  JexSyncItemIdentifier* id = stringToSyncId(service, text, JEX_SYNC_DATA_TYPE_ITEM);
  if (!id) return JEX_E_OUT_OF_MEMORY;
  syncId = static_cast<long>(id->getHashCode());
  JexSyncMap* map = syncMapOf(service);
  const JexResult r = map ? map->getSyncIdFromNativeId(id, &syncId) : JEX_E_NOT_FOUND;
  id->release();
  return r;
}

JexResult JexDeviceIPCServerAdapter::stringListToSyncIdList(JexClientSyncService* service, const JexObjectList& texts,
                                                            uint16_t dataType, JexSyncItemIdentifierList& out) {
  for (uint32_t i = 0; i < texts.getSize(); ++i) {
    const JexObject element = texts.getAt(i);
    JexSyncItemIdentifier* id =
        element.getType() == JEX_TYPE_STRING ? stringToSyncId(service, JexString(element), dataType) : nullptr;
    if (!id) return JEX_E_INVALID_PARAMETER;
    out.add(id);
    id->release();
  }
  return JEX_S_OK;
}

std::vector<JexSyncIdHolder> JexDeviceIPCServerAdapter::stringListToSyncIdArray(JexClientSyncService* service,
                                                                                const JexObjectList& texts,
                                                                                uint16_t dataType) {
  std::vector<JexSyncIdHolder> ids;
  for (uint32_t i = 0; i < texts.getSize(); ++i) {
    const JexObject element = texts.getAt(i);
    ids.emplace_back(element.getType() == JEX_TYPE_STRING ? stringToSyncId(service, JexString(element), dataType)
                                                           : nullptr);
  }
  return ids;
}

JexObjectList JexDeviceIPCServerAdapter::syncIdListToStringList(const JexSyncItemIdentifierList& ids) {
  JexObjectList list;
  for (int32_t i = 0; i < ids.getCount(); ++i) list.add(syncIdToString(ids.getAt(i)));
  return list;
}

JexAutomatedDataTransferService* JexDeviceIPCServerAdapter::transferServiceOf(JexClientSyncService* service) const {
  JexClientAccount* account = service->getAccount();
  return account ? account->getAutomatedDataTransferService(service->getServiceId()) : nullptr;
}

void JexDeviceIPCServerAdapter::registerIPCSyncServiceAdapter(JexClientSyncService* service) {
  if (!service || !isAdapterForContentId(service->getServiceId())) return;
  if (JexClientSyncDataStore* store = service->getDataStore())
    if (JexClientSyncDatabase* database = store->getDatabase()) registerWithDatabase(database);
  if (JexAutomatedDataTransferService* transfers = transferServiceOf(service)) {
    transfers->addReceptionObserver(this);
    if (std::find(m_transferServices.begin(), m_transferServices.end(), transfers) == m_transferServices.end())
      m_transferServices.push_back(transfers);
  }
}

void JexDeviceIPCServerAdapter::unregisterIPCSyncServiceAdapter(JexClientSyncService* service) {
  if (!service || !isAdapterForContentId(service->getServiceId())) return;
  if (JexClientSyncDataStore* store = service->getDataStore())
    if (JexClientSyncDatabase* database = store->getDatabase()) unregisterWithDatabase(database);
  // The transfer service is the account's and may go with it.
  if (JexAutomatedDataTransferService* transfers = transferServiceOf(service)) {
    transfers->removeReceptionObserver(this);
    m_transferServices.erase(std::remove(m_transferServices.begin(), m_transferServices.end(), transfers),
                             m_transferServices.end());
  }
}

bool JexDeviceIPCServerAdapter::onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item,
                                                   JexSyncFolderIdentifier* parentFolder,
                                                   JexSyncFolderIdentifier* folder, JexSyncOp op,
                                                   JexSyncItemChangeKey*, const JexSyncItemData* data) {
  if (!service || !service->getAccount()) return false;
  JexIntArrayMap record;
  record.putShort(JEX_IPC_KEY_DC_ACCOUNT_ID, static_cast<int16_t>(service->getAccount()->getAccountId()));
  record.putShort(JEX_IPC_KEY_DC_CONTENT_ID, static_cast<int16_t>(service->getServiceId()));
  record.putInt(JEX_IPC_KEY_DC_TYPE, static_cast<int32_t>(op));
  if (item) record.put(JEX_IPC_KEY_DC_ITEM_ID, markerOrString(item));
  if (parentFolder) record.put(JEX_IPC_KEY_DC_PARENT_FOLDER_ID, markerOrString(parentFolder));
  if (folder) record.put(JEX_IPC_KEY_DC_FOLDER_ID, markerOrString(folder));
  if (data) record.put(JEX_IPC_KEY_DC_DATA, getDataStoreNotificationData(op, *data));
  broadcastEvent(JexString(u"DataChange"), record);
  return false;
}

JexDeviceIPCConnection* JexDeviceIPCServerAdapter::getRequestConnection() const {
  return JexDeviceIPCConnection::fromHandle(getCurrentConnection());
}

bool JexDeviceIPCServerAdapter::isTrustedRequest() const {
  JexDeviceIPCConnection* connection = getRequestConnection();
  return connection && connection->isTrustedPeer();
}

JexError JexDeviceIPCServerAdapter::refusedToPeer() {
  return JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_STATE, JexString(u"not allowed for this client"));
}
