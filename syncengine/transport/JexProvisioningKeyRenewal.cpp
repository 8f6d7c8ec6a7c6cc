// Renewal of an endpoint key, device side: the connector runs a new key
// agreement (renew), then proves with the device's nonce, sealed under the
// new key, that both sides derived the same key (validate). The new key is
// put in force only after that proof; until then the old key stays.

#include <memory>

#include "JexClientProvisioningContentHandler.h"
#include "JexEndpointInfo.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"
#include "JexSerializable.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"
#include "JexTransportSettings.h"

namespace {
constexpr int32_t kKeyError = 1;
constexpr int32_t kKeyLongTermKey = 6;
constexpr int32_t kKeyEphemeralKey = 7;
constexpr int32_t kKeyProfile = 19;
constexpr int32_t kKeyNonce = 72;
constexpr int32_t kKeyRequestId = 73;
constexpr int32_t kErrorMissingParameters = 101;
constexpr int32_t kErrorUntrusted = 315;
constexpr int32_t kErrorNothingPending = 400;
constexpr uint16_t kCmdRenewResponse = 10;
constexpr uint16_t kCmdValidateResponse = 12;
constexpr uint32_t kNonceBytes = 256;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool present(const JexBlob& blob) { return JexEndpointInfo::hasBytes(blob); }

bool sameBytes(const JexBlob& a, const JexBlob& b) {
  return a.getSize() == b.getSize() && JexConstantTimeEquals(a.getData(), b.getData(), a.getSize());
}
}  // namespace

JexResult JexClientProvisioningContentHandler::answerRenewal(const JexTransportPacketHeader* header, void* token,
                                                             const JexIntArrayMap& request, JexIntArrayMap& response,
                                                             uint16_t commandId) {
  if (request.containsKey(kKeyRequestId)) response.put(kKeyRequestId, request.get(kKeyRequestId));
  JexObjectSerializer payload(response);
  return m_multiplexer->sendResponse(header->m_destination.getInstanceId(), &header->m_source, JEX_CONTENT_PROVISION,
                                     commandId, &payload, token, true, 1, false, nullptr);
}

JexResult JexClientProvisioningContentHandler::handleRenewEncryptionKey(const JexTransportPacketHeader* header,
                                                                        void* token, const JexIntArrayMap& request) {
  JexLogger* l = log();
  const JexBlob connectorLongTerm = request.getBlob(kKeyLongTermKey);
  JexBlob connectorEphemeral = request.getBlob(kKeyEphemeralKey);
  if (connectorEphemeral.isNull()) connectorEphemeral = connectorLongTerm;
  const JexTransportProfile connectorProfile = decryptAndDecodeProfile(request.getBlob(kKeyProfile));
  const uint8_t instance = header->m_destination.getInstanceId();
  JexIntArrayMap response(6);
  if (!present(connectorLongTerm) || connectorProfile.isNull() || connectorProfile.getSize() == 0) {
    response.put(kKeyError, JexError(kErrorMissingParameters));
    return answerRenewal(header, token, request, response, kCmdRenewResponse);
  }
  std::unique_ptr<JexEndpointInfo> known(m_settings->getEndpointInfo(instance, &header->m_source, nullptr));
  if (!known) {
    if (l) l->error("No old endpoing information found. Cannot trust this endpoint.");
    response.put(kKeyError, JexError(kErrorUntrusted));
    return answerRenewal(header, token, request, response, kCmdRenewResponse);
  }
  if ((present(known->getPublicKey()) && !sameBytes(known->getPublicKey(), connectorLongTerm)) ||
      endpointMoved(header)) {
    if (l) l->error("Endpoint public key mismatch during key-renewal. This may indicate some kind of phising attempt.");
    response.put(kKeyError, JexError(kErrorUntrusted));
    return answerRenewal(header, token, request, response, kCmdRenewResponse);
  }
  JexBlob ephemeral[2];
  const JexTransportAddress own(m_settings->getLocalAddress(), instance);
  JexBlob key;
  if (m_securityUtils && m_securityUtils->generateCurve25519KeyPair(ephemeral))
    key = deriveEndpointKey(m_settings->getPrivateKey(), ephemeral[0], connectorLongTerm, connectorEphemeral,
                            header->m_source, own);
  if (!present(key)) {
    response.put(kKeyError, JexError(kErrorMissingParameters));
    return answerRenewal(header, token, request, response, kCmdRenewResponse);
  }
  response.put(kKeyLongTermKey, m_settings->getPublicKey());
  response.put(kKeyEphemeralKey, ephemeral[1]);
  response.put(kKeyProfile, encodeAndEncryptProfile(m_settings->getProfile()));
  m_pendingRenewedInfo.insert_or_assign(
      header->m_destination,
      JexEndpointInfo(connectorProfile, computeCodecIntersection(connectorProfile, m_settings->getProfile()), key,
                      connectorLongTerm, JexBlob()));
  // A failed draw leaves zeros, never memory contents.
  JexBlob nonce(kNonceBytes);
  if (!JexSecurityUtils::getRandomBytes(nonce.getData(), kNonceBytes)) {
    if (l) l->error("Getting random bytes failed.");
    std::fill(nonce.getData(), nonce.getData() + kNonceBytes, 0);
  }
  response.put(kKeyNonce, nonce);
  m_pendingRenewalNonces.insert_or_assign(header->m_destination, nonce);
  return answerRenewal(header, token, request, response, kCmdRenewResponse);
}

JexResult JexClientProvisioningContentHandler::handleValidateEncryptionKey(const JexTransportPacketHeader* header,
                                                                           void* token,
                                                                           const JexIntArrayMap& request) {
  JexLogger* l = log();
  JexIntArrayMap response(3);
  auto info = m_pendingRenewedInfo.find(header->m_destination);
  auto nonce = m_pendingRenewalNonces.find(header->m_destination);
  bool found = true;
  if (info == m_pendingRenewedInfo.end()) {
    if (l) l->error("Temporary endpoint info not found.");
    found = false;
  } else if (nonce == m_pendingRenewalNonces.end() || !present(nonce->second)) {
    if (l) l->error("Stored provisioning token not found.");
    found = false;
  }
  const JexBlob sealed = request.getBlob(kKeyNonce);
  if (!found) {
    if (sealed.isNull() && l) l->error("No token sent by connector.");
    response.put(kKeyError, JexError(sealed.isNull() ? kErrorMissingParameters : kErrorNothingPending));
    return answerRenewal(header, token, request, response, kCmdValidateResponse);
  }
  const JexBlob opened = present(sealed) && m_securityUtils
                             ? m_securityUtils->decryptAES(info->second.getKey(), sealed)
                             : JexBlob();
  if (!present(opened)) {
    if (l) l->error("Decrypting connector encrypted token failed.");
    response.put(kKeyError, JexError(kErrorMissingParameters));
  } else if (!sameBytes(opened, nonce->second)) {
    if (l) l->error("Decrypted connector token does not match clients token. Ecryption key exchange failed.");
    response.put(kKeyError, JexError(kErrorMissingParameters));
  } else {
    response.put(kKeyNonce, opened);
    JexEndpointInfo renewed = info->second;
    m_pendingRenewedInfo.erase(info);
    m_pendingRenewalNonces.erase(nonce);
    m_settings->setEndpointInfo(header->m_destination.getInstanceId(), &header->m_source, false, &renewed);
    if (l) l->info("Successfully changed connector encryption key.");
  }
  return answerRenewal(header, token, request, response, kCmdValidateResponse);
}
