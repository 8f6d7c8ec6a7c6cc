/*
 * Turns bytes into Base64 text on the way out and text back into bytes on the way in, one group of
 * three bytes or four characters at a time. The encoder gathers bytes in m_pending across write
 * calls, so a last group of one or two bytes reaches the target only through flush or finish. The
 * decoder keeps one decoded group in m_decoded, which read hands out from m_position and refills
 * through fillBuffer once it is used up. An empty group after a successful refill tells read that
 * the text has ended.
 */
#include "JexBase64Streams.h"

#include <cstring>

const char JexBase64OutputStream::s_base64Lookup[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {
struct ReverseTable {
  uint8_t values[256];
  constexpr ReverseTable() : values{} {
    for (int i = 0; i < 256; ++i) values[i] = 255;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The cast keeps the index from being negative where char is signed. Values stop at 63, so 255
    // can mark bytes outside the alphabet.
    for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
  }
};
constexpr ReverseTable kReverse;
}  // namespace

const uint8_t* const JexBase64OutputStream::s_base64ReverseLookup = kReverse.values;

JexBase64OutputStream::JexBase64OutputStream(JexOutputStream* target, uint32_t lineLength)
    : m_target(target), m_lineLength(lineLength), m_pending{}, m_pendingCount(0), m_lineCount(0) {}

JexResult JexBase64OutputStream::writeGroup() {
  // With nothing pending no padding is written, so flushing twice adds no text.
  if (m_pendingCount == 0) return JEX_S_OK;
  const uint8_t* b = m_pending;
  char out[6];
  out[0] = s_base64Lookup[b[0] >> 2];
  // One byte 77 gives indexes 19 and 16, "TQ=="; the bytes 77, 97 give 19, 22 and 4, "TWE=".
  if (m_pendingCount == 1) {
    out[1] = s_base64Lookup[(b[0] & 3) << 4];
    out[2] = '=';
    out[3] = '=';
  } else {
    out[1] = s_base64Lookup[((b[0] & 3) << 4) | (b[1] >> 4)];
    out[2] = m_pendingCount == 2 ? s_base64Lookup[(b[1] & 15) << 2] : s_base64Lookup[((b[1] & 15) << 2) | (b[2] >> 6)];
    out[3] = m_pendingCount == 2 ? '=' : s_base64Lookup[b[2] & 63];
  }
  // Cleared before the target is written to: if that write failed with the count still at 3, the
  // next byte would land past the end of m_pending.
  m_pendingCount = 0;
  uint32_t length = 4;
  if (m_lineLength > 0) {
    m_lineCount += 4;
    if (m_lineCount > m_lineLength) {
      out[4] = '\r';
      out[5] = '\n';
      length = 6;
      m_lineCount = 0;
    }
  }
  return m_target->write(reinterpret_cast<const uint8_t*>(out), length);
}

JexResult JexBase64OutputStream::write(const uint8_t* data, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    m_pending[m_pendingCount++] = data[i];
    if (m_pendingCount == 3) {
      JexResult result = flush();
      if (JexFailed(result)) return result;
    }
  }
  return JEX_S_OK;
}

JexResult JexBase64OutputStream::flush() {
  JexResult result = writeGroup();
  if (JexFailed(result)) return result;
  return m_target->flush();
}

JexResult JexBase64OutputStream::finish() { return flush(); }

uint32_t JexBase64OutputStream::getEncodedSize(uint32_t byteCount, uint32_t lineLength) {
  // A started group counts as a whole one: 4 bytes take 4 * (6 / 3) = 8 characters.
  uint32_t size = 4 * ((byteCount + 2) / 3);
  if (lineLength > 0) {
    uint32_t line = (lineLength + 3) / 4 * 4;
    size += 2 * (size / line);
  }
  return size;
}

JexBase64InputStream::JexBase64InputStream(JexInputStream* source) : m_source(source), m_decoded{}, m_count(0), m_position(0) {}

JexResult JexBase64InputStream::fillBuffer() {
  m_count = 0;
  m_position = 0;
  uint8_t d[4];
  int present = 0;
  while (present < 4) {
    uint8_t byte;
    JexResult result = m_source->readByte(&byte);
    // The end of the source is no failure here; the characters gathered so far are still decoded
    // below.
    if (result == JEX_E_NOT_ENOUGH_DATA) break;
    if (JexFailed(result)) return result;
    // Padding after two or three characters closes the group, so that text
    // flushed in the middle of the data decodes to what was written.
    if (byte == '=' && present >= 2) break;
    // Line breaks and other foreign bytes are passed over, as is the second "=" of a group, which
    // the next call meets first.
    uint8_t value = kReverse.values[byte];
    if (value != 255) d[present++] = value;
  }
  // A single character holds only 6 bits, less than a byte, so it is dropped and m_count stays 0.
  if (present < 2) return JEX_S_OK;
  m_decoded[0] = static_cast<uint8_t>((d[0] << 2) | (d[1] >> 4));
  m_count = 1;
  // For "TWE=" the values 19, 22, 4 give 77 above and 96 | 1 = 97 here.
  if (present >= 3) m_decoded[m_count++] = static_cast<uint8_t>(((d[1] & 15) << 4) | (d[2] >> 2));
  if (present == 4) m_decoded[m_count++] = static_cast<uint8_t>(((d[2] & 3) << 6) | d[3]);
  return JEX_S_OK;
}

JexResult JexBase64InputStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  uint32_t delivered = 0;
  while (delivered < count) {
    if (m_position >= m_count) {
      JexResult result = fillBuffer();
      if (JexFailed(result)) {
        // Bytes delivered before the failure are still reported, along with the error.
        if (got) *got = delivered;
        return result;
      }
      if (m_count == 0) break;
    }
    uint32_t take = m_count - m_position;
    if (take > count - delivered) take = count - delivered;
    // A null buffer decodes and drops the bytes, which is how skip works.
    if (buffer) memcpy(buffer + delivered, m_decoded + m_position, take);
    m_position += take;
    delivered += take;
  }
  if (got) *got = delivered;
  // The end is reported only when nothing was delivered; a short read succeeds, and so does a
  // request for 0 bytes.
  return delivered > 0 || count == 0 ? JEX_S_OK : JEX_S_END_OF_STREAM;
}

JexResult JexBase64InputStream::skip(uint32_t count, uint32_t* skipped) { return read(static_cast<uint8_t*>(nullptr), count, skipped); }

// An estimate from the source's count: 8 bytes there count as 6, even if some are padding or line
// breaks.
uint32_t JexBase64InputStream::getAvailableBytes() { return m_source->getAvailableBytes() * 3 / 4; }
