// The account's link to the relay: the endpoint status, the online state
// with the push window and the transport-silence check, status messages to
// the connector, and the user's pause.

#include "JexClientAccount.h"

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSyncService.h"
#include "JexClientTransportManager.h"
#include "JexConnectionSettings.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingValues.h"
#include "JexAutomatedDataTransferService.h"
#include "JexAutomatedDataTransferServiceProvider.h"

namespace {
constexpr uint32_t kNotificationEndpointStatus = 2;
constexpr uint8_t kNackRouteRefused = 67;
constexpr uint8_t kUpCode = 240;
constexpr int32_t kGetUpdatesLinkLost = 106;
constexpr uint8_t kConnectReasonPushWindow = 14;
constexpr uint32_t kSilenceMarginMs = 100;

JexLogger* onlineLog() { return JexLogger::getLogger("qxapi"); }
}  // namespace

void JexClientAccount::setEndpointStatus(JexEndpointStatus status, uint8_t nackCode) {
  JexLogger* log = onlineLog();
  if (log) log->debug("setEndpointStatus: status=%d, nackCode=%d", status, nackCode);
  m_lastNackCode = nackCode;
  if (status == m_endpointStatus) return;
  const JexEndpointStatus old = m_endpointStatus;
  m_endpointStatus = status;
  const bool up = status == JEX_ENDPOINT_UP;
  if (m_automatedTransferProvider) {
    m_automatedTransferProvider->setConnectionAvailable(up);
    m_automatedTransferProvider->setEndpointAvailable(up);
  }
  if (m_settingsMediator) {
    m_settingsMediator->setConnectionAvailable(up);
    m_settingsMediator->setConnectorAvailable(up);
  }
  const JexString name = getDisplayName();
  if (up && old != JEX_ENDPOINT_UP) {
    if (log && !name.isNull()) {
      log->info("Endpoint corresponding to account '%ws' accountId = %d is up", name.c_str(), m_id);
    } else if (log) {
      log->info("Endpoint corresponding to accountId = %d is up", m_id);
    }
    performReconnectProcessing();
  } else if (status == JEX_ENDPOINT_DOWN && old != JEX_ENDPOINT_DOWN) {
    if (log && !name.isNull()) {
      log->info("Endpoint corresponding to account '%ws' accountId = %d is down", name.c_str(), m_id);
    } else if (log) {
      log->info("Endpoint corresponding to accountId = %d is down", m_id);
    }
    if (nackCode == kNackRouteRefused) addLocalAsyncTask(JEX_TASK_GET_NACK_DETAILS, JexShort(nackCode), 0, true);
  }
  notifyClients(kNotificationEndpointStatus, JexInteger(m_id));
}

void JexClientAccount::setAccountConnectionUp(bool up, bool timeOutPendingData, int32_t code) {
  m_connectionUp = up;
  m_connectionCode = code;
  if (up) {
    m_lastEndpointStatusGood = true;
    setEndpointStatus(JEX_ENDPOINT_UP, kUpCode);
    return;
  }
  setEndpointStatus(JEX_ENDPOINT_DOWN, static_cast<uint8_t>(code));
  // A pause being prepared (the IM service's offline request, say) cannot
  // wait for a link that is gone: nothing more goes to the relay.
  if (m_context && m_context->isPreparingForPause())
    for (const auto& [id, service] : m_services) service->endPreparationForPause();
  if (timeOutPendingData) {
    ++m_pendingDataTimeOuts;
    timeoutAllServiceDeliveries();
  }
  // A check for updates whose request went out on the link that is gone
  // gets no answer: it fails, saying so (the full storage, when a pause for
  // it ended the link). One not yet sent (a sync asked for while the link
  // is remade) waits for the next link on its deferrals.
  const bool storage = m_context && m_context->isPausedForStorage();
  finishTask(getTaskByType(JEX_TASK_TYPE_GET_UPDATES, JEX_TASK_STATE_WAITING), JEX_TASK_STATE_FAILED, JexObject(),
             storage ? JexClientContext::storageFullSyncError()
                     : JexError(kGetUpdatesLinkLost,
                                JexString(u"no connection: the link to the relay was lost before the answer")));
}

bool JexClientAccount::lastEndpointStatusGood() const {
  if (m_status == JEX_ACCOUNT_STATUS_RELOGIN_NEEDED || m_status == JEX_ACCOUNT_STATUS_BEING_REMOVED) return false;
  if (m_status == JEX_ACCOUNT_STATUS_LOCAL_ACCOUNT) return true;
  return m_lastEndpointStatusGood;
}

bool JexClientAccount::isEndpointConsideredUp() const {
  if (m_endpointStatus == JEX_ENDPOINT_UP) return true;
  JexClientConnectionManager* manager = m_context ? m_context->getConnectionManager() : nullptr;
  JexConnectionSettings* settings = manager ? manager->getConnectionSettings() : nullptr;
  if (!settings || !settings->smsTriggersEnabled()) return false;
  if (m_onlineState == JEX_ONLINE_OFFLINE || m_onlineState == JEX_ONLINE_PAUSED) return false;
  if (!m_context->hasConnectedOnce()) return false;
  return lastEndpointStatusGood();
}

JexClientTask* JexClientAccount::unfinishedTaskOfType(uint32_t type) const {
  JexClientTask* task = getTaskByType(type, JEX_TASK_STATE_ANY);
  return task && !task->isDone() ? task : nullptr;
}

uint32_t JexClientAccount::pingEndpoint(bool requireConnection) {
  if (!m_endpointInfo || !m_endpointAddress || !m_context || !m_context->isConnectionToConnectorsAllowed()) return 0;
  JexClientTask* running = getTaskByType(JEX_TASK_PING_CONNECTOR, JEX_TASK_STATE_ANY);
  if (!running) running = getTaskByType(JEX_TASK_PING_CONNECTOR_CONNECTED, JEX_TASK_STATE_ANY);
  if (running && !running->isDone()) return running->getTaskId();
  return addLocalAsyncTask(requireConnection ? JEX_TASK_PING_CONNECTOR_CONNECTED : JEX_TASK_PING_CONNECTOR, JexObject(),
                           0, true);
}

void JexClientAccount::performReconnectProcessing() {
  if (m_onlineState == JEX_ONLINE_OFFLINE || m_onlineState == JEX_ONLINE_PAUSED) return;
  for (uint32_t i = 0; i < getNumActiveServices(); ++i)
    if (JexClientService* service = getActiveServiceByIndex(i)) service->processReconnect(false);
}

bool JexClientAccount::hasPendingData(bool highPriorityOnly) const {
  for (const auto& [id, service] : m_services) {
    if (highPriorityOnly ? service->hasHighPriorityPendingData(false) : service->hasPendingData()) return true;
    // A service's files still travelling count too.
    const JexAutomatedDataTransferService* transfers =
        m_automatedTransferProvider ? m_automatedTransferProvider->findAutomatedDataTransferService(id) : nullptr;
    if (transfers && (transfers->hasPendingUploads() || transfers->hasPendingDownloads())) return true;
  }
  return m_settingsMediator && m_settingsMediator->isRequestPending();
}

JexResult JexClientAccount::timeoutAllServiceDeliveries() {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  const JexObjectList active = config ? config->getActiveServices(m_id) : JexObjectList(JexObject());
  const uint32_t count = active.isNull() ? 0 : active.getSize();
  for (uint32_t i = 0; i < count; ++i)
    if (JexClientService* service = getActiveServiceByIndex(i)) service->timeoutPendingData();
  return JEX_S_OK;
}

uint32_t JexClientAccount::transportActivityObserved() {
  if (m_onlineState != JEX_ONLINE_WAITING_FOR_SILENCE || !m_context) return 0;
  m_lastTransportActivity = static_cast<uint32_t>(JexDateTime::getTicks());
  const bool pending = hasPendingData(true);
  const bool forced = m_context->forcedManualConnectionRecently();
  JexClientConnectionManager* manager = m_context->getConnectionManager();
  const uint32_t delay = (pending || forced) && manager ? manager->getSocketInactivityTimeout() : 0;
  if (JexClientTask* check = unfinishedTaskOfType(JEX_TASK_TRANSPORT_SILENCE_CHECK)) {
    if (delay != 0) return check->getTaskId();
    cancelTask(check->getTaskId());
  }
  if (JexLogger* log = onlineLog())
    log->debug("next check for transport silence in %dms. hasPendingData=%d, forcedManualConnectionRecently=%d", delay,
               pending, forced);
  return addLocalAsyncTask(JEX_TASK_TRANSPORT_SILENCE_CHECK, JexObject(), delay, true);
}

void JexClientAccount::checkTransportSilence(JexClientTask* task) {
  if (m_onlineState == JEX_ONLINE_WAITING_FOR_SILENCE && m_context) {
    JexClientConnectionManager* manager = m_context->getConnectionManager();
    const uint32_t elapsed = static_cast<uint32_t>(JexDateTime::getTicks()) - m_lastTransportActivity;
    const uint32_t timeout = manager ? manager->getSocketInactivityTimeout() : 0;
    if (elapsed < timeout && (!isAllDataIntializationComplete() || hasPendingData(false))) {
      addLocalAsyncTask(JEX_TASK_TRANSPORT_SILENCE_CHECK, JexObject(), timeout - elapsed + kSilenceMarginMs, true);
    } else {
      m_onlineState = JEX_ONLINE_OFFLINE;
      if (JexLogger* log = onlineLog()) log->info("Account %d is now offline", m_id);
      if (manager) manager->scheduleNextConnectionTransition();
    }
  }
  sysTaskFinished(task, JEX_S_OK, true);
}

void JexClientAccount::connectionRequirementChanged(bool required) {
  if (isPaused() || m_onlineState == JEX_ONLINE_PUSH_WINDOW) return;
  JexLogger* log = onlineLog();
  if (required) {
    if (log) log->info("Account %d is going online due to a task requiring connection", m_id);
    m_onlineState = JEX_ONLINE_CONNECTION_TASK;
    performReconnectProcessing();
  } else {
    if (log) log->info("Account %d has finished all tasks requiring connection and is waiting for transport silence", m_id);
    m_onlineState = JEX_ONLINE_WAITING_FOR_SILENCE;
    transportActivityObserved();
  }
}

uint32_t JexClientAccount::refreshPushWindowTracking() {
  JexLogger* log = onlineLog();
  if (isPaused()) {
    if (log) log->debug("Skipping push window refresh for paused account %d", m_id);
    return 0;
  }
  if (log) log->debug("Performing push window refresh for account %d", m_id);
  const JexAccountOnlineState old = m_onlineState;
  JexClientConnectionManager* manager = m_context ? m_context->getConnectionManager() : nullptr;
  JexConnectionSettings* settings = manager ? manager->getConnectionSettings() : nullptr;
  const JexDateTime now = JexDateTime::now(true);
  JexDateTime next;
  const JexConnectionProfile profile =
      getConnectionProfile(settings ? settings->getCurrentProfileType() : JEX_PROFILE_HOME);
  if (settings && settings->isTimeInProfilePushWindow(profile, now, next)) {
    m_onlineState = JEX_ONLINE_PUSH_WINDOW;
  } else if (hasTaskRequiringConnection()) {
    m_onlineState = JEX_ONLINE_CONNECTION_TASK;
  } else if (m_onlineState == JEX_ONLINE_NONE || m_onlineState == JEX_ONLINE_OFFLINE) {
    m_onlineState = JEX_ONLINE_OFFLINE;
  } else {
    m_onlineState = JEX_ONLINE_WAITING_FOR_SILENCE;
  }
  if (m_onlineState != old) {
    switch (m_onlineState) {
      case JEX_ONLINE_OFFLINE:
        if (log) log->info("Account %d is outside the push window", m_id);
        if (m_endpointStatus == JEX_ENDPOINT_UP) pingEndpoint(false);
        break;
      case JEX_ONLINE_WAITING_FOR_SILENCE:
        if (log) log->info("Account %d is leaving the push window and is waiting for transport silence", m_id);
        transportActivityObserved();
        prepareServicesForPause();
        pingEndpoint(true);
        break;
      case JEX_ONLINE_CONNECTION_TASK:
        if (log) log->info("Account %d is leaving the push window but has a pending connection task", m_id);
        prepareServicesForPause();
        break;
      case JEX_ONLINE_PUSH_WINDOW:
        if (log) log->info("Account %d has entered the push window", m_id);
        if (settings && settings->smsTriggersEnabled() && m_dataPendingOnConnector && manager)
          manager->establishConnection(kConnectReasonPushWindow);
        pingEndpoint(true);
        if (m_endpointStatus == JEX_ENDPOINT_UP) performReconnectProcessing();
        prepareServicesForResume();
        break;
      default:
        break;
    }
  }
  if (JexClientTask* pending = getTaskByType(JEX_TASK_PUSH_WINDOW_REFRESH, JEX_TASK_STATE_NEW))
    if (!pending->isDone()) cancelTask(pending->getTaskId());
  if (log)
    log->debug("Next push window refresh for account %d scheduled to occur at %ws", m_id,
               next.isNull() ? u"(none)" : next.toString().c_str());
  if (now.isNull() || next.isNull()) return JEX_TASK_ID_NOT_ADDED;
  const uint32_t delay = static_cast<uint32_t>(next.getValue() - now.getValue());
  return addLocalAsyncTask(JEX_TASK_PUSH_WINDOW_REFRESH, JexObject(), delay, true);
}

bool JexClientAccount::isAccountPausedByServices() const {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  const JexIntArrayMap available = config ? config->getAvailableServices(m_id) : JexIntArrayMap(JexObject());
  if (available.isNull() || available.getSize() == 0) return false;
  auto* self = const_cast<JexClientAccount*>(this);
  for (int32_t i = 0; i < available.getSize(); ++i) {
    const uint16_t id = static_cast<uint16_t>(available.getKeyAt(i));
    if (config->isServiceAvailable(m_id, id) && !self->isServicePaused(id)) return false;
  }
  return true;
}

bool JexClientAccount::isPaused() const {
  if (m_onlineState == JEX_ONLINE_PAUSED || m_pauseState == 1 || m_pauseState == 2) return true;
  return isAccountPausedByServices();
}

void JexClientAccount::pause() {
  if (m_onlineState == JEX_ONLINE_PAUSED) return;
  if (JexLogger* log = onlineLog()) log->info("Pausing account %d", m_id);
  storeValue(JEX_CFG_ACC_PAUSED, JexBoolean(true));
  m_onlineState = JEX_ONLINE_PAUSED;
  if (JexClientConnectionManager* manager = m_context ? m_context->getConnectionManager() : nullptr)
    manager->scheduleNextConnectionTransition();
  pingEndpoint(false);
  prepareServicesForPause();
}

void JexClientAccount::resume() {
  if (m_onlineState != JEX_ONLINE_PAUSED) return;
  if (JexLogger* log = onlineLog()) log->info("Resuming account %d", m_id);
  storeValue(JEX_CFG_ACC_PAUSED, JexBoolean(false));
  m_onlineState = JEX_ONLINE_NONE;
  if (JexClientConnectionManager* manager = m_context ? m_context->getConnectionManager() : nullptr)
    manager->scheduleNextConnectionTransition();
  pingEndpoint(false);
  if (m_endpointStatus == JEX_ENDPOINT_UP) performReconnectProcessing();
}

void JexClientAccount::prepareForPause() {
  if (m_onlineState == JEX_ONLINE_PUSH_WINDOW) prepareServicesForPause();
}

void JexClientAccount::prepareForResume() {
  if (m_onlineState == JEX_ONLINE_PUSH_WINDOW) prepareServicesForResume();
}

void JexClientAccount::prepareServicesForPause() {
  for (const auto& [id, service] : m_services) service->prepareForPause();
}

void JexClientAccount::prepareServicesForResume() {
  for (const auto& [id, service] : m_services) service->prepareForResume();
}

bool JexClientAccount::isPreparingForPause() const {
  for (const auto& [id, service] : m_services)
    if (service->isPreparingForPause()) return true;
  return false;
}
