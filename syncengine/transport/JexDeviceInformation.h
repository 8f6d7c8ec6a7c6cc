#pragma once
// The engine's view of the handset's power and radio state: the last known
// battery level, whether there is network coverage and which kind of
// network the handset is registered on. Each change becomes a decision
// about the relay link: a new reconnect wait and next transition, the
// connection profile of the registered network, or a dropped link when
// coverage is lost. Also the hooks through which the engine reaches the
// handset's telephony and identities; this base answers them with neutral
// defaults and the platform subclass overrides what it can. Owned by the
// connection manager; main thread only; logs to "qxapi.device".

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexResult.h"
#include "JexString.h"

class JexClientConnectionManager;
class JexConnectionSettings;

typedef uint32_t JexInformationKey;
constexpr JexInformationKey JEX_INFO_BATTERY_LEVEL = 0;
constexpr JexInformationKey JEX_INFO_NETWORK_COVERAGE = 1;
constexpr JexInformationKey JEX_INFO_REGISTERED_NETWORK = 2;

// How a fact is observed.
constexpr uint8_t JEX_INFO_MODE_NONE = 0;
constexpr uint8_t JEX_INFO_MODE_POLLED = 1;
constexpr uint8_t JEX_INFO_MODE_EVENTS = 2;

// The network the handset is registered on: 0 no service, 1 home,
// 2 roaming, 3 Wi-Fi, 4 a fourth kind.
typedef uint8_t JexRegisteredNetwork;

// Poll tasks of the client context.
constexpr uint32_t JEX_TASK_CONN_MAN_BATTERY_POLL = 5;
constexpr uint32_t JEX_TASK_CONN_MAN_NETWORK_COVERAGE_POLL = 6;
constexpr uint32_t JEX_TASK_CONN_MAN_REGISTERED_NETWORK_POLL = 7;

// The SIM's card id and network codes.
class JexSimInfo {
 public:
  JexSimInfo() : m_mcc(0), m_mnc(0) {}
  JexSimInfo(const JexString& iccId, int mcc, int mnc) : m_iccId(iccId), m_mcc(mcc), m_mnc(mnc) {}
  const JexString& getIccId() const { return m_iccId; }
  int getMcc() const { return m_mcc; }
  int getMnc() const { return m_mnc; }

 private:
  JexString m_iccId;
  int m_mcc;
  int m_mnc;
};

class JexDeviceInformation {
 public:
  JexDeviceInformation() {}
  virtual ~JexDeviceInformation() {}
  JexDeviceInformation(const JexDeviceInformation&) = delete;
  JexDeviceInformation& operator=(const JexDeviceInformation&) = delete;

  // Called once by the manager's constructor.
  void initializeDeviceInformation(JexClientConnectionManager* manager, JexConnectionSettings* settings);
  JexClientConnectionManager* getConnectionManager() const { return m_connectionManager; }
  // Starts the platform observers and reads or polls each fact once.
  void startObservers();

  virtual void initializeDeviceObservers() = 0;
  virtual bool isPhoneCallActive() { return false; }
  virtual bool isEmergencyCallbackMode() { return false; }
  virtual JexResult makeVoiceCall(const JexString&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult sendSMS(const JexString&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult showInBrowser(const JexString&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult openFileInViewer(const JexString&) { return JEX_E_UNSUPPORTED; }
  virtual JexString getSerialNumber() { return JexString(u""); }
  virtual JexString getMobileNumber() { return JexString(u""); }
  virtual JexString getSubscriberId() { return JexString(u""); }
  virtual JexIntArrayMap getTimeZoneMap() { return JexIntArrayMap(); }
  virtual JexResult haveTimeZone(bool&) { return JEX_E_UNSUPPORTED; }
  virtual bool getSimInfo(JexSimInfo&) { return false; }
  virtual JexResult setFastDormancyEnabled(bool) { return JEX_E_UNSUPPORTED; }
  // At or below: the battery is bad. From: it is good again.
  virtual uint8_t getMinBatteryLevelDisconnect() const { return 20; }
  virtual uint8_t getMinBatteryLevelReconnect() const { return 30; }
  virtual uint8_t getDeviceInformationMode(JexInformationKey key) = 0;
  virtual uint32_t getDeviceInformation(JexInformationKey key) = 0;

  // The global setting smart_power_mgmt; on when absent.
  bool isSmartPowerMgmtEnabled() const;
  bool isBatteryBad() const;
  bool isBatteryGood() const;
  bool wasOldBatteryBad() const;
  void resetOldBatteryBad() { m_previousBatteryLevel = m_batteryLevel; }

  // Reports from the platform. A battery level of 0 is read again.
  void onBatteryLevelChanged(uint8_t level);
  void onNetworkCoverageChanged(bool hasCoverage, unsigned long detail);
  void onRegisteredNetworkChanged(JexRegisteredNetwork network);
  void processBatteryLevelChanged(uint8_t level);
  void processNetworkCoverageChanged(bool hasCoverage, unsigned long detail);
  void processRegisteredNetworkChanged(JexRegisteredNetwork network);
  // Read, process and queue the next poll.
  void pollBattery();
  void pollNetworkCoverage();
  void pollRegisteredNetwork();

  uint8_t getBatteryLevel() const { return m_batteryLevel; }
  uint8_t getPreviousBatteryLevel() const { return m_previousBatteryLevel; }
  bool hasNetworkCoverage() const { return m_hasNetworkCoverage; }
  unsigned long getCoverageDetail() const { return m_coverageDetail; }
  JexRegisteredNetwork getRegisteredNetwork() const { return m_registeredNetwork; }

 protected:
  JexClientConnectionManager* m_connectionManager = nullptr;

 private:
  bool isProvisioned() const;
  void reschedule();
  void queuePoll(uint32_t taskType, uint32_t delayMs);

  JexConnectionSettings* m_connectionSettings = nullptr;
  JexRegisteredNetwork m_registeredNetwork = 1;
  uint8_t m_batteryLevel = 100;
  uint8_t m_previousBatteryLevel = 100;
  bool m_hasNetworkCoverage = true;
  unsigned long m_coverageDetail = 0;
  bool m_observersStarted = false;
};
