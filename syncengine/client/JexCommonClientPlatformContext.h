#pragma once
// The platform-independent part of the handset's client context: its
// initialisation order, resume and shutdown, with the hooks each platform
// fills (network manager, relay address, log level, device profile). Also
// receives the HTTP client's completions. Main thread only.

#include <memory>

#include "JexClientContext.h"
#include "JexCommonClientHTTPClient.h"
#include "JexMutex.h"

class JexCommonClientMailStore;
class JexDeviceAddressBook;

class JexCommonClientPlatformContext : public JexClientContext, public JexCommonClientHTTPClientListener {
 public:
  explicit JexCommonClientPlatformContext(void* appData);
  ~JexCommonClientPlatformContext() override;

  // In order: timer queue (with task diagnostics), resource manager, task
  // processor and observer, the network manager hook, the client context,
  // the stored log level when the platform asks for it, the device profile
  // (forced when the SIM or the locale changed), the phone's address book,
  // the mail stores, the relay address hook. The first failure is returned.
  JexResult initialize() override;
  JexResult resume() override;
  void uninitialize() override;

  virtual JexResult initNetManager() = 0;
  // The platform's resource manager, initialised; null when none can be made.
  virtual JexResourceManager* createResourceManager() = 0;
  // The relay, connection and MSISDN-validation settings of the resources'
  // section "common_strings" (built-in values, brand overrides on top).
  // The stored relay, else the resources'; always 0.
  virtual JexResult initRelayInfo();
  // Time-outs, keep-alives, triggers, the default global push profiles
  // (only where none is stored) and the smart power default.
  virtual void initConnectionSettings();
  JexResult initMsisdnParameters();
  // At every resume: validate the number again (start-up, SIM swap) or
  // open the connectors.
  JexResult runMsisdnValidation();
  // Success stores the number (configuration, device profile) and puts
  // accounts waiting on it back to active; a failure blocks the connectors
  // when the parameters say so.
  void onMSISDNValidationCompletePlat(const JexError& error, const JexString& msisdn) override;

  // The brand's overrides of the resources, kept in "updated_settings.ini"
  // in the engine-wide folder: read back at every start, rewritten whole
  // (a new file renamed into place) when the relay hands out new ones.
  // Keys with CR, LF or "=" or starting with "[", and values with CR or
  // LF, are refused, so no pair can inject another line.
  static JexString mapRawBrandNameToResourceKey(const char16_t* raw);
  virtual JexResult loadInstanceBrandSettings();
  JexResult applyInstanceBrandSettings(const JexObject& settings) override;
  bool platformSuportsOptimizedTaskCancel() const override { return true; }
  // A cancelled task runs at once, so that its processor ends it.
  JexResult taskCancelledPlat(JexClientTask* task) override;
  // The handset runs no XML RPC server: its local applications use the
  // IPC servers.
  JexAsyncDeviceServer* createPlatformAsyncServer() override { return nullptr; }
  // The end of an SMS validation exchange: the waiting task gets the
  // outcome.
  virtual void onMsisdnValidationOverSmsComplete(const JexObject& error, const JexString& msisdn);
  void onHttpClientRequestComplete(const JexHTTPTransaction& transaction, JexResult result) override;

  // The address book that serves the account's contacts; here the phone's
  // own one for every account.
  JexDeviceAddressBook* getAddressBook(JexClientAccount* account) override;
  virtual JexCommonClientMailStore* createMailStore();
  // The engine's mail stores, shared by every mail account; null before
  // initialisation.
  JexCommonClientMailStore* getMailStore() const { return m_mailStore.get(); }

  JexMutex& getGlobalLock() { return m_globalLock; }
  JexMutex* getGlobalLockPtr() override { return &m_globalLock; }
  // The processor of device-wide jobs, outside the task tree.
  JexClientTaskProcessor* getPlatformTaskProcessor() const { return m_platformTaskProcessor; }
  // Task 200 on the platform processor, 2 s from now.
  JexResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished) override;
  // On the handset an account's record alone decides: one that is active
  // is kept at start even before any service of it is.
  bool needRemoveAccountOnStartup(JexClientAccount* account, bool force) override {
    return JexClientContext::needRemoveAccountOnStartup(account, true);
  }
  // Drops the cached attachments of every account's mail; the first
  // failure stops it.
  JexResult clearAttachmentCache(bool all) override;
  // The log files to hand out: in each log folder the old archives (".zip")
  // are deleted and the ".log" files listed; a missing folder ends the walk
  // (0xC0080003 from the steps). Here a log file is handed out as it is.
  JexObjectList getLogFilePaths() override;
  JexResult purgeZipFiles(const JexString& folder);
  JexResult compressLogFiles(const JexString& folder, JexObjectList& out);
  virtual JexResult compressLogFile(const JexString& file, JexString& out);

 protected:
  // The stored level (setting 14) on the root logger; without one the
  // built-in level is stored first.
  void applyStoredLogLevel();
  // A known SIM or locale differs from the stored device profile's.
  bool deviceChangedSinceProfile();
  // The local account's device-only services, available and active.
  void initLocalServices();
  JexResult initAddressBook();
  JexResult initMailStore();

 protected:
  JexClientTaskProcessor* m_platformTaskProcessor = nullptr;

 private:
  JexMutex m_globalLock;
  std::unique_ptr<JexDeviceAddressBook> m_addressBook;
  std::unique_ptr<JexCommonClientMailStore> m_mailStore;
};
