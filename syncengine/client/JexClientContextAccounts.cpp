// The context's accounts: creation and loading at start, look-ups, and
// removal in two steps (marking, then the removal tasks).

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientPingService.h"
#include "JexClientProvisioningHandler.h"
#include "JexClientService.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexDeviceAccountAPI.h"
#include "JexEndpointInfo.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
JexLogger* accountLog() { return JexLogger::getLogger("qxapi"); }

constexpr size_t kMaxAccountsInList = 125;
constexpr uint32_t kNotificationAccountRemoved = 14;
constexpr uint32_t kNotificationAccountRemovalStarts = 13;
constexpr uint32_t kRemovalDeferMs = 2000;
constexpr uint32_t kRemovalRetryMs = 250;
constexpr uint8_t kReasonTaskNeedsConnection = 18;
// The code the accounts' endpoints get when the relay link as a whole goes
// up or down.
constexpr int32_t kConnectionUpCode = 240;

bool isRemoved(const JexClientAccount* account) { return account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED; }
bool isLocal(const JexClientAccount* account) { return account->getAccountId() == JEX_ACCOUNT_ID_LOCAL; }
}  // namespace

JexClientAccount* JexClientContext::getAccountByIndex(uint32_t index, bool includeRemoved, bool includeLocal) const {
  if (index >= m_accounts.size()) return nullptr;
  for (const auto& account : m_accounts) {
    if ((!includeRemoved && isRemoved(account.get())) || (!includeLocal && isLocal(account.get()))) continue;
    if (index-- == 0) return account.get();
  }
  return nullptr;
}

JexClientAccount* JexClientContext::getAccountByDisplayName(const JexString& name) const {
  if (name.isNull() || name.isEmpty()) return nullptr;
  for (const auto& account : m_accounts) {
    JexString display = account->getDisplayName();
    if (!display.isNull() && !display.isEmpty() && display.equalsIgnoreCase(name)) return account.get();
  }
  return nullptr;
}

bool JexClientContext::hasPasswordErrorAccount(uint8_t& accountId) const {
  accountId = 0;
  for (uint32_t i = 0;; ++i) {
    JexClientAccount* account = getAccountByIndex(i, false, false);
    if (!account) return false;
    if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_RELOGIN_NEEDED) {
      accountId = account->getAccountId();
      return true;
    }
  }
}

bool JexClientContext::isNeedTerminateConnection() const {
  uint32_t live = 0;
  const JexClientAccount* only = nullptr;
  for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, false); ++i, ++live) only = account;
  if (live == 0) return true;
  if (live > 1 || only->getAccountId() != JEX_ACCOUNT_ID_PING) return false;
  // The ping account alone: the link is needed while it holds registrations.
  JexObjectList registrations = m_config ? m_config->getPingRegisterInfoList() : JexObjectList(JexObject());
  return registrations.isNull() || registrations.getSize() == 0;
}

void JexClientContext::unregisterAllPendingSnsAccounts() {
  JexClientAccount* account = getAccountById(JEX_ACCOUNT_ID_PING, false);
  JexClientService* service = account ? account->getActiveServiceById(JEX_SERVICE_ID_PING) : nullptr;
  auto* ping = dynamic_cast<JexClientPingService*>(service);
  if (!ping) return;
  const JexPingRegisterList list = ping->getPingRegisterList();
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    const JexPingRegisterInfo entry(list.getAt(i));
    if (entry.getStatus() != JEX_PING_STATUS_REMOVING) continue;
    JexPingUnregister(service, entry.getServiceDescription(), entry.getServiceKey(),
                      entry.getString(JEX_PING_INFO_UNREGISTER_THIRD, JexString(u"")),
                      entry.getString(JEX_PING_INFO_UNREGISTER_FOURTH, JexString(u"")));
  }
}

JexClientAccount* JexClientContext::createAccount(const JexString& enterprise, uint16_t scope,
                                                  const JexString& username, const JexString& email,
                                                  int32_t serverId) {
  JexLogger* log = accountLog();
  if (m_accounts.size() > kMaxAccountsInList) {
    if (log) log->error("Error creating account, max account limit reached");
    return nullptr;
  }
  prepareForAccountCreation();
  const uint8_t id = m_config ? m_config->createAccount(enterprise, scope, username, email, serverId) : 0;
  if (id == 0) {
    if (log) log->error("Error creating account in config store");
    return nullptr;
  }
  if (JexClientAccount* existing = getAccountById(id, true)) return existing;
  JexClientAccount* account = new (std::nothrow) JexClientAccount(this, id);
  if (!account) return nullptr;
  account->loadFromConfig();
  m_accounts.emplace_back(account);
  account->startFromConfig();
  return account;
}

void JexClientContext::loadAccountInfo() {
  if (m_accountsLoaded || !m_config) return;
  // Whether an account is kept depends on the relay's stored information,
  // which the resume only loads after the accounts.
  JexClientTransportSettings* transport = m_transportManager ? m_transportManager->getTransportSettings() : nullptr;
  if (transport && !transport->getRelayInfo()) transport->loadNetworkSettings();
  JexArrayMap records = m_config->getAccounts();
  for (int32_t i = 0; i < records.getSize(); ++i) {
    const uint8_t id = static_cast<uint8_t>(JexInteger(records.getKeyAt(i)).getValue());
    if (getAccountById(id, true)) continue;
    JexClientAccount* account = new (std::nothrow) JexClientAccount(this, id);
    if (!account) continue;
    account->loadFromConfig();
    if (needRemoveAccountOnStartup(account, false) && id != JEX_ACCOUNT_ID_LOCAL)
      account->setAccountStatus(JEX_ACCOUNT_STATUS_BEING_REMOVED, 0);
    m_accounts.emplace_back(account);
    // Also one marked for removal: its services' data goes with it.
    account->startFromConfig();
  }
  m_accountsLoaded = true;
  logAccountInfo();
}

bool JexClientContext::needRemoveAccountOnStartup(JexClientAccount* account, bool force) {
  if (!account) return false;
  JexClientTransportSettings* settings = m_transportManager ? m_transportManager->getTransportSettings() : nullptr;
  JexEndpointInfo* relay = settings ? settings->getEndpointInfo(0, nullptr, nullptr) : nullptr;
  const bool relayKnown = relay && relay->getKey().getSize() > 0;
  delete relay;
  JexLogger* log = accountLog();
  // The services of a loaded account are those its record lists active.
  const bool hasService = account->hasActiveService() ||
                          (m_config && !m_config->getActiveServices(account->getAccountId()).isNull() &&
                           m_config->getActiveServices(account->getAccountId()).getSize() > 0);
  // An add a stop cut short goes whatever its account reached: the client
  // was never told it was added, and the account would be kept half made.
  if (account->isAddPending()) {
    if (log) log->info("marking account for removal: its add did not end. id=%d", (int)account->getAccountId());
    return true;
  }
  if (!relayKnown || account->getAccountStatus() < JEX_ACCOUNT_STATUS_ACTIVE || (!force && !hasService)) {
    if (log) log->info("marking account for removal. id=%d", (int)account->getAccountId());
    return true;
  }
  if (account->getAccountId() == JEX_ACCOUNT_ID_PING) {
    JexObjectList registrations = m_config ? m_config->getPingRegisterInfoList() : JexObjectList(JexObject());
    if (registrations.isNull() || registrations.getSize() == 0) {
      if (log) log->info("marking ping account for removal");
      return true;
    }
  }
  return false;
}

void JexClientContext::logAccountInfo() const {
  JexLogger* log = accountLog();
  if (!log) return;
  if (!getAccountByIndex(0, false, false)) {
    log->info("No provisioned accounts");
    return;
  }
  log->info("*********************************** ACCOUNT INFO *********************************");
  JexTransportAddress local(0, 0, 0);
  if (m_transportManager && m_transportManager->getTransportSettings())
    local = m_transportManager->getTransportSettings()->getLocalAddress();
  for (const auto& account : m_accounts) {
    if (isLocal(account.get())) continue;
    // Names and addresses are the user's: the line names the account by
    // id and transport address only.
    log->info("Account details - Id:%d, Tech address:%lx-%lx-%lx", (int)account->getAccountId(),
              (unsigned long)local.getNOCId(), (unsigned long)local.getHostId(), (unsigned long)account->getAccountId());
  }
  log->info("**********************************************************************************");
}

uint32_t JexClientContext::removeAccount(JexClientAccount* account) {
  if (!account || isRemoved(account) || isLocal(account)) return JEX_TASK_ID_NOT_ADDED;
  account->setAccountStatus(JEX_ACCOUNT_STATUS_BEING_REMOVED, 0);
  return addLocalAsyncTask(JEX_TASK_ACCOUNT_REMOVE, JexShort(account->getAccountId()), 0, true);
}

uint32_t JexClientContext::removeAllAccounts(JexClientAccount* keep) {
  for (const auto& account : m_accounts)
    if (account.get() != keep && !isRemoved(account.get()) && !isLocal(account.get()))
      account->setAccountStatus(JEX_ACCOUNT_STATUS_BEING_REMOVED, 0);
  return addLocalAsyncTask(JEX_TASK_ACCOUNT_REMOVE_ALL, JexObject(), 0, true);
}

JexResult JexClientContext::execRemoveAccount(JexClientAccount* account) {
  if (!account) return JEX_S_OK;
  for (size_t i = m_accounts.size(); i-- > 0;)
    if (m_accounts[i].get() == account && isRemoved(account)) return doRemoveAccount(account, i);
  return JEX_E_NOT_FOUND;
}

JexResult JexClientContext::execRemoveAllAccounts() {
  for (size_t i = m_accounts.size(); i-- > 0;) {
    if (i >= m_accounts.size() || !isRemoved(m_accounts[i].get())) continue;
    if (doRemoveAccount(m_accounts[i].get(), i) == JEX_S_NOT_FINISHED) return JEX_S_NOT_FINISHED;
  }
  return JEX_S_OK;
}

JexResult JexClientContext::removeAccountData(JexClientAccount* account) { return account->removeAllServices(); }

JexResult JexClientContext::completeRemoveAccountData(JexClientAccount* account) {
  account->removePlatformAccountDataFiles(account);
  if (m_config) {
    JexResult result = m_config->deleteAccount(account->getAccountId());
    if (JexFailed(result))
      if (JexLogger* log = accountLog()) log->error("account %d left in the configuration (0x%x)", (int)account->getAccountId(), result);
  }
  return JEX_S_OK;
}

JexResult JexClientContext::doRemoveAccount(JexClientAccount* account, size_t index) {
  if (!account) return JEX_S_OK;
  JexLogger* log = accountLog();
  if (log) log->debug("removing account id %d", (int)account->getAccountId());
  if (removeAccountData(account) == JEX_S_NOT_FINISHED) return JEX_S_NOT_FINISHED;
  if (m_connectionManager && m_connectionManager->getState() != JEX_CONN_STATE_CONNECTED) {
    // The logout needs the relay: the account stays marked until then.
    m_connectionManager->establishConnection(kReasonTaskNeedsConnection);
    return JEX_S_OK;
  }
  const uint8_t id = account->getAccountId();
  finalizeAccountRemoval(account, index);
  // Without accounts that need it the link ends; otherwise the schedule
  // is worked out again for the accounts that are left.
  if (m_connectionManager) {
    if (isNeedTerminateConnection())
      m_connectionManager->terminateConnection(13);
    else
      m_connectionManager->scheduleNextConnectionTransition();
  }
  // Told once, when the removal is final.
  if (JexClientObserver* observer = getObserver()) observer->handleClientNotification(kNotificationAccountRemoved, JexShort(id));
  return JEX_S_OK;
}

void JexClientContext::finalizeAccountRemoval(JexClientAccount* account, size_t index) {
  if (JexLogger* log = accountLog()) log->info("Finalizing the removal of account %d", (int)account->getAccountId());
  // The relay forgets the endpoint's login; a failure does not stop the removal.
  JexClientProvisioningHandler* provisioning =
      m_transportManager ? m_transportManager->getProvisioningHandler() : nullptr;
  const JexResult sent = provisioning ? provisioning->sendLogout(account->getAccountId(), nullptr, nullptr,
                                                                 account->getEndpointAddress())
                                      : JEX_E_INVALID_STATE;
  if (JexFailed(sent))
    if (JexLogger* log = accountLog())
      log->warning("Error 0x%x encountered when sending logout for account %d", static_cast<unsigned>(sent),
                   static_cast<int>(account->getAccountId()));
  // Policy that the account imposed on the whole engine goes with it.
  if (account->getScope() == 1) clearForceFlags();
  completeRemoveAccountData(account);
  m_accounts.erase(m_accounts.begin() + static_cast<std::ptrdiff_t>(index));
}

void JexClientContext::processRemovalTask(JexClientTask* task) {
  JexLogger* log = accountLog();
  JexResult result;
  if (task->getTaskType() == JEX_TASK_ACCOUNT_REMOVE) {
    if (log) log->debug("JEX_TASK_ACCOUNT_REMOVE, task id: %d", static_cast<int>(task->getTaskId()));
    const JexObject request = task->getTaskRequestData();
    JexClientAccount* account = accountOfRequest(request);
    if (account && account->hasDeferredWork()) {
      // Work of the account is still in progress: the removal comes back.
      sysTaskFinished(task, JEX_S_OK, true);
      const uint32_t next = addLocalAsyncTask(JEX_TASK_ACCOUNT_REMOVE, request, kRemovalDeferMs, true);
      logDeferredRemoval(account, next);
      return;
    }
    result = execRemoveAccount(account);
  } else {
    result = execRemoveAllAccounts();
  }
  // Services still busy: the removal runs again a little later.
  if (result == JEX_S_NOT_FINISHED) {
    scheduleCallback(task, kRemovalRetryMs);
    return;
  }
  sysTaskFinished(task, result, true);
}

void JexClientContext::processDeferredRemoval(JexClientTask* task) {
  JexLogger* log = accountLog();
  if (log) log->debug("JEX_TASK_DEFERRED_ACCOUNT_REMOVE, task id: %d", static_cast<int>(task->getTaskId()));
  const JexObject request = task->getTaskRequestData();
  JexClientAccount* account = accountOfRequest(request);
  sysTaskFinished(task, JEX_S_OK, true);
  if (!account) return;
  if (account->hasDeferredWork()) {
    logDeferredRemoval(account, addLocalAsyncTask(JEX_TASK_REMOTE_ACCOUNT_REMOVAL, request, kRemovalDeferMs, true));
    return;
  }
  if (log)
    log->info("Starting the process of removing account '%ws' (mem: 0x%08x, id: %d)", account->getDisplayName().c_str(),
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(account)), static_cast<int>(account->getAccountId()));
  if (JexClientObserver* observer = getObserver())
    observer->handleClientNotification(kNotificationAccountRemovalStarts, JexInteger(account->getAccountId()));
  removeAccount(account);
}

JexClientAccount* JexClientContext::accountOfRequest(const JexObject& request) const {
  return request.getType() == JEX_TYPE_SHORT ? getAccountById(static_cast<uint8_t>(JexShort(request).getValue()), true)
                                             : nullptr;
}

void JexClientContext::logDeferredRemoval(JexClientAccount* account, uint32_t next) const {
  JexLogger* log = accountLog();
  if (!log) return;
  const JexString name = account->getDisplayName();
  const unsigned address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(account));
  const int id = account->getAccountId();
  const int flags = account->hasDeferredWork() ? 1 : 0;
  if (!name.isNull() && name.getLength() > 0)
    log->info("Deferring the removal of account '%ws' (mem: 0x%08x, account id: %d) because it has incomplete tasks "
              "(defer flags: %d). New task id: %d",
              name.c_str(), address, id, flags, static_cast<int>(next));
  else
    log->info("Deferring the removal of account (mem: 0x%08x, account id: %d) because it has incomplete tasks (defer "
              "flags: %d). New task id: %d",
              address, id, flags, static_cast<int>(next));
}

void JexClientContext::sendAnyServicesPendingSyncData() {
  if (JexLogger* log = accountLog()) log->info("Client has been idle. Sending pending data, if any");
  for (uint32_t i = 0; i < getNumAccounts(false); ++i) {
    JexClientAccount* account = getAccountByIndex(i, false);
    for (uint32_t j = 0; account && j < account->getNumActiveServices(); ++j)
      if (JexClientService* service = account->getActiveServiceByIndex(j))
        if (service->isInitialized()) service->sendPendingData();
  }
}

void JexClientContext::setAllAccountConnectionUp(bool up, bool timeOutPendingData) {
  for (const auto& account : m_accounts)
    if (!isRemoved(account.get())) account->setAccountConnectionUp(up, timeOutPendingData, kConnectionUpCode);
}

void JexClientContext::refreshAccountPushWindowTracking() {
  for (const auto& account : m_accounts)
    if (!isRemoved(account.get()) && !isLocal(account.get())) account->refreshPushWindowTracking();
}
