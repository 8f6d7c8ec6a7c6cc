#include "JexDeviceIPCXMLPacketSerializer.h"

#include <cstring>
#include <new>
#include <vector>

#include "JexLogger.h"

namespace {
constexpr size_t kKeptBufferBytes = 64 * 1024;

JexLogger* xmlLog() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("ipc.xml", slot);
}
}  // namespace

JexDeviceIPCXMLPacketSerializer::JexDeviceIPCXMLPacketSerializer(bool compact) : m_compact(compact) {}

const JexKeyNameTable& JexDeviceIPCXMLPacketSerializer::keyNames() {
  // Never deleted: it is read until the process ends.
  static const JexKeyNameTable* const table = [] {
    JexKeyNameTable* names = new JexKeyNameTable();
    JexFillKeyNameTable(*names);
    return names;
  }();
  return *table;
}

JexDeviceIPCXMLReader* JexDeviceIPCXMLPacketSerializer::reader() {
  if (!m_reader) m_reader.reset(new (std::nothrow) JexDeviceIPCXMLReader(m_compact, m_compact ? nullptr : this));
  return m_reader.get();
}

JexResult JexDeviceIPCXMLPacketSerializer::writePacketToStream(const JexDeviceIPCPacket& packet, JexOutputStream& out) {
  if (!m_writer) m_writer.reset(new (std::nothrow) JexDeviceIPCXMLWriter(m_compact, m_compact ? nullptr : this));
  if (!m_writer) return JEX_E_OUT_OF_MEMORY;
  return m_writer->writeDocument(packet, out);
}

JexResult JexDeviceIPCXMLPacketSerializer::readPacketFromStream(JexInputStream& in, JexDeviceIPCPacket& packet) {
  if (!reader()) return JEX_E_OUT_OF_MEMORY;
  if (m_byteCount == 0) in.mark(-1);
  // Empty documents and documents that are no packet are skipped; the
  // documents behind them are read in the same call.
  // The end of a document is looked for a chunk of the bytes at hand at a
  // time; the stream goes back to the document's start once it is found.
  uint8_t chunk[4096];
  while (in.getAvailableBytes() > 0) {
    const uint32_t available = in.getAvailableBytes();
    uint32_t got = 0;
    JexResult result = in.read(chunk, available < sizeof chunk ? available : sizeof chunk, &got);
    if (JexFailed(result)) return result;
    if (got == 0) break;
    const uint8_t* end = static_cast<const uint8_t*>(memchr(chunk, 0, got));
    const uint32_t seenBefore = m_byteCount;
    // A document that grows past the limit is never buffered whole.
    const uint64_t seen = static_cast<uint64_t>(m_byteCount) + (end ? static_cast<uint32_t>(end - chunk) : got);
    if (seen > m_maxPacketBytes) return JEX_E_OVERFLOW;
    m_byteCount = static_cast<uint32_t>(seen);
    if (!end) continue;
    if (JexLogger* log = xmlLog())
      if (log->isDebugEnabled()) log->debug("total bytes read=%d", static_cast<int>(m_byteCount));
    // A document that came whole in this chunk, its NUL the last byte read
    // (one request a read, nearly always), is read from the chunk.
    if (seenBefore == 0 && m_byteCount > 0 && end + 1 == chunk + got) {
      const uint32_t length = m_byteCount;
      m_byteCount = 0;
      in.mark(-1);
      result = decodeDocument(chunk, length, packet);
      if (result != JEX_E_INVALID_DATA) return result;
      continue;
    }
    in.resetToMark();
    if (m_byteCount == 0) {
      // A stray NUL: an empty document.
      uint8_t nul = 0;
      result = in.readByte(&nul);
      if (JexFailed(result)) return result;
      in.mark(-1);
      continue;
    }
    const uint32_t length = m_byteCount;
    m_byteCount = 0;
    try {
      m_document.resize(length + 1);
    } catch (const std::bad_alloc&) {
      return JEX_E_OUT_OF_MEMORY;
    }
    got = 0;
    result = readFully(in, m_document.data(), length + 1, &got);
    in.mark(-1);
    if (JexFailed(result)) return result;
    if (got < length + 1) return JEX_E_FAILED;
    result = decodeDocument(m_document.data(), length, packet);
    // A large document's buffer is not kept for the small ones after it.
    if (m_document.capacity() > kKeptBufferBytes) std::vector<uint8_t>().swap(m_document);
    if (result != JEX_E_INVALID_DATA) return result;
  }
  return JEX_S_NOTHING_TO_DO;
}

JexResult JexDeviceIPCXMLPacketSerializer::decodeDocument(const uint8_t* bytes, uint32_t length, JexDeviceIPCPacket& packet) {
  if (!reader()) return JEX_E_OUT_OF_MEMORY;
  JexObject value;
  if (!m_reader->readDocument(bytes, length, value)) {
    if (JexLogger* log = xmlLog()) log->error("INVALID XML DATA!!!");
    return JEX_E_INVALID_DATA;
  }
  // Only a record is a packet.
  if (value.getType() != JEX_TYPE_INT_MAP) {
    if (JexLogger* log = xmlLog()) log->warning("dropped a document that is no record");
    return JEX_E_INVALID_DATA;
  }
  packet = JexDeviceIPCPacket(value);
  return JEX_S_OK;
}
