// Device facts of the handset.

#include "JexDwmDeviceInformation.h"

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexDwmAsyncSocket.h"
#include "JexDwmDebugConfig.h"
#include "JexDwmNetManager.h"
#include "JexDwmValueConversions.h"
#include "JexDwmPortLog.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "Qel/System/Battery.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/Telephony/CallManager.h"
#include "Qel/Telephony/NetworkStatus.h"
#include "Qel/Telephony/SimInfo.h"

namespace {
JexLogger* log() { return jexPortLog(); }
const char* yesNo(bool value) { return value ? "true" : "false"; }
}  // namespace

JexDwmDeviceInformation::JexDwmDeviceInformation(Qel::Net::Wifi::WifiManager* wifiManager)
    : m_wifiManager(wifiManager), m_callService(false), m_dataService(false), m_roaming(false) {}

JexDwmDeviceInformation::~JexDwmDeviceInformation() {}

JexString JexDwmDeviceInformation::maskIdentity(const JexString& identity) {
  // A copy: handles share their text, and the identity itself stays whole.
  JexString masked;
  if (!identity.isNull()) masked.append(identity);
  uint32_t length = masked.getLength();
  uint32_t keep = length > 4 ? 4 : 0;
  for (uint32_t i = 0; i + keep < length; ++i) masked.replaceRange(u'*', i, 1);
  return masked;
}

void JexDwmDeviceInformation::initializeDeviceObservers() {
  result r = m_networkManager.Construct(*this);
  if (r != E_SUCCESS)
    if (JexLogger* l = log()) l->warning("initializeDeviceObservers failed to construct NetworkManager. Err=%d", r);
  if (m_wifiManager) {
    r = m_wifiManager->Construct(*this);
    if (r != E_SUCCESS)
      if (JexLogger* l = log()) l->warning("initializeDeviceObservers failed to construct WifiManager. Err=%d", r);
  }
}

uint32_t JexDwmDeviceInformation::getDeviceInformation(JexInformationKey key) {
  switch (key) {
    case JEX_INFO_BATTERY_LEVEL: return batteryLevel();
    case JEX_INFO_NETWORK_COVERAGE: return getPlatformNetworkFlags();
    case JEX_INFO_REGISTERED_NETWORK: return registeredNetwork();
    default: return 0;
  }
}

uint32_t JexDwmDeviceInformation::batteryLevel() {
  bool charging = false;
  if (Qel::System::Battery::IsCharging(charging) == E_SUCCESS && charging) {
    if (JexLogger* l = log()) l->debug("Device is in charge mode. We treat battery level as 100");
    return 100;
  }
  int level = 50;
  if (Qel::System::Battery::GetCurrentLevelInPercentage(level) != E_SUCCESS) level = 50;
  if (level >= 16 && level <= 20) level += 6;
  if (JexLogger* l = log()) l->debug("Battery level is %d", level);
  return static_cast<uint8_t>(level);
}

uint32_t JexDwmDeviceInformation::getPlatformNetworkFlags() {
  uint32_t flags = 0;
  Qel::Telephony::NetworkStatus status;
  if (m_networkManager.GetNetworkStatus(status) == E_SUCCESS) {
    if (status.IsCallServiceAvailable()) flags |= JEX_NET_FLAG_CALL;
    if (status.IsDataServiceAvailable()) flags |= JEX_NET_FLAG_DATA;
  }
  if (m_wifiManager && m_wifiManager->IsConnected()) flags |= JEX_NET_FLAG_WIFI;
  if (JexLogger* l = log()) l->debug("nNetworkFlags = %d", flags);
  return flags;
}

uint32_t JexDwmDeviceInformation::registeredNetwork() {
  if (getPlatformNetworkFlags() & JEX_NET_FLAG_WIFI) return 3;
  Qel::Telephony::NetworkStatus status;
  result r = m_networkManager.GetNetworkStatus(status);
  if (r != E_SUCCESS) {
    if (JexLogger* l = log()) l->warning("GetNetworkStatus failed. Err=%d", r);
    return 0;
  }
  m_roaming = status.IsRoaming();
  m_callService = status.IsCallServiceAvailable();
  m_dataService = status.IsDataServiceAvailable();
  JexLogger* l = log();
  if (l && JexLogger::getRootLogger() && JexLogger::getRootLogger()->isLevelEnabled(JEX_LOG_DEBUG))
    l->debug("GetNetworkStatus: hasCallService = %s, hasDataService = %s, isRoaming = %s", yesNo(m_callService),
             yesNo(m_dataService), yesNo(m_roaming));
  if (m_callService && m_dataService) {
    if (l) l->debug("Registered network is %s.", m_roaming ? "roaming network" : "home network");
    return m_roaming ? 2 : 1;
  }
  if (l) l->debug("Registered network don't have cs/ps service.");
  return 0;
}

void JexDwmDeviceInformation::onNetworkStatusChange(bool lost) {
  dropConnectionIfNecessary(lost);
  uint32_t flags = getPlatformNetworkFlags();
  onNetworkCoverageChanged(flags != 0, flags);
  onRegisteredNetworkChanged(registeredNetwork());
}

int JexDwmDeviceInformation::dataSocketBearer() const {
  auto* socket = m_connectionManager ? dynamic_cast<JexDwmAsyncSocket*>(m_connectionManager->getDataSocket()) : nullptr;
  return socket ? socket->getBearerType() : 0;
}

void JexDwmDeviceInformation::dropConnectionIfNecessary(bool lost) {
  if (!m_connectionManager) return;
  JexLogger* l = log();
  JexClientConnectionState state = m_connectionManager->getState();
  if (state == JEX_CONN_STATE_DISCONNECTED || state == JEX_CONN_STATE_DISCONNECTING) {
    if (l) l->info("dropConnectionIfNecessary already disco'd");
    return;
  }
  if (!m_connectionManager->getDataSocket()) return;
  uint32_t flags = getPlatformNetworkFlags();
  if (!lost) {
    int bearer = dataSocketBearer();
    if (l) l->info("dropConnectionIfNecessary checking socket with bearer %ws", JexDwmAsyncSocket::getBearerTypeString(bearer));
    bool drop = false;
    if ((bearer == 1 || bearer == 2) && (flags & JEX_NET_FLAG_WIFI)) {
      if (l) l->trace("dropConnectionIfNecessary has ps socket, wifi avail, drop ok");
      drop = true;
    } else if (bearer == 3 && !(flags & JEX_NET_FLAG_WIFI)) {
      if (l) l->trace("dropConnectionIfNecessary has wifi socket, wifi NOT avail, drop ok");
      drop = true;
    }
    if (!drop) {
      if (l) l->info("dropConnectionIfNecessary keeps existing connection");
      return;
    }
  }
  if (l) l->info("dropConnectionIfNecessary dropping connection");
  onNetworkCoverageChanged(false, 0);
}

void JexDwmDeviceInformation::OnTelephonyNetworkStatusChanged(const Qel::Telephony::NetworkStatus& status) {
  bool call = status.IsCallServiceAvailable(), data = status.IsDataServiceAvailable(), roaming = status.IsRoaming();
  JexLogger* root = JexLogger::getRootLogger();
  if (root && root->isLevelEnabled(JEX_LOG_DEBUG))
    if (JexLogger* l = log())
      l->debug("OnTelephonyNetworkStatusChanged: hasCallService = %s, hasDataService = %s, isRoaming = %s", yesNo(call),
               yesNo(data), yesNo(roaming));
  m_callService = call;
  m_dataService = data;
  m_roaming = roaming;
  onNetworkStatusChange(false);
}

void JexDwmDeviceInformation::OnWifiConnected(const Qel::Base::String&, result) {
  if (JexLogger* l = log()) l->debug("JexDwmDeviceInformation::OnWifiConnected");
  if (m_connectionManager) {
    JexClientContext* context = m_connectionManager->getContext();
    if (auto* manager = context ? dynamic_cast<JexDwmNetManager*>(context->getNetManager()) : nullptr)
      manager->setPreviousFailedConnectBearer(Qel::Net::NET_BEARER_NONE);
  }
  onNetworkStatusChange(false);
}

void JexDwmDeviceInformation::OnWifiDisconnected() {
  if (JexLogger* l = log()) l->debug("JexDwmDeviceInformation::OnWifiDisconnected");
  if (dataSocketBearer() == 3) onNetworkStatusChange(true);
}

void JexDwmDeviceInformation::OnWifiActivated(result) {
  if (JexLogger* l = log()) l->debug("JexDwmDeviceInformation::OnWifiActivated");
}

void JexDwmDeviceInformation::OnWifiDeactivated(result) {
  if (JexLogger* l = log()) l->debug("JexDwmDeviceInformation::OnWifiDeactivated");
}

void JexDwmDeviceInformation::OnWifiScanCompletedN(const Qel::Base::Collection::IList* list, result) {
  if (list) {
    const_cast<Qel::Base::Collection::IList*>(list)->RemoveAll(true);
    delete list;
  }
}

JexString JexDwmDeviceInformation::getMobileNumber() {
  JexString value;
  if (JexDwmDebugConfig::getString(u"device", u"msisdn", value)) return value;
  Qel::Base::String number;
  result r = Qel::System::SystemInfo::GetValue(Qel::Base::String(u"PhoneNumber"), number);
  if (r == E_SUCCESS) {
    value = qelStringToJexString(number);
    if (JexLogger* l = log()) l->info("getMobileNumber SUCCESS, msisdn='%ws'", maskIdentity(value).c_str());
    return value;
  }
  if (JexLogger* l = log()) l->warning("getMobileNumber FAILED (r=%d)", r);
  return JexString();
}

JexString JexDwmDeviceInformation::getSerialNumber() {
  JexString value;
  if (JexDwmDebugConfig::getString(u"device", u"imei", value)) return value;
  Qel::Base::String imei;
  result r = Qel::System::SystemInfo::GetImei(imei);
  if (r == E_SUCCESS) {
    value = qelStringToJexString(imei);
    if (JexLogger* l = log()) l->info("getSerialNumber Success, IMEI=%ws", maskIdentity(value).c_str());
    return value;
  }
  if (JexLogger* l = log()) l->warning("getSerialNumber failed. Err=%d", r);
  return JexString();
}

JexString JexDwmDeviceInformation::getSubscriberId() {
  JexString value;
  if (JexDwmDebugConfig::getString(u"device", u"imsi", value)) return value;
  Qel::Telephony::SimInfo sim;
  Qel::Base::String imsi;
  if (sim.Construct() == E_SUCCESS && sim.GetImsi(imsi) == E_SUCCESS) {
    value = qelStringToJexString(imsi);
    if (JexLogger* l = log()) l->info("getSubscriberId SUCCESS, IMSI='%ws'", maskIdentity(value).c_str());
  }
  if (value.isEmpty())
    if (JexLogger* l = log()) l->info("getSubscriberID FAILED");
  return value;
}

bool JexDwmDeviceInformation::getSimInfo(JexSimInfo& out) {
  Qel::Telephony::SimInfo sim;
  JexLogger* l = log();
  if (sim.Construct() != E_SUCCESS) {
    if (l) l->info("GetIccId FAILED");
    return false;
  }
  Qel::Base::String iccId;
  sim.GetIccId(iccId);
  JexString icc = qelStringToJexString(iccId);
  int mcc = sim.GetMcc(), mnc = sim.GetMnc();
  if (l) {
    l->info("GetIccId SUCCESS, iccId='%ws'", maskIdentity(icc).c_str());
    l->info("GetMcc SUCCESS, mcc='%d'", mcc);
    l->info("GetMnc SUCCESS, mnc='%d'", mnc);
  }
  JexDwmDebugConfig::getInt(u"device", u"mcc", mcc);
  JexDwmDebugConfig::getInt(u"device", u"mnc", mnc);
  out = JexSimInfo(icc, mcc, mnc);
  return true;
}

bool JexDwmDeviceInformation::isPhoneCallActive() {
  Qel::Telephony::CallManager calls;
  result r = calls.Construct();
  if (r != E_SUCCESS) {
    if (JexLogger* l = log()) l->warning("isPhoneCallActive failed to init CallManager. Err=%d", r);
    return false;
  }
  bool active = calls.GetCurrentCallType() == Qel::Telephony::TYPE_VOICE_CALL &&
                calls.GetCurrentCallStatus() == Qel::Telephony::CALL_STATUS_COMMUNICATING;
  if (JexLogger* l = log()) l->debug("isPhoneCallActive = %d", active ? 1 : 0);
  return active;
}

JexResult JexDwmDeviceInformation::setFastDormancyEnabled(bool) {
  JexClientContext* context = m_connectionManager ? m_connectionManager->getContext() : nullptr;
  auto* manager = context ? dynamic_cast<JexDwmNetManager*>(context->getNetManager()) : nullptr;
  Qel::Net::NetConnection* connection = manager ? manager->getNetConnection() : nullptr;
  JexLogger* l = log();
  if (!connection || !connection->GetNetConnectionInfo()) {
    if (l) l->warning("setFastDormancyEnabled called when no network is available - ignoring");
  } else if (connection->GetNetConnectionInfo()->GetBearerType() == Qel::Net::NET_BEARER_WIFI) {
    if (l) l->warning("setFastDormancyEnabled called when we are using wi-fi connection - ignoring");
  }
  return JEX_S_OK;
}
