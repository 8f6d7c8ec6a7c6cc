#pragma once
// The task processor the client context makes through its factory; the
// common handling is the base's, the platform subclass adds its own tasks.

#include "JexClientTaskProcessor.h"

class JexCommonClientTaskProcessor : public JexClientTaskProcessor {
 public:
  explicit JexCommonClientTaskProcessor(JexClientContext* context) : JexClientTaskProcessor(context) {}
  // The platform's processor for the context.
  static JexClientTaskProcessor* newClientTaskProcessor(JexClientContext* context);
};
