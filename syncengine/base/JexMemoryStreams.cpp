// Streams over fixed and growing memory buffers.

#include "JexMemoryStreams.h"

#include <cstdlib>
#include <cstring>
#include <new>

JexMemoryBufferInputStream::JexMemoryBufferInputStream(const uint8_t* buffer, uint32_t length)
    : m_buffer(buffer), m_length(buffer ? length : 0), m_position(0), m_mark(0) {}

JexMemoryBufferInputStream::JexMemoryBufferInputStream(const int8_t* buffer, uint32_t length)
    : JexMemoryBufferInputStream(reinterpret_cast<const uint8_t*>(buffer), length) {}

JexResult JexMemoryBufferInputStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  uint32_t n = count < m_length - m_position ? count : m_length - m_position;
  *got = n;
  if (n == 0) return count ? JEX_S_END_OF_STREAM : JEX_S_OK;
  memcpy(buffer, m_buffer + m_position, n);
  m_position += n;
  return JEX_S_OK;
}

JexResult JexMemoryBufferInputStream::read(int8_t* buffer, uint32_t count, uint32_t* got) {
  return read(reinterpret_cast<uint8_t*>(buffer), count, got);
}

JexResult JexMemoryBufferInputStream::readAll(uint8_t* buffer, uint32_t count) {
  uint32_t n = count < m_length - m_position ? count : m_length - m_position;
  if (n) memcpy(buffer, m_buffer + m_position, n);
  m_position += n;
  return n == count ? JEX_S_OK : JEX_E_NOT_ENOUGH_DATA;
}

const uint8_t* JexMemoryBufferInputStream::readInPlace(uint32_t count) {
  if (count > m_length - m_position) return nullptr;
  const uint8_t* bytes = m_buffer + m_position;
  m_position += count;
  return bytes;
}

const uint8_t* JexMemoryBufferInputStream::peekInPlace(uint32_t* count) {
  if (!m_buffer) return nullptr;
  *count = m_length - m_position;
  return m_buffer + m_position;
}

JexResult JexMemoryBufferInputStream::skip(uint32_t count, uint32_t* skipped) {
  uint32_t n = count < m_length - m_position ? count : m_length - m_position;
  *skipped = n;
  m_position += n;
  return (n == 0 && count) ? JEX_S_END_OF_STREAM : JEX_S_OK;
}

bool JexMemoryBufferInputStream::mark(int32_t readLimit) {
  m_mark = m_position;
  return true;
}

bool JexMemoryBufferInputStream::resetToMark() {
  m_position = m_mark;
  return true;
}

JexResult JexMemoryBufferOutputStream::write(const uint8_t* buffer, uint32_t count) {
  if (count == 0) return JEX_S_OK;
  if (count > m_capacity - m_written) return JEX_E_BUFFER_FULL;
  memcpy(m_buffer + m_written, buffer, count);
  m_written += count;
  return JEX_S_OK;
}

JexDynamicBufferOutputStream::JexDynamicBufferOutputStream() { initialize(16); }

JexDynamicBufferOutputStream::JexDynamicBufferOutputStream(uint32_t capacity) { initialize(capacity); }

JexDynamicBufferOutputStream::~JexDynamicBufferOutputStream() { free(m_buffer); }

void JexDynamicBufferOutputStream::initialize(uint32_t capacity) {
  m_buffer = nullptr;
  m_capacity = 0;
  m_count = 0;
  reserveBuf(capacity);
}

JexResult JexDynamicBufferOutputStream::reserveBuf(uint32_t extra) {
  if (static_cast<uint64_t>(m_count) + extra <= m_capacity) return JEX_S_OK;
  uint64_t needed = static_cast<uint64_t>(m_count) + extra;
  uint64_t doubled = 2ull * m_capacity;
  uint64_t target = needed > doubled ? needed : doubled;
  if (target > 0x7FFFFFFFull) {
    if (needed > 0x7FFFFFFFull) return JEX_E_OUT_OF_MEMORY;
    target = needed;
  }
  // realloc: a large buffer grows by remapping its pages, not by copying.
  uint8_t* grown = static_cast<uint8_t*>(realloc(m_buffer, target));
  if (!grown) return JEX_E_OUT_OF_MEMORY;
  m_buffer = grown;
  m_capacity = static_cast<uint32_t>(target);
  return JEX_S_OK;
}

JexResult JexDynamicBufferOutputStream::write(const uint8_t* buffer, uint32_t count) {
  if (count == 0) return JEX_S_OK;
  if (count > m_capacity - m_count) {
    JexResult r = reserveBuf(count);
    if (JexFailed(r)) return r;
  }
  memcpy(m_buffer + m_count, buffer, count);
  m_count += count;
  return JEX_S_OK;
}

JexResult JexDynamicBufferOutputStream::write(const int8_t* buffer, uint32_t count) {
  return write(reinterpret_cast<const uint8_t*>(buffer), count);
}

JexResult JexDynamicBufferOutputStream::write(const char* text) {
  return text ? write(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(strlen(text))) : JEX_S_OK;
}

JexResult JexDynamicBufferOutputStream::write(JexInputStream* source, uint32_t count, uint32_t* written) {
  *written = 0;
  if (count == 0) return JEX_S_OK;
  JexResult r = reserveBuf(count);
  if (JexFailed(r)) return r;
  while (*written < count) {
    uint32_t got = 0;
    r = source->read(m_buffer + m_count, count - *written, &got);
    if (JexFailed(r)) return r;
    if (got == 0) return JEX_S_OK;
    m_count += got;
    *written += got;
  }
  return JEX_S_OK;
}

JexResult JexDynamicBufferOutputStream::writeAll(JexInputStream* source, uint32_t* total) {
  *total = 0;
  bool accurate = source->supportsAccurateAvailableBytes();
  JexResult r;
  for (;;) {
    uint32_t n = accurate ? source->getAvailableBytes() : 1024;
    uint32_t w = 0;
    r = write(source, n, &w);
    *total += w;
    if (JexFailed(r) || w == 0) break;
  }
  return r;
}
