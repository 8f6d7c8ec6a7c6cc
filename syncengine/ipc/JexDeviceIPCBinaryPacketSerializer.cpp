#include "JexDeviceIPCBinaryPacketSerializer.h"

#include <new>
#include <vector>

#include "JexLogger.h"
#include "JexMemoryStreams.h"

namespace {
// A connection keeps its encoding and decoding buffers for the packets to
// come up to this size; a larger packet's buffer goes with it.
constexpr uint32_t kKeptBufferBytes = 64 * 1024;
}  // namespace

JexResult JexDeviceIPCBinaryPacketSerializer::writePacketToStream(const JexDeviceIPCPacket& packet, JexOutputStream& out) {
  // The body is encoded once into memory to learn its length, then sent
  // after the header. The buffer is free again once the bytes are out
  // (a packet sent while they flush encodes into it anew).
  if (!m_encoded) m_encoded.reset(new (std::nothrow) JexDynamicBufferOutputStream(256));
  if (!m_encoded) return JEX_E_OUT_OF_MEMORY;
  JexDynamicBufferOutputStream& body = *m_encoded;
  body.reset();
  JexResult result = packet.serializeAll(&body);
  if (JexFailed(result)) return result;
  const uint32_t length = body.getCount();
  const uint8_t header[8] = {static_cast<uint8_t>(JEX_IPC_BINARY_MAGIC & 0xFF), static_cast<uint8_t>(JEX_IPC_BINARY_MAGIC >> 8),
                             JEX_IPC_BINARY_HEADER_SIZE, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  result = out.write(header, sizeof header);
  if (JexFailed(result)) return result;
  result = out.write(body.getBuffer(), length);
  body.reset();
  if (body.getCapacity() > kKeptBufferBytes) m_encoded.reset();
  if (JexFailed(result)) return result;
  return out.flush();
}

JexResult JexDeviceIPCBinaryPacketSerializer::readPacketFromStream(JexInputStream& in, JexDeviceIPCPacket& packet) {
  uint32_t available = in.getAvailableBytes();
  if (m_headerBytesRead == 0) {
    in.mark(-1);
    if (available < 8) return JEX_S_NOTHING_TO_DO;
    uint8_t header[8];
    uint32_t got = 0;
    JexResult result = readFully(in, header, sizeof header, &got);
    if (JexFailed(result)) return result;
    if (got < 8) return JEX_E_FAILED;
    m_magic = static_cast<uint16_t>(header[0] | header[1] << 8);
    m_headerSize = static_cast<uint16_t>(header[2] | header[3] << 8);
    m_bodyLength = static_cast<uint32_t>(header[4]) | static_cast<uint32_t>(header[5]) << 8 |
                   static_cast<uint32_t>(header[6]) << 16 | static_cast<uint32_t>(header[7]) << 24;
    if (m_magic != JEX_IPC_BINARY_MAGIC || m_headerSize != JEX_IPC_BINARY_HEADER_SIZE) return JEX_E_INVALID_DATA;
    if (m_bodyLength > m_maxPacketBytes) return JEX_E_OVERFLOW;
    available -= 8;
    m_headerBytesRead = 8;
  }
  // The header stays remembered until the whole body is buffered.
  if (available < m_bodyLength) return JEX_S_NOTHING_TO_DO;
  thread_local JexLogger::Slot slot;
  if (JexLogger* log = JexLogger::getLogger("ipc.core", slot))
    if (log->isTraceEnabled()) log->trace("total bytes read=%d", static_cast<int>(m_headerSize + m_bodyLength));
  m_headerBytesRead = 0;
  std::vector<uint8_t>& body = m_body;
  try {
    body.resize(m_bodyLength);
  } catch (const std::bad_alloc&) {
    return JEX_E_OUT_OF_MEMORY;
  }
  if (m_bodyLength > 0) {
    uint32_t got = 0;
    JexResult result = readFully(in, body.data(), m_bodyLength, &got);
    if (JexFailed(result)) return result;
    if (got < m_bodyLength) return JEX_E_FAILED;
  }
  const JexResult decoded = decodeBody(body.data(), m_bodyLength, packet);
  if (body.capacity() > kKeptBufferBytes) std::vector<uint8_t>().swap(body);
  return decoded;
}

JexResult JexDeviceIPCBinaryPacketSerializer::decodeBody(const uint8_t* body, uint32_t length, JexDeviceIPCPacket& packet) {
  JexMemoryBufferInputStream stream(body, length);
  JexResult result = JEX_S_OK;
  JexObject value = JexObject::createFromStream(&stream, &result);
  if (JexFailed(result)) return result;
  // One record filling the body exactly; trailing bytes are a broken frame.
  if (value.getType() != JEX_TYPE_INT_MAP || stream.getAvailableBytes() != 0) return JEX_E_INVALID_DATA;
  packet = JexDeviceIPCPacket(value);
  return JEX_S_OK;
}
