#include "JexXMLAsyncDeviceConnection.h"

#include <cstring>

#include "JexBufferedStreams.h"

namespace {
// Bytes looked at in one read while looking for a document's end.
constexpr uint32_t kScanChunk = 16384;
}  // namespace

JexResult JexXMLAsyncDeviceConnection::readCommands(JexInputStream& in) {
  JexResult result = JEX_S_NOTHING_TO_DO;
  uint8_t chunk[kScanChunk];
  while (in.getAvailableBytes() > 0) {
    // The mark holds the current document from its start; a document being
    // skipped is held no longer than one chunk.
    if (m_skipping || m_byteCount == 0) in.mark(-1);
    const uint32_t available = in.getAvailableBytes();
    uint32_t n = 0;
    const JexResult r = in.read(chunk, available < kScanChunk ? available : kScanChunk, &n);
    if (JexFailed(r)) return r;
    if (n == 0) break;
    const uint8_t* zero = static_cast<const uint8_t*>(memchr(chunk, 0, n));
    const uint32_t before = zero ? static_cast<uint32_t>(zero - chunk) : n;
    if (m_skipping) {
      // What follows the zero byte is read again as the next document.
      in.resetToMark();
      in.skipAll(zero ? before + 1 : n);
      if (zero) m_skipping = false;
      continue;
    }
    if (!zero) {
      m_byteCount += n;
      if (m_byteCount > kMaxDocumentBytes) {
        // Too long to be a request: what came of it goes, and so does the
        // rest of it up to its zero byte.
        dropDocument(in);
        result = OnDocumentTooLong();
      }
      continue;
    }
    const uint32_t length = m_byteCount + before;
    m_byteCount = 0;
    in.resetToMark();
    if (length > kMaxDocumentBytes) {
      in.skipAll(length + 1);
      result = OnDocumentTooLong();
      continue;
    }
    if (length > 0) {
      // The document again from its start, limited to its own bytes.
      JexLimitingInputStream document(&in, length);
      result = OnCommandReceived(document);
      const uint32_t rest = document.getAvailableBytes();
      if (rest > 0) document.skipAll(rest);
    }
    // Its zero byte (an empty document is that byte alone).
    in.skipAll(1);
  }
  return result;
}

void JexXMLAsyncDeviceConnection::dropDocument(JexInputStream& in) {
  in.resetToMark();
  in.skipAll(m_byteCount);
  m_byteCount = 0;
  m_skipping = true;
}

void JexXMLAsyncDeviceConnection::OnInputOverBudget() {
  // The document in progress (all the connection has read is of it).
  if (m_byteCount == 0) return;
  dropDocument(m_stream);
  OnDocumentTooLong();
}
