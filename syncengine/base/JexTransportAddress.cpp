// Transport address wire form, hash and ordering.

#include "JexTransportAddress.h"

#include "JexOutputStream.h"

namespace {
uint32_t readWord(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

void JexTransportAddress::initialize(const uint8_t* buffer, uint32_t offset) {
  m_network = readWord(buffer + offset);
  m_host = readWord(buffer + offset + 4);
}

JexResult JexTransportAddress::serialize(JexOutputStream* out) const {
  JexResult r = out->writeInt(m_network);
  if (JexFailed(r)) return r;
  return out->writeInt(m_host);
}

uint32_t JexTransportAddress::hashCodeFunction(const JexTransportAddress& address) {
  // The instance byte is shifted out before mixing, so network words 0x00000503 and 0x00000500
  // both add 5 and hash alike. Addresses that compareFunction calls equal must share a hash, or a
  // lookup would miss them.
  uint32_t h = address.m_host + (address.m_network >> 8);
  h += ~(h << 9);
  h ^= h >> 14;
  h *= 17;
  h ^= h >> 10;
  return h;
}

int32_t JexTransportAddress::compareFunction(const JexTransportAddress& a, const JexTransportAddress& b) {
  // The whole NOC word decides only when both instances are nonzero: 0x501 against 0x503 gives -2.
  // With 0x500 on either side only the NOC ids count, here 5 and 5, and the hosts decide.
  if (a.getInstanceId() != 0 && b.getInstanceId() != 0) {
    if (a.m_network != b.m_network) return static_cast<int32_t>(a.m_network - b.m_network);
  } else if (a.getNOCId() != b.getNOCId()) {
    return static_cast<int32_t>(a.getNOCId() - b.getNOCId());
  }
  return static_cast<int32_t>(a.m_host - b.m_host);
}
