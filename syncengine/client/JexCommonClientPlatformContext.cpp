// Initialisation order of the handset's client context.

#include "JexCommonClientPlatformContext.h"

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexCommonClientSyncDatabase.h"
#include "JexDeviceInformation.h"
#include "JexLogger.h"
#include "JexDeviceAddressBook.h"
#include "JexCommonClientCommonResources.h"
#include "JexCommonClientMailStore.h"
#include "JexCommonClientTaskProcessor.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexResourceManager.h"
#include "JexTimer.h"
#include "JexTransportProfile.h"

namespace {
JexLogger* platformLog() { return JexLogger::getLogger("qxapi"); }

constexpr uint32_t kLogLevelSetting = 14;
constexpr uint16_t kMailContent = 256;
constexpr uint16_t kLocalServices[] = {278, 279, 6};

bool known(const JexString& value) { return !value.isNull() && value.getLength() > 0; }
}  // namespace

JexCommonClientPlatformContext::JexCommonClientPlatformContext(void* appData) : JexClientContext(appData) {}

JexCommonClientPlatformContext::~JexCommonClientPlatformContext() {}

JexResult JexCommonClientPlatformContext::initialize() {
  m_timer = JexTimer::newTimer();
  if (!m_timer) return JEX_E_OUT_OF_MEMORY;
  m_timer->enableDiagnostics(m_taskDiagnostics);
  m_resourceManager = createResourceManager();
  if (!m_resourceManager) return JEX_E_OUT_OF_MEMORY;
  JexResult brand = loadInstanceBrandSettings();
  if (JexFailed(brand)) return brand;
  // The processor exists before the hooks, which queue their first tasks.
  m_observer = JexCommonClientObserver::newClientObserver(this);
  m_platformTaskProcessor = JexCommonClientTaskProcessor::newClientTaskProcessor(this);
  m_commonResources = JexCommonClientCommonResources::newClientCommonResources(this);
  if (!m_observer || !m_platformTaskProcessor || !m_commonResources) return JEX_E_OUT_OF_MEMORY;
  JexResult result = initNetManager();
  if (JexFailed(result)) return result;
  result = JexClientContext::initialize();
  if (JexFailed(result)) return result;
  if (needToSetLogLevelBySettings() != 0) applyStoredLogLevel();
  result = createDefaultDeviceProfile(deviceChangedSinceProfile());
  if (JexFailed(result)) {
    if (JexLogger* log = platformLog()) log->error("failed to create default device profile. err=0x%x)", result);
    return result;
  }
  initLocalServices();
  result = initAddressBook();
  if (JexFailed(result)) return result;
  result = initMailStore();
  if (JexFailed(result)) return result;
  result = initRelayInfo();
  if (JexFailed(result)) return result;
  initConnectionSettings();
  initMsisdnParameters();
  return JEX_S_OK;
}

JexResult JexCommonClientPlatformContext::initAddressBook() {
  m_addressBook.reset(JexDeviceAddressBook::createAddressBook(this));
  if (!m_addressBook) return JEX_E_OUT_OF_MEMORY;
  const JexResult result = m_addressBook->initialize();
  if (result != JEX_S_OK) return result;
  // The phone's own book is checked against the accounts once at start.
  return startContactsResetTask(254, false, false);
}

JexCommonClientMailStore* JexCommonClientPlatformContext::createMailStore() {
  return new (std::nothrow) JexCommonClientMailStore(this, true, true);
}

JexResult JexCommonClientPlatformContext::initMailStore() {
  // Its databases are made when a mail service first asks for them.
  m_mailStore.reset(createMailStore());
  return m_mailStore ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
}

JexDeviceAddressBook* JexCommonClientPlatformContext::getAddressBook(JexClientAccount*) { return m_addressBook.get(); }

void JexCommonClientPlatformContext::applyStoredLogLevel() {
  int level = 0;
  bool forced = false;
  bool isDefault = false;
  if (JexSucceeded(getLogLevel(level, forced, isDefault))) {
    if (JexLogger* root = JexLogger::getRootLogger()) root->setLevel(static_cast<JexLogLevel>(level));
    return;
  }
  // Never set: the built-in level is stored (as a default) and applied.
  const JexObject fallback = m_commonResources ? m_commonResources->getDefaultSettingValue(0, 0, kLogLevelSetting)
                                               : JexObject();
  if (fallback.getType() == JEX_TYPE_SHORT) setLogLevel(JexShort(fallback).getValue(), false, true, 0);
  if (fallback.getType() == JEX_TYPE_INT) setLogLevel(static_cast<int16_t>(JexInteger(fallback).getValue()), false, true, 0);
}

bool JexCommonClientPlatformContext::deviceChangedSinceProfile() {
  JexTransportProfile stored(m_config->getValue(JEX_CFG_DEVICE_PROFILE));
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  if (stored.isNull() || !device) return false;
  JexLogger* log = platformLog();
  bool changed = false;
  // Only two known values that differ count; letter case does not. The
  // subscriber ids are identities: the log shows their last digits only.
  const JexString oldImsi = stored.getString(112, JexString());
  const JexString newImsi = device->getSubscriberId();
  if (known(oldImsi) && known(newImsi) && !oldImsi.equalsIgnoreCase(newImsi)) {
    if (log)
      log->info("sim swap detected: old imsi %ws, new imsi %ws", maskIdentity(oldImsi).c_str(),
                maskIdentity(newImsi).c_str());
    changed = true;
  }
  const JexString oldLocale = stored.getString(106, JexString());
  const JexString newLocale = m_resourceManager->getDeviceLocaleString();
  if (known(oldLocale) && known(newLocale) && !oldLocale.equalsIgnoreCase(newLocale)) {
    if (log) log->info("locale change detected: old locale %ws, new locale %ws", oldLocale.c_str(), newLocale.c_str());
    changed = true;
  }
  return changed;
}

void JexCommonClientPlatformContext::initLocalServices() {
  // The device-only services of the local account: the phone's address
  // book, the recent contacts and service 6.
  // Written only when the record lacks one, so that a start that changes
  // nothing leaves the configuration file alone.
  bool stored = true;
  for (uint16_t id : kLocalServices) stored = stored && m_config->isServiceAvailable(JEX_ACCOUNT_ID_LOCAL, id);
  if (!stored) {
    JexIntArrayMap services(3);
    for (uint16_t id : kLocalServices) services.put(id, JexIntArrayMap(1));
    m_config->setAvailableLocalServices(services);
  }
  for (uint16_t id : kLocalServices)
    if (!m_config->isServiceActive(JEX_ACCOUNT_ID_LOCAL, id)) m_config->activateLocalService(id);
}

JexResult JexCommonClientPlatformContext::clearAttachmentCache(bool) {
  JexResult result = JEX_S_OK;
  // Every account not being removed, the local one included.
  for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, true); ++i) {
    auto* mail = dynamic_cast<JexClientSyncService*>(account->getActiveServiceById(kMailContent));
    JexClientSyncDataStore* store = mail ? mail->getDataStore() : nullptr;
    auto* database = store ? dynamic_cast<JexCommonClientSyncDatabase*>(store->getDatabase()) : nullptr;
    if (!database) continue;
    result = database->purgeAttachments();
    if (JexFailed(result)) return result;
  }
  return result;
}

JexResult JexCommonClientPlatformContext::resume() {
  const JexResult result = JexClientContext::resume();
  runMsisdnValidation();
  return result;
}

void JexCommonClientPlatformContext::uninitialize() {
  // Its tasks leave the timer queue before the queue goes.
  delete m_platformTaskProcessor;
  m_platformTaskProcessor = nullptr;
  JexClientContext::uninitialize();
  // After the accounts, whose databases and data stores use them.
  m_addressBook.reset();
  m_mailStore.reset();
}

JexResult JexCommonClientPlatformContext::taskCancelledPlat(JexClientTask* task) {
  if (!platformSuportsOptimizedTaskCancel()) return JexClientContext::taskCancelledPlat(task);
  return runTaskNow(task);
}

JexResult JexCommonClientPlatformContext::startContactsResetTask(uint8_t accountId, bool deleteData,
                                                                bool startSyncWhenFinished) {
  auto* processor = dynamic_cast<JexCommonClientTaskProcessor*>(m_platformTaskProcessor);
  return processor ? processor->startContactsResetTask(accountId, deleteData, startSyncWhenFinished)
                   : JEX_E_INVALID_STATE;
}

void JexCommonClientPlatformContext::onHttpClientRequestComplete(const JexHTTPTransaction& transaction,
                                                                 JexResult result) {
  // A waiting task gets its transaction back (key 0 of its response): done
  // when answered, failed with the result otherwise; its reaction forgets it.
  JexClientTask* task = transaction.getParentTaskId() ? getTask(static_cast<uint32_t>(transaction.getParentTaskId()))
                                                      : nullptr;
  if (!task || task->isDone()) {
    if (!task)
      if (JexLogger* log = platformLog())
        log->error("HTTP Transaction %d doesn't have a task associated.", (int)transaction.getTransactionId());
    removeHTTPTransaction(transaction.getTransactionId());
    return;
  }
  JexIntArrayMap data(1);
  data.put(0, transaction);
  if (JexSucceeded(result)) {
    finishTask(task, JEX_TASK_STATE_SUCCEEDED, data, JexError());
    return;
  }
  removeHTTPTransaction(transaction.getTransactionId());
  task->setError(JexError(100, result));
  task->setTaskResponseData(data);
  scheduleCallback(task, 0);
}
