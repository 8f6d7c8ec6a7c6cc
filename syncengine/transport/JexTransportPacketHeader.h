#pragma once
// The 25-byte header in front of every packet on the relay link: magic
// 0x6B76, version, opcode, total size (header included), source and
// destination addresses and the relay id hint, all big-endian. Besides the
// wire fields it carries the cached validation outcome and whether the
// packet arrived encrypted. Also the opcode and flag values of the link.

#include "JexOutputStream.h"
#include "JexSerializable.h"
#include "JexTransportAddress.h"

constexpr uint16_t JEX_TRANSPORT_MAGIC = 0x6B76;
// Written alone where a magic would stand: the peer's link keep-alive.
constexpr uint16_t JEX_TRANSPORT_KEEPALIVE = 0xDADA;
constexpr uint32_t JEX_TRANSPORT_HEADER_SIZE = 25;
constexpr uint32_t JEX_TRANSPORT_MAX_PACKET_SIZE = 0x500000;

enum JexTransportOpcode : uint8_t {
  JEX_OPCODE_DATA = 0,
  JEX_OPCODE_ACK = 1,
  JEX_OPCODE_NACK = 2,
  JEX_OPCODE_PING = 3,
  JEX_OPCODE_PACK = 4,
  JEX_OPCODE_STATUS = 5,
};

// Ping flags.
constexpr uint16_t JEX_PING_RESPONSE = 0x01;
constexpr uint16_t JEX_PING_RECORD_ROUTE = 0x02;
constexpr uint16_t JEX_PING_TRIGGER = 0x04;
constexpr uint16_t JEX_PING_URGENT_TRIGGER = 0x08;
constexpr uint16_t JEX_PING_RELAY_RESPONDS = 0x10;

// Status flags.
constexpr uint16_t JEX_STATUS_ACK_REQUESTED = 0x01;
constexpr uint16_t JEX_STATUS_PACKET_LIST = 0x02;
constexpr uint16_t JEX_STATUS_RESPONSE_REQUESTED = 0x04;
constexpr uint16_t JEX_STATUS_RESPONSE = 0x08;
constexpr uint16_t JEX_STATUS_DATA_AVAILABLE = 0x10;
constexpr uint16_t JEX_STATUS_PAUSE = 0x20;

class JexTransportPacketHeader : public JexSerializable {
 public:
  // Reads the 23 bytes that follow the magic (the caller has checked it).
  explicit JexTransportPacketHeader(const uint8_t* afterMagic);
  JexTransportPacketHeader(uint8_t version, uint8_t opcode, uint32_t size, const JexTransportAddress& source,
                           const JexTransportAddress& destination, uint8_t relayHint);
  JexTransportPacketHeader(const JexTransportPacketHeader& other) = default;
  virtual ~JexTransportPacketHeader() {}

  // The full 25 bytes, magic first; the first failing write's result.
  JexResult serialize(JexOutputStream* out) const override;

  // Version 1, opcode 0-5, size at most 0x500000; run once and cached. When
  // several checks fail the last one's NACK reason stands.
  bool isValid();
  uint8_t getValidationReasonCode();

  const char* getOpcodeString() const;
  const char* getOpcodeString2() const;
  void dumpToLog() const;

  uint8_t m_version;
  uint8_t m_opcode;
  uint32_t m_size;
  JexTransportAddress m_source;
  JexTransportAddress m_destination;
  uint8_t m_relayHint;
  bool m_validated = false;
  bool m_valid = false;
  uint8_t m_validationReason = 0;
  bool m_receivedEncrypted = false;
};
