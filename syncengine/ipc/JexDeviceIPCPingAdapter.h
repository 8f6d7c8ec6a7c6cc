#pragma once
// The "Ping" adapter: registers a local push service (description and key
// with three further strings) with the engine's ping service and withdraws
// it. The ping account (252) is made ready on first use: created, its ping
// service activated, the connectors fetched and the account registered with
// the first. Register requests are worked off one at a time, first in
// first out; each client's answer is held under the task that stands for
// its request and sent when the request's chain of tasks ends. Ping
// messages the service receives go to every client as "Event.Ping". Main
// thread only; logs to "IPC.Ping".

#include <cstdint>
#include <memory>
#include <vector>

#include "JexDeviceIPCServerAdapter.h"
#include "JexIntArrayMap.h"

class JexDeviceIPCPingAdapter : public JexDeviceIPCServerAdapter {
 public:
  struct RegisterRequestInfo {
    JexIntArrayMap request;
    uint32_t taskId = 0;
    // The entry's task is only the one-hour placeholder.
    bool waiting = true;
  };

  explicit JexDeviceIPCPingAdapter(JexClientContext* context);
  ~JexDeviceIPCPingAdapter() override;

  void handleTaskCompletion(JexClientTask* task) override;

  JexError handleRegister(const JexString& description, const JexString& key, const JexString& s3,
                          const JexString& s4, const JexString& s5, JexObject& result);
  JexError handleUnregister(const JexString& description, const JexString& key, const JexString& s3,
                            const JexString& s4, JexObject& result);
  JexError addRegisterRequest(const JexIntArrayMap& request);
  bool isGSDOrMSISDNValidationRunning() const;
  JexError checkSendMSISDNValidation(bool& started);
  bool isValidTaskInQueue(JexClientTask* task) const;
  // The first queued entry of the description and key (case ignored); -1.
  long findRegisterRequest(const JexString& description, const JexString& key) const;
  void startNextRegisterRequest();
  // The head's chain goes on with the task; one that could not be started
  // (1 or 2) finishes the head with the failure.
  void updateCurrentRegisterRequest(uint32_t taskId);
  // The head's request is over: its client gets the error (null: success)
  // and the next request starts.
  void finishCurrentRegisterRequest(const JexError& error);
  void cancelRegisterRequest(long index, const JexError& error);
  void cancelAllRegisterRequests(const JexError& error);
  size_t getQueueSize() const { return m_queue.size(); }

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& result) override;

 private:
  // Re-files the held answer of oldId under newId; false when newId is no
  // task (the client then got the failure).
  bool moveHeldAnswer(uint32_t oldId, uint32_t newId);
  void answerHeld(uint32_t taskId, const JexError& error);
  void completeAccountCreate(JexClientTask* task, const JexError& error);
  void completeConnectors(JexClientTask* task, const JexError& error);
  void completeRegistration(const JexError& error);

  std::vector<std::unique_ptr<RegisterRequestInfo>> m_queue;
};
