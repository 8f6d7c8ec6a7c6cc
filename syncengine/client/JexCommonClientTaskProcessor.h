#pragma once
// The platform task processor: device-wide jobs (contacts reset, message
// soft delete, conversation building, memory check) outside the tree of the
// context, accounts and services. It has its own id counter with the same
// rule as the context's; its tasks still reach the timer queue through the
// context. The platform subclass runs the job types. Owned by the platform
// context; main thread only.

#include "JexClientTaskProcessor.h"

class JexCommonClientTaskProcessor : public JexClientTaskProcessor {
 public:
  explicit JexCommonClientTaskProcessor(JexClientContext* context);
  ~JexCommonClientTaskProcessor() override;
  // The platform's processor for the context.
  static JexClientTaskProcessor* newClientTaskProcessor(JexClientContext* context);

  uint32_t getNextTaskId() override;
  // The shared frame: waiting without an answer succeeds, a cancel request
  // ends cancelled, final states complete; new tasks of unknown types stay.
  JexResult processTask(JexClientTask* task) override;
  JexClientContext* getContext() override { return m_context; }
  const JexClientContext* getContext() const override { return m_context; }

 protected:
  JexClientContext* m_context;

 private:
  uint32_t m_lastTaskId;
};
