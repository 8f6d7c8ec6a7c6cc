#include "JexDeviceIPCServerAdapter.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientTask.h"
#include "JexDeviceIPCConnection.h"
#include "JexDeviceIPCServerManager.h"

JexDeviceIPCServerAdapter::JexDeviceIPCServerAdapter(JexClientContext* context, const JexString& name)
    : JexDeviceIPCAdapter(name), m_context(context) {
  if (m_context) m_context->addClientObserver(this);
}

JexDeviceIPCServerAdapter::~JexDeviceIPCServerAdapter() {
  if (m_context) m_context->removeClientObserver(this);
}

JexDeviceIPCServerManager* JexDeviceIPCServerAdapter::getServerManager() const {
  return m_context ? m_context->getIPCServerManager() : nullptr;
}

void JexDeviceIPCServerAdapter::broadcastEvent(const JexString& name, const JexObject& record) {
  JexDeviceIPCServerManager* manager = getServerManager();
  if (!manager) return;
  JexDeviceIPCPacket event = JexDeviceIPCPacket::makeEvent(name, record);
  manager->broadcastPacket(event);
}

JexError JexDeviceIPCServerAdapter::createPendingTaskResponse(uint32_t taskId, const JexObject& state, JexObject&) {
  if (taskId == 1) return JexError(JEX_IPC_ERR_FAILED, JEX_E_BUSY, JexString(u"the task queue is full"));
  if (taskId == 2) return JexError(JEX_IPC_ERR_FAILED, JEX_E_INVALID_STATE, JexString(u"the requested task could not be started"));
  m_pending[taskId] = state;
  JexString text(u"");
  text.format(u"The request has been queued with task id %d", static_cast<int>(taskId));
  return JexError(0, JEX_S_QUEUED, text, JexError(static_cast<int32_t>(taskId)));
}

void JexDeviceIPCServerAdapter::handleTaskCompletion(JexClientTask* task) {
  if (!task || !hasPendingTaskId(task->getTaskId())) return;
  JexError error = task->getError();
  if (error.isNull()) {
    switch (task->getTaskState()) {
      case JEX_TASK_STATE_SUCCEEDED:
        error = JexError::ok();
        break;
      case JEX_TASK_STATE_CANCELLED:
        error = JexError(0, JEX_E_CANCELED, JexString(u"task cancelled"));
        break;
      case JEX_TASK_STATE_TIMED_OUT:
        error = JexError(105, JEX_E_TIMEOUT, JexString(u"task timed out"));
        break;
      default:
        error = JexError(JEX_IPC_ERR_FAILED, JEX_E_FAILED, JexString(u"task encountered an unknown error"));
        break;
    }
  }
  const uint32_t id = task->getTaskId();
  if (JexDeviceIPCServerManager* manager = getServerManager())
    manager->updatePendingResponsePacket(id, error, task->getTaskResponseData());
  removePendingTaskId(id);
}

JexObject JexDeviceIPCServerAdapter::getPendingTaskRequestState(uint32_t id) const {
  auto it = m_pending.find(id);
  return it == m_pending.end() ? JexObject() : it->second;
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
