// The multiplexer against packets the relay emulator writes, its answers
// read back by the emulator: receiving at every split, several packets in
// one read, broken input, sending with outcomes, status and time-outs on a
// driven clock.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "JexEndpointInfo.h"
#include "JexMemoryStreams.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexMultiplexerLink.h"
#include "JexTestTransportSettings.h"
#include "JexTransportMultiplexer.h"
#include "qeltest/QelTest.h"

using relaytest::hex;
using relaytest::PipeInput;
using relaytest::runOracle;
using relaytest::unhex;
using TestSettings = relaytest::TestSettings;
using namespace muxlink;

TEST(JexTransportMultiplexer, ReceivesAPacketSplitAtEveryByte) {
  Link probe;
  const std::vector<uint8_t> packet =
      probe.encode({fromRelay("\"op\":\"data\",\"id\":77,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":256,"
                              "\"command\":2,\"object\":\"0a0b0c\"")})[0];
  for (size_t split = 0; split <= packet.size(); ++split) {
    SCOPED_TRACE(split);
    Link link;
    link.key = probe.key;
    link.shareKey();
    link.input.append(packet, 0, split);
    JexResult first = link.mux.processInput(false);
    EXPECT_EQ(first, split == packet.size() ? JEX_S_OK : JEX_S_NOTHING_TO_DO);
    link.input.append(packet, split);
    if (split < packet.size()) {
      JexResult r;
      while ((r = link.mux.processInput(false)) == JEX_S_NOTHING_TO_DO && link.handler.received.empty() &&
             link.input.getAvailableBytes()) {
      }
      EXPECT_EQ(r, JEX_S_OK);
    }
    ASSERT_EQ(link.handler.received.size(), 1u);
    const Received& got = link.handler.received[0];
    EXPECT_EQ(got.kind, "data");
    EXPECT_EQ(got.content, 256);
    EXPECT_EQ(got.command, 2);
    EXPECT_EQ(got.body, (std::vector<uint8_t>{10, 11, 12}));
    ASSERT_NE(got.token, nullptr);
    EXPECT_TRUE(link.mux.receivedPacketExists(got.token));
    EXPECT_EQ(link.settings.hints[kRelay.getNOCIdInstanceId()], 5);
    if (split == packet.size() / 2) {
      EXPECT_EQ(link.mux.acknowledge(0, nullptr, got.token, true, 0), JEX_S_OK);
      EXPECT_EQ(link.sent(), std::vector<std::string>{"op=ack version=1 size=27 src=" + addrText(kLocal) + " dst=" +
                                                      addrText(kRelay) + " hint=5 ids=4d"});
      EXPECT_FALSE(link.mux.receivedPacketExists(got.token));
      EXPECT_EQ(link.mux.acknowledge(0, nullptr, got.token, true, 0), JEX_S_NOTHING_TO_DO);
    }
  }
}

TEST(JexTransportMultiplexer, SeveralPacketsInOneReadAndTheAnswers) {
  Link link;
  link.shareKey();
  link.mux.setStatusProvider(nullptr);
  Provider provider;
  link.mux.setStatusProvider(&provider);
  auto packets = link.encode({
      fromRelay("\"op\":\"data\",\"id\":1,\"flags\":16,\"codecs\":[32,64,97,96],\"content\":3,\"command\":9"),
      fromRelay("\"op\":\"ping\",\"id\":2,\"ping_flags\":6,\"route\":[[1,2],[3,4]]"),
      fromRelay("\"op\":\"data\",\"id\":3,\"flags\":2,\"content\":3,\"command\":9"),
      fromRelay("\"op\":\"status\",\"id\":4,\"status_flags\":6"),
      fromRelay("\"op\":\"data\",\"id\":5,\"flags\":1,\"content\":3,\"command\":3"),
      fromRelay("\"op\":\"data\",\"id\":6,\"flags\":1,\"content\":3,\"command\":9"),
  });
  ASSERT_EQ(packets.size(), 6u);
  link.mux.allowUnencryptedContent(3, 9);
  for (size_t i = 0; i < packets.size(); ++i) {
    link.input.append(packets[i]);
    if (i == 1) link.input.append({0xDA, 0xDA});
  }
  std::vector<JexResult> results;
  for (JexResult r; (r = link.mux.processInput(false)) != JEX_S_NOTHING_TO_DO;) results.push_back(r);
  // The fragment is refused with its own result; the rest is consumed.
  EXPECT_EQ(results, (std::vector<JexResult>{JEX_S_OK, JEX_S_OK, JEX_S_OK, JEX_E_UNSUPPORTED_TRANSPORT_FEATURE,
                                             JEX_S_OK, JEX_S_OK, JEX_S_OK}));
  EXPECT_EQ(link.observer.keepalives, std::vector<bool>{true});
  ASSERT_EQ(link.handler.received.size(), 2u);
  EXPECT_EQ(link.handler.received[0].kind, "request");
  EXPECT_EQ(link.handler.received[1].command, 9);
  const std::string route = " src=" + addrText(kLocal) + " dst=" + addrText(kRelay) + " hint=5";
  EXPECT_EQ(link.sent(),
            (std::vector<std::string>{
                "op=ping version=1 size=29" + route + " id=2 ping_flags=7 route=",
                "op=nack version=1 size=36" + route + " entries=3/" + addrText(kLocal) + "/20",
                "op=status version=1 size=31" + route + " id=4 ids=1 status_flags=2a",
                "op=nack version=1 size=36" + route + " entries=5/" + addrText(kLocal) + "/31",
            }));
  // The request is answered through its token; a second answer is refused.
  void* token = link.handler.received[0].token;
  EXPECT_EQ(link.mux.sendResponse(0, nullptr, 3, 10, nullptr, token, false, 1, false, nullptr), JEX_S_OK);
  EXPECT_EQ(link.mux.sendResponse(0, nullptr, 3, 10, nullptr, token, false, 1, false, nullptr),
            JEX_E_INVALID_PARAMETER);
  std::vector<std::string> response = link.sent();
  ASSERT_EQ(response.size(), 1u);
  EXPECT_NE(response[0].find(" id=1 prio=1 flags=20 wire=60,61,40,20 encrypted=1 content=3 command=a"),
            std::string::npos)
      << response[0];
}

TEST(JexTransportMultiplexer, BrokenInputIsRefused) {
  struct Case {
    const char* name;
    std::string request;  // the packet the relay sends, as the emulator describes it
    size_t cut;  // bytes of the packet delivered, 0 = all
    bool bufferFull;
    JexResult result;
    std::string answer;  // what the device sends back, "" = nothing
  } cases[] = {
      {"bad magic", fromRelay("\"op\":\"ack\",\"ids\":[1],\"magic\":4660"), 0, false, JEX_E_INVALID_MAGIC_BYTES, ""},
      {"size below the header", fromRelay("\"op\":\"ack\",\"ids\":[1],\"size\":24"), 0, false,
       JEX_E_INVALID_MAGIC_BYTES, ""},
      {"truncated body", fromRelay("\"op\":\"data\",\"id\":9,\"flags\":1,\"content\":2,\"command\":1,\"object\":\"00112233\""),
       30, false, JEX_S_NOTHING_TO_DO, ""},
      {"truncated with a full buffer",
       fromRelay("\"op\":\"data\",\"id\":9,\"flags\":1,\"content\":2,\"command\":1,\"object\":\"00112233\""), 30, true,
       JEX_S_NOTHING_TO_DO, "op=nack version=1 size=36 src=" + addrText(kLocal) + " dst=" + addrText(kRelay) +
                                " hint=5 entries=9/" + addrText(kLocal) + "/14"},
      {"version 2", fromRelay("\"op\":\"data\",\"version\":2,\"id\":9,\"content\":2,\"command\":1"), 0, false, JEX_S_OK,
       "op=nack version=1 size=36 src=" + addrText(kLocal) + " dst=" + addrText(kRelay) + " hint=5 entries=0/" +
           addrText(kLocal) + "/0"},
      {"unknown codec", fromRelay("\"op\":\"data\",\"id\":9,\"flags\":1,\"content\":2,\"command\":1") , 0, false,
       JEX_S_OK, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link link;
    std::vector<uint8_t> packet = link.encode({c.request})[0];
    if (std::string(c.name) == "unknown codec") {
      // Codec list "0x21": length byte 1, id 0x21, then the payload.
      packet.insert(packet.begin() + 30, 0x21);
      packet[29] = 1;
      packet[7] = static_cast<uint8_t>(packet.size());
    }
    link.input.append(packet, 0, c.cut ? c.cut : packet.size());
    EXPECT_EQ(link.mux.processInput(c.bufferFull), c.result);
    EXPECT_TRUE(link.handler.received.empty());
    std::vector<std::string> sent = link.sent();
    if (std::string(c.name) == "unknown codec") {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_NE(sent[0].find("entries=9/" + addrText(kLocal) + "/30"), std::string::npos);
    } else {
      EXPECT_EQ(sent, c.answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.answer});
    }
  }
}

TEST(JexTransportMultiplexer, AWrongSignatureReleasesNothing) {
  Link link;
  link.shareKey();
  std::vector<uint8_t> packet = link.encode({fromRelay(
      "\"op\":\"data\",\"id\":9,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":2,\"command\":1,\"object\":\"0011\"")})[0];
  packet[packet.size() - 1] ^= 0x80;
  link.input.append(packet);
  EXPECT_EQ(link.mux.processInput(false), JEX_E_ENCRYPTION_FAILED);
  EXPECT_TRUE(link.handler.received.empty());
  EXPECT_FALSE(link.mux.hasPendingData());
  // The stream stays in step: the next packet is read normally.
  link.input.append(link.encode({fromRelay("\"op\":\"ack\",\"ids\":[1]")})[0]);
  EXPECT_EQ(link.mux.processInput(false), JEX_S_OK);
}

TEST(JexTransportMultiplexer, SentPacketsLearnTheirOutcome) {
  Link link;
  link.shareKey();
  void* const a = reinterpret_cast<void*>(1);
  void* const b = reinterpret_cast<void*>(2);
  void* const c = reinterpret_cast<void*>(3);
  JexObjectSerializer object(JexString(u"hi"));
  ASSERT_EQ(link.mux.sendData(0, &kRelay, 0x100, 2, &object, &link.observer, a, true, false, 2, false, false, nullptr),
            JEX_S_OK);
  ASSERT_EQ(link.mux.sendRequest(0, &kRelay, 7, 1, nullptr, &link.observer, b, false, 1, true, nullptr), JEX_S_OK);
  ASSERT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, &link.observer, c, false, true, 1, false, false, nullptr),
            JEX_S_OK);
  EXPECT_EQ(link.mux.sendRequest(0, &kRelay, 7, 1, nullptr, &link.observer, nullptr, false, 1, false, nullptr),
            JEX_E_INVALID_PARAMETER);
  std::vector<std::string> sent = link.sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_NE(sent[0].find("id=101 prio=2 flags=9 seq=0 wire=60,61,40,20 encrypted=1 content=100 command=2"),
            std::string::npos)
      << sent[0];
  EXPECT_NE(sent[1].find("id=102 prio=1 flags=50 wire=60,61,40,20 encrypted=1 content=7 command=1 object="),
            std::string::npos)
      << sent[1];
  EXPECT_NE(sent[2].find("id=103 prio=1 flags=1 wire=20 encrypted=0 content=5"), std::string::npos) << sent[2];
  // One ACK settles the data packet and the request (which then waits for
  // its response); a NACK fails the third.
  auto answers = link.encode({
      fromRelay("\"op\":\"ack\",\"ids\":[101,102]"),
      fromRelay("\"op\":\"data\",\"id\":102,\"flags\":32,\"codecs\":[32,64,97,96],\"content\":7,\"command\":2,"
                "\"object\":\"cafe\""),
      fromRelay("\"op\":\"nack\",\"entries\":[[103," + addr(kRelay) + ",24]]"),
  });
  for (const auto& p : answers) link.input.append(p);
  EXPECT_EQ(link.drain(), JEX_S_NOTHING_TO_DO);
  EXPECT_EQ(link.observer.outcomes, (std::vector<std::string>{"ok 1", "ok 2", "failed 3 24"}));
  ASSERT_EQ(link.handler.received.size(), 1u);
  EXPECT_EQ(link.handler.received[0].kind, "response");
  EXPECT_EQ(link.handler.received[0].token, b);
  EXPECT_EQ(link.handler.received[0].body, (std::vector<uint8_t>{0xCA, 0xFE}));
  EXPECT_FALSE(link.mux.hasPendingData());
  // An unlisted codec refuses the send before anything reaches the link.
  link.settings.endpoints.begin()->second.setCodecChain(JexObjectList(JexTransportProfile::getAllCodecs()));
  JexObjectList bad(2);
  bad.addShort(0x21);
  link.settings.endpoints.begin()->second.setCodecChain(bad);
  EXPECT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, &link.observer, c, false, false, 1, false, false, nullptr),
            JEX_E_UNSUPPORTED_CODEC);
  EXPECT_TRUE(link.sent().empty());
  EXPECT_FALSE(link.mux.hasPendingData());
}

TEST(JexTransportMultiplexer, TimeOutsOnADrivenClockWithASilentRelay) {
  qeltest::ManualClock clock;
  clock.SetTicks(1000000);
  Link link;
  link.mux.m_deliveryTimeout = 120000;
  link.mux.m_partialAckInterval = 10000;
  link.mux.m_receivedPacketLifetime = 1800000;
  void* const a = reinterpret_cast<void*>(1);
  ASSERT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, &link.observer, a, false, false, 1, false, false, nullptr),
            JEX_S_OK);
  link.input.append(link.encode({fromRelay("\"op\":\"data\",\"id\":40,\"flags\":1,\"content\":2,\"command\":1")})[0]);
  ASSERT_EQ(link.mux.processInput(false), JEX_S_OK);
  link.sent();
  clock.Advance(std::chrono::milliseconds(10001));
  link.mux.processTimeouts();
  EXPECT_EQ(link.sent(), std::vector<std::string>{"op=pack version=1 size=27 src=" + addrText(kLocal) + " dst=" +
                                                  addrText(kRelay) + " hint=5 ids=28"});
  EXPECT_TRUE(link.observer.outcomes.empty());
  clock.Advance(std::chrono::milliseconds(110000));
  link.mux.processTimeouts();
  EXPECT_EQ(link.observer.outcomes, std::vector<std::string>{"timeout 1"});
  EXPECT_TRUE(link.mux.hasPendingData());
  // Unanswered past the delivery time-out since its last partial ack, the
  // received packet is forgotten.
  clock.Advance(std::chrono::milliseconds(120001));
  link.mux.processTimeouts();
  link.sent();
  EXPECT_FALSE(link.mux.hasPendingData());
  // A packet id used again reports the older record as timed out.
  void* const b = reinterpret_cast<void*>(2);
  link.settings.packetId = 200;
  link.mux.sendPing(0, const_cast<JexTransportAddress*>(&kRelay), &link.observer, a, false, false, false, true);
  link.settings.packetId = 200;
  link.mux.sendPing(0, const_cast<JexTransportAddress*>(&kRelay), &link.observer, b, false, false, false, true);
  EXPECT_EQ(link.observer.outcomes, (std::vector<std::string>{"timeout 1", "timeout 1"}));
}

namespace {
// A multiplexer on a live loopback link to the emulator's server.
struct LiveLink {
  explicit LiveLink(const std::string& mode) {
    JexSecurityUtils::getRandomBytes(key.getData(), 16);
    server.reset(new relaytest::RelayServer(mode, hex(key.getData(), 16)));
    settings.endpoints.emplace(kRelay.getHostId(),
                               JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                               JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob()));
    mux.reset(new JexTransportMultiplexer(&server->output, &server->input, &settings));
    mux->setDefaultContentHandler(&handler);
    mux->setTrafficObserver(&observer);
  }
  // Reads and processes answers until done() or the relay stays silent.
  bool pump(const std::function<bool()>& done) {
    while (!done()) {
      JexResult r = mux->processInput(false);
      if (JexFailed(r)) return false;
      if (r == JEX_S_NOTHING_TO_DO && !server->receive(5000)) return false;
    }
    return true;
  }
  JexBlob key{16};
  std::unique_ptr<relaytest::RelayServer> server;
  TestSettings settings{kLocal};
  RecordingHandler handler;
  RecordingObserver observer;
  std::unique_ptr<JexTransportMultiplexer> mux;
};
}  // namespace

TEST(JexTransportMultiplexer, TalksToTheEmulatorOverLoopback) {
  LiveLink link("normal");
  ASSERT_TRUE(link.server->connected());
  void* const a = reinterpret_cast<void*>(1);
  void* const b = reinterpret_cast<void*>(2);
  void* const c = reinterpret_cast<void*>(3);
  JexObjectSerializer object(JexString(u"payload"));
  ASSERT_EQ(link.mux->sendRequest(0, &kRelay, 7, 1, &object, &link.observer, a, false, 1, false, nullptr), JEX_S_OK);
  ASSERT_EQ(link.mux->sendData(0, &kRelay, 0x102, 2, &object, &link.observer, b, false, false, 1, false, false, nullptr),
            JEX_S_OK);
  ASSERT_EQ(link.mux->sendPing(0, const_cast<JexTransportAddress*>(&kRelay), &link.observer, c, false, true, false,
                               true),
            JEX_S_OK);
  ASSERT_TRUE(link.pump([&] { return link.observer.outcomes.size() == 3 && !link.handler.received.empty(); }));
  std::vector<std::string> outcomes = link.observer.outcomes;
  std::sort(outcomes.begin(), outcomes.end());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok 1", "ok 2", "ok 3"}));
  ASSERT_EQ(link.handler.received.size(), 1u);
  EXPECT_EQ(link.handler.received[0].kind, "response");
  EXPECT_EQ(link.handler.received[0].token, a);
  EXPECT_EQ(link.handler.received[0].command, 1);
  EXPECT_NE(link.server->nextReceived().find("flags=10 wire=60,61,40,20 encrypted=1 content=7 command=1"),
            std::string::npos);
  EXPECT_FALSE(link.mux->hasPendingData());
}

TEST(JexTransportMultiplexer, MisbehavingEmulatorAnswers) {
  struct Case {
    const char* mode;
    JexResult result;
  } cases[] = {
      {"bad-magic", JEX_E_INVALID_MAGIC_BYTES},
      {"short-size", JEX_E_INVALID_MAGIC_BYTES},
      {"bad-hmac", JEX_E_ENCRYPTION_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    LiveLink link(c.mode);
    ASSERT_TRUE(link.server->connected());
    ASSERT_EQ(link.mux->sendRequest(0, &kRelay, 7, 1, nullptr, &link.observer, &link, false, 1, false, nullptr),
              JEX_S_OK);
    JexResult r = JEX_S_NOTHING_TO_DO;
    while (r == JEX_S_NOTHING_TO_DO && link.server->receive(5000)) r = link.mux->processInput(false);
    EXPECT_EQ(r, c.result);
    EXPECT_TRUE(link.handler.received.empty());
  }
  // Half a packet, then the link closes: nothing is delivered.
  LiveLink link("close-mid");
  ASSERT_EQ(link.mux->sendRequest(0, &kRelay, 7, 1, nullptr, &link.observer, &link, false, 1, false, nullptr), JEX_S_OK);
  while (link.server->receive(5000)) EXPECT_EQ(link.mux->processInput(false), JEX_S_NOTHING_TO_DO);
  EXPECT_TRUE(link.handler.received.empty());
  EXPECT_TRUE(link.observer.outcomes.empty());
}

TEST(JexTransportMultiplexer, ASilentEmulatorTimesOutOnADrivenClock) {
  qeltest::ManualClock clock;
  clock.SetTicks(5000);
  LiveLink link("silent");
  ASSERT_TRUE(link.server->connected());
  link.mux->m_deliveryTimeout = 120000;
  ASSERT_EQ(link.mux->sendData(0, &kRelay, 5, 1, nullptr, &link.observer, &link, false, false, 1, false, false,
                               nullptr),
            JEX_S_OK);
  // The emulator has the packet (it describes it) and answers nothing.
  EXPECT_NE(link.server->nextReceived().find("op=data"), std::string::npos);
  clock.Advance(std::chrono::milliseconds(120000));
  link.mux->processTimeouts();
  EXPECT_TRUE(link.observer.outcomes.empty());
  clock.Advance(std::chrono::milliseconds(1));
  link.mux->processTimeouts();
  EXPECT_EQ(link.observer.outcomes.size(), 1u);
  EXPECT_EQ(link.observer.outcomes[0].rfind("timeout", 0), 0u);
}

namespace {
JexBlob randomKey() {
  JexBlob key(16);
  JexSecurityUtils::getRandomBytes(key.getData(), 16);
  return key;
}
bool sameKey(const JexBlob& a, const JexBlob& b) {
  return a.getSize() == b.getSize() && (a.getSize() == 0 || memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}
const char* const kSignedData =
    "\"op\":\"data\",\"flags\":1,\"codecs\":[32,64,97,96],\"content\":256,\"command\":2,\"object\":\"0a0b\"";
}  // namespace

TEST(JexTransportMultiplexer, AFailedDecryptionRetriesWithThePreviousKey) {
  // The relay still signs with the key from before the last renewal.
  Link link;
  const JexBlob renewed = randomKey();
  link.settings.endpoints.emplace(kRelay.getHostId(),
                                  JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                                  JexTransportProfile::getAllCodecs(), renewed, JexBlob(), link.key));
  auto packets = link.encode({fromRelay(std::string("\"id\":1,") + kSignedData),
                              fromRelay(std::string("\"id\":2,") + kSignedData)});
  link.input.append(packets[0]);
  EXPECT_EQ(link.mux.processInput(false), JEX_S_OK);
  ASSERT_EQ(link.handler.received.size(), 1u);
  EXPECT_EQ(link.handler.received[0].body, (std::vector<uint8_t>{10, 11}));
  const JexEndpointInfo& stored = link.settings.endpoints.at(kRelay.getHostId());
  EXPECT_TRUE(sameKey(stored.getKey(), link.key));
  EXPECT_TRUE(sameKey(stored.getPreviousKey(), renewed));
  // The next packet under the same key settles it: the other key is dropped.
  link.input.append(packets[1]);
  EXPECT_EQ(link.mux.processInput(false), JEX_S_OK);
  EXPECT_EQ(link.handler.received.size(), 2u);
  EXPECT_TRUE(sameKey(link.settings.endpoints.at(kRelay.getHostId()).getKey(), link.key));
  EXPECT_EQ(link.settings.endpoints.at(kRelay.getHostId()).getPreviousKey().getSize(), 0u);

  // Neither key fits: nothing is delivered and the keys stay as they were.
  Link stranger;
  const JexBlob current = randomKey(), previous = randomKey();
  stranger.settings.endpoints.emplace(kRelay.getHostId(),
                                      JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                                      JexTransportProfile::getAllCodecs(), current, JexBlob(), previous));
  stranger.input.append(stranger.encode({fromRelay(std::string("\"id\":3,") + kSignedData)})[0]);
  EXPECT_EQ(stranger.mux.processInput(false), JEX_E_ENCRYPTION_FAILED);
  EXPECT_TRUE(stranger.handler.received.empty());
  const JexEndpointInfo& kept = stranger.settings.endpoints.at(kRelay.getHostId());
  EXPECT_TRUE(sameKey(kept.getKey(), current));
  EXPECT_TRUE(sameKey(kept.getPreviousKey(), previous));
}

TEST(JexTransportMultiplexer, AnOversizedPacketIsSkippedAsItArrives) {
  Link link;
  link.settings.profile.putInt(202, 60);
  JexTransportMultiplexer mux(&link.output, &link.input, &link.settings);
  mux.setDefaultContentHandler(&link.handler);
  auto packets = link.encode({
      fromRelay("\"op\":\"data\",\"id\":33,\"flags\":1,\"content\":2,\"command\":1,\"object\":\"" +
                std::string(100, 'a') + "\""),
      fromRelay("\"op\":\"ack\",\"ids\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]"),
      fromRelay("\"op\":\"data\",\"id\":34,\"content\":2,\"command\":1,\"object\":\"0102\""),
  });
  ASSERT_GT(packets[0].size(), 60u);
  ASSERT_GT(packets[1].size(), 60u);
  // The oversized data packet comes in three pieces; only its id is kept.
  link.input.append(packets[0], 0, 26);
  EXPECT_EQ(mux.processInput(false), JEX_S_NOTHING_TO_DO);
  link.input.append(packets[0], 26, 70);
  EXPECT_EQ(mux.processInput(false), JEX_S_NOTHING_TO_DO);
  link.input.append(packets[0], 70);
  EXPECT_EQ(mux.processInput(false), JEX_S_OK);
  EXPECT_EQ(link.sent(), std::vector<std::string>{"op=nack version=1 size=36 src=" + addrText(kLocal) + " dst=" +
                                                  addrText(kRelay) + " hint=5 entries=33/" + addrText(kLocal) + "/16"});
  // An oversized packet of another kind is skipped without an answer; the
  // packet after it is read normally.
  link.input.append(packets[1]);
  link.input.append(packets[2]);
  EXPECT_EQ(mux.processInput(false), JEX_S_OK);
  EXPECT_TRUE(link.sent().empty());
  EXPECT_EQ(mux.processInput(false), JEX_S_OK);
  ASSERT_EQ(link.handler.received.size(), 1u);
  EXPECT_EQ(link.handler.received[0].body, (std::vector<uint8_t>{1, 2}));
}

TEST(JexTransportMultiplexer, APartialAckRestartsTheDeliveryTimeOut) {
  qeltest::ManualClock clock;
  clock.SetTicks(50000);
  Link link;
  link.mux.m_deliveryTimeout = 120000;
  void* const a = reinterpret_cast<void*>(1);
  ASSERT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, &link.observer, a, false, false, 1, false, false, nullptr),
            JEX_S_OK);
  link.sent();
  clock.Advance(std::chrono::milliseconds(100000));
  auto packs = link.encode({fromRelay("\"op\":\"pack\",\"ids\":[101]"), fromRelay("\"op\":\"pack\",\"ids\":[999]")});
  for (const auto& p : packs) link.input.append(p);
  EXPECT_EQ(link.drain(), JEX_S_NOTHING_TO_DO);
  EXPECT_EQ(link.observer.trafficIn, 2);
  clock.Advance(std::chrono::milliseconds(100000));
  link.mux.processTimeouts();
  EXPECT_TRUE(link.observer.outcomes.empty());
  clock.Advance(std::chrono::milliseconds(20001));
  link.mux.processTimeouts();
  EXPECT_EQ(link.observer.outcomes, std::vector<std::string>{"timeout 1"});
}

TEST(JexTransportMultiplexer, APacketOutOfOrderRestartsTheSendSequence) {
  qeltest::ManualClock clock;
  clock.SetTicks(1000);
  Link link;
  void* const a = reinterpret_cast<void*>(1);
  ASSERT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, &link.observer, a, true, false, 1, false, false, nullptr),
            JEX_S_OK);
  EXPECT_EQ(link.settings.sendSeq, 1);
  link.sent();
  link.input.append(link.encode({fromRelay("\"op\":\"nack\",\"entries\":[[101," + addr(kRelay) + ",64]]")})[0]);
  EXPECT_EQ(link.mux.processInput(false), JEX_S_OK);
  EXPECT_EQ(link.observer.outcomes, std::vector<std::string>{"failed 1 64"});
  // The next number (1) plus the tick counter.
  EXPECT_EQ(link.settings.sendSeq, 1001);
  ASSERT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, &link.observer, a, true, false, 1, false, false, nullptr),
            JEX_S_OK);
  std::vector<std::string> sent = link.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("seq=3e9 "), std::string::npos) << sent[0];
}

TEST(JexTransportMultiplexer, DeliveriesAbandonedOrTimedOutByObserver) {
  Link link;
  RecordingObserver other;
  void* const a = reinterpret_cast<void*>(1);
  void* const b = reinterpret_cast<void*>(2);
  for (JexTransportDeliveryObserver* o : {static_cast<JexTransportDeliveryObserver*>(&link.observer),
                                          static_cast<JexTransportDeliveryObserver*>(&other)})
    ASSERT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, o, o == &other ? b : a, false, false, 1, false, false,
                                nullptr),
              JEX_S_OK);
  ASSERT_EQ(link.mux.sendRequest(0, &kRelay, 7, 1, nullptr, &link.observer, a, false, 1, false, nullptr), JEX_S_OK);
  link.mux.abandonDeliveries(&link.observer);
  EXPECT_TRUE(link.observer.outcomes.empty());
  EXPECT_TRUE(link.mux.hasPendingData());
  // Acknowledgements for abandoned packets reach no one.
  link.input.append(link.encode({fromRelay("\"op\":\"ack\",\"ids\":[101,103]")})[0]);
  EXPECT_EQ(link.mux.processInput(false), JEX_S_OK);
  EXPECT_TRUE(link.observer.outcomes.empty());
  link.mux.timeoutDeliveries(&other);
  EXPECT_EQ(other.outcomes, std::vector<std::string>{"timeout 2"});
  EXPECT_FALSE(link.mux.hasPendingData());
}

TEST(JexTransportMultiplexer, LinkKeepaliveTimeOut) {
  qeltest::ManualClock clock;
  clock.SetTicks(7000);
  struct Case {
    bool armed;
    bool answered;
    std::vector<bool> expected;
  } cases[] = {{true, false, {false}}, {true, true, {true}}, {false, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.armed) + std::to_string(c.answered));
    Link link;
    link.mux.m_keepaliveTimeout = 60000;
    link.mux.m_keepaliveTimeoutArmed = c.armed;
    ASSERT_EQ(link.mux.sendLinkKeepalive(), JEX_S_OK);
    EXPECT_EQ(link.output.getCount(), 2u);
    EXPECT_EQ(link.output.getBuffer()[0], 0xDA);
    if (c.answered) {
      link.input.append({0xDA, 0xDA});
      EXPECT_EQ(link.mux.processInput(false), JEX_S_OK);
    }
    clock.Advance(std::chrono::milliseconds(60000));
    link.mux.processTimeouts();
    EXPECT_EQ(link.observer.keepalives, c.answered ? c.expected : std::vector<bool>{});
    clock.Advance(std::chrono::milliseconds(1));
    link.mux.processTimeouts();
    link.mux.processTimeouts();
    EXPECT_EQ(link.observer.keepalives, c.expected);
  }
}

TEST(JexTransportMultiplexer, TruncatedAndDuplicatedAnswersFromTheEmulator) {
  {
    // Half of the response arrives; with the buffer full it is NACKed.
    LiveLink link("truncated");
    ASSERT_TRUE(link.server->connected());
    ASSERT_EQ(link.mux->sendRequest(0, &kRelay, 7, 1, nullptr, &link.observer, &link, false, 1, false, nullptr),
              JEX_S_OK);
    EXPECT_NE(link.server->nextReceived().find("op=data"), std::string::npos);
    while (link.server->receive(1000)) EXPECT_EQ(link.mux->processInput(false), JEX_S_NOTHING_TO_DO);
    EXPECT_EQ(link.mux->processInput(true), JEX_S_NOTHING_TO_DO);
    EXPECT_TRUE(link.handler.received.empty());
    EXPECT_EQ(link.server->nextReceived(), "op=nack version=1 size=36 src=" + addrText(kLocal) + " dst=" +
                                               addrText(kRelay) + " hint=0 entries=101/" + addrText(kLocal) + "/14");
  }
  {
    // Every answer twice: one outcome and one response; the copies are
    // unknown packet ids.
    LiveLink link("duplicate-id");
    ASSERT_TRUE(link.server->connected());
    void* const a = reinterpret_cast<void*>(1);
    void* const b = reinterpret_cast<void*>(2);
    ASSERT_EQ(link.mux->sendRequest(0, &kRelay, 7, 1, nullptr, &link.observer, a, false, 1, false, nullptr), JEX_S_OK);
    ASSERT_EQ(link.mux->sendData(0, &kRelay, 5, 1, nullptr, &link.observer, b, false, false, 1, false, false, nullptr),
              JEX_S_OK);
    ASSERT_TRUE(link.pump([&] { return link.observer.trafficIn >= 4; }));
    std::vector<std::string> outcomes = link.observer.outcomes;
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok 1", "ok 2"}));
    EXPECT_EQ(link.handler.received.size(), 1u);
    EXPECT_FALSE(link.mux->hasPendingData());
  }
}

namespace {
// An observer made for one send, as the handlers make them: it frees
// itself when it reports and counts its end.
class OneShotObserver : public JexTransportDeliveryObserver {
 public:
  explicit OneShotObserver(int* ended) : m_ended(ended) {}
  ~OneShotObserver() override { ++*m_ended; }
  bool freesItselfOnReport() const override { return true; }
  void sendSucceeded(const JexTransportAddress*, void*) override { delete this; }
  void sendFailed(const JexTransportAddress*, void*, uint8_t) override { delete this; }
  void sendTimedOut(const JexTransportAddress*, void*) override { delete this; }

 private:
  int* m_ended;
};
}  // namespace

TEST(JexTransportMultiplexer, ObserversMadeForOneSendGoWhenTheSendIsDroppedUnreported) {
  void* const token = reinterpret_cast<void*>(1);
  {
    // The multiplexer goes with a request unanswered, one acknowledged and
    // waiting for its response (its observer has reported) and an owned
    // observer's send: only the unreported one-shot observer is freed.
    Link link;
    int ended = 0;
    auto mux = std::make_unique<JexTransportMultiplexer>(&link.output, &link.input, &link.settings);
    ASSERT_EQ(mux->sendRequest(0, &kRelay, 2, 33, nullptr, new OneShotObserver(&ended), token, false, 1, false,
                               nullptr),
              JEX_S_OK);
    ASSERT_EQ(mux->sendRequest(0, &kRelay, 2, 1, nullptr, new OneShotObserver(&ended), token, false, 1, false,
                               nullptr),
              JEX_S_OK);
    ASSERT_EQ(mux->sendData(0, &kRelay, 5, 1, nullptr, &link.observer, token, false, false, 1, false, false, nullptr),
              JEX_S_OK);
    link.input.append(link.encode({fromRelay("\"op\":\"ack\",\"ids\":[102]")})[0]);
    EXPECT_EQ(mux->processInput(false), JEX_S_OK);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(mux->hasPendingData());
    mux.reset();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(link.observer.outcomes.empty());
  }
  {
    // Sends refused at once report nothing: their one-shot observers go
    // at once, an owned one is left alone.
    Link link;
    int ended = 0;
    EXPECT_EQ(link.mux.sendRequest(0, nullptr, 2, 33, nullptr, new OneShotObserver(&ended), token, false, 1, false,
                                   nullptr),
              JEX_E_INVALID_PARAMETER);
    EXPECT_EQ(link.mux.sendRequest(0, &kRelay, 2, 33, nullptr, new OneShotObserver(&ended), nullptr, false, 1, false,
                                   nullptr),
              JEX_E_INVALID_PARAMETER);
    EXPECT_EQ(link.mux.sendData(0, nullptr, 5, 1, nullptr, new OneShotObserver(&ended), token, false, false, 1, false,
                                false, nullptr),
              JEX_E_INVALID_PARAMETER);
    link.mux.setStreams(nullptr, nullptr);
    EXPECT_EQ(link.mux.sendRequest(0, &kRelay, 2, 33, nullptr, new OneShotObserver(&ended), token, false, 1, false,
                                   nullptr),
              JEX_E_INVALID_STATE);
    JexTransportAddress relay = kRelay;
    EXPECT_EQ(link.mux.sendPing(0, &relay, new OneShotObserver(&ended), token, false, false, false, false),
              JEX_E_INVALID_STATE);
    EXPECT_EQ(link.mux.sendStatus(0, &kRelay, new OneShotObserver(&ended), token, false, false, false),
              JEX_E_INVALID_STATE);
    EXPECT_EQ(link.mux.sendData(0, &kRelay, 5, 1, nullptr, &link.observer, token, false, false, 1, false, false,
                                nullptr),
              JEX_E_INVALID_STATE);
    EXPECT_EQ(ended, 6);
    EXPECT_FALSE(link.mux.hasPendingData());
    EXPECT_TRUE(link.observer.outcomes.empty());
  }
}
