#pragma once
// The engine's client context: the root of the task-processor tree and the
// engine's scheduler front (every task reaches the timer queue through
// scheduleCallback and comes back through scheduledCallback), and the owner
// of the timer queue, the resource manager, the client configuration, the
// connection and transport managers, the accounts, the observer and the
// HTTP transactions. It calls the platform's hooks; the platform subclass
// is made by create(). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "JexClientObserver.h"
#include "JexClientTask.h"
#include "JexClientTaskProcessor.h"
#include "JexDateTime.h"
#include "JexHTTPTransaction.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexTimer.h"
#include "JexTransportAddress.h"

class JexAutomatedDataTransferServiceTemporaryFileCreator;
class JexClientAccount;
class JexClientConfig;
class JexClientSettings;
class IJexTransactionalStore;
class JexClientConnectionManager;
class JexClientTransportManager;
class JexClientUpgradeHandler;
class JexClientService;
class JexClientSyncDataStore;
class JexClientSyncService;
class JexClientSyncServiceInfo;
class JexClientObserverManager;
class JexClientXMLAdapter;
class JexTransportDeliveryObserver;
class JexConnectionProfile;
class JexContactCapabilities;
class JexCommonClientCommonResources;
class JexCommonClientHTTPClient;
class JexDeviceAddressBook;
class JexDeviceInformation;
class JexDeviceIPCServerManager;
class JexAsyncDeviceServer;
class JexNetManager;
class JexResourceManager;
class JexTimer;

constexpr uint8_t JEX_PAUSE_REASON_STORAGE_FULL = 6;

// Global setting properties the port reads or writes.
constexpr uint32_t JEX_SETTING_GSD_ENABLED = 25;
constexpr uint32_t JEX_SETTING_GSD_URL = 26;
constexpr uint32_t JEX_SETTING_GSD_OUTCOME = 30;

class JexClientContext : public JexClientTaskProcessor {
 public:
  // The platform's context; defined by the platform port.
  static JexClientContext* create(void* appData);

  explicit JexClientContext(void* appData);
  ~JexClientContext() override;
  JexClientContext(const JexClientContext&) = delete;
  JexClientContext& operator=(const JexClientContext&) = delete;

  // Opens the configuration and the settings on their stores, then makes
  // the connection and transport managers. A store the platform cannot
  // open fails the start; a damaged one is kept aside and starts empty.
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
  // How often a task may be deferred for want of the relay connection.
  virtual int getTaskMaxDelayCount(JexClientTask* task) { return 8; }
  virtual JexResult establishNetworkLinkPlat() = 0;
  // The platform's upgrade handler for the transport manager; none here.
  virtual JexClientUpgradeHandler* createPlatformUpgradeHandler(JexClientTransportManager*) { return nullptr; }
  virtual void cancelEstablishNetworkLinkPlat() = 0;

  JexTimer* getTimer() const { return m_timer; }
  JexResourceManager* getResourceManager() const { return m_resourceManager; }
  JexNetManager* getNetManager() const { return m_netManager; }
  JexClientConnectionManager* getConnectionManager() const { return m_connectionManager; }
  // The root processor of the task tree: the context itself.
  JexClientTaskProcessor* getTaskProcessor() const { return const_cast<JexClientContext*>(this); }
  // The observer manager once initialize made it (it tells the platform's
  // observer and every added one), the platform's observer before.
  JexClientObserver* getObserver() const;
  JexClientObserverManager* getObserverManager() const { return m_observerManager; }
  // Forward to the observer manager; nothing without it.
  void addClientObserver(JexClientObserver* observer);
  void removeClientObserver(JexClientObserver* observer);
  // The context deletes the observer in uninitialize.
  void manageDeliveryObserver(JexTransportDeliveryObserver* observer);
  size_t getManagedDeliveryObserverCount() const { return m_deliveryObservers.size(); }
  // External XML adapters by content id (0: the global one), not owned.
  // add: 0xC0010004 when the id is taken; remove: sets *removed (when
  // given) to the adapter, 0xC0010004 when there was none.
  JexResult addExternalAdapter(uint16_t contentId, JexClientXMLAdapter* adapter);
  JexResult removeExternalAdapter(uint16_t contentId, JexClientXMLAdapter** removed);
  JexClientXMLAdapter* getExternalAdapter(uint16_t contentId) const;
  // The global adapter's handlers; always 0.
  JexResult registerAsyncHandlers() override;
  JexResult unregisterAsyncHandlers() override;
  JexClientConfig* getConfig() const { return m_config; }
  JexClientSettings* getSettings() const { return m_settings; }
  JexCommonClientCommonResources* getCommonResources() const { return m_commonResources; }

  // The engine's data files: root + "/a<account id>/<file>" (account 0 for
  // engine-wide files) and, for a service, "s<content id>/<file>" inside
  // its account's folder.
  JexString getAccountDataFilePath(const JexClientAccount* account, const JexString& fileName);
  virtual JexString getDataFilePath(const JexClientAccount* account, const JexString& fileName);
  // A new namer of an account's automated transfer files, in the account's
  // data folder; the caller owns it.
  virtual JexAutomatedDataTransferServiceTemporaryFileCreator* getAutomatedDataTransferTemporaryFileCreator(
      JexClientAccount* account);
  // Sends "Event.<name>" with the record to the local applications through
  // the IPC "Event" adapter; the broadcast's result, 0 where the context has
  // no IPC servers.
  virtual JexResult broadcastIPCEvent(const JexString& name, const JexObject& record) { return JEX_S_OK; }
  JexString getServiceDataFilePath(const JexClientAccount* account, uint16_t serviceId, const JexString& fileName);
  // Store type 0: the configuration ("cfg.bin"), 1: the settings
  // ("settings.bin"), in the engine-wide folder.
  virtual JexResult createTxStore(uint8_t type, IJexTransactionalStore** out);
  virtual JexResult createServiceTxStore(const JexClientAccount* account, uint16_t serviceId,
                                         IJexTransactionalStore** out, const JexString& name);
  virtual void destroyTxStore(IJexTransactionalStore* store);
  JexCommonClientHTTPClient* getHttpClient() const { return m_httpClient; }
  void* getAppData() const { return m_appData; }

  JexClientTransportManager* getTransportManager() const { return m_transportManager; }

  // Accounts in index order. With excludeRemoved, accounts being removed
  // and the local account are not counted.
  uint32_t getNumAccounts(bool excludeRemoved) const;
  JexClientAccount* getAccountByIndex(uint32_t index, bool excludeRemoved) const;
  // Accounts being removed only when includeRemoved is set.
  JexClientAccount* getAccountById(uint32_t id, bool includeRemoved) const;
  // Accounts passing both filters, by index in list order.
  JexClientAccount* getAccountByIndex(uint32_t index, bool includeRemoved, bool includeLocal) const;
  JexClientAccount* getAccountByDisplayName(const JexString& name) const;
  // The first account that must log in again (status 4); false without.
  bool hasPasswordErrorAccount(uint8_t& accountId) const;
  // No account needs the relay: none, or only a ping account without
  // registrations.
  bool isNeedTerminateConnection() const;
  // Sends the relay the removals of ping registrations still marked as
  // being removed (the removal waited for a link).
  void unregisterAllPendingSnsAccounts();
  // Takes ownership; the account services register accounts here.
  void addAccount(JexClientAccount* account);
  // A new account with its configuration record; null when the list is
  // full or the record could not be stored.
  JexClientAccount* createAccount(const JexString& enterprise, uint16_t scope, const JexString& username,
                                  const JexString& email, int32_t serverId);
  // Builds the accounts of the configuration, once; those that cannot
  // work are marked for removal.
  void loadAccountInfo();
  bool areAccountsLoaded() const { return m_accountsLoaded; }
  virtual bool needRemoveAccountOnStartup(JexClientAccount* account, bool force);
  void logAccountInfo() const;
  // Marks the account (every account but keep) for removal and queues the
  // task that removes it; the task id, or 2.
  uint32_t removeAccount(JexClientAccount* account);
  uint32_t removeAllAccounts(JexClientAccount* keep);
  // Steps of the removal tasks: services and data go, and once the relay
  // is reachable the logout, the configuration record and the object.
  JexResult execRemoveAccount(JexClientAccount* account);
  JexResult execRemoveAllAccounts();
  JexResult removeAccountData(JexClientAccount* account);
  JexResult completeRemoveAccountData(JexClientAccount* account);
  // Files of the account the platform keeps; none here.
  virtual void removePlatformAccountDataFiles(JexClientAccount* account) {}
  // Some account has an active service and is not the local account.
  bool hasAnyAccountReady() const;
  // The multiplexer still has packets to send or answer; else an account
  // has data waiting (high-priority data only when the flag is set), an
  // upgrade downloads, or resource transfers wait.
  bool hasPendingData(bool highPriorityOnly) const;

  // The pause state, kept in the configuration ("pause_state_info"): the
  // reason (0: running), the interval in days (-1: none), when it began
  // and the days left last recorded. A configuration without it reports
  // reason 2; an older one's single reason is moved into it on first read.
  JexIntArrayMap getPauseInfoMap() const;
  uint8_t getPauseReason() const;
  // Not while accounts still prepare for a graceful pause.
  bool isPaused() const;
  bool isPermanentlyPaused() const;
  int32_t getPauseIntervalDays() const;
  JexDateTime getPauseStartTime() const;
  // Reasons 1, 3, 6 and 8 let the accounts finish their work first; any
  // other ends the connection at once. The new state is stored in one
  // commit before anything reacts to it.
  virtual void setPaused(bool paused, uint8_t reason, long days);
  // Resumes (and tells the observers) once the interval ran out; true also
  // when not paused or without an interval.
  bool isPauseIntervalOver();
  // Ends the connection once no account still prepares for the pause.
  void pauseIfPreparationHasFinished();
  bool isPreparingForPause() const { return m_preparingForPause; }
  int64_t getPauseSecondsLeft() const { return m_pauseSecondsLeft; }
  // Storage: a store that refused for a full storage pauses the engine
  // (reason 6, the link ended once the accounts finished their work) and
  // queues the storage monitor, which resumes it once there is room; the
  // relay then sends again what was refused, on the new link. Nothing when
  // the engine is paused or pausing already.
  void pauseForStorage();
  // Paused (or pausing) for a full storage.
  bool isPausedForStorage() const;
  // How a sync the full storage ended is told (error 100, "Disk full").
  static JexError storageFullSyncError();
  // Resumes a pause for a full storage when checkStorageSpaces and
  // checkStoresCanGrow find room; false when the engine stays paused for
  // storage.
  bool resumeIfStorageFreed();
  // Has the storage monitor look for room at once (its next look waits its
  // period again).
  void checkStorageNow();
  bool isConnectionToConnectorsAllowed() const { return m_connectionToConnectorsAllowed; }
  // Also lets the multiplexer hand payloads to handlers (or not).
  void setConnectionToConnectorsAllowed(bool allowed);
  // A view of the stored global profile (roaming or home); null when none.
  JexConnectionProfile getGlobalConnectionProfile(bool roaming) const;
  // Stores (and commits) the global profile; the connection manager then
  // schedules its next transition.
  JexResult setGlobalConnectionProfile(const JexConnectionProfile& profile, bool roaming);
  // The transport check (task 10) runs every 45 s while the multiplexer
  // has packets to send or answer, and stops once it has none.
  void updateTransportInactivityTaskStateIfNeeded();
  void cancelTransportInactivityTaskIfPossible();
  bool isManualSendReceive() const;
  // The connection profile restricts when the relay may be reached.
  bool isConnectionRestricted() const;
  // The delay of low-priority sends on an idle client (90 s by default).
  uint32_t getInactiveLowPrioritySyncOperationMs() const { return m_inactiveLowPrioritySyncOperationMs; }
  void setInactiveLowPrioritySyncOperationMs(uint32_t ms) { m_inactiveLowPrioritySyncOperationMs = ms; }
  // Every initialised service of every account sends its pending data.
  void sendAnyServicesPendingSyncData();
  // Every account pings its endpoint.
  void pingAllEndpoints();
  // Every account not being removed learns that the relay link went up or
  // down; timeOutPendingData also times out what its services sent.
  void setAllAccountConnectionUp(bool up, bool timeOutPendingData);
  // Every account but the local one works out its push window again.
  void refreshAccountPushWindowTracking();
  // Switching it on is a forced manual connection; switching it off lets
  // the connection schedule decide again.
  void setManualSendReceive(bool on);
  // A manual send/receive is on or a service's get-updates task runs, or
  // one was forced less than the minimum alive time ago.
  bool forcedManualConnectionRecently() const;
  // Null until a manual connection was forced.
  const JexDateTime& getLastForcedManualConnection() const { return m_lastForcedManualConnection; }
  uint32_t getMinForcedConnectAliveTimeMs() const { return 300000; }
  // A task needs the relay or data waits for it.
  virtual bool hasAnyTransactionRequiresConnect() const;
  // The client's state for the local applications: the pause reasons,
  // then the upgrades, then the connection state (14: connected).
  virtual uint8_t getClientAppStatus() const;
  // Lets the multiplexer read what the socket synchronizer holds; overflow:
  // the receive buffer is full and is processed before the link drops.
  // 0xC0020001 when the input task could not be queued.
  JexResult networkCallback(bool overflow);
  // The data link may drop to a lower power state once nothing is sent
  // and nothing waits; 0 when it stays.
  virtual JexResult reduceNetworkPowerIfPossible();
  // Pings the relay's directory service (task 29); reconnect: a failed
  // ping makes the link again. The task id, or 2.
  uint32_t pingRelay(bool reconnect);
  // The stored global setting, else the platform default (null if none).
  JexObject getGlobalSettingValue(uint32_t property) const;
  // Stores (and commits) a global setting; an unchanged value is skipped.
  JexResult setGlobalSettingValue(uint32_t property, uint32_t accountId, const JexObject& value);
  // Instance brand settings and profile updates. The period between two
  // fetches (24 hours by default); setting it re-schedules the next check.
  void setInstanceBrandSettingsUpdatePeriod(long ms);
  long getInstanceBrandSettingsUpdatePeriod() const { return m_brandUpdatePeriodMs; }
  // The blocking fetch (task 35); 3 while one is unfinished.
  uint32_t getInstanceBrandSettings();
  // The fetch when the settings are not current, else the pending global
  // profile update (which then follows the fetch).
  uint32_t exchangeUpdatedBrandAndProfileSettings();
  // Queues the invalidation (task 36) for the end of the period after the
  // last fetch; force replaces one already waiting.
  void scheduleNextBrandSettingsUpdate(bool force);
  // Applies the keys the context knows of a fetched {0: names, 1: values}
  // map; a malformed map is refused whole, a malformed pair skipped.
  virtual JexResult applyInstanceBrandSettings(const JexObject& settings);
  // Account 0: the global flag and every account's; 0xC0020001 for an
  // unknown account.
  JexResult setProfileUpdatePending(bool pending, uint8_t accountId);
  // Task 18 unless the global update is known not pending (3).
  uint32_t sendPendingGlobalProfileUpdates();
  // Every connected account's pending update, then the global one.
  uint32_t sendPendingProfileUpdates();

  // Validation of the phone's number (MSISDN) by SMS or HTTPS before the
  // relay's connectors may be used.
  void setMSISDNValidationParameters(bool blocksUsage, bool atStartup, uint8_t method, int periodicHours,
                                     int timeoutMinutes, const JexString& phoneNumber, const JexString& url,
                                     const JexString& keyword);
  bool getMSISDNValidationBlocksUsage() const { return m_msisdnBlocksUsage; }
  bool isMSISDNValidationRequiredAtStartup() const { return m_msisdnAtStartup; }
  int getMSISDNValidationPeriodicHours() const { return m_msisdnPeriodicHours; }
  int getMSISDNValidationTimeoutMinutes() const { return m_msisdnTimeoutMinutes; }
  const JexString& getMSISDNValidationPhoneNumber() const { return m_msisdnPhoneNumber; }
  const JexString& getMSISDNValidationUrl() const { return m_msisdnUrl; }
  const JexString& getMSISDNValidationKeyword() const { return m_msisdnKeyword; }
  void notifyMSISDNValidationNotNeeded() { setConnectionToConnectorsAllowed(true); }
  // Queues task 310 unless one is unfinished; with no delay (and the link
  // enabled) when the method needs the relay connection.
  void sendMSISDNValidation(unsigned long delayMs);
  // The next periodic validation (task 13), when configured.
  void startMSISDNValidationPeriodicCheckTask();
  // Sends the validation of the method for the task; 0 for method 0.
  JexResult makeMSISDNValidation(uint8_t method, unsigned long taskId);
  // The 12-character token: Base64 of a scramble byte and the address's 8
  // bytes XORed with it.
  JexString encodeAddress(const JexTransportAddress& address);
  // The code after "ErrorCode:", else 0xC0010002 (also set in result).
  static JexError parseErrorCodeFromHttpMessage(const JexHTTPResponse& response, JexResult& result);
  // The body's first line; empty with 0xC0010002 when it has no line feed.
  static JexString parseMSISDNFromHttpMessage(const JexHTTPResponse& response, JexResult& result);
  // The platform sends the SMS; nothing is sent here.
  virtual JexResult sendSMSPlat(const JexString& recipient, const JexString& text) { return JEX_S_OK; }
  // The outcome of a validation, for the platform.
  virtual void onMSISDNValidationCompletePlat(const JexError& error, const JexString& msisdn) {}

  // Global settings with the forced (imposed as policy) and default marks
  // of their flags; both false when there is no value.
  JexObject getGlobalSettingValue(uint32_t id, uint32_t context, bool& forced, bool& isDefault) const;
  // A default never replaces an explicit value; the same value with the
  // same forced mark changes nothing; once there are two accounts only one
  // of scope 1 (or account 0) may set a value. A stored value is told to
  // every account.
  void setGlobalSettingValue(uint32_t id, uint32_t context, const JexObject& value, bool forced, bool isDefault,
                             bool commit, uint8_t account);
  void globalSettingChanged(uint32_t id, uint32_t context, const JexObject& value, bool forced, bool isDefault);
  // Drops the forced marks of the global connection profiles and of every
  // global setting of context 0 (when the account that imposed them goes).
  void clearForceFlags();
  // The client's supported properties (configuration key 21): 15 flags,
  // keys 0-7 and 12 always set, 8-11, 13 and 14 from the arguments; a
  // change is told to the accounts as global setting 12.
  virtual void setSupportedProperties(bool p8, bool p9, bool p10, bool p11, bool p13, bool p14);
  // The stored properties; the minimal ones are stored first when none are.
  JexIntArrayMap getSupportedProperties();
  // The device policy's settings; 0xC0010005 with the value untouched when
  // absent.
  JexResult getAllowLogTransfer(bool& value, bool& forced, bool& isDefault) const;
  JexResult getPasswordProtection(bool& value, bool& forced, bool& isDefault) const;
  JexResult getPasswordType(int16_t& value, bool& forced, bool& isDefault) const;
  JexResult getPasswordLockDelay(int16_t& value, bool& forced, bool& isDefault) const;
  JexResult getPasswordMinLength(int16_t& value, bool& forced, bool& isDefault) const;
  // A clone of the stored list.
  JexResult getBarSenderList(JexObject& list, bool& forced, bool& isDefault) const;
  void setAllowLogTransfer(bool value, bool forced, bool isDefault, uint8_t account);
  void setPasswordProtection(bool value, bool forced, bool isDefault, uint8_t account);
  void setPasswordType(int16_t value, bool forced, bool isDefault, uint8_t account);
  void setPasswordLockDelay(int16_t value, bool forced, bool isDefault, uint8_t account);
  void setPasswordMinLength(int16_t value, bool forced, bool isDefault, uint8_t account);
  void setBarSenderList(const JexObject& list, bool forced, bool isDefault);
  // Setting 14; else an older store's internal "log_level" value, which is
  // stored as setting 14 (a default). 0xC0010005 when neither exists.
  JexResult getLogLevel(int& level, bool& forced, bool& isDefault);
  // Stores the level as setting 14 and applies it to the root logger,
  // whatever the store decided.
  void setLogLevel(int16_t level, bool forced, bool isDefault, uint8_t account);
  // A transaction with the smallest id the context does not hold.
  JexHTTPTransaction addNewHTTPTransaction(const JexString& url, unsigned long parentTaskId);
  void removeHTTPTransaction(int32_t id);
  // Cancels and forgets the task's open transactions.
  void cancelHTTPTransactionsForTask(uint32_t taskId);
  // The service directory lookup (task 34) and the mail-server lookup of an
  // address's domain (task 33), both over HTTPS.
  uint32_t doGlobalServiceDirectoryLookup();
  uint32_t lookupIspConfiguration(const JexString& email, const JexString& userName, const JexString& password);
  // Requests to the relay's directory service, each a new task (14, 15,
  // 28, 19, 20); the task id, or 2 when none could be queued.
  uint32_t getAvailableConnectors(bool flag, const JexObjectList& scopes);
  uint32_t lookupConnector(uint16_t scope, const JexString& name);
  uint32_t validateURL(uint16_t scope, const JexString& url);
  uint32_t sendNewIspServer(const JexIntArrayMap& server);
  uint32_t sendMarketingMail(const JexString& address);
  // Marks every account whose status is below active for removal; 0.
  JexResult removeAllInvalidAccounts();
  // The task processor's part of the root (the dispatcher is processTask).
  uint32_t getNextTaskId() override;
  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  void taskRemoved(JexClientTask* task) override {}
  JexClientContext* getContext() override { return this; }
  const JexClientContext* getContext() const override { return this; }
  uint32_t getNumSubProcessors() const override;
  JexClientTaskProcessor* getSubProcessor(uint32_t index) override;
  const JexClientTaskProcessor* getSubProcessor(uint32_t index) const override;
  // The last id handed out (for tests of the wrap).
  void setLastTaskId(uint32_t id) { m_lastTaskId = id; }

  // Puts the task on the timer queue unless its callback is already
  // pending or it is inside its completion handler (both answer 0).
  JexResult scheduleCallback(JexClientTask* task, uint32_t delayMs);
  JexResult scheduleCallbackAbs(JexClientTask* task, const JexDateTime& localTime);
  // The timer expiry of a task: release, blocking, connection deferral,
  // then the owning processor's processTask.
  static JexResult scheduledCallback(JexClientTask* task);
  // The timer queue's part; the base uses the context's timer.
  virtual JexResult scheduleCallbackPlat(JexClientTask* task, uint32_t delayMs);
  virtual JexResult scheduleCallbackAbsPlat(JexClientTask* task, const JexDateTime& localTime);
  // Drops the task's pending timer entry.
  virtual void unscheduleCallbackPlat(JexClientTask* task);
  // Moves the task's callback to now (a pending one included).
  JexResult runTaskNow(JexClientTask* task);
  // The platform may run a cancelled task at once; the base does not.
  virtual JexResult taskCancelledPlat(JexClientTask* task) { return JEX_E_FAILED; }
  // The lock the timer callbacks run under; none in the base.
  virtual JexMutex* getGlobalLockPtr() { return nullptr; }
  // Every completing task without its own handler: the observer, then the
  // global handler.
  virtual void callAsyncCompletionHandler(JexClientTask* task);
  JexClientTask::CompletionHandler setAsyncCompletionHandler(JexClientTask::CompletionHandler handler);
  // A task released while its callback is pending waits here; the callback
  // or uninitialize frees it.
  void adoptReleasedTask(JexClientTask* task);
  bool hasConnectedOnce() const { return m_hasConnectedOnce; }
  uint8_t getMSISDNValidationMethod() const { return m_msisdnValidationMethod; }
  void setMSISDNValidationMethod(uint8_t method) { m_msisdnValidationMethod = method; }
  // 0 when there is storage enough for the engine's files.
  virtual JexResult checkStorageSpaces() { return JEX_S_OK; }
  // 0 when the engine's stores could grow again (a pause for storage ends
  // only then); costlier than checkStorageSpaces, asked only to resume.
  virtual JexResult checkStoresCanGrow() { return JEX_S_OK; }
  uint32_t getUpgradeCheckIntervalMs() const { return m_upgradeCheckIntervalMs; }
  void setUpgradeCheckIntervalMs(uint32_t ms) { m_upgradeCheckIntervalMs = ms; }
  // Upgrades: the check (task 26), its timer (task 25), the download
  // through the upgrade handler and the install of a downloaded package
  // (task 27). The tasks return the id of the one already pending.
  uint32_t checkForUpgrades(bool forced);
  uint32_t installDownloadedUpgrade();
  uint32_t startUpgradeCheckTimer();
  void setUpgradeCheckInterval(uint32_t minutes) { m_upgradeCheckIntervalMs = minutes * 60000u; }
  JexResult downloadUpgrade();
  JexResult cancelDownloadUpgrade();

  // Platform hooks with the defaults that let the core run without the
  // platform feature.
  virtual JexResult enablePlatformTriggers(bool enable) { return JEX_E_UTILITY_ERROR; }
  virtual void getMailContentTypeSupport(JexObjectList& list) {}
  // What the phone's address book holds of contacts: a new description on
  // every call.
  virtual JexContactCapabilities getContactCapabilities();
  virtual JexResult reducePlatformNetworkPowerIfPossible() { return JEX_E_UTILITY_ERROR; }
  // The XML RPC server of the older local interface, owned: the client
  // core makes it on port 40001 (a platform layer that wants none returns
  // null); the start task starts it on the loopback address.
  virtual JexAsyncDeviceServer* createPlatformAsyncServer();
  JexAsyncDeviceServer* getAsyncServer() const { return m_asyncServer.get(); }
  virtual void initPlatformIPCInterfaces() {}
  virtual void unInitPlatformIPCInterfaces() {}
  // The local IPC servers the platform made, not owned; null without.
  JexDeviceIPCServerManager* getIPCServerManager() const { return m_ipcServerManager; }
  void setIPCServerManager(JexDeviceIPCServerManager* manager) { m_ipcServerManager = manager; }
  // Runs a start task of the local IPC servers (type 31); none in the base.
  virtual JexResult startPlatformIPCServers(JexClientTask* task) { return JEX_E_INVALID_STATE; }
  virtual JexResult initializeExternalAdapters() { return JEX_S_OK; }
  virtual JexResult uninitializeExternalAdapters() { return JEX_S_OK; }
  virtual bool getClientSupportsIdleDetectionPlat() { return false; }
  // The local IPC side of a sync service; nothing in the base.
  virtual void registerIPCSyncServiceAdapter(JexClientSyncService*) {}
  virtual void unregisterIPCSyncServiceAdapter(JexClientSyncService*) {}
  // The data store and send scheduler of a sync service, by its content
  // id; the account owns them from then on. The base makes none.
  virtual JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                            JexClientSyncServiceInfo** serviceInfo) {
    return JEX_E_UNSUPPORTED;
  }
  // The platform's data of a content of the account; none in the base.
  virtual void removePlatformContentDataFiles(JexClientAccount* account, uint16_t serviceId) {}
  // The device address book that serves the account's contacts; none in
  // the base.
  virtual JexDeviceAddressBook* getAddressBook(JexClientAccount* account) { return nullptr; }
  // Queues the platform's reset of the account's contacts; the base has no
  // platform processor to queue it on.
  virtual JexResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished) {
    return JEX_E_INVALID_STATE;
  }
  virtual bool platformSuportsOptimizedTaskCancel() const { return false; }
  virtual bool validateAccount(const JexString& name) const { return false; }
  virtual bool isServiceExclusive(uint16_t service) { return false; }
  virtual JexResult clearAttachmentCache(bool all) { return JEX_S_OK; }
  virtual JexResult processMailBody(const JexString& text, JexObjectList& list) { return JEX_S_OK; }
  virtual JexString getFirmwareVersion() { return JexString(u""); }
  virtual int getMinTimeBetweenMultipleUpdatesMs(uint16_t service) { return 100; }
  virtual JexString getClientAppStatusString() { return JexString(JexObject()); }
  virtual JexString getCachedImageFileName(const JexString& name) { return JexString(JexObject()); }
  virtual JexString getUploadTargetImageFileName(const JexString& name) { return JexString(JexObject()); }

  // Replaces the values of secret parameters (key, password, secret, token,
  // and names ending in them) in a text with stars, before it is logged.
  static void replaceSecureKeyWithStars(JexString& text);
  // What the logs show of an identity (IMEI, IMSI, MSISDN): "****" and its
  // last four characters; "null" for none.
  static JexString maskIdentity(const JexString& identity);
  // The URL's scheme is HTTPS.
  static bool isHttpsUrl(const JexString& url);

 protected:
  void* m_appData;
  JexTimer* m_timer;
  JexResourceManager* m_resourceManager;
  JexNetManager* m_netManager;
  JexClientConnectionManager* m_connectionManager;
  JexClientTransportManager* m_transportManager;
  JexClientObserver* m_observer;
  JexClientObserverManager* m_observerManager = nullptr;
  JexDeviceIPCServerManager* m_ipcServerManager = nullptr;
  std::unique_ptr<JexAsyncDeviceServer> m_asyncServer;
  std::vector<std::unique_ptr<JexTransportDeliveryObserver>> m_deliveryObservers;
  std::map<uint16_t, JexClientXMLAdapter*> m_externalAdapters;
  JexCommonClientCommonResources* m_commonResources;
  JexClientConfig* m_config;
  JexClientSettings* m_settings = nullptr;
  IJexTransactionalStore* m_configStore = nullptr;
  IJexTransactionalStore* m_settingsStore = nullptr;
  JexCommonClientHTTPClient* m_httpClient;
  JexObjectList m_transactions;
  bool m_taskDiagnostics;
  // The label of every task's timer entry while diagnostics are off.
  const JexString m_noTimerLabel;
  long m_brandUpdatePeriodMs;
  std::vector<std::unique_ptr<JexClientAccount>> m_accounts;
  bool m_preparingForPause = false;
  int64_t m_pauseSecondsLeft = 0;
  bool m_connectionToConnectorsAllowed = true;
  bool m_manualSendReceive = false;
  JexDateTime m_lastForcedManualConnection;
  uint32_t m_inactiveLowPrioritySyncOperationMs = 90000;

 private:
  // Hands timer expiries of tasks to scheduledCallback under the lock.
  class TaskTimerListener : public JexTimerListener {
   public:
    explicit TaskTimerListener(JexClientContext* context) : m_context(context) {}
    void onTimer(void* cookie) override;

   private:
    JexClientContext* m_context;
  };
  void freeReleasedTasks();
  // The timer entry's text: the task's address, type, id and type name
  // while task diagnostics are on, else empty.
  JexString timerLabel(const JexClientTask* task) const;
  JexResult doRemoveAccount(JexClientAccount* account, size_t index);
  void finalizeAccountRemoval(JexClientAccount* account, size_t index);
  void processRemovalTask(JexClientTask* task);
  JexResult openConfigAndSettings();
  // The steps of the dispatcher: a new task goes to the handler of its type
  // (JexClientContextTaskTable.cpp).
  void startTask(JexClientTask* task);
  void processConnectTask(JexClientTask* task);
  void processDisconnectTask(JexClientTask* task);
  void refuseTriggerTask(JexClientTask* task);
  void processDevicePoll(JexClientTask* task);
  void processTransitionTimer(JexClientTask* task);
  void processSocketTimeoutCheck(JexClientTask* task);
  void processAnswerCheck(JexClientTask* task);
  void processTransportTimeoutCheck(JexClientTask* task);
  void processKeepaliveTimeoutCheck(JexClientTask* task);
  void processPauseStateCheck(JexClientTask* task);
  void processMsisdnPeriodicCheck(JexClientTask* task);
  void processInstallUpgrade(JexClientTask* task);
  void processDelayedTriggerSync(JexClientTask* task);
  void processQueuedIpcPackets(JexClientTask* task);
  void finishAtOnce(JexClientTask* task);
  void completeTask(JexClientTask* task);
  void processTimeoutMonitor(JexClientTask* monitor);
  void processTransportInput(JexClientTask* task);
  void processBilling(JexClientTask* task);
  void processUpgradeCheck(JexClientTask* task);
  void processUpgradeCheckTimer(JexClientTask* task);
  void processDirectoryLookup(JexClientTask* task);
  void completeDirectoryLookup(JexClientTask* task);
  void applyDirectoryAnswer(const JexString& body, JexError& error);
  void processIspLookup(JexClientTask* task);
  void completeIspLookup(JexClientTask* task);
  // Opens the task's transaction; false (the task failed) when it could not go out.
  bool sendLookup(JexClientTask* task, const JexString& url, const char16_t* failure);
  // The answer of a finished lookup, its transaction forgotten; null when none.
  JexHTTPResponse takeLookupResponse(JexClientTask* task);
  void completeUpgradeCheck(JexClientTask* task);
  // The id of an unfinished task of the type, else of a new one.
  uint32_t pendingOrNewTask(uint32_t type, const JexObject& request);
  void processStorageFreeMonitor(JexClientTask* task);
  // Sends the request of a directory task; false for another type.
  bool startDirectoryRequest(JexClientTask* task);
  void processStartAsyncServer(JexClientTask* task);
  // The validation task (310): its start, and its end by SMS, by HTTPS or
  // by time-out.
  void processMSISDNValidation(JexClientTask* task);
  void completeMSISDNValidation(JexClientTask* task);
  void completeHttpMSISDNValidation(JexClientTask* task, JexError& error, JexString& msisdn);
  // The brand fetch (35) and its invalidation (36): start and reactions;
  // false for another type.
  bool startBrandSettingsTask(JexClientTask* task);
  bool completeBrandSettingsTask(JexClientTask* task);
  // One brand setting of the context's table; other names are ignored.
  void applyBrandSetting(const JexString& name, const JexString& value);
  void onConnectTaskSucceeded(JexClientTask* task);
  void onConnectTaskFailed(JexClientTask* task);
  void processPingDirectory(JexClientTask* task);
  void completePingDirectory(JexClientTask* task, bool succeeded);
  void processProfileUpdate(JexClientTask* task);
  void completeProfileUpdate(bool succeeded);
  void processDeferredRemoval(JexClientTask* task);
  // The account a removal task names (its request, a short), or null.
  JexClientAccount* accountOfRequest(const JexObject& request) const;
  void logDeferredRemoval(JexClientAccount* account, uint32_t next) const;
  // Builds and stores the pause map under "pause_state_info" (not
  // committed).
  void storePauseState(uint8_t reason, long days);
  // What a change of the pause reason sets going.
  void pauseStateChanged(uint8_t previous, uint8_t reason);
  // The pause map of an older configuration's single reason.
  uint8_t migrateLegacyPauseReason();

  TaskTimerListener m_taskTimerListener;
  uint32_t m_lastTaskId;
  JexClientTask::CompletionHandler m_asyncCompletionHandler;
  std::vector<JexClientTask*> m_releasedTasks;
  bool m_hasConnectedOnce;
  bool m_accountsLoaded = false;
  uint8_t m_msisdnValidationMethod;
  bool m_msisdnBlocksUsage = false;
  bool m_msisdnAtStartup = false;
  int m_msisdnPeriodicHours = 0;
  int m_msisdnTimeoutMinutes = 0;
  JexString m_msisdnPhoneNumber;
  JexString m_msisdnUrl;
  JexString m_msisdnKeyword;
  uint32_t m_upgradeCheckIntervalMs;
};
