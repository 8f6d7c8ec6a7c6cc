#include "JexXMLAsyncDeviceConnection.h"

#include "JexBufferedStreams.h"

JexResult JexXMLAsyncDeviceConnection::readCommands(JexInputStream& in) {
  if (m_byteCount == 0) in.mark(-1);
  JexResult result = JEX_S_NOTHING_TO_DO;
  while (in.getAvailableBytes() > 0) {
    uint8_t byte = 0;
    const JexResult r = in.readByte(&byte);
    if (JexFailed(r)) return r;
    if (byte != 0) {
      ++m_byteCount;
      continue;
    }
    if (m_byteCount == 0) {
      in.mark(-1);
      continue;
    }
    // The document again from its start, limited to its own bytes; the
    // NUL behind it comes round as an empty document.
    in.resetToMark();
    JexLimitingInputStream document(&in, m_byteCount);
    result = OnCommandReceived(document);
    const uint32_t rest = document.getAvailableBytes();
    if (rest > 0) document.skipAll(rest);
    in.mark(-1);
    m_byteCount = 0;
  }
  return result;
}
