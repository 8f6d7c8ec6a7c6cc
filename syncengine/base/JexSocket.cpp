/*
 * Stores raw address bytes and converts IPv4 values to and from them. The constructors, assignment
 * and setIPAddr all end in setAddr, the one place that allocates; getIPAddr copies the four bytes
 * back in the same host order, and ntoa prints that value.
 */
#include "JexSocket.h"

#include <cstring>
#include <new>

JexHostAddress::JexHostAddress(uint32_t ipv4) : m_bytes(nullptr), m_length(0) {
  setAddr(reinterpret_cast<const uint8_t*>(&ipv4), 4);
}

// m_bytes starts as null because setAddr first frees whatever it holds.
JexHostAddress::JexHostAddress(const JexHostAddress& other) : m_bytes(nullptr), m_length(0) { setAddr(other.m_bytes, other.m_length); }

JexHostAddress& JexHostAddress::operator=(const JexHostAddress& other) {
  if (this != &other) setAddr(other.m_bytes, other.m_length);
  return *this;
}

JexHostAddress::~JexHostAddress() { delete[] m_bytes; }

void JexHostAddress::setAddr(const uint8_t* bytes, uint32_t length) {
  delete[] m_bytes;
  m_bytes = nullptr;
  m_length = 0;
  if (!bytes || length == 0) return;
  m_bytes = new (std::nothrow) uint8_t[length];
  if (!m_bytes) return;
  memcpy(m_bytes, bytes, length);
  m_length = length;
}

void JexSockAddrIN::setIPAddr(uint32_t ipv4) { m_address = JexHostAddress(ipv4); }

uint32_t JexSockAddrIN::getIPAddr() const {
  if (m_address.getLength() != 4) return 0;
  uint32_t value;
  memcpy(&value, m_address.getBytes(), 4);
  return value;
}

JexString JexSockAddrIN::ntoa() const {
  uint32_t v = getIPAddr();
  JexString text;
  text.format(u"%u.%u.%u.%u", (v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return text;
}
