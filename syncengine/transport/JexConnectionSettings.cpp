// Connection policy and the push-window schedule.

#include "JexConnectionSettings.h"

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTransportManager.h"
#include "JexClientUpgradeHandler.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
JexLogger* deviceLog() { return JexLogger::getLogger("qxapi.device"); }

template <typename... Args>
void logInfo(const char* format, Args... args) {
  if (JexLogger* l = deviceLog()) l->info(format, args...);
}
template <typename... Args>
void logDebug(const char* format, Args... args) {
  if (JexLogger* l = deviceLog()) l->debug(format, args...);
}

JexDateTime copyOf(const JexDateTime& t) { return t.isNull() ? JexDateTime() : JexDateTime(t.getValue()); }

// now's date at the given time of day.
JexDateTime onDateOf(const JexDateTime& now, int32_t hour, int32_t minute, int32_t second, int32_t millis) {
  return JexDateTime(now.getYear(), now.getMonth(), now.getDay(), hour, minute, second, millis);
}

JexDateTime withDateOf(const JexDateTime& now, const JexDateTime& time) {
  return onDateOf(now, time.getHour(), time.getMinute(), time.getSecond(), time.data()->getMillis());
}

bool isEndOfDay(const JexDateTime& t) {
  return t.getHour() == 23 && t.getMinute() == 59 && t.getSecond() == 59 && t.data()->getMillis() == 999;
}

bool laterThan(const JexDateTime& a, const JexDateTime& b) { return a.getValue() > b.getValue(); }
}  // namespace

JexConnectionSettings::JexConnectionSettings(JexClientConnectionManager* manager) : m_manager(manager) {}

void JexConnectionSettings::setCurrentProfileType(JexCfgAccountKey kind) {
  if (m_manager && m_manager->getState() == JEX_CONN_STATE_CONNECTED) {
    m_pendingKind = kind;
    if (kind != JEX_PROFILE_ROAMING) return;
    JexClientContext* context = m_manager->getContext();
    const uint32_t count = context ? context->getNumAccounts(false) : 0;
    for (uint32_t i = 0; i < count; ++i) {
      JexClientAccount* account = context->getAccountByIndex(i, false);
      if (account && !account->isPaused() &&
          account->getConnectionProfile(JEX_PROFILE_ROAMING).getMode(true, false) != JEX_CONNECTION_MODE_ON_DEMAND)
        return;
    }
    m_manager->terminateConnection(JEX_CONN_REASON_PROFILE_CHANGED);
    return;
  }
  m_currentKind = kind;
  m_pendingKind = 0;
}

void JexConnectionSettings::checkCurrentProfileType() {
  if (m_pendingKind) setCurrentProfileType(m_pendingKind);
}

bool JexConnectionSettings::isWeekday(JexClientAccount*, const JexDateTime& date) const {
  JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config) return true;
  const int32_t day = date.getDayOfWeek();
  JexObject mask = config->getValue(JEX_CFG_WEEKDAYS);
  if (mask.getType() == JEX_TYPE_SHORT) return (JexShort(mask).getValue() >> day) & 1;
  return day != 0 && day != 6;
}

JexConnectionMode JexConnectionSettings::getConnectionModeAndPeriod(const JexConnectionProfile& profile,
                                                                    const JexDateTime& now, bool weekday,
                                                                    JexDateTime& periodStart, JexDateTime& periodEnd,
                                                                    bool& outside) const {
  if (profile.isNull()) return 0;
  JexDateTime start = copyOf(profile.getDayStartTime(weekday));
  JexDateTime stop = copyOf(profile.getDayStopTime(weekday));
  if (start.isNull() || stop.isNull()) return 0;
  const JexDateTime dayStart = onDateOf(now, 0, 0, 0, 0);
  const JexDateTime dayEnd = onDateOf(now, 23, 59, 59, 999);
  logTime("The given start time", start);
  logTime("The given stop time", stop);
  logTime("The current time", now);
  bool inverted = false;
  if (stop.data()->isTimeBefore(start.data())) {
    // A window across midnight: start..stop is now the time outside it.
    std::swap(start, stop);
    inverted = true;
  } else if (stop.data()->isTimeEqual(start.data())) {
    start = dayStart;
    stop = dayEnd;
  }
  const bool before = now.data()->isTimeBefore(start.data());
  const bool after = now.data()->isTimeAfter(stop.data());
  if (before) {
    outside = true;
    periodStart = dayStart;
    periodEnd = start;
  } else if (after) {
    outside = true;
    periodStart = stop;
    periodEnd = dayEnd;
  } else {
    outside = false;
    periodStart = start;
    periodEnd = stop;
  }
  if (inverted) outside = !outside;
  periodStart = withDateOf(now, periodStart);
  periodEnd = withDateOf(now, periodEnd);

  const bool weekdayAllDay = profile.getMode(true, true) == JEX_CONNECTION_MODE_ALWAYS_ON;
  const bool weekendLikeWeekday = profile.getMode(false, false) == JEX_CONNECTION_MODE_ALWAYS_ON;
  const bool dayKind = weekday || weekendLikeWeekday;
  const bool period = outside && !weekdayAllDay;
  if (profile.getAllowGlobalOverride()) {
    JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
    JexConnectionProfile global = context ? context->getGlobalConnectionProfile(m_currentKind == JEX_PROFILE_ROAMING)
                                          : JexConnectionProfile(JexObject());
    if (!global.isNull() && global.getMode(dayKind, period) == JEX_CONNECTION_MODE_ON_DEMAND)
      return JEX_CONNECTION_MODE_ON_DEMAND;
  }
  return profile.getMode(dayKind, period);
}

bool JexConnectionSettings::isTimeInProfilePushWindow(const JexConnectionProfile& profile, const JexDateTime& time,
                                                      JexDateTime& periodEnd) const {
  JexDateTime start;
  bool outside = false;
  return getConnectionModeAndPeriod(profile, time, isWeekday(nullptr, time), start, periodEnd, outside) >
         JEX_CONNECTION_MODE_ON_DEMAND;
}

void JexConnectionSettings::updateConnectionInfoFromProfile(const JexConnectionProfile& profile,
                                                            const JexDateTime& now, bool weekday,
                                                            JexDateTime& earliestTransition,
                                                            JexDateTime& earliestConnect,
                                                            JexDateTime& latestDisconnect) {
  JexDateTime start, end;
  bool outside = false;
  const JexConnectionMode mode = getConnectionModeAndPeriod(profile, now, weekday, start, end, outside);
  if (mode != 0) {
    if (m_modeOverride == 0) m_currentMode = mode;
    if ((earliestTransition.isNull() || laterThan(earliestTransition, end)) && !isEndOfDay(end)) {
      earliestTransition = JexDateTime(end.getValue() - end.data()->getMillis() + 1000);
      logTime("dtInOutEarliestTransitionTime is set to", earliestTransition);
    }
  }
  logDebug("The connection mode is %d, the old connection mode %d", m_currentMode, m_previousMode);
  JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
  JexConnectionMode effective = m_currentMode;
  const long frequency = !profile.isNull() && !start.isNull() ? profile.getFrequencySecs(weekday, outside) : -1;
  // A periodic period without a usable frequency has no connect time of its
  // own: it is handled as on-demand.
  if (effective == JEX_CONNECTION_MODE_PERIODIC && !start.isNull() && frequency <= 0)
    effective = JEX_CONNECTION_MODE_ON_DEMAND;
  if (effective == JEX_CONNECTION_MODE_PERIODIC) {
    if (!profile.isNull() && !start.isNull()) {
      const int64_t elapsed = std::max<int64_t>(0, (now.getHour() - start.getHour()) * 3600 +
                                                       (now.getMinute() - start.getMinute()) * 60 +
                                                       (now.getSecond() - start.getSecond()));
      const int64_t steps = (elapsed + frequency - 1) / frequency;
      JexDateTime next(start.getValue() + steps * frequency * 1000);
      if (earliestConnect.isNull() || next.getValue() < earliestConnect.getValue()) earliestConnect = next;
      logTime("Current time", now);
      logTime("Newly computed connect time", next);
    }
    latestDisconnect = JexDateTime();
  } else if (effective == JEX_CONNECTION_MODE_ON_DEMAND) {
    if (context && context->hasAnyAccountReady()) {
      logDebug("context is non-null and hasAnyAccountReady is true");
      if (m_manager->canTerminateConnection()) {
        logDebug("canTerminateConnection is true");
        earliestTransition = copyOf(now);
        latestDisconnect = copyOf(now);
        m_idleDisconnect = false;
      } else if (context->hasPendingData(true)) {
        earliestConnect = copyOf(now);
        latestDisconnect = JexDateTime();
      }
    }
  } else if (effective == 0) {
    latestDisconnect = JexDateTime();
  } else {
    const bool highPriority = context && context->hasPendingData(true);
    const bool triggers = smsTriggersEnabled();
    if (highPriority && m_manager) m_manager->setInactivityReached(false);
    const bool triggerReceived = m_manager && m_manager->getTriggerReceived();
    logDebug("hasHighPriorityPendingData %d, bTriggersEnabled %d, triggerReceived %d", highPriority, triggers,
             triggerReceived);
    JexClientTransportManager* transport = context ? context->getTransportManager() : nullptr;
    const bool upgrading = transport && transport->getUpgradeHandler() &&
                           transport->getUpgradeHandler()->isDownloadingUpgrade();
    const bool justRose = m_previousMode < m_currentMode && m_currentMode == JEX_CONNECTION_MODE_ALWAYS_ON;
    if (!triggers || (m_manager && m_manager->getConnectionRequirementCount() != 0) || triggerReceived ||
        justRose || highPriority || (m_manager && m_manager->getLastConnectedTime().isNull()) || upgrading)
      earliestConnect = copyOf(now);
    latestDisconnect = JexDateTime();
  }
  JexDateTime tomorrow = onDateOf(now, 0, 0, 1, 0);
  tomorrow.data()->addDays(1);
  if (earliestTransition.isNull() || laterThan(earliestTransition, tomorrow)) earliestTransition = tomorrow;
}

void JexConnectionSettings::getAggressiveConnectionProfile(const JexDateTime& now, JexDateTime& earliestTransition,
                                                           JexDateTime& earliestConnect,
                                                           JexDateTime& latestDisconnect) {
  const bool weekday = isWeekday(nullptr, now);
  JexConnectionProfile best;
  JexConnectionMode bestMode = 0;
  JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
  const uint32_t count = context ? context->getNumAccounts(false) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    JexClientAccount* account = context->getAccountByIndex(i, false);
    if (!account || account->isPaused()) continue;
    JexConnectionProfile profile = account->getConnectionProfile(m_currentKind);
    JexDateTime start, end;
    bool outside = false;
    const JexConnectionMode mode = getConnectionModeAndPeriod(profile, now, weekday, start, end, outside);
    if (mode > bestMode) {
      best = profile;
      bestMode = mode;
    }
  }
  updateConnectionInfoFromProfile(best, now, weekday, earliestTransition, earliestConnect, latestDisconnect);
}

void JexConnectionSettings::setLowBatteryDisconnect(bool value) {
  m_lowBatteryDisconnect = value;
  logDebug("setLowBatteryDisconnect: %d", value);
}

void JexConnectionSettings::setRoamingDisconnect(bool value) {
  m_roamingDisconnect = value;
  logDebug("setRoamingDisconnect: %d", value);
}

void JexConnectionSettings::setIdleDisconnect(bool value) {
  m_idleDisconnect = value;
  logDebug("setIdleDisconnect: %d", value);
}

bool JexConnectionSettings::readSetting(uint32_t key, bool fallback) const {
  JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  JexObject value = config ? config->getSetting(key) : JexObject();
  return value.getType() == JEX_TYPE_BOOLEAN ? JexBoolean(value).getValue() : fallback;
}

void JexConnectionSettings::writeSetting(uint32_t key, bool value) {
  JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config) return;
  config->setSetting(key, JexBoolean(value));
  JexResult r = config->commit();
  if (JexFailed(r))
    if (JexLogger* l = deviceLog()) l->error("failed to store connection setting 0x%x (0x%x)", key, r);
}

bool JexConnectionSettings::shouldSendKeepAlive() const { return readSetting(JEX_SETTING_SEND_KEEPALIVE, true); }

void JexConnectionSettings::setShouldSendKeepAlive(bool send) {
  writeSetting(JEX_SETTING_SEND_KEEPALIVE, send);
  JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
  if (context && context->getTransportManager()) context->getTransportManager()->updateLinkKeepAliveTimeout();
}

bool JexConnectionSettings::smsTriggersEnabled() const { return readSetting(JEX_SETTING_SMS_TRIGGERS, false); }

void JexConnectionSettings::setSmsTriggersEnabled(bool enabled) { writeSetting(JEX_SETTING_SMS_TRIGGERS, enabled); }

void JexConnectionSettings::logTime(const char* label, const JexDateTime& time) const {
  JexLogger* l = deviceLog();
  if (!l || !l->isFineTraceEnabled()) return;
  l->fineTrace("%s: %ws", label, time.isNull() ? u"<null>" : time.toString().c_str());
}
