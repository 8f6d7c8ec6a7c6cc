// The account's own task types beyond start-up: status messages to the
// connector, profile updates, the connector's status packet, service
// reconnects, and what each does when it succeeds, times out or fails.

#include "JexClientAccount.h"

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientTransportManager.h"
#include "JexIntArrayMap.h"
#include "JexClientTaskLog.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingValues.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr uint32_t kNotificationAccountChanged = 1;
constexpr uint8_t kUpCode = 240;


bool isStatusMessage(uint32_t type) {
  return type == JEX_TASK_PING_CONNECTOR || type == JEX_TASK_PING_CONNECTOR_CONNECTED;
}

bool isLinkUp(JexClientContext* context) {
  JexClientConnectionManager* manager = context ? context->getConnectionManager() : nullptr;
  return manager && manager->getState() == JEX_CONN_STATE_CONNECTED;
}
}  // namespace

uint32_t JexClientAccount::sendPendingAccountProfileUpdates() {
  const JexObject pending = storedValue(JEX_CFG_ACC_PROFILE_UPDATE_PENDING);
  if (pending.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(pending).getValue()) return JEX_TASK_ID_NOTHING_STARTED;
  return addLocalAsyncTask(JEX_TASK_SEND_ACCOUNT_PROFILE_UPDATE, JexObject(), 0, true);
}

void JexClientAccount::startStatusMessage(JexClientTask* task) {
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  JexTransportMultiplexer* mux = transport ? transport->getMultiplexer() : nullptr;
  if (!isLinkUp(m_context) || !mux) {
    task->updateTaskState(JEX_TASK_STATE_CANCELLED);
    taskFinished(task, true);
    return;
  }
  const bool pause = m_onlineState != JEX_ONLINE_PUSH_WINDOW;
  if (JexLogger* log = jexClientTaskLog())
    log->trace("Sending status message to connector for account: %ld, pause=%d, online-state=%d",
               static_cast<long>(m_id), pause, m_onlineState);
  const JexResult r =
      mux->sendStatus(m_id, m_endpointAddress.get(), transport->getDeliveryObserver(),
                      task->getDeliveryToken(), true, false, pause);
  // The transport reports no delivery of status messages to the account:
  // one handed to the link counts as delivered.
  finishTask(task, JexSucceeded(r) ? JEX_TASK_STATE_SUCCEEDED : JEX_TASK_STATE_FAILED, JexObject(),
             JexSucceeded(r) ? 0 : static_cast<int32_t>(r));
}

void JexClientAccount::accountStatusReceived(JexClientTask* task) {
  const JexObject data = task->getTaskRequestData();
  const bool available = data.getType() == JEX_TYPE_BOOLEAN && JexBoolean(data).getValue();
  if (JexLogger* log = jexClientTaskLog())
    log->info("Received account status packet from connector for account: %ld, dataAvailable: %s",
              static_cast<long>(m_id), available ? "true" : "false");
  if (m_context && m_context->isConnectionToConnectorsAllowed()) {
    setAccountConnectionUp(true, false, kUpCode);
    setDataIsAvailable(available);
    sendPendingAccountProfileUpdates();
  }
  sysTaskFinished(task, JEX_S_OK, true);
}

void JexClientAccount::serviceReconnect(JexClientTask* task) {
  const JexIntArrayMap data(task->getTaskRequestData().getType() == JEX_TYPE_INT_MAP ? task->getTaskRequestData()
                                                                                     : JexObject());
  const JexObject id = data.isNull() ? JexObject() : data.get(0);
  const JexObject flag = data.isNull() ? JexObject() : data.get(1);
  const uint16_t serviceId = static_cast<uint16_t>(id.getType() == JEX_TYPE_SHORT ? JexShort(id).getValue() : 0);
  JexClientService* service = getActiveServiceById(serviceId);
  if (service && getServiceState(serviceId) == JEX_SERVICE_ENABLED)
    service->processReconnect(flag.getType() == JEX_TYPE_BOOLEAN && JexBoolean(flag).getValue());
  sysTaskFinished(task, JEX_S_OK, true);
}

void JexClientAccount::statusMessageFailed(JexClientTask* timedOut) {
  m_lastEndpointStatusGood = false;
  notifyClients(kNotificationAccountChanged, JexInteger(m_id));
  if (!timedOut) return;
  // Completed before a new status message may start.
  taskFinished(timedOut, true);
  JexLogger* log = jexClientTaskLog();
  if (isLinkUp(m_context)) {
    if (log)
      log->info("Got transport timeout for status message sent to account: %ld, starting new ping task",
                static_cast<long>(m_id));
    pingEndpoint(false);
  } else if (log) {
    log->info("Got transport timeout for status message sent to account: %ld but no connection present so stopping "
              "ping task",
              static_cast<long>(m_id));
  }
}

void JexClientAccount::taskSucceeded(JexClientTask* task) {
  JexLogger* log = jexClientTaskLog();
  switch (task->getTaskType()) {
    case JEX_TASK_PING_CONNECTOR:
    case JEX_TASK_PING_CONNECTOR_CONNECTED:
      if (log) log->info("Ping to connector for account: %d succeeded", m_id);
      break;
    case JEX_TASK_SEND_ACCOUNT_PROFILE_UPDATE:
      if (log) log->info("Account profile update for instance id: %ld completed successfully", static_cast<long>(m_id));
      storeValue(JEX_CFG_ACC_PROFILE_UPDATE_PENDING, JexBoolean(false));
      break;
    case JEX_TASK_REGISTER_WITH_CONNECTOR:
      registrationSucceeded();
      break;
    case JEX_TASK_LOGIN:
      loginSucceeded();
      break;
    case JEX_TASK_GET_NACK_DETAILS:
      nackDetailsReceived(task);
      break;
    case JEX_TASK_FULL_DATA_RECOVERY:
      consumeFullDataRecoveryProcessingData(true);
      break;
    default:
      break;
  }
}

void JexClientAccount::taskTimedOut(JexClientTask* task) {
  const uint32_t type = task->getTaskType();
  if (isStatusMessage(type)) {
    statusMessageFailed(task);
    return;
  }
  if (type == JEX_TASK_SEND_ACCOUNT_PROFILE_UPDATE) {
    if (JexLogger* log = jexClientTaskLog()) log->info("Account profile update for account: %d timed out, marking as pending", m_id);
    storeValue(JEX_CFG_ACC_PROFILE_UPDATE_PENDING, JexBoolean(true));
  }
  if (type == JEX_TASK_FULL_DATA_RECOVERY) consumeFullDataRecoveryProcessingData(false);
  taskFinished(task, true);
}

void JexClientAccount::taskFailed(JexClientTask* task) {
  switch (task->getTaskType()) {
    case JEX_TASK_PING_CONNECTOR:
    case JEX_TASK_PING_CONNECTOR_CONNECTED:
      if (task->getTaskState() == JEX_TASK_STATE_FAILED) statusMessageFailed(nullptr);
      break;
    case JEX_TASK_SEND_ACCOUNT_PROFILE_UPDATE:
      if (JexLogger* log = jexClientTaskLog())
        log->info("Account profile update for account: %d encountered an error in sending, marking as pending", m_id);
      storeValue(JEX_CFG_ACC_PROFILE_UPDATE_PENDING, JexBoolean(true));
      break;
    case JEX_TASK_GET_NACK_DETAILS:
      if (JexLogger* log = jexClientTaskLog()) log->info("Failed to get nack details for accound %d", m_id);
      break;
    case JEX_TASK_FULL_DATA_RECOVERY:
      consumeFullDataRecoveryProcessingData(false);
      break;
    case JEX_TASK_LOGIN:
      loginFailed(task);
      break;
    default:
      break;
  }
}
