#pragma once
// Lets stream-speaking code use an asynchronous socket: written bytes leave
// as packets (everything between two flushes), one send at a time, each
// started when the previous one is reported; received bytes collect in an
// input buffer that a reader can mark and rewind. It stands between the
// socket and the socket's listener and passes every event of its socket on.
// Owned by the connection that makes it, which detaches the socket first.
// Event-loop thread only.

#include "JexDynamicArray.h"
#include "JexDynamicByteBuffer.h"
#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexSocket.h"

class JexAsyncSocketSynchronizer : public JexOutputStream, public JexInputStream, public JexAsyncSocketListener {
 public:
  // Both stream bases allocate through the engine; this one says which.
  JEX_POOLED_ALLOCATION
  // packetTimeoutMillis 0: packets never expire.
  JexAsyncSocketSynchronizer(uint32_t chunkSize, uint32_t initialChunks, uint32_t maxChunks, uint32_t packetTimeoutMillis);
  ~JexAsyncSocketSynchronizer() override;
  JexAsyncSocketSynchronizer(const JexAsyncSocketSynchronizer&) = delete;
  JexAsyncSocketSynchronizer& operator=(const JexAsyncSocketSynchronizer&) = delete;

  // Attaches a socket (null detaches); returns the one attached before. All
  // buffered data in both directions is dropped.
  JexAsyncSocket* setSocket(JexAsyncSocket* socket);

  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t length) override;
  // Ends the packet being written and starts sending; JEX_E_NO_CONNECTION
  // once the socket has refused a send (the packet will not leave).
  JexResult flush() override;

  using JexInputStream::read;
  JexResult read(uint8_t* buffer, uint32_t length, uint32_t* count) override;
  JexResult skip(uint32_t length, uint32_t* count) override;
  uint32_t getAvailableBytes() override { return m_input.getUnreadBytes(); }
  bool supportsAccurateAvailableBytes() override { return true; }
  bool mark(int32_t limit) override;
  bool resetToMark() override;
  bool supportsMark() override { return true; }

  void bindCompleted(JexAsyncSocket* socket, JexResult result) override;
  void connectCompleted(JexAsyncSocket* socket, JexResult result) override;
  void dataReceived(JexAsyncSocket* socket, JexResult result, const uint8_t* data, uint32_t length) override;
  void dataSent(JexAsyncSocket* socket, JexResult result) override;
  void closeIssued(JexAsyncSocket* socket, JexResult result) override;
  void closeCompleted(JexAsyncSocket* socket, JexResult result) override;
  void listenCompleted(JexAsyncSocket* socket, JexResult result) override;
  void acceptCompleted(JexAsyncSocket* socket, JexResult result, JexAsyncSocket* accepted) override;

  uint32_t getQueuedPackets() const { return static_cast<uint32_t>(m_packetSizes.getSize()); }
  // The bytes the input buffer always takes: no received block is larger
  // (the socket is held to the free room), so a packet up to this size
  // always arrives whole.
  uint32_t getInputCapacity() const;
  // A packet is on its way to the socket.
  bool isSending() const { return m_sending; }
  // Bytes written and not yet taken by the socket.
  uint32_t getQueuedOutputBytes() const { return m_output.getHeldBytes(); }
  // Packets ended while this is on count as unsolicited (what the peer did
  // not ask for, events say): their bytes are told apart from the rest of
  // the queue, answers the peer is reading among them.
  void setUnsolicited(bool on) { m_unsolicited = on; }
  // The bytes of unsolicited packets not yet taken whole by the socket.
  uint64_t getQueuedUnsolicitedBytes() const { return m_unsolicitedBytes; }
  // Bytes received and not yet consumed (those read since a mark as well).
  uint32_t getHeldInputBytes() const { return m_input.getHeldBytes(); }
  // While held, nothing more is received (the peer is held back by its
  // connection's flow control); what the input buffer holds stays readable.
  void holdInput(bool held);
  bool isInputHeld() const { return m_inputHeld; }

 protected:
  // The low 32 bits of the millisecond tick counter.
  virtual uint32_t ticks();

 private:
  void resumeSending();
  // Tells the socket how much the input buffer can take now.
  void updateReceiveLimit();
  void consumeFirstPacket();
  // The first packet has gone: it leaves the queue's records.
  void removeFirstPacket();
  void dropQueues();

  JexDynamicByteBuffer m_input;
  JexDynamicByteBuffer m_output;
  JexAsyncSocket* m_socket;
  JexAsyncSocketListener* m_socketListener;
  bool m_marked;
  bool m_sending;
  JexDynamicArray<uint32_t> m_packetSizes;
  JexDynamicArray<uint32_t> m_packetTimes;
  // Per packet, its size when unsolicited, else 0; and their sum.
  JexDynamicArray<uint32_t> m_packetUnsolicited;
  uint64_t m_unsolicitedBytes = 0;
  bool m_unsolicited = false;
  uint32_t m_currentPacketSize;
  uint32_t m_packetTimeout;
  bool m_discardingPacket;
  bool m_inputHeld = false;
  // The socket reported a failed send: nothing more is taken.
  bool m_sendFailed = false;
};
