// Asynchronous TCP sockets of the engine.

#include "JexDwmAsyncSocket.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "JexDwmNetManager.h"
#include "JexDwmValueConversions.h"
#include "JexDwmPortLog.h"
#include "QelObject.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/NetConnectionInfo.h"
#include "Qel/Net/NetEndPoint.h"

using namespace Qel::Net;
using namespace Qel::Net::Sockets;

namespace {
constexpr uint32_t kWouldBlock = 0xA0000CE4u;

bool isLoopback(const JexSockAddr& address) {
  JexSockAddrIN in(address, 0);
  return in.isLoopback();
}

uint16_t portOf(const JexSockAddr& address) {
  const JexSockAddrIN* in = dynamic_cast<const JexSockAddrIN*>(&address);
  return in ? in->getPort() : 0;
}

uint32_t ipOf(const JexSockAddr& address) { return JexSockAddrIN(address, 0).getIPAddr(); }
}  // namespace

JexDwmAsyncSocket::JexDwmAsyncSocket(JexDwmNetManager* manager)
    : m_connectPending(false), m_connected(false), m_sendData(nullptr), m_sendLength(0), m_sendDone(0),
      m_manager(manager), m_bearer(0), m_burst(0), m_listening(false), m_outgoing(false), m_alive(std::make_shared<bool>(true)) {}

JexDwmAsyncSocket::~JexDwmAsyncSocket() { *m_alive = false; }

const char16_t* JexDwmAsyncSocket::getBearerTypeString(int bearer) { return JexDwmNetManager::getBearerTypeString(bearer); }

JexResult JexDwmAsyncSocket::ensureSocketExists(NetSocketAddressFamily family) {
  if (!m_socket) {
    std::unique_ptr<Socket> socket(new (std::nothrow) QelObject<Socket>());
    if (!socket) return JEX_E_OUT_OF_MEMORY;
    result r;
    if (family == NET_SOCKET_AF_LOCAL) {
      r = socket->Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    } else {
      m_bearer = 0;
      NetConnection* connection = m_manager ? m_manager->getNetConnection() : nullptr;
      if (!connection) {
        jexPortInfo("ensureSocketExists: net connection is null");
        return JEX_E_INVALID_STATE;
      }
      if (const NetConnectionInfo* connectionInfo = connection->GetNetConnectionInfo())
        m_bearer = static_cast<uint8_t>(connectionInfo->GetBearerType());
      jexPortInfo("Construct socket with bearer %ws", getBearerTypeString(m_bearer));
      r = socket->Construct(*connection, NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    }
    if (r != E_SUCCESS) return qelResultToJexResult(r);
    m_socket = std::move(socket);
  }
  configureSocket(family == NET_SOCKET_AF_LOCAL ? "NET_SOCKET_AF_LOCAL" : "NET_SOCKET_AF_IPV4");
  return JEX_S_OK;
}

void JexDwmAsyncSocket::configureSocket(const char* familyName) {
  m_socket->RemoveSocketListener(*this);
  m_socket->AddSocketListener(*this);
  m_socket->SetSockOpt(NET_SOCKET_TCP, NET_SOCKET_TCP_NODELAY, 1);
  int sendBuffer = 0, receiveBuffer = 0;
  m_socket->GetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_SNDBUF, sendBuffer);
  m_socket->GetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_RCVBUF, receiveBuffer);
  jexPortInfo("NEW SOCKET(0x%X): AF:%s NET_SOCKET_SO_SNDBUF:%d NET_SOCKET_SO_RCVBUF:%d",
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), familyName, sendBuffer, receiveBuffer);
}

JexResult JexDwmAsyncSocket::connect(const JexSockAddr& address) {
  JexResult ensured = ensureSocketExists(isLoopback(address) ? NET_SOCKET_AF_LOCAL : NET_SOCKET_AF_IPV4);
  if (JexFailed(ensured)) return ensured;
  if (m_manager) m_manager->setPreviousFailedConnectBearer(static_cast<NetBearerType>(m_bearer));
  m_outgoing = true;
  result r = m_socket->AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE);
  if (r != E_SUCCESS) {
    jexPortInfo("Socket::AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT|NET_SOCKET_EVENT_CLOSE) failed! (result %d, %s)",
                static_cast<int>(r), GetErrorMessage(r));
    return qelResultToJexResult(r);
  }
  Ip4Address ip(static_cast<unsigned long>(ipOf(address)));
  r = m_socket->Connect(NetEndPoint(ip, portOf(address)));
  if (r == E_SUCCESS || static_cast<uint32_t>(r) == kWouldBlock) {
    JexString text = qelStringToJexString(ip.ToString());
    jexPortInfo("Socket (0x%x) connecting to %ws:%d...", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                text.c_str(), portOf(address));
    m_connectPending = true;
    return JEX_S_OK;
  }
  jexPortInfo("Socket::Connect() failed! (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
  return qelResultToJexResult(r);
}

void JexDwmAsyncSocket::OnSocketConnected(Socket&) {
  result r = m_socket->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
  if (r != E_SUCCESS)
    jexPortInfo("failed to set close & read event on socket: 0x%x, result: 0x%x",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), static_cast<unsigned>(r));
  m_connectPending = false;
  m_connected = true;
  JexDwmNetManager* manager = m_manager;
  if (m_listener) m_listener->connectCompleted(this, qelResultToJexResult(r));
  jexPortInfo("clear tagged bearer");
  if (manager) manager->setPreviousFailedConnectBearer(NET_BEARER_NONE);
}

JexResult JexDwmAsyncSocket::send(const uint8_t* data, uint32_t length) {
  if (!m_socket) {
    jexPortInfo("JexDwmAsyncSocket::send returns JEX_E_INVALID_STATE due to socket is NULL.");
    return JEX_E_INVALID_STATE;
  }
  if (m_sendData) {
    jexPortInfo("JexDwmAsyncSocket::send returns JEX_E_INVALID_STATE because the current buffer wasn't exhausted.");
    return JEX_E_INVALID_STATE;
  }
  m_sendData = data;
  m_sendLength = length;
  m_sendDone = 0;
  return sendMore();
}

void JexDwmAsyncSocket::clearSendBuffer() {
  m_sendData = nullptr;
  m_sendLength = 0;
  m_sendDone = 0;
}

JexResult JexDwmAsyncSocket::sendMore() {
  result r = E_SUCCESS;
  bool wouldBlock = false;
  while (m_sendDone < m_sendLength) {
    unsigned long sent = 0;
    uint32_t remaining = m_sendLength - m_sendDone;
    r = m_socket->Send(const_cast<uint8_t*>(m_sendData + m_sendDone), static_cast<int>(remaining), sent);
    if (jexPortLogs(JEX_LOG_INFO))
      jexPortInfo("Socket::Send(0x%x, 0x%x, %u) returns result(%d, %s), lengthSent = %d",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), m_sendDone, remaining, static_cast<int>(r),
                  GetErrorMessage(r), static_cast<int>(sent));
    if (static_cast<uint32_t>(r) == kWouldBlock) {
      wouldBlock = true;
      break;
    }
    if (r != E_SUCCESS) break;
    m_sendDone += static_cast<uint32_t>(sent);
    m_burst += static_cast<uint32_t>(sent);
    // A short send filled the system's buffer: the next would only be
    // refused, so wait for the write event at once.
    if (m_burst >= kSendBurstLimit || sent < remaining) {
      wouldBlock = true;
      break;
    }
  }
  if (r != E_SUCCESS && !wouldBlock) {
    jexPortInfo("Socket::Send(0x%x) failed (result=%d).", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                static_cast<int>(r));
    clearSendBuffer();
    m_burst = 0;
    JexResult failure = qelResultToJexResult(r);
    if (m_listener) m_listener->dataSent(this, failure);
    return failure;
  }
  if (!wouldBlock) {
    clearSendBuffer();
    if (m_listener) m_listener->dataSent(this, JEX_S_OK);
    return JEX_S_OK;
  }
  // Wait for the write event before sending more (or reporting the end of a
  // large send).
  m_burst = 0;
  r = m_socket->AsyncSelectByListener(NET_SOCKET_EVENT_WRITE | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
  if (r != E_SUCCESS) {
    jexPortInfo("sendMore - select(0x%x) returns (%d, %s)", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                static_cast<int>(r), GetErrorMessage(r));
    clearSendBuffer();
    JexResult failure = qelResultToJexResult(r);
    if (m_listener) m_listener->dataSent(this, failure);
    return failure;
  }
  return JEX_S_OK;
}

void JexDwmAsyncSocket::OnSocketReadyToSend(Socket&) {
  m_burst = 0;
  m_socket->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
  if (m_sendData) sendMore();
}

void JexDwmAsyncSocket::setReceiveLimit(uint32_t bytes) {
  m_receiveLimit = bytes;
  if (bytes == 0 || !m_receiveHeld || !m_socket) return;
  m_receiveHeld = false;
  // Reading nothing asks for the ready event again.
  unsigned long got = 0;
  uint8_t probe = 0;
  m_socket->Receive(&probe, 0, got);
}

// Most reads are small (a request, its answer): they take one read into a
// block on the stack. Only a read that fills it asks how much more waits
// and takes that too, as one piece.
void JexDwmAsyncSocket::OnSocketReadyToReceive(Socket&) {
  m_burst = 0;
  if (m_receiveLimit == 0) {
    m_receiveHeld = true;
    return;
  }
  uint8_t first[kQuickRead];
  const uint32_t quick = std::min<uint32_t>(m_receiveLimit, kQuickRead);
  unsigned long got = 0;
  result r = m_socket->Receive(first, static_cast<int>(quick), got);
  if (r == E_WOULD_BLOCK || (r == E_SUCCESS && got == 0)) {
    // Nothing after all (the read re-armed the event), or the peer's end,
    // which its close event reports.
    jexPortInfo("socket has nothing to read? why bother us?");
    return;
  }
  if (r != E_SUCCESS) {
    jexPortInfo("Socket receive failure  %d", static_cast<int>(r));
    return;
  }
  if (got < quick || got >= m_receiveLimit) {
    if (m_listener) m_listener->dataReceived(this, JEX_S_OK, first, static_cast<uint32_t>(got));
    return;
  }
  receiveRest(first, static_cast<uint32_t>(got));
}

void JexDwmAsyncSocket::receiveRest(const uint8_t* first, uint32_t count) {
  unsigned long available = 0;
  if (m_socket->Ioctl(NET_SOCKET_FIONREAD, available) != E_SUCCESS) available = 0;
  available = std::min<unsigned long>(available, m_receiveLimit - count);
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[count + available]);
  if (!block) {
    jexPortInfo("Socket receive failure because out of memory");
    return;
  }
  std::memcpy(block.get(), first, count);
  unsigned long got = 0;
  if (available > 0 && m_socket->Receive(block.get() + count, static_cast<int>(available), got) != E_SUCCESS) got = 0;
  if (m_listener) m_listener->dataReceived(this, JEX_S_OK, block.get(), count + static_cast<uint32_t>(got));
}

JexResult JexDwmAsyncSocket::close(bool) {
  result r = E_SUCCESS;
  if (m_socket) {
    r = m_socket->Close();
    m_socket.reset();
  }
  clearSendBuffer();
  m_burst = 0;
  m_connected = false;
  // The socket made for an outgoing link (the relay's) takes its data
  // connection down with it, on loopback too, so that the next link starts
  // the data connection afresh.
  bool onBearer = m_outgoing && !m_listening;
  m_outgoing = false;
  JexDwmNetManager* manager = m_manager;
  std::shared_ptr<bool> alive = m_alive;
  JexResult converted = qelResultToJexResult(r);
  if (m_listener) m_listener->closeCompleted(this, converted);
  // Closing the relay socket ends its data connection.
  if (onBearer && manager) manager->teardownNetworkLink();
  return converted;
}

void JexDwmAsyncSocket::OnSocketClosed(Socket& socket, NetSocketClosedReason reason) {
  m_burst = 0;
  unsigned long pending = 0;
  // Asked of the system only for the log line.
  if (reason == NET_SOCKET_CLOSED_REASON_NORMAL && jexPortLogs(JEX_LOG_INFO) &&
      socket.Ioctl(NET_SOCKET_FIONREAD, pending) == E_SUCCESS && pending > 0)
    jexPortInfo("JexDwmAsyncSocket::OnSocketClosed: some data still pending for read on close");
  if (m_connectPending) {
    m_connectPending = false;
    if (m_listener) m_listener->connectCompleted(this, JEX_E_SOCKET_CONNECT_FAILED);
  } else if (m_bearer != 0) {
    uint8_t zero = 0;
    if (m_listener) m_listener->dataReceived(this, JEX_E_SOCKET_ERROR, &zero, 1);
  } else {
    if (m_listener) m_listener->closeIssued(this, JEX_E_SOCKET_ERROR);
  }
}

JexResult JexDwmAsyncSocket::bind(const JexSockAddr& address) {
  JexResult ensured = ensureSocketExists(isLoopback(address) ? NET_SOCKET_AF_LOCAL : NET_SOCKET_AF_IPV4);
  if (JexFailed(ensured)) return ensured;
  result r = m_socket->AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT);
  if (r == E_SUCCESS) r = m_socket->Bind(NetEndPoint(Ip4Address(static_cast<unsigned long>(ipOf(address))), portOf(address)));
  JexResult converted = qelResultToJexResult(r);
  // The platform binds at once; the outcome is reported like every other
  // (the listener may delete the socket).
  if (JexSucceeded(converted) && m_listener) m_listener->bindCompleted(this, converted);
  return converted;
}

JexResult JexDwmAsyncSocket::listen(const JexSockAddr& address, int32_t backlog) {
  JexString text = JexSockAddrIN(address, 0).ntoa();
  jexPortInfo("listen() on %ws:%d", text.c_str(), portOf(address));
  JexResult ensured = ensureSocketExists(isLoopback(address) ? NET_SOCKET_AF_LOCAL : NET_SOCKET_AF_IPV4);
  if (JexFailed(ensured)) return ensured;
  result r = m_socket->AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT | NET_SOCKET_EVENT_CLOSE | NET_SOCKET_EVENT_READ);
  if (r == E_SUCCESS) r = m_socket->SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_REUSEADDR, 1);
  if (r == E_SUCCESS)
    r = m_socket->Bind(NetEndPoint(Ip4Address(static_cast<unsigned long>(ipOf(address))), portOf(address)));
  if (r == E_SUCCESS) r = m_socket->Listen(backlog);
  JexResult converted = qelResultToJexResult(r);
  m_listening = true;
  if (m_listener) m_listener->listenCompleted(this, converted);
  return converted;
}

JexResult JexDwmAsyncSocket::accept() { return m_socket ? JEX_S_OK : JEX_E_INVALID_STATE; }

void JexDwmAsyncSocket::attach(Socket* socket) {
  m_socket.reset(socket);
  m_connected = true;
  m_socket->AddSocketListener(*this);
  m_socket->SetSockOpt(NET_SOCKET_TCP, NET_SOCKET_TCP_NODELAY, 1);
}

// Every connection waiting is taken at once (up to a bound) and handed over
// together, so that their admission can be one piece of work: clients that
// connect together would otherwise each wait one turn of the loop per
// client before them, their first answer with them. What a taken client
// sent already is read at the next turn's read events, after the requests
// that wait on connections taken before: read here, it would be answered
// ahead of them (and before an observer taken in this turn is listening).
void JexDwmAsyncSocket::OnSocketAccept(Socket&) {
  JexAsyncSocket* taken[kAcceptsPerTurn];
  uint32_t count = 0;
  for (int tried = 0; tried < kAcceptsPerTurn && acceptOne(tried == 0, taken, count); ++tried) {
  }
  if (count == 0) return;
  if (!m_listener) {
    for (uint32_t i = 0; i < count; ++i) delete taken[i];
    return;
  }
  // The listener may delete this socket meanwhile: nothing of it is used
  // after.
  m_listener->acceptsCompleted(this, taken, count);
}

bool JexDwmAsyncSocket::acceptOne(bool first, JexAsyncSocket** taken, uint32_t& count) {
  Socket* accepted = m_socket->AcceptN();
  if (!accepted) {
    // Told once while accepts fail (the platform retries a listener out of
    // descriptors a few times a second).
    if (first && !m_acceptFailing) jexPortInfo("AcceptN failed(%d)", static_cast<int>(GetLastResult()));
    if (first) m_acceptFailing = true;
    return false;
  }
  m_acceptFailing = false;
  JexDwmAsyncSocket* socket = new (std::nothrow) JexDwmAsyncSocket(m_manager);
  if (!socket) {
    jexPortInfo("new JexAsyncSocket failed");
    delete accepted;
    return false;
  }
  socket->attach(accepted);
  const result r = accepted->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
  if (r == E_SUCCESS) {
    taken[count++] = socket;
  } else {
    jexPortInfo("accepted socket cannot be watched (result %d)", static_cast<int>(r));
    delete socket;
  }
  return true;
}

namespace {
JexResult endpointToAddress(const NetEndPoint* endpoint, JexSockAddr& out) {
  if (!endpoint || !endpoint->GetAddress() || endpoint->GetAddress()->GetNetAddressFamily() != NET_AF_IPV4)
    return JEX_E_INVALID_STATE;
  uint32_t ip = static_cast<const Ip4Address*>(endpoint->GetAddress())->GetValue();
  JexSockAddrIN* in = dynamic_cast<JexSockAddrIN*>(&out);
  if (in) {
    *in = JexSockAddrIN(ip, endpoint->GetPort());
  } else {
    out = JexSockAddr(JEX_AF_INET, ip);
  }
  return JEX_S_OK;
}
}  // namespace

JexResult JexDwmAsyncSocket::getSocketAddress(JexSockAddr& address) {
  return m_socket ? endpointToAddress(m_socket->GetLocalEndPoint(), address) : JEX_E_INVALID_STATE;
}

JexResult JexDwmAsyncSocket::getSocketPeerAddress(JexSockAddr& address) {
  return m_socket ? endpointToAddress(m_socket->GetPeerEndPoint(), address) : JEX_E_INVALID_STATE;
}
