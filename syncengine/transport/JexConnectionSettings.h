#pragma once
// The connection manager's book of connection policy: the profile kind in
// force (following the registered network), the connection mode of the
// moment and an optional override, the next planned transition, three
// disconnect flags, the keep-alive and SMS-trigger settings, and the push
// window schedule that reads the accounts' connection profiles at a given
// moment (local wall-clock time; window times compared as times of day).
// Owned by the connection manager; main thread only; logs to "qxapi.device".

#include <cstdint>

#include "JexConnectionProfile.h"
#include "JexDateTime.h"

class JexClientAccount;
class JexClientConnectionManager;

// Client settings of the connection (account 0).
constexpr uint32_t JEX_SETTING_SEND_KEEPALIVE = 0x102C03;
constexpr uint32_t JEX_SETTING_SMS_TRIGGERS = 0x102C05;

class JexConnectionSettings {
 public:
  explicit JexConnectionSettings(JexClientConnectionManager* manager);
  JexConnectionSettings(const JexConnectionSettings&) = delete;
  JexConnectionSettings& operator=(const JexConnectionSettings&) = delete;

  // While connected the kind waits until the link is down; roaming with no
  // account that wants the link then takes it down (reason 22).
  void setCurrentProfileType(JexCfgAccountKey kind);
  // Applies a waiting kind; called whenever the link is down.
  void checkCurrentProfileType();
  JexCfgAccountKey getCurrentProfileType() const { return m_currentKind; }
  JexCfgAccountKey getPendingProfileType() const { return m_pendingKind; }

  // The configured week-day mask, else Monday to Friday; every day without
  // a configuration. The account is not used.
  bool isWeekday(JexClientAccount* account, const JexDateTime& date) const;
  // The mode at now (0 when the profile has no window for the day kind);
  // start and end receive the current period, outside whether now lies
  // outside the push window.
  JexConnectionMode getConnectionModeAndPeriod(const JexConnectionProfile& profile, const JexDateTime& now,
                                               bool weekday, JexDateTime& start, JexDateTime& end,
                                               bool& outside) const;
  bool isTimeInProfilePushWindow(const JexConnectionProfile& profile, const JexDateTime& time,
                                 JexDateTime& periodEnd) const;
  // Lowers earliestTransition and earliestConnect and sets latestDisconnect
  // from one profile at now.
  void updateConnectionInfoFromProfile(const JexConnectionProfile& profile, const JexDateTime& now, bool weekday,
                                       JexDateTime& earliestTransition, JexDateTime& earliestConnect,
                                       JexDateTime& latestDisconnect);
  // The same from the most connected unpaused account's profile.
  void getAggressiveConnectionProfile(const JexDateTime& now, JexDateTime& earliestTransition,
                                      JexDateTime& earliestConnect, JexDateTime& latestDisconnect);
  // Decides the next transition from now (local time): its time, action
  // (0 recompute, 1 connect, 2 disconnect) and reason. True when the time
  // changed, so the manager re-arms its timer.
  bool updateNextConnectionTransitionInfo(const JexDateTime& now);
  void notifyConnectionTransitionTerminated() { m_nextTransitionTime = JexDateTime(); }
  bool isCurrentTimeInPushWindow() const { return m_currentMode == JEX_CONNECTION_MODE_ALWAYS_ON; }

  JexConnectionMode getCurrentConnectionMode() const { return m_currentMode; }
  void setCurrentConnectionMode(JexConnectionMode mode) { m_currentMode = mode; }
  JexConnectionMode getPreviousConnectionMode() const { return m_previousMode; }
  void setPreviousConnectionMode(JexConnectionMode mode) { m_previousMode = mode; }
  JexConnectionMode getModeOverride() const { return m_modeOverride; }
  void setModeOverride(JexConnectionMode mode) { m_modeOverride = mode; }
  uint16_t getTransitionAction() const { return m_transitionAction; }
  const JexDateTime& getNextTransitionTime() const { return m_nextTransitionTime; }
  uint8_t getTransitionReason() const { return m_transitionReason; }
  void setNextTransition(uint16_t action, const JexDateTime& time, uint8_t reason) {
    m_transitionAction = action;
    m_nextTransitionTime = time;
    m_transitionReason = reason;
  }

  bool getLowBatteryDisconnect() const { return m_lowBatteryDisconnect; }
  bool getRoamingDisconnect() const { return m_roamingDisconnect; }
  bool getIdleDisconnect() const { return m_idleDisconnect; }
  void setLowBatteryDisconnect(bool value);
  void setRoamingDisconnect(bool value);
  void setIdleDisconnect(bool value);

  // Persistent; sending keep-alives is on and SMS triggers off by default.
  // Setting keep-alives also updates the multiplexer's keep-alive time-out.
  bool shouldSendKeepAlive() const;
  void setShouldSendKeepAlive(bool send);
  bool smsTriggersEnabled() const;
  void setSmsTriggersEnabled(bool enabled);

  void logTime(const char* label, const JexDateTime& time) const;

 private:
  bool readSetting(uint32_t key, bool fallback) const;
  void writeSetting(uint32_t key, bool value);

  JexClientConnectionManager* m_manager;
  JexCfgAccountKey m_pendingKind = 0;
  JexCfgAccountKey m_currentKind = JEX_PROFILE_HOME;
  JexConnectionMode m_currentMode = 0;
  JexConnectionMode m_previousMode = 0;
  JexConnectionMode m_modeOverride = 0;
  uint16_t m_transitionAction = 0;
  JexDateTime m_nextTransitionTime;
  uint8_t m_transitionReason = 0;
  bool m_lowBatteryDisconnect = false;
  bool m_roamingDisconnect = false;
  bool m_idleDisconnect = false;
};
