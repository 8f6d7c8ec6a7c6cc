#pragma once
// One account of the engine as the relay side sees it: its id (the
// transport instance of its services), status, pause state, the endpoint
// that serves it and what is known of that endpoint, its active services,
// its connection profiles and the marks the transport sets on it. The
// account's registration, login, tasks and storage come with the account
// services; this holds the state they share with the relay side. Owned by
// the client context; main thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "JexClientTaskProcessor.h"
#include "JexSettingsMediator.h"
#include "JexClientSettings.h"
#include "JexConnectionProfile.h"
#include "JexBlob.h"
#include "JexEndpointInfo.h"
#include "JexString.h"
#include "JexTransportAddress.h"

class JexError;
class JexClientConfig;
class JexClientContext;
class IJexTransactionalStore;
class JexAutomatedDataTransferService;
class JexAutomatedDataTransferServiceProvider;
class JexAutomatedDataTransferServiceTemporaryFileCreator;
class JexSimpleDataTransferServiceProvider;
class JexClientService;
class JexClientSyncService;
class JexClientSyncDataStore;
struct JexClientSyncPackageProcessingData;
class JexClientSyncServiceInfo;
class JexClientProvisioningHandler;
class JexClientSettingsMediator;
class JexClientTransportSettings;
class JexTransportMultiplexer;

typedef uint8_t JexClientAccountStatus;
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_NEW = 1;
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_REGISTERED = 2;
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_ACTIVE = 3;
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_RELOGIN_NEEDED = 4;
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_BEING_REMOVED = 5;
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED = 6;
// The status of the local pseudo-account.
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_LOCAL_ACCOUNT = 7;
// The id of the local pseudo-account (kept under this older name too).
constexpr JexClientAccountStatus JEX_ACCOUNT_STATUS_LOCAL = 254;

// The account's task types.
constexpr uint32_t JEX_TASK_SERVICE_INITIALIZED = 305;
constexpr uint32_t JEX_TASK_DEACTIVATE_SERVICE = 306;
constexpr uint32_t JEX_TASK_SERVICE_RECONNECT = 308;
// Login to the connector (the transport's name for 303 differs).
constexpr uint32_t JEX_TASK_LOGIN = 302;
constexpr uint32_t JEX_TASK_PING_CONNECTOR = 303;
constexpr uint32_t JEX_TASK_SEND_ACCOUNT_PROFILE_UPDATE = 304;
// The connector's account status packet (the transport names it too).
constexpr uint32_t JEX_TASK_ACCOUNT_STATUS_RECEIVED_BY_ACCOUNT = 307;
constexpr uint32_t JEX_TASK_FULL_DATA_RECOVERY = 311;
constexpr uint32_t JEX_TASK_GET_NACK_DETAILS = 312;
constexpr uint32_t JEX_TASK_PUSH_WINDOW_REFRESH = 313;
constexpr uint32_t JEX_TASK_TRANSPORT_SILENCE_CHECK = 314;
constexpr uint32_t JEX_TASK_PING_CONNECTOR_CONNECTED = 315;

// Whether the account's endpoint is reachable through the relay.
typedef uint8_t JexEndpointStatus;
constexpr JexEndpointStatus JEX_ENDPOINT_NONE = 0;
constexpr JexEndpointStatus JEX_ENDPOINT_UP = 1;
constexpr JexEndpointStatus JEX_ENDPOINT_DOWN = 2;

// Whether the account should be online now.
typedef uint8_t JexAccountOnlineState;
constexpr JexAccountOnlineState JEX_ONLINE_NONE = 0;
constexpr JexAccountOnlineState JEX_ONLINE_OFFLINE = 1;
constexpr JexAccountOnlineState JEX_ONLINE_PAUSED = 2;
constexpr JexAccountOnlineState JEX_ONLINE_WAITING_FOR_SILENCE = 3;
constexpr JexAccountOnlineState JEX_ONLINE_CONNECTION_TASK = 4;
constexpr JexAccountOnlineState JEX_ONLINE_PUSH_WINDOW = 5;

class JexClientAccount : public JexClientTaskProcessor, public JexServiceSetupHandler, public JexClientSettingsObserver {
 public:
  JexClientAccount(JexClientContext* context, uint8_t id);
  ~JexClientAccount() override;
  JexClientAccount(const JexClientAccount&) = delete;
  JexClientAccount& operator=(const JexClientAccount&) = delete;

  // A task processor below the context: ids come from the context.
  uint32_t getNextTaskId() override;
  // The account's task types: registration and login, profile update,
  // settings sending, full data recovery and the status message once
  // connected need the relay.
  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  JexClientContext* getContext() override { return m_context; }
  const JexClientContext* getContext() const override { return m_context; }
  JexClientTaskProcessor* getParentProcessor() override;
  const JexClientTaskProcessor* getParentProcessor() const override;
  // The active services are the account's sub-processors.
  uint32_t getNumSubProcessors() const override { return getNumActiveServices(); }
  JexClientTaskProcessor* getSubProcessor(uint32_t index) override;
  const JexClientTaskProcessor* getSubProcessor(uint32_t index) const override;
  // The account's handlers on the context's XML adapter (adapter 0).
  JexResult registerAsyncHandlers() override;
  JexResult unregisterAsyncHandlers() override;
  uint8_t getAccountId() const { return m_id; }
  JexClientAccountStatus getAccountStatus() const { return m_status; }
  int32_t getAccountStatusCode() const { return m_statusCode; }
  // Also kept in the account's configuration record (keys 12 and 32);
  // observers hear notification 1. The commit's result.
  JexResult setAccountStatus(JexClientAccountStatus status, int32_t code);
  bool isAccountStatusValidForDataExchange() const { return m_status == JEX_ACCOUNT_STATUS_ACTIVE; }
  // Takes the endpoint, status and properties from the configuration
  // record.
  void loadFromConfig();
  // What an account loaded from the configuration does next: its settings
  // mediator when its endpoint is known, the services its record lists
  // active, and (but the local account) its push-window tracking.
  void startFromConfig();
  // Creates and starts the services the record lists active, once; one
  // that cannot start is put in error state (3).
  void loadServices();
  // Properties of the configuration record (null when absent).
  JexString getDisplayName() const;
  JexString getAccountDisplayName() const { return getDisplayName(); }
  JexString getUsername() const;
  JexString getEnterprise() const;
  JexString getEnterpriseDisplay() const;
  JexString getAccountBrandId() const;
  JexString getOWAUrl() const;
  JexString getSMTPUsername() const;
  int32_t getServerId() const;
  int32_t getScope() const;
  int32_t getIspType() const;
  bool isAccountExclusive() const;
  // The stored address, else the one the mail service's settings hold
  // (kept in memory once read).
  JexString getEmail() const;
  // Each setter writes its key of the configuration record and commits;
  // the commit's result (0x10001 when the record no longer exists).
  JexResult setAccountDisplayName(const JexString& name);
  JexResult setEnterprise(const JexString& enterprise);
  JexResult setUsername(const JexString& name);
  JexResult setEmail(const JexString& email);
  JexResult setServerId(int32_t id);
  JexResult setEnterpriseDisplay(const JexString& name);
  JexResult setAccountBrandId(const JexString& id);
  JexResult setScope(int32_t scope);
  JexResult setIspType(int32_t type);
  JexResult setOWAUrl(const JexString& url);
  JexResult setSMTPUsername(const JexString& name);
  JexResult setAccountIsExclusive(const bool& exclusive);
  // Whether the account's add is still under way (JEX_CFG_ACC_ADD_PENDING).
  JexResult setAddPending(bool pending);
  bool isAddPending() const;
  // Memory only.
  void setStagedAccountId(int64_t id) { m_stagedAccountId = id; }
  int64_t getStagedAccountId() const { return m_stagedAccountId; }
  void setSMTPPassword(const JexString& password) { m_smtpPassword = password; }
  JexString getSMTPPassword() const { return m_smtpPassword; }
  // Scope 2 with ISP type 2 (POP) or 3 (IMAP).
  bool isOtherPOP() const;
  bool isOtherIMAP() const;
  // The mail service's setting 19; -1 when unknown.
  int32_t getAccountMaxAttachSize() const;
  JexObject readSettingFromGlobalMediator(uint32_t property, bool* found) const;
  // A service's reload-pending mark (keys 27 to 29).
  JexResult setPendingRefreshData(JexCfgAccountKey key, bool pending);
  bool getPendingRefreshData(JexCfgAccountKey key) const;
  // The connector's data-available indication; a change is told as
  // notification 3.
  void setDataIsAvailable(bool available);
  bool isDataAvailable() const { return m_dataIsAvailable; }
  // The password: held in memory, and when asked stored in the account's
  // record encrypted under the endpoint's key and wrapped under the
  // device's store key. getPassword prefers the one in memory.
  void setPassword(const JexString& password, bool storeLocally);
  JexString getStoredPassword() const;
  bool isPasswordLocallyStored() const;
  JexString getPassword() const;
  void setInMemoryPassword(const JexString& password) { m_inMemoryPassword = password; }
  // The key of the account's relay endpoint; null when it is not known.
  JexBlob getEncryptionKey() const;
  // Cancels the transfers, refuses the account's unacknowledged packets and
  // removes the services' data front to back; 0x10002 while the platform
  // still has data of a service to remove (that service stays active).
  JexResult removeAllServices();
  // A sync service's data (the address book's for contacts, the data
  // store's for mail or when resetting, its sync map), then the service's
  // data folder; 0x10002 while the platform still removes.
  JexResult removePlatformServiceDataFiles(JexClientService* service, bool resetData);
  // The account's data folder, then what the platform keeps elsewhere.
  JexResult removePlatformAccountDataFiles(JexClientAccount* account);
  // Reloads mail, calendar and contacts (contacts holding the relay's
  // updates back) unless a reload is pending; busy while contacts
  // processes a received package.
  JexResult refreshAllData();
  // The relay side's pause mark: 0 running; 1 or 2 paused.
  uint8_t getPauseState() const { return m_pauseState; }
  void setPauseState(uint8_t state) { m_pauseState = state; }
  // Paused by the user or the relay side, or every available service is
  // paused.
  bool isPaused() const;

  // The context's configuration, client settings and transport settings.
  JexClientConfig* getGlobalConfig() const;
  JexClientSettings* getGlobalSettings() const;
  JexClientTransportSettings* getTransportSettings() const { return transportSettings(); }

  // The settings mediator and the per-service ones; null until the account
  // knows its endpoint (initializeCoreServices).
  JexClientSettingsMediator* getAccountSettingsMediator() const { return m_settingsMediator.get(); }
  JexSettingsMediator* getSettingsMediator(uint16_t serviceId) const;
  JexSettingsMediator* getGlobalSettingsMediator() const;
  // Once the endpoint's information and address are known: the settings
  // mediator on "settings_mediator.bin" in the account's folder, taking the
  // settings content of the account's instance on the transport; the
  // account's data transfers (the simple provider taking the transfer
  // content of the instance, toward the endpoint, and the automated one over
  // it, its files in the account's folder, waiting for the endpoint).
  void initializeCoreServices();
  // Drops the mediator, the transfer providers and their transport
  // registrations; the context calls it before the transport goes.
  void releaseCoreServices();
  // The account's transfer providers; null until the core services start.
  JexSimpleDataTransferServiceProvider* getSimpleDataTransferProvider() const { return m_simpleTransferProvider.get(); }
  JexAutomatedDataTransferServiceProvider* getAutomatedDataTransferProvider() const {
    return m_automatedTransferProvider.get();
  }
  // The account's transfer service of a content (made on first use); null
  // without the automated provider.
  JexAutomatedDataTransferService* getAutomatedDataTransferService(uint16_t serviceId) const;

  // The endpoint serving the account; null when it has none yet.
  const JexTransportAddress* getEndpointAddress() const { return m_endpointAddress.get(); }
  void setEndpointAddress(const JexTransportAddress* address);
  // Not owned by the caller: the account keeps its own copy.
  const JexEndpointInfo* getEndpointInfo() const { return m_endpointInfo.get(); }
  void setEndpointInfo(const JexEndpointInfo* info);

  // Link state toward the account's endpoint: up or down, whether pending
  // data was timed out with the change, and the NACK code behind it. Down
  // fails a running get-updates.
  void setAccountConnectionUp(bool up, bool timeOutPendingData, int32_t code);
  // The endpoint status; a change is told as notification 2, up runs the
  // services' reconnect, down with a refused route (67) asks its reason.
  void setEndpointStatus(JexEndpointStatus status, uint8_t nackCode);
  JexEndpointStatus getEndpointStatus() const { return m_endpointStatus; }
  uint8_t getLastNackCode() const { return m_lastNackCode; }
  bool lastEndpointStatusGood() const;
  bool isEndpointConsideredUp() const;
  // A status message to the connector (315 needs the link, 303 not); the
  // running one's id, 0 when none can be sent.
  uint32_t pingEndpoint(bool requireConnection);
  void performReconnectProcessing();
  JexResult timeoutAllServiceDeliveries();
  // While waiting for transport silence: the silence check's task id.
  uint32_t transportActivityObserved();
  void connectionRequirementChanged(bool required) override;
  // The online state from the push window of the current profile; the id
  // of the next refresh task, 2 when none.
  uint32_t refreshPushWindowTracking();
  JexAccountOnlineState getOnlineState() const { return m_onlineState; }
  void setOnlineState(JexAccountOnlineState state) { m_onlineState = state; }
  // The user's pause of the account (account key 52).
  void pause();
  void resume();
  void prepareForPause();
  void prepareForResume();
  void prepareServicesForPause();
  void prepareServicesForResume();
  bool isPreparingForPause() const;
  // Task 304 unless no update is pending (3).
  uint32_t sendPendingAccountProfileUpdates();
  bool isAccountConnectionUp() const { return m_connectionUp; }
  int32_t getConnectionCode() const { return m_connectionCode; }
  int getPendingDataTimeOuts() const { return m_pendingDataTimeOuts; }
  // The active services' automated transfers.
  void cancelAllUploads();
  void cancelAllDownloads();
  int getUploadCancellations() const { return m_uploadCancellations; }
  // Key 25 of the record too.
  JexResult setAllowSelfSignedCertificate(bool allow);
  bool getAllowSelfSignedCertificate() const { return m_allowSelfSigned; }
  bool hasDeferredWork() const { return m_deferredWork; }
  void setDeferredWork(bool deferred) { m_deferredWork = deferred; }
  // While a service initialises its data; then not when offline, paused
  // or waiting for transport silence.
  bool isAcceptingRequests() const;
  bool isDataPendingOnConnector() const { return m_dataPendingOnConnector; }
  // Key 53 of the record too, written only when the value changes.
  JexResult setDataPendingOnConnector(bool pending);
  // A service has (high-priority) data to send, or a settings request is
  // unanswered.
  bool hasPendingData(bool highPriorityOnly) const;

  // Services and their states, agreed with the relay through the settings
  // mediator (the local account 254 applies them at once). Requests: the
  // relay's answer comes back as setServiceState.
  void activateService(uint16_t id);
  void pauseService(uint16_t id);
  void deactivateService(uint16_t id, bool removeData);
  // Every active service: the relay asked in one message, each taken down.
  void deactivateAllServices();
  // A state the relay (remote) or the engine set: stored, then the service
  // is made (1) or taken down (0); notification 11. A remote 3 is kept as
  // 2, a remote 2 ignored.
  JexResult execSetServiceState(uint16_t id, uint8_t state, bool remote, JexResult result);
  JexResult execActivateService(uint16_t id);
  // 0x10001 when not active; the service goes with notification 41.
  JexResult execDeactivateService(uint16_t id, bool removeData);
  // A service object for a supported content id; 0xC0010003 otherwise.
  JexResult createService(uint16_t id, JexClientService** out);
  JexResult advertiseServicesIfNecessary();
  JexResult requestAllServicesState();
  bool isServiceInProblemState(uint16_t id);
  bool isServicePaused(uint16_t id);
  bool isServiceDisabled(uint16_t id);
  bool isServiceInPossibleEnabledState(uint16_t id);
  bool isServiceStateValidForDataExchange(uint16_t id);
  bool hasAnyServicesInProblemState(JexObjectList* ids);
  uint32_t getNumActiveServices() const { return static_cast<uint32_t>(m_services.size()); }

  // The settings mediator's side of the service states.
  JexResult processServiceAdvertisement(const std::vector<JexServiceState>& services) override;
  JexResult buildServiceAdvertisement(std::vector<JexServiceState>& services) override;
  JexResult processServiceStateChange(uint16_t, uint8_t) override { return JEX_S_OK; }
  JexResult setServiceState(uint16_t id, uint8_t state) override { return execSetServiceState(id, state, true, 0); }
  JexResult setServiceState(uint16_t id, uint8_t state, JexResult result) {
    return execSetServiceState(id, state, true, result);
  }
  // The configuration's state; 255 without it.
  uint8_t getServiceState(uint16_t id) override;
  void settingsPacketReceived() override {}

  // The service with that content id, null when none is active. The
  // account owns what it is given.
  JexClientService* getActiveServiceById(uint16_t serviceId) const;
  // Null when the index is not below the count.
  JexClientService* getActiveServiceByIndex(uint32_t index) const;
  void addService(JexClientService* service);
  // A plain service starts; a sync service first gets its data store and
  // send scheduler from the platform and its change-log store "txlog", and
  // is initialised with them. What was made is destroyed on a failure.
  JexResult initService(JexClientService* service);
  // Destroys the service (taking it out of the active ones when it is
  // there), then its stores; removeData also drops the platform's data of
  // the content.
  JexResult destroyService(JexClientService* service, bool removeData);
  // Every active service completed its first sync (also with none).
  bool isAllDataIntializationComplete() const;
  // A sync service finished its first complete sync: notification 17 once
  // every service has.
  void notifyCompletedDataInitialization();
  void restartDataInitialization();
  bool hasActiveService() const { return !m_services.empty(); }

  // A new profile: a deep copy of the global home profile (the roaming one
  // for kind 0x11), an empty one without it, with the account's own profile
  // of that kind (its record's key 16 or 17; memory for an account without
  // a record) laid over it key by key.
  JexConnectionProfile getConnectionProfile(JexCfgAccountKey kind) const;
  // The profile with the relay's push settings applied.
  JexConnectionProfile createConnectionProfileFromSettings(JexCfgAccountKey kind) const;
  // Stores what differs from the global profile (all of it when the
  // profile allows no override); sendToRelay sends the changed push
  // settings of a scope-1 account.
  void setConnectionProfile(JexCfgAccountKey kind, const JexConnectionProfile& profile, bool sendToRelay);
  void setConnectionProfile(JexCfgAccountKey kind, const JexConnectionProfile& profile);
  // The client settings' observer for the account's own id.
  void settingsChanged(uint8_t account, const JexObject& key, const JexObject& value) override;
  // A global setting the context hands every account: given to the
  // relay when it differs from the latest value.
  void globalSettingChanged(uint32_t property, uint32_t service, const JexObject& value, bool forced, bool isDefault);

  // The relay's recovery packet, held unacknowledged while task 311 runs;
  // a packet still held is first answered as not processed.
  void setFullDataRecoveryProcessingData(std::unique_ptr<JexClientSyncPackageProcessingData> data);
  // Acknowledges the held packet (processed or not) and drops it.
  void consumeFullDataRecoveryProcessingData(bool processed);
  bool hasFullDataRecoveryProcessingData() const { return m_recoveryData != nullptr; }
  // Every setting and the services' states in one committed message.
  JexResult sendAllSettingsForFullDataRecovery();

  // Registration (blocking task 301) with the password kept as asked
  // before; login (302); 0 for a relogin while a login task exists.
  uint32_t registerAccount(const JexString& password);
  uint32_t loginAccount(bool relogin);

 private:
  JexClientTransportSettings* transportSettings() const;
  void startSettingsMediator(JexTransportMultiplexer* transport);
  JexResult removeSyncServiceData(JexClientSyncService* service, bool resetData);
  // The endpoint's address and information kept in the record (keys 1, 2).
  void loadEndpointFromConfig();
  // A contacts service loaded at start no longer holds the relay's updates.
  void releaseHeldServerUpdates();
  JexResult storeValue(JexCfgAccountKey key, const JexObject& value);
  void notifyClients(uint32_t id, const JexObject& data) const;
  void connectForServiceState();
  // Task 305 for the service, finished at once in that state (0: left to run).
  void queueServiceInitialised(uint16_t id, JexClientTaskState finishedAs);
  void queueServiceReconnect(uint16_t id);
  JexObject storedValue(JexCfgAccountKey key) const;
  JexString storedString(JexCfgAccountKey key) const;
  // The account's own task types by state.
  void startTask(JexClientTask* task);
  void taskSucceeded(JexClientTask* task);
  void taskTimedOut(JexClientTask* task);
  void taskFailed(JexClientTask* task);
  void startStatusMessage(JexClientTask* task);
  void startProfileUpdate(JexClientTask* task);
  void accountStatusReceived(JexClientTask* task);
  void serviceReconnect(JexClientTask* task);
  // The last endpoint status is no longer good; a timed-out message is
  // completed, then followed by a new one while the link is up.
  void statusMessageFailed(JexClientTask* timedOut);
  void checkTransportSilence(JexClientTask* task);
  // The unfinished task of the type anywhere in the account's subtree.
  JexClientTask* unfinishedTaskOfType(uint32_t type) const;
  bool isAccountPausedByServices() const;
  JexConnectionProfile storedConnectionProfile(JexCfgAccountKey kind) const;
  void accountSettingChanged(uint32_t property, const JexObject& value);
  void mailSettingChanged(uint32_t property);
  // Properties 8 to 11, 13 and 14: the device policy, kept by the context.
  void policySettingChanged(uint32_t property);
  // Mail's barred senders (property 12) go to the context.
  void barSendersChanged();
  JexClientProvisioningHandler* provisioning() const;
  void startRegistration(JexClientTask* task);
  void startLogin(JexClientTask* task);
  void registrationSucceeded();
  void loginSucceeded();
  void loginFailed(JexClientTask* task);
  // The contact searches and detail requests waiting for the link.
  void resendPendingContactSearch();
  void cancelPendingContactSearchAndDetails(const JexError& error);
  void startNackDetails(JexClientTask* task);
  void startFullDataRecovery(JexClientTask* task);
  // Task 309's result ends a recovery waiting for its settings message.
  void settingsResumed(JexResult result);
  void nackDetailsReceived(JexClientTask* task);

  JexClientContext* m_context;
  JexString m_inMemoryPassword = JexString(JexObject());
  JexString m_smtpPassword = JexString(JexObject());
  mutable JexString m_email = JexString(JexObject());
  int64_t m_stagedAccountId = -1;
  bool m_dataIsAvailable = false;
  uint8_t m_id;
  JexClientAccountStatus m_status = JEX_ACCOUNT_STATUS_ACTIVE;
  int32_t m_statusCode = 0;
  uint8_t m_pauseState = 0;
  std::unique_ptr<JexTransportAddress> m_endpointAddress;
  std::unique_ptr<JexEndpointInfo> m_endpointInfo;
  bool m_connectionUp = true;
  int32_t m_connectionCode = 0;
  int m_pendingDataTimeOuts = 0;
  int m_uploadCancellations = 0;
  bool m_allowSelfSigned = true;
  bool m_deferredWork = false;
  bool m_dataPendingOnConnector = false;
  JexEndpointStatus m_endpointStatus = JEX_ENDPOINT_NONE;
  uint8_t m_lastNackCode = 240;
  bool m_lastEndpointStatusGood = true;
  JexAccountOnlineState m_onlineState = JEX_ONLINE_NONE;
  uint32_t m_lastTransportActivity = 0;
  // What initService made for a sync service; destroyed after it.
  struct SyncServiceStores {
    std::unique_ptr<JexClientSyncDataStore> dataStore;
    std::unique_ptr<JexClientSyncServiceInfo> serviceInfo;
    IJexTransactionalStore* txStore = nullptr;
  };
  void destroySyncServiceStores(SyncServiceStores& stores);
  std::map<uint16_t, SyncServiceStores> m_syncStores;
  std::map<uint16_t, std::unique_ptr<JexClientService>> m_services;
  std::map<JexCfgAccountKey, JexConnectionProfile> m_profiles;
  std::unique_ptr<JexClientSettingsMediator> m_settingsMediator;
  std::unique_ptr<JexSimpleDataTransferServiceProvider> m_simpleTransferProvider;
  std::unique_ptr<JexAutomatedDataTransferServiceProvider> m_automatedTransferProvider;
  std::unique_ptr<JexAutomatedDataTransferServiceTemporaryFileCreator> m_temporaryFileCreator;
  std::unique_ptr<JexClientSyncPackageProcessingData> m_recoveryData;
  bool m_fullDataRecoverySettingsSent = false;
  bool m_servicesLoaded = false;
  bool m_settingsLoaded = false;
};
