#include "JexAsyncDeviceConnection.h"

#include "JexLogger.h"

namespace {
JexLogger* serverLog() { return JexLogger::getLogger("qxapi.ipcserver"); }
}  // namespace

JexAsyncDeviceConnection::JexAsyncDeviceConnection(JexAsyncSocket* socket)
    : m_socket(socket), m_stream(4096, 2, 0, 0) {
  if (m_socket) {
    m_socket->setAsyncSocketListener(this);
    m_stream.setSocket(m_socket);
  }
}

JexAsyncDeviceConnection::~JexAsyncDeviceConnection() {
  m_stream.setSocket(nullptr);
  delete m_socket;
}

void JexAsyncDeviceConnection::connectCompleted(JexAsyncSocket*, JexResult result) {
  if (JexLogger* log = serverLog()) log->info("JexAsyncDeviceConnection::connectCompleted");
  OnConnect(result);
}

void JexAsyncDeviceConnection::dataReceived(JexAsyncSocket*, JexResult result, const uint8_t*, uint32_t) {
  if (JexFailed(result)) return;
  // The stream has buffered the bytes; the subclass reads them.
  while (m_stream.getAvailableBytes() > 0)
    if (OnDataReceived() != JEX_S_OK) break;
}

void JexAsyncDeviceConnection::dataSent(JexAsyncSocket* socket, JexResult result) {
  if (!JexFailed(result)) return;
  if (JexLogger* log = serverLog())
    log->info("JexAsyncDeviceConnection::dataSent() failed to send data; closing connection on socket %08x",
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(socket)));
  closeConnection();
}

void JexAsyncDeviceConnection::closeIssued(JexAsyncSocket*, JexResult) {
  if (JexLogger* log = serverLog())
    log->debug("JexAsyncDeviceConnection::closeIssued on connection object %08x",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  reportDisconnect();
}

void JexAsyncDeviceConnection::closeCompleted(JexAsyncSocket*, JexResult) {
  if (JexLogger* log = serverLog())
    log->debug("JexAsyncDeviceConnection::closeCompleted on connection object %08x",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  reportDisconnect();
}

void JexAsyncDeviceConnection::acceptCompleted(JexAsyncSocket*, JexResult, JexAsyncSocket* accepted) {
  // A connection listens on nothing; a stray socket is not kept.
  delete accepted;
}

void JexAsyncDeviceConnection::closeConnection() {
  if (m_socket && m_socket->isConnected()) m_socket->close(false);
  reportDisconnect();
}

void JexAsyncDeviceConnection::reportDisconnect() {
  // Both close callbacks (and a close of our own) report; the subclass
  // hears of it once.
  if (m_disconnectReported) return;
  m_disconnectReported = true;
  OnDisconnect();
}
