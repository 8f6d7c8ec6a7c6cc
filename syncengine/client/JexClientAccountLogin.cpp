// The account's registration with its connector endpoint and its login
// (blocking tasks 301 and 302), and the provisioning requests of tasks 304
// and 312.

#include "JexClientAccount.h"

#include "JexClientConfig.h"
#include "JexClientContactSearchService.h"
#include "JexClientContext.h"
#include "JexClientProvisioningHandler.h"
#include "JexClientTransportManager.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

namespace {
constexpr int32_t kLoginEnterprise = 0x102800;
constexpr int32_t kLoginUsername = 0x102801;
constexpr int32_t kLoginPassword = 0x102802;
constexpr int32_t kLoginEmail = 0x102803;
constexpr int32_t kLoginServerId = 0x102804;
constexpr int32_t kLoginRelogin = 0x102805;
constexpr int32_t kLoginOwaUrl = 0x102806;
constexpr int32_t kLoginSmtpUsername = 0x102807;
constexpr int32_t kLoginSmtpPassword = 0x102808;
constexpr int32_t kLoginIspType = 0x102809;
constexpr int32_t kLoginScope = 0x10280B;
constexpr int32_t kLoginSelfSigned = 0x10281D;
constexpr int32_t kLoginStagedAccount = 28;
constexpr uint32_t kRegisterTimeoutMs = 60000;
constexpr uint32_t kLoginTimeoutMs = 180000;
constexpr uint32_t kProfileUpdateTimeoutMs = 60000;
constexpr uint32_t kNackDetailsTimeoutMs = 180000;
constexpr uint32_t kDeferredAccountRemove = 23;
// A removal waits while the account defers work.
constexpr uint32_t kRemovalDeferMs = 2000;
constexpr int32_t kNackReasonAccountRemoved = 5;

JexLogger* loginLog() { return JexLogger::getLogger("qxapi"); }

bool isCredentialRefusal(int32_t code) { return code == 300 || code == 301 || code == 305 || code == 311; }

const char* nackReasonText(int32_t reason) {
  switch (reason) {
    case 0:
      return "None";
    case 2:
      return "Number of accounts exceeded";
    case 5:
      return "Account removed";
    default:
      return "Unknown";
  }
}
}  // namespace

JexClientProvisioningHandler* JexClientAccount::provisioning() const {
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  return transport ? transport->getProvisioningHandler() : nullptr;
}

uint32_t JexClientAccount::registerAccount(const JexString& password) {
  setPassword(password, isPasswordLocallyStored());
  JexIntArrayMap map(7);
  map.put(kLoginEnterprise, getEnterprise());
  map.put(kLoginUsername, getUsername());
  map.put(kLoginPassword, m_inMemoryPassword);
  map.put(kLoginEmail, getEmail());
  map.put(kLoginServerId, JexInteger(getServerId()));
  map.put(kLoginOwaUrl, getOWAUrl());
  map.put(kLoginIspType, JexInteger(getIspType()));
  map.put(kLoginScope, JexShort(static_cast<int16_t>(getScope())));
  return startLocalBlockingTask(JEX_TASK_REGISTER_WITH_CONNECTOR, map);
}

uint32_t JexClientAccount::loginAccount(bool relogin) {
  if (relogin && getTaskByType(JEX_TASK_LOGIN, JEX_TASK_STATE_ANY)) return 0;
  JexIntArrayMap map(3);
  map.put(kLoginEnterprise, getEnterprise());
  map.put(kLoginUsername, getUsername());
  map.put(kLoginPassword, JexString(getPassword().isNull() ? JexString(u"") : getPassword()));
  map.put(kLoginEmail, getEmail());
  map.put(kLoginServerId, JexInteger(getServerId()));
  map.put(kLoginRelogin, JexBoolean(relogin));
  map.put(kLoginOwaUrl, getOWAUrl());
  map.put(kLoginSmtpUsername, getSMTPUsername());
  map.put(kLoginSmtpPassword, m_smtpPassword);
  map.put(kLoginIspType, JexInteger(getIspType()));
  if (m_allowSelfSigned) map.put(kLoginSelfSigned, JexBoolean(true));
  if (m_stagedAccountId >= 0) map.put(kLoginStagedAccount, JexLong(m_stagedAccountId));
  return startLocalBlockingTask(JEX_TASK_LOGIN, map);
}

void JexClientAccount::startRegistration(JexClientTask* task) {
  JexClientProvisioningHandler* handler = provisioning();
  if (!handler) {
    sysTaskFinished(task, JEX_E_INVALID_STATE, true);
    return;
  }
  handler->sendRegisterEndpoint(m_id, task->getDeliveryToken(), m_endpointAddress.get());
  taskInProgress(task, kRegisterTimeoutMs, false);
}

void JexClientAccount::startLogin(JexClientTask* task) {
  JexClientProvisioningHandler* handler = provisioning();
  if (!handler) {
    sysTaskFinished(task, JEX_E_INVALID_STATE, true);
    return;
  }
  const JexIntArrayMap map(task->getTaskRequestData().getType() == JEX_TYPE_INT_MAP ? task->getTaskRequestData()
                                                                                    : JexObject());
  auto text = [&map](int32_t key) {
    const JexObject value = map.isNull() ? JexObject() : map.get(key);
    return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(u"");
  };
  auto number = [&map](int32_t key, int32_t fallback) {
    const JexObject value = map.isNull() ? JexObject() : map.get(key);
    return value.getType() == JEX_TYPE_INT ? JexInteger(value).getValue() : fallback;
  };
  const JexObject scope = map.isNull() ? JexObject() : map.get(kLoginScope);
  const JexObject staged = map.isNull() ? JexObject() : map.get(kLoginStagedAccount);
  const bool relogin = !map.isNull() && map.getBoolean(kLoginRelogin, false);
  handler->sendLogin(m_id, task->getDeliveryToken(), m_endpointAddress.get(), text(kLoginEnterprise),
                     scope.getType() == JEX_TYPE_SHORT ? JexShort(scope).getValue()
                                                       : static_cast<int16_t>(getScope()),
                     text(kLoginUsername), text(kLoginPassword), text(kLoginEmail), number(kLoginServerId, -1),
                     number(kLoginIspType, -1), text(kLoginOwaUrl),
                     !map.isNull() && map.getBoolean(kLoginSelfSigned, false), text(kLoginSmtpUsername),
                     text(kLoginSmtpPassword), staged.getType() == JEX_TYPE_LONG ? JexLong(staged).getValue() : -1);
  // A relogin keeps its state until the provisioning handler completes it.
  if (!relogin) taskInProgress(task, kLoginTimeoutMs, false);
}

void JexClientAccount::registrationSucceeded() {
  if (m_status == JEX_ACCOUNT_STATUS_ACTIVE) {
    setAccountStatus(JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, 0);
  } else if (m_status != JEX_ACCOUNT_STATUS_RELOGIN_NEEDED) {
    setAccountStatus(JEX_ACCOUNT_STATUS_REGISTERED, 0);
  }
}

void JexClientAccount::loginSucceeded() {
  const JexClientAccountStatus before = m_status;
  setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  setAccountConnectionUp(true, false, 240);
  if (JexClientConfig* config = m_context ? m_context->getConfig() : nullptr) config->commit();
  advertiseServicesIfNecessary();
  // A relogin does not tell the relay the client's properties again.
  if (before != JEX_ACCOUNT_STATUS_RELOGIN_NEEDED && m_context)
    globalSettingChanged(12, 0, m_context->getSupportedProperties(), false, false);
  resendPendingContactSearch();
}

void JexClientAccount::resendPendingContactSearch() {
  if (auto* search = dynamic_cast<JexClientContactSearchService*>(getActiveServiceById(JEX_CONTENT_ID_GAL)))
    search->resendContactSearchAndDetails();
}

void JexClientAccount::cancelPendingContactSearchAndDetails(const JexError& error) {
  if (auto* search = dynamic_cast<JexClientContactSearchService*>(getActiveServiceById(JEX_CONTENT_ID_GAL)))
    search->cancelContactSearchAndDetails(error);
}

void JexClientAccount::loginFailed(JexClientTask* task) {
  if (task->getTaskState() != JEX_TASK_STATE_FAILED) return;
  const JexIntArrayMap map(task->getTaskRequestData().getType() == JEX_TYPE_INT_MAP ? task->getTaskRequestData()
                                                                                    : JexObject());
  const bool relogin = !map.isNull() && map.getBoolean(kLoginRelogin, false);
  if (isCredentialRefusal(task->getErrorCode()) && (relogin || m_status == JEX_ACCOUNT_STATUS_ACTIVE)) {
    setAccountStatus(JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, 0);
    cancelPendingContactSearchAndDetails(JexError(task->getErrorCode(), JEX_E_PASSWORD_IS_REQUIRED));
  }
}

void JexClientAccount::startProfileUpdate(JexClientTask* task) {
  if (JexLogger* log = loginLog()) log->info("Sending account profile update for instance id: %ld", static_cast<long>(m_id));
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  const JexObject profile = config ? config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
  JexClientProvisioningHandler* handler = provisioning();
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  JexResult r = JEX_E_UTILITY_ERROR;
  if (!profile.isNull() && handler)
    r = handler->sendUpdateProfile(m_id, transport->getDeliveryObserver(), task->getDeliveryToken(), m_endpointAddress.get(),
                                   JexTransportProfile(profile));
  if (JexSucceeded(r)) {
    taskInProgress(task, kProfileUpdateTimeoutMs, false);
  } else {
    sysTaskFinished(task, r, true);
  }
}

void JexClientAccount::startNackDetails(JexClientTask* task) {
  JexClientProvisioningHandler* handler = provisioning();
  const JexObject data = task->getTaskRequestData();
  const uint8_t code = static_cast<uint8_t>(data.getType() == JEX_TYPE_SHORT ? JexShort(data).getValue() : 0);
  if (!handler || !m_endpointAddress) {
    sysTaskFinished(task, JEX_E_INVALID_STATE, true);
    return;
  }
  handler->sendGetNackCodeDetails(m_id, task->getDeliveryToken(), m_endpointAddress->getNOCId(), m_endpointAddress->getHostId(),
                                  m_endpointAddress->getInstanceId(), code);
  taskInProgress(task, kNackDetailsTimeoutMs, false);
}

void JexClientAccount::nackDetailsReceived(JexClientTask* task) {
  const JexObject response = task->getTaskResponseData();
  const int32_t reason = response.getType() == JEX_TYPE_INT ? JexInteger(response).getValue() : 0;
  if (reason == kNackReasonAccountRemoved && m_context &&
      !m_context->getTaskByType(kDeferredAccountRemove, JexShort(m_id)))
    m_context->addLocalAsyncTask(kDeferredAccountRemove, JexShort(m_id), m_deferredWork ? kRemovalDeferMs : 0, true);
  if (JexLogger* log = loginLog()) log->info("Got nack reason %s (0x%x) for account %d", nackReasonText(reason), reason, m_id);
}
