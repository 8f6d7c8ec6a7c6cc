// Start, stop and battery reports of the service.

#include "jexclientengine.h"

#include <csignal>
#include <new>

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTxStore.h"
#include "JexDwmDailyRollingFileAppender.h"
#include "JexDwmDebugConfig.h"
#include "JexDwmLogging.h"
#include "JexDwmQuillonConfig.h"
#include "JexEngineApi.h"
#include "JexLogger.h"
#include "JexSecurityUtils.h"
#include "JexWatchDog.h"
#include "Qel/Base/Log.h"
#include "Qel/System/Battery.h"
#include "Qel/System/PowerManager.h"

namespace {
constexpr long kWatchDogResetMillis = 900000L;

JexLogger* rootLog() { return JexLogger::getRootLogger(); }

// The relay's master key from the relay settings, before the first context
// is made; a malformed value is refused (and never logged).
void loadMasterKey() {
  JexString key;
  if (!JexDwmQuillonConfig().getMasterKey(key) || key.isEmpty()) return;
  const JexNarrowString digits = key.getNonUnicodeChars(JexStringEncoding::ISO88591, nullptr);
  if (JexSecurityUtils::setMasterKeySetting(digits.c_str())) return;
  if (JexLogger* log = rootLog()) log->error("The relay settings' master_key is not 32 hexadecimal digits; ignored");
}
void flushLogFile() {
  if (JexLogger* log = rootLog())
    if (auto* file = dynamic_cast<JexDwmDailyRollingFileAppender*>(log->getAppender(u"FileAppender"))) file->flush();
}
}  // namespace

Qel::App::Service* jexclientengine::CreateInstance() { return new (std::nothrow) jexclientengine(); }

jexclientengine::jexclientengine() : m_started(false), m_context(nullptr), m_charging(false) {}

jexclientengine::~jexclientengine() { Qel::System::PowerManager::SetChargingEventListener(nullptr); }

bool jexclientengine::OnAppInitializing(Qel::App::AppRegistry&) {
  // The service's output may go to a reader that ended (a log filter the
  // storage stopped): such a write fails, it never ends the service.
  std::signal(SIGPIPE, SIG_IGN);
  bool noLaunch = false;
  if (JexDwmDebugConfig::getBool(u"general", u"nolaunch", noLaunch) && noLaunch) return true;
  bool useWatchDog = false;
  if (JexDwmDebugConfig::getBool(u"general", u"use_watchdog", useWatchDog) && useWatchDog) {
    m_watchDog.reset(new (std::nothrow) JexWatchDog(this));
    if (!m_watchDog || JexFailed(m_watchDog->initialize())) {
      AppLog("Failed to initialize jex watch dog.");
      return false;
    }
    int count = m_watchDog->getCount() + 1;
    m_watchDog->setCount(count);
    long delay = JexWatchDog::startDelayFor(count);
    if (delay > 0) {
      AppLog("Starting jex client engine was delayed %d minutes", static_cast<int>(delay / 60000));
      if (JexSucceeded(m_watchDog->setTimer(delay))) return true;
      AppLog("Failed to set engine start timer");
      return false;
    }
  }
  if (Start()) return true;
  JexDwmLogging::destroyLogger();
  JexDwmDebugConfig::destroyDebugConfig();
  return false;
}

bool jexclientengine::Start() {
  int bufferSize = 10240;
  bool zipLogs = false;
  JexDwmDebugConfig::getInt(u"general", u"log_buffer_size", bufferSize);
  JexDwmDebugConfig::getBool(u"general", u"zip_logs", zipLogs);
  JexDwmLogging::createLogger(bufferSize, zipLogs);
  loadMasterKey();
  // The start's many changes of the configuration and the settings are
  // written once each, as it ends, not once a change (a first start made
  // some twenty synced writes of each).
  JexClientTxStore::CommitHold oneWriteEach;

  m_context = JexContextCreate(nullptr);
  if (!m_context) {
    // Without its stores (a full storage, say) the engine could neither keep
    // nor serve anything: it ends, and says why.
    static const char kCannotStart[] =
        "The sync engine cannot start: its data stores cannot be opened (is the storage full?); it ends";
    if (JexLogger* log = rootLog()) log->error(kCannotStart);
    flushLogFile();
    AppLog(kCannotStart);
    return false;
  }
  JexOnAppStart(m_context);
  JexClientConnectionManager* manager = m_context->getConnectionManager();
  if (JexIsProvisioned(m_context) && manager) manager->scheduleNextConnectionTransition();
  JexString osVersion, clientVersion;
  JexTransportProfile profile = JexGetDeviceProfileInfo(m_context);
  if (!profile.isNull()) {
    osVersion = profile.getString(7, JexString());
    clientVersion = profile.getString(3, JexString());
  }
  if (manager) {
    JexString relayHost = manager->getConnectionHost();
    if (JexLogger* log = rootLog())
      log->info("Jex client engine started. osVer=%ws, jexVer=%ws, relayHost=%ws\n", osVersion.c_str(),
                clientVersion.c_str(), relayHost.c_str());
    m_context->createInfoFile(nullptr);
  }
  flushLogFile();
  m_started = true;
  bool charging = false;
  if (Qel::System::Battery::IsCharging(charging) == E_SUCCESS) m_charging = charging;
  Qel::System::PowerManager::SetChargingEventListener(this);
  if (m_watchDog) m_watchDog->setTimer(kWatchDogResetMillis);
  return true;
}

bool jexclientengine::OnAppTerminating(Qel::App::AppRegistry&, bool) {
  if (m_started && m_watchDog) m_watchDog->setCount(0);
  if (JexLogger* log = rootLog()) log->info("Jex client engine shutting down...");
  Qel::System::PowerManager::SetChargingEventListener(nullptr);
  if (m_context) {
    JexOnAppStop(m_context);
    JexContextDestroy(m_context);
    m_context = nullptr;
  }
  JexDwmLogging::destroyLogger();
  JexDwmDebugConfig::destroyDebugConfig();
  return true;
}

void jexclientengine::OnLowMemory() {}

void jexclientengine::OnBatteryLevelChanged(Qel::App::BatteryLevel) {
  if (!m_context || m_context->getNumAccounts(false) == 0) return;
  int percent = 100;
  if (!m_charging && Qel::System::Battery::GetCurrentLevelInPercentage(percent) != E_SUCCESS) percent = 50;
  JexClientConnectionManager* manager = m_context->getConnectionManager();
  if (manager && manager->getDeviceInformation())
    manager->getDeviceInformation()->onBatteryLevelChanged(static_cast<uint8_t>(percent));
}

void jexclientengine::OnChargingStateChanged(bool charging) {
  if (m_started)
    if (JexLogger* log = rootLog())
      log->info("Charging mode changed, old: %d, new: %d", m_charging ? 1 : 0, charging ? 1 : 0);
  if (charging == m_charging) return;
  m_charging = charging;
  OnBatteryLevelChanged(Qel::App::BATTERY_FULL);
}
