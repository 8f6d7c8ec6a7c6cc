#pragma once
// What the multiplexer needs of the transport settings: the local address
// and profile, endpoint information, relay id hints, the security context,
// packet ids and sequence numbers.

#include "JexTransportAddress.h"
#include "JexTransportProfile.h"

class JexEndpointInfo;
class JexSecurityUtils;

class JexTransportSettings {
 public:
  virtual ~JexTransportSettings() {}
  virtual JexTransportAddress getLocalAddress() = 0;
  // A new copy the caller releases, or null; result tells "Not found" apart.
  virtual JexEndpointInfo* getEndpointInfo(uint8_t instance, const JexTransportAddress* address, JexResult* result) = 0;
  virtual JexResult setEndpointInfo(uint8_t instance, const JexTransportAddress* address, bool persist,
                                    JexEndpointInfo* info) = 0;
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
