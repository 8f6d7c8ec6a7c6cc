// The client context's instance brand settings (named values the relay
// hands out to tune time-outs, keep-alives, roaming push and the MSISDN
// validation) and the pending profile updates sent in the same exchange.

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientProvisioningHandler.h"
#include "JexClientContext.h"
#include "JexClientTransportManager.h"
#include "JexDeviceConnectionAPI.h"
#include "JexDeviceSettingsAPI.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexPortStrings.h"
#include "JexTimeZone.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr uint32_t kTaskGetBrandSettings = 35;
constexpr uint32_t kTaskInvalidateBrandSettings = 36;
constexpr uint32_t kRelayAnswerMs = 60000;
// The relay's refusal 0x1C in the transport refusal range: no brand
// settings for this device, so none are asked for until the next period.
constexpr JexResult kRelayRefusedBrand = 0xC005FF1Cu;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool isUnfinished(const JexClientTask* task) { return task && !task->isDone(); }

// The stored Boolean under the key is present and false.
bool storedFalse(const JexClientConfig* config, JexCfgGlobalKey key) {
  const JexObject value = config ? config->getValue(key) : JexObject();
  return value.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(value).getValue();
}

bool isText(const JexObject& value) { return value.getType() == JEX_TYPE_STRING; }

uint32_t seconds(const JexString& value) { return static_cast<uint32_t>(dwm_wtoi(value.c_str())) * 1000u; }
}  // namespace

void JexClientContext::setInstanceBrandSettingsUpdatePeriod(long ms) {
  m_brandUpdatePeriodMs = ms;
  scheduleNextBrandSettingsUpdate(true);
}

uint32_t JexClientContext::getInstanceBrandSettings() {
  if (isUnfinished(getTaskByType(kTaskGetBrandSettings, JEX_TASK_STATE_ANY))) return JEX_TASK_ID_NOTHING_STARTED;
  return startLocalBlockingTask(kTaskGetBrandSettings, JexObject());
}

uint32_t JexClientContext::exchangeUpdatedBrandAndProfileSettings() {
  if (JexLogger* l = log()) l->info("exchangeUpdatedBrandAndProfileSettings");
  if (storedFalse(m_config, JEX_CFG_BRAND_UPDATE_REQUIRED)) return sendPendingGlobalProfileUpdates();
  const uint32_t fetch = getInstanceBrandSettings();
  return fetch < JEX_TASK_FIRST_ID ? sendPendingGlobalProfileUpdates() : fetch;
}

void JexClientContext::scheduleNextBrandSettingsUpdate(bool force) {
  JexLogger* l = log();
  if (l) l->debug("scheduleNextBrandSettingsUpdate");
  if (JexClientTask* waiting = getTaskByType(kTaskInvalidateBrandSettings, JEX_TASK_STATE_ANY);
      isUnfinished(waiting)) {
    if (!force) {
      if (l) l->trace("task for invalidating brand settings already scheduled");
      return;
    }
    cancelTask(waiting->getTaskId());
  }
  if (!storedFalse(m_config, JEX_CFG_BRAND_UPDATE_REQUIRED)) {
    if (l) l->trace("brand settings already invalidated, so no need to re-schedule");
    return;
  }
  const JexDateTime now = JexDateTime::now(false);
  const JexObject stored = m_config->getValue(JEX_CFG_LAST_BRAND_UPDATE);
  const JexDateTime last = stored.getType() == JEX_TYPE_DATE_TIME ? JexDateTime(stored) : now;
  const JexDateTime next(last.getValue() + m_brandUpdatePeriodMs);
  const int64_t delay = next.getValue() > now.getValue() ? next.getValue() - now.getValue() : 0;
  if (l) {
    const JexDateTime local(JexTimeZone::convertUTCToCurrentTimeZone(next));
    l->debug("next check for updated brand settings will occur at: %ws (%I64ms from now)", local.toString().c_str(),
             static_cast<long long>(delay));
  }
  addLocalAsyncTask(kTaskInvalidateBrandSettings, JexObject(), static_cast<uint32_t>(delay), true);
}

JexResult JexClientContext::applyInstanceBrandSettings(const JexObject& settings) {
  JexLogger* l = log();
  if (l) l->debug("got new instance branding:");
  if (settings.isNull() || settings.getType() != JEX_TYPE_INT_MAP || JexIntArrayMap(settings).getSize() == 0)
    return JEX_S_OK;
  const JexIntArrayMap map(settings);
  const JexObject names = map.get(0), values = map.get(1);
  if (names.getType() != JEX_TYPE_LIST || values.getType() != JEX_TYPE_LIST ||
      JexObjectList(names).getSize() != JexObjectList(values).getSize()) {
    if (l) l->warning("got invalid settings value response - ignoring");
    return JEX_E_INVALID_PARAMETER;
  }
  const JexObjectList nameList(names), valueList(values);
  for (uint32_t i = 0; i < nameList.getSize(); ++i) {
    const JexObject name = nameList.getAt(i), value = valueList.getAt(i);
    if (!isText(name) || !isText(value)) {
      if (l) l->warning("got invalid key or value - ignoring");
      continue;
    }
    applyBrandSetting(JexString(name), JexString(value));
  }
  return JEX_S_OK;
}

void JexClientContext::applyBrandSetting(const JexString& name, const JexString& value) {
  JexLogger* l = log();
  if (l) {
    JexString shown(value.c_str());
    replaceSecureKeyWithStars(shown);
    l->trace("    %ws=%ws", name.c_str(), shown.c_str());
  }
  auto is = [&](const char16_t* key) { return name.equals(JexString(key)); };
  auto flag = [&] { return value.equals(JexString(u"1")); };
  JexTransportMultiplexer* mux = m_transportManager ? m_transportManager->getMultiplexer() : nullptr;
  if (is(u"client.inactivity_timeout")) {
    JexConnectionSetSocketTimeoutWithTriggers(this, seconds(value));
  } else if (is(u"client.inactivity_disconnect")) {
    JexConnectionSetSocketInactivityDisconnect(this, dwm_wtoi(value.c_str()) != 0);
  } else if (is(u"client.keepalive_interval_max")) {
    if (m_connectionManager) m_connectionManager->setKeepaliveMaximum(seconds(value));
  } else if (is(u"client.push_always_on_roam")) {
    // Setting 2 is "no push while roaming": on unless pushing is asked for.
    const JexResult r = JexSettingsSetValue(this, 0, 0, JEX_SETTING_PUSH_ROAMING, JexBoolean(!flag()), true);
    if (r != JEX_S_OK && l) l->warning("failed to apply setting %ws. Err=%d", name.c_str(), static_cast<int>(r));
  } else if (is(u"client.keepalive_timeout")) {
    if (mux) {
      mux->m_keepaliveTimeout = seconds(value);
      mux->m_keepaliveTimeoutArmed = false;
    }
  } else if (is(u"client.msisdn_validation_at_startup")) {
    m_msisdnAtStartup = flag();
  } else if (is(u"client.msisdn_validation_protocol")) {
    // Exact names only: "HTTP" selects nothing.
    m_msisdnValidationMethod = value.equals(JexString(u"http")) ? 2 : value.equals(JexString(u"sms")) ? 1 : 0;
  } else if (is(u"client.msisdn_validation_url")) {
    m_msisdnUrl = JexString(value.c_str());
  } else if (is(u"client.msisdn_validation_blocks_usage")) {
    m_msisdnBlocksUsage = flag();
  } else if (is(u"client.msisdn_validation_periodic_hours")) {
    m_msisdnPeriodicHours = dwm_wtoi(value.c_str());
  } else if (is(u"client.msisdn_validation_wait_time_minutes")) {
    m_msisdnTimeoutMinutes = dwm_wtoi(value.c_str());
  } else if (is(u"system.msisdn_validation_phonenumber")) {
    m_msisdnPhoneNumber = JexString(value.c_str());
  } else if (is(u"system.msisdn_validation_keyword")) {
    m_msisdnKeyword = JexString(value.c_str());
  }
}

JexResult JexClientContext::setProfileUpdatePending(bool pending, uint8_t accountId) {
  if (!m_config) return JEX_E_INVALID_STATE;
  if (accountId == 0) {
    m_config->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexBoolean(pending));
    m_config->commit();
    for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, false); ++i) {
      m_config->setValue(account->getAccountId(), JEX_CFG_ACC_PROFILE_UPDATE_PENDING, JexBoolean(pending));
      m_config->commit();
    }
  } else {
    if (!getAccountById(accountId, false)) return JEX_E_UTILITY_ERROR;
    m_config->setValue(accountId, JEX_CFG_ACC_PROFILE_UPDATE_PENDING, JexBoolean(pending));
    m_config->commit();
  }
  m_config->commit();
  return JEX_S_OK;
}

uint32_t JexClientContext::sendPendingGlobalProfileUpdates() {
  if (storedFalse(m_config, JEX_CFG_PENDING_PROFILE_UPDATE)) return JEX_TASK_ID_NOTHING_STARTED;
  return addLocalAsyncTask(JEX_TASK_SEND_PROFILE_UPDATE, JexObject(), 0, true);
}

uint32_t JexClientContext::sendPendingProfileUpdates() {
  for (const auto& account : m_accounts)
    if (account->getEndpointStatus() == JEX_ENDPOINT_UP) account->sendPendingAccountProfileUpdates();
  return sendPendingGlobalProfileUpdates();
}

// ---- The tasks of the brand settings: the fetch (35) and the invalidation
// at the end of the period (36).

bool JexClientContext::startBrandSettingsTask(JexClientTask* task) {
  JexClientProvisioningHandler* handler = m_transportManager ? m_transportManager->getProvisioningHandler() : nullptr;
  JexResult sent = JEX_E_UTILITY_ERROR;
  switch (task->getTaskType()) {
    case kTaskGetBrandSettings: {
      const JexObject profile = m_config ? m_config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
      const JexString brand =
          profile.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(profile).getString(5, JexString(u"")) : JexString(u"");
      if (handler) sent = handler->sendGetInstanceBrandSettings(0, task->getDeliveryToken(), brand);
      break;
    }
    case kTaskInvalidateBrandSettings:
      if (JexLogger* l = log()) l->debug("invalidating instance brand settings");
      if (m_config) {
        m_config->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(true));
        m_config->commit();
      }
      if (m_connectionManager && m_connectionManager->getState() == JEX_CONN_STATE_CONNECTED) getInstanceBrandSettings();
      sysTaskFinished(task, JEX_S_OK, true);
      return true;
    default:
      return false;
  }
  if (JexFailed(sent)) sysTaskFinished(task, sent, true);
  else taskInProgress(task, kRelayAnswerMs, false);
  return true;
}

bool JexClientContext::completeBrandSettingsTask(JexClientTask* task) {
  JexLogger* l = log();
  const bool succeeded = task->getTaskState() == JEX_TASK_STATE_SUCCEEDED;
  switch (task->getTaskType()) {
    case kTaskGetBrandSettings:
      if (succeeded) {
        if (l) l->debug("successfully retrieved settings from relay");
        if (applyInstanceBrandSettings(task->getTaskResponseData()) == JEX_S_OK && m_config) {
          m_config->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(false));
          m_config->setValue(JEX_CFG_LAST_BRAND_UPDATE, JexDateTime::now(false));
          m_config->commit();
        }
        sendPendingGlobalProfileUpdates();
        scheduleNextBrandSettingsUpdate(false);
      } else {
        const JexError& error = task->getError();
        if (l) l->warning("failed to get instance brand settings from server. Err=%ws", error.isNull() ? u"" : error.toString().c_str());
        task->setTaskResponseData(JexObject());
        const JexResult code = error.isNull() ? JEX_E_FAILED : error.getResult();
        if (code == kRelayRefusedBrand && m_config) {
          m_config->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(false));
          m_config->commit();
        }
        sendPendingGlobalProfileUpdates();
      }
      return true;
    default:
      return false;
  }
}
