#pragma once
// The client context's observer: told of connection events, client
// notifications and finished tasks. The common observer does nothing; the
// platform subclass reacts. Owned by the client context; main thread only.

#include <cstdint>

#include "JexObject.h"

class JexClientContext;
class JexClientTask;

class JexClientObserver {
 public:
  virtual ~JexClientObserver() {}
  virtual void handleConnectionEvent(uint8_t state, uint8_t reason) {}
  virtual void handleClientNotification(uint32_t id, const JexObject& value) {}
  virtual void handleTaskCompletion(JexClientTask* task) {}
};

class JexCommonClientObserver : public JexClientObserver {
 public:
  explicit JexCommonClientObserver(JexClientContext* context) : m_context(context) {}
  // The platform's observer for the context.
  static JexClientObserver* newClientObserver(JexClientContext* context);
  // A wipe ordered by the server (10) removes every account and its data;
  // a contacts service that started (12) resets its account's contacts
  // with a new upload; an MSISDN found by SMS (22) goes to the platform
  // context; a validation asked for (25) starts when the engine has a
  // validation method.
  void handleClientNotification(uint32_t id, const JexObject& value) override;

 protected:
  JexClientContext* m_context;
};
