#pragma once
// The handset's device information: battery level, network flags and the
// registered network from the platform, the identities (phone number, IMEI,
// IMSI, SIM), and the reaction to telephony and Wi-Fi changes, which drops a
// relay connection whose bearer went away or should give way to Wi-Fi.
// Identities are masked in every log line. Owned by the connection manager;
// all log lines go to "plat.dwm"; main thread only.

#include "JexDeviceInformation.h"
#include "Qel/Net/Wifi/IWifiManagerEventListener.h"
#include "Qel/Telephony/ITelephonyNetworkEventListener.h"
#include "Qel/Telephony/NetworkManager.h"

namespace Qel { namespace Net { namespace Wifi {
class WifiManager;
}}}  // namespace Qel::Net::Wifi

// Network flag bits.
constexpr uint32_t JEX_NET_FLAG_DATA = 1;
constexpr uint32_t JEX_NET_FLAG_CALL = 2;
constexpr uint32_t JEX_NET_FLAG_WIFI = 4;

class JexDwmDeviceInformation : public JexDeviceInformation,
                                public Qel::Telephony::ITelephonyNetworkEventListener,
                                public Qel::Net::Wifi::IWifiManagerEventListener {
 public:
  explicit JexDwmDeviceInformation(Qel::Net::Wifi::WifiManager* wifiManager);
  ~JexDwmDeviceInformation() override;

  void initializeDeviceObservers() override;
  bool isPhoneCallActive() override;
  JexString getSerialNumber() override;
  JexString getMobileNumber() override;
  JexString getSubscriberId() override;
  JexResult haveTimeZone(bool& out) override {
    out = true;
    return JEX_S_OK;
  }
  bool getSimInfo(JexSimInfo& out) override;
  JexResult setFastDormancyEnabled(bool enabled) override;
  uint8_t getMinBatteryLevelDisconnect() const override { return 15; }
  uint8_t getDeviceInformationMode(JexInformationKey key) override { return key <= 2 ? 2 : 0; }
  uint32_t getDeviceInformation(JexInformationKey key) override;

  uint32_t getPlatformNetworkFlags();
  void onNetworkStatusChange(bool lost);
  void dropConnectionIfNecessary(bool lost);
  void setWifiManager(Qel::Net::Wifi::WifiManager* wifiManager) { m_wifiManager = wifiManager; }

  void OnWifiActivated(result r) override;
  void OnWifiDeactivated(result r) override;
  void OnWifiConnected(const Qel::Base::String& ssid, result r) override;
  void OnWifiDisconnected() override;
  void OnWifiRssiChanged(long) override {}
  void OnWifiScanCompletedN(const Qel::Base::Collection::IList* list, result r) override;
  void OnTelephonyNetworkStatusChanged(const Qel::Telephony::NetworkStatus& status) override;

  // An identity for a log line: every character but the last four becomes
  // '*' (all of them when there are four or fewer).
  static JexString maskIdentity(const JexString& identity);

 private:
  uint32_t batteryLevel();
  uint32_t registeredNetwork();
  // The bearer of the relay link's socket, 0 without one.
  int dataSocketBearer() const;

  Qel::Telephony::NetworkManager m_networkManager;
  Qel::Net::Wifi::WifiManager* m_wifiManager;
  bool m_callService;
  bool m_dataService;
  bool m_roaming;
};
