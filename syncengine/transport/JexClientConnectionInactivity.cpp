// The idle side of the connection manager: the socket time-out check that
// sends link keep-alives when they are due and drops a link that nothing
// wants any more, and the transition timer that carries out the next
// connect or disconnect of the schedule.

#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexTransportMultiplexer.h"

namespace {
// Outside network activity advances keep-alives at most this often.
constexpr uint32_t kOutsideActivitySpacingMs = 15000;
// Added to the delay checkSocketInactivity returns. The inactivity test is a strict "greater
// than", so a check running exactly at the limit would come too early.
constexpr uint32_t kCheckMarginMs = 1000;
// Share of the keep-alive period by which outside activity may advance it,
// unless the debug settings give one.
constexpr uint32_t kDefaultAdvancePercent = 50;
// No transition timer armed. Local task ids start at 3 on this engine, so
// every other id is a real timer.
constexpr uint32_t kNoTimer = 0;
// The task processor's answer for a task it could not add.
constexpr uint32_t kTaskNotAdded = 2;
// The account that stands for the device itself.
constexpr uint8_t kDeviceAccountId = 254;
// Client notification: the next connection transition was planned.
constexpr uint32_t kNotificationNextTransition = 4;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }
}  // namespace

// Evaluated on each call, so a change of the SMS trigger setting takes effect at the next check.
uint32_t JexClientConnectionManager::getSocketInactivityTimeout() const {
  return m_connectionSettings->smsTriggersEnabled() ? m_socketTimeoutWithTriggers : m_socketTimeout;
}

bool JexClientConnectionManager::inactivityPeriodReached() const {
  // Tick 0 stands for "no activity yet on this link". The unsigned subtraction stays right when
  // the tick counter wraps.
  const bool reached = m_lastSocketActivityTick != 0 && m_ticks() - m_lastSocketActivityTick > getSocketInactivityTimeout();
  if (JexLogger* l = log()) l->debug("inactivityPeriodReached: %d", reached);
  return reached;
}

// Runs a check at once and arms the next one with the delay it returns; 0 means that no further
// check is armed. The call can therefore send a keep-alive or start a disconnect, not just move a
// timer.
void JexClientConnectionManager::rescheduleSocketTimeoutCheck() {
  ++m_socketTimeoutChecks;
  JexClientTaskProcessor* tasks = taskProcessor();
  if (!tasks) return;
  // The host's timer queue cancels cheaply: the old check always goes.
  if (JexClientTask* pending = tasks->getLiveTaskByType(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK)) tasks->cancelTask(pending);
  const uint32_t next = checkSocketInactivity();
  if (next > 0) tasks->addLocalAsyncTask(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK, JexObject(), next, false);
}

// Rejected calls do not move the stored tick, so steady traffic still gets through. After a call
// accepted at tick 100000, one at 110000 is rejected and one at 115000 is accepted.
void JexClientConnectionManager::notifyNetworkActivity() {
  JexLogger* l = log();
  if (m_keepaliveAssessment != 2) {
    if (l) l->trace("notifyNetworkActivity called but still seeking optimal interval");
    return;
  }
  const uint32_t now = m_ticks();
  if (now - m_lastOutsideActivityTick < kOutsideActivitySpacingMs) {
    if (l) l->trace("notifyNetworkActivity rejecting, too soon");
    return;
  }
  // Stored before the check runs, because checkSocketInactivity compares this tick with our own
  // last activity to decide on an early keep-alive.
  m_lastOutsideActivityTick = now;
  if (l) l->trace("notifyNetworkActivity calling rescheduleSocketTimeoutCheck");
  rescheduleSocketTimeoutCheck();
}

// Sends a keep-alive if one is due, then decides whether the link should go down, and returns the
// milliseconds until the next check, or 0 to stop checking. Keep-alive time and inactivity time
// are tracked separately: sending a keep-alive here does not set the data activity tick.
uint32_t JexClientConnectionManager::checkSocketInactivity() {
  JexLogger* l = log();
  JexConnectionSettings* settings = m_connectionSettings.get();
  JexClientTaskProcessor* tasks = taskProcessor();
  const uint32_t now = m_ticks();
  const uint32_t timeout = getSocketInactivityTimeout();
  const uint32_t sinceData = now - m_lastSocketActivityTick;
  const uint32_t sinceKeepalive = now - m_lastKeepaliveTick;
  // No activity recorded yet (a link just made) is not inactivity.
  const bool recorded = m_lastSocketActivityTick != 0;
  // Once m_inactivityReached is set, the link counts as inactive even if newer traffic has made
  // sinceData small.
  const bool inactive = (recorded && sinceData > timeout) || m_inactivityReached;
  if (l)
    l->debug("Checking socket inactivity: period reached: %u, seconds since last data activity: %u, seconds since last "
             "keepalive activity: %u, timeout limit seconds: %u, (cur time: %u, last socket activity: %u, last "
             "keepalive activity: %u)",
             inactive, sinceData / 1000, sinceKeepalive / 1000, timeout / 1000, now, m_lastSocketActivityTick,
             m_lastKeepaliveTick);
  // Time left until inactivity: a timeout of 600000 with data 200000 ago leaves 400000. The
  // subtraction cannot underflow, because that branch is taken just when sinceData is within the
  // timeout. A link that is inactive or has no activity yet gets the full timeout.
  const uint32_t limit = inactive || !recorded ? timeout : timeout - sinceData;
  const bool triggers = settings->smsTriggersEnabled();
  const bool inPushWindow = settings->isCurrentTimeInPushWindow();
  // In this case the inactivity limit does not shorten the wait below, and the keep-alive alone
  // sets the pace.
  const bool alwaysOn = inPushWindow && !triggers;
  const bool batteryBad = m_deviceInformation && m_deviceInformation->isBatteryBad();
  const bool transactions = m_context && m_context->hasAnyTransactionRequiresConnect();
  uint32_t next = limit;

  // While such a task exists no further keep-alive is sent, and the next check follows the
  // inactivity limit.
  const bool checkPending = tasks && tasks->getTaskByType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK, 0);
  if (settings->shouldSendKeepAlive() && !checkPending) {
    // The shorter of the times since traffic and since the last keep-alive;
    // 0 while neither happened on this link yet.
    uint32_t since = 0;
    if (recorded && m_lastKeepaliveTick != 0) since = sinceData < sinceKeepalive ? sinceData : sinceKeepalive;
    else if (recorded) since = sinceData;
    else if (m_lastKeepaliveTick != 0) since = sinceKeepalive;
    bool due = since >= m_keepalivePeriod;
    if (!due && m_lastOutsideActivityTick != 0) {
      // Other traffic woke the radio well after our last activity: a
      // keep-alive now costs little.
      const uint32_t percent = m_keepAlivePercent >= 0 ? static_cast<uint32_t>(m_keepAlivePercent) : kDefaultAdvancePercent;
      const uint32_t advance = static_cast<uint32_t>(static_cast<uint64_t>(m_keepalivePeriod) * percent / 100);
      // now - since is our last activity, so this asks whether the outside traffic came more than
      // advance later. With a period of 240000 and 50 percent, advance is 120000: last activity at
      // 1000000 and outside traffic at 1130000 make the keep-alive due, while outside traffic at
      // 1110000 does not.
      due = now + advance - since < m_lastOutsideActivityTick;
      if (l) {
        if (due) l->trace("recent network activity, advancing keepalive");
        else l->fineTrace("recent network activity, not advancing keepalive");
      }
    }
    JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
    JexTransportMultiplexer* mux = transport ? transport->getMultiplexer() : nullptr;
    if (due && m_state == JEX_CONN_STATE_CONNECTED && mux && tasks) {
      uint32_t wait = mux->m_keepaliveTimeout;
      if (JexFailed(mux->sendLinkKeepalive())) {
        if (l) l->warning("Failed to send keepalive message, scheduling the timeout check with %d timeout", 0);
        // A keep-alive that could not be sent will get no answer, so the time-out check runs at
        // once instead of after the multiplexer's wait.
        wait = 0;
      }
      tasks->addLocalAsyncTask(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK, JexObject(), wait, false);
      // Recorded after a failed send as well, so the next check does not try again straight away.
      m_lastKeepaliveTick = now;
      next = !alwaysOn && limit < m_keepalivePeriod ? limit : m_keepalivePeriod;
    } else {
      // With a period of 240000 and 100000 passed, 140000 remain; a limit of 90000 would win
      // unless the link is always on. An overdue keep-alive that cannot be sent now gives 0, which
      // leaves just the margin before the next try.
      const uint32_t toSend = since < m_keepalivePeriod ? m_keepalivePeriod - since : 0;
      next = !alwaysOn && limit <= toSend ? limit : toSend;
    }
  }
  if (l)
    l->info("connection variables: push window %d, triggers %d, paused %d, battery bad %d, transactions %d, "
            "requirements %u, state %d",
            inPushWindow, triggers, m_context && m_context->isPaused(), batteryBad, transactions,
            m_connectionRequirements, m_state);

  // Any one of these is reason enough to want the link down. It is still held up by connection
  // requirements, and by the inactivity and transaction tests below.
  const bool wantedOff = !inPushWindow || (triggers && m_socketInactivityDisconnect) ||
                         (m_context && m_context->isPaused()) || batteryBad;
  const bool ableOff = m_connectionRequirements == 0 && m_state == JEX_CONN_STATE_CONNECTED && m_dataSocket &&
                       m_dataSocket->isConnected();
  if (wantedOff && ableOff) {
    if (inactive && !transactions) {
      if (l) l->info("Disabling connection due to connection variables");
      // An on-demand schedule without triggers is reported as the reason even when the battery is
      // bad. The choice matters beyond the log: terminateConnection cancels all tasks for the low
      // battery reason, but not for the other two.
      const uint8_t reason = settings->getCurrentConnectionMode() == JEX_CONNECTION_MODE_ON_DEMAND && !triggers
                                 ? JEX_CONN_REASON_SCHEDULE
                             : !batteryBad ? JEX_CONN_REASON_IDLE
                                           : JEX_CONN_REASON_LOW_BATTERY;
      terminateConnection(reason);
    } else if (inactive) {
      // Remembered so that a later check can drop the link as soon as the transactions are over.
      // updateConnectionState reads the flag too, when it decides whether a disconnect counts as
      // idle.
      m_inactivityReached = true;
      if (l) l->info("Inactivity period reached but not disconnecting due to connection variables");
    }
  } else if (inactive) {
    m_inactivityReached = true;
    if (l) l->info("Inactivity period reached but not disconnecting due to connection variables");
  }
  if (m_context && m_context->isManualSendReceive() && inactive) m_context->setManualSendReceive(false);
  // Checking goes on unless triggers are enabled, the link is inactive and the idle disconnect is
  // switched off. In that case more checks would change nothing, so one last decision is made
  // below.
  if (!triggers || !inactive || m_socketInactivityDisconnect) {
    if (l) l->debug("Next possible timeout check in %d seconds", next / 1000);
    return next + kCheckMarginMs;
  }
  if (l) l->debug("Inactivity period already reached; no more checking");
  if (getNumAccountsInPushWindow() == 0 && !transactions) {
    if (l) l->info("forcing disconnect - inactivity reach and no accounts inside the push window");
    terminateConnection(JEX_CONN_REASON_SCHEDULE);
    m_inactivityReached = false;
  }
  // 0 tells rescheduleSocketTimeoutCheck not to arm another check. The next one comes from a new
  // connection or from outside network activity.
  return 0;
}

// There are three outcomes: a new transition arms the timer, no transition at all cancels it, and
// an unchanged one leaves the running timer alone. The observer is notified in each case, but gets
// a time just for a newly armed timer.
void JexClientConnectionManager::scheduleNextConnectionTransition() {
  ++m_transitionSchedules;
  JexLogger* l = log();
  if (l) l->trace("scheduleNextConnectionTransition");
  if (m_context && m_context->isManualSendReceive() && inactivityPeriodReached()) m_context->setManualSendReceive(false);
  JexConnectionSettings* settings = m_connectionSettings.get();
  JexDateTime armed;
  if (settings->updateNextConnectionTransitionInfo(JexDateTime::now(true))) {
    if (l) l->trace("scheduleNextConnectionTransition - setting timer");
    armed = settings->getNextTransitionTime();
    setConnectionTransitionTimer(armed);
  } else if (settings->getNextTransitionTime().isNull()) {
    if (l) l->trace("scheduleNextConnectionTransition - cancelling timer");
    cancelConnectionTransitionTimer();
  }
  if (JexClientObserver* observer = m_context ? m_context->getObserver() : nullptr)
    observer->handleClientNotification(kNotificationNextTransition, armed);
}

void JexClientConnectionManager::setConnectionTransitionTimer(const JexDateTime& time) {
  // The old timer goes first, so one timer at most is tracked. It also resets the id to kNoTimer,
  // which is what remains if the time is null or the task cannot be added.
  cancelConnectionTransitionTimer();
  JexClientTaskProcessor* tasks = taskProcessor();
  if (!tasks || time.isNull()) return;
  // A time already past gives a delay of 0, so the transition runs at the next chance instead of
  // being lost.
  const int64_t delay = time.getValue() - JexDateTime::now(true).getValue();
  const uint32_t id = tasks->addLocalAsyncTask(JEX_TASK_CONN_MAN_TRANSITION_TIMER, JexObject(),
                                               delay > 0 ? static_cast<uint32_t>(delay) : 0, false);
  if (id != kTaskNotAdded) m_transitionTimerId = id;
  if (JexLogger* l = log()) l->fineTrace("Added new connection transition timer with id=%ld", (long)id);
}

void JexClientConnectionManager::cancelConnectionTransitionTimer() {
  if (m_transitionTimerId == kNoTimer) return;
  if (JexLogger* l = log()) l->fineTrace("Cancelling old timer task");
  cancelUnfinishedTask(m_transitionTimerId);
  m_transitionTimerId = kNoTimer;
}

// Carries out the planned transition, where action 1 connects, 2 disconnects and any other value
// does nothing, and then plans the next. The id is cleared first so that planning does not cancel
// the timer task being processed.
void JexClientConnectionManager::processConnectionTransition() {
  // The timer that fired is spent.
  m_transitionTimerId = kNoTimer;
  JexConnectionSettings* settings = m_connectionSettings.get();
  settings->notifyConnectionTransitionTerminated();
  if (settings->getTransitionAction() == 1) establishConnection(settings->getTransitionReason());
  else if (settings->getTransitionAction() == 2) terminateConnection(settings->getTransitionReason());
  // Comes last because it has the settings update the transition info from which the action and
  // reason above are read.
  scheduleNextConnectionTransition();
}

// One time sample is used for every account, so they are all judged at the same moment. The
// device's own account is left out, and without a context the count is 0.
uint32_t JexClientConnectionManager::getNumAccountsInPushWindow() const {
  uint32_t inside = 0;
  const uint32_t count = m_context ? m_context->getNumAccounts(false) : 0;
  const JexDateTime now = JexDateTime::now(true);
  for (uint32_t i = 0; i < count; ++i) {
    JexClientAccount* account = m_context->getAccountByIndex(i, false);
    if (!account || account->getAccountId() == kDeviceAccountId) continue;
    JexDateTime periodEnd;
    if (m_connectionSettings->isTimeInProfilePushWindow(
            account->getConnectionProfile(m_connectionSettings->getCurrentProfileType()), now, periodEnd))
      ++inside;
  }
  if (JexLogger* l = log()) l->debug("account(s) inside the push window: %d", inside);
  return inside;
}

// establishNetworkLink set the activity tick to 0, so unless traffic has come in since, this first
// check sees no recorded activity and does not take the new link for an idle one.
void JexClientConnectionManager::onConnectionEstablished() {
  // The first socket time-out check; a trigger counts as served.
  rescheduleSocketTimeoutCheck();
  setTriggerReceived(false);
  if (JexClientTaskProcessor* tasks = taskProcessor())
    if (JexClientTask* delayed = tasks->getTaskByType(JEX_TASK_DELAYED_TRIGGER_SYNC, 0))
      if (!delayed->isDone()) tasks->cancelTask(delayed);
}

// Runs once the link is down, after its disconnect task has ended. The pending check is cancelled
// so that it does not judge a link that is gone; onConnectionEstablished starts the next.
void JexClientConnectionManager::onConnectionTerminated() {
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  if (transport && transport->getMultiplexer()) transport->getMultiplexer()->resetInput();
  if (JexClientTaskProcessor* tasks = taskProcessor())
    if (JexClientTask* check = tasks->getLiveTaskByType(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK)) tasks->cancelTask(check);
}
