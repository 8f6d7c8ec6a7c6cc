#pragma once
// The reading and writing of IPC packets on a connection's byte stream, in
// the binary framing (ports 4005 and 4050) or as XML documents (port 4006).
// A serializer remembers a half-read packet, so each connection has its
// own. Reference counted: a new one holds one reference. One thread.

#include <cstdint>

#include "JexDeviceIPCPacket.h"
#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexResult.h"

// The largest packet body (or XML document) a connection accepts unless the
// settings say otherwise.
constexpr uint32_t JEX_IPC_DEFAULT_MAX_PACKET_BYTES = 1u << 20;

class JexDeviceIPCPacketSerializer {
 public:
  JexDeviceIPCPacketSerializer() : m_refCount(1), m_maxPacketBytes(JEX_IPC_DEFAULT_MAX_PACKET_BYTES) {}
  void addRef() { ++m_refCount; }
  // Deletes the serializer with its last reference.
  void release() {
    if (--m_refCount == 0) delete this;
  }
  uint32_t getRefCount() const { return m_refCount; }

  // Writes one packet and flushes.
  virtual JexResult writePacketToStream(const JexDeviceIPCPacket& packet, JexOutputStream& out) = 0;
  // Reads one packet when it is complete (0); 0x00010001 while it is not;
  // a failure for a packet that breaks the framing, is too large or does
  // not decode to a record.
  virtual JexResult readPacketFromStream(JexInputStream& in, JexDeviceIPCPacket& packet) = 0;

  void setMaxPacketBytes(uint32_t bytes) { m_maxPacketBytes = bytes; }
  uint32_t getMaxPacketBytes() const { return m_maxPacketBytes; }

 protected:
  virtual ~JexDeviceIPCPacketSerializer() {}
  // Reads count bytes (fewer only at the end of the buffered bytes); a
  // buffered stream may hand them out in several pieces.
  static JexResult readFully(JexInputStream& in, uint8_t* buffer, uint32_t count, uint32_t* got) {
    *got = 0;
    while (*got < count) {
      uint32_t n = 0;
      const JexResult result = in.read(buffer + *got, count - *got, &n);
      if (JexFailed(result)) return result;
      if (n == 0) break;
      *got += n;
    }
    return JEX_S_OK;
  }

 private:
  uint32_t m_refCount;

 protected:
  uint32_t m_maxPacketBytes;
};
