// The Provision adapter's adding of accounts: AddAccount's checks and first
// task by scope, the account's registration with its duplicate rules, the
// completions of the chain's tasks, and AddAccountEx's master task over one
// chain per account. An account the request created is removed again when
// a later step fails, before the error is answered.

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceIPCProvisionAdapter.h"
#include "JexDeviceIPCServerManager.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexTransportAddress.h"

const char16_t* const JexDeviceIPCProvisionAdapter::kYahooAliasDomain1 = u"ymail.com";
const char16_t* const JexDeviceIPCProvisionAdapter::kYahooAliasDomain2 = u"rocketmail.com";

namespace {
constexpr JexResult kAccountExists = 0xC001001Bu;
constexpr JexResult kPasswordNotStored = 0xC0010013u;
constexpr int32_t kProvisionFailed = 109;
constexpr int32_t kAccountRefused = 400;

// Mail server settings of the own-servers scopes.
constexpr int32_t kIspIncomingServer = 0x101005;
constexpr int32_t kIspOutgoingServer = 0x101006;
constexpr int32_t kIspIncomingPort = 0x10100E;
constexpr int32_t kIspOutgoingPort = 0x10100F;
constexpr int32_t kIspSslIncoming = 0x10100B;
constexpr int32_t kIspSslOutgoing = 0x10100C;
constexpr int32_t kIspSmtpAuth = 0x10100A;
constexpr int32_t kIspNtlmAuth = 0x101010;
constexpr int32_t kIspSmtpUsername = 0x101009;
constexpr int32_t kIspSmtpPassword = 0x101008;
constexpr int32_t kIspKind = 0x101003;
constexpr int32_t kIspEmail = 0x101004;
constexpr int32_t kIspUsername = 0x10100D;
constexpr int32_t kIspPassword = 0x101007;
// Answers of the chain's tasks.
constexpr int32_t kLookupNocId = 0x102814;
constexpr int32_t kLookupHostId = 0x102815;
constexpr int32_t kLookupInstance = 0x102816;
constexpr int32_t kLookupScope = 0x10280B;
constexpr int32_t kWireIspServerId = 0x100822;
constexpr int32_t kWireConnectorId = 0x100826;
constexpr int32_t kWireUrl = 0x100818;
constexpr int32_t kWireScope = 0x10080A;
constexpr int32_t kWireUsername = 0x100814;
const uint16_t kNewAccountServices[] = {256, 257, 258, 261, 273, 127, 281, 283};

JexLogger* provisionLog() { return JexLogger::getLogger("IPC.Provision"); }

JexError failure(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

bool hasText(const JexString& text) { return !text.isNull() && text.getLength() > 0; }

JexString textOf(const JexIntArrayMap& map, int32_t key) { return map.getString(key, JexString(u"")); }

bool sameIgnoringCase(const JexString& a, const JexString& b) { return a.equalsIgnoreCase(b); }

bool isBrand(const JexString& brand, const char16_t* name) { return !brand.isNull() && brand.equals(JexString(name)); }

// The part of a user name before its first @ (when there is one after the
// first character), else the whole name.
JexString localPart(const JexString& name) {
  const long at = name.isNull() ? -1 : name.find(u'@', 0);
  return at >= 1 ? name.substring(0, static_cast<uint32_t>(at)) : (name.isNull() ? JexString(u"") : name);
}

// Rewrites the value under key as a Bool (false when absent).
void asBool(JexIntArrayMap& map, int32_t key) { map.putBoolean(key, map.getBoolean(key, false)); }

// The ISP server id of the record's first ISP server, or none.
bool firstIspServerId(const JexIntArrayMap& record, int32_t& id) {
  const JexObjectList servers = record.getList(JEX_PROV_KEY_ISP_SERVERS);
  if (servers.isNull() || servers.isEmpty() || servers.getAt(0).getType() != JEX_TYPE_INT_MAP) return false;
  id = JexIntArrayMap(servers.getAt(0)).getInt(JEX_PROV_KEY_ISP_SERVER_ID, -1);
  return true;
}

JexObject copyOf(const JexObject& value) { return value.isNull() ? value : value.clone(); }
}  // namespace

JexError JexDeviceIPCProvisionAdapter::handleAddAccount(JexIntArrayMap record, const JexObject& save,
                                                        JexObject& result, uint32_t* taskId) {
  if (taskId) *taskId = 0;
  JexObject stripped = record;
  applyGroupToKeys(stripped, JEX_PROV_KEY_GROUP, true, 1, 1023);
  const bool savePassword = save.getType() == JEX_TYPE_BOOLEAN && JexBoolean(save).getValue();
  const JexString connector = textOf(record, JEX_PROV_KEY_CONNECTOR_ID);
  const JexString password = textOf(record, JEX_PROV_KEY_PASSWORD);
  const JexString user = textOf(record, JEX_PROV_KEY_USERNAME);
  if (!hasText(connector) || !hasText(password) || !hasText(user))
    return failure(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"connectorID, username and password cannot be empty");
  const JexString brand = textOf(record, JEX_PROV_KEY_BRAND_ID);
  if (!hasText(brand))
    return failure(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"brandId cannot be missing or have a zero length");
  if (isBrand(brand, u"msn") && !savePassword)
    return failure(JEX_IPC_ERR_IPC, kPasswordNotStored,
                   u"cannot activate service; password must be stored locally; see Provision.AddAccount, "
                   u"Provision.AddAccount.AddAccountEx or Provision.UpdatePassword");
  enableConnectivityForManualRequest();
  const JexString email = record.getString(JEX_PROV_KEY_EMAIL);
  JexString nickname = record.getString(JEX_PROV_KEY_NICKNAME);
  if (!hasText(nickname)) nickname = hasText(user) ? user : email;
  JexIntArrayMap state(16);
  state.putBoolean(JEX_PROV_KEY_NEW_ACCOUNT, true);
  state.putShort(JEX_PROV_KEY_SCOPE, record.getShort(JEX_PROV_KEY_SCOPE, -1));
  state.putInt(JEX_PROV_KEY_NOC_ID, record.getInt(JEX_PROV_KEY_NOC_ID, -1));
  state.put(JEX_PROV_KEY_USERNAME, user);
  state.put(JEX_PROV_KEY_PASSWORD, password);
  state.put(JEX_PROV_KEY_CONNECTOR_ID, connector);
  state.putIfNotNull(JEX_PROV_KEY_EMAIL, email);
  state.put(JEX_PROV_KEY_NICKNAME, nickname);
  state.put(JEX_PROV_KEY_BRAND_ID, brand);
  state.putInt(JEX_PROV_KEY_HOST_ID, record.getInt(JEX_PROV_KEY_HOST_ID, -1));
  state.putInt(JEX_PROV_KEY_ISP_SERVER, record.getInt(JEX_PROV_KEY_ISP_SERVER_ID, -1));
  state.putBoolean(JEX_PROV_KEY_SAVE_PASSWORD, savePassword);
  if (record.containsKey(JEX_PROV_KEY_MASTER_TASK_ID))
    state.putInt(JEX_PROV_KEY_MASTER_TASK_ID, record.getInt(JEX_PROV_KEY_MASTER_TASK_ID, 0));
  if (record.containsKey(JEX_PROV_KEY_INDEX)) state.putInt(JEX_PROV_KEY_INDEX, record.getInt(JEX_PROV_KEY_INDEX, -1));
  return addAccountByScope(record, state, result, taskId);
}

JexError JexDeviceIPCProvisionAdapter::addAccountByScope(JexIntArrayMap& record, JexIntArrayMap& state,
                                                         JexObject& result, uint32_t* taskId) {
  const int16_t scope = record.getShort(JEX_PROV_KEY_SCOPE, -1);
  const JexString brand = textOf(record, JEX_PROV_KEY_BRAND_ID);
  uint32_t first = 0;
  switch (scope) {
    case 0:
    case 1:
      if (state.getInt(JEX_PROV_KEY_ISP_SERVER, -1) != -1) return provRegisterAccount(state, result, taskId);
      first = JexConnectorLookup(m_context, static_cast<uint16_t>(scope), textOf(record, JEX_PROV_KEY_CONNECTOR_ID).c_str());
      break;
    case 2:
    case 4: {
      int32_t server = state.getInt(JEX_PROV_KEY_ISP_SERVER, -1);
      firstIspServerId(record, server);
      state.putInt(JEX_PROV_KEY_ISP_SERVER, server);
      state.putInt(JEX_PROV_KEY_ISP_TYPE, record.getInt(JEX_PROV_KEY_ISP_TYPE, 1));
      JexIntArrayMap settings = record.getIntArrayMap(JEX_KEY_STG_POP_IMAP_CONFIG);
      if (settings.isNull()) return provRegisterAccount(state, result, taskId);
      state.put(JEX_KEY_STG_POP_IMAP_CONFIG, settings);
      const bool pop = brand.equalsIgnoreCase(JexString(u"pop"));
      settings.putShort(kIspKind, pop ? 0 : 1);
      settings.put(kIspEmail, state.getString(JEX_PROV_KEY_EMAIL, JexString(u"")));
      settings.put(kIspUsername, state.getString(JEX_PROV_KEY_USERNAME));
      settings.put(kIspPassword, state.getString(JEX_PROV_KEY_PASSWORD));
      asBool(settings, kIspSslIncoming);
      asBool(settings, kIspSslOutgoing);
      if (!hasText(textOf(settings, kIspIncomingServer)) || !hasText(textOf(settings, kIspOutgoingServer)) ||
          settings.getShort(kIspIncomingPort, 0) <= 0 || settings.getShort(kIspOutgoingPort, 0) <= 0)
        return failure(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"Inbound/Outbound server/port cannot be empty");
      if (!pop) {
        asBool(settings, kIspSmtpAuth);
        asBool(settings, kIspNtlmAuth);
        if (settings.getBoolean(kIspSmtpAuth, false) &&
            (!hasText(textOf(settings, kIspSmtpUsername)) || !hasText(textOf(settings, kIspSmtpPassword)))) {
          settings.put(kIspSmtpUsername, state.getString(JEX_PROV_KEY_USERNAME));
          settings.put(kIspSmtpPassword, state.getString(JEX_PROV_KEY_PASSWORD));
        }
      }
      first = JexAddIspServer(m_context, settings);
      break;
    }
    case 3: {
      int32_t server = -1;
      if (firstIspServerId(record, server)) state.putInt(JEX_PROV_KEY_ISP_SERVER, server);
      const JexString url = record.getString(JEX_PROV_KEY_URL);
      if (url.isNull())
        return failure(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"URL must be specified for OWA account");
      state.putBoolean(JEX_PROV_KEY_SELF_SIGNED, record.getBoolean(JEX_PROV_KEY_SELF_SIGNED, false));
      state.put(JEX_PROV_KEY_URL, url);
      first = JexConnectorValidateURL(m_context, 3, url.c_str());
      break;
    }
    default:
      return provRegisterAccount(state, result, taskId);
  }
  if (taskId) *taskId = first;
  return createPendingTaskResponse(first, state, result);
}

JexError JexDeviceIPCProvisionAdapter::provRegisterAccount(JexIntArrayMap state, JexObject& result, uint32_t* taskId) {
  if (taskId) *taskId = 0;
  const JexString connector = textOf(state, JEX_PROV_KEY_CONNECTOR_ID);
  const JexString user = textOf(state, JEX_PROV_KEY_USERNAME);
  const JexString password = textOf(state, JEX_PROV_KEY_PASSWORD);
  const JexString email = textOf(state, JEX_PROV_KEY_EMAIL);
  const JexString nickname = textOf(state, JEX_PROV_KEY_NICKNAME);
  const JexString brand = textOf(state, JEX_PROV_KEY_BRAND_ID);
  const int32_t noc = state.getInt(JEX_PROV_KEY_NOC_ID, 0);
  const int32_t host = state.getInt(JEX_PROV_KEY_HOST_ID, 0);
  const int16_t scope = state.getShort(JEX_PROV_KEY_SCOPE, 0);
  const int32_t server = state.getInt(JEX_PROV_KEY_ISP_SERVER, -1);
  const int32_t instance = state.getInt(JEX_PROV_KEY_ENDPOINT_INSTANCE, 0);
  const int32_t master = state.getInt(JEX_PROV_KEY_MASTER_TASK_ID, 0);
  // The context refuses a nickname by answering true.
  if (m_context->validateAccount(nickname)) return failure(kAccountRefused, JEX_E_FAILED, u"account validation failed");
  if (isDuplicatedAccount(state)) return failure(kAccountRefused, kAccountExists, u"account already exists");
  JexClientAccount* account = JexAccountCreate(m_context, connector.c_str(), static_cast<uint16_t>(scope), user.c_str(),
                                               email.c_str(), server);
  if (!account) return failure(kAccountRefused, JEX_E_FAILED, u"failed to create account instance");
  // Marked until the add ends, so that a start after a stop removes what
  // it left (the record lands before the mark with status new, which a
  // start removes too).
  if (JexFailed(account->setAddPending(true))) {
    JexAccountRemove(account);
    return failure(kAccountRefused, JEX_E_FAILED, u"failed to create account instance");
  }
  const uint8_t id = account->getAccountId();
  if (master > 0) {
    const JexObject entries = getPendingTaskRequestState(static_cast<uint32_t>(master));
    const int32_t index = state.getInt(JEX_PROV_KEY_INDEX, -1);
    if (entries.getType() == JEX_TYPE_LIST && index >= 0 && static_cast<uint32_t>(index) < JexObjectList(entries).getSize())
      JexIntArrayMap(JexObjectList(entries).getAt(static_cast<uint32_t>(index))).putShort(JEX_PROV_KEY_ACCOUNT_ID, id);
  }
  if (JexLogger* log = provisionLog()) {
    log->debug(">> CREATE ACCOUNT: conn id: %ws scp: %d user: %ws email: %ws servid: %d noc: %d host: %d iid: %d sid=%d",
               connector.c_str(), scope, user.c_str(), email.c_str(), server, noc, host, id, instance);
    log->debug(">> ACCOUNT Nickname: %ws", nickname.c_str());
    log->debug(">> ACCOUNT Brand ID: %ws", brand.c_str());
  }
  const JexTransportAddress endpoint(static_cast<uint32_t>(noc), static_cast<uint32_t>(host),
                                     static_cast<uint8_t>(instance & 0xFF));
  account->setEndpointAddress(&endpoint);
  account->setAccountDisplayName(nickname);
  account->setAccountBrandId(brand);
  JexIntArrayMap services(8);
  for (uint16_t content : kNewAccountServices) services.put(content, JexIntArrayMap(1));
  if (JexClientConfig* config = m_context->getConfig()) config->setAvailableServices(id, services);
  if (scope == 3) {
    account->setOWAUrl(textOf(state, JEX_PROV_KEY_URL));
    account->setAllowSelfSignedCertificate(state.getBoolean(JEX_PROV_KEY_SELF_SIGNED, false));
    if (JexLogger* log = provisionLog()) log->info(">> ACCOUNT Provision URL: %ws", textOf(state, JEX_PROV_KEY_URL).c_str());
  } else if (scope == 2) {
    account->setIspType(state.getInt(JEX_PROV_KEY_ISP_TYPE, 1));
  }
  JexError error;
  if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) {
    error = failure(kAccountRefused, JEX_E_INVALID_STATE, u"account is being removed");
  } else {
    const uint32_t registration = JexAccountRegister(account, password.c_str());
    if (JexLogger* log = provisionLog()) log->info("provRegisterAccount: taskId from JexAccountRegister()=%d", registration);
    if (taskId) *taskId = registration;
    error = createPendingTaskResponse(registration, state, result);
  }
  // The account this request made does not outlive a refusal.
  if (!isRealSuccess(error)) {
    if (taskId) *taskId = 0;
    JexAccountRemove(account);
  }
  return error;
}

bool JexDeviceIPCProvisionAdapter::isDuplicatedAccount(JexIntArrayMap state) const {
  const int16_t scope = state.getShort(JEX_PROV_KEY_SCOPE, 0);
  const JexString user = textOf(state, JEX_PROV_KEY_USERNAME);
  const JexString email = textOf(state, JEX_PROV_KEY_EMAIL);
  const JexString brand = textOf(state, JEX_PROV_KEY_BRAND_ID);
  for (uint16_t i = 0;; ++i) {
    JexClientAccount* account = JexAccountGetByIndex(m_context, i, false);
    if (!account) return false;
    if (account->getScope() != scope) continue;
    const JexString otherUser = account->getUsername().isNull() ? JexString(u"") : account->getUsername();
    const bool sameLocal = sameIgnoringCase(localPart(user), localPart(otherUser));
    const JexString otherBrand = account->getAccountBrandId().isNull() ? JexString(u"") : account->getAccountBrandId();
    const JexString otherEmail = account->getEmail().isNull() ? JexString(u"") : account->getEmail();
    bool duplicate = false;
    switch (scope) {
      case 0:
        duplicate = sameIgnoringCase(textOf(state, JEX_PROV_KEY_CONNECTOR_ID), account->getEnterprise()) && sameLocal;
        break;
      case 1:
        duplicate = true;
        break;
      case 2:
        if (hasText(email) && hasText(otherEmail)) {
          duplicate = sameIgnoringCase(email, otherEmail);
        } else if (sameIgnoringCase(brand, JexString(u"pop")) || sameIgnoringCase(brand, JexString(u"imap"))) {
          duplicate = sameIgnoringCase(hasText(email) ? email : user, hasText(otherEmail) ? otherEmail : otherUser);
        } else if (sameIgnoringCase(brand, JexString(u"msn")) && sameIgnoringCase(otherBrand, JexString(u"msn"))) {
          duplicate = sameIgnoringCase(user, otherUser);
        } else if (isBrand(brand, u"cox") && isBrand(otherBrand, u"cox")) {
          duplicate = state.getInt(JEX_PROV_KEY_ISP_SERVER, -1) == account->getServerId() && sameLocal;
        } else if (isBrand(brand, u"yahoo") && isBrand(otherBrand, u"yahoo") && sameLocal &&
                   (isDupYmailCase(user, otherUser) || isDupYmailCase(user, otherEmail))) {
          duplicate = false;
        } else {
          duplicate = brand.equals(otherBrand) && sameLocal;
        }
        break;
      case 3:
        duplicate = sameIgnoringCase(textOf(state, JEX_PROV_KEY_URL), account->getOWAUrl()) && sameLocal;
        break;
      case 5:
        if (isBrand(brand, u"yahoo") && isBrand(otherBrand, u"yahoo") && sameLocal && isDupYmailCase(user, otherUser))
          duplicate = false;
        else if (brand.equals(otherBrand))
          duplicate = isBrand(brand, u"msn") ? sameIgnoringCase(user, otherUser) : sameLocal;
        break;
      default:
        break;
    }
    if (duplicate) return true;
  }
}

bool JexDeviceIPCProvisionAdapter::isDupYmailCase(JexString provisionAddress, JexString accountAddress) {
  if (provisionAddress.isNull() || accountAddress.isNull()) return false;
  const long p = provisionAddress.find(u'@', 0);
  const long a = accountAddress.find(u'@', 0);
  if (p < 0 || a < 0) return false;
  const JexString provisionDomain = provisionAddress.substring(static_cast<uint32_t>(p + 1), provisionAddress.getLength());
  const JexString accountDomain = accountAddress.substring(static_cast<uint32_t>(a + 1), accountAddress.getLength());
  JexLogger* log = provisionLog();
  if (log) {
    log->debug(">> provisionEmail: %ws", provisionAddress.c_str());
    log->debug(">> accountEmail: %ws", accountAddress.c_str());
    log->debug(">> provisionDomain: %ws", provisionDomain.c_str());
    log->debug(">> accountDomain: %ws", accountDomain.c_str());
  }
  if (provisionDomain.equalsIgnoreCase(accountDomain)) return false;
  auto family = [](const JexString& domain) {
    if (domain.equalsIgnoreCase(JexString(kYahooAliasDomain1))) return 1;
    if (domain.equalsIgnoreCase(JexString(kYahooAliasDomain2))) return 2;
    return 0;
  };
  const int pf = family(provisionDomain), af = family(accountDomain);
  if (log) log->debug(">> pF = %d , aF = %d", pf, af);
  return pf != af;
}

void JexDeviceIPCProvisionAdapter::completeChainTask(JexClientTask* task, JexError& error, JexObject& data,
                                                     uint32_t& followUp) {
  const uint32_t id = task->getTaskId();
  const JexObject stateObject = getPendingTaskRequestState(id);
  const bool haveState = stateObject.getType() == JEX_TYPE_INT_MAP;
  JexIntArrayMap state(haveState ? stateObject : JexIntArrayMap(1));
  const uint32_t type = task->getTaskType();
  auto account = [task]() { return dynamic_cast<JexClientAccount*>(task->getProcessor()); };
  auto newAccount = [&]() { return haveState && state.getBoolean(JEX_PROV_KEY_NEW_ACCOUNT, false); };
  switch (type) {
    case JEX_TASK_LOOKUP_CONNECTOR:
    case JEX_TASK_SEND_NEW_ISP_SERVER:
    case JEX_TASK_VALIDATE_URL: {
      if (!isRealSuccess(error)) return;
      if (data.getType() != JEX_TYPE_INT_MAP) {
        error = failure(JEX_IPC_ERR_FAILED, JEX_E_INVALID_STATE,
                        type == JEX_TASK_SEND_NEW_ISP_SERVER ? u"Add new ISP server did not return data"
                                                             : u"URL validation did not return data");
        data = JexObject();
        return;
      }
      if (!haveState) {
        error = failure(JEX_IPC_ERR_FAILED, JEX_E_INVALID_STATE, u"failed to get task request object");
        data = JexObject();
        return;
      }
      const JexIntArrayMap answer(data);
      if (type == JEX_TASK_LOOKUP_CONNECTOR) {
        state.putInt(JEX_PROV_KEY_NOC_ID, answer.getInt(kLookupNocId, 0));
        state.putInt(JEX_PROV_KEY_HOST_ID, answer.getInt(kLookupHostId, 0));
        state.putInt(JEX_PROV_KEY_ENDPOINT_INSTANCE, answer.getShort(kLookupInstance, 0));
        if (answer.containsKey(kLookupScope)) state.putShort(JEX_PROV_KEY_SCOPE, answer.getShort(kLookupScope, 0));
      } else if (type == JEX_TASK_SEND_NEW_ISP_SERVER) {
        state.putInt(JEX_PROV_KEY_ISP_SERVER, answer.getInt(kWireIspServerId, answer.getInt(JEX_PROV_KEY_ISP_SERVER_ID, 0)));
        if (answer.containsKey(kWireConnectorId)) state.put(JEX_PROV_KEY_CONNECTOR_ID, answer.get(kWireConnectorId));
      } else {
        state.put(JEX_PROV_KEY_URL, answer.containsKey(kWireUrl) ? answer.get(kWireUrl) : answer.get(JEX_PROV_KEY_URL));
      }
      error = provRegisterAccount(state, data, &followUp);
      return;
    }
    case JEX_TASK_REGISTER_WITH_CONNECTOR: {
      JexClientAccount* registered = account();
      if (isRealSuccess(error) && registered) {
        if (JexLogger* log = provisionLog()) log->debug("Account registered with connector");
        if (registered->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) {
          error = failure(kAccountRefused, JEX_E_INVALID_STATE, u"account is being removed");
          data = JexObject();
          return;
        }
        followUp = JexAccountLogin(registered, false);
        error = createPendingTaskResponse(followUp, stateObject, data);
        if (isRealSuccess(error)) return;
        followUp = 0;
      }
      if (registered && newAccount()) JexAccountRemove(registered);
      return;
    }
    case JEX_TASK_LOGIN: {
      JexClientAccount* loggedIn = account();
      if (isRealSuccess(error) && loggedIn) {
        data = JexShort(static_cast<int16_t>(loggedIn->getAccountId()));
        if (haveState && state.getBoolean(JEX_PROV_KEY_SAVE_PASSWORD, false))
          JexAccountSetPassword(loggedIn, textOf(state, JEX_PROV_KEY_PASSWORD), true);
        // The add's last step: once its mark is gone the account is whole.
        if (!newAccount() || JexSucceeded(loggedIn->setAddPending(false))) return;
        error = failure(kAccountRefused, JEX_E_FAILED, u"the account could not be stored");
        data = JexObject();
        JexAccountRemove(loggedIn);
      } else if (loggedIn && newAccount()) {
        JexAccountRemove(loggedIn);
      }
      return;
    }
    default:
      return;
  }
}

JexError JexDeviceIPCProvisionAdapter::handleAddAccountEx(bool allOrNothing, const JexObjectList& accounts,
                                                          JexObject& result) {
  const uint32_t master = m_context->getNextTaskId();
  JexObjectList entries;
  const JexObjectList requests = accounts.isNull() ? JexObjectList() : accounts.deepClone();
  for (uint32_t i = 0; i < requests.getSize(); ++i) {
    const JexObject element = requests.getAt(i);
    JexObject record = element.getType() == JEX_TYPE_LIST ? JexObjectList(element).getAt(0) : JexObject();
    applyGroupToKeys(record, JEX_PROV_KEY_GROUP, true, 1, 1023);
    const JexIntArrayMap fields(record.getType() == JEX_TYPE_INT_MAP ? record : JexIntArrayMap(1));
    JexIntArrayMap entry(8);
    entry.putShort(kWireScope, fields.getShort(JEX_PROV_KEY_SCOPE, -1));
    entry.putIfNotNull(kWireUsername, fields.getString(JEX_PROV_KEY_USERNAME));
    entry.putBoolean(JEX_PROV_KEY_DONE, false);
    entry.putBoolean(JEX_PROV_KEY_ALL_OR_NOTHING, allOrNothing);
    entry.putBoolean(JEX_PROV_KEY_CANCELLED, false);
    entries.add(entry);
  }
  result = entries;
  const JexError queued = createPendingTaskResponse(master, entries, result);
  m_masterTasks.put(static_cast<int32_t>(master), entries);
  uint32_t failures = 0;
  for (uint32_t i = 0; i < requests.getSize(); ++i) {
    const JexObject element = requests.getAt(i);
    const JexObjectList pair(element.getType() == JEX_TYPE_LIST ? element : JexObjectList());
    JexIntArrayMap entry(entries.getAt(i));
    JexIntArrayMap record(pair.getSize() > 0 && pair.getAt(0).getType() == JEX_TYPE_INT_MAP ? pair.getAt(0)
                                                                                             : JexIntArrayMap(1));
    record.putInt(JEX_PROV_KEY_MASTER_TASK_ID, static_cast<int32_t>(master));
    record.putInt(JEX_PROV_KEY_INDEX, static_cast<int32_t>(i));
    JexObject scratch;
    uint32_t first = 0;
    const JexError error = handleAddAccount(record, pair.getSize() > 1 ? pair.getAt(1) : JexObject(), scratch, &first);
    if (error.getCode() == 0 && first >= JEX_TASK_FIRST_ID) {
      entry.putInt(JEX_PROV_KEY_TASK_ID, static_cast<int32_t>(first));
      m_subTaskMasters.put(static_cast<int32_t>(first), JexInteger(static_cast<int32_t>(master)));
    } else {
      entry.put(JEX_KEY_IPC_RESULT, error);
      entry.putBoolean(JEX_PROV_KEY_DONE, true);
      ++failures;
    }
  }
  if (failures == requests.getSize()) {
    removePendingTaskId(master);
    m_masterTasks.remove(static_cast<int32_t>(master));
    removeTemporaryKeys(entries);
    result = entries;
    if (allOrNothing && failures > 0)
      return failure(kProvisionFailed, JEX_E_FAILED, u"one or more accounts failed to provision");
    return JexError::ok();
  }
  result = entries;
  return queued;
}

void JexDeviceIPCProvisionAdapter::updateMasterTask(uint32_t masterId, uint32_t newTaskId, uint32_t oldTaskId,
                                                    JexError error, const JexObject& data) {
  const JexObject found = m_masterTasks.get(static_cast<int32_t>(masterId));
  if (found.isNull()) return;
  const JexObjectList entries(found);
  const uint32_t size = entries.getSize();
  uint32_t done = 0, succeeded = 0;
  bool allOrNothing = false;
  for (uint32_t i = 0; i < size; ++i) {
    JexIntArrayMap entry(entries.getAt(i));
    allOrNothing = entry.getBoolean(JEX_PROV_KEY_ALL_OR_NOTHING, false);
    bool stop = false;
    if (static_cast<uint32_t>(entry.getInt(JEX_PROV_KEY_TASK_ID, 0)) == oldTaskId &&
        !entry.getBoolean(JEX_PROV_KEY_DONE, false)) {
      if (JexLogger* log = provisionLog())
        log->trace("masterTaskId=%d, oldTaskId=%d, newTaskId=%d", masterId, oldTaskId, newTaskId);
      if (newTaskId != 0) {
        entry.putInt(JEX_PROV_KEY_TASK_ID, static_cast<int32_t>(newTaskId));
        m_subTaskMasters.remove(static_cast<int32_t>(oldTaskId));
        m_subTaskMasters.put(static_cast<int32_t>(newTaskId), JexInteger(static_cast<int32_t>(masterId)));
      }
      if (error.getResult() != JEX_S_QUEUED) {
        m_subTaskMasters.remove(static_cast<int32_t>(oldTaskId));
        entry.putBoolean(JEX_PROV_KEY_DONE, true);
        entry.put(JEX_KEY_IPC_RESULT, copyOf(error));
        ++done;
        if (error.getResult() == 0 && error.getCode() == 0) {
          entry.putShort(JEX_KEY_ACCOUNT_ID, entry.getShort(JEX_PROV_KEY_ACCOUNT_ID, 0));
        } else if (allOrNothing && !isSoftProvisionError(error)) {
          cancelRemainingTasks(entries, static_cast<int>(i));
          done = size;
          stop = true;
        }
      }
    } else if (entry.getBoolean(JEX_PROV_KEY_DONE, false)) {
      ++done;
    }
    const JexError outcome = entry.getError(JEX_KEY_IPC_RESULT);
    if (!outcome.isNull() && outcome.getCode() == 0 && outcome.getResult() == 0) ++succeeded;
    if (stop) break;
  }
  if (done < size) return;
  m_masterTasks.remove(static_cast<int32_t>(masterId));
  JexError final = JexError::ok();
  if (allOrNothing && succeeded != done) {
    final = failure(kProvisionFailed, JEX_E_FAILED, u"one or more accounts failed to provision");
    if (JexLogger* log = provisionLog())
      log->info("all or nothing provisioning mode; failures occurred; removing accounts that have provisioned successfully");
    for (uint32_t i = 0; i < size; ++i) {
      const int16_t id = JexIntArrayMap(entries.getAt(i)).getShort(JEX_PROV_KEY_ACCOUNT_ID, 0);
      if (id == 0) continue;
      if (JexLogger* log = provisionLog()) log->debug("removing account id %d", id);
      if (JexClientAccount* account = JexAccountGetById(m_context, static_cast<uint8_t>(id), true))
        JexAccountRemove(account);
    }
  }
  removeTemporaryKeys(entries);
  removePendingTaskId(masterId);
  if (JexDeviceIPCServerManager* manager = getServerManager()) manager->updatePendingResponsePacket(masterId, final, entries);
}
