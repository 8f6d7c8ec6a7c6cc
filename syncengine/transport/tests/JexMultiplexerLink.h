#pragma once
// A multiplexer on an in-memory link for tests: what it writes is read back
// by the relay emulator's oracle, what it reads is written by the oracle;
// a handler and an observer record what reaches them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "JexEndpointInfo.h"
#include "JexMemoryStreams.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexTestTransportSettings.h"
#include "JexTransportMultiplexer.h"

namespace muxlink {

using relaytest::hex;
using relaytest::PipeInput;
using relaytest::runOracle;
using relaytest::unhex;
using TestSettings = relaytest::TestSettings;

inline const JexTransportAddress kLocal(0x123456, 0x9ABCDEF0, 0);
inline const JexTransportAddress kRelay(0xC00001, 0x40000001, 0);

struct Received {
  std::string kind;
  void* token;
  uint16_t content, command;
  std::vector<uint8_t> body;
};

class RecordingHandler : public JexTransportContentHandler {
 public:
  JexResult dataReceived(void* token, const JexTransportPacketHeader*, uint16_t content, uint16_t command,
                         JexInputStream* body) override {
    return record("data", token, content, command, body);
  }
  JexResult requestReceived(void* token, const JexTransportPacketHeader*, uint16_t content, uint16_t command,
                            JexInputStream* body) override {
    return record("request", token, content, command, body);
  }
  JexResult responseReceived(void* token, const JexTransportPacketHeader*, uint16_t content, uint16_t command,
                             JexInputStream* body) override {
    return record("response", token, content, command, body);
  }
  std::vector<Received> received;

 private:
  JexResult record(const char* kind, void* token, uint16_t content, uint16_t command, JexInputStream* body) {
    Received r{kind, token, content, command, {}};
    uint8_t buffer[256];
    uint32_t got = 0;
    while (JexSucceeded(body->read(buffer, sizeof buffer, &got)) && got) r.body.insert(r.body.end(), buffer, buffer + got);
    received.push_back(r);
    return JEX_S_OK;
  }
};

class RecordingObserver : public JexTransportDeliveryObserver, public JexTransportTrafficObserver {
 public:
  void sendSucceeded(const JexTransportAddress*, void* token) override { outcomes.push_back("ok " + name(token)); }
  void sendFailed(const JexTransportAddress*, void* token, uint8_t reason) override {
    outcomes.push_back("failed " + name(token) + " " + std::to_string(reason));
  }
  void sendTimedOut(const JexTransportAddress*, void* token) override { outcomes.push_back("timeout " + name(token)); }
  void dataReceived(const JexTransportPacketHeader*, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) override {
    ++trafficIn;
  }
  void dataSent(const JexTransportPacketHeader*, uint16_t, uint16_t, uint16_t, uint16_t) override { ++trafficOut; }
  void statusReceived(const JexTransportPacketHeader*, bool dataAvailable, bool paused) override {
    statuses.push_back(std::to_string(dataAvailable) + std::to_string(paused));
  }
  void keepaliveSendSucceeded(bool succeeded) override { keepalives.push_back(succeeded); }
  static std::string name(void* token) { return std::to_string(reinterpret_cast<uintptr_t>(token)); }

  std::vector<std::string> outcomes, statuses;
  std::vector<bool> keepalives;
  int trafficIn = 0, trafficOut = 0;
};

class Provider : public JexTransportStatusProvider {
 public:
  bool isPaused(uint8_t, const JexTransportAddress*) override { return true; }
  bool isDataAvailable(uint8_t, const JexTransportAddress*) override { return false; }
};

inline std::string addr(const JexTransportAddress& a) {
  return "[" + std::to_string(a.getNOCIdInstanceId()) + "," + std::to_string(a.getHostId()) + "]";
}
inline std::string addrText(const JexTransportAddress& a) {
  char text[32];
  snprintf(text, sizeof text, "%x:%x", a.getNOCIdInstanceId(), a.getHostId());
  return text;
}
// A packet from the relay to the device, as the emulator writes it.
inline std::string fromRelay(const std::string& fields) {
  return "{\"src\":" + addr(kRelay) + ",\"dst\":" + addr(kLocal) + ",\"hint\":5," + fields + "}";
}

struct Link {
  Link() : mux(&output, &input, &settings) {
    JexSecurityUtils::getRandomBytes(key.getData(), 16);
    mux.setDefaultContentHandler(&handler);
    mux.setTrafficObserver(&observer);
  }
  void shareKey() {
    settings.endpoints.emplace(kRelay.getHostId(),
                               JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                               JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob()));
  }
  std::string keyHex() const { return hex(key.getData(), 16); }
  std::vector<std::vector<uint8_t>> encode(const std::vector<std::string>& packetTexts) {
    std::vector<std::vector<uint8_t>> out;
    for (const std::string& h : runOracle("encode", keyHex(), packetTexts)) out.push_back(unhex(h));
    return out;
  }
  // Every packet written so far, as the emulator reads them, one a line.
  std::vector<std::string> sent() {
    std::vector<std::string> packets;
    const uint8_t* p = output.getBuffer();
    for (uint32_t at = 0; at + JEX_TRANSPORT_HEADER_SIZE <= output.getCount();) {
      uint32_t size = (uint32_t{p[at + 4]} << 24) | (p[at + 5] << 16) | (p[at + 6] << 8) | p[at + 7];
      packets.push_back(hex(p + at, size));
      at += size;
    }
    output.reset();
    return packets.empty() ? packets : runOracle("describe", keyHex(), packets);
  }
  JexResult drain() {
    JexResult r;
    while ((r = mux.processInput(false)) == JEX_S_OK) {
    }
    return r;
  }

  JexBlob key{16};
  JexDynamicBufferOutputStream output;
  PipeInput input;
  TestSettings settings{kLocal};
  RecordingHandler handler;
  RecordingObserver observer;
  JexTransportMultiplexer mux;
};


}  // namespace muxlink
