// Socket addresses, and the stream synchronizer over a socket that records
// what it is asked to send and reports when the test says so.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JexAsyncSocketSynchronizer.h"
#include "JexSocket.h"
#include "JexTestSupport.h"

namespace {

TEST(JexSockAddrTest, Addresses) {
  JexSockAddrIN address(0xC0A80001u, 80);
  EXPECT_EQ(narrow(address.ntoa()), "192.168.0.1");
  EXPECT_EQ(narrow(JexSockAddrIN().ntoa()), "0.0.0.0");
  EXPECT_TRUE(JexSockAddrIN(0x7F000001u, 1).isLoopback());
  EXPECT_FALSE(JexSockAddrIN(0x7F000002u, 1).isLoopback());
  EXPECT_FALSE(JexSockAddrIN().isLoopback());
  JexSockAddrIN copy(address);
  copy.setIPAddr(0x0A000001u);
  EXPECT_EQ(narrow(address.ntoa()), "192.168.0.1");
  EXPECT_EQ(narrow(copy.ntoa()), "10.0.0.1");
  EXPECT_EQ(copy.getPort(), 80);
}

class RecordingSocket : public JexAsyncSocket {
 public:
  std::vector<std::string> sends;
  JexResult sendResult = JEX_S_OK;
  JexResult bind(const JexSockAddr&) override { return JEX_S_OK; }
  JexResult connect(const JexSockAddr&) override { return JEX_S_OK; }
  JexResult send(const uint8_t* data, uint32_t length) override {
    sends.emplace_back(reinterpret_cast<const char*>(data), length);
    if (onSend) onSend();
    return sendResult;
  }
  // Runs inside each send (a socket that reports its own outcome at once).
  std::function<void()> onSend;
  JexResult close(bool) override { return JEX_S_OK; }
  JexResult getSocketAddress(JexSockAddr&) override { return JEX_S_OK; }
  JexResult getSocketPeerAddress(JexSockAddr&) override { return JEX_S_OK; }
  JexResult listen(const JexSockAddr&, int32_t) override { return JEX_S_OK; }
  JexResult accept() override { return JEX_S_OK; }
  bool isConnected() override { return true; }
  void setReceiveLimit(uint32_t bytes) override { limits.push_back(bytes); }
  std::vector<uint32_t> limits;
  // The platform reports the last send done.
  void reportSent(JexResult result = JEX_S_OK) { m_listener->dataSent(this, result); }
};

class CountingListener : public JexAsyncSocketListener {
 public:
  int sent = 0, received = 0, connected = 0;
  JexResult lastReceive = JEX_S_OK;
  void bindCompleted(JexAsyncSocket*, JexResult) override {}
  void connectCompleted(JexAsyncSocket*, JexResult) override { ++connected; }
  void dataReceived(JexAsyncSocket*, JexResult r, const uint8_t*, uint32_t) override {
    ++received;
    lastReceive = r;
  }
  void dataSent(JexAsyncSocket*, JexResult) override { ++sent; }
  void closeIssued(JexAsyncSocket*, JexResult) override {}
  void closeCompleted(JexAsyncSocket*, JexResult) override {}
  void listenCompleted(JexAsyncSocket*, JexResult) override {}
  void acceptCompleted(JexAsyncSocket*, JexResult, JexAsyncSocket*) override {}
};

class ClockedSynchronizer : public JexAsyncSocketSynchronizer {
 public:
  using JexAsyncSocketSynchronizer::JexAsyncSocketSynchronizer;
  uint32_t now = 5000;

 protected:
  uint32_t ticks() override { return now; }
};

JexResult put(JexOutputStream& out, const std::string& text) {
  return out.write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

class SynchronizerTest : public testing::Test {
 protected:
  void SetUp() override {
    socket.setAsyncSocketListener(&listener);
    EXPECT_EQ(sync.setSocket(&socket), nullptr);
  }
  void TearDown() override { EXPECT_EQ(sync.setSocket(nullptr), &socket); }
  RecordingSocket socket;
  CountingListener listener;
  ClockedSynchronizer sync{16, 2, 4, 120000};
};

TEST_F(SynchronizerTest, PacketsLeaveOneSendAtATime) {
  for (int i = 0; i < 3; ++i) put(sync, "0123456789");
  EXPECT_TRUE(socket.sends.empty());
  sync.flush();
  sync.flush();  // nothing written: no packet
  ASSERT_EQ(socket.sends.size(), 1u);
  EXPECT_EQ(socket.sends[0].size(), 16u);  // the rest of the first chunk
  put(sync, "next");
  sync.flush();
  socket.reportSent();
  socket.reportSent();
  socket.reportSent();
  // "next" straddles a chunk boundary: two pieces.
  EXPECT_EQ(socket.sends, (std::vector<std::string>{"0123456789012345", "67890123456789", "ne", "xt"}));
  socket.reportSent();
  EXPECT_EQ(listener.sent, 4);
  EXPECT_EQ(sync.getQueuedPackets(), 0u);
}

TEST_F(SynchronizerTest, UnsolicitedPacketsAreCountedUntilTheyLeaveWholeAndDroppedWithTheQueue) {
  // An answer, then two events behind it: the events' bytes are told
  // apart, and each counts until its last byte went.
  put(sync, "answer");
  sync.flush();
  sync.setUnsolicited(true);
  put(sync, "event1");
  sync.flush();
  put(sync, "ev2");
  sync.flush();
  sync.setUnsolicited(false);
  EXPECT_EQ(sync.getQueuedOutputBytes(), 15u);
  EXPECT_EQ(sync.getQueuedUnsolicitedBytes(), 9u);
  socket.reportSent();  // the answer
  EXPECT_EQ(sync.getQueuedUnsolicitedBytes(), 9u);
  socket.reportSent();  // event1
  EXPECT_EQ(sync.getQueuedUnsolicitedBytes(), 3u);
  put(sync, "again");
  sync.flush();
  EXPECT_EQ(sync.getQueuedUnsolicitedBytes(), 3u);
  sync.setUnsolicited(true);
  put(sync, "stale");
  sync.flush();
  sync.setUnsolicited(false);
  // Packets that waited too long go unsent, and leave the count.
  sync.now += 120001;
  socket.reportSent();  // ev2
  EXPECT_EQ(sync.getQueuedUnsolicitedBytes(), 0u);
  EXPECT_EQ(sync.getQueuedPackets(), 0u);
  sync.setUnsolicited(true);
  put(sync, "dropped");
  sync.flush();
  sync.setUnsolicited(false);
  EXPECT_EQ(sync.getQueuedUnsolicitedBytes(), 7u);
  ASSERT_EQ(sync.setSocket(nullptr), &socket);
  EXPECT_EQ(sync.getQueuedUnsolicitedBytes(), 0u);
  sync.setSocket(&socket);
}

TEST_F(SynchronizerTest, OversizedPacketIsTakenBackWhole) {
  put(sync, "keep");
  EXPECT_EQ(put(sync, std::string(100, 'x')), JEX_E_BUFFER_FULL);
  sync.flush();
  EXPECT_TRUE(socket.sends.empty());
  put(sync, "ok");
  sync.flush();
  EXPECT_EQ(socket.sends, std::vector<std::string>{"ok"});
}

TEST_F(SynchronizerTest, StalePacketsAreDroppedUnsent) {
  put(sync, "first");
  sync.flush();
  put(sync, "stale");
  sync.flush();
  sync.now += 120001;
  socket.reportSent();  // "first" had started: it was sent; "stale" waited too long
  put(sync, "fresh");
  sync.flush();
  EXPECT_EQ(socket.sends, (std::vector<std::string>{"first", "fresh"}));
}

TEST_F(SynchronizerTest, MarkAndRewind) {
  socket.getAsyncSocketListener()->dataReceived(&socket, JEX_S_OK, reinterpret_cast<const uint8_t*>("abcdef"), 6);
  EXPECT_EQ(listener.received, 1);
  EXPECT_EQ(sync.getAvailableBytes(), 6u);
  EXPECT_FALSE(sync.resetToMark());
  sync.mark(0);
  uint8_t buffer[8];
  uint32_t got = 0;
  EXPECT_EQ(sync.read(buffer, 4, &got), JEX_S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "abcd");
  EXPECT_TRUE(sync.resetToMark());
  EXPECT_EQ(sync.read(buffer, 8, &got), JEX_S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "abcdef");
  EXPECT_EQ(sync.read(buffer, 8, &got), JEX_S_END_OF_STREAM);
  EXPECT_EQ(got, 0u);
  // Too much at once for the input buffer: dropped, and the listener hears why.
  std::string big(100, 'z');
  socket.getAsyncSocketListener()->dataReceived(&socket, JEX_S_OK, reinterpret_cast<const uint8_t*>(big.data()), 100);
  EXPECT_EQ(listener.lastReceive, JEX_E_BUFFER_FULL);
}

TEST_F(SynchronizerTest, TheSocketIsHeldToTheInputsFreeRoomAndASkipCrossesChunks) {
  // Four chunks of 16 bytes: 48 always fit, which is the packet bound.
  EXPECT_EQ(sync.getInputCapacity(), 48u);
  EXPECT_EQ(socket.limits, std::vector<uint32_t>{48});
  const std::string block(40, 'b');
  socket.getAsyncSocketListener()->dataReceived(&socket, JEX_S_OK, reinterpret_cast<const uint8_t*>(block.data()), 40);
  EXPECT_EQ(socket.limits.back(), 8u);
  // One skip takes bytes of three chunks and gives their room back.
  uint32_t skipped = 0;
  EXPECT_EQ(sync.skip(36, &skipped), JEX_S_OK);
  EXPECT_EQ(skipped, 36u);
  EXPECT_EQ(socket.limits.back(), 44u);
  EXPECT_EQ(sync.getAvailableBytes(), 4u);
  // While a mark holds the bytes, receiving is not held (an overflow ends
  // the link instead of stalling it).
  sync.mark(0);
  uint8_t buffer[4];
  uint32_t got = 0;
  sync.read(buffer, 4, &got);
  EXPECT_EQ(socket.limits.back(), UINT32_MAX);
}

TEST_F(SynchronizerTest, SocketChangeSwallowsAHalfWrittenMessage) {
  put(sync, "half");
  RecordingSocket other;
  CountingListener otherListener;
  other.setAsyncSocketListener(&otherListener);
  EXPECT_EQ(sync.setSocket(&other), &socket);
  EXPECT_EQ(socket.getAsyncSocketListener(), &listener);
  put(sync, " rest");
  sync.flush();  // the end of the swallowed message
  put(sync, "whole");
  sync.flush();
  EXPECT_EQ(other.sends, std::vector<std::string>{"whole"});
  // Events of a socket that is no longer attached are ignored.
  sync.connectCompleted(&socket, JEX_S_OK);
  EXPECT_EQ(listener.connected, 0);
  sync.connectCompleted(&other, JEX_S_OK);
  EXPECT_EQ(otherListener.connected, 1);
  EXPECT_EQ(sync.setSocket(&socket), &other);
  EXPECT_EQ(put(sync, "x"), JEX_S_OK);
  sync.flush();
}

// A send the socket refuses: the listener hears of it once (whether the
// socket reported it itself or only returned it), the flush that started it
// says the packet did not leave, and nothing more is taken until a new
// socket is attached.
TEST_F(SynchronizerTest, ARefusedSendIsToldOnceAndNothingMoreIsTaken) {
  struct Case {
    const char* name;
    bool socketReports;
  };
  for (const Case c : {Case{"reported by the socket", true}, Case{"only returned", false}}) {
    SCOPED_TRACE(c.name);
    RecordingSocket failing;
    CountingListener heard;
    failing.setAsyncSocketListener(&heard);
    sync.setSocket(&failing);
    failing.sendResult = JEX_E_SOCKET_ERROR;
    if (c.socketReports) failing.onSend = [&] { failing.reportSent(JEX_E_SOCKET_ERROR); };
    EXPECT_EQ(put(sync, "lost"), JEX_S_OK);
    EXPECT_EQ(sync.flush(), JEX_E_NO_CONNECTION);
    EXPECT_EQ(heard.sent, 1);
    EXPECT_EQ(put(sync, "later"), JEX_E_NO_CONNECTION);
    EXPECT_EQ(failing.sends, std::vector<std::string>{"lost"});
    sync.setSocket(&socket);
    EXPECT_EQ(put(sync, "fresh"), JEX_S_OK);
    EXPECT_EQ(sync.flush(), JEX_S_OK);
    socket.reportSent();
  }
}

// While the input is held the socket may take nothing more; what was
// received stays readable, and the limit comes back with the release.
TEST_F(SynchronizerTest, HeldInputStopsReceivingUntilReleased) {
  socket.getAsyncSocketListener()->dataReceived(&socket, JEX_S_OK, reinterpret_cast<const uint8_t*>("abcd"), 4);
  sync.holdInput(true);
  EXPECT_TRUE(sync.isInputHeld());
  EXPECT_EQ(socket.limits.back(), 0u);
  uint8_t buffer[4];
  uint32_t got = 0;
  EXPECT_EQ(sync.read(buffer, 4, &got), JEX_S_OK);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(socket.limits.back(), 0u);
  sync.holdInput(false);
  EXPECT_EQ(socket.limits.back(), 48u);
  put(sync, "queued");
  sync.flush();
  EXPECT_EQ(sync.getQueuedOutputBytes(), 6u);
  socket.reportSent();
  EXPECT_EQ(sync.getQueuedOutputBytes(), 0u);
}

TEST(JexSynchronizerDetachedTest, WritesNeedASocket) {
  JexAsyncSocketSynchronizer sync(4096, 2, 0, 0);
  EXPECT_EQ(put(sync, "x"), JEX_E_NO_CONNECTION);
  uint32_t got = 1;
  uint8_t b;
  EXPECT_EQ(sync.read(&b, 1, &got), JEX_S_END_OF_STREAM);
}

}  // namespace
