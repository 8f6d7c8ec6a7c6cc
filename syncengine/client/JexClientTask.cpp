// The task record: state changes, run preparation, completion and names.

#include "JexClientTask.h"

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTaskLog.h"
#include "JexLogger.h"

namespace {
constexpr uint32_t kDefaultTimeoutMs = 60000;
constexpr uint8_t kConnectionReasonTaskNeedsConnection = 18;

struct TaskTypeName {
  uint32_t type;
  const char* name;
};

const TaskTypeName kTaskTypeNames[] = {
    {0, "JEX_TASK_NONE"},
    {1, "JEX_TASK_CONNECT"},
    {2, "JEX_TASK_DISCONNECT"},
    {3, "JEX_TASK_ENABLE_TRIGGERS"},
    {4, "JEX_TASK_DISABLE_TRIGGERS"},
    {5, "JEX_TASK_CONN_MAN_BATTERY_POLL"},
    {6, "JEX_TASK_CONN_MAN_NETWORK_COVERAGE_POLL"},
    {7, "JEX_TASK_CONN_MAN_REGISTERED_NETWORK_POLL"},
    {8, "JEX_TASK_CONN_MAN_TRANSITION_TIMER"},
    {9, "JEX_TASK_NET_SOCKET_TIMEOUT_CHECK"},
    {10, "JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK"},
    {11, "JEX_TASK_NET_KEEPALIVE_TIMEOUT_CHECK"},
    {12, "JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK"},
    {13, "JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK"},
    {14, "JEX_TASK_GET_CONNECTORS"},
    {15, "JEX_TASK_LOOKUP_CONNECTOR"},
    {16, "JEX_TASK_PROCESS_TRANSPORT_INPUT"},
    {17, "JEX_TASK_TYPE_TIMEOUT_MONITOR"},
    {18, "JEX_TASK_SEND_PROFILE_UPDATE"},
    {19, "JEX_TASK_SEND_NEW_ISP_SERVER"},
    {22, "JEX_TASK_ACCOUNT_REMOVE"},
    {24, "JEX_TASK_ACCOUNT_REMOVE_ALL"},
    {25, "JEX_TASK_CHECK_FOR_UPGRADES_TIMER"},
    {26, "JEX_TASK_CHECK_FOR_UPGRADES"},
    {27, "JEX_TASK_INSTALL_DOWNLOADED_UPGRADE"},
    {28, "JEX_TASK_VALIDATE_URL"},
    {31, "JEX_TASK_START_ASYNC_SERVER"},
    {32, "JEX_TASK_PROCESS_QUEUED_IPC_PACKETS"},
    {39, "JEX_TASK_NET_ANSWER_CHECK"},
    {301, "JEX_TASK_REGISTER_WITH_CONNECTOR"},
    {302, "JEX_TASK_ACCOUNT_LOGIN"},
    {303, "JEX_TASK_PING_CONNECTOR"},
    {310, "JEX_TASK_SEND_MSISDN_VALIDATION"},
    {503, "JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES"},
    {504, "JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE"},
    {525, "JEX_TASK_PROCESS_BILLING"},
};
}  // namespace

JexClientTask::JexClientTask(JexClientTaskProcessor* processor, uint32_t type, JexClientTaskProcStyle style)
    : m_id(processor ? processor->getNextTaskId() : 0), m_type(type), m_state(JEX_TASK_STATE_NEW), m_style(style),
      m_blocked(false), m_scheduled(false), m_pendingRelease(false), m_requiresConnection(false),
      m_inCompletionHandler(false), m_processor(processor), m_delayCount(0), m_monitorStarted(false),
      m_monitorStartTicks(0), m_timeoutMs(kDefaultTimeoutMs), m_completionHandler(nullptr) {}

JexClientTask::JexClientTask(uint32_t id, uint32_t type, const JexObject& request)
    : m_id(id), m_type(type), m_state(JEX_TASK_STATE_NEW), m_style(JEX_TASK_STYLE_ASYNC), m_blocked(false),
      m_scheduled(false), m_pendingRelease(false), m_requiresConnection(false), m_inCompletionHandler(false),
      m_processor(nullptr), m_request(request), m_delayCount(0), m_monitorStarted(false), m_monitorStartTicks(0),
      m_timeoutMs(kDefaultTimeoutMs), m_completionHandler(nullptr) {}

JexClientTask::JexClientTask(const JexClientTask& other)
    : JexReleasable(), m_id(other.m_id), m_type(other.m_type), m_state(other.m_state), m_style(other.m_style),
      m_blocked(other.m_blocked), m_scheduled(other.m_scheduled), m_pendingRelease(other.m_pendingRelease),
      m_requiresConnection(other.m_requiresConnection), m_inCompletionHandler(other.m_inCompletionHandler),
      m_processor(other.m_processor), m_error(JexObject(other.m_error).clone()), m_request(other.m_request.clone()),
      m_response(other.m_response.clone()), m_delayCount(0), m_monitorStarted(false), m_monitorStartTicks(0),
      m_timeoutMs(other.m_timeoutMs), m_completionHandler(other.m_completionHandler) {
  // A copy is never pending release on anyone's behalf.
  m_pendingRelease = false;
  m_scheduled = false;
}

JexClientTask::~JexClientTask() {}

void JexClientTask::release() {
  if (m_scheduled) {
    // The pending callback frees the task; until then it belongs to no one.
    m_pendingRelease = true;
    if (JexClientContext* context = getContext()) context->adoptReleasedTask(this);
    m_processor = nullptr;
    return;
  }
  delete this;
}

void JexClientTask::setError(const JexError& error) {
  m_state = JEX_TASK_STATE_FAILED;
  m_error = error;
}

int32_t JexClientTask::getErrorCode() const { return m_error.isNull() ? 0 : m_error.getCode(); }

JexClientContext* JexClientTask::getContext() const { return m_processor ? m_processor->getContext() : nullptr; }

void JexClientTask::updateTaskState(JexClientTaskState state) {
  if (m_inCompletionHandler) {
    if (JexLogger* log = jexClientTaskLog())
      log->warning("Ignored state update for task id: %ld type: %ld to state: %ld since we were already in the task "
                   "completion handler",
                   (long)m_id, (long)m_type, (long)state);
    return;
  }
  if (m_state == JEX_TASK_STATE_WAITING && state != JEX_TASK_STATE_WAITING)
    if (JexClientContext* context = getContext()) context->cancelMonitorTask(m_id);
  m_state = state;
}

JexResult JexClientTask::prepareToRun() {
  if (isDone() || m_state == JEX_TASK_STATE_CANCEL_REQUESTED || !m_requiresConnection) return JEX_S_OK;
  JexClientContext* context = getContext();
  JexClientConnectionManager* connection = context ? context->getConnectionManager() : nullptr;
  if (!connection) return JEX_E_INVALID_STATE;
  const JexClientConnectionState state = connection->getState();
  if (connection->isLinkUp()) {
    if (!connection->isLinkInDoubt()) return JEX_S_OK;
    // The link may have gone silent: it is asked first, and the task goes
    // on it once it answered or on the next link (this wait is bounded by
    // the probe's, and is no deferral of its own).
    connection->probeLink("a task needs a relay link that answered nothing of late");
    if (JexLogger* log = jexClientTaskLog())
      log->debug("Task id: %ld type: %ld waits for the relay link's answer to its probe", (long)m_id, (long)m_type);
    return JEX_E_NEED_TO_WAIT_FOR_CONNECTION;
  }
  const int32_t max = context->getTaskMaxDelayCount(this);
  const int32_t deferrals = m_delayCount++;
  JexLogger* log = jexClientTaskLog();
  if (deferrals <= max) {
    if (log)
      log->debug("Deferring task id: %ld type: %ld for the %ld time while and waiting for a connection", (long)m_id,
                 (long)m_type, (long)m_delayCount);
    // Unless a connection attempt is already under way, or a lost link is
    // coming down (the next one follows on its back-off).
    if (state < JEX_CONN_STATE_LINK_PENDING || state == JEX_CONN_STATE_DISCONNECTING)
      connection->establishConnection(kConnectionReasonTaskNeedsConnection);
    return JEX_E_NEED_TO_WAIT_FOR_CONNECTION;
  }
  if (log)
    log->warning("Max delay count of %ld exceeded, for task id: %ld type: %ld, returning error from run preparation",
                 (long)max, (long)m_id, (long)m_type);
  return JEX_E_MASK_TASK_DELAY_COUNT;
}

void JexClientTask::callAsyncCompletionHandler() {
  m_inCompletionHandler = true;
  if (m_completionHandler)
    m_completionHandler(this);
  else if (JexClientContext* context = getContext())
    context->callAsyncCompletionHandler(this);
  m_inCompletionHandler = false;
}

const char* JexClientTask::getTaskTypeStr(uint32_t type) {
  if (type >= JEX_TASK_FIRST_CUSTOM) return "CUSTOM";
  for (const TaskTypeName& entry : kTaskTypeNames)
    if (entry.type == type) return entry.name;
  return "UNKNOWN";
}

void JexClientTask::logTask(int indent) const {
  JexLogger* log = jexClientTaskLog();
  if (!log) return;
  static const char kSpaces[] = "                                                                ";
  int width = indent * 4;
  if (width < 0) width = 0;
  if (width > static_cast<int>(sizeof kSpaces) - 1) width = static_cast<int>(sizeof kSpaces) - 1;
  log->info("%.*s<task id='%ld' ptr='%ld' type='%s' type_id='%ld' state='%ld' blocked='%s' has_error='%s'/>", width,
            kSpaces, (long)m_id, (long)reinterpret_cast<intptr_t>(this), getTaskTypeStr(m_type), (long)m_type,
            (long)m_state, m_blocked ? "true" : "false", m_error.isNull() ? "false" : "true");
}
