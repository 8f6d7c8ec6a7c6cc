#pragma once
// A local TCP server: one listening socket and the connections it accepted,
// in order. It admits only peers on the device itself (the subclass may be
// stricter), restarts accepting after a failed accept, and raises client
// notifications 32 (listening) and 28 (a connection was accepted). Main
// thread only.

#include <cstdint>
#include <vector>

#include "JexAsyncDeviceConnection.h"
#include "JexSocket.h"
#include "JexString.h"

class JexClientContext;
class JexNetManager;

constexpr uint32_t JEX_NOTIFICATION_IPC_CLIENT_ACCEPTED = 28;
constexpr uint32_t JEX_NOTIFICATION_IPC_CLIENT_CLOSED = 29;
constexpr uint32_t JEX_NOTIFICATION_IPC_SERVER_LISTENING = 32;

class JexAsyncDeviceServer : public JexAsyncSocketListener {
 public:
  // host: a dotted IPv4 address, "current", or null/empty for the default.
  JexAsyncDeviceServer(uint16_t port, JexClientContext* context, const JexString& host);
  virtual ~JexAsyncDeviceServer();
  JexAsyncDeviceServer(const JexAsyncDeviceServer&) = delete;
  JexAsyncDeviceServer& operator=(const JexAsyncDeviceServer&) = delete;

  void bindCompleted(JexAsyncSocket*, JexResult) override {}
  void connectCompleted(JexAsyncSocket*, JexResult) override {}
  void dataReceived(JexAsyncSocket*, JexResult, const uint8_t*, uint32_t) override {}
  void dataSent(JexAsyncSocket*, JexResult) override {}
  void closeIssued(JexAsyncSocket*, JexResult) override {}
  void closeCompleted(JexAsyncSocket*, JexResult) override {}
  void listenCompleted(JexAsyncSocket* socket, JexResult result) override;
  void acceptCompleted(JexAsyncSocket* socket, JexResult result, JexAsyncSocket* accepted) override;
  // The connections taken in one turn, admitted together.
  void acceptsCompleted(JexAsyncSocket* socket, JexAsyncSocket* const* accepted, uint32_t count) override;

  // Listens on the IPv4 address (host byte order) and the port; 0x00010001
  // when already listening.
  virtual JexResult start(uint32_t address);
  // Destroys the listening socket and every connection; 0.
  virtual JexResult stop();
  bool isRunning() const { return m_socket && m_listening; }
  // Clients served at once: one more is closed as it is taken, so that
  // local clients cannot take every descriptor the engine may open (its
  // stores and its relay link need theirs) nor make it hold without end.
  static constexpr uint32_t kMaxClients = 512;
  // What all clients together may hold of documents and packets that have
  // not ended: the client whose input takes the server past it is answered
  // as for one too long (or cut off where that is), the others served.
  static constexpr uint32_t kDefaultInputBudget = 32u << 20;
  void setInputBudget(uint32_t bytes) { m_inputBudget.setLimit(bytes); }
  uint64_t getHeldInputBytes() const { return m_inputBudget.getHeldBytes(); }
  uint32_t getNumConnections() const;
  virtual void cleanupDeadConnections();

  uint16_t getPort() const { return m_port; }
  // The port actually listened on (the configured one, or the one the
  // system chose for port 0); 0 when not listening.
  uint16_t getListeningPort() const;
  const JexString& getHost() const { return m_host; }
  const std::vector<JexAsyncDeviceConnection*>& getConnections() const { return m_connections; }
  JexClientContext* getContext() const { return m_context; }
  // The network manager to make sockets with, for a server without
  // context; otherwise the context's is taken on the first start.
  void setNetManager(JexNetManager* manager) { m_netManager = manager; }

 protected:
  // The connection for an admitted socket, or null to refuse it.
  virtual JexAsyncDeviceConnection* CreateConnectionContext(JexAsyncSocket* socket) = 0;
  virtual void handleSocketError(JexResult) {}
  // Whether the accepted socket's peer may connect: loopback or the
  // device's current address.
  virtual bool admitPeer(JexAsyncSocket* socket);
  // The verdict on each socket's peer: 0 refuses it; a subclass may tell
  // admitted peers apart by other values, which m_admission holds while
  // that socket's connection is made. By default admitPeer's, one by one.
  virtual void admitPeers(JexAsyncSocket* const* sockets, uint32_t count, uint8_t* verdicts);
  // The same test of a peer's address the caller has already asked for.
  bool admitPeerAddress(const JexSockAddrIN& peer);
  void notify(uint32_t id);
  // The connection of an accepted socket its verdict admits (null when
  // refused or not made: the socket is then closed and deleted).
  JexAsyncDeviceConnection* takeAccepted(JexAsyncSocket* accepted, uint8_t verdict);

  uint16_t m_port;
  JexAsyncSocket* m_socket = nullptr;
  // The listening socket reported a successful listen.
  bool m_listening = false;
  JexNetManager* m_netManager = nullptr;
  JexClientContext* m_context;
  JexString m_host;
  JexInputBudget m_inputBudget{kDefaultInputBudget};
  std::vector<JexAsyncDeviceConnection*> m_connections;
  // The verdict of the socket whose connection is being made.
  uint8_t m_admission = 0;
  // Clients are being refused, all kMaxClients served (told once).
  bool m_refusing = false;
};
