// The device's provisioning requests, their answers and the relay's
// notifications.

#include "JexClientProvisioningContentHandler.h"

#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSerializable.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"
#include "JexTransportSettings.h"
#include "JexUnattendedDeliveryManager.h"

namespace {
// Record keys.
constexpr int32_t kKeyError = 1;
constexpr int32_t kKeyInstanceName = 5;
constexpr int32_t kKeyScope = 10;
constexpr int32_t kKeyName = 11;
constexpr int32_t kKeyEmail = 12;
constexpr int32_t kKeyPassword = 15;
constexpr int32_t kKeyNocId = 16;
constexpr int32_t kKeyHostId = 17;
constexpr int32_t kKeyUsername = 20;
constexpr int32_t kKeyFirstList = 21;
constexpr int32_t kKeyEnterprise = 22;
constexpr int32_t kKeyUrl = 24;
constexpr int32_t kKeyValue28 = 28;
constexpr int32_t kKeyInstanceId = 30;
constexpr int32_t kKeyIspServerId = 34;
constexpr int32_t kKeyIspType = 50;
constexpr int32_t kKeySilent = 51;
constexpr int32_t kKeyServices = 53;
constexpr int32_t kKeySelfSigned = 59;
constexpr int32_t kKeyExclusive = 66;
constexpr int32_t kKeyParameters = 67;
constexpr int32_t kKeyLoginList = 78;
constexpr int32_t kKeyFlag = 81;
constexpr int32_t kKeySecondList = 87;
constexpr int32_t kKeySmtpPassword = 0x101008;
constexpr int32_t kKeySmtpUsername = 0x101009;
constexpr int32_t kKeyLoginMarker = 0x101011;
constexpr int32_t kKeyAccountScope = 0x10280B;

// Commands of content 2 (directory service).
constexpr uint16_t kCmdGetConnectors = 1, kCmdGetConnectorsResponse = 2;
constexpr uint16_t kCmdLookupService = 3, kCmdLookupServiceResponse = 4;
constexpr uint16_t kCmdMarketingMail = 15, kCmdMarketingMailResponse = 16;
constexpr uint16_t kCmdAddIspServer = 17, kCmdAddIspServerResponse = 18;
constexpr uint16_t kCmdValidateUrl = 23, kCmdValidateUrlResponse = 24;
constexpr uint16_t kCmdBrandSettings = 33, kCmdBrandSettingsResponse = 34;
// Commands of content 4 (authenticate) and 3 (provision).
constexpr uint16_t kCmdLogin = 1, kCmdLoginStatus = 2, kCmdLogout = 3, kCmdReloginRequired = 4;
constexpr uint16_t kCmdFetchPassword = 5;
constexpr uint16_t kCmdWipeDevice = 4, kCmdSetMsisdn = 8, kCmdRenewKey = 9, kCmdValidateKey = 11;
constexpr uint16_t kCmdFullDataRecovery = 13;

constexpr uint16_t kCallbackLookup = 16, kCallbackLogin = 17, kCallbackConnectors = 18, kCallbackMarketing = 19;
constexpr uint16_t kCallbackAddIsp = 20, kCallbackValidateUrl = 21, kCallbackBrand = 22;
constexpr JexResult kQueued = 0x10003;
constexpr uint8_t kNackApplicationError = 255;
constexpr uint8_t kNackInvalidSource = 0x11;
constexpr uint32_t kDirectoryHost = 1;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

// The mail-server settings an Add ISP Server request copies, with the type
// each is sent as.
enum class Kind { Short, Text, Flag };
struct IspKey {
  int32_t key;
  Kind kind;
};
constexpr IspKey kIspKeys[] = {
    {0x101003, Kind::Short}, {0x101005, Kind::Text}, {0x10100E, Kind::Short}, {0x101010, Kind::Flag},
    {0x101006, Kind::Text},  {0x10100F, Kind::Short}, {0x10100A, Kind::Flag}, {0x10100B, Kind::Flag},
    {0x10100C, Kind::Flag},  {0x101004, Kind::Text},  {0x10100D, Kind::Text}, {0x101007, Kind::Text},
    {0x101009, Kind::Text},  {0x101008, Kind::Text}};

void putText(JexIntArrayMap& record, int32_t key, const JexString& text) {
  if (!text.isNull()) record.put(key, text);
}
}  // namespace

JexResult JexClientProvisioningContentHandler::sendDirectoryRequest(uint8_t instance, void* token, uint16_t commandId,
                                                                    const JexIntArrayMap& record, uint16_t callbackId,
                                                                    const JexTransportAddress* address) {
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(instance, address ? address : &getDirectoryAddress(),
                                    JEX_CONTENT_DIRECTORY_SERVICE, commandId, &payload, newObserver(callbackId), token,
                                    false, 1, false, nullptr);
}

JexResult JexClientProvisioningContentHandler::sendGetAvailableConnectors(uint8_t instance, void* token,
                                                                          const JexObjectList& first,
                                                                          const JexObjectList& second, bool flag) {
  JexIntArrayMap record(3);
  if (!first.isNull()) record.put(kKeyFirstList, first);
  if (!second.isNull()) record.put(kKeySecondList, second);
  record.put(kKeyFlag, JexBoolean(flag));
  return sendDirectoryRequest(instance, token, kCmdGetConnectors, record, kCallbackConnectors);
}

JexResult JexClientProvisioningContentHandler::sendLookupService(uint8_t instance, void* token, uint16_t scope,
                                                                 JexString& name) {
  JexIntArrayMap record(2);
  record.put(kKeyScope, JexShort(static_cast<int16_t>(scope)));
  putText(record, kKeyName, name);
  return sendDirectoryRequest(instance, token, kCmdLookupService, record, kCallbackLookup);
}

JexResult JexClientProvisioningContentHandler::sendMarketingMail(uint8_t instance, void* token, JexString& email) {
  JexIntArrayMap record(1);
  putText(record, kKeyEmail, email);
  return sendDirectoryRequest(instance, token, kCmdMarketingMail, record, kCallbackMarketing);
}

JexResult JexClientProvisioningContentHandler::sendAddIspServer(uint8_t instance, void* token,
                                                                const JexTransportAddress* address,
                                                                const JexIntArrayMap* settings) {
  JexIntArrayMap record(16);
  if (settings && !settings->isNull()) {
    for (const IspKey& item : kIspKeys) {
      switch (item.kind) {
        case Kind::Short: record.put(item.key, JexShort(settings->getShort(item.key, 0))); break;
        case Kind::Flag: record.put(item.key, JexBoolean(settings->getBoolean(item.key, false))); break;
        case Kind::Text: record.put(item.key, settings->getString(item.key, JexString(u""))); break;
      }
    }
  }
  return sendDirectoryRequest(instance, token, kCmdAddIspServer, record, kCallbackAddIsp, address);
}

JexResult JexClientProvisioningContentHandler::sendValidateURL(uint8_t instance, void* token, const JexString& url,
                                                               int16_t scope) {
  if (JexLogger* l = log()) l->info("Sending a validation of URL");
  JexIntArrayMap record(2);
  putText(record, kKeyUrl, url);
  record.put(kKeyAccountScope, JexShort(scope));
  return sendDirectoryRequest(instance, token, kCmdValidateUrl, record, kCallbackValidateUrl);
}

JexResult JexClientProvisioningContentHandler::sendGetInstanceBrandSettings(uint8_t instance, void* token,
                                                                            const JexString& name) {
  if (JexLogger* l = log()) l->info("Sending a sendGetInstanceBrandSettings request");
  JexIntArrayMap record(1);
  putText(record, kKeyInstanceName, name);
  return sendDirectoryRequest(instance, token, kCmdBrandSettings, record, kCallbackBrand);
}

JexResult JexClientProvisioningContentHandler::sendLogin(
    uint8_t instance, void* token, const JexTransportAddress* relayAddress, const JexString& enterprise, int16_t scope,
    const JexString& userName, const JexString& password, const JexString& email, int32_t ispServerId, int32_t ispType,
    const JexString& url, bool allowSelfSignedCertificate, const JexString& smtpUserName, const JexString& smtpPassword,
    int64_t value28) {
  if (!relayAddress) return JEX_E_INVALID_PARAMETER;
  JexIntArrayMap record(14);
  putText(record, kKeyEnterprise, enterprise);
  putText(record, kKeyUsername, userName);
  putText(record, kKeyPassword, password);
  record.put(kKeyScope, JexShort(scope));
  putText(record, kKeyEmail, email);
  if (ispServerId != -1) record.put(kKeyIspServerId, JexInteger(ispServerId));
  if (ispType != -1) record.put(kKeyIspType, JexInteger(ispType));
  putText(record, kKeyUrl, url);
  if (!smtpUserName.isNull() || !smtpPassword.isNull()) {
    record.put(kKeySmtpUsername, smtpUserName);
    record.put(kKeySmtpPassword, smtpPassword);
  }
  if (allowSelfSignedCertificate) record.put(kKeySelfSigned, JexBoolean(true));
  if (value28 != -1) record.put(kKeyValue28, JexLong(value28));
  record.put(kKeyLoginMarker, JexBoolean(true));
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(instance, relayAddress, JEX_CONTENT_AUTHENTICATE, kCmdLogin, &payload,
                                    newObserver(kCallbackLogin), token, false, 1, false, nullptr);
}

JexResult JexClientProvisioningContentHandler::sendLogout(uint8_t instance, JexTransportDeliveryObserver* observer,
                                                          void* token, const JexTransportAddress* address) {
  if (!address) return JEX_E_INVALID_PARAMETER;
  JexIntArrayMap record(1);
  JexObjectSerializer payload(record);
  if (!observer && m_unattendedDelivery)
    return m_unattendedDelivery->deliverData(instance, address, JEX_CONTENT_AUTHENTICATE, kCmdLogout, &payload, false,
                                             false, 1, false, false, nullptr);
  return m_multiplexer->sendData(instance, address, JEX_CONTENT_AUTHENTICATE, kCmdLogout, &payload, observer, token,
                                 false, false, 1, false, false, nullptr);
}

void JexClientProvisioningContentHandler::doCallBack(void* token, const JexTransportAddress* address,
                                                     const JexError& error, uint16_t callbackId) {
  switch (callbackId) {
    case kCallbackLookup: lookupServiceCallback(token, error, nullptr, 0); return;
    case kCallbackLogin:
      loginStatusCallback(token, address, error, JexObjectList(), JexIntArrayMap(), false, JexObjectList());
      return;
    case kCallbackConnectors: getAvailableConnectorsCallback(token, error, JexIntArrayMap()); return;
    case kCallbackMarketing: sendMarketingMailCallback(token, error); return;
    case kCallbackAddIsp: getAddIspServerCallback(token, error, JexIntArrayMap()); return;
    case kCallbackValidateUrl: validateURLCallback(token, error, JexString(u"")); return;
    case kCallbackBrand: getInstanceBrandSettingsCallback(token, error, JexIntArrayMap()); return;
    default: JexProvisioningContentHandler::doCallBack(token, address, error, callbackId);
  }
}

JexResult JexClientProvisioningContentHandler::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                                uint16_t contentId, uint16_t commandId,
                                                                JexIntArrayMap& record) {
  const JexError error = record.getError(kKeyError);
  if (contentId == JEX_CONTENT_DIRECTORY_SERVICE) {
    switch (commandId) {
      case kCmdGetConnectorsResponse: getAvailableConnectorsCallback(token, error, record); return JEX_S_OK;
      case kCmdLookupServiceResponse: {
        const int scope = record.getShort(kKeyScope, 0);
        if (!error.isNull()) {
          lookupServiceCallback(token, error, nullptr, scope);
        } else {
          const JexTransportAddress found(static_cast<uint32_t>(record.getInt(kKeyNocId, -1)),
                                          static_cast<uint32_t>(record.getInt(kKeyHostId, -1)), 0);
          lookupServiceCallback(token, error, &found, scope);
        }
        return JEX_S_OK;
      }
      case kCmdMarketingMailResponse: sendMarketingMailCallback(token, error); return JEX_S_OK;
      case kCmdAddIspServerResponse: getAddIspServerCallback(token, error, record); return JEX_S_OK;
      case kCmdValidateUrlResponse: validateURLCallback(token, error, record.getString(kKeyUrl)); return JEX_S_OK;
      case kCmdBrandSettingsResponse: getInstanceBrandSettingsCallback(token, error, record); return JEX_S_OK;
      default: break;
    }
  } else if (contentId == JEX_CONTENT_AUTHENTICATE && commandId == kCmdLoginStatus) {
    const JexTransportAddress address(header->m_source, static_cast<uint8_t>(record.getShort(kKeyInstanceId, 0)));
    loginStatusCallback(token, &address, error, record.getList(kKeyServices), record.getIntArrayMap(kKeyParameters),
                        record.getBoolean(kKeyExclusive, false), record.getList(kKeyLoginList));
    return JEX_S_OK;
  }
  if (JexLogger* l = log()) {
    if (contentId == JEX_CONTENT_DIRECTORY_SERVICE || contentId == JEX_CONTENT_AUTHENTICATE)
      l->error("Unknown response commandId %ld for contentId %ld", (long)commandId, (long)contentId);
    else
      l->error("Unknown response contentId %ld for contentId %ld", (long)commandId, (long)contentId);
  }
  return JEX_S_OK;
}

bool JexClientProvisioningContentHandler::fromOwnEndpoint(const JexTransportPacketHeader* header) {
  return header->m_receivedEncrypted &&
         m_settings->isKnownEndpointAddress(header->m_destination.getInstanceId(), &header->m_source);
}

bool JexClientProvisioningContentHandler::handleNotification(void* token, const JexTransportPacketHeader* header,
                                                             uint16_t contentId, uint16_t commandId,
                                                             JexIntArrayMap& record, JexResult* result,
                                                             bool* refused) {
  JexLogger* l = log();
  *refused = false;
  if (contentId == JEX_CONTENT_AUTHENTICATE && (commandId == kCmdLogout || commandId == kCmdReloginRequired)) {
    if (!fromOwnEndpoint(header)) {
      if (l) l->error("Account notification from another address than the account's endpoint, or unencrypted, refused");
      *refused = true;
    } else if (commandId == kCmdLogout) {
      m_settings->logout(&header->m_source, &header->m_destination);
      *result = JEX_S_OK;
    } else {
      *result = reloginRequiredNotification(&header->m_source, &header->m_destination,
                                            record.getBoolean(kKeySilent, false), record.getError(kKeyError));
    }
    return true;
  }
  if (contentId != JEX_CONTENT_PROVISION) return false;
  switch (commandId) {
    case kCmdWipeDevice: *result = wipeDeviceNotification(&header->m_source, &header->m_destination); return true;
    case kCmdSetMsisdn:
      if (header->m_source.getHost() != kDirectoryHost) {
        if (l) l->error("Set MSISDN from another source than the relay's directory refused");
        *refused = true;
      } else {
        *result = SetMSISDNNotification(record);
      }
      return true;
    case kCmdFullDataRecovery: *result = fullDataRecoveryNotification(header, token, record); return true;
    default: return false;
  }
}

JexResult JexClientProvisioningContentHandler::dataReceived(void* token, const JexTransportPacketHeader* header,
                                                            uint16_t contentId, uint16_t commandId,
                                                            JexIntArrayMap& record) {
  JexResult result = JEX_S_OK;
  bool refused = false;
  if (handleNotification(token, header, contentId, commandId, record, &result, &refused)) {
    const uint8_t instance = header->m_destination.getInstanceId();
    if (refused) return m_multiplexer->acknowledge(instance, &header->m_source, token, false, kNackInvalidSource);
    if (result != kQueued) m_multiplexer->acknowledge(instance, &header->m_source, token, true, kNackApplicationError);
    return result;
  }
  if (contentId != JEX_CONTENT_PROVISION) {
    if (JexLogger* l = log())
      l->error("Unknown data commandId %ld for contentId %ld", (long)commandId, (long)contentId);
  }
  return JexProvisioningContentHandler::dataReceived(token, header, contentId, commandId, record);
}

uint8_t JexClientProvisioningContentHandler::requestRefusal(const JexTransportPacketHeader* header, uint16_t contentId,
                                                            uint16_t commandId) {
  if (contentId != JEX_CONTENT_AUTHENTICATE || commandId != kCmdFetchPassword || fromOwnEndpoint(header)) return 0;
  if (JexLogger* l = log()) l->error("Password fetch from another address than the account's endpoint refused");
  return kNackInvalidSource;
}

JexResult JexClientProvisioningContentHandler::requestReceived(void* token, const JexTransportPacketHeader* header,
                                                               uint16_t contentId, uint16_t commandId,
                                                               JexIntArrayMap& record) {
  if (contentId == JEX_CONTENT_PROVISION && commandId == kCmdRenewKey) {
    handleRenewEncryptionKey(header, token, record);
    return JEX_S_OK;
  }
  if (contentId == JEX_CONTENT_PROVISION && commandId == kCmdValidateKey) {
    handleValidateEncryptionKey(header, token, record);
    return JEX_S_OK;
  }
  if (contentId == JEX_CONTENT_AUTHENTICATE) {
    if (commandId == kCmdFetchPassword) {
      FetchPasswordNotification(header, token, record);
      return JEX_S_OK;
    }
    if (JexLogger* l = log())
      l->error("Unknown data commandId %ld for contentId %ld", (long)commandId, (long)contentId);
  }
  return JexProvisioningContentHandler::requestReceived(token, header, contentId, commandId, record);
}
