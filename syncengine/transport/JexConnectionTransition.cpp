// The decision of the next connection transition: from the accounts'
// schedule, the manager's state and flags, the battery and coverage and the
// client's pause state, when to connect or disconnect next and why, or when
// merely to decide again.

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexConnectionSettings.h"
#include "JexLogger.h"

namespace {
constexpr uint16_t kActionNone = 0;
constexpr uint16_t kActionConnect = 1;
constexpr uint16_t kActionDisconnect = 2;
// Client notification: the link goes down for the battery.
constexpr uint32_t kNotificationBatteryDisconnect = 18;
constexpr int64_t kLowBatteryRecheckMs = 30000;

JexLogger* log() { return JexLogger::getLogger("qxapi.device"); }

// The time's text is made only for a logger that keeps debug lines: this
// runs at every transition decision.
void logTimeOf(const char* label, const JexDateTime& time) {
  JexLogger* l = log();
  if (l && l->isDebugEnabled()) l->debug("%s %ws", label, time.isNull() ? u"NULL" : time.toString().c_str());
}

int64_t timeOfDayMillis(const JexDateTime& t) {
  return ((t.getHour() * 60 + t.getMinute()) * 60 + t.getSecond()) * 1000LL + t.data()->getMillis();
}
}  // namespace

bool JexConnectionSettings::updateNextConnectionTransitionInfo(const JexDateTime& now) {
  JexLogger* l = log();
  const JexDateTime prev = m_nextTransitionTime;
  const uint8_t prevReason = m_transitionReason;
  m_transitionAction = kActionNone;
  m_previousMode = m_currentMode;
  m_nextTransitionTime = JexDateTime();
  m_transitionReason = 0;
  if (!m_manager) return false;
  const JexClientConnectionState state = m_manager->getState();
  if (state != JEX_CONN_STATE_DISCONNECTED && state != JEX_CONN_STATE_CONNECTED) {
    if (l) l->debug("updateNextConnectionTransitionInfo: not transitioning: conn state=%d", state);
    return false;
  }
  m_currentMode = m_modeOverride != 0 ? m_modeOverride : JEX_CONNECTION_MODE_ON_DEMAND;
  JexDateTime earliestTransition, earliestConnect, latestDisconnect;
  getAggressiveConnectionProfile(now, earliestTransition, earliestConnect, latestDisconnect);

  JexClientContext* context = m_manager->getContext();
  JexDeviceInformation* device = m_manager->getDeviceInformation();
  JexClientObserver* observer = context ? context->getObserver() : nullptr;
  const bool paused = context && context->isPaused();
  const bool coverage = device && device->hasNetworkCoverage();
  const bool batteryBad = device && device->isBatteryBad();
  if (l)
    l->debug("current mode %d, disconnected %d, paused %d, coverage %d, battery bad %d", m_currentMode,
             state == JEX_CONN_STATE_DISCONNECTED, paused, coverage, batteryBad);
  logTimeOf("dtEarliestConnectTime=", earliestConnect);
  logTimeOf("dtLatestDisconnectTime=", latestDisconnect);
  const bool requirement = m_manager->getConnectionRequirementCount() != 0;
  const bool triggers = smsTriggersEnabled();
  const bool triggersDisconnect = m_manager->getSocketInactivityDisconnect();
  const bool transactions = context && context->hasAnyTransactionRequiresConnect();
  const bool manualRecently = context && context->forcedManualConnectionRecently();
  const bool awaitingTriggerIdle = triggers && !triggersDisconnect && m_manager->isInactivityReached() &&
                                   !transactions && m_manager->getNumAccountsInPushWindow() == 0;

  const bool restricted = m_manager->profileHasRestrictedConnection();
  if (state == JEX_CONN_STATE_DISCONNECTED && !restricted && !paused && coverage && !earliestConnect.isNull() &&
      (latestDisconnect.isNull() || latestDisconnect.getValue() > earliestConnect.getValue())) {
    const bool awaitingTrigger = !triggersDisconnect && triggers && m_manager->isInactivityReached();
    const bool accessInvalid = m_manager->getLastDisconnectReason() == JEX_CONN_REASON_INVALID_APN;
    const bool lowBattery = batteryBad && !requirement;
    if (!lowBattery && !accessInvalid && !awaitingTrigger) {
      m_transitionAction = kActionConnect;
      const int64_t soonest = now.getValue() + m_manager->getReconnectWait();
      m_nextTransitionTime = JexDateTime(soonest > earliestConnect.getValue() ? soonest : earliestConnect.getValue());
      logTimeOf("A reconnection is forced at", m_nextTransitionTime);
      m_transitionReason = JEX_CONN_REASON_SCHEDULE;
    } else if (lowBattery || batteryBad) {
      setLowBatteryDisconnect(true);
      if (l) l->info("A reconnection should be forced but battery is bad. Client then stays disconnected");
      if (observer) observer->handleConnectionEvent(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_LOW_BATTERY);
    } else if (accessInvalid) {
      if (l) l->info("A reconnection should be forced but access point is invalid. Client then stays disconnected");
    } else if (m_idleDisconnect) {
      m_transitionAction = kActionDisconnect;
      m_nextTransitionTime = earliestTransition;
      m_transitionReason = JEX_CONN_REASON_SCHEDULE;
    } else if (l) {
      l->info("triggers enabled and we have reached the socket inactivity period. Staying disconnected, awaiting "
              "trigger.");
    }
  } else if (state == JEX_CONN_STATE_CONNECTED &&
             ((batteryBad && !manualRecently && !requirement) ||
              (!latestDisconnect.isNull() &&
               (earliestConnect.isNull() || timeOfDayMillis(earliestConnect) > timeOfDayMillis(latestDisconnect))) ||
              awaitingTriggerIdle)) {
    if (latestDisconnect.isNull()) latestDisconnect = JexDateTime(now.getValue());
    m_transitionAction = kActionDisconnect;
    if (awaitingTriggerIdle) m_manager->setInactivityReached(false);
    m_nextTransitionTime = latestDisconnect;
    logTimeOf("A disconnection is forced at", m_nextTransitionTime);
    if (device && device->getBatteryLevel() > device->getMinBatteryLevelDisconnect()) {
      m_transitionReason = JEX_CONN_REASON_SCHEDULE;
    } else {
      m_transitionReason = JEX_CONN_REASON_LOW_BATTERY;
      // A disconnection for the battery is announced once.
      if (prevReason != JEX_CONN_REASON_LOW_BATTERY && observer)
        observer->handleClientNotification(kNotificationBatteryDisconnect, JexObject());
    }
  } else if (state == JEX_CONN_STATE_CONNECTED && batteryBad && manualRecently) {
    if (l) l->info("Battery was low but we recently forced a manual connection so not disconnecting yet");
    const JexDateTime& forced = context->getLastForcedManualConnection();
    const int64_t aliveUntil = (forced.isNull() ? 0 : forced.getValue()) + context->getMinForcedConnectAliveTimeMs();
    const int64_t fresh = JexDateTime::now(true).getValue();
    m_nextTransitionTime = JexDateTime(aliveUntil < fresh ? fresh + kLowBatteryRecheckMs : aliveUntil);
    m_transitionReason = JEX_CONN_REASON_SCHEDULE;
  } else {
    setLowBatteryDisconnect(batteryBad);
    if (batteryBad) {
      if (observer) observer->handleConnectionEvent(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_LOW_BATTERY);
    } else if (observer && state == JEX_CONN_STATE_DISCONNECTED && device && device->wasOldBatteryBad()) {
      if (l) l->info("Skipping connection action and clearing the battery level");
      device->resetOldBatteryBad();
      observer->handleConnectionEvent(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_SCHEDULE);
    } else if (l) {
      l->info("Skipping (dis)connection action");
    }
  }

  if (m_nextTransitionTime.isNull()) {
    if (l) l->debug("Next Transition time is null - setting it to the earliest transition time");
    m_nextTransitionTime = earliestTransition;
  }
  if (l) l->debug("The next transition reason is %d", m_transitionReason);
  logTimeOf("The Next transition time is", m_nextTransitionTime);
  return !m_nextTransitionTime.isNull() && (prev.isNull() || prev.getValue() != m_nextTransitionTime.getValue());
}
