#pragma once
// The body of a data packet (opcode 0): packet id; priority in bits 0-1 and
// the data flags above them; a sequence number when ordered; the codec list
// (length byte, then the ids); then the payload through the codec chain:
// content id, command id and the serialised object, if any.

#include <functional>
#include <vector>

#include "JexBlob.h"
#include "JexMemoryStreams.h"
#include "JexObjectList.h"
#include "JexSerializable.h"

class JexSecurityUtils;

// Data flags (before the shift by 2 past the priority bits).
constexpr uint16_t JEX_DATA_ACK_REQUESTED = 0x001;
constexpr uint16_t JEX_DATA_FRAGMENT = 0x002;
constexpr uint16_t JEX_DATA_DONT_FRAGMENT = 0x004;
constexpr uint16_t JEX_DATA_ORDERED = 0x008;
constexpr uint16_t JEX_DATA_REQUEST = 0x010;
constexpr uint16_t JEX_DATA_RESPONSE = 0x020;
constexpr uint16_t JEX_DATA_TRIGGER = 0x040;
constexpr uint16_t JEX_DATA_MORE_PENDING = 0x080;
constexpr uint16_t JEX_DATA_URGENT_TRIGGER = 0x100;

struct JexTransportDataPrefix {
  uint16_t packetId = 0;
  uint8_t priority = 0;
  uint16_t flags = 0;
  uint16_t sequence = 0;
  std::vector<uint16_t> codecs;
};

class JexTransportDataPacket {
 public:
  // Writes a whole body into out, the payload encoded with the endpoint's
  // codec list and key; nothing is written to out when the chain cannot be
  // built. The sequence number is written only for ordered packets; when
  // nextSequence is given it supplies it, asked only once the chain stands
  // (so a refused packet uses up no number).
  static JexResult writeBody(JexDynamicBufferOutputStream* out, const JexTransportDataPrefix& prefix,
                             const JexObjectList& codecs, const JexBlob& key, bool withoutEncryption,
                             JexSecurityUtils* securityUtils, uint16_t contentId, uint16_t commandId,
                             const JexSerializable* object, const std::function<uint16_t()>& nextSequence = {});

  // Reads the packet id and the flags-and-priority word.
  static JexResult readIdAndFlags(JexInputStream* in, JexTransportDataPrefix* prefix);
  // Reads the sequence number (ordered packets) and the codec list;
  // JEX_E_INVALID_DATA for a descriptor that ends inside an id.
  static JexResult readSequenceAndCodecs(JexInputStream* in, JexTransportDataPrefix* prefix);
};
