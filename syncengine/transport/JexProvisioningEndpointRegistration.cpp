// Endpoint registration: two endpoints behind the relay agree on an AES key
// of their own by Curve25519 key agreement (static and ephemeral secrets,
// both addresses in the derivation). This side may be the initiator or the
// responder. The initiator alternates encrypted and plain attempts until one
// completes; a plain message that names a known peer with another public key,
// or that would move a known endpoint to another address, is refused.

#include <memory>

#include "JexEndpointInfo.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexProvisioningContentHandler.h"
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
constexpr int32_t kKeyRequestId = 73;
constexpr int32_t kErrorPersisting = 100;
constexpr int32_t kErrorMissingParameters = 101;
constexpr int32_t kErrorKeyMismatch = 315;
constexpr uint16_t kCallbackEndpointRegistration = 2;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool present(const JexBlob& blob) { return JexEndpointInfo::hasBytes(blob); }

bool sameBytes(const JexBlob& a, const JexBlob& b) {
  return a.getSize() == b.getSize() && JexConstantTimeEquals(a.getData(), b.getData(), a.getSize());
}

bool emptyProfile(const JexTransportProfile& profile) { return profile.isNull() || profile.getSize() == 0; }

// The endpoint information the settings hold for the peer, or null.
std::unique_ptr<JexEndpointInfo> storedInfo(JexTransportSettings* settings, const JexTransportPacketHeader* header) {
  return std::unique_ptr<JexEndpointInfo>(
      settings->getEndpointInfo(header->m_destination.getInstanceId(), &header->m_source, nullptr));
}
}  // namespace

JexBlob JexProvisioningContentHandler::deriveEndpointKey(const JexBlob& ownPrivate, const JexBlob& ownEphemeralPrivate,
                                                         const JexBlob& peerLongTerm, const JexBlob& peerEphemeral,
                                                         const JexTransportAddress& initiator,
                                                         const JexTransportAddress& responder) {
  const JexBlob staticSecret = JexSecurityUtils::generateCurve25519SharedSecret(ownPrivate, peerLongTerm);
  const JexBlob ephemeralSecret = JexSecurityUtils::generateCurve25519SharedSecret(ownEphemeralPrivate, peerEphemeral);
  if (!present(staticSecret) || !present(ephemeralSecret)) return JexBlob();
  return JexSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret, &initiator, &responder);
}

bool JexProvisioningContentHandler::publicKeyMismatch(const JexTransportPacketHeader* header,
                                                      const JexBlob& peerLongTerm) {
  if (header->m_receivedEncrypted) return false;
  std::unique_ptr<JexEndpointInfo> known = storedInfo(m_settings, header);
  if (!known || !present(known->getPublicKey()) || sameBytes(known->getPublicKey(), peerLongTerm)) return false;
  if (JexLogger* l = log())
    l->error("Endpoint public key miscmatch during key-renewal. This may indicate some kind of phising attempt.");
  return true;
}

bool JexProvisioningContentHandler::endpointMoved(const JexTransportPacketHeader* header) {
  if (header->m_receivedEncrypted ||
      m_settings->isKnownEndpointAddress(header->m_destination.getInstanceId(), &header->m_source))
    return false;
  if (JexLogger* l = log()) l->error("Plain endpoint registration from another address than the known endpoint refused");
  return true;
}

JexResult JexProvisioningContentHandler::sendRegisterEndpoint(uint8_t instance, void* token,
                                                              const JexTransportAddress* peer) {
  if (!peer || !m_securityUtils) return JEX_E_INVALID_PARAMETER;
  JexBlob ephemeral[2];
  if (!m_securityUtils->generateCurve25519KeyPair(ephemeral)) return JEX_E_FAILED;
  m_pendingEphemeralKeys[*peer] = ephemeral[0];
  JexIntArrayMap record(4);
  record.put(kKeyLongTermKey, m_settings->getPublicKey());
  record.put(kKeyEphemeralKey, ephemeral[1]);
  record.put(kKeyProfile, encodeAndEncryptProfile(m_settings->getProfile()));
  const int32_t requestId = ++m_requestCounter;
  m_pendingRequestIds[*peer] = requestId;
  record.put(kKeyRequestId, JexInteger(requestId));
  const uint32_t attempt = ++m_registrationAttempts[*peer];
  // Odd attempts travel under the key in force, even ones in the clear, so
  // that a peer that lost the key can still be reached.
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(instance, peer, JEX_CONTENT_PROVISION, JEX_CMD_ENDPOINT_REGISTER_DH, &payload,
                                    newObserver(kCallbackEndpointRegistration), token, attempt % 2 == 0, 1, false,
                                    nullptr);
}

JexResult JexProvisioningContentHandler::handleEndpointRegisterDiffieHellman(const JexTransportPacketHeader* header,
                                                                             void* token,
                                                                             const JexIntArrayMap& request) {
  JexLogger* l = log();
  const JexBlob peerLongTerm = request.getBlob(kKeyLongTermKey);
  JexBlob peerEphemeral = request.getBlob(kKeyEphemeralKey);
  if (peerEphemeral.isNull()) peerEphemeral = peerLongTerm;
  const JexTransportProfile peerProfile = decryptAndDecodeProfile(request.getBlob(kKeyProfile));
  const uint8_t instance = header->m_destination.getInstanceId();
  const JexTransportAddress own(m_settings->getLocalAddress(), instance);

  JexIntArrayMap response(4);
  JexBlob key;
  if (!present(peerLongTerm) || emptyProfile(peerProfile)) {
    response.put(kKeyError, JexError(kErrorMissingParameters));
  } else if (publicKeyMismatch(header, peerLongTerm) || endpointMoved(header)) {
    response.put(kKeyError, JexError(kErrorKeyMismatch));
  } else {
    JexBlob ephemeral[2];
    if (m_securityUtils && m_securityUtils->generateCurve25519KeyPair(ephemeral))
      key = deriveEndpointKey(m_settings->getPrivateKey(), ephemeral[0], peerLongTerm, peerEphemeral, header->m_source,
                              own);
    if (!present(key)) {
      response.put(kKeyError, JexError(kErrorMissingParameters));
    } else {
      response.put(kKeyLongTermKey, m_settings->getPublicKey());
      response.put(kKeyEphemeralKey, ephemeral[1]);
      response.put(kKeyProfile, encodeAndEncryptProfile(m_settings->getProfile()));
      if (request.containsKey(kKeyRequestId)) response.put(kKeyRequestId, request.get(kKeyRequestId));
    }
  }

  // The response travels with the information the peer still holds: the
  // old key, or a temporary one for a peer seen for the first time.
  std::unique_ptr<JexEndpointInfo> previous = storedInfo(m_settings, header);
  if (!previous)
    previous = std::make_unique<JexEndpointInfo>(peerProfile, JexObjectList(), JexBlob(), peerLongTerm, JexBlob());
  if (present(key)) {
    const JexBlob previousKey = previous->getKey();
    JexEndpointInfo fresh(peerProfile, computeCodecIntersection(peerProfile, m_settings->getProfile()), key,
                          peerLongTerm, previousKey);
    const JexResult stored = m_settings->setEndpointInfo(instance, &header->m_source, !present(previousKey), &fresh);
    if (JexFailed(stored)) {
      if (l) l->error("Persisting endpoint info failed (%s)", getJexErrorString(stored).c_str());
      response = JexIntArrayMap(1);
      response.put(kKeyError, JexError(kErrorPersisting, stored));
    }
  }
  JexObjectSerializer payload(response);
  return m_multiplexer->sendResponse(instance, &header->m_source, JEX_CONTENT_PROVISION,
                                     JEX_CMD_ENDPOINT_REGISTER_DH_RESPONSE, &payload, token,
                                     !header->m_receivedEncrypted, 1, false, previous.get());
}

void JexProvisioningContentHandler::handleEndpointRegisterDiffieHellmanResponse(const JexTransportPacketHeader* header,
                                                                                void* token,
                                                                                const JexIntArrayMap& response) {
  JexLogger* l = log();
  const JexTransportAddress& peer = header->m_source;
  JexError error = response.getError(kKeyError);
  if (error.isNull()) {
    const int32_t received = response.getInt(kKeyRequestId, -1);
    auto id = m_pendingRequestIds.find(peer);
    const int32_t expected = id == m_pendingRequestIds.end() ? -1 : id->second;
    if (received != expected && received != -1) {
      // A late answer to an earlier attempt: the newest attempt keeps its
      // key pair for its own answer.
      if (l)
        l->error("Got register diffie-hellman response with mismatching request id - expected %d but got %d. "
                 "Dropping packet.",
                 expected, received);
      return;
    }
  }
  JexBlob pendingKey;
  auto pending = m_pendingEphemeralKeys.find(peer);
  if (pending != m_pendingEphemeralKeys.end()) {
    pendingKey = pending->second;
    m_pendingEphemeralKeys.erase(pending);
  }
  if (error.isNull() && !present(pendingKey)) {
    if (l) l->error("Private key not found for client.");
    error = JexError(kErrorMissingParameters);
  }
  if (error.isNull()) {
    const JexBlob peerLongTerm = response.getBlob(kKeyLongTermKey);
    JexBlob peerEphemeral = response.getBlob(kKeyEphemeralKey);
    if (peerEphemeral.isNull()) peerEphemeral = peerLongTerm;
    const JexTransportProfile peerProfile = decryptAndDecodeProfile(response.getBlob(kKeyProfile));
    const JexBlob key = present(peerLongTerm) ? deriveEndpointKey(m_settings->getPrivateKey(), pendingKey, peerLongTerm,
                                                                  peerEphemeral, header->m_destination, peer)
                                              : JexBlob();
    if (!present(peerLongTerm) || !present(key) || emptyProfile(peerProfile)) {
      error = JexError(kErrorMissingParameters);
    } else if (publicKeyMismatch(header, peerLongTerm)) {
      error = JexError(kErrorKeyMismatch);
    } else {
      const bool known = storedInfo(m_settings, header) != nullptr;
      JexEndpointInfo info(peerProfile, computeCodecIntersection(peerProfile, m_settings->getProfile()), key,
                           peerLongTerm, JexBlob());
      m_settings->setEndpointInfo(header->m_destination.getInstanceId(), &peer, !known, &info);
      m_registrationAttempts.erase(peer);
    }
  }
  registerEndpointCallback(token, error);
}
