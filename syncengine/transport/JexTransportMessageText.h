#pragma once
// One log line describing a packet that is sent or received: its kind,
// addresses, size, priority, flags, observer and relay hint.

#include <cstdint>

#include "JexString.h"

class JexLogger;
class JexTransportDeliveryObserver;
class JexTransportPacketHeader;

// flags are the data, ping or status flags of the packet (data flags
// without the priority bits); nackReason is read for a NACK only.
JexString transportMessageToString(const JexTransportPacketHeader& header, bool sending, uint16_t contentId,
                                   uint16_t commandId, const JexTransportDeliveryObserver* observer,
                                   const void* token, bool withoutEncryption, uint8_t priority, uint16_t flags,
                                   uint16_t packetId, uint8_t nackReason);

// Writes that description to the logger at info level (nothing when info
// is off, so the text is not even built).
void logTransportMessage(JexLogger* logger, const JexTransportPacketHeader& header, bool sending, uint16_t contentId,
                         uint16_t commandId, const JexTransportDeliveryObserver* observer, const void* token,
                         bool withoutEncryption, uint8_t priority, uint16_t flags, uint16_t packetId,
                         uint8_t nackReason);
