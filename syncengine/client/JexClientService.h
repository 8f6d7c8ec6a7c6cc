#pragma once
// A service of one account (resources, mail, contacts, ...): the task
// processor below its account for one content id. Its tasks run on the
// engine's timer queue like every other; the account creates, initialises
// (task 501) and takes it down (task 502), and owns it. The sync services
// derive from it. Main thread only.

#include <cstdint>

#include "JexClientTaskProcessor.h"

class JexClientAccount;
class JexTransportContentHandler;

// The service's task types.
constexpr uint32_t JEX_TASK_SERVICE_PREPARE_FOR_RESUME = 38;
constexpr uint32_t JEX_TASK_SERVICE_INITIALIZE = 501;
constexpr uint32_t JEX_TASK_SERVICE_UNINITIALIZE = 502;

class JexClientService : public JexClientTaskProcessor {
 public:
  JexClientService(JexClientAccount* account, uint16_t serviceId);
  // Takes the service's tasks off the timer queue.
  ~JexClientService() override;

  // Task ids come from the context, through the account.
  uint32_t getNextTaskId() override;
  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  JexClientContext* getContext() override;
  const JexClientContext* getContext() const override;
  JexClientTaskProcessor* getParentProcessor() override;
  const JexClientTaskProcessor* getParentProcessor() const override;
  JexResult registerAsyncHandlers() override { return JEX_S_OK; }
  JexResult unregisterAsyncHandlers() override { return JEX_S_OK; }

  virtual void start() {}
  virtual JexResult processReconnect(bool) { return JEX_S_OK; }
  virtual JexResult sendPendingData() { return JEX_S_OK; }
  // The account destroys the service (and its data when asked).
  virtual void release(bool removeData);
  void release() override { release(false); }
  virtual void timeoutPendingData() {}
  virtual bool hasCompletedDataInitialization() { return true; }
  virtual void restartDataInitialization() {}
  virtual bool hasPendingData() { return false; }
  virtual bool hasHighPriorityPendingData(bool) { return false; }
  // 0 a plain service, 1 a sync service (with database, data store, change
  // log and send scheduler).
  virtual int getClientServiceType() { return 0; }

  // Marker tasks 37 and 38: the service is preparing for a pause while an
  // unfinished task 37 exists.
  void prepareForPause();
  void prepareForResume();
  bool isPreparingForPause() const;
  // The relay link is gone: a pause being prepared has nothing more to tell
  // the relay, and its preparation ends.
  void endPreparationForPause();

  JexClientAccount* getAccount() const { return m_account; }
  uint16_t getServiceId() const { return m_serviceId; }
  bool isInitialized() const { return m_initialized; }
  void setInitialized(bool initialized) { m_initialized = initialized; }
  // The transport content handler that takes the service's packets; the
  // service owns it.
  using JexClientTaskProcessor::setContentHandler;

 protected:
  // The unfinished task of the type on this service, or null.
  JexClientTask* getUnfinishedTask(uint32_t type) const;

 private:
  void initializeFromTask(JexClientTask* task);
  void uninitializeFromTask(JexClientTask* task);

  JexClientAccount* m_account;
  uint16_t m_serviceId;
  bool m_initialized = false;
};
