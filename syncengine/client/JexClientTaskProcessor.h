#pragma once
// Runs the engine's local tasks on the client context's timer queue: a task
// is added with a delay, processed by the virtual processTask when due, and
// removed (its completion reported to the client observer) when finished.
// Owned by the client context; main thread only.

#include "JexClientTask.h"
#include "JexDynamicArray.h"
#include "JexTimer.h"

class JexClientConnectionManager;
class JexClientContext;

class JexClientTaskProcessor : public JexTimerListener {
 public:
  explicit JexClientTaskProcessor(JexClientContext* context);
  ~JexClientTaskProcessor() override;
  JexClientTaskProcessor(const JexClientTaskProcessor&) = delete;
  JexClientTaskProcessor& operator=(const JexClientTaskProcessor&) = delete;

  // The new task's id, or 2 when it could not be added or scheduled. The
  // flag is the caller's processing style (blocking when true).
  uint32_t addLocalAsyncTask(uint32_t type, const JexObject& request, uint32_t delayMs, bool flag);
  JexClientTask* getTask(uint32_t id) const;
  // The first task of the type in the state (0: any state), or null.
  JexClientTask* getTaskByType(uint32_t type, JexClientTaskState state) const;
  // Puts a task not yet done in the final state with its response and error
  // and processes it at once.
  void finishTask(JexClientTask* task, JexClientTaskState state, const JexObject& response, int32_t errorCode);
  // Reports the completion to the client observer and deletes the task.
  void taskFinished(JexClientTask* task, bool notify);
  void cancelAllTasks();
  int32_t getTaskCount() const { return m_tasks.getSize(); }
  JexClientTask* getTaskAt(int32_t index) const { return m_tasks.get(index); }
  // Processes the task again after the delay unless it finishes first (a
  // blocking task's longest wait).
  void waitFor(JexClientTask* task, uint32_t delayMs);
  // Ends a task not yet done as cancelled, at once.
  void cancelTask(JexClientTask* task);

  virtual JexResult processTask(JexClientTask* task);
  void onTimer(void* cookie) override;

 protected:
  JexClientContext* m_context;

 private:
  // The connection manager's timer tasks: transition, socket time-out
  // check, keep-alive time-out check.
  void processConnectionTimerTask(JexClientConnectionManager* connection, JexClientTask* task);
  bool schedule(JexClientTask* task, uint32_t delayMs);
  int32_t indexOf(const JexClientTask* task) const;

  JexDynamicArray<JexClientTask*> m_tasks;
  uint32_t m_nextId;
};
