#pragma once
// The device side of the provisioning contents: account login and logout,
// the directory-service requests (available connectors, service look-up,
// marketing mail, mail-server settings, URL validation, brand settings) and
// their answers as callbacks, and the relay's notifications (logout, relogin
// required, wipe, MSISDN, full data recovery, password fetch) handed to the
// subclass. Requests that change an account or reveal its secrets are taken
// only from the account's own endpoint and only encrypted; Set MSISDN only
// from the relay's directory. Main thread only; logs to "qxapi".

#include "JexProvisioningContentHandler.h"

class JexClientProvisioningContentHandler : public JexProvisioningContentHandler {
 public:
  using JexProvisioningContentHandler::JexProvisioningContentHandler;
  // The multiplexer's stream entry points stay reachable beside the record
  // overrides below.
  using JexProvisioningContentHandler::dataReceived;
  using JexProvisioningContentHandler::requestReceived;
  using JexProvisioningContentHandler::responseReceived;

  virtual void getAvailableConnectorsCallback(void* token, const JexError& error, const JexIntArrayMap& record) = 0;
  virtual void getAddIspServerCallback(void* token, const JexError& error, const JexIntArrayMap& record) = 0;
  virtual void validateURLCallback(void* token, const JexError& error, const JexString& url) = 0;
  virtual void lookupServiceCallback(void* token, const JexError& error, const JexTransportAddress* address,
                                     int scope) = 0;
  virtual void loginStatusCallback(void* token, const JexTransportAddress* address, const JexError& error,
                                   const JexObjectList& services, const JexIntArrayMap& parameters, bool exclusive,
                                   const JexObjectList& list) = 0;
  virtual void sendMarketingMailCallback(void* token, const JexError& error) = 0;
  virtual void getInstanceBrandSettingsCallback(void* token, const JexError& error, const JexIntArrayMap& record) = 0;
  virtual JexResult reloginRequiredNotification(const JexTransportAddress* source,
                                                const JexTransportAddress* destination, bool silent,
                                                JexError error) = 0;
  virtual JexResult wipeDeviceNotification(const JexTransportAddress* source,
                                           const JexTransportAddress* destination) = 0;
  virtual JexResult fullDataRecoveryNotification(const JexTransportPacketHeader* header, void* token,
                                                 JexIntArrayMap& record) = 0;
  virtual JexResult SetMSISDNNotification(JexIntArrayMap record) = 0;
  virtual void FetchPasswordNotification(const JexTransportPacketHeader* header, void* token,
                                         JexIntArrayMap& record) = 0;

  virtual JexResult sendGetAvailableConnectors(uint8_t instance, void* token, const JexObjectList& first,
                                               const JexObjectList& second, bool flag);
  virtual JexResult sendLookupService(uint8_t instance, void* token, uint16_t scope, JexString& name);
  virtual JexResult sendMarketingMail(uint8_t instance, void* token, JexString& email);

  // Strings left null and numbers of -1 stay out of the record.
  JexResult sendLogin(uint8_t instance, void* token, const JexTransportAddress* relayAddress,
                      const JexString& enterprise, int16_t scope, const JexString& userName,
                      const JexString& password, const JexString& email, int32_t ispServerId, int32_t ispType,
                      const JexString& url, bool allowSelfSignedCertificate, const JexString& smtpUserName,
                      const JexString& smtpPassword, int64_t value28);
  JexResult sendLogout(uint8_t instance, JexTransportDeliveryObserver* observer, void* token,
                       const JexTransportAddress* address);
  // An empty record without settings; the directory without an address.
  JexResult sendAddIspServer(uint8_t instance, void* token, const JexTransportAddress* address,
                             const JexIntArrayMap* settings);
  JexResult sendValidateURL(uint8_t instance, void* token, const JexString& url, int16_t scope);
  JexResult sendGetInstanceBrandSettings(uint8_t instance, void* token, const JexString& name);

  void doCallBack(void* token, const JexTransportAddress* address, const JexError& error,
                  uint16_t callbackId) override;

  // Key renewal asked by a connector: a new key agreement held pending with
  // a nonce, then put in force once the connector returns the nonce sealed
  // under the new key.
  JexResult handleRenewEncryptionKey(const JexTransportPacketHeader* header, void* token,
                                     const JexIntArrayMap& request);
  JexResult handleValidateEncryptionKey(const JexTransportPacketHeader* header, void* token,
                                        const JexIntArrayMap& request);

 protected:
  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexIntArrayMap& record) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexIntArrayMap& record) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexIntArrayMap& record) override;
  // True when the message came under encryption from the endpoint of the
  // account of its destination's instance (the instance id not compared).
  bool fromOwnEndpoint(const JexTransportPacketHeader* header);
  // A password fetch from elsewhere is refused with "Invalid source".
  uint8_t requestRefusal(const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId) override;

 private:
  // Sends a renewal answer (request id copied) in the clear.
  JexResult answerRenewal(const JexTransportPacketHeader* header, void* token, const JexIntArrayMap& request,
                          JexIntArrayMap& response, uint16_t commandId);
  JexResult sendDirectoryRequest(uint8_t instance, void* token, uint16_t commandId, const JexIntArrayMap& record,
                                 uint16_t callbackId, const JexTransportAddress* address = nullptr);
  // The data notifications of contents 3 and 4; false for another command.
  // refused: it came from a source that may not send it.
  bool handleNotification(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                          uint16_t commandId, JexIntArrayMap& record, JexResult* result, bool* refused);
};
