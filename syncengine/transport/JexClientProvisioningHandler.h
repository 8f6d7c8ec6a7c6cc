#pragma once
// The client's side of the provisioning protocol: binds the outcomes of the
// relay registration and challenge to the connection manager's connect
// task (done when the relay accepted the device, failed with the reason to
// retry or give up otherwise), and the outcomes of requests made for a
// client task to that task. Owned by the transport manager; main thread
// only; logs to "qxapi".

#include "JexProvisioningContentHandler.h"

class JexClientTask;
class JexClientTransportManager;

class JexClientProvisioningHandler : public JexProvisioningContentHandler {
 public:
  explicit JexClientProvisioningHandler(JexClientTransportManager* manager);

  void relayRegistrationCompleteCallback(const JexError& error) override;
  void relayRegistrationInvalidCallback(const JexError& error) override;
  void relayChallengeInvalidCallback(const JexError& error) override;
  // These finish the client task whose id is the token.
  void registerEndpointCallback(void* token, const JexError& error) override;
  void getNackCodeDetailsCallback(void* token, const JexError& error, long details) override;

  // 12 (worth retrying) for no error and the codes 100 and 106, else 11.
  static uint8_t getRelayFailureReason(const JexError& error);

 protected:
  JexClientConfig* pinConfig() override;

 private:
  void relayInvalid(const char* what, const JexError& error);
  // The unfinished task whose id is the token, or null.
  JexClientTask* pendingTask(void* token);

  JexClientTransportManager* m_manager;
};
