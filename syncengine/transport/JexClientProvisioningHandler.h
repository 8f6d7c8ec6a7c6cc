#pragma once
// The client's side of the provisioning protocol: binds the outcomes of the
// relay registration and challenge to the connection manager's connect
// task (done when the relay accepted the device, failed with the reason to
// retry or give up otherwise), the outcomes of requests made for a client
// task (the token is its id) to that task, and the relay's notifications to
// the accounts. Owned by the transport manager; main thread only; logs to
// "qxapi".

#include "JexClientProvisioningContentHandler.h"

class JexClientAccount;
class JexClientTask;
class JexClientTransportManager;

class JexClientProvisioningHandler : public JexClientProvisioningContentHandler {
 public:
  explicit JexClientProvisioningHandler(JexClientTransportManager* manager);

  void relayRegistrationCompleteCallback(const JexError& error) override;
  void relayRegistrationInvalidCallback(const JexError& error) override;
  void relayChallengeInvalidCallback(const JexError& error) override;
  // These finish the client task whose id is the token.
  void registerEndpointCallback(void* token, const JexError& error) override;
  void getNackCodeDetailsCallback(void* token, const JexError& error, long details) override;
  void getAvailableConnectorsCallback(void* token, const JexError& error, const JexIntArrayMap& record) override;
  void getAddIspServerCallback(void* token, const JexError& error, const JexIntArrayMap& record) override;
  void validateURLCallback(void* token, const JexError& error, const JexString& url) override;
  void lookupServiceCallback(void* token, const JexError& error, const JexTransportAddress* address,
                             int scope) override;
  void loginStatusCallback(void* token, const JexTransportAddress* address, const JexError& error,
                           const JexObjectList& services, const JexIntArrayMap& parameters, bool exclusive,
                           const JexObjectList& list) override;
  void sendMarketingMailCallback(void* token, const JexError& error) override;
  void getInstanceBrandSettingsCallback(void* token, const JexError& error, const JexIntArrayMap& record) override;

  JexResult reloginRequiredNotification(const JexTransportAddress* source, const JexTransportAddress* destination,
                                        bool silent, JexError error) override;
  JexResult wipeDeviceNotification(const JexTransportAddress* source,
                                   const JexTransportAddress* destination) override;
  JexResult fullDataRecoveryNotification(const JexTransportPacketHeader* header, void* token,
                                         JexIntArrayMap& record) override;
  JexResult SetMSISDNNotification(JexIntArrayMap record) override;
  void FetchPasswordNotification(const JexTransportPacketHeader* header, void* token,
                                 JexIntArrayMap& record) override;

  // 12 (worth retrying) for no error and the codes 100 and 106, else 11.
  static uint8_t getRelayFailureReason(const JexError& error);

 protected:
  JexClientConfig* pinConfig() override;

 private:
  void relayInvalid(const char* what, const JexError& error);
  // The unfinished task whose id is the token, or null.
  JexClientTask* pendingTask(void* token);
  // Finishes the token's task: failed with the error (logged), or done
  // with the response (logged when a text is given).
  void finish(void* token, bool failed, const JexError& error, const JexObject& response, const char* failure,
              const char* success);
  JexClientAccount* accountOf(const JexTransportAddress* destination);

  JexClientTransportManager* m_manager;
};
