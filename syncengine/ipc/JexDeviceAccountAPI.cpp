#include "JexDeviceAccountAPI.h"

#include "JexMutex.h"
#include "JexNumbers.h"

namespace {
constexpr uint32_t kTaskServiceLocalSetup = 501;
// Keys of a ping registration request, in argument order.
constexpr int32_t kPingDescription = 20;
constexpr int32_t kPingKey = 15;
constexpr int32_t kPingThird = 88;
constexpr int32_t kPingFourth = 91;
constexpr int32_t kPingFifth = 92;

JexMutex* lockOf(JexClientContext* context) { return context ? context->getGlobalLockPtr() : nullptr; }
JexMutex* lockOf(JexClientAccount* account) { return lockOf(account ? account->getContext() : nullptr); }
JexMutex* lockOf(JexClientService* service) { return lockOf(service ? service->getContext() : nullptr); }

JexString text(const char16_t* value) { return value ? JexString(value) : JexString(JexObject()); }

bool isFinal(JexClientTaskState state) { return state >= JEX_TASK_STATE_SUCCEEDED && state <= JEX_TASK_STATE_FAILED; }

uint32_t queuePing(JexClientService* service, uint32_t type, const JexIntArrayMap& request) {
  if (!service) return JEX_API_STATUS_FAILED;
  JexLock lock(lockOf(service));
  return service->addLocalAsyncTask(type, request, 0, true);
}
}  // namespace

uint16_t JexAccountGetCount(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return static_cast<uint16_t>(context->getNumAccounts(true));
}

JexClientAccount* JexAccountGetByIndex(JexClientContext* context, uint16_t index, bool includeRemoving) {
  JexLock lock(lockOf(context));
  return context->getAccountByIndex(index, includeRemoving, false);
}

JexClientAccount* JexAccountGetById(JexClientContext* context, uint8_t id, bool includeRemoving) {
  JexLock lock(lockOf(context));
  return context->getAccountById(id, includeRemoving);
}

JexClientAccount* JexAccountGetByDisplayName(JexClientContext* context, const char16_t* name) {
  JexLock lock(lockOf(context));
  return context->getAccountByDisplayName(text(name));
}

JexClientAccount* JexAccountCreate(JexClientContext* context, const char16_t* enterprise, uint16_t scope,
                                   const char16_t* userName, const char16_t* email, int32_t serverId) {
  JexLock lock(lockOf(context));
  return context->createAccount(text(enterprise), scope, text(userName), text(email), serverId);
}

uint32_t JexAccountRegister(JexClientAccount* account, const char16_t* password) {
  JexLock lock(lockOf(account));
  return account->registerAccount(text(password));
}

uint32_t JexAccountLogin(JexClientAccount* account, bool relogin) {
  if (!account) return JEX_API_STATUS_FAILED;
  JexLock lock(lockOf(account));
  return account->loginAccount(relogin);
}

uint32_t JexAccountRemove(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  return account->getContext()->removeAccount(account);
}

uint32_t JexAccountRemoveAll(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context->removeAllAccounts(nullptr);
}

uint32_t JexAccountRemoveAllExcept(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  return account->getContext()->removeAllAccounts(account);
}

uint32_t JexAccountRemoveAllInvalid(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return JexSucceeded(context->removeAllInvalidAccounts()) ? JEX_API_STATUS_DONE : JEX_API_STATUS_FAILED;
}

JexResult JexObliterate(JexClientContext* context) {
  JexAccountRemoveAll(context);
  return JEX_S_OK;
}

void JexAccountSetPassword(JexClientAccount* account, const JexString& password, bool storeLocally) {
  JexLock lock(lockOf(account));
  account->setPassword(password, storeLocally);
}

JexString JexAccountGetPassword(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  return account->getPassword();
}

bool JexAccountIsPasswordLocallyStored(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  return account->isPasswordLocallyStored();
}

bool JexAccountIsOnline(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  const JexAccountOnlineState state = account->getOnlineState();
  return state != JEX_ONLINE_OFFLINE && state != JEX_ONLINE_PAUSED;
}

bool JexAccountIsPaused(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  return account->isPaused();
}

void JexAccountPause(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  account->pause();
}

void JexAccountResume(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  account->resume();
}

bool JexIsProvisioned(JexClientContext* context) {
  if (!context) return false;
  JexLock lock(lockOf(context));
  JexClientConfig* config = context->getConfig();
  const JexArrayMap accounts = config ? config->getAccounts() : JexArrayMap();
  if (!config || accounts.isNull() || accounts.getSize() == 0) return false;
  const bool hasLocal = config->hasAccount(JEX_ACCOUNT_STATUS_LOCAL);
  const bool hasPing = config->hasAccount(JEX_ACCOUNT_ID_PING);
  const JexObjectList registrations = config->getPingRegisterInfoList();
  const bool registered = !registrations.isNull() && !registrations.isEmpty();
  switch (accounts.getSize()) {
    case 1:
      return !hasLocal && (!hasPing || registered);
    case 2:
      return hasLocal && hasPing ? registered : true;
    default:
      return true;
  }
}

uint8_t JexServiceGetState(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  return account->getServiceState(id);
}

bool JexServiceIsDisabled(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  return account->isServiceDisabled(id);
}

bool JexServiceIsInPossibleEnabledState(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  return account->isServiceInPossibleEnabledState(id);
}

bool JexServiceIsAvailableById(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  JexClientConfig* config = account->getContext()->getConfig();
  return config && config->isServiceAvailable(account->getAccountId(), id);
}

bool JexServiceRequiresPasswordById(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  JexClientConfig* config = account->getContext()->getConfig();
  return config && config->isPwdRequiredByService(account->getAccountId(), id);
}

void JexServiceActivate(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  account->activateService(id);
}

void JexServiceActivateLocal(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  if (account->execActivateService(id) == JEX_S_NOTHING_TO_DO) return;
  if (JexClientService* service = account->getActiveServiceById(id))
    service->startLocalBlockingTask(kTaskServiceLocalSetup, JexShort(static_cast<int16_t>(id)));
}

void JexServiceDeactivate(JexClientAccount* account, uint16_t id, bool removeData) {
  JexLock lock(lockOf(account));
  account->deactivateService(id, removeData);
}

void JexServiceDeactivateAll(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  // Back to front: a deactivation takes the service out of the list.
  for (uint32_t i = account->getNumActiveServices(); i-- > 0;)
    if (JexClientService* service = account->getActiveServiceByIndex(i))
      account->deactivateService(service->getServiceId(), true);
}

void JexServicePause(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  account->pauseService(id);
}

bool JexIsServicePaused(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  return account->isServicePaused(id);
}

uint32_t JexServiceGetActiveCount(JexClientAccount* account) {
  JexLock lock(lockOf(account));
  return account->getNumActiveServices();
}

JexClientService* JexServiceGetActiveByIndex(JexClientAccount* account, uint16_t index) {
  JexLock lock(lockOf(account));
  return account->getActiveServiceByIndex(index);
}

JexClientService* JexServiceGetActiveById(JexClientAccount* account, uint16_t id) {
  JexLock lock(lockOf(account));
  return account->getActiveServiceById(id);
}

JexClientService* JexServiceGetActiveById(JexClientContext* context, uint8_t accountId, uint16_t id) {
  JexClientAccount* account = JexAccountGetById(context, accountId, false);
  return account ? JexServiceGetActiveById(account, id) : nullptr;
}

JexDateTime JexServiceGetLastEndOfSyncTime(JexClientSyncService* service) {
  JexLock lock(lockOf(service));
  return service->getLastEndOfSync();
}

uint32_t JexConnectorGetAvailableList(JexClientContext* context, bool flag, const JexObjectList& scopes) {
  JexLock lock(lockOf(context));
  return context->getAvailableConnectors(flag, scopes);
}

uint32_t JexConnectorLookup(JexClientContext* context, uint16_t connectorType, const char16_t* name) {
  JexLock lock(lockOf(context));
  return context->lookupConnector(connectorType, text(name));
}

uint32_t JexConnectorValidateURL(JexClientContext* context, uint16_t connectorType, const char16_t* url) {
  JexLock lock(lockOf(context));
  return context->validateURL(connectorType, text(url));
}

uint32_t JexAddIspServer(JexClientContext* context, const JexIntArrayMap& server) {
  JexLock lock(lockOf(context));
  return context->sendNewIspServer(server);
}

uint32_t JexSendMarketingMail(JexClientContext* context, const JexString& address) {
  JexLock lock(lockOf(context));
  return context->sendMarketingMail(address);
}

uint32_t JexLookupIspConfiguration(JexClientContext* context, const JexString& email, const JexString& userName,
                                   const JexString& password) {
  JexLock lock(lockOf(context));
  return context->lookupIspConfiguration(email, userName, password);
}

uint32_t JexGlobalServiceDirectoryLookup(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context->doGlobalServiceDirectoryLookup();
}

void JexCancelTask(JexClientContext* context, uint32_t taskId) {
  JexLock lock(lockOf(context));
  context->cancelTask(taskId);
}

JexClientTask::CompletionHandler JexSetAsyncCompletionHandler(JexClientContext* context,
                                                              JexClientTask::CompletionHandler handler) {
  JexLock lock(lockOf(context));
  return context->setAsyncCompletionHandler(handler);
}

uint32_t JexTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(JexClientContext* context, uint8_t accountId,
                                                           uint16_t serviceId, uint32_t type,
                                                           JexClientTaskState state, const JexObject& data,
                                                           uint32_t delayMs, bool waitForBlocking) {
  JexLock lock(lockOf(context));
  JexClientAccount* account = context->getAccountById(accountId, false);
  JexClientService* service = account ? account->getActiveServiceById(serviceId) : nullptr;
  if (!service) return JEX_API_STATUS_FAILED;
  if (JexClientTask* queued = service->getTaskByType(type, JEX_TASK_STATE_ANY)) {
    if (state == JEX_TASK_STATE_ANY ? !isFinal(queued->getTaskState()) : queued->getTaskState() == state)
      return JEX_API_STATUS_ALREADY_QUEUED;
  }
  return service->addLocalAsyncTask(type, data, delayMs, waitForBlocking);
}

uint32_t JexPingRegister(JexClientService* service, const JexString& description, const JexString& key,
                         const JexString& third, const JexString& fourth, const JexString& fifth) {
  JexIntArrayMap request(5);
  request.put(kPingDescription, description);
  request.put(kPingKey, key);
  request.put(kPingThird, third);
  request.put(kPingFourth, fourth);
  request.put(kPingFifth, fifth);
  return queuePing(service, JEX_TASK_PING_REGISTER, request);
}

uint32_t JexPingUnregister(JexClientService* service, const JexString& description, const JexString& key,
                           const JexString& third, const JexString& fourth) {
  JexIntArrayMap request(4);
  request.put(kPingDescription, description);
  request.put(kPingKey, key);
  request.put(kPingThird, third);
  request.put(kPingFifth, fourth);
  return queuePing(service, JEX_TASK_PING_UNREGISTER, request);
}

uint32_t JexPingGetRegisterListSize(JexClientService* service) {
  auto* ping = dynamic_cast<JexClientPingService*>(service);
  return ping ? ping->getPingRegisterListSize() : 0;
}
