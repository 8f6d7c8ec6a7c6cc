// Feeds arbitrary bytes to the multiplexer's processInput as they would
// arrive from the relay: the first byte picks the size of each arriving
// piece, the second whether the buffer reports full, the third whether the
// endpoint has a previous key and which packets are too large. A handler
// acknowledges, answers or refuses what it is given, and the time-out pass
// runs after each piece.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JexEndpointInfo.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"
#include "JexTransportMultiplexer.h"

namespace {
// Bytes are appended at the end while m_position walks forward, and nothing already read is
// removed. A mark is an index into the same vector, so it stays valid however many pieces arrive
// after it.
class ArrivingInput : public JexInputStream {
 public:
  void arrive(const uint8_t* data, size_t count) { m_bytes.insert(m_bytes.end(), data, data + count); }
  // With 5 bytes left and 8 asked for, got is 5 and the result is JEX_S_OK; the next read gives
  // JEX_S_END_OF_STREAM. Asking for zero bytes succeeds even on an empty stream. More bytes may
  // still arrive after an end was reported.
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    *got = std::min<uint32_t>(count, getAvailableBytes());
    std::copy(m_bytes.begin() + m_position, m_bytes.begin() + m_position + *got, buffer);
    m_position += *got;
    return *got || !count ? JEX_S_OK : JEX_S_END_OF_STREAM;
  }
  // Succeeds even when fewer bytes were left than asked for, so the caller has to look at skipped.
  JexResult skip(uint32_t count, uint32_t* skipped) override {
    *skipped = std::min<uint32_t>(count, getAvailableBytes());
    m_position += *skipped;
    return JEX_S_OK;
  }
  uint32_t getAvailableBytes() override { return static_cast<uint32_t>(m_bytes.size() - m_position); }
  bool supportsAccurateAvailableBytes() override { return true; }
  bool mark(int32_t) override {
    m_mark = m_position;
    return true;
  }
  // Without an earlier mark this goes back to the very first byte, since m_mark starts at 0.
  bool resetToMark() override {
    m_position = m_mark;
    return true;
  }
  bool supportsMark() override { return true; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
  size_t m_mark = 0;
};

// Keeps keys and counters in plain members and ignores the address and type arguments of the
// counters, so all endpoints share one sequence in each direction.
class FuzzSettings : public JexTransportSettings {
 public:
  // The key is made of fixed arithmetic (7, 36, 65 and so on, cut to a byte), so that an input
  // behaves alike in every run. The previous key differs in its first byte alone, 7 becoming 248.
  // A maxPacket of 0 leaves entry 202 out of the profile.
  FuzzSettings(bool previousKey, int32_t maxPacket) : m_profile(JexIntArrayMap(2)) {
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 7);
    m_key = JexBlob(bytes, 16);
    if (previousKey) {
      bytes[0] ^= 0xFF;
      m_previous = JexBlob(bytes, 16);
    }
    if (maxPacket) m_profile.putInt(202, maxPacket);
  }
  JexTransportAddress getLocalAddress() override { return JexTransportAddress(0xF, 0x1234, 0); }
  void setRelayInfo(const JexTransportAddress*, const JexEndpointInfo*) override {}
  bool ensureKeys() override { return true; }
  void resetKeys() override {}
  JexBlob getPublicKey() override { return JexBlob(); }
  JexBlob getPrivateKey() override { return JexBlob(); }
  // A host id of 15 or more is reported as not found; a null address or a lower id gets an info.
  // It is built anew at each call, so keys stored by setEndpointInfo show in the next one.
  JexEndpointInfo* getEndpointInfo(uint8_t, const JexTransportAddress* address, JexResult* result) override {
    if (address && address->getHostId() >= 15) {
      if (result) *result = JEX_E_NOT_FOUND;
      return nullptr;
    }
    return new JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                               JexTransportProfile::getAllCodecs(), m_key, JexBlob(), m_previous);
  }
  JexResult setEndpointInfo(uint8_t, const JexTransportAddress*, bool, JexEndpointInfo* info) override {
    m_key = info->getKey();
    m_previous = info->getPreviousKey();
    return JEX_S_OK;
  }
  uint8_t getRelayIdHint(const JexTransportAddress*) override { return m_hint; }
  void setRelayIdHint(const JexTransportAddress*, uint8_t hint) override { m_hint = hint; }
  JexSecurityUtils* getSecurityUtils() override { return &m_security; }
  uint16_t getNextPacketId() override { return m_packetId++; }
  uint16_t getNextSendSequenceNumber(uint8_t, const JexTransportAddress*, uint16_t) override { return m_send++; }
  void resetSendSequenceNumbers(uint8_t, const JexTransportAddress*, uint16_t, uint16_t value) override {
    m_send = value;
  }
  // Counts up before returning, unlike the send counter: after a reset to 5 the next receive
  // number is 6, while the next send number would be 5.
  uint16_t getNextReceiveSequenceNumber(uint8_t, const JexTransportAddress*, uint16_t) override { return ++m_receive; }
  void resetReceiveSequenceNumbers(uint8_t, const JexTransportAddress*, uint16_t, uint16_t value) override {
    m_receive = value;
  }
  JexTransportProfile getProfile() override { return m_profile; }

 private:
  JexSecurityUtils m_security;
  JexTransportProfile m_profile;
  JexBlob m_key, m_previous;
  uint8_t m_hint = 0;
  uint16_t m_packetId = 1, m_send = 0, m_receive = 0;
};

class AnsweringHandler : public JexTransportContentHandler {
 public:
  JexTransport* transport = nullptr;
  // The command number from the input picks the path: 6 is acknowledged with true and then refused
  // as invalid data, 4 is acknowledged with true and accepted, 5 is acknowledged with false and
  // accepted. The acknowledgement goes out before the result is returned, so a refusal can follow
  // it.
  JexResult dataReceived(void* token, const JexTransportPacketHeader*, uint16_t, uint16_t command,
                         JexInputStream* body) override {
    drain(body);
    if (token) transport->acknowledge(0, nullptr, token, command % 2 == 0, static_cast<uint8_t>(command));
    return command % 3 ? JEX_S_OK : JEX_E_INVALID_DATA;
  }
  JexResult requestReceived(void* token, const JexTransportPacketHeader*, uint16_t content, uint16_t command,
                            JexInputStream* body) override {
    drain(body);
    // An odd command is answered from inside the callback, so the multiplexer is called again
    // while it is still handling input.
    if (command % 2) transport->sendResponse(0, nullptr, content, command, nullptr, token, false, 1, false, nullptr);
    return JEX_S_OK;
  }
  JexResult responseReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    drain(body);
    return JEX_S_OK;
  }

 private:
  static void drain(JexInputStream* in) {
    uint8_t buffer[61];
    // The bound and the test for zero bytes both keep a stream that reports success without giving
    // anything from holding the run up.
    for (int i = 0; i < 10000; ++i) {
      uint32_t got = 0;
      JexResult r = in->read(buffer, sizeof buffer, &got);
      if (JexFailed(r) || r == JEX_S_END_OF_STREAM || got == 0) return;
    }
  }
};

class Observer : public JexTransportDeliveryObserver {
 public:
  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress*, void*, uint8_t) override {}
  void sendTimedOut(const JexTransportAddress*, void*) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Gives 1 to 64 bytes: a first byte of 63 makes pieces of 64, and 64 makes pieces of 1. It can
  // never be 0, which would keep the loop over the input from advancing.
  const size_t piece = 1 + data[0] % 64;
  const bool fullBuffer = data[1] & 1;
  FuzzSettings settings(data[2] & 1, (data[2] & 2) ? 64 : 0);
  ArrivingInput input;
  JexDynamicBufferOutputStream output;
  JexTransportMultiplexer mux(&output, &input, &settings);
  mux.m_deliveryTimeout = 120000;
  mux.m_partialAckInterval = 10000;
  mux.m_receivedPacketLifetime = 1800000;
  AnsweringHandler handler;
  handler.transport = &mux;
  mux.setDefaultContentHandler(&handler);
  Observer observer;
  // Some packets of our own, so that answers find records.
  const JexTransportAddress relay(0xF, 1, 0);
  for (int i = 0; i < 3; ++i)
    mux.sendData(0, &relay, 5, static_cast<uint16_t>(i), nullptr, &observer, &observer, i == 1, i == 2, 1, false,
                 false, nullptr);
  mux.sendRequest(0, &relay, 7, 1, nullptr, &observer, &observer, false, 1, false, nullptr);
  for (size_t at = 3; at < size; at += piece) {
    input.arrive(data + at, std::min(piece, size - at));
    // One piece may hold several packets, so input is processed until a pass has nothing to do and
    // has also consumed no byte. After a failure the reader is reset and goes on with the bytes
    // that are left; the bound ends a run of failures that consume nothing.
    for (int i = 0; i < 1000; ++i) {
      const uint32_t before = input.getAvailableBytes();
      JexResult r = mux.processInput(fullBuffer && input.getAvailableBytes() > 0);
      if (r == JEX_S_NOTHING_TO_DO && input.getAvailableBytes() == before) break;
      if (JexFailed(r)) mux.resetInput();
    }
    mux.processTimeouts();
    output.reset();
  }
  return 0;
}
