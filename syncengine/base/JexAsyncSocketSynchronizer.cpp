#include "JexAsyncSocketSynchronizer.h"

#include <cstring>

#include "JexDateTime.h"
#include "JexLogger.h"

JexAsyncSocketSynchronizer::JexAsyncSocketSynchronizer(uint32_t chunkSize, uint32_t initialChunks, uint32_t maxChunks,
                                                       uint32_t packetTimeoutMillis)
    : m_input(chunkSize, initialChunks, maxChunks), m_output(chunkSize, initialChunks, maxChunks), m_socket(nullptr),
      m_socketListener(nullptr), m_marked(false), m_sending(false), m_currentPacketSize(0), m_packetTimeout(packetTimeoutMillis),
      m_discardingPacket(false) {}

JexAsyncSocketSynchronizer::~JexAsyncSocketSynchronizer() {
  // A socket still attached gets its listener back.
  if (m_socket) m_socket->setAsyncSocketListener(m_socketListener);
}

uint32_t JexAsyncSocketSynchronizer::ticks() { return static_cast<uint32_t>(JexDateTime::getTicks()); }

void JexAsyncSocketSynchronizer::dropQueues() {
  m_input.clear();
  m_output.clear();
  m_packetSizes.clear();
  m_packetTimes.clear();
  m_packetUnsolicited.clear();
  m_unsolicitedBytes = 0;
}

JexAsyncSocket* JexAsyncSocketSynchronizer::setSocket(JexAsyncSocket* socket) {
  JexAsyncSocket* old = m_socket;
  m_socket = socket;
  if (old) old->setAsyncSocketListener(m_socketListener);
  m_marked = false;
  m_sending = false;
  m_inputHeld = false;
  m_sendFailed = false;
  dropQueues();
  if (m_currentPacketSize != 0) m_discardingPacket = true;
  m_currentPacketSize = 0;
  if (socket) {
    m_socketListener = socket->setAsyncSocketListener(this);
    updateReceiveLimit();
    resumeSending();
  } else {
    m_socketListener = nullptr;
  }
  return old;
}

JexResult JexAsyncSocketSynchronizer::write(const uint8_t* data, uint32_t length) {
  // What is written after a failed send would never leave.
  if (!m_socket || m_sendFailed) return JEX_E_NO_CONNECTION;
  if (m_discardingPacket) return JEX_S_OK;
  JexResult r = m_output.writeData(data, length);
  if (JexSucceeded(r)) {
    m_currentPacketSize += length;
    return JEX_S_OK;
  }
  if (r == JEX_E_BUFFER_FULL) {
    // The unfinished packet is taken back whole: no truncated packet leaves.
    JexResult revoked = m_output.revokeData(m_currentPacketSize);
    m_currentPacketSize = 0;
    return JexFailed(revoked) ? revoked : JEX_E_BUFFER_FULL;
  }
  return r;
}

JexResult JexAsyncSocketSynchronizer::flush() {
  if (m_discardingPacket) {
    m_discardingPacket = false;
    return JEX_S_OK;
  }
  if (m_currentPacketSize != 0) {
    // A packet's time is read only against a time-out: without one the
    // clock is not asked at every packet.
    const uint32_t unsolicited = m_unsolicited ? m_currentPacketSize : 0;
    if (!m_packetSizes.add(m_currentPacketSize) || !m_packetTimes.add(m_packetTimeout != 0 ? ticks() : 0) ||
        !m_packetUnsolicited.add(unsolicited)) {
      const int32_t kept = m_packetUnsolicited.getSize();
      if (m_packetSizes.getSize() > kept) m_packetSizes.remove(m_packetSizes.getSize() - 1);
      if (m_packetTimes.getSize() > kept) m_packetTimes.remove(m_packetTimes.getSize() - 1);
      return JEX_E_OUT_OF_MEMORY;
    }
    m_unsolicitedBytes += unsolicited;
    m_currentPacketSize = 0;
  }
  resumeSending();
  // A send the socket refused at once: the packet did not leave.
  return m_sendFailed ? JEX_E_NO_CONNECTION : JEX_S_OK;
}

void JexAsyncSocketSynchronizer::consumeFirstPacket() {
  uint32_t remaining = m_packetSizes.get(0);
  while (remaining > 0) {
    const uint8_t* piece = nullptr;
    uint32_t n = m_output.readData(&piece, remaining);
    if (n == 0) {
      if (JexLogger* log = JexLogger::getLogger("asyncsock.sync"))
        log->warning("consumeFirstPacket bytesToRead==%d but outputBuffer.readData==0", static_cast<int32_t>(remaining));
      break;
    }
    remaining -= n;
  }
  m_output.consumeReadData();
  removeFirstPacket();
}

void JexAsyncSocketSynchronizer::removeFirstPacket() {
  m_packetSizes.remove(0);
  m_packetTimes.remove(0);
  if (m_packetUnsolicited.getSize() == 0) return;
  m_unsolicitedBytes -= m_packetUnsolicited.get(0);
  m_packetUnsolicited.remove(0);
}

void JexAsyncSocketSynchronizer::resumeSending() {
  if (m_sending || m_packetSizes.getSize() == 0 || m_packetTimes.getSize() == 0 || !m_socket) return;
  uint32_t inFlight = m_output.getHeldBytes() - m_output.getUnreadBytes();
  if (inFlight == 0 && m_packetTimeout != 0) {
    while (m_packetSizes.getSize() > 0 && ticks() - m_packetTimes.get(0) > m_packetTimeout) consumeFirstPacket();
    if (m_packetSizes.getSize() == 0) return;
  }
  const uint8_t* piece = nullptr;
  uint32_t n = m_output.readData(&piece, m_packetSizes.get(0) - inFlight);
  if (n == 0) return;
  m_sending = true;
  JexResult r = m_socket->send(piece, n);
  // A socket that reported the failure itself (dataSent) is not told twice.
  if (JexFailed(r) && m_sending) dataSent(m_socket, r);
}

void JexAsyncSocketSynchronizer::dataSent(JexAsyncSocket* socket, JexResult result) {
  if (socket != m_socket || !socket) return;
  m_sending = false;
  if (JexFailed(result)) m_sendFailed = true;
  if (JexSucceeded(result)) {
    uint32_t inFlight = m_output.getHeldBytes() - m_output.getUnreadBytes();
    if (m_packetSizes.getSize() > 0 && inFlight >= m_packetSizes.get(0)) {
      m_output.consumeReadData();
      removeFirstPacket();
    }
    resumeSending();
  }
  if (m_socketListener) m_socketListener->dataSent(socket, result);
}

void JexAsyncSocketSynchronizer::dataReceived(JexAsyncSocket* socket, JexResult result, const uint8_t* data, uint32_t length) {
  if (socket != m_socket || !socket) return;
  if (JexSucceeded(result)) result = m_input.writeData(data, length);
  updateReceiveLimit();
  if (m_socketListener) m_socketListener->dataReceived(socket, result, data, length);
}

JexResult JexAsyncSocketSynchronizer::read(uint8_t* buffer, uint32_t length, uint32_t* count) {
  const uint8_t* piece = nullptr;
  uint32_t n = length > 0 ? m_input.readData(&piece, length) : 0;
  if (n > 0 && buffer) memcpy(buffer, piece, n);
  if (count) *count = n;
  if (!m_marked) {
    m_input.consumeReadData();
    updateReceiveLimit();
  }
  return n == 0 && length != 0 ? JEX_S_END_OF_STREAM : JEX_S_OK;
}

uint32_t JexAsyncSocketSynchronizer::getInputCapacity() const {
  const int32_t capacity = m_input.getGuaranteedCapacity();
  return capacity < 0 ? UINT32_MAX : static_cast<uint32_t>(capacity);
}

void JexAsyncSocketSynchronizer::updateReceiveLimit() {
  // While a reader holds a mark nothing is consumed: receiving is not held
  // then (an overflow ends the link rather than stalling it).
  if (m_socket) m_socket->setReceiveLimit(m_inputHeld ? 0 : m_marked ? UINT32_MAX : m_input.getRoom());
}

void JexAsyncSocketSynchronizer::holdInput(bool held) {
  if (held == m_inputHeld) return;
  m_inputHeld = held;
  updateReceiveLimit();
}

JexResult JexAsyncSocketSynchronizer::skip(uint32_t length, uint32_t* count) {
  // A read stops at the end of a buffer chunk; a skip goes on over chunks.
  uint32_t total = 0;
  JexResult r = JEX_S_OK;
  while (total < length) {
    uint32_t n = 0;
    r = read(static_cast<uint8_t*>(nullptr), length - total, &n);
    if (JexFailed(r) || n == 0) break;
    total += n;
  }
  if (count) *count = total;
  return total == 0 && length != 0 ? JEX_S_END_OF_STREAM : JEX_S_OK;
}

bool JexAsyncSocketSynchronizer::mark(int32_t) {
  m_input.consumeReadData();
  m_marked = true;
  updateReceiveLimit();
  return true;
}

bool JexAsyncSocketSynchronizer::resetToMark() {
  if (!m_marked) return false;
  m_input.resetReadData();
  m_marked = false;
  updateReceiveLimit();
  return true;
}

void JexAsyncSocketSynchronizer::bindCompleted(JexAsyncSocket* socket, JexResult result) {
  if (socket == m_socket && socket && m_socketListener) m_socketListener->bindCompleted(socket, result);
}
void JexAsyncSocketSynchronizer::connectCompleted(JexAsyncSocket* socket, JexResult result) {
  if (socket == m_socket && socket && m_socketListener) m_socketListener->connectCompleted(socket, result);
}
void JexAsyncSocketSynchronizer::closeIssued(JexAsyncSocket* socket, JexResult result) {
  if (socket == m_socket && socket && m_socketListener) m_socketListener->closeIssued(socket, result);
}
void JexAsyncSocketSynchronizer::closeCompleted(JexAsyncSocket* socket, JexResult result) {
  if (socket == m_socket && socket && m_socketListener) m_socketListener->closeCompleted(socket, result);
}
void JexAsyncSocketSynchronizer::listenCompleted(JexAsyncSocket* socket, JexResult result) {
  if (socket == m_socket && socket && m_socketListener) m_socketListener->listenCompleted(socket, result);
}
void JexAsyncSocketSynchronizer::acceptCompleted(JexAsyncSocket* socket, JexResult result, JexAsyncSocket* accepted) {
  if (socket == m_socket && socket && m_socketListener) m_socketListener->acceptCompleted(socket, result, accepted);
}
