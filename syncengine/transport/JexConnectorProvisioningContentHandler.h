#pragma once
// The connector side of the provisioning contents: the peer that serves
// accounts behind the relay. It registers the connector with the directory
// service, manages staged and registered accounts, asks for its
// subscription and for the recovery of its client list, answers the
// devices' logins (at once or later through loginComplete), sends devices
// the relay notifications and renews a device's endpoint key. Abstract: a
// connector supplies the callbacks. Main thread only; logs to "qxapi".

#include <map>
#include <memory>

#include "JexArrayMap.h"
#include "JexDateTime.h"
#include "JexProvisioningContentHandler.h"
#include "JexTransportPacketHeader.h"

class JexConnectorProvisioningContentHandler : public JexProvisioningContentHandler {
 public:
  JexConnectorProvisioningContentHandler(JexTransportMultiplexer* multiplexer, JexTransportSettings* settings,
                                         uint32_t nocId);
  using JexProvisioningContentHandler::dataReceived;
  using JexProvisioningContentHandler::requestReceived;
  using JexProvisioningContentHandler::responseReceived;

  virtual void registerConnectorCallback(void* token, const JexError& error, long connectorId,
                                         const JexString& url) = 0;
  virtual void unregisterConnectorCallback(void* token, const JexError& error) = 0;
  virtual void addStagedAccountCallback(void* token, const JexError& error, const JexString& text) = 0;
  virtual void updateAccountCallback(void* token, const JexError& error) = 0;
  virtual void deleteAccountCallback(void* token, const JexError& error) = 0;
  virtual void deleteStagedAccountCallback(void* token, const JexError& error) = 0;
  virtual void updateStagedAccountCallback(void* token, const JexError& error, const JexString& text) = 0;
  virtual void getConnectorSubscriptionInfoCallback(void* token, const JexError& error, long value55,
                                                    const JexDateTime& date56, long value75) = 0;
  virtual void recoverClientListCallback(void* token, const JexError& error, JexObjectList clients,
                                         JexArrayMap stagedAccounts) = 0;
  virtual void renewEncryptionKeyCallback(void* token, const JexError& error) = 0;
  virtual void fullDataRecoveryCallback(void* token, const JexError& error) = 0;
  virtual void updateConnectorSubscriptionNotification(const JexTransportPacketHeader* header, void* token,
                                                       JexIntArrayMap& record) = 0;
  virtual void updateConnectorInfoNotification(const JexTransportPacketHeader* header, void* token,
                                               JexIntArrayMap& record) = 0;

  // Directory requests. Null strings and blobs stay out of the record.
  JexResult sendRegisterConnectorWithConnectorId(uint8_t instance, void* token, int16_t scope, const JexString& name,
                                                 const JexString& value85, const JexString& email,
                                                 const JexString& msisdn, const JexString& value84,
                                                 const JexString& value83, const JexString& password,
                                                 const JexString& value32);
  JexResult sendUpdateConnectorInfo(uint8_t instance, void* token, const JexString& name, const JexString& value85,
                                    const JexString& email, const JexString& msisdn, const JexString& value84,
                                    const JexString& value83);
  JexResult sendUnregisterConnector(uint8_t instance, void* token);
  JexResult sendAddStagedAccount(uint8_t instance, void* token, const JexString& userName, const JexString& key26);
  JexResult sendDeleteStagedAccount(uint8_t instance, void* token, const JexString& key26);
  JexResult sendUpdateStagedAccount(uint8_t instance, void* token, const JexString& userName, const JexString& key26,
                                    bool flag);
  JexResult sendUpdateAccount(uint8_t instance, void* token, uint32_t nocId, uint32_t hostId, uint8_t instanceId,
                              const JexString& userName, const JexString& value29, const JexString& email,
                              const JexBlob& value77, const JexObject& value86);
  JexResult sendDeleteAccount(uint8_t instance, void* token, uint32_t nocId, uint32_t hostId, uint8_t instanceId);
  JexResult sendGetConnectorSubscriptionInfo(uint8_t instance, void* token);
  JexResult sendRecoverClientList(uint8_t instance, void* token, const JexObjectList& clients,
                                  const JexArrayMap& stagedAccounts);

  // Messages to a device.
  JexResult sendReloginRequired(uint8_t instance, JexTransportDeliveryObserver* observer, void* token,
                                const JexTransportAddress* device, bool flag, const JexError& error);
  JexResult sendLogout(uint8_t instance, JexTransportDeliveryObserver* observer, void* token,
                       const JexTransportAddress* device);
  JexResult sendWipeDevice(uint8_t instance, JexTransportDeliveryObserver* observer, void* token,
                           const JexTransportAddress* device);
  JexResult sendFullDataRecovery(uint8_t instance, void* token, const JexTransportAddress* device);
  JexResult sendFullDataRecovery(uint8_t instance, void* token, const JexTransportAddress* device, int16_t value76);

  // Key renewal with a device: a new key agreement, then the device's
  // nonce sent back sealed under the new key; in force once confirmed.
  JexResult sendRenewEncryptionKey(uint8_t instance, void* token, const JexTransportAddress* device);
  void handleRenewEnecryptionKeyResponse(const JexTransportPacketHeader* header, void* token,
                                         const JexIntArrayMap& response);
  void handleValidateEncryptionKeyResponse(const JexTransportPacketHeader* header, void* token,
                                           const JexIntArrayMap& response);

  // A device's login, answered when the settings complete it.
  JexResult handleLogin(const JexTransportPacketHeader* header, void* token, const JexIntArrayMap& request);
  JexResult loginComplete(void* token, const JexError& error, const JexObjectList& services, bool exclusive,
                          const JexIntArrayMap& record67, const JexObjectList& list78);

  void doCallBack(void* token, const JexTransportAddress* address, const JexError& error,
                  uint16_t callbackId) override;

 protected:
  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexIntArrayMap& record) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexIntArrayMap& record) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexIntArrayMap& record) override;

 private:
  JexResult sendDirectoryRequest(uint8_t instance, void* token, uint16_t commandId, const JexIntArrayMap& record,
                                 uint16_t callbackId);
  JexResult sendToDevice(uint8_t instance, JexTransportDeliveryObserver* observer, void* token,
                         const JexTransportAddress* device, uint16_t contentId, uint16_t commandId,
                         const JexIntArrayMap& record, bool trigger);
  // An empty notice; through the unattended delivery when no observer waits.
  JexResult sendNotice(uint8_t instance, JexTransportDeliveryObserver* observer, void* token,
                       const JexTransportAddress* device, uint16_t contentId, uint16_t commandId);
  // The directory responses; false for another command.
  bool routeDirectoryResponse(void* token, const JexTransportPacketHeader* header, uint16_t commandId,
                              const JexIntArrayMap& record);
  void handleRegisterConnectorResponse(const JexTransportPacketHeader* header, void* token,
                                       const JexIntArrayMap& record);

  // Logins awaiting their answer: the request's header, by token.
  std::map<void*, std::unique_ptr<JexTransportPacketHeader>> m_pendingLogins;
  // Renewed keys awaiting the device's confirmation, by device.
  JexTransportAddressTable<JexEndpointInfo> m_pendingRenewedEndpoints;
};
