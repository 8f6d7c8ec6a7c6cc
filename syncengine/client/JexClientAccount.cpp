// The relay side's state of one account.

#include "JexClientAccount.h"

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexNumbers.h"
#include "JexClientService.h"

JexClientAccount::JexClientAccount(JexClientContext* context, uint8_t id) : m_context(context), m_id(id) {}

JexClientAccount::~JexClientAccount() { releaseAllTasks(); }

uint32_t JexClientAccount::getNextTaskId() { return m_context ? m_context->getNextTaskId() : JEX_TASK_FIRST_ID; }

JexClientTaskProcessor* JexClientAccount::getParentProcessor() { return m_context; }

const JexClientTaskProcessor* JexClientAccount::getParentProcessor() const { return m_context; }

JexResult JexClientAccount::processTask(JexClientTask* task) {
  // The frame every processor shares: waiting without an answer counts as
  // success, a cancel request ends cancelled, final states complete.
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_WAITING:
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_NEW:
    case JEX_TASK_STATE_NOT_PROCESSED:
      break;
    default:
      taskFinished(task, true);
      break;
  }
  return JEX_S_OK;
}

void JexClientAccount::setAccountStatus(JexClientAccountStatus status, int32_t code) {
  m_status = status;
  m_statusCode = code;
  if (JexClientConfig* config = m_context ? m_context->getConfig() : nullptr) {
    if (!config->hasAccount(m_id)) return;
    config->setValue(m_id, JEX_CFG_ACC_STATUS, JexInteger(status));
    config->setValue(m_id, JEX_CFG_ACC_STATUS_DETAIL, JexInteger(code));
    config->commit();
  }
}

void JexClientAccount::loadFromConfig() {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (m_id == JEX_ACCOUNT_ID_LOCAL) {
    m_status = JEX_ACCOUNT_STATUS_LOCAL_ACCOUNT;
    return;
  }
  if (!config) return;
  JexObject status = config->getValue(m_id, JEX_CFG_ACC_STATUS);
  m_status = status.isNull() ? JEX_ACCOUNT_STATUS_NEW : static_cast<JexClientAccountStatus>(JexInteger(status).getValue());
  JexObject detail = config->getValue(m_id, JEX_CFG_ACC_STATUS_DETAIL);
  m_statusCode = detail.isNull() ? 0 : JexInteger(detail).getValue();
}

namespace {
JexString configString(const JexClientContext* context, uint8_t id, JexCfgAccountKey key) {
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  JexObject value = config ? config->getValue(id, key) : JexObject();
  return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(JexObject());
}
}  // namespace

JexString JexClientAccount::getDisplayName() const { return configString(m_context, m_id, JEX_CFG_ACC_DISPLAY_NAME); }
JexString JexClientAccount::getUsername() const { return configString(m_context, m_id, JEX_CFG_ACC_USERNAME); }
JexString JexClientAccount::getEmail() const { return configString(m_context, m_id, JEX_CFG_ACC_EMAIL); }

int32_t JexClientAccount::getScope() const {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  JexObject value = config ? config->getValue(m_id, JEX_CFG_ACC_SCOPE) : JexObject();
  return value.isNull() ? -1 : JexInteger(value).getValue();
}

JexResult JexClientAccount::removeAllServices() {
  m_services.clear();
  return JEX_S_OK;
}

void JexClientAccount::setEndpointAddress(const JexTransportAddress* address) {
  m_endpointAddress.reset(address ? new JexTransportAddress(*address) : nullptr);
}

void JexClientAccount::setEndpointInfo(const JexEndpointInfo* info) {
  m_endpointInfo.reset(info ? info->clone() : nullptr);
}

void JexClientAccount::setAccountConnectionUp(bool up, bool timeOutPendingData, int32_t code) {
  m_connectionUp = up;
  m_connectionCode = code;
  if (timeOutPendingData) {
    ++m_pendingDataTimeOuts;
    m_pendingData = m_pendingHighPriority = false;
  }
}

bool JexClientAccount::hasPendingData(bool highPriorityOnly) const {
  return m_pendingData && (!highPriorityOnly || m_pendingHighPriority);
}

JexClientService* JexClientAccount::getActiveServiceById(uint16_t serviceId) const {
  auto it = m_services.find(serviceId);
  return it == m_services.end() ? nullptr : it->second.get();
}

void JexClientAccount::addService(JexClientService* service) {
  if (service) m_services[service->getServiceId()].reset(service);
}

JexConnectionProfile JexClientAccount::getConnectionProfile(JexCfgAccountKey kind) const {
  JexConnectionProfile global = m_context ? m_context->getGlobalConnectionProfile(kind == JEX_PROFILE_ROAMING)
                                          : JexConnectionProfile(JexObject());
  JexConnectionProfile profile = global.isNull() ? JexConnectionProfile()
                                                 : JexConnectionProfile(global.deepClone());
  auto own = m_profiles.find(kind);
  if (own != m_profiles.end() && !own->second.isNull()) profile.putAll(own->second.intMapData());
  return profile;
}

void JexClientAccount::setConnectionProfile(JexCfgAccountKey kind, const JexConnectionProfile& profile) {
  m_profiles[kind] = profile;
}
