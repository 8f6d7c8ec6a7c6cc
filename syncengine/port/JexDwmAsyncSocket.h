#pragma once
// The engine's non-blocking TCP socket over a platform socket in
// asynchronous-select mode: relay sockets run on the net manager's link,
// loopback (local IPC) sockets on the local family. Every operation returns
// at once; outcomes reach the JexAsyncSocketListener. A send keeps the
// caller's buffer (not copied) until dataSent, and yields to the event loop
// after 20480 bytes in one turn. The listener may delete the socket in any
// callback. Owned by its creator (or by the listener of acceptCompleted);
// main thread only.

#include <memory>

#include "JexSocket.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/Socket.h"

class JexDwmNetManager;

class JexDwmAsyncSocket : public JexAsyncSocket, public Qel::Net::Sockets::ISocketEventListener {
 public:
  // Bytes a socket sends in one event-loop turn before it waits for the
  // write event.
  static constexpr uint32_t kSendBurstLimit = 20480;

  explicit JexDwmAsyncSocket(JexDwmNetManager* manager);
  ~JexDwmAsyncSocket() override;

  JexResult bind(const JexSockAddr& address) override;
  JexResult connect(const JexSockAddr& address) override;
  JexResult send(const uint8_t* data, uint32_t length) override;
  JexResult close(bool graceful) override;
  JexResult getSocketAddress(JexSockAddr& address) override;
  JexResult getSocketPeerAddress(JexSockAddr& address) override;
  JexResult listen(const JexSockAddr& address, int32_t backlog) override;
  JexResult accept() override;
  bool isConnected() override { return m_connected; }
  // Receives at most that many bytes a time; 0 leaves the waiting bytes in
  // the system (the peer is held back) until the limit is raised.
  void setReceiveLimit(uint32_t bytes) override;

  // The bearer the socket was made on (0 for local sockets).
  uint8_t getBearerType() const { return m_bearer; }
  static const char16_t* getBearerTypeString(int bearer);

  void OnSocketAccept(Qel::Net::Sockets::Socket& socket) override;
  // Connections a listening socket takes in one turn of the loop (200
  // clients that connect together are all taken in their first turn).
  static constexpr int kAcceptsPerTurn = 256;
  void OnSocketClosed(Qel::Net::Sockets::Socket& socket, Qel::Net::Sockets::NetSocketClosedReason reason) override;
  void OnSocketConnected(Qel::Net::Sockets::Socket& socket) override;
  void OnSocketReadyToReceive(Qel::Net::Sockets::Socket& socket) override;
  void OnSocketReadyToSend(Qel::Net::Sockets::Socket& socket) override;

 private:
  // One waiting connection taken, added to `taken` unless it cannot be
  // watched (then dropped); false when none was waiting (the first failure
  // of a turn is logged).
  bool acceptOne(bool first, JexAsyncSocket** taken, uint32_t& count);
  // A read that filled the first block: what more waits, read and handed
  // over together with the first `count` bytes.
  void receiveRest(const uint8_t* first, uint32_t count);
  // The bytes one ready event first reads into a block on the stack.
  static constexpr uint32_t kQuickRead = 16 * 1024;
  JexResult ensureSocketExists(Qel::Net::Sockets::NetSocketAddressFamily family);
  void configureSocket(const char* familyName);
  // Sends what is left; the result of the send that was started.
  JexResult sendMore();
  void clearSendBuffer();
  void attach(Qel::Net::Sockets::Socket* socket);

  std::unique_ptr<Qel::Net::Sockets::Socket> m_socket;
  bool m_connectPending;
  bool m_connected;
  const uint8_t* m_sendData;
  uint32_t m_sendLength;
  uint32_t m_sendDone;
  JexDwmNetManager* m_manager;
  uint8_t m_bearer;
  uint32_t m_burst;
  bool m_listening;
  bool m_acceptFailing = false;  // the last turn's first accept failed
  // connect() was called: the socket is a link of its own, not a server's.
  bool m_outgoing;
  uint32_t m_receiveLimit = UINT32_MAX;
  // Bytes were ready while the limit was 0: they are read once it rises.
  bool m_receiveHeld = false;
  // Cleared by the destructor, so a callback can tell whether the listener
  // deleted this socket.
  std::shared_ptr<bool> m_alive;
};
