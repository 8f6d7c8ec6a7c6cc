#pragma once
// The engine's client context: owns the timer queue, the resource manager,
// the client configuration, the connection manager, the task processor, the
// observer and the HTTP client, and calls the platform's hooks. This holds
// what the service and the platform port need of it; accounts, services and
// the relay transport attach here as they are built. The platform subclass
// is made by create(). Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexClientObserver.h"
#include "JexClientTask.h"
#include "JexDateTime.h"
#include "JexHTTPTransaction.h"
#include "JexLogger.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexString.h"

class JexClientAccount;
class JexClientConfig;
class JexClientConnectionManager;
class JexClientTransportManager;
class JexClientUpgradeHandler;
class JexConnectionProfile;
class JexClientTaskProcessor;
class JexCommonClientCommonResources;
class JexCommonClientHTTPClient;
class JexDeviceInformation;
class JexNetManager;
class JexResourceManager;
class JexTimer;

// Global setting properties the port reads or writes.
constexpr uint32_t JEX_SETTING_GSD_ENABLED = 25;
constexpr uint32_t JEX_SETTING_GSD_URL = 26;
constexpr uint32_t JEX_SETTING_GSD_OUTCOME = 30;
constexpr uint32_t JEX_SETTING_LOG_LEVEL = 0x7F02;

class JexClientContext {
 public:
  // The platform's context; defined by the platform port.
  static JexClientContext* create(void* appData);

  explicit JexClientContext(void* appData);
  virtual ~JexClientContext();
  JexClientContext(const JexClientContext&) = delete;
  JexClientContext& operator=(const JexClientContext&) = delete;

  // Loads the configuration and makes the connection manager.
  virtual JexResult initialize();
  virtual JexResult resume();
  virtual void uninitialize();

  // Platform hooks.
  virtual JexDeviceInformation* createDeviceInformation() = 0;
  virtual JexResult createDefaultDeviceProfile(bool force) = 0;
  virtual void prepareForAccountCreation() = 0;
  virtual void createInfoFile(JexClientTask* task) = 0;
  virtual JexString getResourcePath() = 0;
  virtual JexString getRootDataFilePath() = 0;
  virtual JexObjectList getLogDirectories() = 0;
  virtual JexObjectList getLogFilePaths() = 0;
  virtual int needToSetLogLevelBySettings() = 0;
  virtual int getTaskMaxDelayCount(JexClientTask* task) = 0;
  virtual JexResult establishNetworkLinkPlat() = 0;
  // The platform's upgrade handler for the transport manager; none here.
  virtual JexClientUpgradeHandler* createPlatformUpgradeHandler(JexClientTransportManager*) { return nullptr; }
  virtual void cancelEstablishNetworkLinkPlat() = 0;

  JexTimer* getTimer() const { return m_timer; }
  JexResourceManager* getResourceManager() const { return m_resourceManager; }
  JexNetManager* getNetManager() const { return m_netManager; }
  JexClientConnectionManager* getConnectionManager() const { return m_connectionManager; }
  JexClientTaskProcessor* getTaskProcessor() const { return m_taskProcessor; }
  JexClientObserver* getObserver() const { return m_observer; }
  JexClientConfig* getConfig() const { return m_config; }
  JexCommonClientHTTPClient* getHttpClient() const { return m_httpClient; }
  void* getAppData() const { return m_appData; }

  JexClientTransportManager* getTransportManager() const { return m_transportManager; }

  // Accounts in index order. With excludeRemoved, accounts being removed
  // and the local account are not counted.
  uint32_t getNumAccounts(bool excludeRemoved) const;
  JexClientAccount* getAccountByIndex(uint32_t index, bool excludeRemoved) const;
  // Accounts being removed only when includeRemoved is set.
  JexClientAccount* getAccountById(uint32_t id, bool includeRemoved) const;
  // Takes ownership; the account services register accounts here.
  void addAccount(JexClientAccount* account);
  // Some account has an active service and is not the local account.
  bool hasAnyAccountReady() const;
  // The multiplexer still has packets to send or answer, or an account
  // has data waiting (high-priority data only when the flag is set).
  bool hasPendingData(bool highPriorityOnly) const;
  bool isPaused() const { return m_paused; }
  void setPaused(bool paused) { m_paused = paused; }
  bool isConnectionToConnectorsAllowed() const { return m_connectionToConnectorsAllowed; }
  // Also lets the multiplexer hand payloads to handlers (or not).
  void setConnectionToConnectorsAllowed(bool allowed);
  // A view of the stored global profile (roaming or home); null when none.
  JexConnectionProfile getGlobalConnectionProfile(bool roaming) const;
  // The context asks its transport inactivity task to follow traffic; the
  // task comes with the connection manager's keep-alive work.
  void updateTransportInactivityTaskStateIfNeeded() { ++m_inactivityUpdates; }
  int getTransportInactivityUpdates() const { return m_inactivityUpdates; }
  bool isManualSendReceive() const { return m_manualSendReceive; }
  // Switching it on is a forced manual connection.
  void setManualSendReceive(bool on);
  // A manual send/receive runs, or one was forced less than the minimum
  // alive time ago.
  bool forcedManualConnectionRecently() const;
  // Null until a manual connection was forced.
  const JexDateTime& getLastForcedManualConnection() const { return m_lastForcedManualConnection; }
  uint32_t getMinForcedConnectAliveTimeMs() const { return 300000; }
  // No transaction of this engine holds the relay link by itself.
  virtual bool hasAnyTransactionRequiresConnect() const { return false; }
  // The client application's state as the local clients report it; 14:
  // in the background.
  uint8_t getClientAppStatus() const { return m_clientAppStatus; }
  void setClientAppStatus(uint8_t status) { m_clientAppStatus = status; }
  // Lets the multiplexer read what the socket synchronizer holds; overflow:
  // the receive buffer is full and is processed before the link drops.
  void networkCallback(bool overflow);
  // The data link may drop to a lower power state once nothing is sent.
  virtual void reduceNetworkPowerIfPossible() {}
  // The stored global setting, else the platform default (null if none).
  JexObject getGlobalSettingValue(uint32_t property) const;
  // Stores (and commits) a global setting; an unchanged value is skipped.
  JexResult setGlobalSettingValue(uint32_t property, uint32_t accountId, const JexObject& value);
  // The period of the instance brand settings updates (0: the engine's own).
  void setInstanceBrandSettingsUpdatePeriod(long ms) { m_brandUpdatePeriodMs = ms; }
  long getInstanceBrandSettingsUpdatePeriod() const { return m_brandUpdatePeriodMs; }
  // Stores the level and applies it to the root logger.
  JexResult setLogLevel(JexLogLevel level);
  // A transaction with the smallest id the context does not hold.
  JexHTTPTransaction addNewHTTPTransaction(const JexString& url, unsigned long parentTaskId);
  void removeHTTPTransaction(int32_t id);
  // Replaces the values of secret parameters (key, password, secret, token,
  // and names ending in them) in a text with stars, before it is logged.
  static void replaceSecureKeyWithStars(JexString& text);

 protected:
  void* m_appData;
  JexTimer* m_timer;
  JexResourceManager* m_resourceManager;
  JexNetManager* m_netManager;
  JexClientConnectionManager* m_connectionManager;
  JexClientTransportManager* m_transportManager;
  JexClientTaskProcessor* m_taskProcessor;
  JexClientObserver* m_observer;
  JexCommonClientCommonResources* m_commonResources;
  JexClientConfig* m_config;
  JexCommonClientHTTPClient* m_httpClient;
  JexObjectList m_transactions;
  bool m_taskDiagnostics;
  long m_brandUpdatePeriodMs;
  std::vector<std::unique_ptr<JexClientAccount>> m_accounts;
  bool m_paused = false;
  bool m_connectionToConnectorsAllowed = true;
  int m_inactivityUpdates = 0;
  bool m_manualSendReceive = false;
  JexDateTime m_lastForcedManualConnection;
  uint8_t m_clientAppStatus = 0;
};
