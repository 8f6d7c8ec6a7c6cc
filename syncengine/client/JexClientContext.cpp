// The client context's own part: configuration, settings, transactions.

#include "JexClientContext.h"

#include <new>
#include <string>
#include <vector>

#include "JexClientAccount.h"
#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexClientConfig.h"
#include "JexClientSettings.h"
#include "JexClientTxStore.h"
#include "JexTransactionalStore.h"
#include "JexClientConnectionManager.h"
#include "JexClientObserverManager.h"
#include "JexClientXMLAdapter.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexClientUpgradeHandler.h"
#include "JexCommonClientCommonResources.h"
#include "JexCommonClientHTTPClient.h"
#include "JexNumbers.h"
#include "JexResourceManager.h"
#include "JexSocket.h"
#include "JexTimer.h"
#include "JexUrl.h"
#include "JexXMLAsyncDeviceServer.h"

namespace {
// Starts, resumes and tears down the engine's root object, and serves the engine's file paths,
// stores, global settings, account list and open HTTP requests. initialize opens the configuration
// and settings through createTxStore before it makes the connection and transport managers; resume
// restarts timed work, and uninitialize takes the parts down with the stores last. The parts are
// raw pointers that are null until made and nulled again on teardown, so initialize can skip what
// exists and uninitialize can run twice. Two text helpers mask secrets and identities before they
// reach the log.
JexLogger* contextLog() { return JexLogger::getLogger("qxapi"); }

// Decides how far replaceSecureKeyWithStars walks back from a separator. Dash, dot and underscore
// count as part of a name, so "api-key" is read whole, while "&", "?" or a space ends it.
bool isNameChar(char16_t ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_' ||
         ch == u'-' || ch == u'.';
}
}  // namespace

// The null pointers matter because the destructor runs uninitialize even when initialize was not
// called or stopped half way. The periods are in milliseconds: 86400000 is 24 hours between brand
// fetches and 90000000 is 25 hours between upgrade checks.
JexClientContext::JexClientContext(void* appData)
    : m_appData(appData), m_timer(nullptr), m_resourceManager(nullptr), m_netManager(nullptr),
      m_connectionManager(nullptr), m_transportManager(nullptr), m_observer(nullptr), m_commonResources(nullptr),
      m_config(nullptr), m_httpClient(nullptr), m_taskDiagnostics(false), m_brandUpdatePeriodMs(86400000),
      m_taskTimerListener(this), m_lastTaskId(JEX_TASK_FIRST_ID), m_asyncCompletionHandler(nullptr),
      m_hasConnectedOnce(false), m_msisdnValidationMethod(0), m_upgradeCheckIntervalMs(90000000) {}

// The subclass part is already gone here, so the virtual call and the hooks it reaches run in this
// class's versions. A platform context with its own teardown must call uninitialize before it is
// destroyed; this second pass then finds the pointers null.
JexClientContext::~JexClientContext() { uninitialize(); }

// A null result, from a failed allocation or an override that wants no server, does not fail
// initialize; users of getAsyncServer must expect null.
JexAsyncDeviceServer* JexClientContext::createPlatformAsyncServer() {
  return new (std::nothrow) JexXMLAsyncDeviceServer(this, JEX_XML_RPC_SERVER_PORT);
}

// Builds only the parts that are still missing, in dependency order, and returns at the first
// failure without undoing earlier steps. What was made by then stays until uninitialize.
JexResult JexClientContext::initialize() {
  // Made before the stores are opened, so getObserver already returns the manager during the rest
  // of the start. An m_observer set by then is carried over into it.
  if (!m_observerManager) {
    m_observerManager = new (std::nothrow) JexClientObserverManager();
    if (!m_observerManager) return JEX_E_OUT_OF_MEMORY;
    if (m_observer) m_observerManager->addObserver(m_observer);
  }
  JexResult result = openConfigAndSettings();
  if (JexFailed(result)) return result;
  // Stamps the start as the last forced manual connection, so getLastForcedManualConnection gives
  // a time from here on even if no one has forced one.
  m_lastForcedManualConnection = JexDateTime::now(true);
  if (!m_connectionManager) {
    m_connectionManager = new (std::nothrow) JexClientConnectionManager(this, createDeviceInformation());
    if (!m_connectionManager) return JEX_E_OUT_OF_MEMORY;
  }
  if (!m_transportManager) {
    m_transportManager = new (std::nothrow) JexClientTransportManager(this);
    if (!m_transportManager) return JEX_E_OUT_OF_MEMORY;
    JexResult r = m_transportManager->initialize();
    if (JexFailed(r)) return r;
    initPlatformIPCInterfaces();
    m_asyncServer.reset(createPlatformAsyncServer());
    initializeExternalAdapters();
    // Must follow initializeExternalAdapters: registerAsyncHandlers looks up adapter 0 and quietly
    // does nothing if it is not registered yet.
    registerAsyncHandlers();
  }
  return JEX_S_OK;
}

JexClientObserver* JexClientContext::getObserver() const {
  return m_observerManager ? static_cast<JexClientObserver*>(m_observerManager) : m_observer;
}

// An observer offered before initialize is dropped, not kept for later, so callers register after
// it.
void JexClientContext::addClientObserver(JexClientObserver* observer) {
  if (m_observerManager) m_observerManager->addObserver(observer);
}

void JexClientContext::removeClientObserver(JexClientObserver* observer) {
  if (m_observerManager) m_observerManager->removeObserver(observer);
}

void JexClientContext::manageDeliveryObserver(JexTransportDeliveryObserver* observer) {
  if (!observer) return;
  // Each entry deletes its observer, so holding the same pointer twice would delete it twice.
  // Handing over a known observer again is therefore ignored.
  for (const auto& held : m_deliveryObservers)
    if (held.get() == observer) return;
  m_deliveryObservers.emplace_back(observer);
}

JexResult JexClientContext::addExternalAdapter(uint16_t contentId, JexClientXMLAdapter* adapter) {
  // emplace leaves an existing entry alone and reports false, so an adapter is replaced only by
  // removing the old one first. A null adapter gets the same error as a taken id.
  if (!adapter || !m_externalAdapters.emplace(contentId, adapter).second) return JEX_E_FAILED;
  if (JexLogger* log = contextLog())
    log->info("XML: registered external adapter 0x%x for content %d", static_cast<unsigned>(reinterpret_cast<uintptr_t>(adapter)),
              static_cast<int>(contentId));
  return JEX_S_OK;
}

JexResult JexClientContext::removeExternalAdapter(uint16_t contentId, JexClientXMLAdapter** removed) {
  // Cleared before the lookup, so the caller reads null and not an old value when the id is
  // unknown.
  if (removed) *removed = nullptr;
  auto found = m_externalAdapters.find(contentId);
  if (found == m_externalAdapters.end()) return JEX_E_FAILED;
  // Read before the erase, which invalidates the iterator. The adapter itself is not deleted, as
  // the map does not own it.
  if (removed) *removed = found->second;
  m_externalAdapters.erase(found);
  if (JexLogger* log = contextLog()) log->info("XML: removed adapter for content %d", static_cast<int>(contentId));
  return JEX_S_OK;
}

JexClientXMLAdapter* JexClientContext::getExternalAdapter(uint16_t contentId) const {
  auto found = m_externalAdapters.find(contentId);
  return found == m_externalAdapters.end() ? nullptr : found->second;
}

// Only the adapter under content id 0 takes part; having none is a normal case, not an error.
JexResult JexClientContext::registerAsyncHandlers() {
  if (JexClientXMLAdapter* adapter = getExternalAdapter(0)) adapter->registerGlobalAsyncHandlers();
  return JEX_S_OK;
}

JexResult JexClientContext::unregisterAsyncHandlers() {
  if (JexClientXMLAdapter* adapter = getExternalAdapter(0)) adapter->unregisterGlobalAsyncHandlers();
  return JEX_S_OK;
}

// Opens each store, then builds its reader on it. The constructors report through result, which is
// why it is tested again after each one. A part that already exists is skipped, so a repeated
// initialize keeps the open configuration.
JexResult JexClientContext::openConfigAndSettings() {
  JexLogger* log = contextLog();
  if (!m_config) {
    JexResult result = createTxStore(0, &m_configStore);
    if (JexFailed(result) || !m_configStore) {
      if (log) log->error("** Platform Failed to create TxStore for config (%d)", result);
      // A store call that reports success but gives no store still ends the start, as
      // JEX_E_FAILED.
      return JexFailed(result) ? result : JEX_E_FAILED;
    }
    m_config = new (std::nothrow) JexClientConfig(m_configStore, result, this);
    if (!m_config) return JEX_E_OUT_OF_MEMORY;
    // Tested before the general failure branch, which would delete the configuration and end the
    // start; damage alone lets the engine go on.
    if (result == JEX_E_PERSISTENCE_CORRUPTED) {
      // The configuration starts with no accounts; the damaged file stays.
      if (log) log->error("** stored configuration damaged (%d) - starting empty", result);
      // The cast needs the store to be a JexClientTxStore, so an override of createTxStore must
      // return that type for both store types.
      static_cast<JexClientTxStore*>(m_configStore)->keepAside();
    } else if (JexFailed(result)) {
      if (log) log->error("** Failed to create config store (%d)", result);
      delete m_config;
      m_config = nullptr;
      return result;
    }
  }
  if (!m_settings) {
    JexResult result = createTxStore(1, &m_settingsStore);
    if (JexFailed(result) || !m_settingsStore) {
      if (log) log->error("** Platform Failed to create TxStore for settings (%d)", result);
      return JexFailed(result) ? result : JEX_E_FAILED;
    }
    m_settings = new (std::nothrow) JexClientSettings(m_settingsStore, result, this);
    if (!m_settings) return JEX_E_OUT_OF_MEMORY;
    // Unlike the configuration, a failure code of any kind ends the start here. Damage to single
    // entries comes back through hadDamagedEntry instead and only has the file kept aside.
    if (JexFailed(result)) {
      if (log) log->error("** Failed to create settings store (%d)", result);
      delete m_settings;
      m_settings = nullptr;
      return result;
    }
    if (m_settings->hadDamagedEntry()) static_cast<JexClientTxStore*>(m_settingsStore)->keepAside();
  }
  return JEX_S_OK;
}

// Account 3 with file "x.bin" gives root + "/a3/x.bin"; a null account gives "/a0/". With a null
// file name the result is the folder, ending in a slash, to which getServiceDataFilePath adds its
// part.
JexString JexClientContext::getAccountDataFilePath(const JexClientAccount* account, const JexString& fileName) {
  JexString path = getRootDataFilePath();
  path.formatAppend(u"/a%ld/", static_cast<long>(account ? account->getAccountId() : 0));
  if (!fileName.isNull()) path.append(fileName);
  return path;
}

JexString JexClientContext::getDataFilePath(const JexClientAccount* account, const JexString& fileName) {
  return getAccountDataFilePath(account, fileName);
}

JexAutomatedDataTransferServiceTemporaryFileCreator* JexClientContext::getAutomatedDataTransferTemporaryFileCreator(
    JexClientAccount* account) {
  // Goes through the virtual getDataFilePath, so a platform that moves its data files moves these
  // too.
  const JexString folder = getDataFilePath(account, JexString(u""));
  // Null when the allocation fails, so the caller has to check.
  return new (std::nothrow) JexAutomatedDataTransferServiceTemporaryFileCreator(folder.c_str());
}

// Account 3 and service 258 give root + "/a3/s258/". It builds on the non-virtual
// getAccountDataFilePath, so overriding getDataFilePath does not move service files.
JexString JexClientContext::getServiceDataFilePath(const JexClientAccount* account, uint16_t serviceId,
                                                    const JexString& fileName) {
  JexString path = getAccountDataFilePath(account, JexString());
  path.formatAppend(u"s%ld/", static_cast<long>(serviceId));
  if (!fileName.isNull()) path.append(fileName);
  return path;
}

// Type 0 opens "cfg.bin" with "cfg.tmp" as its scratch file, type 1 "settings.bin" with
// "settings.tmp", both in the folder of account 0. The caller must look at both the result and
// *out.
JexResult JexClientContext::createTxStore(uint8_t type, IJexTransactionalStore** out) {
  if (!out) return JEX_E_INVALID_PARAMETER;
  *out = nullptr;
  if (type > 1) return JEX_E_INVALID_PARAMETER;
  // The root and the engine-wide folder; the latter holds keys, so only
  // the engine's user may enter it.
  for (const JexString& folder : {getRootDataFilePath(), getDataFilePath(nullptr, JexString())}) {
    // The root stands first in the list, so the parent is there when the engine-wide folder is
    // made. A folder that cannot be made is not reported here; it shows when the store is opened.
    std::unique_ptr<JexAbstractFile> dir(JexAbstractFile::instantiate(folder.c_str()));
    if (dir && !dir->exists()) dir->createDir();
  }
  std::unique_ptr<JexAbstractFile> wide(JexAbstractFile::instantiate(getDataFilePath(nullptr, JexString()).c_str()));
  // Applied on each open and not just when the folder is new, so one that already existed is
  // restricted as well.
  if (wide) wide->setOwnerOnly();
  const char16_t* base = type == 0 ? u"cfg" : u"settings";
  JexString primary(base), scratch(base);
  primary.append(u".bin");
  scratch.append(u".tmp");
  JexResult result = JEX_S_OK;
  *out = JexClientTxStore::open(getDataFilePath(nullptr, primary), getDataFilePath(nullptr, scratch), &result);
  return result;
}

// Pairs name + ".bin" with name + ".tmp" in the service's folder. Unlike createTxStore it makes no
// folders itself.
JexResult JexClientContext::createServiceTxStore(const JexClientAccount* account, uint16_t serviceId,
                                                 IJexTransactionalStore** out, const JexString& name) {
  if (!out) return JEX_E_INVALID_PARAMETER;
  *out = nullptr;
  JexString primary(name.c_str()), scratch(name.c_str());
  primary.append(u".bin");
  scratch.append(u".tmp");
  return createJexTransactionalStore(
      JexAbstractFile::instantiate(getServiceDataFilePath(account, serviceId, primary).c_str()),
      JexAbstractFile::instantiate(getServiceDataFilePath(account, serviceId, scratch).c_str()), out);
}

// Virtual like createTxStore, so a platform that makes its stores differently can release them to
// match. A null store is fine, as deleting null does nothing.
void JexClientContext::destroyTxStore(IJexTransactionalStore* store) { delete store; }

// Picks up work that does not survive a stop of the engine. Each manager is tested first, so a
// call before initialize has made them skips their part.
JexResult JexClientContext::resume() {
  if (m_transportManager && m_transportManager->getTransportSettings())
    m_transportManager->getTransportSettings()->loadNetworkSettings();
  if (m_connectionManager && m_connectionManager->getDeviceInformation())
    m_connectionManager->getDeviceInformation()->startObservers();
  // A pause outlives the run: its interval check, and the storage monitor
  // of a pause for a full disk, start again.
  if (isPaused()) {
    // Looks for the task in any state, so resuming twice does not queue a second check.
    if (!getTaskByType(JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK, JEX_TASK_STATE_ANY))
      addLocalAsyncTask(JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK, JexObject(), 0, true);
    if (getPauseReason() == JEX_PAUSE_REASON_STORAGE_FULL && !getTaskByType(JEX_TASK_STORAGE_FREE_MONITOR, JEX_TASK_STATE_ANY))
      addLocalAsyncTask(JEX_TASK_STORAGE_FREE_MONITOR, JexObject(), 0, true);
  }
  // A package downloaded while the engine was away is installed now; the
  // brand check waits for the next resume.
  JexClientUpgradeHandler* upgrades = m_transportManager ? m_transportManager->getUpgradeHandler() : nullptr;
  // Ids below JEX_TASK_FIRST_ID are not tasks, so such an answer means the install could not be
  // queued and becomes an error.
  if (upgrades && upgrades->isInstallWhenDownloaded())
    return installDownloadedUpgrade() >= JEX_TASK_FIRST_ID ? JEX_S_OK : JEX_E_UTILITY_ERROR;
  // False leaves an invalidation that is already waiting in place, so frequent resumes do not keep
  // pushing it back.
  scheduleNextBrandSettingsUpdate(false);
  return JEX_S_OK;
}

// Takes the engine down from its users to what they use: requests, local servers, tasks,
// transport, accounts, connection, then the stores. Pointers are nulled after deletion because the
// destructor comes through here again.
void JexClientContext::uninitialize() {
  // Requests still in flight are called off before their tasks go.
  while (m_transactions.getSize() > 0)
    removeHTTPTransaction(JexHTTPTransaction(m_transactions.getAt(0)).getTransactionId());
  // What initialize set up once the transport existed (the second call, from
  // the destructor, finds it gone).
  if (m_transportManager) {
    // Undoes the last steps of initialize in reverse, adapters, then server, then platform IPC,
    // while the transport and the accounts still exist.
    uninitializeExternalAdapters();
    if (m_asyncServer) m_asyncServer->stop();
    m_asyncServer.reset();
    unInitPlatformIPCInterfaces();
  }
  // The tasks go before the queue they sit on.
  releaseAllTasks();
  // Accounts and the transport refer to each other's handlers; the
  // accounts' settings exchange leaves the transport, the transport goes,
  // then the accounts, before the connection.
  for (auto& account : m_accounts) account->releaseCoreServices();
  delete m_transportManager;
  m_transportManager = nullptr;
  m_accounts.clear();
  // Tasks released with a callback still pending were parked for that callback. They are freed
  // here, while m_timer still exists.
  freeReleasedTasks();
  // Drops the pointers only; the adapters belong to whoever registered them.
  m_externalAdapters.clear();
  m_deliveryObservers.clear();
  delete m_connectionManager;
  m_connectionManager = nullptr;
  // Goes before m_observer, because initialize added that observer to it and the manager would
  // otherwise hold a dead pointer.
  delete m_observerManager;
  m_observerManager = nullptr;
  delete m_observer;
  m_observer = nullptr;
  delete m_commonResources;
  m_commonResources = nullptr;
  delete m_netManager;
  m_netManager = nullptr;
  delete m_resourceManager;
  m_resourceManager = nullptr;
  delete m_timer;
  m_timer = nullptr;
  // Goes before its store, which it was constructed on; the configuration and its store follow the
  // same order below.
  delete m_settings;
  m_settings = nullptr;
  destroyTxStore(m_settingsStore);
  m_settingsStore = nullptr;
  delete m_config;
  m_config = nullptr;
  destroyTxStore(m_configStore);
  m_configStore = nullptr;
}

JexObject JexClientContext::getGlobalSettingValue(uint32_t property) const {
  if (m_settings) {
    // A null object counts as not stored, and the lookup then falls through to the platform
    // default.
    JexObject stored = m_settings->getInfo(0, JexLong(0, static_cast<int32_t>(property)), nullptr, JEX_SETTINGS_EXTERNAL);
    if (!stored.isNull()) return stored;
  }
  return m_commonResources ? m_commonResources->getDefaultSettingValue(0, 0, property) : JexObject();
}

JexResult JexClientContext::setGlobalSettingValue(uint32_t property, uint32_t, const JexObject& value) {
  if (!m_settings) return JEX_E_INVALID_STATE;
  const JexLong key(0, static_cast<int32_t>(property));
  JexObject stored = m_settings->getInfo(0, key, nullptr, JEX_SETTINGS_EXTERNAL);
  // Skips the write when both sides are null or both are set and equal. A null value over a stored
  // one is still written. The comparison is with the store and not the default, so a value equal
  // to the default is written when nothing is stored.
  if (stored.isNull() ? value.isNull() : (!value.isNull() && stored.equals(value))) return JEX_S_OK;
  return m_settings->setInfo(0, key, value, 0, JEX_SETTINGS_EXTERNAL, true);
}

JexHTTPTransaction JexClientContext::addNewHTTPTransaction(const JexString& url, unsigned long parentTaskId) {
  int32_t id = 0;
  // Tries 0, 1, 2 and so on against the whole list until one is free: with 0, 1 and 3 held, the
  // new id is 2. Ids are reused after removal, so one must not be kept past removeHTTPTransaction.
  for (bool used = true; used; ++id) {
    used = false;
    for (uint32_t i = 0; i < m_transactions.getSize() && !used; ++i)
      used = JexHTTPTransaction(m_transactions.getAt(i)).getTransactionId() == id;
    if (!used) break;
  }
  JexHTTPTransaction transaction(id, url, parentTaskId);
  m_transactions.add(transaction);
  return transaction;
}

void JexClientContext::removeHTTPTransaction(int32_t id) {
  for (uint32_t i = 0; i < m_transactions.getSize(); ++i) {
    // A separate object, since the cancel below still needs the transaction after its list entry
    // is gone.
    const JexHTTPTransaction transaction(m_transactions.getAt(i));
    if (transaction.getTransactionId() == id) {
      m_transactions.removeAt(i);
      // Without an HTTP client the transaction is just forgotten. An unknown id leaves the list as
      // it is and cancels nothing.
      if (m_httpClient) m_httpClient->cancelRequest(transaction);
      return;
    }
  }
}

// Works in two passes. The first copies the text and stars the value after each secret name; the
// second stars the same values wherever else they stand. "apikey=ab12&x=ab12" becomes
// "apikey=****&x=****": "ab12" is masked after "apikey", remembered, and found again after "x".
// Stars replace characters one for one, so the length stays the same.
void JexClientContext::replaceSecureKeyWithStars(JexString& text) {
  static const char16_t* const kSecretNames[] = {u"key", u"password", u"secret", u"token"};
  const uint32_t length = text.getLength();
  JexString masked;
  std::vector<JexString> secrets;
  uint32_t i = 0;
  while (i < length) {
    char16_t ch = text.c_str()[i];
    masked.append(ch);
    ++i;
    // Both "name=value" and "Name: value" forms are covered.
    if (ch != u'=' && ch != u':') continue;
    // The name before the separator, back to the last delimiter.
    uint32_t end = i - 1;
    uint32_t start = end;
    while (start > 0 && isNameChar(text.c_str()[start - 1])) --start;
    JexString name = text.substring(start, end - start);
    name.toLowerCase();
    bool secret = false;
    // Matches the end of the lowercased name, so "apiKey" and "access_token" count as well as the
    // bare words.
    for (const char16_t* candidate : kSecretNames) secret = secret || name.endsWith(JexString(candidate));
    if (!secret) continue;
    while (i < length && text.c_str()[i] == u' ') masked.append(text.c_str()[i++]);
    // Taken after the spaces, so the remembered secret has no leading blank and matches its other
    // copies.
    const uint32_t valueStart = i;
    while (i < length) {
      char16_t value = text.c_str()[i];
      // The delimiter is left for the outer loop to copy, so the text keeps its structure and the
      // next parameter is examined in its turn.
      if (value == u'&' || value == u';' || value == u',' || value == u' ' || value == u'\r' || value == u'\n' ||
          value == u'"')
        break;
      masked.append(u'*');
      ++i;
    }
    // An empty value must stay out: searching for an empty string succeeds at once and moves on by
    // zero, so the second pass would not end.
    if (i > valueStart) secrets.push_back(text.substring(valueStart, i - valueStart));
  }
  // A secret that also stands elsewhere (echoed in another parameter) is
  // masked there too.
  for (const JexString& secret : secrets) {
    const std::u16string value(secret.c_str(), secret.getLength());
    std::u16string all(masked.c_str(), masked.getLength());
    for (size_t at = all.find(value); at != std::u16string::npos; at = all.find(value, at + value.size()))
      all.replace(at, value.size(), value.size(), u'*');
    // Written back after each secret, so the next one is searched in text that already has the
    // earlier ones masked.
    masked = JexString(all.c_str(), static_cast<int32_t>(all.size()));
  }
  // Assigned only now, because the first pass reads names and values from the original text while
  // it builds the copy.
  text = masked;
}

// An identity of 15 characters shows its last four, substring(11, 4), after the stars. The number
// of stars is fixed, so it does not tell the length.
JexString JexClientContext::maskIdentity(const JexString& identity) {
  if (identity.isNull()) return JexString(u"null");
  JexString masked(u"****");
  const uint32_t length = identity.getLength();
  masked.append(identity.substring(length > 4 ? length - 4 : 0, length > 4 ? 4 : length));
  return masked;
}

bool JexClientContext::isHttpsUrl(const JexString& url) {
  return !url.isNull() && url.getLength() > 0 &&
         JexUrl(url.c_str()).getScheme().equalsIgnoreCase(JexString(u"https"));
}

uint32_t JexClientContext::getNumAccounts(bool excludeRemoved) const {
  uint32_t count = 0;
  for (const auto& account : m_accounts)
    if (!excludeRemoved || (account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED &&
                            account->getAccountId() != JEX_ACCOUNT_STATUS_LOCAL))
      ++count;
  return count;
}

// Applies the same filter as getNumAccounts, so indexes from 0 to that count less one are valid
// when both calls get the same flag.
JexClientAccount* JexClientContext::getAccountByIndex(uint32_t index, bool excludeRemoved) const {
  for (const auto& account : m_accounts) {
    if (excludeRemoved && (account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED ||
                           account->getAccountId() == JEX_ACCOUNT_STATUS_LOCAL))
      continue;
    // The index counts down only on accounts that were not skipped. With three accounts, the
    // second being removed, and index 1, the first lowers it to 0 and the third is returned.
    if (index-- == 0) return account.get();
  }
  return nullptr;
}

JexClientAccount* JexClientContext::getAccountById(uint32_t id, bool includeRemoved) const {
  for (const auto& account : m_accounts)
    if (account->getAccountId() == id &&
        (includeRemoved || account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED))
      return account.get();
  return nullptr;
}

// The list deletes its accounts, so the same account must not be added twice. Null is ignored.
void JexClientContext::addAccount(JexClientAccount* account) {
  if (account) m_accounts.emplace_back(account);
}

bool JexClientContext::hasAnyAccountReady() const {
  for (const auto& account : m_accounts)
    if (account->hasActiveService() && account->getAccountStatus() != JEX_ACCOUNT_STATUS_LOCAL) return true;
  return false;
}

void JexClientContext::setConnectionToConnectorsAllowed(bool allowed) {
  if (JexLogger* log = contextLog()) log->info("m_bMSISDNValidationConnectionToConnectorsAllowed = %d", allowed ? 1 : 0);
  // Kept even when there is no multiplexer yet; in that case only the flag changes.
  m_connectionToConnectorsAllowed = allowed;
  if (m_transportManager && m_transportManager->getMultiplexer())
    m_transportManager->getMultiplexer()->setPayloadProcessingAllowed(allowed);
}

JexResult JexClientContext::setGlobalConnectionProfile(const JexConnectionProfile& profile, bool roaming) {
  if (!m_config) return JEX_E_INVALID_STATE;
  m_config->setValue(roaming ? JEX_CFG_GLOBAL_ROAMING_PROFILE : JEX_CFG_GLOBAL_PROFILE, profile);
  // The result is that of the commit alone. The transition below is scheduled even when it fails,
  // as the new profile is already set in the configuration.
  const JexResult r = m_config->commit();
  if (m_connectionManager) m_connectionManager->scheduleNextConnectionTransition();
  return r;
}

JexConnectionProfile JexClientContext::getGlobalConnectionProfile(bool roaming) const {
  if (!m_config) return JexConnectionProfile(JexObject());
  JexObject stored = m_config->getValue(roaming ? JEX_CFG_GLOBAL_ROAMING_PROFILE : JEX_CFG_GLOBAL_PROFILE);
  // A stored value of another type is treated as absent, so the profile wraps either an integer
  // map or null.
  return JexConnectionProfile(stored.getType() == JEX_TYPE_INT_MAP ? stored : JexObject());
}
