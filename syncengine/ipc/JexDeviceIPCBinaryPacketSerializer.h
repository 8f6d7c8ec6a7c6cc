#pragma once
// The binary framing: an 8-byte little-endian header {magic 0x6B76, header
// size 8, body length} followed by the packet record in the binary value
// form. A header of another size, a body above the limit, a body that is
// not exactly one record: failures after which the connection closes.

#include <memory>
#include <vector>

#include "JexDeviceIPCPacketSerializer.h"
#include "JexMemoryStreams.h"

constexpr uint16_t JEX_IPC_BINARY_MAGIC = 0x6B76;
constexpr uint16_t JEX_IPC_BINARY_HEADER_SIZE = 8;

class JexDeviceIPCBinaryPacketSerializer : public JexDeviceIPCPacketSerializer {
 public:
  JexDeviceIPCBinaryPacketSerializer() = default;
  JexResult writePacketToStream(const JexDeviceIPCPacket& packet, JexOutputStream& out) override;
  JexResult readPacketFromStream(JexInputStream& in, JexDeviceIPCPacket& packet) override;

  // Decodes one body: exactly one int-keyed map filling all the bytes.
  static JexResult decodeBody(const uint8_t* body, uint32_t length, JexDeviceIPCPacket& packet);

 private:
  uint32_t m_headerBytesRead = 0;
  uint16_t m_magic = 0;
  uint16_t m_headerSize = 0;
  uint32_t m_bodyLength = 0;
  // The buffers of the last packet encoded and decoded, kept for the next.
  std::unique_ptr<JexDynamicBufferOutputStream> m_encoded;
  std::vector<uint8_t> m_body;
};
