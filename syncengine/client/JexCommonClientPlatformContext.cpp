// Initialisation order of the handset's client context.

#include "JexCommonClientPlatformContext.h"

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexDeviceAddressBook.h"
#include "JexCommonClientCommonResources.h"
#include "JexCommonClientMailStore.h"
#include "JexCommonClientTaskProcessor.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexResourceManager.h"
#include "JexTimer.h"
#include "JexTransportProfile.h"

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
  if (needToSetLogLevelBySettings() != 0) {
    JexObject level = m_config->getSetting(JEX_SETTING_LOG_LEVEL);
    if (!level.isNull() && level.getType() == JEX_TYPE_INT)
      if (JexLogger* root = JexLogger::getRootLogger()) root->setLevel(static_cast<JexLogLevel>(JexInteger(level).getValue()));
  }
  result = createDefaultDeviceProfile(deviceChangedSinceProfile());
  if (JexFailed(result)) return result;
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
  std::unique_ptr<JexCommonClientMailStore> store(createMailStore());
  if (!store) return JEX_E_OUT_OF_MEMORY;
  const JexResult result = store->initialize();
  if (JexFailed(result)) return result;
  m_mailStore = std::move(store);
  return JEX_S_OK;
}

JexDeviceAddressBook* JexCommonClientPlatformContext::getAddressBook(JexClientAccount*) { return m_addressBook.get(); }

bool JexCommonClientPlatformContext::deviceChangedSinceProfile() {
  JexTransportProfile stored(m_config->getValue(JEX_CFG_DEVICE_PROFILE));
  if (stored.isNull()) return false;
  JexDeviceInformation* device = m_connectionManager->getDeviceInformation();
  if (device && !stored.getString(112, JexString()).equals(device->getSubscriberId())) return true;
  JexString locale = stored.getString(106, JexString());
  return !locale.isEmpty() && !locale.equalsIgnoreCase(m_resourceManager->getDeviceLocaleString());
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
