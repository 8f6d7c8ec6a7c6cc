#pragma once
// One unit of engine work on the timer queue: an id, a type, a state, the
// request data it was given and the response or error it ends with. Owned
// by its task processor; main thread only.

#include <cstdint>

#include "JexObject.h"

typedef uint8_t JexClientTaskState;
constexpr JexClientTaskState JEX_TASK_STATE_NEW = 1;
constexpr JexClientTaskState JEX_TASK_STATE_IN_PROGRESS = 3;
constexpr JexClientTaskState JEX_TASK_STATE_DONE = 5;
constexpr JexClientTaskState JEX_TASK_STATE_CANCELLED = 6;
constexpr JexClientTaskState JEX_TASK_STATE_TIMED_OUT = 7;
constexpr JexClientTaskState JEX_TASK_STATE_ERROR = 8;

// Task types the port starts or handles.
constexpr uint32_t JEX_TASK_CONNECT = 1;
constexpr uint32_t JEX_TASK_DISCONNECT = 2;
constexpr uint32_t JEX_TASK_CONN_MAN_TRANSITION_TIMER = 8;
constexpr uint32_t JEX_TASK_NET_SOCKET_TIMEOUT_CHECK = 9;
constexpr uint32_t JEX_TASK_START_ASYNC_SERVERS = 31;
constexpr uint32_t JEX_TASK_GSD_LOOKUP = 34;
constexpr uint32_t JEX_TASK_MEMORY_CHECK = 260;
constexpr uint32_t JEX_TASK_REGISTER_WITH_CONNECTOR = 301;
constexpr uint32_t JEX_TASK_SEND_MSISDN_VALIDATION = 310;

class JexClientTask {
 public:
  JexClientTask(uint32_t id, uint32_t type, const JexObject& request)
      : m_id(id), m_type(type), m_state(JEX_TASK_STATE_NEW), m_request(request), m_errorCode(0) {}

  uint32_t getTaskId() const { return m_id; }
  uint32_t getTaskType() const { return m_type; }
  JexClientTaskState getTaskState() const { return m_state; }
  void updateTaskState(JexClientTaskState state) { m_state = state; }
  bool isDone() const { return m_state >= JEX_TASK_STATE_DONE; }
  const JexObject& getTaskRequestData() const { return m_request; }
  const JexObject& getTaskResponseData() const { return m_response; }
  void setTaskResponseData(const JexObject& response) { m_response = response; }
  // 0 when the task ended without an error.
  int32_t getErrorCode() const { return m_errorCode; }
  void setErrorCode(int32_t code) { m_errorCode = code; }

 private:
  uint32_t m_id;
  uint32_t m_type;
  JexClientTaskState m_state;
  JexObject m_request;
  JexObject m_response;
  int32_t m_errorCode;
};
