#pragma once
// Routes every packet a connection receives to the adapter its command
// names ("Adapter.Function"): requests are validated against the adapter's
// function table and answered through the completion handler; responses
// and events from clients go to the adapter's hooks. Immediate mode answers
// before queuePacketForDispatch returns; queued mode waits for the dispatch
// task (type 32). Owns its adapters. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "JexDeviceIPCAdapter.h"
#include "JexDeviceIPCPacket.h"

class JexClientContext;

class JexDeviceIPCDispatcherCompletionHandler {
 public:
  virtual ~JexDeviceIPCDispatcherCompletionHandler() {}
  virtual void onIPCPacketDispatchComplete(JexDeviceIPCPacket& packet, const JexError& error, const JexObject& data) = 0;
};

class JexDeviceIPCDispatcher {
 public:
  explicit JexDeviceIPCDispatcher(JexClientContext* context = nullptr, bool queued = false)
      : m_context(context), m_queued(queued) {}
  virtual ~JexDeviceIPCDispatcher();
  JexDeviceIPCDispatcher(const JexDeviceIPCDispatcher&) = delete;
  JexDeviceIPCDispatcher& operator=(const JexDeviceIPCDispatcher&) = delete;

  // Takes the adapter.
  void addAdapter(JexDeviceIPCAdapter* adapter) { m_adapters.push_back(adapter); }
  // Removes without destroying.
  void removeAdapter(JexDeviceIPCAdapter* adapter);
  JexDeviceIPCAdapter* getAdapter(const JexString& name) const;
  bool enumAdapter(long& index, JexDeviceIPCAdapter*& adapter) const;

  JexResult queuePacketForDispatch(JexDeviceIPCPacket& packet, JexDeviceIPCDispatcherCompletionHandler* handler);
  JexError dispatchIPCPacket(JexDeviceIPCPacket& packet, JexObject& out);
  void dispatchQueuedPackets();
  // Queued entries of a handler that goes away are dropped unanswered.
  void forgetHandler(JexDeviceIPCDispatcherCompletionHandler* handler);
  size_t getQueuedCount() const { return m_queue.size(); }

 private:
  struct QueueEntry {
    JexDeviceIPCPacket packet;
    JexDeviceIPCDispatcherCompletionHandler* handler;
  };

  // The function part of "Group.Function" ("" without a dot), kept for
  // the last command: a client mostly calls one function over and over.
  JexString functionOf(std::u16string_view command, size_t dot);

  JexClientContext* m_context;
  std::vector<JexDeviceIPCAdapter*> m_adapters;
  std::u16string m_lastCommand;
  JexString m_lastFunction{u""};
  std::vector<QueueEntry> m_queue;
  bool m_queued;
};
