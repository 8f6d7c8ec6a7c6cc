#pragma once
// The base of the adapters that serve requests against the engine: it is a
// client observer of the context, broadcasts events through the server
// manager, answers requests that started a task with "Queued" and completes
// them when the task ends, and finds an account's ready service. Main
// thread only.

#include <cstdint>
#include <map>

#include "JexClientObserver.h"
#include "JexDeviceIPCAdapter.h"

class JexClientContext;
class JexClientService;
class JexClientTask;
class JexDeviceIPCConnection;
class JexDeviceIPCServerManager;

class JexDeviceIPCServerAdapter : public JexDeviceIPCAdapter, public JexClientObserver {
 public:
  JexDeviceIPCServerAdapter(JexClientContext* context, const JexString& name);
  ~JexDeviceIPCServerAdapter() override;

  // Sends "Event.<name>" with the record to every connection that does not
  // filter it.
  void broadcastEvent(const JexString& name, const JexObject& record);
  // Task ids 1 and 2 (nothing started) are failures; any other id is kept
  // with the state and answered "Queued" with the id in the nested error.
  JexError createPendingTaskResponse(uint32_t taskId, const JexObject& state, JexObject& out);
  void handleTaskCompletion(JexClientTask* task) override;
  bool hasPendingTaskId(uint32_t id) const { return m_pending.count(id) != 0; }
  JexObject getPendingTaskRequestState(uint32_t id) const;
  void removePendingTaskId(uint32_t id) { m_pending.erase(id); }
  JexError isServiceReady(JexClientService*& service, int16_t accountId, uint16_t serviceId) const;
  virtual bool isAdapterForContentId(uint16_t) const { return false; }

  JexClientContext* getContext() const { return m_context; }
  JexDeviceIPCServerManager* getServerManager() const;
  // The connection of the request being handled, or null.
  JexDeviceIPCConnection* getRequestConnection() const;
  // Whether the request being handled comes from the engine's own user.
  bool isTrustedRequest() const;
  // The answer to a function refused to a peer of another user.
  static JexError refusedToPeer();

 protected:
  JexClientContext* m_context;

 private:
  std::map<uint32_t, JexObject> m_pending;
};
