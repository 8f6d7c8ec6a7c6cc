#pragma once
// The engine's client context on this handset: fills the common context's
// platform hooks (Wi-Fi and network managers and the network link, the
// resource manager, paths, the relay address, task and timing policies) and
// describes the handset (device profile, info file, log archives). Made by
// JexClientContext::create; all log lines go to "plat.dwm". Main thread.

#include <map>
#include <memory>

#include "JexCommonClientPlatformContext.h"
#include "JexSocket.h"
#include "Qel/Messaging/ISmsEventListener.h"
#include "Qel/Messaging/ISmsListener.h"

namespace Qel { namespace Messaging {
class SmsManager;
}}  // namespace Qel::Messaging

namespace Qel { namespace Net { namespace Wifi {
class WifiManager;
}}}  // namespace Qel::Net::Wifi

class JexClientTransportManager;
class JexDwmCalendarBookManager;
class JexClientUpgradeHandler;
class JexDwmNetManager;
class JexDeviceIPCDispatcher;
class JexDeviceIPCServerManager;
class JexDwmHTTPClient;

// The listener of the network manager's link.
class JexNetworkLinkListener {
 public:
  virtual ~JexNetworkLinkListener() {}
  virtual void onNetworkLinkEstablished(JexResult result) = 0;
  virtual void onNetworkLinkLost() = 0;
};

class JexDwmClientPlatformContext : public JexCommonClientPlatformContext,
                                    public JexNetworkLinkListener,
                                    public Qel::Messaging::ISmsEventListener,
                                    public Qel::Messaging::ISmsListener {
 public:
  explicit JexDwmClientPlatformContext(void* appData);
  ~JexDwmClientPlatformContext() override;

  JexResult initialize() override;
  JexResult resume() override;
  void uninitialize() override;

  JexDeviceInformation* createDeviceInformation() override;
  // The upgrade handler for the transport manager, owned by the caller.
  JexClientUpgradeHandler* createPlatformUpgradeHandler(JexClientTransportManager* transportManager) override;
  JexResourceManager* createResourceManager() override;
  JexResult initNetManager() override;
  JexResult initRelayInfo() override;
  int needToSetLogLevelBySettings() override;
  JexResult establishNetworkLinkPlat() override;
  void cancelEstablishNetworkLinkPlat() override;
  JexResult reducePlatformNetworkPowerIfPossible() override { return JEX_E_UTILITY_ERROR; }
  // Short (0xC0080005) while the phone's internal storage keeps under 1 MiB
  // free.
  JexResult checkStorageSpaces() override;
  // Short while a store could not grow (JexDwmStorageRoom's probe).
  JexResult checkStoresCanGrow() override;
  void onNetworkLinkEstablished(JexResult result) override;
  void onNetworkLinkLost() override;

  JexString getResourcePath() override { return JexString(u"/Home"); }
  JexString getRootDataFilePath() override;
  void getMailContentTypeSupport(JexObjectList& list) override;
  int getTaskMaxDelayCount(JexClientTask* task) override;
  static bool isLimitedConnectionReason(int reason);
  int getMinTimeBetweenMultipleUpdatesMs(uint16_t contentId) override;

  // SMS: phone-number validation and wake-up triggers.
  JexResult sendSMSPlat(const JexString& recipient, const JexString& text) override;
  void OnSmsMessageSent(result r) override;
  void OnSmsMessageReceived(int port, const Qel::Base::DateTime& time, const Qel::Messaging::SmsMessage& message) override;
  // The trigger text of a wake-up SMS: from the first "//SV" to the last
  // "//VS" (or "SV" to "VS"), trimmed; else the whole text.
  static JexString extractTriggerText(const JexString& text);

  // Device profile, info file and log collection.
  JexResult createDefaultDeviceProfile(bool force) override;
  void prepareForAccountCreation() override;
  void createInfoFile(JexClientTask* task) override;
  JexObjectList getLogDirectories() override;
  JexObjectList getLogFilePaths() override;

  Qel::Net::Wifi::WifiManager* getWifiManager() const { return m_wifiManager.get(); }
  JexDwmNetManager* getDwmNetManager() const;
  JexDwmHTTPClient* getDwmHttpClient() const;

  // A sync service's database (initialised in the service's folder), data
  // store (which owns the database) and send scheduler, by content: mail,
  // contacts (an account's or the phone's own book), recent contacts. The
  // local account 254 gets no scheduler. "Out of memory" when the content
  // has no database here or one could not be made.
  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** serviceInfo) override;
  // The local account's book is the phone's own; any other account gets
  // its own book, made and opened on first use; null when it cannot open.
  JexDeviceAddressBook* getAddressBook(JexClientAccount* account) override;
  // Closes the account's book (its native book stays).
  void deleteAddressBook(uint8_t accountId);
  // The native calendars of every account; null before initialize.
  JexDwmCalendarBookManager* getCalendarBookManager() const { return m_calendarBookManager.get(); }
  // An account's calendars go with it.
  void removePlatformAccountDataFiles(JexClientAccount* account) override;
  // A removed calendar content deletes the account's calendars, a removed
  // contacts content closes its book.
  void removePlatformContentDataFiles(JexClientAccount* account, uint16_t serviceId) override;

  // The local IPC servers, the dispatcher and the adapters.
  void initPlatformIPCInterfaces() override;
  void unInitPlatformIPCInterfaces() override;
  JexResult startPlatformIPCServers(JexClientTask* task) override;
  JexResult broadcastIPCEvent(const JexString& name, const JexObject& record) override;
  // Offers a sync service to every adapter, and withdraws it.
  void registerIPCSyncServiceAdapter(JexClientSyncService* service) override;
  void unregisterIPCSyncServiceAdapter(JexClientSyncService* service) override;
  // Writes the ports the IPC servers listen on (0: not listening) to
  // Home/jexports.ini, owner-only; the file goes with the servers.
  void writeIPCPorts();

 private:
  // Writes the text whole to a temporary file that then takes path's place.
  static bool writeWholeFile(const char16_t* path, const char16_t* temp, const JexString& text);
  // The host line of the info file.
  JexString infoFileHostLine(JexClientTask* task, bool existed);
  JexResult initSMSManager();
  JexResult initCalendarBookManager();

  JexString m_rootDataPath;
  std::unique_ptr<Qel::Messaging::SmsManager> m_smsManager;
  std::unique_ptr<JexDwmCalendarBookManager> m_calendarBookManager;
  std::unique_ptr<Qel::Net::Wifi::WifiManager> m_wifiManager;
  JexString m_modelName;
  // The accounts' own address books, by account id.
  std::map<uint8_t, std::unique_ptr<JexDeviceAddressBook>> m_addressBooks;
  std::unique_ptr<JexDeviceIPCServerManager> m_ipcManager;
  std::unique_ptr<JexDeviceIPCDispatcher> m_ipcDispatcher;
};
