#include "JexClientProvisioningHandler.h"

#include <memory>

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientSyncService.h"
#include "JexClientTask.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexClientObserver.h"
#include "JexSerializable.h"
#include "JexSimpleDataTransferServiceProvider.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"

namespace {
// The NOC of this engine's relays.
constexpr uint32_t kNocId = 15;
constexpr uint32_t kTaskAccountLogin = 302;
constexpr uint32_t kTaskFullDataRecovery = 311;
constexpr uint32_t kNotificationWipe = 10;
constexpr uint32_t kNotificationMsisdn = 22;
constexpr uint8_t kNackNoAccount = 18;
constexpr JexResult kQueued = 0x10003;
constexpr uint16_t kCmdFetchPasswordResponse = 6;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }
}  // namespace

JexClientProvisioningHandler::JexClientProvisioningHandler(JexClientTransportManager* manager)
    : JexClientProvisioningContentHandler(manager->getMultiplexer(), manager->getTransportSettings(), kNocId),
      m_manager(manager) {}

JexClientConfig* JexClientProvisioningHandler::pinConfig() {
  JexClientContext* context = m_manager->getContext();
  return context ? context->getConfig() : nullptr;
}

uint8_t JexClientProvisioningHandler::getRelayFailureReason(const JexError& error) {
  // Only the relay's own refusal pauses the client: a malformed answer
  // (102), a refused or lost request (104, 105) and the codes 100 and 106
  // are tried again on the back-off.
  if (error.isNull()) return JEX_CONN_REASON_RELAY_FAILED;
  switch (error.getCode()) {
    case 100:
    case 102:
    case 104:
    case 105:
    case 106: return JEX_CONN_REASON_RELAY_FAILED;
    default: return JEX_CONN_REASON_RELAY_REFUSED;
  }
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
  JexClientTask* task = tasks ? tasks->getTaskByToken(token) : nullptr;
  return task && !task->isDone() ? task : nullptr;
}

void JexClientProvisioningHandler::finish(void* token, bool failed, const JexError& error, const JexObject& response,
                                          const char* failure, const char* success) {
  JexClientTask* task = pendingTask(token);
  if (!task) return;
  JexLogger* l = log();
  JexClientTaskProcessor* tasks = m_manager->getContext()->getTaskProcessor();
  if (failed) {
    if (l && failure) l->error("%s", failure);
    tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexObject(), error);
  } else {
    if (l && success) l->info("%s", success);
    tasks->finishTask(task, JEX_TASK_STATE_DONE, response, JexError());
  }
}

namespace {
// An error that counts as one for the first rows of the callback table.
bool failedWithCode(const JexError& error) { return !error.isNull() && error.getCode() != 0; }
}  // namespace

void JexClientProvisioningHandler::registerEndpointCallback(void* token, const JexError& error) {
  finish(token, !error.isNull(), error, JexObject(), "Couldn't register with connector endpoint",
         "Registered with connector endpoint");
}

void JexClientProvisioningHandler::getNackCodeDetailsCallback(void* token, const JexError& error, long details) {
  finish(token, failedWithCode(error), error, JexInteger(static_cast<int32_t>(details)), nullptr, nullptr);
}

void JexClientProvisioningHandler::getInstanceBrandSettingsCallback(void* token, const JexError& error,
                                                                    const JexIntArrayMap& record) {
  finish(token, failedWithCode(error), error, record, nullptr, nullptr);
}

void JexClientProvisioningHandler::sendMarketingMailCallback(void* token, const JexError& error) {
  finish(token, failedWithCode(error), error, JexObject(), nullptr, nullptr);
}

void JexClientProvisioningHandler::getAddIspServerCallback(void* token, const JexError& error,
                                                           const JexIntArrayMap& record) {
  finish(token, failedWithCode(error), error, record, "Couldn't add ISP", "Got add ISP server response");
}

void JexClientProvisioningHandler::getAvailableConnectorsCallback(void* token, const JexError& error,
                                                                  const JexIntArrayMap& record) {
  finish(token, !error.isNull(), error, record, "Couldn't get available connectors", "Got available connectors list");
}

void JexClientProvisioningHandler::lookupServiceCallback(void* token, const JexError& error,
                                                         const JexTransportAddress* address, int scope) {
  if (!error.isNull() || !address) {
    finish(token, true, error, JexObject(), "Couldn't find other endpoint", nullptr);
    return;
  }
  if (JexLogger* l = log(); l && pendingTask(token))
    l->info("Found other endpoint: %06lx-%08lx-%02lx", (unsigned long)address->getNOCId(),
            (unsigned long)address->getHostId(), (unsigned long)address->getInstanceId());
  JexIntArrayMap found(4);
  found.put(0x102814, JexInteger(static_cast<int32_t>(address->getNOCId())));
  found.put(0x102815, JexInteger(static_cast<int32_t>(address->getHostId())));
  found.put(0x102816, JexShort(static_cast<int16_t>(address->getInstanceId())));
  found.put(0x10280A, JexShort(static_cast<int16_t>(scope)));
  finish(token, false, error, found, nullptr, nullptr);
}

void JexClientProvisioningHandler::validateURLCallback(void* token, const JexError& error, const JexString& url) {
  if (!error.isNull()) {
    finish(token, true, error, JexObject(), "The URL is invalid", nullptr);
    return;
  }
  JexLogger* l = log();
  if (url.isNull() || url.getLength() == 0) {
    if (l && pendingTask(token)) l->info("Server returned null/empty URL");
    finish(token, true, JexError(100), JexObject(), nullptr, nullptr);
    return;
  }
  if (l && pendingTask(token)) l->info("URL validated: %ws", url.c_str());
  JexIntArrayMap record(1);
  record.put(24, url);
  finish(token, false, error, record, nullptr, nullptr);
}

void JexClientProvisioningHandler::loginStatusCallback(void* token, const JexTransportAddress* address,
                                                       const JexError& error, const JexObjectList& services,
                                                       const JexIntArrayMap& parameters, bool exclusive,
                                                       const JexObjectList&) {
  JexClientTask* task = pendingTask(token);
  if (!task) return;
  JexLogger* l = log();
  JexClientContext* context = m_manager->getContext();
  JexClientTaskProcessor* tasks = context->getTaskProcessor();
  auto* account = dynamic_cast<JexClientAccount*>(task->getProcessor());
  if (task->getTaskType() != kTaskAccountLogin || !account) {
    tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexObject(), JexError(300));
    return;
  }
  if (address) {
    account->setEndpointAddress(address);
    if (JexSimpleDataTransferServiceProvider* provider = account->getSimpleDataTransferProvider())
      provider->updateCompletePeerAddress(*address);
  }
  JexClientConfig* config = context->getConfig();
  if (config && !services.isNull() && !config->setAvailableRemoteServices(account->getAccountId(), services) && l)
    l->warning("Failed to store available remote services");
  if (config && !parameters.isNull() && !config->setContentParameters(account->getAccountId(), parameters) && l)
    l->warning("Failed to store content specific parameters");
  if (!error.isNull()) {
    if (error.getCode() == 308) {
      if (l) l->info("Received server login redirect, going to log in again with updated address information");
      task->updateTaskState(JEX_TASK_STATE_NEW);
      context->scheduleCallback(task, 0);
    } else if (error.getCode() == 105) {
      if (l) l->info("Login timed out");
      tasks->finishTask(task, JEX_TASK_STATE_TIMED_OUT, JexObject(), JexError());
    } else {
      if (l) l->error("Couldn't login, %ws", error.getDescription().c_str());
      tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexObject(), error);
    }
    return;
  }
  if (l) {
    l->info("Logged in");
    if (exclusive) l->info("Account is exclusive");
  }
  account->setAccountIsExclusive(exclusive);
  account->setInMemoryPassword(JexString(JexObject()));
  tasks->finishTask(task, JEX_TASK_STATE_DONE, JexBoolean(exclusive), JexError());
}

JexClientAccount* JexClientProvisioningHandler::accountOf(const JexTransportAddress* destination) {
  JexClientContext* context = m_manager->getContext();
  return context && destination ? context->getAccountById(destination->getInstanceId(), false) : nullptr;
}

JexResult JexClientProvisioningHandler::reloginRequiredNotification(const JexTransportAddress*,
                                                                    const JexTransportAddress* destination,
                                                                    bool silent, JexError error) {
  if (JexClientAccount* account = accountOf(destination)) m_manager->execReloginRequired(account, silent, error);
  return JEX_S_OK;
}

JexResult JexClientProvisioningHandler::wipeDeviceNotification(const JexTransportAddress* source,
                                                               const JexTransportAddress* destination) {
  JexLogger* l = log();
  JexClientAccount* account = accountOf(destination);
  if (!account) {
    if (l) l->warning("Got a wipe device for invalid account instance %d", destination ? destination->getInstanceId() : 0);
    return JEX_S_OK;
  }
  const JexTransportAddress* known = account->getEndpointAddress();
  if (!known || !known->equalsBase(source)) {
    if (l)
      l->error("Got a wipe device from source that doesn't match actual account address (got from %x-%x-%x instead "
               "of %x-%x-%x)",
               source->getNOCId(), source->getHostId(), source->getInstanceId(), known ? known->getNOCId() : 0,
               known ? known->getHostId() : 0, known ? known->getInstanceId() : 0);
    return JEX_S_OK;
  }
  if (JexClientObserver* observer = m_manager->getContext()->getObserver())
    observer->handleClientNotification(kNotificationWipe, JexObject());
  return JEX_S_OK;
}

JexResult JexClientProvisioningHandler::fullDataRecoveryNotification(const JexTransportPacketHeader* header,
                                                                     void* token, JexIntArrayMap& record) {
  JexLogger* l = log();
  if (l) l->info("fullDataRecoveryNotification received");
  JexClientAccount* account = accountOf(&header->m_destination);
  if (!account) {
    if (l) l->warning("Got 'full data recovery' for invalid account instance %d", header->m_destination.getInstanceId());
    m_multiplexer->acknowledge(header->m_destination.getInstanceId(), &header->m_source, token, false,
                               kNackNoAccount);
    return JEX_S_OK;
  }
  JexIntArrayMap request(1);
  request.put(0, record);
  account->setFullDataRecoveryProcessingData(std::make_unique<JexClientSyncPackageProcessingData>(
      nullptr, header->m_destination.getInstanceId(), header->m_source, token));
  account->addLocalAsyncTask(kTaskFullDataRecovery, request, 0, false);
  // The account's task acknowledges the packet when it is done.
  return kQueued;
}

JexResult JexClientProvisioningHandler::SetMSISDNNotification(JexIntArrayMap record) {
  JexLogger* l = log();
  if (l) l->info("SetMSISDNNotification received");
  JexClientContext* context = m_manager->getContext();
  const JexError error = record.getError(1);
  if (error.isNull()) {
    if (JexClientConfig* config = context->getConfig()) {
      config->setValue(JEX_CFG_PHONE_NUMBER, record.get(26));
      config->commit();
    }
  }
  if (!context->isConnectionToConnectorsAllowed()) context->setConnectionToConnectorsAllowed(true);
  if (JexClientObserver* observer = context->getObserver()) observer->handleClientNotification(kNotificationMsisdn, record);
  return JEX_S_OK;
}

void JexClientProvisioningHandler::FetchPasswordNotification(const JexTransportPacketHeader* header, void* token,
                                                             JexIntArrayMap&) {
  if (JexLogger* l = log()) l->info("FetchPasswordNotification received");
  JexClientAccount* account = accountOf(&header->m_destination);
  if (!account) return;
  JexIntArrayMap answer(1);
  answer.put(15, account->getPassword());
  JexObjectSerializer payload(answer);
  m_multiplexer->sendResponse(header->m_destination.getInstanceId(), &header->m_source, JEX_CONTENT_AUTHENTICATE,
                              kCmdFetchPasswordResponse, &payload, token, false, 1, false, nullptr);
}
