#pragma once
// One unit of engine work: a small record with a type, a state, a style, the
// request it was given and the response or error it ends with. A task lives
// in one task processor and runs when its callback comes off the engine's
// timer queue (see JexClientTaskProcessor). Main thread only.

#include <cstdint>

#include "JexBlockCache.h"
#include "JexError.h"
#include "JexObject.h"
#include "JexRefObject.h"

class JexClientContext;
class JexClientTaskProcessor;

typedef uint8_t JexClientTaskState;
// Search key only: matches any state; never held by a task.
constexpr JexClientTaskState JEX_TASK_STATE_ANY = 0;
constexpr JexClientTaskState JEX_TASK_STATE_NEW = 1;
// Every processor returns at once for a task in this state.
constexpr JexClientTaskState JEX_TASK_STATE_NOT_PROCESSED = 2;
// Started; an answer is awaited while a time-out monitor runs.
constexpr JexClientTaskState JEX_TASK_STATE_WAITING = 3;
constexpr JexClientTaskState JEX_TASK_STATE_CANCEL_REQUESTED = 4;
// The final states.
constexpr JexClientTaskState JEX_TASK_STATE_SUCCEEDED = 5;
constexpr JexClientTaskState JEX_TASK_STATE_CANCELLED = 6;
constexpr JexClientTaskState JEX_TASK_STATE_TIMED_OUT = 7;
constexpr JexClientTaskState JEX_TASK_STATE_FAILED = 8;
// Names the relay side uses.
constexpr JexClientTaskState JEX_TASK_STATE_IN_PROGRESS = JEX_TASK_STATE_WAITING;
constexpr JexClientTaskState JEX_TASK_STATE_DONE = JEX_TASK_STATE_SUCCEEDED;
constexpr JexClientTaskState JEX_TASK_STATE_ERROR = JEX_TASK_STATE_FAILED;

typedef uint8_t JexClientTaskProcStyle;
// At most one per processor; style-1 tasks of the processor and its
// descendants wait while it is active.
constexpr JexClientTaskProcStyle JEX_TASK_STYLE_BLOCKING = 0;
constexpr JexClientTaskProcStyle JEX_TASK_STYLE_WAIT_FOR_BLOCKING = 1;
constexpr JexClientTaskProcStyle JEX_TASK_STYLE_ASYNC_UNUSED = 2;
constexpr JexClientTaskProcStyle JEX_TASK_STYLE_ASYNC = 3;

// Ids below this are never issued; 2 and 3 are answers of operations that
// start no task.
constexpr uint32_t JEX_TASK_FIRST_ID = 100;
constexpr uint32_t JEX_TASK_ID_NOT_ADDED = 2;
constexpr uint32_t JEX_TASK_ID_NOTHING_STARTED = 3;

// Task types the client context runs, the port starts or the relay side
// uses.
constexpr uint32_t JEX_TASK_CONNECT = 1;
constexpr uint32_t JEX_TASK_DISCONNECT = 2;
constexpr uint32_t JEX_TASK_ENABLE_TRIGGERS = 3;
constexpr uint32_t JEX_TASK_DISABLE_TRIGGERS = 4;
constexpr uint32_t JEX_TASK_CONN_MAN_TRANSITION_TIMER = 8;
constexpr uint32_t JEX_TASK_NET_SOCKET_TIMEOUT_CHECK = 9;
constexpr uint32_t JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK = 10;
constexpr uint32_t JEX_TASK_NET_KEEPALIVE_TIMEOUT_CHECK = 11;
constexpr uint32_t JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK = 12;
constexpr uint32_t JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK = 13;
constexpr uint32_t JEX_TASK_GET_CONNECTORS = 14;
constexpr uint32_t JEX_TASK_LOOKUP_CONNECTOR = 15;
constexpr uint32_t JEX_TASK_PROCESS_TRANSPORT_INPUT = 16;
constexpr uint32_t JEX_TASK_SEND_PROFILE_UPDATE = 18;
constexpr uint32_t JEX_TASK_SEND_NEW_ISP_SERVER = 19;
constexpr uint32_t JEX_TASK_SEND_MARKETING_MAIL = 20;
constexpr uint32_t JEX_TASK_VALIDATE_URL = 28;
constexpr uint32_t JEX_TASK_PROCESS_BILLING = 525;
constexpr uint32_t JEX_TASK_TYPE_TIMEOUT_MONITOR = 17;
constexpr uint32_t JEX_TASK_STORAGE_FREE_MONITOR = 21;
constexpr uint32_t JEX_TASK_ACCOUNT_REMOVE = 22;
constexpr uint32_t JEX_TASK_ACCOUNT_REMOVE_ALL = 24;
constexpr uint32_t JEX_TASK_CHECK_FOR_UPGRADES_TIMER = 25;
constexpr uint32_t JEX_TASK_CHECK_FOR_UPGRADES = 26;
constexpr uint32_t JEX_TASK_INSTALL_DOWNLOADED_UPGRADE = 27;
constexpr uint32_t JEX_TASK_PING_DIRECTORY_SERVICE = 29;
constexpr uint32_t JEX_TASK_DELAYED_TRIGGER_SYNC = 30;
constexpr uint32_t JEX_TASK_START_ASYNC_SERVER = 31;
constexpr uint32_t JEX_TASK_START_ASYNC_SERVERS = JEX_TASK_START_ASYNC_SERVER;
constexpr uint32_t JEX_TASK_PROCESS_QUEUED_IPC_PACKETS = 32;
constexpr uint32_t JEX_TASK_LOOKUP_ISP_CONFIGURATION = 33;
constexpr uint32_t JEX_TASK_GSD_LOOKUP = 34;
constexpr uint32_t JEX_TASK_SERVICE_PREPARE_FOR_PAUSE = 37;
// The look for a packet whose answer is overdue on the relay link.
constexpr uint32_t JEX_TASK_NET_ANSWER_CHECK = 39;
// A wait: finished as it falls due, its completion carried to whoever
// queued it.
constexpr uint32_t JEX_TASK_WAIT = 40;
constexpr uint32_t JEX_TASK_MEMORY_CHECK = 260;
constexpr uint32_t JEX_TASK_REGISTER_WITH_CONNECTOR = 301;
constexpr uint32_t JEX_TASK_SEND_MSISDN_VALIDATION = 310;
constexpr uint32_t JEX_TASK_PING_REGISTER_REQUEST = 524;
// From here on each service class numbers its own tasks.
constexpr uint32_t JEX_TASK_FIRST_CUSTOM = 800;

class JexClientTask : public JexReleasable {
 public:
  // Tasks come and go by the thousand (each finished one is freed): the
  // block caches serve them.
  JEX_BLOCK_CACHE_ALLOCATION

  typedef void (*CompletionHandler)(JexClientTask* task);

  // A new task of the processor (state 1); draws its id from the processor.
  JexClientTask(JexClientTaskProcessor* processor, uint32_t type, JexClientTaskProcStyle style);
  // A record outside any processor, with a given id (the port's hooks read
  // such records).
  JexClientTask(uint32_t id, uint32_t type, const JexObject& request);
  // Copies the flags and the processor, deep-copies error, request and
  // response, and starts with no deferrals and no monitor.
  JexClientTask(const JexClientTask& other);
  JexClientTask& operator=(const JexClientTask&) = delete;
  ~JexClientTask() override;

  // Frees the task, or, while its callback is pending, detaches it from
  // its processor so that the callback frees it.
  void release() override;

  uint32_t getTaskId() const { return m_id; }
  // Requests sent for a task carry its id as their delivery token.
  void* getDeliveryToken() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(m_id)); }
  uint32_t getTaskType() const { return m_type; }
  JexClientTaskState getTaskState() const { return m_state; }
  JexClientTaskProcStyle getStyle() const { return m_style; }
  bool isBlocked() const { return m_blocked; }
  bool isScheduled() const { return m_scheduled; }
  bool isPendingRelease() const { return m_pendingRelease; }
  bool requiresConnection() const { return m_requiresConnection; }
  bool isInCompletionHandler() const { return m_inCompletionHandler; }
  JexClientTaskProcessor* getProcessor() const { return m_processor; }
  int32_t getDelayCount() const { return m_delayCount; }
  uint32_t getTimeoutMs() const { return m_timeoutMs; }
  // Whether monitoring started, and the tick count at which it did. The
  // 32-bit tick count may be 0 at the start, so the flag stands alone.
  bool isMonitorStarted() const { return m_monitorStarted; }
  uint32_t getMonitorStartTicks() const { return m_monitorStartTicks; }

  const JexObject& getTaskRequestData() const { return m_request; }
  const JexObject& getTaskResponseData() const { return m_response; }
  const JexError& getError() const { return m_error; }
  void setTaskRequestData(const JexObject& request) { m_request = request; }
  void setTaskResponseData(const JexObject& response) { m_response = response; }
  // Fails the task (state 8) without a state update, so a running monitor
  // stays, and replaces the error.
  void setError(const JexError& error);
  // The error's code, 0 without an error.
  int32_t getErrorCode() const;
  CompletionHandler getCompletionHandler() const { return m_completionHandler; }
  void setCompletionHandler(CompletionHandler handler) { m_completionHandler = handler; }

  bool isDone() const { return m_state >= JEX_TASK_STATE_SUCCEEDED && m_state <= JEX_TASK_STATE_FAILED; }
  JexClientContext* getContext() const;
  // Ignored inside the completion handler; leaving state 3 cancels the
  // task's time-out monitor.
  void updateTaskState(JexClientTaskState state);
  // 0 when the task may be processed now; a deferral for want of the
  // relay connection, or the end of the deferrals.
  JexResult prepareToRun();
  void callAsyncCompletionHandler();

  static const char* getTaskTypeStr(uint32_t type);
  void logTask(int indent) const;

 private:
  friend class JexClientContext;
  friend class JexClientTaskProcessor;

  uint32_t m_id;
  uint32_t m_type;
  JexClientTaskState m_state;
  JexClientTaskProcStyle m_style;
  bool m_blocked;
  bool m_scheduled;
  bool m_pendingRelease;
  bool m_requiresConnection;
  bool m_inCompletionHandler;
  JexClientTaskProcessor* m_processor;
  JexError m_error;
  JexObject m_request;
  JexObject m_response;
  int32_t m_delayCount;
  bool m_monitorStarted;
  uint32_t m_monitorStartTicks;
  uint32_t m_timeoutMs;
  CompletionHandler m_completionHandler;
  // The context that holds the task while it is pending release.
  JexClientContext* m_adopter = nullptr;
};
