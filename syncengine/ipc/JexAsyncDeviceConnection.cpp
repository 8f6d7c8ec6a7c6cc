#include "JexAsyncDeviceConnection.h"

#include "JexDateTime.h"
#include "JexLogger.h"

namespace {
JexLogger* serverLog() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("qxapi.ipcserver", slot);
}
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
  setInputBudget(nullptr);
  delete m_socket;
}

void JexAsyncDeviceConnection::setInputBudget(JexInputBudget* budget) {
  if (m_budget) m_budget->move(m_heldInput, 0);
  m_budget = budget;
  m_heldInput = 0;
}

void JexAsyncDeviceConnection::accountHeldInput() {
  if (!m_budget) return;
  const uint32_t now = m_disconnectReported ? 0 : m_stream.getHeldInputBytes();
  const bool over = m_budget->move(m_heldInput, now);
  m_heldInput = now;
  // A client whose requests wait for its answers to drain is not reading:
  // what it holds is not an unended document of its own.
  if (!over || now == 0 || m_disconnectReported || isBackedUp()) return;
  if (JexLogger* log = serverLog())
    log->warning("connection object %08x: %u bytes of input that has not ended take the server past %u, dropped",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), now, m_budget->getLimit());
  OnInputOverBudget();
  const uint32_t after = m_disconnectReported ? 0 : m_stream.getHeldInputBytes();
  m_budget->move(m_heldInput, after);
  m_heldInput = after;
}

void JexAsyncDeviceConnection::OnInputOverBudget() { closeConnection(); }

void JexAsyncDeviceConnection::connectCompleted(JexAsyncSocket*, JexResult result) {
  if (JexLogger* log = serverLog()) log->info("JexAsyncDeviceConnection::connectCompleted");
  OnConnect(result);
}

void JexAsyncDeviceConnection::dataReceived(JexAsyncSocket*, JexResult result, const uint8_t*, uint32_t) {
  if (JexFailed(result)) return;
  // The stream has buffered the bytes; the subclass reads them.
  processInput();
}

void JexAsyncDeviceConnection::processInput() {
  if (m_processing) return;
  m_processing = true;
  while (m_stream.getAvailableBytes() > 0 && !isBackedUp())
    if (OnDataReceived() != JEX_S_OK) break;
  m_processing = false;
  if (m_disconnectReported) return;
  accountHeldInput();
  if (m_disconnectReported) return;
  const bool held = isBackedUp();
  if (held && !m_stream.isInputHeld())
    if (JexLogger* log = serverLog())
      log->debug("connection object %08x: %u bytes wait for the peer, its requests wait",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), m_stream.getQueuedOutputBytes());
  m_stream.holdInput(held);
}

bool JexAsyncDeviceConnection::hasTooMuchUnsolicitedOutput() {
  const uint64_t waiting = m_stream.getQueuedUnsolicitedBytes();
  if (waiting < kMaxUnsolicitedOutputBytes) {
    m_overUnread = false;
    return false;
  }
  if (waiting >= kMaxUnsolicitedBacklogBytes) return true;
  const uint32_t now = static_cast<uint32_t>(JexDateTime::getTicks());
  // The wait counts from the last time the socket was seen taking output.
  if (!m_overUnread || m_outputMoved) {
    m_overUnread = true;
    m_outputMoved = false;
    m_overUnreadSince = now;
    return false;
  }
  return now - m_overUnreadSince >= kUnreadStallMillis;
}

void JexAsyncDeviceConnection::dataSent(JexAsyncSocket* socket, JexResult result) {
  if (!JexFailed(result)) {
    m_outputMoved = true;
    // Half the queue gone: the requests that waited are read.
    if (m_stream.isInputHeld() && m_stream.getQueuedOutputBytes() < kMaxQueuedOutputBytes / 2) processInput();
    return;
  }
  if (JexLogger* log = serverLog())
    log->info("JexAsyncDeviceConnection::dataSent() failed to send data; closing connection on socket %08x",
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(socket)));
  closeConnection();
}

void JexAsyncDeviceConnection::closeIssued(JexAsyncSocket*, JexResult) {
  // The peer's end of a client's normal end.
  if (JexLogger* log = serverLog())
    log->debug("JexAsyncDeviceConnection::closeIssued on connection object %08x",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  m_peerEnded = true;
  closeConnection();
}

void JexAsyncDeviceConnection::closeCompleted(JexAsyncSocket*, JexResult) {
  // The close that follows the peer's own is not logged again.
  if (!m_disconnectReported && !m_peerEnded)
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
  // Nothing buffered in either direction is of use any more.
  m_stream.setSocket(nullptr);
  if (m_budget) m_budget->move(m_heldInput, 0);
  m_heldInput = 0;
}
