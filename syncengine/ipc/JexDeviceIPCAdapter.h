#pragma once
// The base of the IPC adapters: a name (the part of a command before its
// first full stop), a constant table of the functions it accepts with the
// type and null rule of each argument, and the hooks the dispatcher calls.
// Main thread only.

#include <cstdint>

#include "JexError.h"
#include "JexObject.h"
#include "JexObjectList.h"
#include "JexString.h"

// An argument slot of type JEX_IPC_ANY_TYPE accepts any value, null included.
constexpr uint8_t JEX_IPC_ANY_TYPE = 14;
constexpr uint32_t JEX_IPC_MAX_PARAMS = 10;

// The protocol's error codes of refusals.
constexpr int32_t JEX_IPC_ERR_IPC = 101;
constexpr int32_t JEX_IPC_ERR_FAILED = 100;
constexpr int32_t JEX_IPC_ERR_NO_SERVICE = 302;

struct JexIPCParamDesc {
  uint8_t type;
  uint8_t nullAllowed;
};

struct JexIPCFunctionDesc {
  char16_t name[40];
  uint32_t paramCount;
  JexIPCParamDesc params[JEX_IPC_MAX_PARAMS];
};

class JexDeviceIPCAdapter {
 public:
  explicit JexDeviceIPCAdapter(const JexString& name) : m_name(name) {}
  virtual ~JexDeviceIPCAdapter() {}
  JexDeviceIPCAdapter(const JexDeviceIPCAdapter&) = delete;
  JexDeviceIPCAdapter& operator=(const JexDeviceIPCAdapter&) = delete;

  const JexString& getName() const { return m_name; }
  void setFunctionTable(const JexIPCFunctionDesc* table, uint32_t count) {
    m_functions = table;
    m_functionCount = count;
  }
  // Sets desc to the record at index (null past the end) and advances.
  bool enumFunctions(long& index, const JexIPCFunctionDesc*& desc) const;
  // Exact name match, or null.
  const JexIPCFunctionDesc* getFunctionDescriptor(const JexString& function) const;
  bool validateParams(const JexString& function, const JexObject& params, JexError& error) const;
  // Validation, then prvHandleRequest.
  JexError handleRequest(const JexString& function, const JexObject& params, JexObject& out);

  virtual void handleResponse(const JexString& function, const JexError& error, const JexObject& data, uint32_t id, uint32_t token) {}
  virtual void handleEvent(const JexString& function, const JexObject& data) {}

  // While a request is handled: the handle of the connection that sent it.
  uint32_t getCurrentConnection() const { return m_currentConnection; }
  void setCurrentConnection(uint32_t handle) { m_currentConnection = handle; }

  // Moves record keys into (removeGroup false) or out of a key group.
  static void applyGroupToKeys(JexObject& object, uint32_t group, bool removeGroup, uint32_t low, uint32_t high);

 protected:
  virtual JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out);

 private:
  JexString m_name;
  const JexIPCFunctionDesc* m_functions = nullptr;
  uint32_t m_functionCount = 0;
  uint32_t m_currentConnection = 0;
};
