#pragma once
// One accepted socket of a local device server, wrapped in a buffered
// stream: the socket's callbacks become data arrived, connected and
// disconnected for the subclass. What waits to go out to the peer is
// bounded: past kMaxQueuedOutputBytes no more of its requests are read (a
// peer that sends without reading is held back by its own connection) until
// half of it has gone out; what it did not ask for (events) is bounded by
// the subclass with hasTooMuchUnsolicitedOutput(), answers it is reading
// apart. A connection that ends, by either side, closes
// its socket and drops everything it had buffered. What it holds of input
// it cannot handle yet (a document or packet that has not ended) counts
// against its server's budget, shared by all the server's clients. The
// connection owns its socket. Main thread only.

#include "JexAsyncSocketSynchronizer.h"
#include "JexSocket.h"

// What the connections of one server hold of input they could not handle
// yet, against one bound for them all: each client's own bound on its
// document or packet alone lets many clients make the server hold a
// megabyte or two each.
class JexInputBudget {
 public:
  explicit JexInputBudget(uint32_t limit) : m_limit(limit) {}
  uint32_t getLimit() const { return m_limit; }
  void setLimit(uint32_t limit) { m_limit = limit; }
  uint64_t getHeldBytes() const { return m_held; }
  // A connection's share goes from before to now; true when the server
  // then holds more than the bound.
  bool move(uint32_t before, uint32_t now) {
    m_held = m_held - before + now;
    return m_held > m_limit;
  }

 private:
  uint32_t m_limit;
  uint64_t m_held = 0;
};

class JexAsyncDeviceConnection : public JexAsyncSocketListener {
 public:
  // Takes the socket.
  explicit JexAsyncDeviceConnection(JexAsyncSocket* socket);
  virtual ~JexAsyncDeviceConnection();
  JexAsyncDeviceConnection(const JexAsyncDeviceConnection&) = delete;
  JexAsyncDeviceConnection& operator=(const JexAsyncDeviceConnection&) = delete;

  void bindCompleted(JexAsyncSocket*, JexResult) override {}
  void connectCompleted(JexAsyncSocket* socket, JexResult result) override;
  void dataReceived(JexAsyncSocket* socket, JexResult result, const uint8_t* data, uint32_t length) override;
  void dataSent(JexAsyncSocket* socket, JexResult result) override;
  void closeIssued(JexAsyncSocket* socket, JexResult result) override;
  void closeCompleted(JexAsyncSocket* socket, JexResult result) override;
  void listenCompleted(JexAsyncSocket*, JexResult) override {}
  void acceptCompleted(JexAsyncSocket*, JexResult, JexAsyncSocket* accepted) override;

  // Bytes waiting to go out past which no more requests are read.
  static constexpr uint32_t kMaxQueuedOutputBytes = 1024 * 1024;

  // Handles buffered bytes; 0 to be called again while bytes remain. Stops
  // once isBackedUp() (what is left is read when the output drains).
  virtual JexResult OnDataReceived() = 0;
  virtual void OnConnect(JexResult) {}
  virtual void OnDisconnect() {}

  JexAsyncSocket* getSocket() const { return m_socket; }
  bool isConnected() const { return m_socket && m_socket->isConnected(); }
  // Closes the socket; the disconnection is reported once.
  void closeConnection();
  JexAsyncSocketSynchronizer& getStream() { return m_stream; }
  // The peer has kMaxQueuedOutputBytes or more to read.
  bool isBackedUp() const { return m_stream.getQueuedOutputBytes() >= kMaxQueuedOutputBytes; }
  // Unread bytes of what the peer did not ask for past which it is taken
  // for one that reads nothing once its socket has taken nothing for
  // kUnreadStallMillis, and past kMaxUnsolicitedBacklogBytes at once:
  // answers it asked for do not count (a long one it is reading is no sign
  // of that), what waits behind them does. The engine queues the events of
  // a whole sync package in one turn of its loop, which sends none of them
  // (some 300 contacts' changes are over a megabyte): a peer that reads
  // everything is behind then too, and is cut only once it stops reading.
  static constexpr uint32_t kMaxUnsolicitedOutputBytes = 1024 * 1024;
  static constexpr uint32_t kMaxUnsolicitedBacklogBytes = 4 * 1024 * 1024;
  static constexpr uint32_t kUnreadStallMillis = 5000;
  // Asked as an event is to go: true when the peer is to be cut.
  bool hasTooMuchUnsolicitedOutput();
  // The budget of the server (null: none) the connection's unended input
  // counts against until the connection ends; it outlives the connection.
  void setInputBudget(JexInputBudget* budget);

 protected:
  // What this connection holds of input that has not ended took its server
  // past its budget: by default the connection is closed, as for a packet
  // too long.
  virtual void OnInputOverBudget();

  JexAsyncSocket* m_socket;
  JexAsyncSocketSynchronizer m_stream;

 private:
  // Hands the buffered bytes to the subclass while the output has room;
  // holds receiving back while it has none.
  void processInput();
  void reportDisconnect();
  // Brings the connection's share of the budget up to date; a client
  // reading its input whose share takes the server past it is refused.
  void accountHeldInput();
  JexInputBudget* m_budget = nullptr;
  uint32_t m_heldInput = 0;
  bool m_disconnectReported = false;
  // Past kMaxUnsolicitedOutputBytes: since when (ticks), and whether the
  // socket took output since.
  bool m_overUnread = false;
  bool m_outputMoved = false;
  uint32_t m_overUnreadSince = 0;
  bool m_processing = false;
  // The peer closed first (its normal end).
  bool m_peerEnded = false;
};
