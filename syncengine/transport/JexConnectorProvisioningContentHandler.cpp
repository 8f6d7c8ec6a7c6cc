#include "JexConnectorProvisioningContentHandler.h"

#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSerializable.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportSettings.h"
#include "JexUnattendedDeliveryManager.h"

namespace {
// Directory service (content 2) commands.
constexpr uint16_t kCmdRegisterConnector = 5;
constexpr uint16_t kCmdRegisterConnectorResponse = 6;
constexpr uint16_t kCmdAddStagedAccount = 7;
constexpr uint16_t kCmdAddStagedAccountResponse = 8;
constexpr uint16_t kCmdUpdateAccount = 9;
constexpr uint16_t kCmdUpdateAccountResponse = 10;
constexpr uint16_t kCmdDeleteAccount = 11;
constexpr uint16_t kCmdDeleteAccountResponse = 12;
constexpr uint16_t kCmdUnregisterConnector = 13;
constexpr uint16_t kCmdUnregisterConnectorResponse = 14;
constexpr uint16_t kCmdDeleteStagedAccount = 19;
constexpr uint16_t kCmdDeleteStagedAccountResponse = 20;
constexpr uint16_t kCmdUpdateStagedAccount = 21;
constexpr uint16_t kCmdUpdateStagedAccountResponse = 22;
constexpr uint16_t kCmdGetSubscriptionInfo = 25;
constexpr uint16_t kCmdGetSubscriptionInfoResponse = 26;
constexpr uint16_t kCmdRecoverClientList = 27;
constexpr uint16_t kCmdRecoverClientListResponse = 28;
constexpr uint16_t kCmdConnectorInfo = 31;
// Provision (content 3) and authenticate (content 4) commands.
constexpr uint16_t kCmdWipeDevice = 4;
constexpr uint16_t kCmdUpdateConnectorSubscription = 7;
constexpr uint16_t kCmdRenewResponse = 10;
constexpr uint16_t kCmdValidateResponse = 12;
constexpr uint16_t kCmdFullDataRecovery = 13;
constexpr uint16_t kCmdLogin = 1;
constexpr uint16_t kCmdLoginStatus = 2;
constexpr uint16_t kCmdLogout = 3;
constexpr uint16_t kCmdReloginRequired = 4;

constexpr uint16_t kCallbackNackDetails = 3;
constexpr uint16_t kCallbackRegister = 4;
constexpr uint16_t kCallbackAddStaged = 5;
constexpr uint16_t kCallbackUpdateAccount = 6;
constexpr uint16_t kCallbackDeleteAccount = 7;
constexpr uint16_t kCallbackUnregister = 8;
constexpr uint16_t kCallbackDeleteStaged = 9;
constexpr uint16_t kCallbackUpdateStaged = 10;
constexpr uint16_t kCallbackSubscription = 11;
constexpr uint16_t kCallbackRecover = 12;
constexpr uint16_t kCallbackRenew = 13;
constexpr uint16_t kCallbackValidate = 14;
constexpr uint16_t kCallbackFullDataRecovery = 15;

constexpr uint8_t kNackNone = 255;
constexpr JexResult kNotFinished = 0x10002;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

JexString orEmpty(const JexString& text) { return text.isNull() ? JexString(u"") : text; }

void putIfGiven(JexIntArrayMap& record, int32_t key, const JexString& text) {
  if (!text.isNull()) record.put(key, text);
}

// The connector's six descriptive texts, shared by registration and the
// connector information update.
void putConnectorTexts(JexIntArrayMap& record, const JexString& name, const JexString& value85,
                       const JexString& email, const JexString& msisdn, const JexString& value84,
                       const JexString& value83) {
  record.put(11, orEmpty(name));
  record.put(85, orEmpty(value85));
  record.put(12, orEmpty(email));
  record.put(26, orEmpty(msisdn));
  record.put(84, orEmpty(value84));
  record.put(83, orEmpty(value83));
}

void putAccountAddress(JexIntArrayMap& record, uint32_t nocId, uint32_t hostId, uint8_t instanceId) {
  record.putInt(16, static_cast<int32_t>(nocId));
  record.putInt(17, static_cast<int32_t>(hostId));
  record.putShort(30, instanceId);
}
}  // namespace

JexConnectorProvisioningContentHandler::JexConnectorProvisioningContentHandler(JexTransportMultiplexer* multiplexer,
                                                                               JexTransportSettings* settings,
                                                                               uint32_t nocId)
    : JexProvisioningContentHandler(multiplexer, settings, nocId) {}

JexResult JexConnectorProvisioningContentHandler::sendDirectoryRequest(uint8_t instance, void* token,
                                                                       uint16_t commandId,
                                                                       const JexIntArrayMap& record,
                                                                       uint16_t callbackId) {
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(instance, &getDirectoryAddress(), JEX_CONTENT_DIRECTORY_SERVICE, commandId,
                                    &payload, newObserver(callbackId), token, false, 1, false, nullptr);
}

JexResult JexConnectorProvisioningContentHandler::sendRegisterConnectorWithConnectorId(
    uint8_t instance, void* token, int16_t scope, const JexString& name, const JexString& value85,
    const JexString& email, const JexString& msisdn, const JexString& value84, const JexString& value83,
    const JexString& password, const JexString& value32) {
  JexIntArrayMap record(9);
  record.putShort(10, scope);
  putConnectorTexts(record, name, value85, email, msisdn, value84, value83);
  putIfGiven(record, 15, password);
  putIfGiven(record, 32, value32);
  return sendDirectoryRequest(instance, token, kCmdRegisterConnector, record, kCallbackRegister);
}

JexResult JexConnectorProvisioningContentHandler::sendUpdateConnectorInfo(uint8_t instance, void* token,
                                                                          const JexString& name,
                                                                          const JexString& value85,
                                                                          const JexString& email,
                                                                          const JexString& msisdn,
                                                                          const JexString& value84,
                                                                          const JexString& value83) {
  JexIntArrayMap record(6);
  putConnectorTexts(record, name, value85, email, msisdn, value84, value83);
  return sendDirectoryRequest(instance, token, kCmdConnectorInfo, record, kCallbackRegister);
}

JexResult JexConnectorProvisioningContentHandler::sendUnregisterConnector(uint8_t instance, void* token) {
  return sendDirectoryRequest(instance, token, kCmdUnregisterConnector, JexIntArrayMap(1), kCallbackUnregister);
}

JexResult JexConnectorProvisioningContentHandler::sendAddStagedAccount(uint8_t instance, void* token,
                                                                       const JexString& userName,
                                                                       const JexString& key26) {
  JexIntArrayMap record(2);
  record.put(20, orEmpty(userName));
  record.put(26, orEmpty(key26));
  return sendDirectoryRequest(instance, token, kCmdAddStagedAccount, record, kCallbackAddStaged);
}

JexResult JexConnectorProvisioningContentHandler::sendDeleteStagedAccount(uint8_t instance, void* token,
                                                                          const JexString& key26) {
  JexIntArrayMap record(1);
  record.put(26, orEmpty(key26));
  return sendDirectoryRequest(instance, token, kCmdDeleteStagedAccount, record, kCallbackDeleteStaged);
}

JexResult JexConnectorProvisioningContentHandler::sendUpdateStagedAccount(uint8_t instance, void* token,
                                                                          const JexString& userName,
                                                                          const JexString& key26, bool flag) {
  JexIntArrayMap record(3);
  record.put(20, orEmpty(userName));
  record.put(26, orEmpty(key26));
  record.putBoolean(61, flag);
  return sendDirectoryRequest(instance, token, kCmdUpdateStagedAccount, record, kCallbackUpdateStaged);
}

JexResult JexConnectorProvisioningContentHandler::sendUpdateAccount(uint8_t instance, void* token, uint32_t nocId,
                                                                    uint32_t hostId, uint8_t instanceId,
                                                                    const JexString& userName,
                                                                    const JexString& value29, const JexString& email,
                                                                    const JexBlob& value77,
                                                                    const JexObject& value86) {
  JexIntArrayMap record(8);
  putAccountAddress(record, nocId, hostId, instanceId);
  putIfGiven(record, 20, userName);
  putIfGiven(record, 29, value29);
  putIfGiven(record, 12, email);
  if (!value77.isNull()) record.put(77, value77);
  if (value86.getType() == JEX_TYPE_BOOLEAN) record.put(86, value86);
  return sendDirectoryRequest(instance, token, kCmdUpdateAccount, record, kCallbackUpdateAccount);
}

JexResult JexConnectorProvisioningContentHandler::sendDeleteAccount(uint8_t instance, void* token, uint32_t nocId,
                                                                    uint32_t hostId, uint8_t instanceId) {
  JexIntArrayMap record(3);
  putAccountAddress(record, nocId, hostId, instanceId);
  return sendDirectoryRequest(instance, token, kCmdDeleteAccount, record, kCallbackDeleteAccount);
}

JexResult JexConnectorProvisioningContentHandler::sendGetConnectorSubscriptionInfo(uint8_t instance, void* token) {
  return sendDirectoryRequest(instance, token, kCmdGetSubscriptionInfo, JexIntArrayMap(1), kCallbackSubscription);
}

JexResult JexConnectorProvisioningContentHandler::sendRecoverClientList(uint8_t instance, void* token,
                                                                        const JexObjectList& clients,
                                                                        const JexArrayMap& stagedAccounts) {
  JexIntArrayMap record(2);
  record.put(71, clients.isNull() ? JexObjectList() : clients);
  record.put(27, stagedAccounts.isNull() ? JexArrayMap() : stagedAccounts);
  return sendDirectoryRequest(instance, token, kCmdRecoverClientList, record, kCallbackRecover);
}

JexResult JexConnectorProvisioningContentHandler::sendToDevice(uint8_t instance, JexTransportDeliveryObserver* observer,
                                                               void* token, const JexTransportAddress* device,
                                                               uint16_t contentId, uint16_t commandId,
                                                               const JexIntArrayMap& record, bool trigger) {
  if (!device) return JEX_E_INVALID_PARAMETER;
  JexObjectSerializer payload(record);
  return m_multiplexer->sendData(instance, device, contentId, commandId, &payload, observer, token, false, false, 1,
                                 trigger, false, nullptr);
}

JexResult JexConnectorProvisioningContentHandler::sendReloginRequired(uint8_t instance,
                                                                      JexTransportDeliveryObserver* observer,
                                                                      void* token, const JexTransportAddress* device,
                                                                      bool flag, const JexError& error) {
  JexIntArrayMap record(2);
  record.putBoolean(51, flag);
  if (!error.isNull()) record.put(1, error);
  return sendToDevice(instance, observer, token, device, JEX_CONTENT_AUTHENTICATE, kCmdReloginRequired, record, true);
}

JexResult JexConnectorProvisioningContentHandler::sendNotice(uint8_t instance, JexTransportDeliveryObserver* observer,
                                                             void* token, const JexTransportAddress* device,
                                                             uint16_t contentId, uint16_t commandId) {
  // Without an observer nobody would learn of a loss: the manager carries
  // the message across a stop until the device takes it.
  if (device && !observer && m_unattendedDelivery) {
    JexIntArrayMap record(1);
    JexObjectSerializer payload(record);
    std::unique_ptr<JexEndpointInfo> info(m_settings->getEndpointInfo(instance, device, nullptr));
    return m_unattendedDelivery->deliverData(instance, device, contentId, commandId, &payload, false, false, 1, false,
                                             false, info.get());
  }
  return sendToDevice(instance, observer, token, device, contentId, commandId, JexIntArrayMap(1), false);
}

JexResult JexConnectorProvisioningContentHandler::sendLogout(uint8_t instance, JexTransportDeliveryObserver* observer,
                                                             void* token, const JexTransportAddress* device) {
  return sendNotice(instance, observer, token, device, JEX_CONTENT_AUTHENTICATE, kCmdLogout);
}

JexResult JexConnectorProvisioningContentHandler::sendWipeDevice(uint8_t instance,
                                                                 JexTransportDeliveryObserver* observer, void* token,
                                                                 const JexTransportAddress* device) {
  return sendNotice(instance, observer, token, device, JEX_CONTENT_PROVISION, kCmdWipeDevice);
}

JexResult JexConnectorProvisioningContentHandler::sendFullDataRecovery(uint8_t instance, void* token,
                                                                       const JexTransportAddress* device) {
  if (!device) return JEX_E_INVALID_PARAMETER;
  return sendToDevice(instance, newObserver(kCallbackFullDataRecovery), token, device, JEX_CONTENT_PROVISION,
                      kCmdFullDataRecovery, JexIntArrayMap(1), false);
}

JexResult JexConnectorProvisioningContentHandler::sendFullDataRecovery(uint8_t instance, void* token,
                                                                       const JexTransportAddress* device,
                                                                       int16_t value76) {
  if (!device) return JEX_E_INVALID_PARAMETER;
  JexIntArrayMap record(1);
  record.putShort(76, value76);
  return sendToDevice(instance, newObserver(kCallbackFullDataRecovery), token, device, JEX_CONTENT_PROVISION,
                      kCmdFullDataRecovery, record, false);
}

JexResult JexConnectorProvisioningContentHandler::handleLogin(const JexTransportPacketHeader* header, void* token,
                                                              const JexIntArrayMap& request) {
  m_pendingLogins[token] = std::make_unique<JexTransportPacketHeader>(*header);
  // The password goes to the settings and nowhere else: it is never logged.
  const JexError error = m_settings->login(
      &header->m_source, &header->m_destination, token, request.getString(22), request.getShort(10, -1),
      request.getString(20), request.getString(15), request.getString(12), request.getInt(34, 0),
      request.getString(24), request.getString(0x101009), request.getString(0x101008));
  if (!error.isNull() && error.getCode() == 0 && error.getResult() == kNotFinished) {
    if (JexLogger* l = log()) l->trace("The login is handled asynchronously (token %p)", token);
    return JEX_S_OK;
  }
  return loginComplete(token, error, JexObjectList(JexObject()), false, JexIntArrayMap(JexObject()),
                       JexObjectList(JexObject()));
}

JexResult JexConnectorProvisioningContentHandler::loginComplete(void* token, const JexError& error,
                                                                const JexObjectList& services, bool exclusive,
                                                                const JexIntArrayMap& record67,
                                                                const JexObjectList& list78) {
  auto pending = m_pendingLogins.find(token);
  if (pending == m_pendingLogins.end()) {
    if (JexLogger* l = log()) l->error("loginComplete called with nonexisting login token %p", token);
    return JEX_E_NOT_FOUND;
  }
  const std::unique_ptr<JexTransportPacketHeader> header = std::move(pending->second);
  m_pendingLogins.erase(pending);
  const uint8_t instance = header->m_destination.getInstanceId();
  JexIntArrayMap status(6);
  status.putShort(30, instance);
  if (!error.isNull()) status.put(1, error);
  if (!services.isNull()) status.put(53, services);
  if (!list78.isNull()) status.put(78, list78);
  if (!record67.isNull()) status.put(67, record67);
  status.putBoolean(66, exclusive);
  JexObjectSerializer payload(status);
  return m_multiplexer->sendResponse(instance, &header->m_source, JEX_CONTENT_AUTHENTICATE, kCmdLoginStatus, &payload,
                                     token, false, 1, false, nullptr);
}

JexResult JexConnectorProvisioningContentHandler::dataReceived(void* token, const JexTransportPacketHeader* header,
                                                               uint16_t contentId, uint16_t commandId,
                                                               JexIntArrayMap& record) {
  if (contentId == JEX_CONTENT_AUTHENTICATE && commandId == kCmdLogout) {
    m_settings->logout(&header->m_source, &header->m_destination);
  } else if (contentId == JEX_CONTENT_PROVISION && commandId == kCmdUpdateConnectorSubscription) {
    updateConnectorSubscriptionNotification(header, token, record);
  } else if (contentId == JEX_CONTENT_DIRECTORY_SERVICE && commandId == kCmdConnectorInfo) {
    updateConnectorInfoNotification(header, token, record);
  } else {
    return JexProvisioningContentHandler::dataReceived(token, header, contentId, commandId, record);
  }
  m_multiplexer->acknowledge(header->m_destination.getInstanceId(), &header->m_source, token, true, kNackNone);
  return JEX_S_OK;
}

JexResult JexConnectorProvisioningContentHandler::requestReceived(void* token, const JexTransportPacketHeader* header,
                                                                  uint16_t contentId, uint16_t commandId,
                                                                  JexIntArrayMap& record) {
  if (contentId == JEX_CONTENT_AUTHENTICATE && commandId == kCmdLogin) return handleLogin(header, token, record);
  if (JexLogger* l = log()) l->error("Unknown request contentId %ld for commandId %ld", (long)contentId, (long)commandId);
  return JEX_S_OK;
}

JexResult JexConnectorProvisioningContentHandler::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                                   uint16_t contentId, uint16_t commandId,
                                                                   JexIntArrayMap& record) {
  if (contentId == JEX_CONTENT_DIRECTORY_SERVICE && routeDirectoryResponse(token, header, commandId, record))
    return JEX_S_OK;
  if (contentId == JEX_CONTENT_PROVISION && commandId == kCmdRenewResponse) {
    handleRenewEnecryptionKeyResponse(header, token, record);
  } else if (contentId == JEX_CONTENT_PROVISION && commandId == kCmdValidateResponse) {
    handleValidateEncryptionKeyResponse(header, token, record);
  } else if (JexLogger* l = log()) {
    l->error("Unknown response commandId %ld for contentId %ld", (long)commandId, (long)contentId);
  }
  return JEX_S_OK;
}

bool JexConnectorProvisioningContentHandler::routeDirectoryResponse(void* token, const JexTransportPacketHeader* header,
                                                                    uint16_t commandId, const JexIntArrayMap& record) {
  const JexError error = record.getError(1);
  switch (commandId) {
    case kCmdRegisterConnectorResponse: handleRegisterConnectorResponse(header, token, record); return true;
    case kCmdUnregisterConnectorResponse: unregisterConnectorCallback(token, error); return true;
    case kCmdAddStagedAccountResponse:
      addStagedAccountCallback(token, error, record.getString(37, JexString(u"")));
      return true;
    case kCmdUpdateAccountResponse: updateAccountCallback(token, error); return true;
    case kCmdDeleteAccountResponse: deleteAccountCallback(token, error); return true;
    case kCmdDeleteStagedAccountResponse: deleteStagedAccountCallback(token, error); return true;
    case kCmdUpdateStagedAccountResponse:
      updateStagedAccountCallback(token, error, record.getString(37, JexString(u"")));
      return true;
    case kCmdGetSubscriptionInfoResponse:
      getConnectorSubscriptionInfoCallback(token, error, record.getInt(55, 0), record.getDateTime(56),
                                           record.getInt(75, -1));
      return true;
    case kCmdRecoverClientListResponse:
      recoverClientListCallback(token, error, record.getList(71), record.getArrayMap(27));
      return true;
    default: return false;
  }
}

void JexConnectorProvisioningContentHandler::handleRegisterConnectorResponse(const JexTransportPacketHeader* header,
                                                                             void* token,
                                                                             const JexIntArrayMap& record) {
  const JexTransportAddress local = m_settings->getLocalAddress();
  if (!header->m_destination.equalsBase(&local)) {
    if (JexLogger* l = log()) l->debug("received new address in register connector response");
    std::unique_ptr<JexEndpointInfo> relay(m_settings->getEndpointInfo(0, &getDirectoryAddress(), nullptr));
    m_settings->setRelayInfo(&header->m_destination, relay.get());
  }
  const JexError error = record.getError(1);
  if (!error.isNull()) {
    registerConnectorCallback(token, error, -1, JexString(u""));
    return;
  }
  registerConnectorCallback(token, error, record.getInt(18, -1), record.getString(24, JexString(u"")));
}

void JexConnectorProvisioningContentHandler::doCallBack(void* token, const JexTransportAddress* address,
                                                        const JexError& error, uint16_t callbackId) {
  const JexString none{JexObject()};
  switch (callbackId) {
    case kCallbackNackDetails: getNackCodeDetailsCallback(token, error, -1); return;
    case kCallbackRegister: registerConnectorCallback(token, error, -1, JexString(u"")); return;
    case kCallbackAddStaged: addStagedAccountCallback(token, error, none); return;
    case kCallbackUpdateAccount: updateAccountCallback(token, error); return;
    case kCallbackDeleteAccount: deleteAccountCallback(token, error); return;
    case kCallbackUnregister: unregisterConnectorCallback(token, error); return;
    case kCallbackDeleteStaged: deleteStagedAccountCallback(token, error); return;
    case kCallbackUpdateStaged: updateStagedAccountCallback(token, error, none); return;
    case kCallbackSubscription: getConnectorSubscriptionInfoCallback(token, error, -1, JexDateTime(), -1); return;
    case kCallbackRecover: recoverClientListCallback(token, error, JexObjectList(), JexArrayMap()); return;
    case kCallbackRenew:
    case kCallbackValidate: renewEncryptionKeyCallback(token, error); return;
    case kCallbackFullDataRecovery: fullDataRecoveryCallback(token, error); return;
    default: JexProvisioningContentHandler::doCallBack(token, address, error, callbackId);
  }
}
