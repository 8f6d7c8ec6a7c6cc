// The IM operation mode and the gateway status: the mode's state machine,
// what holds the client back on the phone, recovery, the timers of the
// block, delivery outcomes and connection events.

#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexConnectionProfile.h"
#include "JexConnectionSettings.h"
#include "JexClientConfig.h"
#include "JexTransportProfile.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
JexLogger* imLog() { return JexLogger::getLogger("qxapi.im"); }
// One minute, started by setOperationMode for a change to online and ended early by
// cancelOperationModeTimer.
constexpr uint32_t kModeChangeTimeoutMs = 60000;
// Five minutes, counted anew from each call of resetInactivityTimer.
constexpr uint32_t kInactivityMs = 300000;
constexpr uint8_t kSubscriptionExpiredReason = 67;
constexpr uint8_t kRoamingDisconnectReason = 22;
constexpr uint8_t kLowBatteryDisconnectReason = 1;

// Makes a UTF-8 copy for the %s log formats. A null pointer from the conversion becomes an empty
// string, because building a std::string from null is undefined.
std::string narrow(const JexString& text) {
  JexResult ignored;
  const JexNarrowString n = text.getNonUnicodeChars(JexStringEncoding::UTF8, &ignored);
  return n.c_str() ? std::string(n.c_str()) : std::string();
}

bool isClientOriginated(uint8_t status) { return status >= JEX_IM_GATEWAY_CLIENT_PAUSED && status <= 9; }
}  // namespace

// The request is not sent here but handed to a task without delay. Only setOperationMode asks for
// the version; the resend after a timeout and the recovery leave it out.
void JexClientInstantMessagingService::queueOperationModeRequest(uint8_t mode, bool withVersion) {
  JexIMOperationModeChangeRequest request;
  if (withVersion) request.setServiceVersion(JexString(u"1.1"));
  request.setOperationMode(mode);
  addLocalAsyncTask(JEX_TASK_IM_SEND_OPERATION_MODE, request, 0, true);
}

// Settles the gateway status first, then the timer, the request to the server, the stored mode and
// last the notification. While the phone itself holds the client back, a shorter path changes only
// local state and returns. JEX_IM_REASON_STARTING_UP runs the same steps but emits no
// notifications.
void JexClientInstantMessagingService::setOperationMode(uint8_t mode, uint8_t reason) {
  if (JexLogger* log = imLog())
    log->debug("Setting operation mode to %d, reason: %d (currently: %d)", (int)mode, (int)reason,
               (int)m_operationMode);
  // Remembered because m_gatewayStatus may be rewritten below, while the later checks must judge
  // the status the call started with.
  const uint8_t before = m_gatewayStatus;
  bool forced = false;
  if (before >= JEX_IM_GATEWAY_OFFLINE) {
    // A user who asks for online overrides the phone's own hold. The flag also lets the call pass
    // the same-mode return and the unreachable test, and it turns connectivity on further down.
    if (mode == JEX_IM_MODE_ONLINE && reason == JEX_IM_REASON_UI) {
      forced = true;
    } else if (const uint8_t client = getClientOriginatedGatewayStatus()) {
      // The phone itself holds the client back: the change stays local.
      const uint8_t status = mode == JEX_IM_MODE_OFFLINE ? JEX_IM_GATEWAY_OFFLINE : client;
      // The client status was worked out with the old m_operationMode, since the new mode is
      // stored only a few lines below.
      if (status != m_gatewayStatus) {
        m_gatewayStatus = status;
        if (reason != JEX_IM_REASON_STARTING_UP) emitGatewayStatusNotification(status, JexError());
      } else if (reason == JEX_IM_REASON_UI) {
        // The status is unchanged, but a request from the UI still gets an answer.
        emitGatewayStatusNotification(status, JexError());
      }
      // The mode is remembered and persisted without a request to the server. Once the hold ends,
      // attemptGatewayRecovery sends whatever mode is stored by then.
      if (mode != m_operationMode) {
        m_operationMode = mode;
        writeInfo(JEX_IM_CLIENT_INFO_OPERATION_MODE, JexInteger(mode));
        if (reason != JEX_IM_REASON_STARTING_UP) emitOperationModeNotification(mode, reason);
      }
      if (m_operationMode == JEX_IM_MODE_ONLINE) activityObserved();
      return;
    }
  }
  // Asking for the current mode counts as activity when online and does nothing else. A forced
  // call goes on, so the request is sent again even though the mode is the same.
  if (mode == m_operationMode && !forced) {
    if (m_operationMode == JEX_IM_MODE_ONLINE) activityObserved();
    return;
  }
  // Must be set before any notification below, because the emit methods update the connection
  // placeholder from m_operationMode and m_gatewayStatus.
  m_operationMode = mode;
  // These three statuses already tell why the client is off. When processGatewayStatus has stored
  // OVERTAKEN and then switches the mode to offline, the status must not be flattened to plain
  // OFFLINE here.
  if (before != JEX_IM_GATEWAY_OFFLINE && before != JEX_IM_GATEWAY_OVERTAKEN && before != JEX_IM_GATEWAY_ERROR) {
    if (mode == JEX_IM_MODE_OFFLINE) {
      m_gatewayStatus = JEX_IM_GATEWAY_OFFLINE;
      if (reason != JEX_IM_REASON_STARTING_UP) emitGatewayStatusNotification(m_gatewayStatus, JexError());
    } else if (mode == JEX_IM_MODE_INACTIVE && before != JEX_IM_GATEWAY_UNREACHABLE) {
      // Inactive mode has UNKNOWN as its normal status, the same value attemptGatewayRecovery
      // expects for it. An unreachable gateway keeps its status.
      m_gatewayStatus = JEX_IM_GATEWAY_UNKNOWN;
      if (reason != JEX_IM_REASON_STARTING_UP) emitGatewayStatusNotification(m_gatewayStatus, JexError());
    }
  }
  const JexClientAccount* account = getAccount();
  // Evaluated on the status as updated above. Without triggers and with the endpoint not up, a
  // client that wants to leave OFFLINE or ERROR is shown as UNREACHABLE instead.
  const bool unreachable = (m_gatewayStatus == JEX_IM_GATEWAY_OFFLINE || m_gatewayStatus == JEX_IM_GATEWAY_ERROR) &&
                           mode != JEX_IM_MODE_OFFLINE && !areTriggersEnabled() && account &&
                           account->getEndpointStatus() != JEX_ENDPOINT_UP && !forced;
  if (unreachable) {
    m_gatewayStatus = JEX_IM_GATEWAY_UNREACHABLE;
    if (reason != JEX_IM_REASON_STARTING_UP) emitGatewayStatusNotification(m_gatewayStatus, JexError());
  }
  // Runs for every mode, so a timer from an earlier change to online can't fire after a later
  // change, and no two timers run side by side.
  cancelOperationModeTimer();
  if (mode == JEX_IM_MODE_ONLINE && !unreachable) {
    if (JexLogger* log = imLog()) log->debug("Setting operation mode change timer");
    // Started only when an answer can be expected. The next gateway status notification from the
    // server cancels it in dataReceived.
    addLocalAsyncTask(JEX_TASK_IM_OPERATION_MODE_TIMEOUT, JexObject(), kModeChangeTimeoutMs, false);
  }
  // The forced path is the user's wish to be online despite the hold, so the connection manager is
  // told to allow connectivity before the request is queued.
  if (forced)
    if (JexClientContext* context = getContext())
      if (JexClientConnectionManager* connection = context->getConnectionManager())
        connection->enableConnectivity(true, false);
  queueOperationModeRequest(mode, true);
  writeInfo(JEX_IM_CLIENT_INFO_OPERATION_MODE, JexInteger(mode));
  // Work that belongs to the online session is dropped with it. For avatars this means both the
  // scheduled retries and the requests still waiting for a response.
  if (mode == JEX_IM_MODE_OFFLINE) {
    clearUnsavedThreads(true);
    removePendingInvitations();
    cleanRetryAvatarQueue();
    clearPendingAvatarRequests();
  }
  if (reason != JEX_IM_REASON_STARTING_UP) emitOperationModeNotification(mode, reason);
  if (mode == JEX_IM_MODE_INACTIVE && reason == JEX_IM_REASON_UI) resetInactivityTimer();
  if (m_operationMode == JEX_IM_MODE_ONLINE) activityObserved();
}

// Answers what on the phone holds the client back, or 0 when nothing does or when there is no
// account or context. The first match wins: roaming outside the push window, for example, is
// reported as roaming and not as outside the push window.
uint8_t JexClientInstantMessagingService::getClientOriginatedGatewayStatus() const {
  if (m_operationMode == JEX_IM_MODE_OFFLINE) return JEX_IM_GATEWAY_OFFLINE;
  const JexClientAccount* account = getAccount();
  const JexClientContext* context = getContext();
  if (!account || !context) return 0;
  // A pause counts only while the endpoint is not up; with a live endpoint the checks go on to the
  // next cause.
  if (account->getEndpointStatus() != JEX_ENDPOINT_UP && (account->isPaused() || context->isPaused()))
    return JEX_IM_GATEWAY_CLIENT_PAUSED;
  const bool inPushWindow = account->getOnlineState() == JEX_ONLINE_PUSH_WINDOW;
  const JexClientConnectionManager* connection = context->getConnectionManager();
  const JexConnectionSettings* settings = connection ? connection->getConnectionSettings() : nullptr;
  if (!inPushWindow && settings && settings->getCurrentProfileType() == JEX_PROFILE_ROAMING)
    return JEX_IM_GATEWAY_CLIENT_ROAMING;
  // Unlike roaming, this cause also counts inside the push window. It needs both the setting and a
  // last disconnect for that reason.
  if (settings && settings->getLowBatteryDisconnect() && connection &&
      connection->getLastDisconnectReason() == kLowBatteryDisconnectReason)
    return JEX_IM_GATEWAY_CLIENT_LOW_BATTERY;
  if (!inPushWindow) return JEX_IM_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW;
  return 0;
}

// Takes over a status from the server, from an error response or from a connection event, and
// tells the applications. OVERTAKEN, OFFLINE and ERROR also switch the mode to offline;
// setOperationMode doesn't call back into this method, so the two can't loop.
void JexClientInstantMessagingService::processGatewayStatus(uint8_t status, const JexError& error) {
  // A repeated status is dropped here, which is why handleSubscriptionExpired changes the stored
  // one first.
  if (status == m_gatewayStatus) return;
  // An inactive client is not shown as online: ONLINE from the server is stored and reported as
  // UNKNOWN.
  m_gatewayStatus = status == JEX_IM_GATEWAY_ONLINE && m_operationMode == JEX_IM_MODE_INACTIVE
                        ? JEX_IM_GATEWAY_UNKNOWN
                        : status;
  emitGatewayStatusNotification(m_gatewayStatus, error);
  if (status == JEX_IM_GATEWAY_ONLINE) return;
  JexLogger* log = imLog();
  switch (m_gatewayStatus) {
    case JEX_IM_GATEWAY_OVERTAKEN:
      if (log) log->debug("Gateway overtaken, setting operation mode to offline");
      setOperationMode(JEX_IM_MODE_OFFLINE, JEX_IM_REASON_GATEWAY_OVERTAKEN);
      break;
    case JEX_IM_GATEWAY_OFFLINE: {
      if (log) log->debug("Gateway offline, setting operation mode to offline");
      const uint8_t account = getAccount() ? getAccount()->getAccountStatus() : 0;
      // The account status refines the reason, so that a needed login or an expired subscription
      // is told apart from a gateway that is simply offline.
      const uint8_t reason = account == JEX_ACCOUNT_STATUS_RELOGIN_NEEDED        ? JEX_IM_REASON_INVALID_PASSWORD
                             : account == JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED ? JEX_IM_REASON_ACCOUNT_EXPIRED
                                                                                  : JEX_IM_REASON_GATEWAY_OFFLINE;
      setOperationMode(JEX_IM_MODE_OFFLINE, reason);
      break;
    }
    case JEX_IM_GATEWAY_ERROR:
      if (log) log->debug("Gateway error, setting operation mode to offline");
      setOperationMode(JEX_IM_MODE_OFFLINE, JEX_IM_REASON_GATEWAY_ERROR);
      break;
    default:
      break;
  }
}

// Assumes the gateway is back and shows the status that fits the mode before the server has
// confirmed it, then sends the mode again. If the server disagrees, its answer corrects the status
// through processGatewayStatus.
void JexClientInstantMessagingService::attemptGatewayRecovery() {
  cancelOperationModeTimer();
  if (m_operationMode != JEX_IM_MODE_OFFLINE) {
    const uint8_t expected = m_operationMode == JEX_IM_MODE_ONLINE ? JEX_IM_GATEWAY_ONLINE : JEX_IM_GATEWAY_UNKNOWN;
    if (m_gatewayStatus != expected) {
      m_gatewayStatus = expected;
      emitGatewayStatusNotification(expected, JexError());
    }
  }
  // Queued in offline mode too, where the status above is left alone.
  queueOperationModeRequest(m_operationMode, false);
}

void JexClientInstantMessagingService::handleSubscriptionExpired() {
  JexLogger* log = imLog();
  if (log) log->debug("Account subscription is expired");
  if (m_operationMode == JEX_IM_MODE_OFFLINE) return;
  if (log) log->debug("Changing gateway status to offline due to expired subscription");
  // Makes sure the next call sees a change. If the status were already OFFLINE,
  // processGatewayStatus would return at once and the mode would stay online or inactive.
  m_gatewayStatus = JEX_IM_GATEWAY_UNKNOWN;
  processGatewayStatus(JEX_IM_GATEWAY_OFFLINE, JexError());
}

// Callers must store the new status first, because the placeholder task is updated from the fields
// and not from the argument. A notification that has not finished is cancelled, so the
// applications get the latest status rather than a queue of old ones.
void JexClientInstantMessagingService::emitGatewayStatusNotification(uint8_t status, const JexError& error) {
  updateConnectionRequestPlaceholderTask();
  cancelUnfinished(JEX_TASK_IM_GATEWAY_STATUS, false, "Canceling old gateway status notification task");
  if (JexLogger* log = imLog())
    log->info("Scheduling gateway status notification for status '%s'", narrow(JexGatewayStatusText(status)).c_str());
  JexGatewayStatusNotification notification;
  notification.setGatewayStatus(status);
  JexObjectList data;
  // The order is fixed by position: the notification first, then the error, which is a default
  // JexError when there is nothing to report.
  data.add(notification);
  data.add(error);
  addLocalAsyncTask(JEX_TASK_IM_GATEWAY_STATUS, data, 0, false);
}

// Works like the status notification but under its own task type, so a mode change and a status
// change don't cancel each other. The list holds the mode first and the reason second.
void JexClientInstantMessagingService::emitOperationModeNotification(uint8_t mode, uint8_t reason) {
  updateConnectionRequestPlaceholderTask();
  cancelUnfinished(JEX_TASK_IM_OPERATION_MODE, false, "Canceling old operation mode notification task");
  if (JexLogger* log = imLog())
    log->info("Scheduling operation mode notification for mode '%s', reason '%s'",
              narrow(JexIMOperationModeText(mode)).c_str(), narrow(JexOperationModeChangeReasonText(reason)).c_str());
  JexObjectList data;
  data.addShort(mode);
  data.addShort(reason);
  addLocalAsyncTask(JEX_TASK_IM_OPERATION_MODE, data, 0, false);
}

// Keeps one placeholder task alive as long as the mode is online and the phone doesn't hold the
// client back, and cancels it otherwise. The check for an unfinished task prevents a second one
// when both emit methods run in the same mode change.
void JexClientInstantMessagingService::updateConnectionRequestPlaceholderTask() {
  if (m_operationMode == JEX_IM_MODE_ONLINE && !isClientOriginated(m_gatewayStatus)) {
    if (!unfinishedTaskOfType(JEX_TASK_IM_CONNECTION_PLACEHOLDER, true))
      addLocalAsyncTask(JEX_TASK_IM_CONNECTION_PLACEHOLDER, JexObject(), 0, true);
  } else {
    cancelUnfinished(JEX_TASK_IM_CONNECTION_PLACEHOLDER, true, nullptr);
  }
}

void JexClientInstantMessagingService::cancelOperationModeTimer() {
  if (JexLogger* log = imLog()) log->debug("About to cancel operation mode change timer if exists");
  cancelUnfinished(JEX_TASK_IM_OPERATION_MODE_TIMEOUT, true, "Cancelling existing operation mode change timer");
}

void JexClientInstantMessagingService::resetInactivityTimer() {
  cancelUnfinished(JEX_TASK_IM_INACTIVITY_TIMEOUT, true, "Existing inactivity timer task found, cancelling");
  addLocalAsyncTask(JEX_TASK_IM_INACTIVITY_TIMEOUT, JexObject(), kInactivityMs, false);
}

// Without a context, a config, a stored profile or the entry itself the answer is false, so
// setOperationMode may then report the gateway as unreachable.
bool JexClientInstantMessagingService::areTriggersEnabled() const {
  const JexClientContext* context = getContext();
  const JexClientConfig* config = context ? context->getConfig() : nullptr;
  // The stored device profile's SMS wake-up capability.
  const JexIntArrayMap profile(config ? config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject());
  return !profile.isNull() && profile.getInt(109, 0) != 0;
}

JexResult JexClientInstantMessagingService::subscribeNetworkChange(const JexSubscribeNetworkChangeRequest& request,
                                                                   JexClientTask* task) {
  // The task's delivery token travels as the request context, so the task pointer must not be
  // null.
  return sendRequest(21, request, task->getDeliveryToken(), false);
}

void JexClientInstantMessagingService::handleSendFailed(const JexTransportAddress*, void* context, uint8_t reason) {
  if (reason == kSubscriptionExpiredReason) handleSubscriptionExpired();
  // The context is only compared by address, so it may belong to any kind of request. A match
  // means an avatar request failed to go out: its pending pair and its retry record both end.
  const JexString hash = removeFromPendingAvatarRequests(context, nullptr);
  if (!hash.isNull()) removeRetryTarget(JexIMNullString(), hash);
}

void JexClientInstantMessagingService::handleSendTimedOut(const JexTransportAddress*, void* context) {
  if (reinterpret_cast<uintptr_t>(context) == JEX_IM_OPERATION_MODE_CONTEXT) {
    if (JexLogger* log = imLog())
      log->warning("Scheduling resend of operation mode change request due to send timeout");
    // Sends the mode that is current now, not the one in the lost request. If online timed out
    // after the user went offline, offline is sent.
    queueOperationModeRequest(m_operationMode, false);
  }
  const JexString hash = removeFromPendingAvatarRequests(context, nullptr);
  if (!hash.isNull()) removeRetryTarget(JexIMNullString(), hash);
}

// On a connect it checks whether a hold has ended; on the two disconnect states below it works out
// which hold has begun.
void JexClientInstantMessagingService::handleConnectionEvent(uint8_t state, uint8_t reason) {
  if (state == JEX_CONN_STATE_CONNECTED) {
    // A status the phone held the client back with ends when the link is
    // back and nothing on the phone holds it any more.
    const bool held = m_gatewayStatus >= JEX_IM_GATEWAY_CLIENT_PAUSED &&
                      m_gatewayStatus <= JEX_IM_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW;
    if (held && m_operationMode != JEX_IM_MODE_OFFLINE && getClientOriginatedGatewayStatus() == 0)
      attemptGatewayRecovery();
    return;
  }
  if (state != 1 && state != 6) return;
  // The reason given with the disconnect is trusted over the settings. In offline mode both named
  // reasons are ignored, since the client is off anyway.
  if (reason == kRoamingDisconnectReason) {
    if (m_operationMode != JEX_IM_MODE_OFFLINE) processGatewayStatus(JEX_IM_GATEWAY_CLIENT_ROAMING, JexError());
  } else if (reason == kLowBatteryDisconnectReason) {
    if (m_operationMode != JEX_IM_MODE_OFFLINE) processGatewayStatus(JEX_IM_GATEWAY_CLIENT_LOW_BATTERY, JexError());
  } else if (const uint8_t client = getClientOriginatedGatewayStatus()) {
    // For other reasons the phone's state decides. A result of 0 means a plain loss of the link,
    // which leaves the gateway status as it is.
    processGatewayStatus(client, JexError());
  }
}
