#pragma once
// The handset's client observer: once the local servers run it starts the
// companion agent application, each time one listens it writes the ports
// they took, after a service directory lookup it rewrites the info file,
// and after every task it flushes the log file.
// Owned by the client context; main thread only.

#include "JexClientObserver.h"

class JexDwmClientObserver : public JexCommonClientObserver {
 public:
  explicit JexDwmClientObserver(JexClientContext* context) : JexCommonClientObserver(context) {}
  void handleClientNotification(uint32_t id, const JexObject& value) override;
  void handleTaskCompletion(JexClientTask* task) override;
};
