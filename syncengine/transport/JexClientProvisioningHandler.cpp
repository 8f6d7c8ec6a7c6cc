#include "JexClientProvisioningHandler.h"

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
// The NOC of this engine's relays.
constexpr uint32_t kNocId = 15;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }
}  // namespace

JexClientProvisioningHandler::JexClientProvisioningHandler(JexClientTransportManager* manager)
    : JexProvisioningContentHandler(manager->getMultiplexer(), manager->getTransportSettings(), kNocId),
      m_manager(manager) {}

JexClientConfig* JexClientProvisioningHandler::pinConfig() {
  JexClientContext* context = m_manager->getContext();
  return context ? context->getConfig() : nullptr;
}

uint8_t JexClientProvisioningHandler::getRelayFailureReason(const JexError& error) {
  if (error.isNull() || error.getCode() == 100 || error.getCode() == 106) return JEX_CONN_REASON_RELAY_FAILED;
  return JEX_CONN_REASON_RELAY_REFUSED;
}

void JexClientProvisioningHandler::relayRegistrationCompleteCallback(const JexError& error) {
  JexLogger* l = log();
  JexClientContext* context = m_manager->getContext();
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  JexClientConnectionManager* connection = context ? context->getConnectionManager() : nullptr;
  JexClientTask* task = tasks ? tasks->getTaskByType(JEX_TASK_CONNECT, 0) : nullptr;
  if (!task || task->isDone()) {
    if (l)
      l->warning("Didn't find connect task when receiving failed registration completion (%d:%#x).  Terminating "
                 "connection to restore client to valid state.",
                 error.isNull() ? 0 : error.getCode(), error.isNull() ? 0 : error.getResult());
    if (connection) connection->terminateConnection(JEX_CONN_REASON_RELAY_REFUSED);
    return;
  }
  if (!error.isNull()) {
    if (l) l->error("Registration with relay failed error: %d result: %#x)", error.getCode(), error.getResult());
    tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexInteger(getRelayFailureReason(error)), error.getCode());
  } else {
    if (l) l->info("Registration with relay complete");
    tasks->finishTask(task, JEX_TASK_STATE_DONE, JexObject(), 0);
  }
}

void JexClientProvisioningHandler::relayInvalid(const char* what, const JexError& error) {
  JexLogger* l = log();
  if (l) l->error("%s", what);
  JexClientContext* context = m_manager->getContext();
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  JexClientTask* task = tasks ? tasks->getTaskByType(JEX_TASK_CONNECT, 0) : nullptr;
  if (task && !task->isDone()) {
    tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexInteger(getRelayFailureReason(error)),
                      error.isNull() ? 0 : error.getCode());
    return;
  }
  if (JexClientConnectionManager* connection = context ? context->getConnectionManager() : nullptr)
    connection->terminateConnection(JEX_CONN_REASON_RELAY_REFUSED);
}

void JexClientProvisioningHandler::relayRegistrationInvalidCallback(const JexError& error) {
  relayInvalid("Registration with relay is invalid", error);
}

void JexClientProvisioningHandler::relayChallengeInvalidCallback(const JexError& error) {
  relayInvalid("Challenge with relay is invalid", error);
}

JexClientTask* JexClientProvisioningHandler::pendingTask(void* token) {
  JexClientContext* context = m_manager->getContext();
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token));
  JexClientTask* task = tasks && id ? tasks->getTask(id) : nullptr;
  return task && !task->isDone() ? task : nullptr;
}

void JexClientProvisioningHandler::registerEndpointCallback(void* token, const JexError& error) {
  JexClientTask* task = pendingTask(token);
  if (!task) return;
  JexLogger* l = log();
  JexClientTaskProcessor* tasks = m_manager->getContext()->getTaskProcessor();
  if (!error.isNull() && error.getCode() != 0) {
    if (l) l->error("Couldn't register with connector endpoint");
    tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexObject(), error);
  } else {
    if (l) l->info("Registered with connector endpoint");
    tasks->finishTask(task, JEX_TASK_STATE_DONE, JexObject(), JexError());
  }
}

void JexClientProvisioningHandler::getNackCodeDetailsCallback(void* token, const JexError& error, long details) {
  JexClientTask* task = pendingTask(token);
  if (!task) return;
  JexClientTaskProcessor* tasks = m_manager->getContext()->getTaskProcessor();
  if (!error.isNull() && error.getCode() != 0)
    tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexObject(), error);
  else
    tasks->finishTask(task, JEX_TASK_STATE_DONE, JexInteger(static_cast<int32_t>(details)), JexError());
}
