#pragma once
// A node of the engine's tree of task processors: the client context is the
// root, its accounts below it, each account's services below that. A
// processor owns its local tasks and at most one blocking task; every task
// reaches the timer queue through the context's scheduleCallback and comes
// back through its scheduledCallback, which calls the owning processor's
// processTask. Searches and cancellations walk the whole subtree. Main
// thread only.

#include <cstdint>
#include <deque>

#include "JexClientTask.h"
#include "JexClientTaskIndex.h"
#include "JexDateTime.h"
#include "JexDynamicArray.h"
#include "JexError.h"
#include "JexRefObject.h"
#include "JexResult.h"

class JexClientContext;
class JexTransportContentHandler;

class JexClientTaskProcessor : public JexReleasable {
 public:
  JexClientTaskProcessor();
  // Frees the tasks without touching the timer queue; an owner that is
  // still whole calls releaseAllTasks first.
  ~JexClientTaskProcessor() override;
  JexClientTaskProcessor(const JexClientTaskProcessor&) = delete;
  JexClientTaskProcessor& operator=(const JexClientTaskProcessor&) = delete;

  virtual bool hasPendingTask() const;
  // This processor's or an ancestor's.
  virtual bool hasBlockingTask() const;
  virtual uint32_t getNextTaskId() = 0;
  virtual bool taskTypeRequiresConnection(uint32_t type) const;
  virtual bool hasTaskRequiringConnection() const { return m_connectionRequestCount != 0; }
  virtual JexResult processTask(JexClientTask* task) = 0;
  virtual void taskRemoved(JexClientTask* task) {}
  virtual JexClientContext* getContext() = 0;
  virtual const JexClientContext* getContext() const = 0;
  virtual JexClientTaskProcessor* getParentProcessor() { return nullptr; }
  virtual const JexClientTaskProcessor* getParentProcessor() const { return nullptr; }
  virtual uint32_t getNumSubProcessors() const { return 0; }
  virtual JexClientTaskProcessor* getSubProcessor(uint32_t index) { return nullptr; }
  virtual const JexClientTaskProcessor* getSubProcessor(uint32_t index) const { return nullptr; }
  virtual JexResult registerAsyncHandlers() { return JEX_S_OK; }
  virtual JexResult unregisterAsyncHandlers() { return JEX_S_OK; }
  virtual void connectionRequirementChanged(bool required) {}

  // The new task's id, or 2 when it could not be added or scheduled.
  // waitForBlocking gives style 1 (waits behind blocking tasks), else 3.
  uint32_t addLocalAsyncTask(uint32_t type, const JexObject& request, uint32_t delayMs, bool waitForBlocking);
  // The same at an absolute local time.
  uint32_t addLocalAsyncTaskAbs(uint32_t type, const JexObject& request, const JexDateTime& when,
                                bool waitForBlocking);
  // Replaces (cancels) the blocking task of this processor.
  uint32_t startLocalBlockingTask(uint32_t type, const JexObject& request);
  // The task started outside work: it waits (state 3) under a time-out
  // monitor, unless it is already done and alwaysMonitor is false.
  void taskInProgress(JexClientTask* task, uint32_t timeoutMs, bool alwaysMonitor);
  // An answer from outside: the final state, response and error, and a
  // callback so that the processor completes the task. False for a null or
  // done task, or when the callback could not be scheduled.
  bool finishTask(JexClientTask* task, JexClientTaskState state, const JexObject& response, const JexError& error);
  // The same with an error code (0: no error).
  bool finishTask(JexClientTask* task, JexClientTaskState state, const JexObject& response, int32_t errorCode);
  bool finishTaskOfType(uint32_t type, JexClientTaskState state, const JexObject& response, const JexError& error);
  // Completes the task on its processor: connection count, completion
  // handler when asked, removal and release.
  void taskFinished(JexClientTask* task, bool callHandler);
  // Succeeded or failed by the result, then taskFinished.
  void sysTaskFinished(JexClientTask* task, JexResult result, bool callHandler);
  // Asks the task with the id (anywhere in the subtree) to cancel; the
  // task found, or null.
  JexClientTask* cancelTask(uint32_t id);
  // flags 0: every task of the subtree; bit 0: those that need the relay.
  void cancelAllTasks(uint32_t flags);
  // The relay side's forms: the task (every task of the subtree) ends
  // cancelled now, its completion handler told, instead of on its next
  // callback.
  void cancelTask(JexClientTask* task);
  void cancelAllTasks();
  bool shouldCancelTaskMatchingFlags(const JexClientTask* task, uint32_t flags) const;
  // The context's time-out monitor of the task, cancelled; null if none.
  JexClientTask* cancelMonitorTask(uint32_t monitoredId);

  // Searches of the subtree: blocking task, local tasks, sub-processors.
  JexClientTask* getTask(uint32_t id) const;
  // The task whose delivery token this is, or null.
  JexClientTask* getTaskByToken(void* token) const {
    const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token));
    return id ? getTask(id) : nullptr;
  }
  // state 0 matches any state.
  JexClientTask* getTaskByType(uint32_t type, JexClientTaskState state) const;
  // A null request on either side matches any task of the type.
  JexClientTask* getTaskByType(uint32_t type, const JexObject& request) const;
  // The first task of the type that still has its work ahead: neither done
  // nor asked to cancel (a cancelled one may linger until its callback).
  JexClientTask* getLiveTaskByType(uint32_t type) const;
  JexClientTask* getLocalAsyncTask(uint32_t id) const;
  JexClientTask* getBlockingTask() const { return m_blockingTask; }
  int32_t getTaskCount() const { return static_cast<int32_t>(m_localTasks.size()); }
  JexClientTask* getTaskAt(int32_t index) const {
    return index >= 0 && index < getTaskCount() ? m_localTasks[index] : nullptr;
  }

  // Takes the task out (blocking or local) and releases it.
  JexResult removeLocalTask(JexClientTask* task);
  JexResult rescheduleBlockedTasks();
  void increaseConnectionRequestCounter();
  void decreaseConnectionRequestCounter();
  int32_t getConnectionRequestCount() const { return m_connectionRequestCount; }
  bool hasLocalPendingAsyncTask() const { return !m_localTasks.empty(); }
  // Runs the task again after the delay, dropping its pending callback.
  void waitFor(JexClientTask* task, uint32_t delayMs);

  JexTransportContentHandler* getContentHandler() const { return m_contentHandler; }
  void logTasks(int indent) const;

 protected:
  // Takes every task of this processor off the timer queue and frees it.
  void releaseAllTasks();
  void setContentHandler(JexTransportContentHandler* handler);
  // Forgets the handler without deleting it (a processor that is its own
  // handler).
  void dropContentHandler() { m_contentHandler = nullptr; }

 private:
  uint32_t newTask(uint32_t type, const JexObject& request, JexClientTaskProcStyle style, bool absolute,
                   uint32_t delayMs, const JexDateTime& when);
  void requestCancel(JexClientTask* task, const char* rescheduleError);
  void cancelMatching(uint32_t flags);
  void endCancelled(JexClientTask* task);
  bool addLocal(JexClientTask* task);
  void forget(const JexClientTask* task);
  JexClientTask* ownTask(uint32_t id) const;

  // Local tasks in the order they were added (most leave from the front),
  // and an index by id of the blocking task and every local task, kept
  // together with the two slots.
  std::deque<JexClientTask*> m_localTasks;
  JexClientTaskIndex m_tasksById;
  JexClientTask* m_blockingTask;
  JexTransportContentHandler* m_contentHandler;
  int32_t m_connectionRequestCount;
};
