// The IM service's frame: construction and start, its stored values, task
// processing, pause and resume, client notifications and destruction.

#include "JexClientInstantMessagingService.h"

#include <initializer_list>

#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientSettings.h"
#include "JexClientTransportManager.h"
#include "JexClientXMLAdapter.h"
#include "JexConnectionProfile.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
// Runs an account's IM service through tasks. processTask looks at a task's state: a new one goes
// to processNewTask, which acts on it locally or sends a request, and one that has ended is tidied
// up and reported. A message or roster request that went out stays in progress until an answer or
// the monitor ends it. m_operationMode and m_gatewayStatus are the shared state: they decide
// whether messages are refused, how pause, resume and account changes are handled, and what the
// clients are told. Values that have to survive a restart go through readInfo and writeInfo.
JexLogger* imLog() { return JexLogger::getLogger("qxapi.im"); }

// How long a sent request may wait for its answer. The timeout text in describeUndelivered names
// the same 60 seconds, so the two change together.
constexpr uint32_t kRequestMonitorMs = 60000;
// How soon a message refused by a lost link asks for the next one.
constexpr uint32_t kLostLinkRetryMs = 0;
// Twelve hours: 12 * 3600 * 1000 ms.
constexpr uint32_t kPruneIntervalMs = 43200000;
// The first prune comes 40 seconds after start; each run then schedules the next with
// kPruneIntervalMs.
constexpr uint32_t kFirstPruneMs = 40000;
// Seven days, or 604,800,000 ms. The LL suffix makes the product 64-bit, which a longer age would
// need: 30 days are 2,592,000,000 ms and overflow a 32-bit int.
constexpr int64_t kPruneAgeMs = 7LL * 24 * 3600 * 1000;
// 1,048,576 bytes of serialised messages. A message is kept only if it and all that follow it in
// the file take less than this.
constexpr int32_t kPruneMaxBytes = 0x100000;
constexpr int32_t kGatewayRefusalCode = 6014;
// The IPC error codes the outcome of a message is told with: timed out,
// and the engine's own "connect failed" for a task that found no link.
constexpr int32_t kTimedOutCode = 105;
constexpr int32_t kConnectFailedCode = 107;

// What the user is told of a message that did not end delivered: one that
// went out on the link and got no answer may have reached the gateway; one
// that never left did not.
void describeUndelivered(JexClientTask* task) {
  const JexError error = task->getError();
  // A timeout that already carries a description keeps it.
  if (task->getTaskState() == JEX_TASK_STATE_TIMED_OUT && (error.isNull() || error.getDescription().isNull())) {
    task->setError(JexError(kTimedOutCode, JEX_E_TIMEOUT,
                            JexString(u"task timed out: the message went out and got no answer within 60 s; "
                                      u"it may have been delivered")));
    // An error marks the task failed; it stays timed out.
    task->updateTaskState(JEX_TASK_STATE_TIMED_OUT);
  } else if (task->getTaskState() == JEX_TASK_STATE_FAILED && !error.isNull() &&
             error.getCode() == kConnectFailedCode) {
    // Code and result stay as they were and only the text is replaced. Failures with other codes,
    // such as a gateway refusal, keep their own text.
    task->setError(JexError(kConnectFailedCode, error.getResult(),
                            JexString(u"connect failed: the message was not sent (no link to the relay)")));
  }
}
}  // namespace

// Passes the transport's delivery outcomes on to the service. The context may take charge of this
// object and keep it longer than the service lives, so each callback checks m_service first.
JexInstantMessagingTransportDeliveryObserver::JexInstantMessagingTransportDeliveryObserver(
    JexClientInstantMessagingService* service)
    : m_service(service) {}

void JexInstantMessagingTransportDeliveryObserver::sendSucceeded(const JexTransportAddress* peer, void* token) {
  if (m_service) m_service->handleSendSucceed(peer, token);
}

void JexInstantMessagingTransportDeliveryObserver::sendFailed(const JexTransportAddress* peer, void* token,
                                                              uint8_t reason) {
  if (m_service) m_service->handleSendFailed(peer, token, reason);
}

void JexInstantMessagingTransportDeliveryObserver::sendTimedOut(const JexTransportAddress* peer, void* token) {
  if (m_service) m_service->handleSendTimedOut(peer, token);
}

// The order matters: the store gets its key before the roster is loaded, and the stored values are
// read before the service registers as content handler. Observing the context comes last, so that
// a notification meets a finished object.
JexClientInstantMessagingService::JexClientInstantMessagingService(JexClientAccount* account)
    : JexClientService(account, JEX_IM_CONTENT_ID),
      m_files(new JexIMFileStore()),
      m_observer(new JexInstantMessagingTransportDeliveryObserver(this)) {
  initializeStoreKey();
  loadRoster();
  // Defaults are written only where nothing is stored, so a stored false is kept.
  for (uint32_t property :
       {JEX_IM_CLIENT_INFO_CLIENT_FLAG, JEX_IM_CLIENT_INFO_MESSAGE_ALERT, JEX_IM_CLIENT_INFO_INACTIVE_MESSAGE_ALERT})
    if (readInfo(property).isNull()) writeInfo(property, JexBoolean(true));
  // A value that was never stored leaves the member at its initial value.
  const JexObject presence = readInfo(JEX_IM_CLIENT_INFO_PRESENCE_TYPE);
  if (!presence.isNull()) m_presenceType = static_cast<uint8_t>(JexInteger(presence).getValue());
  m_statusText = JexString(readInfo(JEX_IM_CLIENT_INFO_STATUS_TEXT));
  m_ownerNickname = JexString(readInfo(JEX_IM_CLIENT_INFO_OWNER_NICKNAME));
  m_ownerAvatarPath = JexString(readInfo(JEX_IM_CLIENT_INFO_OWNER_AVATAR_PATH));
  const JexObject inactive = readInfo(JEX_IM_CLIENT_INFO_INACTIVE_PRESENCE_TYPE);
  if (!inactive.isNull()) m_inactivePresenceType = static_cast<uint8_t>(JexInteger(inactive).getValue());
  m_inactiveStatusText = JexString(readInfo(JEX_IM_CLIENT_INFO_INACTIVE_STATUS_TEXT));
  setContentHandler(this);
  if (JexClientContext* context = getContext()) {
    // The context takes over the observer, so the destructor must not delete it as well.
    context->manageDeliveryObserver(m_observer);
    m_ownsObserver = false;
  }
  // The baseline for handleClientNotification, which compares it with the next status to notice
  // that a needed login has been done. It is set before the first notification can arrive.
  m_lastAccountStatus = account ? account->getAccountStatus() : 0;
  if (JexClientContext* context = getContext()) context->addClientObserver(this);
}

// The content handler and the client observer set up in the constructor both refer to this object,
// so both are withdrawn before it is gone.
JexClientInstantMessagingService::~JexClientInstantMessagingService() {
  // Deliveries still pending in the transport then report to nobody.
  m_observer->disable();
  if (m_ownsObserver) delete m_observer;
  dropContentHandler();
  if (JexClientContext* context = getContext()) context->removeClientObserver(this);
}

// Takes ownership of the store and drops the old one. The store must not be null, because the key
// is set on it at once; a new store starts without the key the old one was given. The roster is
// not loaded again here.
void JexClientInstantMessagingService::setFileStore(std::unique_ptr<JexIMFileStore> store) {
  m_files = std::move(store);
  initializeStoreKey();
}

void JexClientInstantMessagingService::initializeStoreKey() {
  // The installation's store key (made from the device and the
  // deployment's secret); without one nothing is kept on disk.
  const JexClientContext* context = getContext();
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  JexClientTransportSettings* settings = manager ? manager->getTransportSettings() : nullptr;
  // A missing context, manager or settings object ends the same way as settings without a key: the
  // store is given a default blob, and hasKey decides whether the warning is logged.
  m_files->setKey(settings && settings->hasStoreKey() ? settings->getStoreKey() : JexBlob());
  if (!m_files->hasKey())
    if (JexLogger* log = imLog()) log->warning("No store key: the IM roster and threads are kept in memory only");
}

// A null object stands both for a value never stored and for a service without settings or
// account; callers fall back to their default in either case.
JexObject JexClientInstantMessagingService::readInfo(uint32_t property) const {
  const JexClientContext* context = getContext();
  JexClientSettings* settings = context ? context->getSettings() : nullptr;
  if (!settings || !getAccount()) return JexObject();
  return settings->getServiceInfo(getAccount()->getAccountId(), JEX_IM_CONTENT_ID, JexInteger(property), nullptr,
                                  JEX_SETTINGS_EXTERNAL);
}

// Without settings or an account the value is dropped silently, so it will read as missing later.
void JexClientInstantMessagingService::writeInfo(uint32_t property, const JexObject& value) {
  JexClientContext* context = getContext();
  JexClientSettings* settings = context ? context->getSettings() : nullptr;
  if (!settings || !getAccount()) return;
  settings->setServiceInfo(getAccount()->getAccountId(), JEX_IM_CONTENT_ID, JexInteger(property), value, 0,
                           JEX_SETTINGS_EXTERNAL, true);
}

// A missing flag reads as false; a caller that has to tell it from a stored false passes present.
bool JexClientInstantMessagingService::readInfoFlag(uint32_t property, bool* present) const {
  const JexObject value = readInfo(property);
  if (present) *present = !value.isNull();
  return !value.isNull() && JexBoolean(value).getValue();
}

// Having no adapter for the IM content counts as success, because there is nothing to register
// with.
JexResult JexClientInstantMessagingService::registerAsyncHandlers() {
  JexClientContext* context = getContext();
  JexClientXMLAdapter* adapter = context ? context->getExternalAdapter(JEX_IM_CONTENT_ID) : nullptr;
  if (!adapter) return JEX_S_OK;
  if (JexLogger* log = imLog())
    log->info("JexClientInstantMessagingService: register as async handler for content type %d on adapter 0x%x",
              (int)JEX_IM_CONTENT_ID, (unsigned)(uintptr_t)adapter);
  adapter->registerServiceHandlers(this);
  return JEX_S_OK;
}

JexResult JexClientInstantMessagingService::unregisterAsyncHandlers() {
  JexClientContext* context = getContext();
  JexClientXMLAdapter* adapter = context ? context->getExternalAdapter(JEX_IM_CONTENT_ID) : nullptr;
  if (adapter) adapter->unregisterServiceHandlers(this);
  return JEX_S_OK;
}

// Fills one profile object and uses it three times, so the order counts: home and Wi-Fi are set
// while all its modes are always on, and only then may the modes change for roaming.
void JexClientInstantMessagingService::writeConnectionProfiles() {
  JexClientAccount* account = getAccount();
  if (!account) return;
  // Always on, at every hour of every day.
  JexConnectionProfile profile;
  profile.setAllowGlobalOverride(false);
  const JexDateTime midnight(2002, 1, 1, 0, 0, 0, 0);
  for (bool weekday : {true, false}) {
    for (bool outside : {false, true}) profile.setMode(weekday, outside, JEX_CONNECTION_MODE_ALWAYS_ON, false);
    profile.setDayStartTime(weekday, midnight, false);
    profile.setDayStopTime(weekday, midnight, false);
  }
  account->setConnectionProfile(JEX_PROFILE_HOME, profile, false);
  account->setConnectionProfile(JEX_PROFILE_WIFI, profile, false);
  // Roaming follows the phone's roaming policy when that is on demand.
  const JexClientContext* context = getContext();
  const JexConnectionProfile global = context ? context->getGlobalConnectionProfile(true) : JexConnectionProfile();
  // A single mode of the global profile, the one read with true and false, decides for all four
  // roaming modes.
  if (!global.isNull() && global.getMode(true, false) == JEX_CONNECTION_MODE_ON_DEMAND)
    for (bool weekday : {true, false})
      for (bool outside : {false, true}) profile.setMode(weekday, outside, JEX_CONNECTION_MODE_ON_DEMAND, false);
  account->setConnectionProfile(JEX_PROFILE_ROAMING, profile, false);
  // start checks this flag, so the profiles are written once and later changes to them are not
  // overwritten at the next start.
  writeInfo(JEX_IM_CLIENT_INFO_PROFILES_INITIALIZED, JexBoolean(true));
  // The profiles hold from now on, not from the next start: the account's
  // push-window tracking and the link's schedule follow them at once.
  account->refreshPushWindowTracking();
  JexClientContext* owner = getContext();
  if (JexClientConnectionManager* manager = owner ? owner->getConnectionManager() : nullptr)
    manager->scheduleNextConnectionTransition();
}

void JexClientInstantMessagingService::start() {
  // Has to be read before the write below clears it. The save task clears the flag only after
  // saving, so a flag still set here means that the last run ended with a save outstanding.
  // sendOperationModeRequest then asks for a state reset.
  if (readInfoFlag(JEX_IM_CLIENT_INFO_ROSTER_SAVE_PENDING, nullptr))
    writeInfo(JEX_IM_CLIENT_INFO_STATE_RESET_PENDING, JexBoolean(true));
  writeInfo(JEX_IM_CLIENT_INFO_ROSTER_SAVE_PENDING, JexBoolean(false));
  if (!readInfoFlag(JEX_IM_CLIENT_INFO_PROFILES_INITIALIZED, nullptr)) writeConnectionProfiles();
  restartPruneTask(kFirstPruneMs);
  const JexObject mode = readInfo(JEX_IM_CLIENT_INFO_OPERATION_MODE);
  // Only a stored 0 starts offline. Another value, or none, starts inactive, and the first
  // observed activity raises that to online.
  const bool offline = !mode.isNull() && JexInteger(mode).getValue() == 0;
  setOperationMode(offline ? JEX_IM_MODE_OFFLINE : JEX_IM_MODE_INACTIVE, JEX_IM_REASON_STARTING_UP);
}

// The listed types need a link before they can do their work; for other types the base class
// decides.
bool JexClientInstantMessagingService::taskTypeRequiresConnection(uint32_t type) const {
  switch (type) {
    case JEX_TASK_IM_SEND_MESSAGE:
    case JEX_TASK_IM_SEND_PRESENCE:
    case JEX_TASK_IM_SEND_OPERATION_MODE:
    case JEX_TASK_IM_MODIFY_ROSTER:
    case JEX_TASK_IM_CONNECTION_PLACEHOLDER:
    case JEX_TASK_IM_SUBSCRIBE_NETWORK_CHANGE:
      return true;
    default:
      return JexClientService::taskTypeRequiresConnection(type);
  }
}

namespace {
// A range test, so it depends on the numeric order of the task constants: a new type placed
// between the two ends is handled by this service without further change. The three values taken
// out of the range go to the base class.
bool isImTask(uint32_t type) {
  return (type >= JEX_TASK_IM_SEND_MESSAGE && type <= JEX_TASK_IM_SUBSCRIBE_NETWORK_CHANGE && type != 804 &&
          type != 805 && type != JEX_TASK_IM_CONNECTION_PLACEHOLDER) ||
         type == JEX_TASK_SERVICE_PREPARE_FOR_PAUSE || type == JEX_TASK_SERVICE_PREPARE_FOR_RESUME;
}
}  // namespace

// The request is a map with the roster entry under key 0. Anything else gives a null id and not an
// error, because processTask also asks for the id of tasks that were refused as malformed.
JexString JexClientInstantMessagingService::requestedUserId(const JexClientTask* task) {
  const JexObject& data = task->getTaskRequestData();
  if (data.isNull() || data.getType() != JEX_TYPE_INT_MAP) return JexIMNullString();
  const JexRosterEntry entry(JexIntArrayMap(data).get(0));
  return entry.isNull() || entry.getType() != JEX_TYPE_INT_MAP ? JexIMNullString() : entry.getUserId();
}

// A roster modification leaves an entry in m_pendingRosterEntries when it is sent, and each way of
// ending handled here takes it out again: cancelled, timed out and failed directly, succeeded
// through rosterModificationSucceeded. A new state that ends a task has to do the same.
JexResult JexClientInstantMessagingService::processTask(JexClientTask* task) {
  const uint32_t type = task->getTaskType();
  if (!isImTask(type)) return JexClientService::processTask(task);
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_NEW:
      processNewTask(task);
      return JEX_S_OK;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      if (type == JEX_TASK_IM_MODIFY_ROSTER) deletePendingRosterEntry(requestedUserId(task));
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      return JEX_S_OK;
    case JEX_TASK_STATE_SUCCEEDED:
      if (type == JEX_TASK_IM_MODIFY_ROSTER) rosterModificationSucceeded(task);
      taskFinished(task, true);
      return JEX_S_OK;
    case JEX_TASK_STATE_TIMED_OUT:
    case JEX_TASK_STATE_FAILED:
      if (type == JEX_TASK_IM_MODIFY_ROSTER) deletePendingRosterEntry(requestedUserId(task));
      // Comes before taskFinished, so that the outcome is reported with the final text.
      if (type == JEX_TASK_IM_SEND_MESSAGE) describeUndelivered(task);
      taskFinished(task, true);
      return JEX_S_OK;
    default:
      JexClientService::processTask(task);
      return JEX_S_OK;
  }
}

// Ends a message or roster change while the gateway is not online. The error is set first, so the
// task finishes with its code and text in place.
void JexClientInstantMessagingService::gatewayRefusal(JexClientTask* task) {
  task->setError(JexError(kGatewayRefusalCode, JEX_E_INVALID_STATE,
                          JexString(u"the message was not sent: the IM gateway is not online")));
  sysTaskFinished(task, JEX_E_INVALID_STATE, true);
}

void JexClientInstantMessagingService::awaitAnswer(JexClientTask* task, JexResult sent) {
  // The server's answer ends the task; without one the monitor does.
  if (JexSucceeded(sent)) {
    taskInProgress(task, kRequestMonitorMs, false);
    return;
  }
  // Refused by a link that was lost on the way: the message did not leave,
  // so it waits for the next link and goes then, once.
  JexClientContext* context = getContext();
  JexClientConnectionManager* connection = context ? context->getConnectionManager() : nullptr;
  // A link that is down while the manager's state still reads connected has only just been lost.
  // In other states the failure is final, and the task ends with the result of the send.
  if (connection && !connection->isLinkUp() && connection->getState() == JEX_CONN_STATE_CONNECTED) {
    if (JexLogger* log = imLog()) log->info("the link was lost under the message: it goes on the next link");
    context->scheduleCallback(task, kLostLinkRetryMs);
    return;
  }
  sysTaskFinished(task, sent, true);
}

void JexClientInstantMessagingService::processNewTask(JexClientTask* task) {
  JexLogger* log = imLog();
  const JexObject& request = task->getTaskRequestData();
  // A missing or differently typed request becomes an empty map, so the lookups below find no key
  // instead of reading a wrong type.
  const JexIntArrayMap data(!request.isNull() && request.getType() == JEX_TYPE_INT_MAP ? request : JexIntArrayMap());
  switch (task->getTaskType()) {
    case JEX_TASK_IM_SEND_MESSAGE: {
      // The statuses are ordered, and a value above online means that messages are refused without
      // being tried.
      if (m_gatewayStatus > JEX_IM_GATEWAY_ONLINE) {
        gatewayRefusal(task);
      } else {
        awaitAnswer(task, sendMessage(task));
      }
      // Counts as activity even if the message was refused, so an inactive service still moves
      // towards online.
      activityObserved();
      return;
    }
    case JEX_TASK_IM_SEND_PRESENCE: {
      const uint8_t type = static_cast<uint8_t>(data.getInt(0, 0));
      // Keys 2 and 3 are optional; without them the current inactive presence and text are passed
      // on unchanged.
      const uint8_t inactiveType = static_cast<uint8_t>(data.getInt(2, m_inactivePresenceType));
      const JexString inactiveText = data.containsKey(3) ? data.getString(3) : m_inactiveStatusText;
      updatePresence(type, data.getString(1), inactiveType, inactiveText);
      activityObserved();
      sysTaskFinished(task, JEX_S_OK, true);
      return;
    }
    case JEX_TASK_IM_PRUNE_THREADS: {
      JexDateTime cutoff = JexDateTime::now(false);
      // Messages that are seven days old or older fall outside the time bound; younger ones may
      // still be dropped by size.
      cutoff.data()->addMillis(-kPruneAgeMs);
      pruneMessageThreads(cutoff, kPruneMaxBytes);
      // The same task runs again in twelve hours, for the service's life.
      if (JexClientContext* context = getContext()) context->scheduleCallback(task, kPruneIntervalMs);
      return;
    }
    case JEX_TASK_IM_SEND_OPERATION_MODE:
      sendOperationModeRequest(task);
      return;
    case JEX_TASK_IM_INACTIVITY_TIMEOUT: {
      if (log) log->info("Inactivity timer expired, current operation mode: %d", (int)m_operationMode);
      // A nonzero client status is a reason on the phone's own side, such as roaming or low
      // battery. It is applied only while the gateway status is still below offline, so it does
      // not replace a status that already says so.
      const uint8_t client = getClientOriginatedGatewayStatus();
      if (client != 0 && m_gatewayStatus < JEX_IM_GATEWAY_OFFLINE) {
        processGatewayStatus(client, JexError());
        queueOperationModeRequest(JEX_IM_MODE_OFFLINE, false);
      }
      if (m_operationMode == JEX_IM_MODE_ONLINE) setOperationMode(JEX_IM_MODE_INACTIVE, JEX_IM_REASON_INACTIVITY);
      taskFinished(task, true);
      return;
    }
    case JEX_TASK_IM_MODIFY_ROSTER:
      processRosterModification(task);
      return;
    case JEX_TASK_IM_OPERATION_MODE_TIMEOUT: {
      if (log) log->info("Operation mode change timed out");
      const uint8_t client = getClientOriginatedGatewayStatus();
      // A reason on the phone's own side takes precedence; without one the gateway counts as
      // unreachable.
      m_gatewayStatus = client ? client : JEX_IM_GATEWAY_UNREACHABLE;
      emitGatewayStatusNotification(m_gatewayStatus, JexError());
      taskFinished(task, true);
      return;
    }
    case JEX_TASK_IM_SAVE_ROSTER:
      // Saves first and clears the flag afterwards: if the process ends in between, start finds
      // the flag set and asks for a state reset. The other order could lose a save unnoticed.
      performSaveRoster();
      writeInfo(JEX_IM_CLIENT_INFO_ROSTER_SAVE_PENDING, JexBoolean(false));
      taskFinished(task, true);
      return;
    case JEX_TASK_IM_SEND_OWNER_ROSTER: {
      awaitAnswer(task, updateOwnerRoster(JexRosterEntry(data.get(0)), task));
      activityObserved();
      return;
    }
    case JEX_TASK_IM_RETRY_AVATAR_FETCH: {
      // Taken out first, because the task is finished before avatarHashChanged runs and is not
      // used after that.
      const JexString userId = data.getString(JEX_KEY_IM_USER_ID), hash = data.getString(JEX_KEY_IM_AVATAR_HASH);
      if (log)
        log->debug("Processing Retry Avatar Fetch Operation for user id %ws hash %ws", userId.c_str(), hash.c_str());
      taskFinished(task, true);
      avatarHashChanged(userId, hash);
      return;
    }
    case JEX_TASK_IM_SUBSCRIBE_NETWORK_CHANGE:
      subscribeNetworkChange(JexSubscribeNetworkChangeRequest(task->getTaskRequestData()), task);
      sysTaskFinished(task, JEX_S_OK, true);
      return;
    case JEX_TASK_SERVICE_PREPARE_FOR_PAUSE:
      processPause(task);
      return;
    case JEX_TASK_SERVICE_PREPARE_FOR_RESUME:
      processResume(task);
      return;
    default:
      // The notification tasks exist to be completed.
      taskFinished(task, true);
      return;
  }
}

// Brings the service to rest according to its mode. Only the inactive case can leave the task
// open, and sendOperationModeRequest finishes it then. In online mode the change to offline is
// started, and the pause ends without waiting for it.
void JexClientInstantMessagingService::processPause(JexClientTask* task) {
  switch (m_operationMode) {
    case JEX_IM_MODE_INACTIVE: {
      const uint8_t client = getClientOriginatedGatewayStatus();
      if (client != JEX_IM_GATEWAY_CLIENT_ROAMING && client != JEX_IM_GATEWAY_CLIENT_LOW_BATTERY) {
        // Finished once the offline request went out; when the phone keeps
        // the change local no request follows, and the pause ends now.
        processGatewayStatus(client, JexError());
        setOperationMode(JEX_IM_MODE_OFFLINE, JEX_IM_REASON_UNSPECIFIED);
        if (unfinishedTaskOfType(JEX_TASK_IM_SEND_OPERATION_MODE, false)) return;
      }
      // Clients are told only of a change, so pausing again with the same status stays silent.
      if (m_gatewayStatus != client) {
        m_gatewayStatus = client;
        emitGatewayStatusNotification(client, JexError());
      }
      break;
    }
    case JEX_IM_MODE_OFFLINE:
      if (m_gatewayStatus != JEX_IM_GATEWAY_OFFLINE) {
        m_gatewayStatus = JEX_IM_GATEWAY_OFFLINE;
        emitGatewayStatusNotification(m_gatewayStatus, JexError());
      }
      break;
    case JEX_IM_MODE_ONLINE:
      setOperationMode(JEX_IM_MODE_OFFLINE, JEX_IM_REASON_UNSPECIFIED);
      break;
    default:
      break;
  }
  taskFinished(task, true);
}

// A service that is offline stays offline on resume; only its gateway status is brought into line.
void JexClientInstantMessagingService::processResume(JexClientTask* task) {
  if (m_operationMode == JEX_IM_MODE_OFFLINE) {
    if (m_gatewayStatus != JEX_IM_GATEWAY_OFFLINE) {
      m_gatewayStatus = JEX_IM_GATEWAY_OFFLINE;
      emitGatewayStatusNotification(m_gatewayStatus, JexError());
    }
    taskFinished(task, true);
    return;
  }
  const uint8_t client = getClientOriginatedGatewayStatus();
  if (client == 0) {
    // Finished once a request for a mode other than offline went out.
    attemptGatewayRecovery();
    return;
  }
  // The phone itself has a reason to keep away from the gateway, so no recovery is tried: the
  // status is reported if it is new, and the resume ends.
  if (client != m_gatewayStatus) {
    m_gatewayStatus = client;
    emitGatewayStatusNotification(client, JexError());
  }
  taskFinished(task, true);
}

// Besides sending the mode, this finishes the pause or resume that waits for it, which is why
// processPause and processResume may return with their task open. The end of this task says only
// that the request was passed on, not that the gateway agreed.
void JexClientInstantMessagingService::sendOperationModeRequest(JexClientTask* task) {
  JexIMOperationModeChangeRequest request(task->getTaskRequestData());
  if (request.isNull()) request = JexIMOperationModeChangeRequest();
  const uint8_t mode = request.getOperationMode();
  if (JexLogger* log = imLog()) {
    JexResult ignored;
    log->info("Sending operation mode change request for mode '%s'",
              JexIMOperationModeText(mode).getNonUnicodeChars(JexStringEncoding::UTF8, &ignored).c_str());
  }
  // Going offline asks for a state reset, and so does a pending flag, which start sets when the
  // last run left a roster save outstanding.
  if (mode == JEX_IM_MODE_OFFLINE || readInfoFlag(JEX_IM_CLIENT_INFO_STATE_RESET_PENDING, nullptr))
    request.setStateReset(true);
  // A constant cast to a pointer serves as the token: it marks the kind of request and must not be
  // dereferenced.
  sendRequest(JEX_IM_OPERATION_MODE_CHANGE_REQUEST, request, reinterpret_cast<void*>(JEX_IM_OPERATION_MODE_CONTEXT),
              false);
  if (mode == JEX_IM_MODE_OFFLINE) {
    // The lookup accepts a task in any state, so one that is already done is skipped here; it
    // would be finished twice otherwise.
    if (JexClientTask* pause = getTaskByType(JEX_TASK_SERVICE_PREPARE_FOR_PAUSE, JEX_TASK_STATE_ANY))
      if (pause != task && !pause->isDone()) sysTaskFinished(pause, JEX_S_OK, true);
  } else {
    // The owner's presence that fits the mode goes with it.
    JexPresenceUpdateRequest presence;
    // In inactive mode the inactive presence goes out, unless none is set (0) or the owner's
    // presence is 6 or offline, which then stays. Type and text follow the same choice, so they
    // always belong together.
    const bool active = mode == JEX_IM_MODE_ONLINE || m_inactivePresenceType == 0 || m_presenceType == 6 ||
                        m_presenceType == JEX_IM_PRESENCE_OFFLINE;
    presence.setPresenceType(active ? m_presenceType : m_inactivePresenceType);
    const JexString& text = active ? m_statusText : m_inactiveStatusText;
    if (!text.isNull()) presence.setStatusText(text);
    sendRequest(JEX_IM_PRESENCE_UPDATE_REQUEST, presence, reinterpret_cast<void*>(JEX_IM_PRESENCE_CONTEXT), false);
    if (JexClientTask* resume = getTaskByType(JEX_TASK_SERVICE_PREPARE_FOR_RESUME, JEX_TASK_STATE_ANY))
      if (resume != task && !resume->isDone()) sysTaskFinished(resume, JEX_S_OK, true);
  }
  taskFinished(task, true);
}

JexClientRosterEntry JexClientInstantMessagingService::findWithYahooFallback(const JexString& userId) {
  JexClientRosterEntry existing = getRosterEntry(userId, false);
  if (!existing.isNull() || userId.isNull()) return existing;
  // "name@<the Yahoo mail domain>" is also known by the name alone.
  const int32_t at = userId.find(u'@');
  // Without an "@", or with one at the very start, there is no name to look up.
  if (at <= 0) return existing;
  JexString domain = userId.substring(static_cast<uint32_t>(at), userId.getLength() - at);
  if (!domain.equalsIgnoreCase(JexString(u"@yahoo.com"))) return existing;
  return getRosterEntry(userId.substring(0, static_cast<uint32_t>(at)), false);
}

// Checks the change against the roster before it is sent, and the first matching case decides.
// Deleting an unknown buddy is refused at once; deleting a known one still passes through the
// subscription rules below.
void JexClientInstantMessagingService::processRosterModification(JexClientTask* task) {
  if (m_gatewayStatus > JEX_IM_GATEWAY_ONLINE) {
    gatewayRefusal(task);
    activityObserved();
    return;
  }
  const JexObject& data = task->getTaskRequestData();
  const JexRosterEntry requested(!data.isNull() && data.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(data).get(0)
                                                                                      : JexObject());
  JexError error;
  if (requested.isNull() || requested.getType() != JEX_TYPE_INT_MAP) {
    error = JexError(101, JEX_E_INVALID_PARAMETER);
  } else if (requested.isDeleteRequest() && getRosterEntry(requested.getUserId(), false).isNull()) {
    error = JexError(101, JEX_E_NOT_FOUND);
  } else if (requested.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_INVITED) {
    const JexClientRosterEntry existing = findWithYahooFallback(requested.getUserId());
    if (!existing.isNull() && existing.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_SUBSCRIBED)
      error = JexError(101, JEX_E_ALREADY_EXISTS);
    // Tested after the check above and without an else, so for a buddy both subscribed and blocked
    // on a Yahoo account the block is what gets reported.
    if (!existing.isNull() && isYahooAccount() &&
        existing.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_BLOCKED)
      error = JexError(101, JEX_E_INVALID_STATE, JexString(u"Unable to invite a blocked buddy"));
  } else if (requested.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_BLOCKED) {
    const JexClientRosterEntry existing = getRosterEntry(requested.getUserId(), false);
    if (!existing.isNull() && isYahooAccount() &&
        existing.getToSubscriptionStatus() == JEX_IM_SUBSCRIPTION_SUBSCRIBED)
      error = JexError(101, JEX_E_INVALID_STATE, JexString(u"Unable to block a friend"));
  }
  if (!error.isNull()) {
    task->setError(error);
    sysTaskFinished(task, error.getResult(), true);
  } else {
    const JexResult r = sendRosterUpdateRequest(task);
    if (JexFailed(r)) {
      sysTaskFinished(task, r, true);
    } else {
      // Noted as pending only once the request is out, so a refused request leaves nothing to take
      // back.
      m_pendingRosterEntries.add(requested);
      taskInProgress(task, kRequestMonitorMs, false);
    }
  }
  activityObserved();
}

void JexClientInstantMessagingService::rosterModificationSucceeded(JexClientTask* task) {
  const JexObject& data = task->getTaskRequestData();
  JexRosterEntry requested(!data.isNull() && data.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(data).get(0)
                                                                                : JexObject());
  if (requested.isNull() || requested.getType() != JEX_TYPE_INT_MAP) return;
  // Taken out before the checks below, so a success leaves no pending entry behind even if the
  // roster is not changed.
  const JexClientRosterEntry pending = deletePendingRosterEntry(requested.getUserId());
  // Goes on for a deletion, or if the pending entry was found and is not a deletion itself.
  // Another change whose pending entry has already gone is not applied to the roster.
  if (!((!pending.isNull() && !pending.isDeleteRequest()) || requested.isDeleteRequest())) return;
  const JexString brand = getAccount() ? getAccount()->getAccountBrandId() : JexIMNullString();
  const bool yahooBrand = !brand.isNull() && brand.equalsIgnoreCase(JexString(u"yahoo"));
  // With the Yahoo brand, allowing a buddy that the roster holds as blocked removes its entry: the
  // request is turned into a deletion before modifyRosterEntry gets it.
  if (requested.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_SUBSCRIBED && yahooBrand) {
    const JexClientRosterEntry existing = findWithYahooFallback(requested.getUserId());
    if (!existing.isNull() && existing.getFromSubscriptionStatus() == JEX_IM_SUBSCRIPTION_BLOCKED)
      requested.setDeleteRequest(true);
  }
  modifyRosterEntry(requested);
}

// Turns account and endpoint changes into a gateway status and an operation mode. The branches
// exclude each other and the first match wins, so a login that has just been repaired is tested
// before the general case of an active account with its endpoint up.
void JexClientInstantMessagingService::handleClientNotification(uint32_t type, const JexObject& data) {
  JexClientAccount* account = getAccount();
  if ((type != 1 && type != 2) || !account || data.isNull() ||
      JexInteger(data).getValue() != static_cast<int32_t>(account->getAccountId()))
    return;
  const uint8_t status = account->getAccountStatus();
  const uint8_t endpoint = account->getEndpointStatus();
  if (JexLogger* log = imLog()) log->debug("Account status: %d, endpoint status: %d", (int)status, (int)endpoint);
  if (m_lastAccountStatus == JEX_ACCOUNT_STATUS_RELOGIN_NEEDED && status == JEX_ACCOUNT_STATUS_ACTIVE) {
    m_gatewayStatus = JEX_IM_GATEWAY_ONLINE;
    emitGatewayStatusNotification(JEX_IM_GATEWAY_ONLINE, JexError());
    setOperationMode(JEX_IM_MODE_ONLINE, JEX_IM_REASON_UNSPECIFIED);
  } else if (status == JEX_ACCOUNT_STATUS_ACTIVE && endpoint == JEX_ENDPOINT_UP) {
    const uint8_t client = getClientOriginatedGatewayStatus();
    // Low battery does not hold back the recovery here, unlike the other reasons on the phone's
    // side.
    if (client == 0 || client == JEX_IM_GATEWAY_CLIENT_LOW_BATTERY) attemptGatewayRecovery();
  } else if (endpoint == JEX_ENDPOINT_DOWN && m_gatewayStatus < JEX_IM_GATEWAY_OFFLINE) {
    const uint8_t client = getClientOriginatedGatewayStatus();
    // A reason on the phone's side is reported in preference. Without one, the lost endpoint makes
    // the gateway unreachable only if triggers are not enabled.
    if (client != 0)
      processGatewayStatus(client, JexError());
    else if (!areTriggersEnabled())
      processGatewayStatus(JEX_IM_GATEWAY_UNREACHABLE, JexError());
  } else if (status == JEX_ACCOUNT_STATUS_RELOGIN_NEEDED) {
    setOperationMode(JEX_IM_MODE_OFFLINE, JEX_IM_REASON_INVALID_PASSWORD);
  } else if (status == JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED) {
    handleSubscriptionExpired();
  }
  // Updated last, because the first branch needs the previous status. Notifications of other types
  // or for other accounts have returned by then and leave it alone.
  m_lastAccountStatus = status;
}

// Online restarts the inactivity timer and inactive goes online. Offline is left alone, so
// activity does not undo it.
void JexClientInstantMessagingService::activityObserved() {
  if (JexLogger* log = imLog()) log->debug("Activity observed, current operation mode: %d", (int)m_operationMode);
  if (m_operationMode == JEX_IM_MODE_ONLINE)
    resetInactivityTimer();
  else if (m_operationMode == JEX_IM_MODE_INACTIVE)
    setOperationMode(JEX_IM_MODE_ONLINE, JEX_IM_REASON_ACTIVITY);
}

// Gives the first match in task order, or null. With onlyNew set, a task that is already in
// progress is passed over.
JexClientTask* JexClientInstantMessagingService::unfinishedTaskOfType(uint32_t type, bool onlyNew) const {
  for (int32_t i = 0; i < getTaskCount(); ++i) {
    JexClientTask* task = getTaskAt(i);
    if (task->getTaskType() != type || task->isDone()) continue;
    if (onlyNew && task->getTaskState() != JEX_TASK_STATE_NEW) continue;
    return task;
  }
  return nullptr;
}

// Cancels one task at most, the first that matches; the text is logged only if there is one to
// cancel.
void JexClientInstantMessagingService::cancelUnfinished(uint32_t type, bool onlyNew, const char* text) {
  JexClientTask* task = unfinishedTaskOfType(type, onlyNew);
  if (!task) return;
  if (text)
    if (JexLogger* log = imLog()) log->debug("%s", text);
  cancelTask(task->getTaskId());
}
