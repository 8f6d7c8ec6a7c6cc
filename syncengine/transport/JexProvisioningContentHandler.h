#pragma once
// The content handler of the relay's provisioning contents (unauthenticated,
// directory service, provision, authenticate): every message carries one
// integer-keyed record, routed here to the exchange that handles it. This
// class holds the relay challenge and registration by Curve25519 key
// agreement, the protection of transport profiles under the master key and
// codec negotiation; its outcomes reach the callbacks a subclass implements.
// It also agrees endpoint keys with the peers behind the relay (both roles),
// asks the relay for the text of a NACK code and sends and applies profile
// updates. The relay's long-term key is pinned at the first registration: a
// later registration answer with another key is refused. Registers itself with
// the multiplexer and unregisters when destroyed; main thread only; logs to
// "qxapi".

#include <cstdint>

#include "JexBlob.h"
#include "JexEndpointInfo.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexTransport.h"
#include "JexTransportAddress.h"
#include "JexTransportAddressTable.h"
#include "JexTransportProfile.h"

class JexClientConfig;
class JexSecurityUtils;
class JexTransportMultiplexer;
class JexTransportPacketHeader;
class JexTransportSettings;
class JexUnattendedDeliveryManager;

// Provisioning contents and the commands of content 1 used here.
constexpr uint16_t JEX_CONTENT_UNAUTHENTICATED = 1;
constexpr uint16_t JEX_CONTENT_DIRECTORY_SERVICE = 2;
constexpr uint16_t JEX_CONTENT_PROVISION = 3;
constexpr uint16_t JEX_CONTENT_AUTHENTICATE = 4;
constexpr uint16_t JEX_CMD_CHALLENGE = 1;
constexpr uint16_t JEX_CMD_CHALLENGE_RESPONSE = 2;
constexpr uint16_t JEX_CMD_REGISTER_DH = 4;
constexpr uint16_t JEX_CMD_REGISTER_DH_RESPONSE = 5;
constexpr uint16_t JEX_CMD_REGISTER_PREDEFINED = 6;
constexpr uint16_t JEX_CMD_REGISTER_PREDEFINED_RESPONSE = 7;
constexpr uint16_t JEX_CMD_REGISTRATION_INVALID = 8;
constexpr uint16_t JEX_CMD_CHALLENGE_INVALID = 10;
// Commands of content 3 (provision) and 2 (directory service) used here.
constexpr uint16_t JEX_CMD_ENDPOINT_REGISTER_DH = 1;
constexpr uint16_t JEX_CMD_ENDPOINT_REGISTER_DH_RESPONSE = 2;
constexpr uint16_t JEX_CMD_UPDATE_PROFILE = 3;
constexpr uint16_t JEX_CMD_GET_NACK_CODE_DETAILS = 29;
constexpr uint16_t JEX_CMD_GET_NACK_CODE_DETAILS_RESPONSE = 30;

class JexProvisioningContentHandler : public JexTransportContentHandler {
 public:
  JexProvisioningContentHandler(JexTransportMultiplexer* multiplexer, JexTransportSettings* settings, uint32_t nocId);
  ~JexProvisioningContentHandler() override;
  JexProvisioningContentHandler(const JexProvisioningContentHandler&) = delete;
  JexProvisioningContentHandler& operator=(const JexProvisioningContentHandler&) = delete;

  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;

  // Outcomes of the relay registration.
  virtual void relayRegistrationCompleteCallback(const JexError& error) = 0;
  virtual void relayRegistrationInvalidCallback(const JexError& error) = 0;
  virtual void relayChallengeInvalidCallback(const JexError& error) = 0;
  // Outcome of an endpoint registration this side started; once per
  // response that is not dropped, or when its send failed.
  virtual void registerEndpointCallback(void* token, const JexError& error) = 0;
  // The relay's text number for a NACK code (-1 when it sent none).
  virtual void getNackCodeDetailsCallback(void* token, const JexError& error, long details) = 0;
  // A send that named the callback id failed (or, for id 15, succeeded).
  virtual void doCallBack(void* token, const JexTransportAddress* address, const JexError& error, uint16_t callbackId);

  JexResult handleChallenge(const JexIntArrayMap& record);
  JexResult sendRelayRegisterDiffieHellman(const JexBlob& devicePublicKey, const JexBlob& proof);
  JexResult sendRelayRegisterPredefinedService(const JexBlob& proof);
  JexResult sendChallengeResponse(const JexBlob& answer);
  void handleRelayRegisterDiffieHellmanResponse(const JexTransportPacketHeader* header, const JexIntArrayMap& record);
  void handleRelayRegisterPredefinedServiceResponse(const JexTransportPacketHeader* header,
                                                    const JexIntArrayMap& record);

  // Endpoint registration: the initiator's request to a peer, the
  // responder's answer (the result of its send) and the initiator's reading
  // of the response.
  JexResult sendRegisterEndpoint(uint8_t instance, void* token, const JexTransportAddress* peer);
  JexResult handleEndpointRegisterDiffieHellman(const JexTransportPacketHeader* header, void* token,
                                                const JexIntArrayMap& request);
  void handleEndpointRegisterDiffieHellmanResponse(const JexTransportPacketHeader* header, void* token,
                                                   const JexIntArrayMap& response);

  JexResult sendGetNackCodeDetails(uint8_t instance, void* token, uint32_t nocId, uint32_t hostId, uint8_t instanceId,
                                   uint8_t nackCode);
  void handleGetNackCodeDetailsResponse(const JexTransportPacketHeader* header, void* token,
                                        const JexIntArrayMap& record);
  // Sends the profile to the address (the directory when null).
  JexResult sendUpdateProfile(uint8_t instance, JexTransportDeliveryObserver* observer, void* token,
                              const JexTransportAddress* address, const JexTransportProfile& profile);
  void handleUpdateProfile(const JexTransportPacketHeader* header, const JexIntArrayMap& record);

  // The profile serialised and sealed under the master key; empty for an
  // empty profile or a failure (and the other way round).
  JexBlob encodeAndEncryptProfile(const JexTransportProfile& profile);
  JexTransportProfile decryptAndDecodeProfile(const JexBlob& blob);
  // Their codecs that I support too, in their order, one per class of
  // compression, encryption and authentication.
  static JexObjectList computeCodecIntersection(const JexTransportProfile& theirs, const JexTransportProfile& mine);

  // Messages sent without an observer that must arrive even across a stop
  // go through the manager when one is set (not owned).
  void setUnattendedDeliveryManager(JexUnattendedDeliveryManager* manager) { m_unattendedDelivery = manager; }

  const JexTransportAddress& getDirectoryAddress() const { return m_directoryAddress; }
  bool hasRelayEphemeralKey() const { return !m_relayEphemeralPrivateKey.isNull() && m_relayEphemeralPrivateKey.getSize() > 0; }

 protected:
  // The record operations for what no exchange here handles.
  virtual JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                                 uint16_t commandId, JexIntArrayMap& record);
  virtual JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                                    uint16_t commandId, JexIntArrayMap& record);
  virtual JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                                     uint16_t commandId, JexIntArrayMap& record);
  // Nonzero: the NACK reason for a request this side will not take (the
  // request is then not acknowledged positively nor handled).
  virtual uint8_t requestRefusal(const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId) {
    return 0;
  }
  // A one-shot observer that reports the send's failure under the id.
  JexTransportDeliveryObserver* newObserver(uint16_t callbackId);
  // The client configuration of the pin; null where there is none.
  virtual JexClientConfig* pinConfig() { return nullptr; }
  // The endpoint key both sides of a registration derive; null on failure.
  JexBlob deriveEndpointKey(const JexBlob& ownPrivate, const JexBlob& ownEphemeralPrivate, const JexBlob& peerLongTerm,
                            const JexBlob& peerEphemeral, const JexTransportAddress& initiator,
                            const JexTransportAddress& responder);
  // True (and the mismatch logged) when a plain message names a known peer
  // whose stored public key differs from the one it sends.
  bool publicKeyMismatch(const JexTransportPacketHeader* header, const JexBlob& peerLongTerm);
  // True (and logged) when a plain request comes from another address
  // than the endpoint known for the instance.
  bool endpointMoved(const JexTransportPacketHeader* header);

  JexTransportMultiplexer* m_multiplexer;
  JexTransportSettings* m_settings;
  JexSecurityUtils* m_securityUtils;
  JexUnattendedDeliveryManager* m_unattendedDelivery = nullptr;

 private:
  // False (and the callback told) when the relay's key breaks the pin.
  bool acceptRelayKey(const JexBlob& relayPublicKey);
  JexBlob masterKeyProof(const JexBlob& challenge);

  uint32_t m_nocId;
  JexTransportAddress m_directoryAddress;
  JexBlob m_relayEphemeralPrivateKey;
  JexTransportAddressTable<uint32_t> m_registrationAttempts;

 protected:
  // Key agreements this side started, by peer (endpoint registrations and
  // a connector's key renewals): the request id and the private half of
  // the ephemeral key.
  int32_t m_requestCounter = -1;
  JexTransportAddressTable<int32_t> m_pendingRequestIds;
  JexTransportAddressTable<JexBlob> m_pendingEphemeralKeys;

  // Key renewals answered, by the local address they were sent to: the new
  // endpoint information and the nonce that must come back sealed under it.
  JexTransportAddressTable<JexEndpointInfo> m_pendingRenewedInfo;
  JexTransportAddressTable<JexBlob> m_pendingRenewalNonces;
};
