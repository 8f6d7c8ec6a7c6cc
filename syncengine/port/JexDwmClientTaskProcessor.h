#pragma once
// The handset's task processor: adds the periodic memory check (task type
// 260), each run queuing the next after general/mc_interval seconds.

#include "JexCommonClientTaskProcessor.h"

class JexDwmClientTaskProcessor : public JexCommonClientTaskProcessor {
 public:
  explicit JexDwmClientTaskProcessor(JexClientContext* context) : JexCommonClientTaskProcessor(context) {}
  JexResult processTask(JexClientTask* task) override;
  void logMemoryCheck();
};
