// The account's properties in its configuration record, its status and the
// values it reads through its settings mediator.

#include "JexClientAccount.h"

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientSettingsMediator.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
constexpr uint32_t kNotificationAccountChanged = 1;
constexpr uint32_t kNotificationDataAvailable = 3;
constexpr uint16_t kMailService = 256;
constexpr uint32_t kMailEmailSetting = 3;
constexpr uint32_t kMailMaxAttachSizeSetting = 19;
constexpr JexCfgAccountKey kEnterpriseDisplay = 8;
constexpr JexCfgAccountKey kBrandId = 9;
constexpr JexCfgAccountKey kIspType = 21;
constexpr JexCfgAccountKey kOwaUrl = 22;
constexpr JexCfgAccountKey kSmtpUsername = 23;
constexpr JexCfgAccountKey kAllowSelfSigned = 25;
constexpr JexCfgAccountKey kExclusive = 26;

JexLogger* accountLog() { return JexLogger::getLogger("qxapi"); }

int32_t intOf(const JexObject& value, int32_t fallback) {
  return value.getType() == JEX_TYPE_INT ? JexInteger(value).getValue() : fallback;
}
}  // namespace

JexResult JexClientAccount::storeValue(JexCfgAccountKey key, const JexObject& value) {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  // A record that no longer exists stays as it is.
  if (!config || !config->hasAccount(m_id)) return JEX_S_NOTHING_TO_DO;
  config->setValue(m_id, key, value);
  const JexResult r = config->commit();
  if (JexFailed(r))
    if (JexLogger* log = accountLog())
      log->error("account %d: configuration key %d not committed (0x%x)", static_cast<int>(m_id),
                 static_cast<int>(key), r);
  return r;
}

JexObject JexClientAccount::storedValue(JexCfgAccountKey key) const {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  return config ? config->getValue(m_id, key) : JexObject();
}

JexString JexClientAccount::storedString(JexCfgAccountKey key) const {
  const JexObject value = storedValue(key);
  return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(JexObject());
}

JexResult JexClientAccount::setAccountStatus(JexClientAccountStatus status, int32_t code) {
  m_status = status;
  m_statusCode = code;
  JexResult r = JEX_S_NOTHING_TO_DO;
  if (JexClientConfig* config = m_context ? m_context->getConfig() : nullptr) {
    if (config->hasAccount(m_id)) {
      config->setValue(m_id, JEX_CFG_ACC_STATUS, JexInteger(status));
      config->setValue(m_id, JEX_CFG_ACC_STATUS_DETAIL, JexInteger(code));
      r = config->commit();
      if (JexFailed(r))
        if (JexLogger* log = accountLog())
          log->error("account %d: status %d not committed (0x%x)", static_cast<int>(m_id), status, r);
    }
  }
  if (JexClientObserverManager* manager = m_context ? m_context->getObserverManager() : nullptr)
    m_context->getObserver()->handleClientNotification(kNotificationAccountChanged, JexInteger(m_id));
  return r;
}

void JexClientAccount::loadFromConfig() {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (m_id == JEX_ACCOUNT_ID_LOCAL) {
    m_status = JEX_ACCOUNT_STATUS_LOCAL_ACCOUNT;
    return;
  }
  if (!config) return;
  m_settingsLoaded = true;
  loadEndpointFromConfig();
  JexObject status = config->getValue(m_id, JEX_CFG_ACC_STATUS);
  m_status = status.isNull() ? JEX_ACCOUNT_STATUS_NEW : static_cast<JexClientAccountStatus>(JexInteger(status).getValue());
  m_statusCode = intOf(config->getValue(m_id, JEX_CFG_ACC_STATUS_DETAIL), 0);
  const JexObject selfSigned = config->getValue(m_id, kAllowSelfSigned);
  if (selfSigned.getType() == JEX_TYPE_BOOLEAN) m_allowSelfSigned = JexBoolean(selfSigned).getValue();
  const JexObject paused = config->getValue(m_id, JEX_CFG_ACC_PAUSED);
  m_onlineState = paused.getType() == JEX_TYPE_BOOLEAN && JexBoolean(paused).getValue() ? JEX_ONLINE_PAUSED
                                                                                          : JEX_ONLINE_NONE;
  const JexObject pending = config->getValue(m_id, JEX_CFG_ACC_DATA_PENDING);
  if (pending.getType() == JEX_TYPE_BOOLEAN) m_dataPendingOnConnector = JexBoolean(pending).getValue();
}

void JexClientAccount::startFromConfig() {
  initializeCoreServices();
  loadServices();
  if (m_id != JEX_ACCOUNT_ID_LOCAL) refreshPushWindowTracking();
}

JexString JexClientAccount::getDisplayName() const { return storedString(JEX_CFG_ACC_DISPLAY_NAME); }
JexString JexClientAccount::getUsername() const { return storedString(JEX_CFG_ACC_USERNAME); }
JexString JexClientAccount::getEnterprise() const { return storedString(JEX_CFG_ACC_ENTERPRISE); }
JexString JexClientAccount::getEnterpriseDisplay() const { return storedString(kEnterpriseDisplay); }
JexString JexClientAccount::getAccountBrandId() const { return storedString(kBrandId); }
JexString JexClientAccount::getOWAUrl() const { return storedString(kOwaUrl); }
JexString JexClientAccount::getSMTPUsername() const { return storedString(kSmtpUsername); }
int32_t JexClientAccount::getServerId() const { return intOf(storedValue(JEX_CFG_ACC_SERVER_ID), -1); }
// Unknown (-1) until the record is loaded; a loaded record without them says 0.
int32_t JexClientAccount::getScope() const {
  return intOf(storedValue(JEX_CFG_ACC_SCOPE), m_settingsLoaded ? 0 : -1);
}
int32_t JexClientAccount::getIspType() const { return intOf(storedValue(kIspType), m_settingsLoaded ? 0 : -1); }
bool JexClientAccount::isAccountExclusive() const {
  const JexObject value = storedValue(kExclusive);
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

JexString JexClientAccount::getEmail() const {
  JexString stored = storedString(JEX_CFG_ACC_EMAIL);
  if (!stored.isNull() && !stored.isEmpty()) return stored;
  if (!m_email.isNull() && !m_email.isEmpty()) return m_email;
  // The mail service may know the address the relay gave it.
  if (JexSettingsMediator* mail = getSettingsMediator(kMailService)) {
    const JexObject value = mail->getLatestValue(0, kMailEmailSetting, nullptr, nullptr);
    if (value.getType() == JEX_TYPE_STRING) m_email = JexString(value);
  }
  return m_email.isNull() ? stored : m_email;
}

JexResult JexClientAccount::setAddPending(bool pending) {
  return storeValue(JEX_CFG_ACC_ADD_PENDING, pending ? JexObject(JexBoolean(true)) : JexObject());
}

bool JexClientAccount::isAddPending() const {
  const JexObject value = storedValue(JEX_CFG_ACC_ADD_PENDING);
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

JexResult JexClientAccount::setAccountDisplayName(const JexString& name) {
  return storeValue(JEX_CFG_ACC_DISPLAY_NAME, name);
}
JexResult JexClientAccount::setEnterprise(const JexString& enterprise) {
  return storeValue(JEX_CFG_ACC_ENTERPRISE, enterprise);
}
JexResult JexClientAccount::setUsername(const JexString& name) { return storeValue(JEX_CFG_ACC_USERNAME, name); }
JexResult JexClientAccount::setEmail(const JexString& email) {
  m_email = email;
  return storeValue(JEX_CFG_ACC_EMAIL, email);
}
JexResult JexClientAccount::setServerId(int32_t id) { return storeValue(JEX_CFG_ACC_SERVER_ID, JexInteger(id)); }
JexResult JexClientAccount::setEnterpriseDisplay(const JexString& name) { return storeValue(kEnterpriseDisplay, name); }
JexResult JexClientAccount::setAccountBrandId(const JexString& id) { return storeValue(kBrandId, id); }
JexResult JexClientAccount::setScope(int32_t scope) { return storeValue(JEX_CFG_ACC_SCOPE, JexInteger(scope)); }
JexResult JexClientAccount::setIspType(int32_t type) { return storeValue(kIspType, JexInteger(type)); }
JexResult JexClientAccount::setOWAUrl(const JexString& url) { return storeValue(kOwaUrl, url); }
JexResult JexClientAccount::setSMTPUsername(const JexString& name) { return storeValue(kSmtpUsername, name); }
JexResult JexClientAccount::setAllowSelfSignedCertificate(bool allow) {
  m_allowSelfSigned = allow;
  return storeValue(kAllowSelfSigned, JexBoolean(allow));
}
JexResult JexClientAccount::setAccountIsExclusive(const bool& exclusive) {
  return storeValue(kExclusive, JexBoolean(exclusive));
}
JexResult JexClientAccount::setDataPendingOnConnector(bool pending) {
  if (pending == m_dataPendingOnConnector) return JEX_S_NOTHING_TO_DO;
  m_dataPendingOnConnector = pending;
  return storeValue(JEX_CFG_ACC_DATA_PENDING, JexBoolean(pending));
}

bool JexClientAccount::isOtherPOP() const { return getScope() == 2 && getIspType() == 2; }
bool JexClientAccount::isOtherIMAP() const { return getScope() == 2 && getIspType() == 3; }

int32_t JexClientAccount::getAccountMaxAttachSize() const {
  int32_t size = -1;
  if (JexSettingsMediator* mail = getSettingsMediator(kMailService))
    size = intOf(mail->getLatestValue(0, kMailMaxAttachSizeSetting, nullptr, nullptr), -1);
  if (JexLogger* log = accountLog()) log->debug("getAccountMaxAttachSize: nMaxAttachSize = %d", size);
  return size;
}

JexObject JexClientAccount::readSettingFromGlobalMediator(uint32_t property, bool* found) const {
  JexSettingsMediator* global = getGlobalSettingsMediator();
  JexObject value = global ? global->getLocalValue(0, property, nullptr) : JexObject();
  if (found) *found = !value.isNull();
  return value;
}

JexResult JexClientAccount::setPendingRefreshData(JexCfgAccountKey key, bool pending) {
  return storeValue(key, JexBoolean(pending));
}

bool JexClientAccount::getPendingRefreshData(JexCfgAccountKey key) const {
  const JexObject value = storedValue(key);
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

void JexClientAccount::setDataIsAvailable(bool available) {
  if (available == m_dataIsAvailable) return;
  m_dataIsAvailable = available;
  if (m_context && m_context->getObserverManager())
    m_context->getObserver()->handleClientNotification(kNotificationDataAvailable, JexInteger(m_id));
}
