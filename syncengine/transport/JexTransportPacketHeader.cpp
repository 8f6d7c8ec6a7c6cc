// Relay packet header: wire form, validation and names.

#include "JexTransportPacketHeader.h"

#include "JexLogger.h"

namespace {
JexLogger* transportLog() { return JexLogger::getLogger("transport"); }

uint32_t readWord(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

struct OpcodeNames {
  const char* name;
  const char* sentence;
  const char* logName;
};
constexpr OpcodeNames kOpcodeNames[] = {
    {"data", "a data message", "data"},        {"ACK", "an acknowledgment", "ack"},
    {"NACK", "a negative acknowledgment", "nack"}, {"ping", "a ping", "ping"},
    {"PACK", "a partial acknowledgment", "pack"},  {"status", "a status packet", "status"},
};
constexpr OpcodeNames kUnknownOpcode = {"unknown", "an unknown", "unknown"};

const OpcodeNames& namesOf(uint8_t opcode) { return opcode <= JEX_OPCODE_STATUS ? kOpcodeNames[opcode] : kUnknownOpcode; }
}  // namespace

JexTransportPacketHeader::JexTransportPacketHeader(const uint8_t* afterMagic)
    : m_version(afterMagic[0]),
      m_opcode(afterMagic[1]),
      m_size(readWord(afterMagic + 2)),
      m_source(afterMagic, 6),
      m_destination(afterMagic, 14),
      m_relayHint(afterMagic[22]) {}

JexTransportPacketHeader::JexTransportPacketHeader(uint8_t version, uint8_t opcode, uint32_t size,
                                                   const JexTransportAddress& source,
                                                   const JexTransportAddress& destination, uint8_t relayHint)
    : m_version(version), m_opcode(opcode), m_size(size), m_source(source), m_destination(destination),
      m_relayHint(relayHint) {}

JexResult JexTransportPacketHeader::serialize(JexOutputStream* out) const {
  if (JexLogger* l = transportLog()) l->debug("Serializing transport packet header");
  JexResult r = out->writeShort(JEX_TRANSPORT_MAGIC);
  if (JexSucceeded(r)) r = out->writeByte(m_version);
  if (JexSucceeded(r)) r = out->writeByte(m_opcode);
  if (JexSucceeded(r)) r = out->writeInt(m_size);
  if (JexSucceeded(r)) r = m_source.serialize(out);
  if (JexSucceeded(r)) r = m_destination.serialize(out);
  if (JexSucceeded(r)) r = out->writeByte(m_relayHint);
  return r;
}

bool JexTransportPacketHeader::isValid() {
  if (m_validated) return m_valid;
  m_validated = true;
  m_valid = true;
  m_validationReason = 0;
  if (m_version != 1) {
    m_valid = false;
    m_validationReason = 0x00;
  }
  if (m_opcode > JEX_OPCODE_STATUS) {
    m_valid = false;
    m_validationReason = 0x01;
  }
  if (m_size > JEX_TRANSPORT_MAX_PACKET_SIZE) {
    m_valid = false;
    m_validationReason = 0x41;
  }
  return m_valid;
}

uint8_t JexTransportPacketHeader::getValidationReasonCode() {
  isValid();
  return m_validationReason;
}

const char* JexTransportPacketHeader::getOpcodeString() const { return namesOf(m_opcode).name; }
const char* JexTransportPacketHeader::getOpcodeString2() const { return namesOf(m_opcode).sentence; }

void JexTransportPacketHeader::dumpToLog() const {
  JexLogger* l = transportLog();
  if (!l) return;
  l->debug("    version %ld, opcode %s, packet size %ld, source %lx-%lx-%lx, destination %lx-%lx-%lx, relay hint %ld",
           static_cast<long>(m_version), namesOf(m_opcode).logName, static_cast<long>(m_size),
           static_cast<unsigned long>(m_source.getNOCId()), static_cast<unsigned long>(m_source.getHostId()),
           static_cast<unsigned long>(m_source.getInstanceId()), static_cast<unsigned long>(m_destination.getNOCId()),
           static_cast<unsigned long>(m_destination.getHostId()),
           static_cast<unsigned long>(m_destination.getInstanceId()), static_cast<long>(m_relayHint));
}
