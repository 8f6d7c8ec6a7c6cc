#pragma once
// Transport settings for tests of the relay link: a fixed local address,
// endpoint records and relay hints in memory, counters for packet ids and
// sequence numbers that a test can set.

#include <map>

#include "JexEndpointInfo.h"
#include "JexSecurityUtils.h"
#include "JexTransportProfile.h"
#include "JexTransportSettings.h"

namespace relaytest {

class TestSettings : public JexTransportSettings {
 public:
  explicit TestSettings(JexTransportAddress local) : local(local) {}
  JexTransportAddress getLocalAddress() override { return local; }
  void setRelayInfo(const JexTransportAddress*, const JexEndpointInfo*) override {}
  bool ensureKeys() override { return true; }
  void resetKeys() override {}
  JexBlob getPublicKey() override { return JexBlob(); }
  JexBlob getPrivateKey() override { return JexBlob(); }
  JexEndpointInfo* getEndpointInfo(uint8_t, const JexTransportAddress* address, JexResult* result) override {
    auto it = endpoints.find(address->getHostId());
    if (result) *result = it == endpoints.end() ? JEX_E_NOT_FOUND : JEX_S_OK;
    return it == endpoints.end() ? nullptr : it->second.clone();
  }
  JexResult setEndpointInfo(uint8_t, const JexTransportAddress* address, bool, JexEndpointInfo* info) override {
    endpoints.erase(address->getHostId());
    endpoints.emplace(address->getHostId(), *info);
    return JEX_S_OK;
  }
  uint8_t getRelayIdHint(const JexTransportAddress* address) override { return hints[address->getNOCIdInstanceId()]; }
  void setRelayIdHint(const JexTransportAddress* address, uint8_t hint) override {
    hints[address->getNOCIdInstanceId()] = hint;
  }
  JexSecurityUtils* getSecurityUtils() override { return &security; }
  uint16_t getNextPacketId() override { return ++packetId; }
  uint16_t getNextSendSequenceNumber(uint8_t, const JexTransportAddress*, uint16_t) override { return sendSeq++; }
  void resetSendSequenceNumbers(uint8_t, const JexTransportAddress*, uint16_t, uint16_t value) override {
    sendSeq = value;
  }
  uint16_t getNextReceiveSequenceNumber(uint8_t, const JexTransportAddress*, uint16_t) override { return ++receiveSeq; }
  void resetReceiveSequenceNumbers(uint8_t, const JexTransportAddress*, uint16_t, uint16_t value) override {
    receiveSeq = value;
  }
  JexTransportProfile getProfile() override { return profile; }

  JexTransportAddress local;
  std::map<uint32_t, JexEndpointInfo> endpoints;
  std::map<uint32_t, uint8_t> hints;
  JexSecurityUtils security;
  JexTransportProfile profile{JexIntArrayMap(4)};
  uint16_t packetId = 100;
  uint16_t sendSeq = 0;
  uint16_t receiveSeq = 0;
};

}  // namespace relaytest
