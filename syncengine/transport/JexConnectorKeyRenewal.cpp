// Renewal of an endpoint key, connector side: a new key agreement with the
// device, then the device's nonce sent back sealed under the new key. The
// connector puts the new key in force only when the device confirms it.

#include <memory>

#include "JexConnectorProvisioningContentHandler.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"
#include "JexSerializable.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportSettings.h"

namespace {
constexpr int32_t kKeyError = 1;
constexpr int32_t kKeyLongTermKey = 6;
constexpr int32_t kKeyEphemeralKey = 7;
constexpr int32_t kKeyProfile = 19;
constexpr int32_t kKeyNonce = 72;
constexpr int32_t kKeyRequestId = 73;
constexpr int32_t kErrorMissingParameters = 101;
constexpr uint16_t kCmdRenew = 9;
constexpr uint16_t kCmdValidate = 11;
constexpr uint16_t kCallbackRenew = 13;
constexpr uint16_t kCallbackValidate = 14;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool present(const JexBlob& blob) { return JexEndpointInfo::hasBytes(blob); }
}  // namespace

JexResult JexConnectorProvisioningContentHandler::sendRenewEncryptionKey(uint8_t instance, void* token,
                                                                         const JexTransportAddress* device) {
  if (!device || !m_securityUtils) return JEX_E_INVALID_PARAMETER;
  JexBlob ephemeral[2];
  if (!m_securityUtils->generateCurve25519KeyPair(ephemeral)) return JEX_E_FAILED;
  m_pendingEphemeralKeys.insert_or_assign(*device, ephemeral[0]);
  const int32_t requestId = ++m_requestCounter;
  m_pendingRequestIds.insert_or_assign(*device, requestId);
  JexIntArrayMap record(4);
  record.put(kKeyLongTermKey, m_settings->getPublicKey());
  record.put(kKeyEphemeralKey, ephemeral[1]);
  record.put(kKeyProfile, encodeAndEncryptProfile(m_settings->getProfile()));
  record.putInt(kKeyRequestId, requestId);
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(instance, device, JEX_CONTENT_PROVISION, kCmdRenew, &payload,
                                    newObserver(kCallbackRenew), token, true, 1, true, nullptr);
}

void JexConnectorProvisioningContentHandler::handleRenewEnecryptionKeyResponse(const JexTransportPacketHeader* header,
                                                                               void* token,
                                                                               const JexIntArrayMap& response) {
  JexLogger* l = log();
  const JexTransportAddress& device = header->m_source;
  JexError error = response.getError(kKeyError);
  JexBlob pendingKey;
  if (auto pending = m_pendingEphemeralKeys.find(device); pending != m_pendingEphemeralKeys.end()) {
    pendingKey = pending->second;
    m_pendingEphemeralKeys.erase(pending);
  }
  if (error.isNull() && !present(pendingKey)) {
    if (l) l->error("Private key not found for client.");
    error = JexError(kErrorMissingParameters);
  }
  auto id = m_pendingRequestIds.find(device);
  const int32_t expected = id == m_pendingRequestIds.end() ? -1 : id->second;
  if (error.isNull() && response.containsKey(kKeyRequestId) && response.getInt(kKeyRequestId, -1) != expected) {
    if (l)
      l->warning("Expecting encryption request id %d for client but got %d", expected,
                 response.getInt(kKeyRequestId, -1));
    error = JexError(kErrorMissingParameters);
  }
  if (!error.isNull()) {
    renewEncryptionKeyCallback(token, error);
    return;
  }
  const JexBlob peerLongTerm = response.getBlob(kKeyLongTermKey);
  JexBlob peerEphemeral = response.getBlob(kKeyEphemeralKey);
  if (peerEphemeral.isNull()) peerEphemeral = peerLongTerm;
  const JexBlob key = present(peerLongTerm) ? deriveEndpointKey(m_settings->getPrivateKey(), pendingKey, peerLongTerm,
                                                                peerEphemeral, header->m_destination, device)
                                            : JexBlob();
  const JexTransportProfile profile = decryptAndDecodeProfile(response.getBlob(kKeyProfile));
  const JexBlob nonce = response.getBlob(kKeyNonce);
  if (!present(nonce)) {
    if (l) l->error("Encryption token missing from renew encryption response.");
    renewEncryptionKeyCallback(token, JexError(kErrorMissingParameters));
    return;
  }
  const JexBlob sealed = present(key) && m_securityUtils ? m_securityUtils->encryptAES(key, nonce) : JexBlob();
  if (!present(sealed)) {
    renewEncryptionKeyCallback(token, JexError(kErrorMissingParameters));
    return;
  }
  m_pendingRenewedEndpoints.insert_or_assign(
      device, JexEndpointInfo(profile, computeCodecIntersection(profile, m_settings->getProfile()), key, peerLongTerm,
                              JexBlob()));
  const int32_t requestId = ++m_requestCounter;
  m_pendingRequestIds.insert_or_assign(device, requestId);
  JexIntArrayMap record(2);
  record.putInt(kKeyRequestId, requestId);
  record.put(kKeyNonce, sealed);
  JexObjectSerializer payload(record);
  m_multiplexer->sendRequest(m_settings->getLocalAddress().getInstanceId(), &device, JEX_CONTENT_PROVISION,
                             kCmdValidate, &payload, newObserver(kCallbackValidate), token, true, 1, false, nullptr);
}

void JexConnectorProvisioningContentHandler::handleValidateEncryptionKeyResponse(
    const JexTransportPacketHeader* header, void* token, const JexIntArrayMap& response) {
  JexLogger* l = log();
  const JexTransportAddress& device = header->m_source;
  JexError error = response.getError(kKeyError);
  auto id = m_pendingRequestIds.find(device);
  const int32_t expected = id == m_pendingRequestIds.end() ? -1 : id->second;
  const int32_t received = response.getInt(kKeyRequestId, 0);
  if (received != expected) {
    if (l) l->warning("Key validation is expecting encryption request id %d for client but got %d", expected, received);
    error = JexError(kErrorMissingParameters);
  }
  if (error.isNull()) {
    auto renewed = m_pendingRenewedEndpoints.find(device);
    if (renewed == m_pendingRenewedEndpoints.end()) {
      if (l) l->error("Client's temporary endpoint info not found. Encryption key exchange failed.");
      error = JexError(kErrorMissingParameters);
    } else {
      JexEndpointInfo info = renewed->second;
      m_pendingRenewedEndpoints.erase(renewed);
      m_settings->setEndpointInfo(header->m_destination.getInstanceId(), &device, false, &info);
    }
  }
  renewEncryptionKeyCallback(token, error);
}
