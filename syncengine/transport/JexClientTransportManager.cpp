// The client end of the relay transport.

#include "JexClientTransportManager.h"

#include "JexAsyncSocketSynchronizer.h"
#include "JexClientBillingHandler.h"
#include "JexClientProvisioningHandler.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTaskProcessor.h"
#include "JexClientUpgradeHandler.h"
#include "JexEngineApi.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSimpleDataTransferServiceProvider.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("qxapi"); }

template <typename... Args>
void logInfo(const char* format, Args... args) {
  if (JexLogger* l = log()) l->info(format, args...);
}

constexpr uint32_t kDeliveryTimeoutMs = 120000;
constexpr uint32_t kPartialAckIntervalMs = 10000;
constexpr uint32_t kReceivedPacketLifetimeMs = 1800000;
constexpr uint32_t kDefaultKeepaliveTimeoutMs = 60000;
constexpr int32_t kReloginCode = 240;
constexpr int32_t kUntrustedCertificateCode = 510;
constexpr uint16_t kDataTransferContent = 254;
constexpr uint16_t kResourceContent = 6;
const JexTransportAddress kResourceHost(15, 7, 0);

enum NackCode : uint8_t {
  kDestinationNotConnected = 16,
  kInvalidDestination = 18,
  kNackCode19 = 19,
  kNackCode23 = 23,
  kReloginRequired = 25,
  kRemotelyRemoved = 26,
  kNackCode48 = 48,
  kNackCode49 = 49,
  kNackCode50 = 50,
  kNackCode66 = 66,
  kRoutingNotAllowed = 67,
  kNackCode68 = 68,
  kSilentRelogin = 71,
};

JexClientTask* taskOf(JexClientContext* context, void* token) {
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  return tasks ? tasks->getTaskByToken(token) : nullptr;
}

// The first task of the type whose request names the account.
JexClientTask* accountTask(JexClientContext* context, uint32_t type, uint8_t accountId) {
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  if (!tasks) return nullptr;
  for (int32_t i = 0; i < tasks->getTaskCount(); ++i) {
    JexClientTask* task = tasks->getTaskAt(i);
    const JexObject& request = task->getTaskRequestData();
    if (task->getTaskType() == type && !task->isDone() &&
        (request.getType() == JEX_TYPE_SHORT ? JexShort(request).getValue() == accountId : type != 23))
      return task;
  }
  return nullptr;
}
}  // namespace

void JexClientTaskTransportDeliveryObserver::finish(void* token, const char* what, uint8_t state) {
  JexClientContext* context = m_manager->getContext();
  JexClientTask* task = taskOf(context, token);
  if (!task || task->isDone()) return;
  logInfo("%s for task id=%ld type=%ld", what, static_cast<long>(task->getTaskId()),
          static_cast<long>(task->getTaskType()));
  context->getTaskProcessor()->finishTask(task, state, JexObject(), 0);
}

void JexClientTaskTransportDeliveryObserver::sendSucceeded(const JexTransportAddress*, void* token) {
  finish(token, "sendSucceeded", JEX_TASK_STATE_DONE);
}

void JexClientTaskTransportDeliveryObserver::sendFailed(const JexTransportAddress*, void* token, uint8_t) {
  finish(token, "sendFailed", JEX_TASK_STATE_ERROR);
}

void JexClientTaskTransportDeliveryObserver::sendTimedOut(const JexTransportAddress*, void* token) {
  finish(token, "sendTimedOut", JEX_TASK_STATE_TIMED_OUT);
}

JexClientTransportManager::JexClientTransportManager(JexClientContext* context) : m_context(context) {}

JexClientTransportManager::~JexClientTransportManager() {
  // Nothing may call back into handlers that are going away.
  if (m_multiplexer) {
    m_multiplexer->setTrafficObserver(nullptr);
    m_multiplexer->setStatusProvider(nullptr);
  }
  m_upgradeHandler.reset();
  m_billingHandler.reset();
  m_provisioningHandler.reset();
  m_automatedProvider.reset();
  if (m_multiplexer && m_simpleProvider) m_multiplexer->removeContentHandler(m_simpleProvider.get());
  m_simpleProvider.reset();
  m_temporaryFileCreator.reset();
  m_deliveryObserver.reset();
  m_taskDeliveryObserver.reset();
  m_contentHandler.reset();
  m_secondDeliveryObserver.reset();
  m_securityUtils.reset();
  m_settings.reset();
  m_multiplexer.reset();
}

uint32_t JexClientTransportManager::getReceiveCapacity() const {
  JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr;
  JexAsyncSocketSynchronizer* synchronizer = connection ? connection->getSocketSynchronizer() : nullptr;
  const uint32_t capacity = synchronizer ? synchronizer->getInputCapacity() : 0;
  return capacity == UINT32_MAX ? 0 : capacity;
}

JexResult JexClientTransportManager::initialize() {
  m_deliveryObserver.reset(new JexClientTransportDeliveryObserver(this));
  m_taskDeliveryObserver.reset(new JexClientTaskTransportDeliveryObserver(this));
  m_contentHandler.reset(new JexClientTransportContentHandler(this));
  m_secondDeliveryObserver.reset(new JexClientTransportDeliveryObserver(this));
  m_securityUtils.reset(new JexSecurityUtils());
  m_settings.reset(new JexClientTransportSettings(this));

  JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr;
  JexAsyncSocketSynchronizer* synchronizer = connection ? connection->getSocketSynchronizer() : nullptr;
  m_multiplexer.reset(new JexTransportMultiplexer(synchronizer, synchronizer, m_settings.get()));
  // The receive buffer's guaranteed capacity bounds the packets the
  // multiplexer takes whole (the device profile tells the relay the same);
  // without a link buffer there is no bound.
  m_multiplexer->setMaxPacketSize(getReceiveCapacity());
  m_multiplexer->setDefaultContentHandler(m_contentHandler.get());
  m_multiplexer->setTrafficObserver(this);
  m_multiplexer->setStatusProvider(this);
  m_multiplexer->m_deliveryTimeout = kDeliveryTimeoutMs;
  m_multiplexer->m_partialAckInterval = kPartialAckIntervalMs;
  m_multiplexer->m_receivedPacketLifetime = kReceivedPacketLifetimeMs;
  m_multiplexer->m_requestTimeout = 0;
  if (m_context) m_multiplexer->setPayloadProcessingAllowed(m_context->isConnectionToConnectorsAllowed());
  updateLinkKeepAliveTimeout();
  m_simpleProvider.reset(new JexSimpleDataTransferServiceProvider(m_multiplexer.get()));
  m_multiplexer->setContentHandler(0, kDataTransferContent, m_simpleProvider.get());
  const JexString folder = m_context ? m_context->getRootDataFilePath() : JexString(u"");
  m_temporaryFileCreator.reset(new JexAutomatedDataTransferServiceTemporaryFileCreator(folder.c_str()));
  m_automatedProvider.reset(
      new JexAutomatedDataTransferServiceProvider(m_simpleProvider.get(), m_temporaryFileCreator.get()));
  m_automatedProvider->setEndpointAvailable(true);
  if (m_context) m_upgradeHandler.reset(m_context->createPlatformUpgradeHandler(this));
  m_provisioningHandler.reset(new JexClientProvisioningHandler(this));
  m_billingHandler.reset(new JexClientBillingHandler(this));
  return JEX_S_OK;
}

void JexClientTransportManager::setConnectionAvailableToDataProvider(bool available) {
  if (m_automatedProvider) m_automatedProvider->setConnectionAvailable(available);
}

JexAutomatedDataTransferService* JexClientTransportManager::getResourceDataTransferService() {
  return m_automatedProvider ? m_automatedProvider->getAutomatedDataTransferService(kResourceContent, 0,
                                                                                     &kResourceHost)
                             : nullptr;
}

void JexClientTransportManager::updateLinkKeepAliveTimeout() {
  if (!m_multiplexer) return;
  JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr;
  JexConnectionSettings* settings = connection ? connection->getConnectionSettings() : nullptr;
  if (!settings || settings->shouldSendKeepAlive()) {
    if (m_multiplexer->m_keepaliveTimeout == 0) m_multiplexer->m_keepaliveTimeout = kDefaultKeepaliveTimeoutMs;
  } else {
    m_multiplexer->m_keepaliveTimeout = 0;
  }
  m_multiplexer->m_keepaliveTimeoutArmed = false;
}

void JexClientTransportManager::dataReceived(const JexTransportPacketHeader* header, uint16_t, uint8_t nackReason,
                                             uint16_t, uint16_t, uint16_t) {
  const uint8_t instance = header->m_destination.getInstanceId();
  JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr;
  if (connection) connection->updateSocketActivityTime(instance);
  if (m_context) m_context->updateTransportInactivityTaskStateIfNeeded();
  // Any packet from the relay answers an outstanding keep-alive.
  keepaliveSendSucceeded(true);
  JexClientAccount* account = m_context ? m_context->getAccountById(instance, false) : nullptr;
  if (!account) return;
  const bool active = account->getAccountStatus() == JEX_ACCOUNT_STATUS_ACTIVE;
  switch (nackReason) {
    case kRoutingNotAllowed:
      if (JexLogger* l = log())
        l->warning("Client account %d subscription has expired, unable to route data", account->getAccountId());
      account->setAccountStatus(JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED, 0);
      account->setAccountConnectionUp(false, true, nackReason);
      return;
    case kReloginRequired: execReloginRequired(account, false, JexError()); return;
    case kSilentRelogin: execReloginRequired(account, true, JexError()); return;
    case kDestinationNotConnected:
    case kNackCode48:
    case kNackCode49:
    case kNackCode50:
      if (!active) break;
      logInfo("Received nack: %#x for packet, flagging account connection as down, leaving pending data as is",
              nackReason);
      account->setAccountConnectionUp(false, false, nackReason);
      return;
    case kInvalidDestination:
    case kNackCode19:
    case kNackCode23:
    case kNackCode66:
    case kNackCode68:
      if (!active) break;
      logInfo("Received nack: %#x for packet, flagging account connection as down and timing out all pending data",
              nackReason);
      account->setAccountConnectionUp(false, true, nackReason);
      return;
    case kRemotelyRemoved:
      logInfo("Received nack: %#x for packet, account %d remotely removed", nackReason, account->getAccountId());
      startRemoteAccountRemoval(account);
      return;
    default: break;
  }
  if (header->m_opcode == JEX_OPCODE_NACK) {
    logInfo("Received nack: %#x for packet, ignoring for now", nackReason);
  } else if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED &&
             m_context->isConnectionToConnectorsAllowed()) {
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    account->setAccountConnectionUp(true, false, nackReason);
  }
}

void JexClientTransportManager::startRemoteAccountRemoval(JexClientAccount* account) {
  JexClientTaskProcessor* tasks = m_context ? m_context->getTaskProcessor() : nullptr;
  if (!tasks || accountTask(m_context, JEX_TASK_REMOTE_ACCOUNT_REMOVAL, account->getAccountId())) return;
  const bool deferred = account->hasDeferredWork();
  const uint32_t id = tasks->addLocalAsyncTask(JEX_TASK_REMOTE_ACCOUNT_REMOVAL,
                                               JexShort(static_cast<int16_t>(account->getAccountId())),
                                               deferred ? 2000 : 0, false);
  if (JexLogger* l = log())
    l->debug("%saccount removal (mem: 0x%08x, account id: %d) started with task id: %d", deferred ? "Deferred " : "",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(account)), account->getAccountId(), id);
}

void JexClientTransportManager::execReloginRequired(JexClientAccount* account, bool silent, const JexError& error) {
  const int32_t code = error.isNull() ? 0 : error.getCode();
  logInfo("relogin required: iid=%d, silent=%d, error=%d", account->getAccountId(), silent, code);
  account->setAccountConnectionUp(false, true, kReloginCode);
  account->cancelAllUploads();
  if (const JexTransportAddress* address = account->getEndpointAddress()) {
    logInfo("Received JEX_TRANSPORT_NACK_RELOGIN_REQUIRED, resetting account instance id to force future relogin");
    const JexTransportAddress reset(*address, 0);
    account->setEndpointAddress(&reset);
    if (JexSimpleDataTransferServiceProvider* provider = account->getSimpleDataTransferProvider())
      provider->updateCompletePeerAddress(reset);
  } else if (JexLogger* l = log()) {
    l->error("Error, account with null address received JEX_TRANSPORT_NACK_RELOGIN_REQUIRED");
  }
  if (JexClientTaskProcessor* tasks = m_context ? m_context->getTaskProcessor() : nullptr) {
    JexClientTask* pending = accountTask(m_context, JEX_TASK_ACCOUNT_LOGIN, account->getAccountId());
    if (!pending) pending = accountTask(m_context, JEX_TASK_ACCOUNT_RELOGIN, account->getAccountId());
    if (pending) tasks->cancelTask(pending);
  }
  if (!silent || code == kUntrustedCertificateCode) {
    if (code == kUntrustedCertificateCode) account->setAllowSelfSignedCertificate(false);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, code);
  } else {
    ++m_silentLogins;
    JexAccountLogin(account, true);
  }
}

void JexClientTransportManager::dataSent(const JexTransportPacketHeader*, uint16_t, uint16_t, uint16_t, uint16_t) {
  if (m_context) m_context->updateTransportInactivityTaskStateIfNeeded();
  if (JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr)
    connection->watchForAnswers();
}

void JexClientTransportManager::statusReceived(const JexTransportPacketHeader* header, bool dataAvailable, bool) {
  JexClientAccount* account = m_context ? m_context->getAccountById(header->m_destination.getInstanceId(), false)
                                        : nullptr;
  if (!account) return;
  if (JexClientTaskProcessor* tasks = m_context->getTaskProcessor())
    tasks->addLocalAsyncTask(JEX_TASK_ACCOUNT_STATUS_RECEIVED, JexBoolean(dataAvailable), 0, false);
  if (!account->isPaused()) account->setDataPendingOnConnector(false);
}

void JexClientTransportManager::keepaliveSendSucceeded(bool answered) {
  JexClientTaskProcessor* tasks = m_context ? m_context->getTaskProcessor() : nullptr;
  JexClientTask* check = tasks ? tasks->getTaskByType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK, 0) : nullptr;
  if (!check || check->isDone()) return;
  tasks->cancelTask(check);
  if (answered) keepaliveSucceeded();
  else keepaliveTimedOut();
}

void JexClientTransportManager::keepaliveSucceeded() {
  JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr;
  if (!connection) return;
  // A probe went early: its answer says nothing of the period.
  if (!connection->endProbe()) connection->updateKeepaliveSendTime(true);
  connection->rescheduleSocketTimeoutCheck();
}

void JexClientTransportManager::keepaliveTimedOut() {
  if (JexLogger* l = log()) l->warning("Keepalive timed out, forcing disconnection");
  if (JexClientConnectionManager* connection = m_context ? m_context->getConnectionManager() : nullptr)
    connection->terminateConnection(JEX_CONN_REASON_SOCKET_ERROR);
}

bool JexClientTransportManager::isPaused(uint8_t instance, const JexTransportAddress*) {
  JexClientAccount* account = m_context ? m_context->getAccountById(instance, false) : nullptr;
  if (account) return account->isPaused();
  return m_context && m_context->isPaused();
}
