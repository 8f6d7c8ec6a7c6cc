#pragma once
// Everything the multiplexer and the provisioning handlers learn about
// addresses, keys and endpoints: the local address and profile, the relay's
// and the endpoints' information, the device key pair, relay id hints, the
// security context, packet ids and sequence numbers.

#include "JexBlob.h"
#include "JexError.h"
#include "JexTransportAddress.h"
#include "JexTransportProfile.h"

class JexEndpointInfo;
class JexSecurityUtils;

class JexTransportSettings {
 public:
  virtual ~JexTransportSettings() {}
  virtual JexTransportAddress getLocalAddress() = 0;
  // After relay registration; null address or information forgets them.
  virtual void setRelayInfo(const JexTransportAddress* address, const JexEndpointInfo* info) = 0;
  // A new copy the caller releases, or null; result tells "Not found" apart.
  virtual JexEndpointInfo* getEndpointInfo(uint8_t instance, const JexTransportAddress* address, JexResult* result) = 0;
  virtual JexResult setEndpointInfo(uint8_t instance, const JexTransportAddress* address, bool persist,
                                    JexEndpointInfo* info) = 0;
  // False when the instance already has an endpoint at another address
  // (the instance id not compared).
  virtual bool isKnownEndpointAddress(uint8_t instance, const JexTransportAddress* address) { return true; }
  // Makes the device key pair when there is none; true.
  virtual bool ensureKeys() = 0;
  // Forgets the key pair and makes a new one.
  virtual void resetKeys() = 0;
  virtual JexBlob getPublicKey() = 0;
  virtual JexBlob getPrivateKey() = 0;
  // A device's login reaching a connector: null when done, an error of
  // code 0 and result 0x10002 when the connector completes it later.
  virtual JexError login(const JexTransportAddress* source, const JexTransportAddress* destination, void* token,
                         const JexString& enterprise, int16_t scope, const JexString& userName,
                         const JexString& password, const JexString& email, int32_t ispServerId, const JexString& url,
                         const JexString& smtpUserName, const JexString& smtpPassword) {
    return JexError();
  }
  // A logout command for the account of destination's instance.
  virtual void logout(const JexTransportAddress* source, const JexTransportAddress* destination) {}
  virtual uint8_t getRelayIdHint(const JexTransportAddress* address) = 0;
  virtual void setRelayIdHint(const JexTransportAddress* address, uint8_t hint) = 0;
  virtual JexSecurityUtils* getSecurityUtils() = 0;
  virtual uint16_t getNextPacketId() = 0;
  virtual uint16_t getNextSendSequenceNumber(uint8_t instance, const JexTransportAddress* address,
                                             uint16_t contentId) = 0;
  virtual void resetSendSequenceNumbers(uint8_t instance, const JexTransportAddress* address, uint16_t contentId,
                                        uint16_t value) = 0;
  virtual uint16_t getNextReceiveSequenceNumber(uint8_t instance, const JexTransportAddress* address,
                                                uint16_t contentId) = 0;
  virtual void resetReceiveSequenceNumbers(uint8_t instance, const JexTransportAddress* address, uint16_t contentId,
                                           uint16_t value) = 0;
  virtual JexTransportProfile getProfile() = 0;
};
