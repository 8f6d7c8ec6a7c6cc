#pragma once
// A hash table keyed by transport address with the address's own hash and
// compare functions (instance 0 stands for every instance of an endpoint).
// Keeps its own copy of each key; main thread only.

#include <cstddef>
#include <unordered_map>

#include "JexTransportAddress.h"

struct JexTransportAddressHash {
  std::size_t operator()(const JexTransportAddress& address) const {
    return JexTransportAddress::hashCodeFunction(address);
  }
};

struct JexTransportAddressEqual {
  bool operator()(const JexTransportAddress& a, const JexTransportAddress& b) const {
    return JexTransportAddress::compareFunction(a, b) == 0;
  }
};

template <typename V>
using JexTransportAddressTable = std::unordered_map<JexTransportAddress, V, JexTransportAddressHash, JexTransportAddressEqual>;
