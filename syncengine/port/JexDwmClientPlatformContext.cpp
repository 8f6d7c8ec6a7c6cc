// The handset's client context: hooks, network link and policies.

#include "JexDwmClientPlatformContext.h"

#include <new>

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientTaskProcessor.h"
#include "JexDeviceIPCDispatcher.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDwmDailyRollingFileAppender.h"
#include "JexDeviceAddressBook.h"
#include "JexDwmCalendarBook.h"
#include "JexDwmClientUpgradeHandler.h"
#include "JexDwmDebugConfig.h"
#include "JexDwmDeviceInformation.h"
#include "JexDwmHTTPClient.h"
#include "JexDwmNetManager.h"
#include "JexDwmOwnerOnly.h"
#include "JexDwmQuillonConfig.h"
#include "JexDwmResourceManager.h"
#include "JexDwmTimer.h"
#include "JexDwmValueConversions.h"
#include "JexEngineApi.h"
#include "JexError.h"
#include "JexDwmPortLog.h"
#include "JexZippedLogs.h"
#include "QelObject.h"
#include "Qel/Messaging/RecipientList.h"
#include "Qel/Messaging/SmsManager.h"
#include "Qel/Messaging/SmsMessage.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "JexDwmStorageRoom.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SystemInfo.h"

namespace {
JexLogger* log() { return jexPortLog(); }
// The relay host the resources name when nothing else does.
const char16_t kDefaultRelayHost[] = u"relay.example.net";
}  // namespace

JexClientContext* JexClientContext::create(void* appData) {
  return new (std::nothrow) JexDwmClientPlatformContext(appData);
}

JexDwmClientPlatformContext::JexDwmClientPlatformContext(void* appData) : JexCommonClientPlatformContext(appData) {
  bool diagnostics = false;
  if (JexDwmDebugConfig::getBool(u"general", u"task_diagnostics", diagnostics)) m_taskDiagnostics = diagnostics;
}

JexDwmClientPlatformContext::~JexDwmClientPlatformContext() { uninitialize(); }

JexDwmHTTPClient* JexDwmClientPlatformContext::getDwmHttpClient() const {
  return static_cast<JexDwmHTTPClient*>(m_httpClient);
}

JexDwmNetManager* JexDwmClientPlatformContext::getDwmNetManager() const {
  return static_cast<JexDwmNetManager*>(m_netManager);
}

JexResult JexDwmClientPlatformContext::initialize() {
  m_wifiManager.reset(new (std::nothrow) QelObject<Qel::Net::Wifi::WifiManager>());
  JexResult result = JexCommonClientPlatformContext::initialize();
  if (result != JEX_S_OK) return result;
  int level = JexLogger::getRootLogger() ? JexLogger::getRootLogger()->getLevel() : 0;
  if (JexDwmDebugConfig::getInt(u"general", u"log_level", level)) JexSetLogLevel(this, static_cast<uint32_t>(level));
  result = initCalendarBookManager();
  if (JexFailed(result)) return result;
  result = initSMSManager();
  if (JexFailed(result)) return result;
  JexDwmHTTPClient* http = new (std::nothrow) JexDwmHTTPClient(this, m_wifiManager.get());
  if (!http) return JEX_E_OUT_OF_MEMORY;
  http->addListener(this);
  m_httpClient = http;
  int minTimer = 0;
  if (JexDwmDebugConfig::getInt(u"general", u"min_timer", minTimer))
    if (auto* timer = dynamic_cast<JexDwmTimer*>(m_timer)) timer->setMinimumDelay(static_cast<uint32_t>(minTimer));
  return result;
}

JexResourceManager* JexDwmClientPlatformContext::createResourceManager() {
  JexResourceManager* manager = JexDwmResourceManager::createResourceManager(JexString(u"/Res"));
  if (manager && JexFailed(manager->initialize()))
    if (JexLogger* l = log()) l->warning("no resource file for the device locale - resource defaults apply");
  return manager;
}

JexResult JexDwmClientPlatformContext::initNetManager() {
  if (m_netManager) return JEX_S_OK;
  JexDwmNetManager* manager = new (std::nothrow) JexDwmNetManager(m_wifiManager.get());
  if (!manager) return JEX_E_OUT_OF_MEMORY;
  JexResult result = manager->initialize(this);
  if (JexFailed(result)) {
    if (JexLogger* l = log()) l->debug("failed to init net manager. err=%d", result);
    delete manager;
    return result;
  }
  m_netManager = manager;
  addLocalAsyncTask(JEX_TASK_START_ASYNC_SERVER, JexObject(), 0, false);
  return JEX_S_OK;
}

JexResult JexDwmClientPlatformContext::resume() {
  JexResult result = JexCommonClientPlatformContext::resume();
  if (result != JEX_S_OK) return result;
  JexString host;
  if (JexDwmDebugConfig::getString(u"relay", u"hostname", host)) {
    int port = 0;
    JexString provisionId;
    JexDwmDebugConfig::getInt(u"relay", u"port", port);
    JexDwmDebugConfig::getString(u"relay", u"provision_id", provisionId);
    JexConnectionSetRelayInfo(this, host, static_cast<uint16_t>(port), provisionId);
  }
  bool memoryCheck = false;
  if (JexDwmDebugConfig::getBool(u"general", u"memory_check", memoryCheck) && memoryCheck) {
    int interval = 3;
    JexDwmDebugConfig::getInt(u"general", u"mc_interval", interval);
    m_platformTaskProcessor->addLocalAsyncTask(JEX_TASK_MEMORY_CHECK, JexObject(), static_cast<uint32_t>(interval) * 1000, true);
  }
  int brandInterval = 0;
  if (JexDwmDebugConfig::getInt(u"general", u"brand_update_interval", brandInterval))
    setInstanceBrandSettingsUpdatePeriod(static_cast<long>(brandInterval) * 1000);
  int percent = -1;
  if (JexDwmDebugConfig::getInt(u"general", u"keepalive_percent", percent) && percent >= 0 && percent <= 100) {
    if (JexLogger* l = log()) l->debug("keepalive percent set to %d%%", percent);
    m_connectionManager->setKeepAlivePercent(percent);
  }
  return result;
}

void JexDwmClientPlatformContext::uninitialize() {
  if (!m_timer && !m_config) return;
  if (m_wifiManager) {
    if (m_httpClient) getDwmHttpClient()->setWifiManager(nullptr);
    if (m_netManager) getDwmNetManager()->setWifiManager(nullptr);
    if (m_connectionManager)
      if (auto* device = dynamic_cast<JexDwmDeviceInformation*>(m_connectionManager->getDeviceInformation()))
        device->setWifiManager(nullptr);
    m_wifiManager.reset();
  }
  JexCommonClientPlatformContext::uninitialize();
  m_addressBooks.clear();
  if (m_httpClient) {
    m_httpClient->removeListener(this);
    delete m_httpClient;
    m_httpClient = nullptr;
  }
  m_calendarBookManager.reset();
  m_smsManager.reset();
  if (JexLogger* l = log()) l->trace("JexDwmClientPlatformContext::uninitialize - SDK 2.0");
}

JexResult JexDwmClientPlatformContext::initCalendarBookManager() {
  m_calendarBookManager.reset(new (std::nothrow) JexDwmCalendarBookManager(this));
  if (!m_calendarBookManager) return JEX_E_OUT_OF_MEMORY;
  return m_calendarBookManager->initialize();
}

JexResult JexDwmClientPlatformContext::initSMSManager() {
  m_smsManager.reset(new (std::nothrow) QelObject<Qel::Messaging::SmsManager>());
  if (!m_smsManager) return JEX_E_OUT_OF_MEMORY;
  result r = m_smsManager->Construct(*this);
  if (r != E_SUCCESS) {
    if (JexLogger* l = log()) l->warning("failed to construct SMS manager. Err=%d", static_cast<int>(r));
    m_smsManager.reset();
    return qelResultToJexResult(r);
  }
  int port = m_resourceManager->getInt(u"common_strings", u"push.trigger_port", 0);
  r = m_smsManager->AddSmsEventListener(port, *this);
  if (r == E_SUCCESS) {
    if (JexLogger* l = log()) l->info("listening for sms on port %d", port);
  } else if (JexLogger* l = log()) {
    l->warning("failed to register our sms port. Err=%d", static_cast<int>(r));
  }
  return JEX_S_OK;
}

JexResult JexDwmClientPlatformContext::sendSMSPlat(const JexString& recipient, const JexString& text) {
  JexLogger* l = log();
  if (l) l->info("Sending sms to: %ws", JexDwmDeviceInformation::maskIdentity(recipient).c_str());
  Qel::Messaging::RecipientList recipients;
  if (l) l->trace("creating sms recipient");
  result r = recipients.Add(Qel::Messaging::RECIPIENT_TYPE_TO, jexStringToQelString(recipient));
  if (r == E_SUCCESS) {
    Qel::Messaging::SmsMessage message;
    if (l) l->trace("creating sms object");
    r = message.SetText(jexStringToQelString(text));
    if (r == E_SUCCESS) {
      if (l) l->trace("sending sms message");
      r = m_smsManager ? m_smsManager->Send(message, recipients, false) : E_INVALID_STATE;
    }
  }
  if (l) l->trace("sendSMSPlat complete (%d)", static_cast<int>(r));
  JexResult converted = qelResultToJexResult(r);
  if (JexFailed(converted)) onMsisdnValidationOverSmsComplete(JexError(100, JEX_E_UTILITY_ERROR), JexString());
  return converted;
}

void JexDwmClientPlatformContext::OnSmsMessageSent(result r) {
  if (r == E_SUCCESS) {
    if (JexLogger* l = log()) l->info("OnSmsMessageSent E_SUCCESS");
    return;
  }
  if (JexLogger* l = log()) l->warning("OnSmsMessageSent FAILED, %d", static_cast<int>(r));
  onMsisdnValidationOverSmsComplete(JexError(100, JEX_E_UTILITY_ERROR), JexString());
}

JexString JexDwmClientPlatformContext::extractTriggerText(const JexString& text) {
  const struct {
    const char16_t* start;
    const char16_t* end;
    int32_t minimumGap;
  } delimiters[] = {{u"//SV", u"//VS", 5}, {u"SV", u"VS", 3}};
  for (const auto& d : delimiters) {
    int32_t first = text.find(d.start);
    int32_t last = text.findLast(d.end);
    if (first < 0 || last < 0 || last < first + d.minimumGap) continue;
    uint32_t endLength = static_cast<uint32_t>(std::char_traits<char16_t>::length(d.end));
    JexString trigger = text.substring(static_cast<uint32_t>(first), static_cast<uint32_t>(last - first) + endLength);
    return trigger.trim();
  }
  return JexString(text.c_str());
}

void JexDwmClientPlatformContext::OnSmsMessageReceived(int port, const Qel::Base::DateTime&,
                                                       const Qel::Messaging::SmsMessage& message) {
  JexString trigger = extractTriggerText(qelStringToJexString(message.GetText()));
  if (JexLogger* l = log())
    l->info("port %d received %d bytes sms '%ws'", port, static_cast<int>(trigger.getLength()), trigger.c_str());
  JexConnectionProcessTriggerData(this, trigger.c_str());
}

JexClientUpgradeHandler* JexDwmClientPlatformContext::createPlatformUpgradeHandler(
    JexClientTransportManager* transportManager) {
  return new (std::nothrow) JexDwmClientUpgradeHandler(transportManager, m_resourceManager);
}

JexDeviceInformation* JexDwmClientPlatformContext::createDeviceInformation() {
  return new (std::nothrow) JexDwmDeviceInformation(m_wifiManager.get());
}

JexResult JexDwmClientPlatformContext::establishNetworkLinkPlat() {
  bool allowWifi = true;
  JexDwmDebugConfig::getBool(u"general", u"allow_wifi_always", allowWifi);
  JexResult result = getDwmNetManager() ? getDwmNetManager()->establishNetworkLink(allowWifi) : JEX_E_INVALID_STATE;
  if (JexFailed(result) && m_connectionManager) m_connectionManager->onEstablishNetworkLinkComplete(result);
  return result;
}

void JexDwmClientPlatformContext::cancelEstablishNetworkLinkPlat() {
  if (getDwmNetManager()) getDwmNetManager()->teardownNetworkLink();
  if (m_connectionManager) m_connectionManager->onCancelNetworkLinkComplete();
}

void JexDwmClientPlatformContext::onNetworkLinkEstablished(JexResult result) {
  if (JexLogger* l = log()) l->trace("onNetworkLinkEstablished");
  if (m_connectionManager) m_connectionManager->onEstablishNetworkLinkComplete(result);
}

void JexDwmClientPlatformContext::onNetworkLinkLost() {
  if (JexLogger* l = log()) l->trace("onNetworkLinkLost");
  if (m_ipcManager) m_ipcManager->restartServersHostedOnCurrentIp();
  if (m_connectionManager)
    if (auto* device = dynamic_cast<JexDwmDeviceInformation*>(m_connectionManager->getDeviceInformation()))
      device->onNetworkStatusChange(true);
}

JexString JexDwmClientPlatformContext::getRootDataFilePath() {
  if (m_rootDataPath.isEmpty()) {
    JexString path(getRootMsgDirectory().c_str());
    path.append(u"/data");
    std::unique_ptr<JexAbstractFile> folder(JexAbstractFile::instantiate(path.c_str()));
    if (!folder || (!folder->exists() && !folder->createDir())) {
      if (JexLogger* l = log()) l->debug("failed to create root data dir '%ws' - using default", path.c_str());
      path.assign(u"/Home/data");
      folder.reset(JexAbstractFile::instantiate(path.c_str()));
      if (folder && !folder->exists()) folder->createDir();
    }
    dwm_setOwnerOnly(jexStringToQelString(path));
    m_rootDataPath = path;
    if (JexLogger* l = log()) l->debug("using root data dir '%ws'", m_rootDataPath.c_str());
  }
  return JexString(m_rootDataPath.c_str());
}

void JexDwmClientPlatformContext::getMailContentTypeSupport(JexObjectList& list) {
  list.add(JexString(u"text/html"));
  list.add(JexString(u"text/plain"));
}

JexResult JexDwmClientPlatformContext::checkStorageSpaces() {
  constexpr long long kStorageFloorBytes = 1 << 20;
  long long free = 0;
  // Free space that cannot be read is no reason to stop.
  if (Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"AvailableInternalStorage"), free) == E_SUCCESS &&
      free < kStorageFloorBytes)
    return JEX_E_DISK_FULL;
  return JEX_S_OK;
}

// A file-size limit refuses a store that grows while free space shows
// room: a probe tells.
JexResult JexDwmClientPlatformContext::checkStoresCanGrow() { return JexDwmStorageRoom(getRootDataFilePath()).check(); }

int JexDwmClientPlatformContext::needToSetLogLevelBySettings() {
  int value = 1;
  if (Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"LevelofDebugging4Qel"), value) != E_SUCCESS) value = 1;
  return value;
}

bool JexDwmClientPlatformContext::isLimitedConnectionReason(int reason) {
  return (reason >= 1 && reason <= 12) || (reason >= 19 && reason <= 21);
}

int JexDwmClientPlatformContext::getTaskMaxDelayCount(JexClientTask* task) {
  // The relay transport keeps no disconnect reason yet: 0, not limited.
  int lastReason = 0;
  if (JexLogger* l = log())
    l->info("Get Task Max Delay Count, last connection reason %d, mannual send recv %d", lastReason,
            isManualSendReceive() ? 1 : 0);
  if (task && task->getTaskType() == JEX_TASK_REGISTER_WITH_CONNECTOR) return 10;
  return isLimitedConnectionReason(lastReason) ? 1 : 8;
}

int JexDwmClientPlatformContext::getMinTimeBetweenMultipleUpdatesMs(uint16_t) {
  int delay = 100;
  if (JexDwmDebugConfig::getInt(u"general", u"min_sync_item_processing_delay", delay)) return delay;
  if (m_modelName.isEmpty()) {
    Qel::Base::String model;
    if (Qel::System::SystemInfo::GetValue(Qel::Base::String(u"ModelName"), model) == E_SUCCESS)
      m_modelName = qelStringToJexString(model);
  }
  return delay;
}

JexResult JexDwmClientPlatformContext::initRelayInfo() {
  JexString host = JexConnectionGetRelayHost(this);
  int port = JexConnectionGetRelayPort(this);
  JexDwmQuillonConfig relaySettings;
  if (host.isEmpty()) {
    relaySettings.getRelayHostname(host);
    if (port == 0) relaySettings.getRelayPort(port);
  }
  if (host.isEmpty()) host = m_resourceManager->getString(u"common_strings", u"general.relay_host", kDefaultRelayHost);
  if (port == 0) port = m_resourceManager->getInt(u"common_strings", u"general.relay_port", 7735);
  JexNarrowString narrow = host.getNonUnicodeChars(JexStringEncoding::ISO88591, nullptr);
  JexConnectionSetRelayInfo(this, narrow.c_str(), static_cast<uint16_t>(port));
  return JEX_S_OK;
}

// ---- The handset's description: device profile, info file, log archives.

namespace {
JexString systemValue(const char16_t* key) {
  Qel::Base::String value;
  if (Qel::System::SystemInfo::GetValue(Qel::Base::String(key), value) != E_SUCCESS) return JexString();
  return qelStringToJexString(value);
}

const char16_t kInfoFilePath[] = u"/Home/jexinfo.log";
const char16_t kInfoTempPath[] = u"/Home/jexinfo.tmp";
const char16_t kLogFolder[] = u"/Home/logs";
const char16_t kCurrentLogFile[] = u"/Home/logs/jex.log";
}  // namespace

JexResult JexDwmClientPlatformContext::createDefaultDeviceProfile(bool force) {
  JexTransportProfile stored = JexGetDeviceProfileInfo(this);
  JexString clientVersion;
  clientVersion.format(JexStringEncoding::UTF8, "%ls",
                       m_resourceManager->getString(u"common_strings", u"general.binary_version", u"0.0.0.0").c_str());
  JexString brandId;
  JexDwmQuillonConfig relaySettings;
  if (!relaySettings.getBrandId(brandId))
    brandId = m_resourceManager->getString(u"common_strings", u"general.brand_id", u"default");
  JexString triggerHeader = m_resourceManager->getString(u"common_strings", u"push.trigger_header", u"");
  int triggerPort = m_resourceManager->getInt(u"common_strings", u"push.trigger_port", 0);
  bool useTrigger = m_resourceManager->getBoolean(u"common_strings", u"push.dwm.enable_trigger", false);
  int triggerMode = useTrigger ? 2 : 0;
  JexString model = systemValue(u"ModelName");
  if (!stored.isNull() && !force) {
    if (stored.getString(3, JexString()).equalsIgnoreCase(clientVersion)) return JEX_S_OK;
    stored.put(5, brandId);
    stored.put(3, clientVersion);
    stored.putInt(109, triggerMode);
    stored.put(110, model);
    return JexSetDeviceProfileInfo(this, stored);
  }
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  JexString hardwareId = device ? device->getSerialNumber() : JexString();
  JexString mobile = device ? device->getMobileNumber() : JexString();
  JexString imsi = device ? device->getSubscriberId() : JexString();
  JexString locale = m_resourceManager->getDeviceLocaleString();
  JexString vendor(u"Norwend");
  JexTransportProfile profile = JexTransportProfile::createDeviceProfile(
      JexString(u"norwend lumora"), clientVersion, JexTransportProfile::getAllCodecs(), mobile, JexString(u"lumora"),
      vendor, model, systemValue(u"PlatformVersion"), hardwareId, brandId, locale, JexString(u"lumora"), model,
      JexString(JexObject()), triggerPort, triggerHeader, imsi);
  profile.putInt(109, triggerMode);
  if (JexLogger* l = log())
    l->info("\r\n---DeviceProfile---\r\n  Client Version: %ls\r\n  Mobile: %ls\r\n  Vendor: %ls\r\n  Model: %ls\r\n  OS: "
            "%ls\r\n  HardwareID: %ls\r\n  BrandID: %ls\r\n  Locale: %ls\r\n  TriggerHdr: %ls\r\n  UseTrigger:%ls\r\n"
            "-----------",
            clientVersion.c_str(), JexDwmDeviceInformation::maskIdentity(mobile).c_str(), vendor.c_str(),
            model.c_str(), u"Lumora", JexDwmDeviceInformation::maskIdentity(hardwareId).c_str(), brandId.c_str(),
            locale.c_str(), triggerHeader.c_str(), useTrigger ? u"true" : u"false");
  return JexSetDeviceProfileInfo(this, profile);
}

void JexDwmClientPlatformContext::prepareForAccountCreation() {
  JexTransportProfile stored = JexGetDeviceProfileInfo(this);
  JexString oldLocale = stored.isNull() ? JexString() : stored.getString(106, JexString());
  JexString newLocale = m_resourceManager->getDeviceLocaleString();
  if (oldLocale.isEmpty() || newLocale.isEmpty() || oldLocale.equalsIgnoreCase(newLocale)) return;
  if (JexLogger* l = log())
    l->info("locale change detected: old locale %ws, new locale %ws", oldLocale.c_str(), newLocale.c_str());
  JexResult result = createDefaultDeviceProfile(true);
  if (JexSucceeded(result))
    JexSendPendingDeviceProfileInfoUpdates(this);
  else if (JexLogger* l = log())
    l->error("failed to reset device profile. err=0x%x)", result);
}

JexString JexDwmClientPlatformContext::infoFileHostLine(JexClientTask* task, bool existed) {
  JexString relayHost = m_connectionManager ? m_connectionManager->getConnectionHost() : JexString();
  JexString hostLine;
  JexObject gsd = getGlobalSettingValue(JEX_SETTING_GSD_ENABLED);
  bool lookupOn = !gsd.isNull() && gsd.getType() == JEX_TYPE_BOOLEAN && JexBoolean(gsd).getValue();
  if (!lookupOn) return hostLine.format(u"host=%ls\n", relayHost.c_str());
  hostLine.assign(u"host=unresolved\n");
  JexString relayName;
  JexDwmQuillonConfig relaySettings;
  JexObject outcome = getGlobalSettingValue(JEX_SETTING_GSD_OUTCOME);
  int known = outcome.isNull() || outcome.getType() != JEX_TYPE_INT ? -1 : JexInteger(outcome).getValue();
  if (relaySettings.getRelayHostname(relayName) && !relayName.isEmpty()) {
    hostLine.format(u"host=%ls\n", relayName.c_str());
  } else if (existed && known == 1) {
    hostLine.assign(u"host=no POS available\n");
  } else if (existed && known == 2) {
    hostLine.format(u"host=%ls\n", relayHost.c_str());
  }
  if (task) {
    if (task->getTaskState() == JEX_TASK_STATE_DONE && task->getErrorCode() == 0) {
      setGlobalSettingValue(JEX_SETTING_GSD_OUTCOME, 0, JexInteger(2));
      hostLine.format(u"host=%ls\n", relayHost.c_str());
    } else if (task->getErrorCode() == 6019) {
      setGlobalSettingValue(JEX_SETTING_GSD_OUTCOME, 0, JexInteger(1));
      hostLine.assign(u"host=no POS available\n");
    }
  }
  return hostLine;
}

void JexDwmClientPlatformContext::createInfoFile(JexClientTask* task) {
  JexTransportProfile profile = JexGetDeviceProfileInfo(this);
  std::unique_ptr<JexAbstractFile> info(JexAbstractFile::instantiate(kInfoFilePath));
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(kInfoTempPath));
  if (!info || !file) return;
  // A write cut short by a stop leaves the temporary file: that run had an
  // info file too.
  bool existed = info->exists() || file->exists();
  if (!existed) setGlobalSettingValue(JEX_SETTING_GSD_OUTCOME, 0, JexInteger(0));
  JexString brand = profile.isNull() ? JexString() : profile.getString(5, JexString());
  JexObject gsd = getGlobalSettingValue(JEX_SETTING_GSD_ENABLED);
  bool lookupOn = !gsd.isNull() && gsd.getType() == JEX_TYPE_BOOLEAN && JexBoolean(gsd).getValue();
  JexObject url = getGlobalSettingValue(JEX_SETTING_GSD_URL);
  JexString gsdUrl = url.isNull() || url.getType() != JEX_TYPE_STRING ? JexString() : JexString(url);
  JexString version = profile.isNull() ? JexString() : profile.getString(3, JexString());
  JexString text;
  text.format(u"brand=%ls\n", brand.c_str());
  text.formatAppend(u"gsd=%ls\n", lookupOn ? u"on" : u"off");
  text.formatAppend(u"gsdurl=%ls\n", gsdUrl.c_str());
  text.append(infoFileHostLine(task, existed));
  text.formatAppend(u"jexver=%ls\n", version.c_str());
  writeWholeFile(kInfoFilePath, kInfoTempPath, text);
}

bool JexDwmClientPlatformContext::writeWholeFile(const char16_t* path, const char16_t* temp, const JexString& text) {
  // Written whole to a temporary file that then takes the file's place, so
  // a stop never leaves a half-written one.
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(temp));
  if (!file || !file->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 0)) return false;
  dwm_setOwnerOnly(Qel::Base::String(temp));
  JexNarrowString bytes = text.getNonUnicodeChars(JexStringEncoding::UTF8, nullptr);
  int32_t length = static_cast<int32_t>(bytes.getLength());
  bool written = file->write(reinterpret_cast<const uint8_t*>(bytes.c_str()), length) == length &&
                 JexSucceeded(file->flush());
  file->close();
  if (!written) {
    file->deleteFile(false);
    return false;
  }
  return JexSucceeded(file->renameOver(temp, path));
}

JexObjectList JexDwmClientPlatformContext::getLogDirectories() {
  JexObjectList folders;
  folders.add(JexString(kLogFolder));
  return folders;
}

JexObjectList JexDwmClientPlatformContext::getLogFilePaths() {
  JexString rolledName(u"jex.zip");
  JexLogger* root = JexLogger::getRootLogger();
  if (auto* appender = root ? dynamic_cast<JexDwmDailyRollingFileAppender*>(root->getAppender(u"FileAppender")) : nullptr) {
    appender->flush();
    appender->rollOverBeforeSendLogs();
    JexString zip = appender->getRolledZipPackageName();
    int32_t slash = zip.findLast(u'/');
    rolledName = slash >= 0 ? zip.substring(static_cast<uint32_t>(slash + 1), zip.getLength() - slash - 1) : zip;
  }
  JexObjectList archives;
  JexObjectList folders = getLogDirectories();
  for (uint32_t f = 0; f < folders.getSize(); ++f) {
    JexString folder(folders.getAt(f));
    JexDateTime now = JexDateTime::now(true);
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    now.getDateComponents(&year, &month, &day, &hour, &minute, &second, nullptr, nullptr);
    JexString archive(folder.c_str());
    archive.append(u"/send-logs");
    archive.formatAppend(JexStringEncoding::UTF8, " %.4d-%.2d-%.2d %.2d.%.2d.%.2d.zip", year, month, day, hour, minute,
                         second);
    JexObjectList collected;
    std::unique_ptr<JexAbstractFile> dir(JexAbstractFile::instantiate(folder.c_str()));
    for (std::unique_ptr<JexAbstractFile> child(dir ? dir->getFirstChildFile() : nullptr); child;
         child.reset(dir->getNextChildFile())) {
      JexString path = child->getFullFileName();
      if ((path.endsWith(JexString(u".log")) && !path.equals(JexString(kCurrentLogFile))) ||
          path.endsWith(rolledName))
        collected.add(path);
    }
    if (collected.isEmpty()) continue;
    std::unique_ptr<JexZippedLogs> zip(JexZippedLogs::open(archive));
    if (!zip || JexFailed(zip->getStatus())) continue;
    for (uint32_t i = 0; i < collected.getSize(); ++i) {
      JexString path(collected.getAt(i));
      if (!path.endsWith(JexString(u".log")) && !path.endsWith(JexString(u".zip"))) continue;
      int32_t slash = path.findLast(u'/');
      JexString name = path.substring(static_cast<uint32_t>(slash + 1), path.getLength() - slash - 1);
      if (JexFailed(zip->add(path, 15, name))) break;
    }
    zip->close();
    dwm_setOwnerOnly(jexStringToQelString(archive));
    archives.add(archive);
  }
  return archives;
}
