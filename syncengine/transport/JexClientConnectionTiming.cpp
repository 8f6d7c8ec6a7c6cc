// The timing side of the connection manager: the wait before reconnecting
// and the keep-alive period that adapts to the network.

#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexLogger.h"
#include "JexSecurityUtils.h"

namespace {
constexpr uint32_t kFirstStep = 3000;
constexpr uint32_t kLongestWait = 3600000;
// Reasons that reset the wait (1, 9, 13, 16, 19, 21, 22) and that lengthen
// it (2 to 8, 11, 12, 17, 20), as bit masks over the reason values.
constexpr uint32_t kResetReasons = 0x692202;
constexpr uint32_t kLengthenReasons = 0x1219fc;
// Keep-alives go out this long before the period the relay allows.
constexpr uint32_t kKeepaliveMargin = 11000;
constexpr uint32_t kShortestKeepaliveBase = 44000;
constexpr uint32_t kReassessAfterMs = 86400000;
constexpr uint16_t kReassessCountdown = 3;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool inSet(uint32_t mask, uint8_t reason) { return reason < 32 && ((mask >> reason) & 1); }
}  // namespace

void JexClientConnectionManager::updateReconnectWaitTime(bool reset) {
  ++m_reconnectWaitUpdates;
  const uint32_t now = m_ticks();
  if (reset) {
    m_reconnectWait = 0;
    m_reconnectStep = kFirstStep;
    m_previousStep = 0;
    m_lastWaitUpdate = 0;
  } else {
    // Repeated failures within the current wait count once.
    if (now - m_lastWaitUpdate <= m_reconnectWait) return;
    m_lastWaitUpdate = now;
    uint32_t random = 0;
    JexSecurityUtils::getRandomBytes(reinterpret_cast<uint8_t*>(&random), sizeof random);
    if (m_reconnectWait < kLongestWait) {
      const uint32_t spread = m_previousStep ? m_previousStep : kFirstStep;
      m_reconnectWait = m_previousStep + random % spread;
      if (m_reconnectWait > kLongestWait) m_reconnectWait = kLongestWait;
      m_previousStep = m_reconnectStep;
      m_reconnectStep *= 2;
    }
  }
  if (JexLogger* l = log()) l->info("m_nMilliSecondsToWaitBeforeReconnect = %d [ms]", m_reconnectWait);
}

void JexClientConnectionManager::updateReconnectWaitTimeForConnectionReason(JexClientConnectionState state,
                                                                            uint8_t reason) {
  if (state == JEX_CONN_STATE_CONNECTED) {
    updateReconnectWaitTime(true);
    return;
  }
  if (state != JEX_CONN_STATE_DISCONNECTED && state != JEX_CONN_STATE_DISCONNECTING) return;
  if (inSet(kResetReasons, reason)) {
    updateReconnectWaitTime(true);
  } else if (inSet(kLengthenReasons, reason)) {
    updateReconnectWaitTime(false);
    // Losing a working link counts as a failed keep-alive, unless idle.
    if (reason != JEX_CONN_REASON_IDLE && m_state == JEX_CONN_STATE_CONNECTED) updateKeepaliveSendTime(false);
  }
}

void JexClientConnectionManager::setInitKeepaliveSendTime(uint32_t ms) {
  m_keepaliveBase = ms < kShortestKeepaliveBase ? kShortestKeepaliveBase : ms;
  m_keepalivePeriod = m_lastGoodKeepalivePeriod = m_keepaliveBase - kKeepaliveMargin;
  m_keepaliveAssessment = 0;
}

void JexClientConnectionManager::setKeepaliveLimits(uint32_t minimum, uint32_t maximum, uint32_t increment) {
  m_keepaliveMinimum = minimum;
  m_keepaliveMaximum = maximum;
  m_keepaliveIncrement = increment;
}

void JexClientConnectionManager::updateKeepaliveSendTime(bool succeeded) {
  JexLogger* l = log();
  const uint32_t now = m_ticks();
  if (succeeded) {
    ++m_keepaliveAnswered;
    m_keepaliveFailureSeen = true;
    m_lastGoodKeepalivePeriod = m_keepalivePeriod;
    if (m_keepaliveAssessment != 0) {
      if (l)
        l->info("Keepalive was sent successful (state %d). Keeping the sending period %d[s]", m_keepaliveAssessment,
                m_keepalivePeriod / 1000);
      const bool longEnough = m_keepalivePeriod >= m_keepaliveBase / 2;
      if (longEnough || --m_reassessmentCountdown != 0) {
        if (now - m_reassessmentStart >= kReassessAfterMs) {
          if (l) l->info("Start to reassess new keepalive sending period");
          m_keepaliveAssessment = 0;
        }
      } else {
        m_keepaliveAssessment = 0;
        if (l) l->info("Try to increase the keepalive interval and test the network condition again.");
      }
      return;
    }
    if (l)
      l->info("Keepalive was sent successful. Updating the sending period %d[s], m_nMaxKeepAliveTimeMs=%d",
              m_keepalivePeriod / 1000, m_keepaliveMaximum);
    if (m_keepalivePeriod < m_keepaliveMaximum) {
      // Clipped at the maximum, which the relay is known to allow.
      m_keepalivePeriod += m_keepaliveIncrement;
      if (m_keepalivePeriod > m_keepaliveMaximum) m_keepalivePeriod = m_keepaliveMaximum;
      if (l) l->info("The new sending keepalive period is %d[s]", m_keepalivePeriod / 1000);
    }
    return;
  }
  if (m_lastSocketActivityTick != 0 && now - m_lastSocketActivityTick < m_keepaliveMinimum) {
    if (l)
      l->info("Keepalive failed to be sent but not upgrading the interval, because the last data was sent %d[s] ago",
              (now - m_lastSocketActivityTick) / 1000);
    return;
  }
  JexDeviceInformation* device = m_deviceInformation.get();
  if (device && (!device->hasNetworkCoverage() || device->isPhoneCallActive())) {
    if (l) l->info("Keepalive failed to be sent, either network coverage is missing or a phone call is active");
    return;
  }
  if (m_keepaliveFailureSeen) {
    // The first failure after a success is forgiven.
    if (l) l->info("Keepalive failed to be sent. It might be a random disconnection");
    m_keepaliveFailureSeen = false;
    return;
  }
  m_keepaliveFailureSeen = true;
  if (m_keepalivePeriod == m_lastGoodKeepalivePeriod) {
    const uint32_t restart = m_keepalivePeriod > m_keepaliveBase ? m_keepaliveBase : m_keepaliveMinimum;
    m_keepalivePeriod = m_lastGoodKeepalivePeriod = restart - kKeepaliveMargin;
    m_keepaliveAssessment = 0;
    if (l) l->info("Keepalive failed to be sent. Sending period reset to %d[s]", m_keepalivePeriod / 1000);
    return;
  }
  m_keepalivePeriod = m_lastGoodKeepalivePeriod;
  m_reassessmentStart = now;
  m_keepaliveAssessment = 2;
  m_reassessmentCountdown = kReassessCountdown;
  if (l) l->info("Keepalive failed to be sent. Set to the previous interval: %d[s]", m_keepalivePeriod / 1000);
}

// The accounts of this engine do not follow transport activity; only the
// link's clock is kept.
void JexClientConnectionManager::updateSocketActivityTime(uint8_t) {
  ++m_socketActivity;
  m_lastSocketActivityTick = m_ticks();
  rescheduleSocketTimeoutCheck();
}
