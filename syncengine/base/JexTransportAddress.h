#pragma once
// A relay transport address: the NOC word (24-bit NOC id with its two type
// bits on top, then an 8-bit instance id) and the host word (whole host id,
// two type bits on top). Instance 0 names the base endpoint; the hash and
// compare functions let it stand for every instance of that endpoint.
// A value type; any thread.

#include "JexResult.h"
#include "JexSerializable.h"
#include "JexTypes.h"

class JexOutputStream;

class JexTransportAddress : public JexSerializable {
 public:
  JexTransportAddress() : m_network(0), m_host(0) {}
  // The two words as they stand on the wire.
  JexTransportAddress(uint32_t nocWord, uint32_t hostWord) : m_network(nocWord), m_host(hostWord) {}
  // NOC word = NOC id shifted left by 8 with the instance id below it.
  JexTransportAddress(uint32_t nocId, uint32_t hostId, uint8_t instanceId)
      : m_network((nocId << 8) | instanceId), m_host(hostId) {}
  JexTransportAddress(const JexTransportAddress& other) = default;
  JexTransportAddress(const JexTransportAddress& other, uint8_t instanceId)
      : m_network((other.m_network & 0xFFFFFF00u) | instanceId), m_host(other.m_host) {}
  // Reads both words big-endian from the 8 bytes at offset.
  JexTransportAddress(const uint8_t* buffer, uint32_t offset) { initialize(buffer, offset); }
  JexTransportAddress& operator=(const JexTransportAddress& other) = default;
  virtual ~JexTransportAddress() {}

  void initialize(const uint8_t* buffer, uint32_t offset);

  bool equals(const JexTransportAddress* other) const {
    return other && m_network == other->m_network && m_host == other->m_host;
  }
  // Equal but for the instance byte.
  bool equalsBase(const JexTransportAddress* other) const {
    return other && (m_network >> 8) == (other->m_network >> 8) && m_host == other->m_host;
  }
  bool isLocal(const JexTransportAddress& other) const { return getNOCId() == other.getNOCId(); }
  bool operator==(const JexTransportAddress& other) const { return equals(&other); }

  void setAddress(const JexTransportAddress& other) { *this = other; }
  void setAddress(uint32_t nocWord, uint32_t hostWord) {
    m_network = nocWord;
    m_host = hostWord;
  }
  void setInstanceId(uint8_t instanceId) { m_network = (m_network & 0xFFFFFF00u) | instanceId; }

  uint32_t getNOCId() const { return m_network >> 8; }
  uint32_t getNOCType() const { return m_network >> 30; }
  uint32_t getHostId() const { return m_host; }
  uint32_t getHostType() const { return m_host >> 30; }
  uint8_t getInstanceId() const { return static_cast<uint8_t>(m_network & 0xFF); }
  uint32_t getNOCIdInstanceId() const { return m_network; }
  // Older names of the two words.
  uint32_t getNetwork() const { return m_network; }
  uint32_t getHost() const { return m_host; }

  // Two 32-bit big-endian words, NOC then host; the first failing write's
  // result.
  JexResult serialize(JexOutputStream* out) const override;

  // For hash tables keyed by address: the instance id does not enter the
  // hash, and compare treats instance 0 as a match for any instance.
  static uint32_t hashCodeFunction(const JexTransportAddress& address);
  static int32_t compareFunction(const JexTransportAddress& a, const JexTransportAddress& b);

 private:
  uint32_t m_network;
  uint32_t m_host;
};
