#pragma once
// A relay transport address: a network part and a host part. This is the
// smallest form the foundation needs (its binary form, which key derivation
// hashes); the relay transport builds on it.

#include "JexResult.h"
#include "JexTypes.h"

class JexOutputStream;

class JexTransportAddress {
 public:
  JexTransportAddress() : m_network(0), m_host(0) {}
  JexTransportAddress(uint32_t network, uint32_t host) : m_network(network), m_host(host) {}

  uint32_t getNetwork() const { return m_network; }
  uint32_t getHost() const { return m_host; }
  bool operator==(const JexTransportAddress& other) const { return m_network == other.m_network && m_host == other.m_host; }

  // Two 32-bit big-endian words, network then host; the first failing
  // write's result.
  JexResult serialize(JexOutputStream* out) const;

 private:
  uint32_t m_network;
  uint32_t m_host;
};
