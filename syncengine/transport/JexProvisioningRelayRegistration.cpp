// The relay's challenge and the registration with the relay: a device
// without a relay key registers by Curve25519 key agreement (or as a
// predefined service); one with a key proves it with the challenge answer.
// The relay's long-term key is pinned at the first registration.

#include <memory>

#include "JexClientConfig.h"
#include "JexDigestOutputStream.h"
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
constexpr int32_t kKeyChallenge = 2;
constexpr int32_t kKeyAnswer = 3;
constexpr int32_t kKeyLongTermKey = 6;
constexpr int32_t kKeyEphemeralKey = 7;
constexpr int32_t kKeyProfile = 19;
constexpr int32_t kProfileType = 1;
constexpr int16_t kPredefinedServiceProfile = 4;
constexpr int32_t kErrorProvisioning = 102;
// The relay is not the one the device trusts (another pinned key or
// fingerprint): a refusal that pauses, where a malformed answer is retried.
constexpr int32_t kErrorRelayUntrusted = 315;
// Only written to the log, next to the fingerprint of the relay key.
constexpr char kFingerprintLabel[] = "RELAYKEYFPRINT";
// The relay registration's requests carry the token value 1.
void* const kRegistrationToken = reinterpret_cast<void*>(1);

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

JexError provisioningError(const char16_t* message, int32_t code = kErrorProvisioning) {
  return JexError(code, JEX_E_FAILED, JexString(message));
}

std::u16string hexOf(const uint8_t* bytes, uint32_t count) {
  static const char16_t* digits = u"0123456789abcdef";
  std::u16string text;
  for (uint32_t i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::u16string sha256Hex(const JexBlob& blob) {
  JexSHA256DigestOutputStream hash;
  hash.write(blob.getData(), blob.getSize());
  return hexOf(hash.getDigest(), 32);
}
}  // namespace

JexBlob JexProvisioningContentHandler::masterKeyProof(const JexBlob& challenge) {
  return m_securityUtils ? m_securityUtils->encryptAES(m_securityUtils->getQUILLONKey(), challenge) : JexBlob();
}

JexResult JexProvisioningContentHandler::handleChallenge(const JexIntArrayMap& record) {
  JexLogger* l = log();
  JexBlob challenge = record.getBlob(kKeyChallenge);
  if (challenge.isNull()) {
    if (l) l->warning("missing challenge");
    relayRegistrationCompleteCallback(provisioningError(u"missing arguments for challenge"));
    return JEX_S_OK;
  }
  std::unique_ptr<JexEndpointInfo> relay(m_settings->getEndpointInfo(0, nullptr, nullptr));
  const JexBlob relayKey = relay ? relay->getKey() : JexBlob();
  if (!JexEndpointInfo::hasBytes(relayKey)) {
    if (l) l->debug("not yet registered with relay, initiating registration");
    const JexBlob proof = masterKeyProof(challenge);
    const JexTransportProfile own = m_settings->getProfile();
    const int16_t type = own.isNull() ? 3 : own.getShort(kProfileType, 3);
    // The device's key pair is made when the first registration needs it.
    if (type != kPredefinedServiceProfile) {
      if (!JexEndpointInfo::hasBytes(m_settings->getPublicKey())) m_settings->ensureKeys();
      return sendRelayRegisterDiffieHellman(m_settings->getPublicKey(), proof);
    }
    if (!JexEndpointInfo::hasBytes(m_settings->getPrivateKey())) {
      if (l) l->error("relay key was null for pre-defined service");
      relayRegistrationCompleteCallback(provisioningError(u"relay key was null for pre-defined service"));
      return JEX_S_OK;
    }
    if (l) l->debug("registering predefined service with relay");
    return sendRelayRegisterPredefinedService(proof);
  }
  if (l) {
    JexHMAC mac(relayKey, JEX_HASH_SHA256);
    mac.update(reinterpret_cast<const uint8_t*>(kFingerprintLabel), sizeof kFingerprintLabel - 1);
    JexBlob fingerprint = mac.finishFullLength();
    l->info("Fingerprint of the current relay key: %ws", hexOf(fingerprint.getData(), fingerprint.getSize()).c_str());
    l->debug("already registered with relay, issuing challengeResponse");
  }
  JexResult result = sendChallengeResponse(JexSecurityUtils::getAuthChallengeResponse(relayKey, challenge));
  if (l) l->debug("registration is complete, not waiting for response before completing registration callback");
  relayRegistrationCompleteCallback(JexError());
  return result;
}

JexResult JexProvisioningContentHandler::sendRelayRegisterDiffieHellman(const JexBlob& devicePublicKey,
                                                                        const JexBlob& proof) {
  JexBlob ephemeral[2];
  if (!m_securityUtils || !m_securityUtils->generateCurve25519KeyPair(ephemeral)) return JEX_E_FAILED;
  m_relayEphemeralPrivateKey = ephemeral[0];
  JexIntArrayMap record(4);
  record.put(kKeyLongTermKey, devicePublicKey);
  record.put(kKeyEphemeralKey, ephemeral[1]);
  record.put(kKeyProfile, encodeAndEncryptProfile(m_settings->getProfile()));
  record.put(kKeyAnswer, proof);
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(0, &m_directoryAddress, JEX_CONTENT_UNAUTHENTICATED, JEX_CMD_REGISTER_DH, &payload,
                                    newObserver(1), kRegistrationToken, true, 1, false, nullptr);
}

JexResult JexProvisioningContentHandler::sendRelayRegisterPredefinedService(const JexBlob& proof) {
  JexIntArrayMap record(2);
  record.put(kKeyAnswer, proof);
  record.put(kKeyProfile, encodeAndEncryptProfile(m_settings->getProfile()));
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(0, &m_directoryAddress, JEX_CONTENT_UNAUTHENTICATED, JEX_CMD_REGISTER_PREDEFINED,
                                    &payload, newObserver(1), kRegistrationToken, true, 1, false, nullptr);
}

JexResult JexProvisioningContentHandler::sendChallengeResponse(const JexBlob& answer) {
  JexIntArrayMap record(1);
  record.put(kKeyAnswer, answer);
  JexObjectSerializer payload(record);
  return m_multiplexer->sendData(0, &m_directoryAddress, JEX_CONTENT_UNAUTHENTICATED, JEX_CMD_CHALLENGE_RESPONSE,
                                 &payload, nullptr, nullptr, false, true, 1, false, false, nullptr);
}

bool JexProvisioningContentHandler::acceptRelayKey(const JexBlob& relayPublicKey) {
  JexClientConfig* config = pinConfig();
  if (!config) return true;
  JexLogger* l = log();
  JexObject pinned = config->getValue(JEX_CFG_RELAY_PINNED_KEY);
  if (!pinned.isNull() && pinned.getType() == JEX_TYPE_BLOB) {
    JexBlob known(pinned);
    if (known.getSize() == relayPublicKey.getSize() &&
        JexConstantTimeEquals(known.getData(), relayPublicKey.getData(), known.getSize()))
      return true;
    if (l) l->error("The relay answered with another long-term key than the one pinned at the first registration");
    relayRegistrationCompleteCallback(
        provisioningError(u"relay key does not match the pinned relay key", kErrorRelayUntrusted));
    return false;
  }
  JexObject configured = config->getValue(JEX_CFG_RELAY_KEY_FINGERPRINT);
  if (!configured.isNull() && configured.getType() == JEX_TYPE_STRING &&
      JexString(configured).compareIgnoreCase(JexString(sha256Hex(relayPublicKey).c_str())) != 0) {
    if (l) l->error("The relay's long-term key does not have the configured fingerprint");
    relayRegistrationCompleteCallback(
        provisioningError(u"relay key does not match the configured fingerprint", kErrorRelayUntrusted));
    return false;
  }
  config->setValue(JEX_CFG_RELAY_PINNED_KEY, relayPublicKey);
  JexResult r = config->commit();
  if (JexFailed(r)) {
    if (l) l->error("Failed to store the relay's key (0x%x)", r);
    relayRegistrationCompleteCallback(provisioningError(u"relay key could not be stored"));
    return false;
  }
  return true;
}

void JexProvisioningContentHandler::handleRelayRegisterDiffieHellmanResponse(const JexTransportPacketHeader* header,
                                                                             const JexIntArrayMap& record) {
  JexError error = record.getError(kKeyError);
  if (!error.isNull()) {
    relayRegistrationCompleteCallback(error);
    return;
  }
  const JexBlob relayLongTerm = record.getBlob(kKeyLongTermKey);
  JexBlob relayEphemeral = record.getBlob(kKeyEphemeralKey);
  if (relayEphemeral.isNull()) relayEphemeral = relayLongTerm;
  const JexTransportProfile relayProfile = decryptAndDecodeProfile(record.getBlob(kKeyProfile));
  if (relayLongTerm.isNull() || relayProfile.isNull() || relayProfile.getSize() == 0) {
    relayRegistrationCompleteCallback(provisioningError(u"missing parameters"));
    return;
  }
  const JexBlob staticSecret = JexSecurityUtils::generateCurve25519SharedSecret(m_settings->getPrivateKey(), relayLongTerm);
  if (!JexEndpointInfo::hasBytes(staticSecret)) {
    relayRegistrationCompleteCallback(provisioningError(u"failed to generate shared secret"));
    return;
  }
  if (!hasRelayEphemeralKey()) {
    relayRegistrationCompleteCallback(provisioningError(u"ephemeral private key lost during negotiation"));
    return;
  }
  const JexBlob ephemeralSecret = JexSecurityUtils::generateCurve25519SharedSecret(m_relayEphemeralPrivateKey, relayEphemeral);
  m_relayEphemeralPrivateKey = JexBlob();
  if (!JexEndpointInfo::hasBytes(ephemeralSecret)) {
    relayRegistrationCompleteCallback(provisioningError(u"failed to generate ephemeral shared secret"));
    return;
  }
  const JexBlob relayKey = JexSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret);
  if (!JexEndpointInfo::hasBytes(relayKey)) {
    relayRegistrationCompleteCallback(provisioningError(u"failed to derive AES key"));
    return;
  }
  if (!acceptRelayKey(relayLongTerm)) return;
  JexEndpointInfo info(relayProfile, computeCodecIntersection(relayProfile, m_settings->getProfile()), relayKey,
                       relayLongTerm, JexBlob());
  m_settings->setRelayInfo(&header->m_destination, &info);
  relayRegistrationCompleteCallback(JexError());
}

void JexProvisioningContentHandler::handleRelayRegisterPredefinedServiceResponse(const JexTransportPacketHeader* header,
                                                                                 const JexIntArrayMap& record) {
  JexError error = record.getError(kKeyError);
  if (!error.isNull()) {
    relayRegistrationCompleteCallback(error);
    return;
  }
  const JexTransportProfile relayProfile = decryptAndDecodeProfile(record.getBlob(kKeyProfile));
  if (relayProfile.isNull() || relayProfile.getSize() == 0) {
    relayRegistrationCompleteCallback(provisioningError(u"missing parameters"));
    return;
  }
  JexEndpointInfo info(relayProfile, computeCodecIntersection(relayProfile, m_settings->getProfile()),
                       m_securityUtils->getQUILLONKey(), JexBlob(), JexBlob());
  m_settings->setRelayInfo(&header->m_destination, &info);
  relayRegistrationCompleteCallback(JexError());
}
