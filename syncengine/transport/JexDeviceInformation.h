#pragma once
// What the connection side knows of the handset: battery level, network
// coverage and the registered network, read on request and reported on
// change, and the handset's identities. The platform subclass answers;
// this base keeps the last reported values. Owned by the connection
// manager; main thread only.

#include <cstdint>

#include "JexResult.h"
#include "JexString.h"

class JexClientConnectionManager;

typedef uint32_t JexInformationKey;
constexpr JexInformationKey JEX_INFO_BATTERY_LEVEL = 0;
constexpr JexInformationKey JEX_INFO_NETWORK_COVERAGE = 1;
constexpr JexInformationKey JEX_INFO_REGISTERED_NETWORK = 2;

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
  JexDeviceInformation() : m_connectionManager(nullptr), m_observersStarted(false), m_battery(0), m_coverage(false),
                           m_coverageFlags(0), m_registeredNetwork(0) {}
  virtual ~JexDeviceInformation() {}
  JexDeviceInformation(const JexDeviceInformation&) = delete;
  JexDeviceInformation& operator=(const JexDeviceInformation&) = delete;

  void setConnectionManager(JexClientConnectionManager* manager) { m_connectionManager = manager; }
  JexClientConnectionManager* getConnectionManager() const { return m_connectionManager; }
  // Starts the platform observers once.
  void startObservers();

  virtual void initializeDeviceObservers() {}
  virtual bool isPhoneCallActive() { return false; }
  virtual JexResult makeVoiceCall(const JexString&) { return JEX_S_OK; }
  virtual JexResult sendSMS(const JexString&, const JexString&) { return JEX_S_OK; }
  virtual JexResult showInBrowser(const JexString&) { return JEX_S_OK; }
  virtual JexResult openFileInViewer(const JexString&) { return JEX_E_UNSUPPORTED; }
  virtual JexString getSerialNumber() = 0;
  virtual JexString getMobileNumber() = 0;
  virtual JexString getSubscriberId() = 0;
  virtual JexResult haveTimeZone(bool& out) {
    out = false;
    return JEX_S_OK;
  }
  virtual bool getSimInfo(JexSimInfo& out) { return false; }
  virtual JexResult setFastDormancyEnabled(bool) { return JEX_S_OK; }
  virtual uint8_t getMinBatteryLevelDisconnect() { return 15; }
  virtual uint8_t getDeviceInformationMode(JexInformationKey) { return 0; }
  virtual uint32_t getDeviceInformation(JexInformationKey key) = 0;

  // Reports of changes from the platform.
  void onBatteryLevelChanged(uint8_t percent);
  void onNetworkCoverageChanged(bool covered, uint32_t flags);
  void onRegisteredNetworkChanged(uint32_t network);

  uint8_t getLastBatteryLevel() const { return m_battery; }
  bool getLastCoverage() const { return m_coverage; }
  uint32_t getLastCoverageFlags() const { return m_coverageFlags; }
  uint32_t getLastRegisteredNetwork() const { return m_registeredNetwork; }

 protected:
  JexClientConnectionManager* m_connectionManager;

 private:
  bool m_observersStarted;
  uint8_t m_battery;
  bool m_coverage;
  uint32_t m_coverageFlags;
  uint32_t m_registeredNetwork;
};
