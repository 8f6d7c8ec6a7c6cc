// The account's services and their states, negotiated with the relay
// through the settings mediator: activation, pause and deactivation
// requests, the states the relay answers, the advertisement of the
// account's services and the state queries.

#include "JexClientAccount.h"

#include <vector>

#include "JexAutomatedDataTransferService.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexClientConfig.h"
#include "JexClientContactSearchService.h"
#include "JexClientCalendarService.h"
#include "JexClientContactsService.h"
#include "JexClientMailService.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientPingService.h"
#include "JexClientResourceService.h"
#include "JexClientService.h"
#include "JexClientSettings.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexClientSyncServiceInfo.h"
#include "JexClientTransportManager.h"
#include "JexTransactionalStore.h"
#include "JexTransportMultiplexer.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
constexpr uint32_t kNotificationServiceState = 11;
constexpr uint32_t kNotificationServiceRemoved = 41;
constexpr uint8_t kConnectReasonServiceState = 18;
constexpr uint8_t kNackContentHandlerUnavailable = 24;
const char16_t* const kPreviousServices = u"prev_supported_services";
// Setting 4 of the contacts service: hold the relay's updates back.
constexpr uint32_t kHoldServerUpdates = 4;

JexLogger* serviceLog() { return JexLogger::getLogger("qxapi"); }

bool isSupportedService(uint16_t id) {
  switch (id) {
    case 6:
    case 256:
    case 257:
    case 258:
    case 261:
    case 278:
    case 279:
    case 283:
    case 284:
      return true;
    default:
      return false;
  }
}
}  // namespace

void JexClientAccount::notifyClients(uint32_t id, const JexObject& data) const {
  if (m_context && m_context->getObserverManager()) m_context->getObserver()->handleClientNotification(id, data);
}

void JexClientAccount::connectForServiceState() {
  if (JexClientConnectionManager* manager = m_context ? m_context->getConnectionManager() : nullptr)
    manager->establishConnection(kConnectReasonServiceState);
}

uint8_t JexClientAccount::getServiceState(uint16_t id) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config) {
    if (JexLogger* log = serviceLog()) log->warning("Global configuration not available, unable to determine service status");
    return JEX_SERVICE_INVALID;
  }
  return config->getServiceState(m_id, id);
}

JexResult JexClientAccount::createService(uint16_t id, JexClientService** out) {
  if (out) *out = nullptr;
  if (!isSupportedService(id)) return JEX_E_UNSUPPORTED;
  // The local contact stores are plain sync services; the other contents
  // get their own service classes, plain services until those are made.
  JexClientService* service = nullptr;
  switch (id) {
    case JEX_CONTENT_ID_CONTACTS: service = new (std::nothrow) JexClientContactsService(this); break;
    case JEX_CONTENT_ID_CALENDAR: service = new (std::nothrow) JexClientCalendarService(this); break;
    case JEX_CONTENT_ID_MAIL: service = new (std::nothrow) JexClientMailService(this); break;
    case JEX_CONTENT_ID_GAL: service = new (std::nothrow) JexClientContactSearchService(this); break;
    case JEX_SERVICE_ID_PING: service = new (std::nothrow) JexClientPingService(this); break;
    case JEX_IM_CONTENT_ID: service = new (std::nothrow) JexClientInstantMessagingService(this); break;
    case 278:
    case 279: service = new (std::nothrow) JexClientSyncService(this, id); break;
    case JEX_SERVICE_ID_RESOURCE: {
      // Set up at once; one that cannot be is not kept.
      auto* resources = new (std::nothrow) JexClientResourceService(this);
      if (resources && JexFailed(resources->initialize())) {
        delete resources;
        return JEX_E_FAILED;
      }
      service = resources;
      break;
    }
    default: service = new (std::nothrow) JexClientService(this, id); break;
  }
  if (!service) return JEX_E_OUT_OF_MEMORY;
  if (out) *out = service;
  return JEX_S_OK;
}

JexResult JexClientAccount::initService(JexClientService* service) {
  if (!service) return JEX_E_INVALID_PARAMETER;
  if (service->getClientServiceType() != 1) {
    service->start();
    return JEX_S_OK;
  }
  auto* sync = static_cast<JexClientSyncService*>(service);
  const uint16_t id = service->getServiceId();
  SyncServiceStores stores;
  JexClientSyncDataStore* store = nullptr;
  JexClientSyncServiceInfo* info = nullptr;
  JexResult r = m_context ? m_context->createSyncServiceStores(service, &store, &info) : JEX_E_INVALID_STATE;
  stores.dataStore.reset(store);
  stores.serviceInfo.reset(info);
  if (JexSucceeded(r)) r = m_context->createServiceTxStore(this, id, &stores.txStore, JexString(u"txlog"));
  if (JexSucceeded(r)) {
    if (info) info->setSyncService(sync);
    const JexString path = m_context->getServiceDataFilePath(this, id, JexString(u""));
    r = sync->initialize(path.c_str(), stores.txStore, store, info, false);
  }
  if (JexFailed(r)) {
    destroySyncServiceStores(stores);
    return r;
  }
  destroySyncServiceStores(m_syncStores[id]);
  m_syncStores[id] = std::move(stores);
  service->start();
  return JEX_S_OK;
}

void JexClientAccount::destroySyncServiceStores(SyncServiceStores& stores) {
  stores.serviceInfo.reset();
  stores.dataStore.reset();
  if (stores.txStore) {
    if (m_context) {
      m_context->destroyTxStore(stores.txStore);
    } else {
      destroyJexTransactionalStore(stores.txStore);
    }
  }
  stores.txStore = nullptr;
}

JexResult JexClientAccount::destroyService(JexClientService* service, bool removeData) {
  if (!service) return JEX_S_OK;
  service->unregisterAsyncHandlers();
  const uint16_t id = service->getServiceId();
  const bool sync = service->getClientServiceType() == 1;
  if (sync)
    if (JexLogger* log = serviceLog()) log->info("JexClientAccount::destroyService");
  auto it = m_services.find(id);
  if (it != m_services.end() && it->second.get() == service) {
    m_services.erase(it);
  } else {
    delete service;
  }
  if (!sync) return JEX_S_OK;
  auto stores = m_syncStores.find(id);
  if (stores != m_syncStores.end()) {
    destroySyncServiceStores(stores->second);
    m_syncStores.erase(stores);
  }
  if (removeData && m_context) m_context->removePlatformContentDataFiles(this, id);
  return JEX_S_OK;
}

void JexClientAccount::loadServices() {
  if (m_servicesLoaded) return;
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  JexLogger* log = serviceLog();
  const JexObjectList active = config ? config->getActiveServices(m_id) : JexObjectList(JexObject());
  for (uint32_t i = 0; !active.isNull() && i < active.getSize(); ++i) {
    const uint16_t id = static_cast<uint16_t>(active.getShortAt(i, 0));
    if (id == 0) continue;
    JexClientService* service = nullptr;
    JexResult r = createService(id, &service);
    if (JexSucceeded(r) && service) r = initService(service);
    if (JexFailed(r) || !service) {
      if (service) destroyService(service, false);
      execSetServiceState(id, JEX_SERVICE_ERROR, false, r);
      if (log) log->warning("JexClientAccount::loadServices Service initialization failed for content id: %d", id);
      continue;
    }
    if (id == JEX_CONTENT_ID_CONTACTS) releaseHeldServerUpdates();
    service->setInitialized(true);
    addService(service);
    service->registerAsyncHandlers();
    if (!config) {
      if (log) log->warning("Global configuration not available, unable to determine current service status");
    } else if (config->getServiceState(m_id, id) == JEX_SERVICE_ERROR) {
      // A service that failed before is asked for again.
      config->setServiceState(m_id, id, JEX_SERVICE_ENABLED, JEX_S_OK);
      if (m_settingsMediator) {
        m_settingsMediator->requestServiceStateChange(id, JEX_SERVICE_ENABLED);
        m_settingsMediator->commit();
      }
    }
  }
  advertiseServicesIfNecessary();
  m_servicesLoaded = true;
}

void JexClientAccount::releaseHeldServerUpdates() {
  JexLogger* log = serviceLog();
  if (m_id == JEX_ACCOUNT_ID_LOCAL) {
    if (log) log->debug("JexClientAccount::loadServices: ignoring settings change for local service account");
    return;
  }
  JexSettingsMediator* contacts = getSettingsMediator(JEX_CONTENT_ID_CONTACTS);
  const JexObject held = contacts ? contacts->getLatestValue(0, kHoldServerUpdates, nullptr, nullptr) : JexObject();
  if (held.getType() != JEX_TYPE_BOOLEAN || !JexBoolean(held).getValue()) return;
  if (log) log->info("JexClientAccount::loadServices: changing HOLD_SERVER_UPDATES flag -> false");
  JexResult r = contacts->setValue(0, kHoldServerUpdates, JexBoolean(false), false, false, false);
  if (JexSucceeded(r)) r = contacts->commit();
  if (JexFailed(r) && log) log->warning("JexClientAccount::loadServices: unable to reset HOLD_SERVER_UPDATES: 0x%x", r);
}

JexResult JexClientAccount::execActivateService(uint16_t id) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config) return JEX_E_INVALID_STATE;
  if (config->isServiceActive(m_id, id)) return JEX_S_NOTHING_TO_DO;
  config->activateService(m_id, id);
  JexClientService* service = nullptr;
  const JexResult r = createService(id, &service);
  if (JexFailed(r) || !service) {
    config->deactivateService(m_id, id);
    return JEX_E_UTILITY_ERROR;
  }
  addService(service);
  if (m_services.size() == 1)
    if (JexClientConnectionManager* manager = m_context->getConnectionManager()) manager->scheduleNextConnectionTransition();
  return r;
}

void JexClientAccount::queueServiceInitialised(uint16_t id, JexClientTaskState finishedAs) {
  const uint32_t taskId = addLocalAsyncTask(JEX_TASK_SERVICE_INITIALIZED, JexShort(static_cast<int16_t>(id)), 0, true);
  if (JexClientTask* task = finishedAs ? getLocalAsyncTask(taskId) : nullptr) {
    task->setTaskResponseData(JexShort(m_id));
    finishTask(task, finishedAs, JexObject(), 0);
  }
}

void JexClientAccount::queueServiceReconnect(uint16_t id) {
  JexIntArrayMap data(2);
  data.put(0, JexShort(static_cast<int16_t>(id)));
  data.put(1, JexBoolean(false));
  addLocalAsyncTask(JEX_TASK_SERVICE_RECONNECT, data, 0, true);
}

JexResult JexClientAccount::execSetServiceState(uint16_t id, uint8_t state, bool remote, JexResult result) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  JexLogger* log = serviceLog();
  if (!config) {
    if (log) log->warning("Global configuration not available, unable to determine current service status");
    return JEX_E_INVALID_STATE;
  }
  const uint8_t current = config->getServiceState(m_id, id);
  if (state == current && state != JEX_SERVICE_DISABLED) return JEX_S_OK;
  if (remote && state == JEX_SERVICE_ERROR) {
    if (log) log->warning("Service state error reported from server for account id %d, content id %d", m_id, id);
    state = JEX_SERVICE_SEMI_ENABLED;
  } else if (remote && state == JEX_SERVICE_SEMI_ENABLED) {
    return JEX_S_OK;
  }
  config->setServiceState(m_id, id, state, result);
  if (!remote && state == JEX_SERVICE_ERROR) {
    if (log) log->warning("Service state error reported for account id %d, content id %d", m_id, id);
    if (m_settingsMediator) {
      m_settingsMediator->notifyServiceError(id);
      m_settingsMediator->commit();
    }
    if (log) log->warning("Warning, client state change to error state of type: %d, not changing activation state", state);
  } else if (state == JEX_SERVICE_ENABLED) {
    const JexResult r = execActivateService(id);
    if (r == JEX_S_NOTHING_TO_DO || JexFailed(r)) {
      queueServiceInitialised(id, r == JEX_S_NOTHING_TO_DO ? JEX_TASK_STATE_CANCELLED : JEX_TASK_STATE_FAILED);
      queueServiceReconnect(id);
    } else if (JexClientService* service = getActiveServiceById(id)) {
      service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(id)));
    } else if (log) {
      log->error("Error, service of content id %#x was activated successfully but doesn't appear to exist in memory",
                 id);
    }
  } else if (state == JEX_SERVICE_DISABLED) {
    if (JexClientService* service = getActiveServiceById(id)) {
      service->startLocalBlockingTask(JEX_TASK_SERVICE_UNINITIALIZE, JexObject());
    } else if (log) {
      log->info("Couldn't find service of content id %#x to disable. The service may have already been disabled.", id);
    }
  } else if (state != JEX_SERVICE_PAUSED && log) {
    log->warning("Warning, client state change to error state of type: %d, not changing activation state", state);
  }
  JexIntArrayMap data(3);
  data.put(0, JexInteger(m_id));
  data.put(1, JexShort(static_cast<int16_t>(id)));
  data.put(2, JexShort(state));
  notifyClients(kNotificationServiceState, data);
  return JEX_S_OK;
}

JexResult JexClientAccount::execDeactivateService(uint16_t id, bool removeData) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config || !config->isServiceActive(m_id, id)) return JEX_S_NOTHING_TO_DO;
  JexClientService* active = getActiveServiceById(id);
  if (!active) return JEX_E_NOT_FOUND;
  if (JexAutomatedDataTransferService* transfers = getAutomatedDataTransferService(id)) {
    transfers->cancelAllUploads();
    transfers->cancelAllDownloads();
  }
  JexClientTransportManager* transport = m_context->getTransportManager();
  if (JexTransportMultiplexer* mux = transport ? transport->getMultiplexer() : nullptr)
    mux->nackReceivedPackets(m_id, kNackContentHandlerUnavailable, id);
  if (removePlatformServiceDataFiles(active, removeData) == JEX_S_NOT_FINISHED) {
    if (JexLogger* log = serviceLog()) log->debug("platform still has data to remove - rescheduling");
    return JEX_S_NOT_FINISHED;
  }
  JexIntArrayMap data(2);
  data.put(0, JexInteger(m_id));
  data.put(1, JexShort(static_cast<int16_t>(id)));
  notifyClients(kNotificationServiceRemoved, data);
  auto it = m_services.find(id);
  JexClientService* service = it->second.release();
  m_services.erase(it);
  if (m_services.empty())
    if (JexClientConnectionManager* manager = m_context->getConnectionManager()) manager->scheduleNextConnectionTransition();
  config->deactivateService(m_id, id);
  service->release(removeData);
  return JEX_S_OK;
}

void JexClientAccount::activateService(uint16_t id) {
  if (JexLogger* log = serviceLog()) log->info("Activating service 0x%04x for account %d", id, m_id);
  if (m_id == JEX_ACCOUNT_ID_LOCAL) {
    execSetServiceState(id, JEX_SERVICE_ENABLED, true, JEX_S_OK);
  } else if (m_settingsMediator) {
    m_settingsMediator->requestServiceStateChange(id, JEX_SERVICE_ENABLED);
    m_settingsMediator->commit();
    connectForServiceState();
  }
}

void JexClientAccount::pauseService(uint16_t id) {
  if (JexLogger* log = serviceLog()) log->info("pausing service 0x%04x for account %d", id, m_id);
  if (m_id == JEX_ACCOUNT_ID_LOCAL) {
    execSetServiceState(id, JEX_SERVICE_PAUSED, true, JEX_S_OK);
  } else if (m_settingsMediator) {
    if (JexClientService* service = getActiveServiceById(id)) service->prepareForPause();
    m_settingsMediator->requestServiceStateChange(id, JEX_SERVICE_PAUSED);
    m_settingsMediator->commit();
    connectForServiceState();
  }
}

void JexClientAccount::deactivateService(uint16_t id, bool removeData) {
  if (JexLogger* log = serviceLog()) log->info("Deactivating service 0x%04x for account %d", id, m_id);
  if (m_id == JEX_ACCOUNT_ID_LOCAL) {
    execSetServiceState(id, JEX_SERVICE_DISABLED, true, JEX_S_OK);
    return;
  }
  if (JexClientService* service = getActiveServiceById(id)) {
    service->startLocalBlockingTask(JEX_TASK_SERVICE_UNINITIALIZE, JexBoolean(removeData));
  } else {
    JexIntArrayMap data(2);
    data.put(0, JexInteger(m_id));
    data.put(1, JexShort(static_cast<int16_t>(id)));
    notifyClients(kNotificationServiceRemoved, data);
  }
  if (m_settingsMediator) {
    m_settingsMediator->requestServiceStateChange(id, JEX_SERVICE_DISABLED);
    m_settingsMediator->commit();
  }
}

void JexClientAccount::deactivateAllServices() {
  std::vector<uint16_t> ids;
  for (const auto& [id, service] : m_services) ids.push_back(id);
  for (uint16_t id : ids) {
    if (m_id == JEX_ACCOUNT_ID_LOCAL) {
      execSetServiceState(id, JEX_SERVICE_DISABLED, true, JEX_S_OK);
      continue;
    }
    if (m_settingsMediator) m_settingsMediator->requestServiceStateChange(id, JEX_SERVICE_DISABLED);
    if (JexClientService* service = getActiveServiceById(id))
      service->startLocalBlockingTask(JEX_TASK_SERVICE_UNINITIALIZE, JexObject());
  }
  // One message for all of them.
  if (m_settingsMediator) m_settingsMediator->commit();
}

JexResult JexClientAccount::buildServiceAdvertisement(std::vector<JexServiceState>& services) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config) return JEX_E_INVALID_STATE;
  const JexIntArrayMap available = config->getAvailableServices(m_id);
  if (available.isNull() || available.getSize() == 0) return JEX_E_NOT_FOUND;
  for (int32_t i = 0; i < available.getSize(); ++i) {
    const uint16_t id = static_cast<uint16_t>(available.getKeyAt(i));
    services.emplace_back(id, config->isServiceActive(m_id, id) ? JEX_SERVICE_ENABLED : JEX_SERVICE_DISABLED);
  }
  return JEX_S_OK;
}

JexResult JexClientAccount::processServiceAdvertisement(const std::vector<JexServiceState>& services) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config) return JEX_E_INVALID_STATE;
  JexObjectList ids;
  for (const JexServiceState& s : services) ids.add(JexShort(static_cast<int16_t>(s.service)));
  config->setAvailableRemoteServices(m_id, ids);
  return config->commit();
}

JexResult JexClientAccount::advertiseServicesIfNecessary() {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  JexClientSettings* settings = m_context ? m_context->getSettings() : nullptr;
  if (!config || !settings || !m_settingsMediator) return JEX_E_INVALID_STATE;
  const JexString key(kPreviousServices);
  const JexObject previous = settings->getInfo(m_id, key, nullptr, JEX_SETTINGS_INTERNAL);
  const JexIntArrayMap available = config->getAvailableServices(m_id);
  if (previous.equals(available)) return JEX_S_NOTHING_TO_DO;
  if (JexLogger* log = serviceLog())
    log->info("Supported services changed, advertising new list of services to the connector");
  JexResult r = m_settingsMediator->advertiseServices();
  if (JexFailed(r)) return r;
  r = m_settingsMediator->commit();
  if (JexFailed(r)) return r;
  return settings->setInfo(m_id, key, available.isNull() ? JexObject() : available.deepClone(), 0,
                           JEX_SETTINGS_INTERNAL, true);
}

JexResult JexClientAccount::requestAllServicesState() {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config || !m_settingsMediator) return JEX_E_INVALID_STATE;
  const JexIntArrayMap available = config->getAvailableServices(m_id);
  for (int32_t i = 0; !available.isNull() && i < available.getSize(); ++i) {
    const uint16_t id = static_cast<uint16_t>(available.getKeyAt(i));
    uint8_t state = getServiceState(id);
    if (state == JEX_SERVICE_SEMI_ENABLED) state = JEX_SERVICE_ENABLED;
    const JexResult r = m_settingsMediator->requestServiceStateChange(id, state);
    if (JexFailed(r)) return r;
  }
  return JEX_S_OK;
}

bool JexClientAccount::isServiceInProblemState(uint16_t id) {
  const uint8_t state = getServiceState(id);
  return state == JEX_SERVICE_SEMI_ENABLED || state == JEX_SERVICE_ERROR;
}

bool JexClientAccount::isServicePaused(uint16_t id) { return getServiceState(id) == JEX_SERVICE_PAUSED; }

bool JexClientAccount::isServiceDisabled(uint16_t id) {
  const uint8_t state = getServiceState(id);
  if (state == JEX_SERVICE_DISABLED) return true;
  if (state != JEX_SERVICE_INVALID) return false;
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  return !(config && config->isServiceActive(m_id, id));
}

bool JexClientAccount::isServiceInPossibleEnabledState(uint16_t id) {
  const uint8_t state = m_settingsMediator ? m_settingsMediator->getLatestServiceState(id) : JEX_SERVICE_INVALID;
  return state == JEX_SERVICE_ENABLED || state == JEX_SERVICE_SEMI_ENABLED;
}

bool JexClientAccount::isServiceStateValidForDataExchange(uint16_t id) {
  if (isServiceInProblemState(id) || m_status != JEX_ACCOUNT_STATUS_ACTIVE || isPaused()) return false;
  return !isServicePaused(id);
}

bool JexClientAccount::hasAnyServicesInProblemState(JexObjectList* ids) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config) return false;
  const JexObjectList active = config->getActiveServices(m_id);
  bool any = false;
  for (uint32_t i = 0; !active.isNull() && i < active.getSize(); ++i) {
    const uint16_t id = static_cast<uint16_t>(active.getShortAt(i, 0));
    if (id == 0 || !isServiceInProblemState(id)) continue;
    if (!ids) return true;
    ids->addInt(id);
    any = true;
  }
  return any;
}
