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

 protected:
  JexClientContext* m_context;
};
