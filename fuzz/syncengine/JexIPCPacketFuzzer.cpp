// The IPC packet readers over arbitrary bytes: the binary framing (header,
// then a body decoded from exactly its length) and the NUL-delimited XML
// documents, each fed the whole input from memory (documents split across
// reads are the connection tests' part).

#include <cstddef>
#include <cstdint>

#include "JexDeviceIPCBinaryPacketSerializer.h"
#include "JexDeviceIPCXMLPacketSerializer.h"
#include "JexMemoryStreams.h"

namespace {
// Reads packets until the reader wants more bytes or fails, as the
// connection does.
void drain(JexDeviceIPCPacketSerializer& serializer, JexInputStream& in) {
  for (int guard = 0; guard < 10000 && in.getAvailableBytes() > 0; ++guard) {
    JexDeviceIPCPacket packet;
    if (serializer.readPacketFromStream(in, packet) != JEX_S_OK) return;
    packet.getCommandName();
    packet.getPacketType();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  auto* binary = new JexDeviceIPCBinaryPacketSerializer();
  binary->setMaxPacketBytes(1 << 16);
  JexMemoryBufferInputStream binaryIn(data, static_cast<uint32_t>(size));
  drain(*binary, binaryIn);
  binary->release();

  auto* xml = new JexDeviceIPCXMLPacketSerializer(false);
  xml->setMaxPacketBytes(1 << 16);
  JexMemoryBufferInputStream xmlIn(data, static_cast<uint32_t>(size));
  drain(*xml, xmlIn);
  xml->release();
  return 0;
}
