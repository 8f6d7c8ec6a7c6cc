// The client context's requests to the relay's directory service for the
// provisioning clients: the available connectors, a connector look-up, URL
// validation, a new ISP server and a marketing mail, each a local task of
// its own whose start sends the request through the provisioning handler
// with the task id as token (the handler's callbacks finish it); and the
// removal of the accounts left in an invalid state.

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientProvisioningHandler.h"
#include "JexClientTransportManager.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
constexpr int32_t kKeyScope = 0x10280B;
constexpr int32_t kKeyName = 0x10280C;
constexpr int32_t kKeyOwaUrl = 0x102806;
constexpr int32_t kKeyConnectorFlag = 0x102823;
constexpr int32_t kKeyConnectorScopes = 0x102838;
constexpr uint32_t kDirectoryAnswerMs = 60000;
constexpr uint32_t kIspServerAnswerMs = 120000;
constexpr uint32_t kUrlAnswerMs = 180000;
constexpr uint32_t kPingAnswerMs = 60000;
constexpr uint32_t kProfileAnswerMs = 60000;
constexpr uint8_t kReasonPingFailed = 7;

JexLogger* requestLog() { return JexLogger::getLogger("qxapi"); }

void* tokenOf(JexClientTask* task) { return reinterpret_cast<void*>(static_cast<uintptr_t>(task->getTaskId())); }

JexIntArrayMap requestMap(JexClientTask* task) {
  const JexObject& request = task->getTaskRequestData();
  return request.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(request) : JexIntArrayMap(1);
}
}  // namespace

uint32_t JexClientContext::getAvailableConnectors(bool flag, const JexObjectList& scopes) {
  JexIntArrayMap request(2);
  request.putBoolean(kKeyConnectorFlag, flag);
  if (!scopes.isNull()) request.put(kKeyConnectorScopes, scopes);
  return addLocalAsyncTask(JEX_TASK_GET_CONNECTORS, request, 0, true);
}

uint32_t JexClientContext::lookupConnector(uint16_t scope, const JexString& name) {
  JexIntArrayMap request(2);
  request.putShort(kKeyScope, static_cast<int16_t>(scope));
  request.put(kKeyName, name);
  return addLocalAsyncTask(JEX_TASK_LOOKUP_CONNECTOR, request, 0, true);
}

uint32_t JexClientContext::validateURL(uint16_t scope, const JexString& url) {
  JexIntArrayMap request(2);
  request.putShort(kKeyScope, static_cast<int16_t>(scope));
  request.put(kKeyOwaUrl, url);
  return addLocalAsyncTask(JEX_TASK_VALIDATE_URL, request, 0, true);
}

uint32_t JexClientContext::sendNewIspServer(const JexIntArrayMap& server) {
  return addLocalAsyncTask(JEX_TASK_SEND_NEW_ISP_SERVER, server, 0, true);
}

uint32_t JexClientContext::sendMarketingMail(const JexString& address) {
  return addLocalAsyncTask(JEX_TASK_SEND_MARKETING_MAIL, address, 0, true);
}

uint32_t JexClientContext::pingRelay(bool reconnect) {
  return addLocalAsyncTask(JEX_TASK_PING_DIRECTORY_SERVICE, JexBoolean(reconnect), 0, true);
}

void JexClientContext::processPingDirectory(JexClientTask* task) {
  JexLogger* log = requestLog();
  JexClientProvisioningHandler* handler = m_transportManager ? m_transportManager->getProvisioningHandler() : nullptr;
  JexTransportMultiplexer* mux = m_transportManager ? m_transportManager->getMultiplexer() : nullptr;
  if (!m_connectionManager || m_connectionManager->getState() != JEX_CONN_STATE_CONNECTED || !handler || !mux) {
    if (log) log->fineTrace("Not pinging the directory service as client is disconnected");
    finishTask(task, JEX_TASK_STATE_FAILED, JexObject(), JexError());
    return;
  }
  if (log) log->fineTrace("Pinging the directory service");
  JexTransportAddress relay(handler->getDirectoryAddress());
  const JexResult sent = mux->sendPing(0, &relay, m_transportManager->getTaskDeliveryObserver(), tokenOf(task), false,
                                       false, false, true);
  if (JexFailed(sent)) {
    sysTaskFinished(task, sent, true);
    return;
  }
  taskInProgress(task, kPingAnswerMs, true);
}

void JexClientContext::completePingDirectory(JexClientTask* task, bool succeeded) {
  JexLogger* log = requestLog();
  if (succeeded) {
    if (log) log->fineTrace("Directory service pinged successfully");
    return;
  }
  if (log) log->debug("Pinging directory service failed");
  const JexObject& request = task->getTaskRequestData();
  if (request.getType() != JEX_TYPE_BOOLEAN || !JexBoolean(request).getValue()) return;
  if (log) log->info("Reconnecting upon a failure of pinging directory service");
  if (m_connectionManager) m_connectionManager->reestablishConnection(kReasonPingFailed);
}

void JexClientContext::processProfileUpdate(JexClientTask* task) {
  JexClientProvisioningHandler* handler = m_transportManager ? m_transportManager->getProvisioningHandler() : nullptr;
  const JexObject stored = m_config ? m_config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
  if (stored.getType() != JEX_TYPE_INT_MAP || !handler) {
    sysTaskFinished(task, JEX_E_UTILITY_ERROR, true);
    return;
  }
  JexTransportProfile profile(stored);
  const JexResult sent =
      handler->sendUpdateProfile(0, m_transportManager->getTaskDeliveryObserver(), tokenOf(task), nullptr, profile);
  if (JexFailed(sent)) {
    sysTaskFinished(task, sent, true);
    return;
  }
  taskInProgress(task, kProfileAnswerMs, false);
}

void JexClientContext::completeProfileUpdate(bool succeeded) {
  if (JexLogger* log = requestLog())
    log->info(succeeded ? "Completed global profile update" : "Global profile update failed, marking as pending");
  if (!m_config) return;
  m_config->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexBoolean(!succeeded));
  m_config->commit();
}

bool JexClientContext::startDirectoryRequest(JexClientTask* task) {
  const uint32_t type = task->getTaskType();
  if (type != JEX_TASK_GET_CONNECTORS && type != JEX_TASK_LOOKUP_CONNECTOR && type != JEX_TASK_VALIDATE_URL &&
      type != JEX_TASK_SEND_NEW_ISP_SERVER && type != JEX_TASK_SEND_MARKETING_MAIL)
    return false;
  JexClientProvisioningHandler* handler = m_transportManager ? m_transportManager->getProvisioningHandler() : nullptr;
  if (!handler) {
    sysTaskFinished(task, JEX_E_INVALID_STATE, true);
    return true;
  }
  const JexIntArrayMap request = requestMap(task);
  JexResult sent = JEX_E_FAILED;
  uint32_t waitMs = kDirectoryAnswerMs;
  switch (type) {
    case JEX_TASK_GET_CONNECTORS:
      sent = handler->sendGetAvailableConnectors(0, tokenOf(task), JexObjectList(JexObject()),
                                                 request.getList(kKeyConnectorScopes),
                                                 request.getBoolean(kKeyConnectorFlag, false));
      break;
    case JEX_TASK_LOOKUP_CONNECTOR: {
      JexString name = request.getString(kKeyName, JexString(u""));
      sent = handler->sendLookupService(0, tokenOf(task), static_cast<uint16_t>(request.getShort(kKeyScope, 0)), name);
      break;
    }
    case JEX_TASK_VALIDATE_URL:
      sent = handler->sendValidateURL(0, tokenOf(task), request.getString(kKeyOwaUrl, JexString(u"")),
                                      request.getShort(kKeyScope, 3));
      waitMs = kUrlAnswerMs;
      break;
    case JEX_TASK_SEND_NEW_ISP_SERVER:
      sent = handler->sendAddIspServer(0, tokenOf(task), nullptr, &request);
      waitMs = kIspServerAnswerMs;
      break;
    default: {
      const JexObject& data = task->getTaskRequestData();
      JexString address = data.getType() == JEX_TYPE_STRING ? JexString(data) : JexString(u"");
      sent = handler->sendMarketingMail(0, tokenOf(task), address);
      break;
    }
  }
  if (JexFailed(sent))
    sysTaskFinished(task, sent, true);
  else
    taskInProgress(task, waitMs, false);
  return true;
}

JexResult JexClientContext::removeAllInvalidAccounts() {
  JexLogger* log = requestLog();
  if (log) log->info("Removing all accounts that are in an invalid state");
  std::vector<JexClientAccount*> invalid;
  for (const auto& account : m_accounts) {
    const uint8_t mailState = account->getServiceState(256);
    const JexString name = account->getDisplayName();
    const bool named = !name.isNull() && name.getLength() > 0;
    if (account->getAccountStatus() < JEX_ACCOUNT_STATUS_ACTIVE) {
      if (log && named) log->info("Account %ws is in status %d -INVALID! Removing account", name.c_str(), mailState);
      if (log && !named) log->info("Account id %d is in status %d - INVALID! Removing account", account->getAccountId(), mailState);
      invalid.push_back(account.get());
    } else if (account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED && log) {
      const int status = account->getAccountStatus();
      if (mailState == 1 && named) log->info("Account %ws is in state %d - OK", name.c_str(), status);
      else if (mailState == 1) log->info("Account id %d is in state %d  - OK", account->getAccountId(), status);
      else if (named) log->info("Account %ws is in state %d but MAIL service is not active", name.c_str(), status);
      else log->info("Account id %d is in state %d  but MAIL service is not active", account->getAccountId(), status);
    }
  }
  // Marked after the walk: a removal may change the list.
  for (JexClientAccount* account : invalid) removeAccount(account);
  return JEX_S_OK;
}
