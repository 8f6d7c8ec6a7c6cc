// Buffered and limiting streams.

#include "JexBufferedStreams.h"

#include <cstring>
#include <new>

// A buffer size of 0 is raised to 1 so that a refill can always ask for something. The constructor
// cannot report a failed allocation; the null m_buffer makes read() do it. The unread bytes are
// the m_buffered ones from m_position on.
JexBufferedInputStream::JexBufferedInputStream(JexInputStream* source, bool ownsSource, uint32_t bufferSize)
    : m_source(source),
      m_buffer(new (std::nothrow) uint8_t[bufferSize ? bufferSize : 1]),
      m_position(0),
      m_buffered(0),
      m_size(bufferSize ? bufferSize : 1),
      m_processed(0),
      m_ownsSource(ownsSource) {}

JexBufferedInputStream::~JexBufferedInputStream() {
  delete[] m_buffer;
  if (m_ownsSource) delete m_source;
}

// Drains the buffer, then either reads straight into the caller's memory or refills the buffer
// once. One call makes at most one read of the source, so it may deliver less than count without
// being at the end.
JexResult JexBufferedInputStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (!m_buffer) return JEX_E_OUT_OF_MEMORY;
  if (count == 0) return JEX_S_OK;
  uint32_t first = 0;
  // With 10 bytes held, a request of 30 and a buffer of 100, these 10 go out first; the refill
  // then asks for 100, delivers 20 and keeps 80. When enough bytes are held, this step is skipped
  // and the final copy serves the request.
  if (m_buffered > 0 && m_buffered < count) {
    memcpy(buffer, m_buffer + m_position, m_buffered);
    first = m_buffered;
    m_buffered = 0;
    m_position = 0;
  }
  uint32_t rest = count - first;
  JexResult r;
  // What remains is larger than the whole buffer, so buffering would only add a copy. The buffer
  // is empty here, since it held less than count and was drained above.
  if (rest > m_size) {
    uint32_t direct = 0;
    r = m_source->read(buffer + first, rest, &direct);
    // On failure only the bytes from the buffer count; they are reported along with the error.
    if (JexFailed(r)) direct = 0;
    *got = first + direct;
    // An end met after some bytes were delivered is hidden for now; the next read meets it again.
    if (r == JEX_S_END_OF_STREAM && *got > 0) r = JEX_S_OK;
    m_processed += *got;
    return r;
  }
  if (m_buffered == 0) {
    uint32_t filled = 0;
    m_position = 0;
    r = m_source->read(m_buffer, m_size, &filled);
    if (JexFailed(r)) {
      *got = first;
      m_processed += first;
      return r;
    }
    m_buffered = filled;
  }
  uint32_t n = rest < m_buffered ? rest : m_buffered;
  memcpy(buffer + first, m_buffer + m_position, n);
  m_position += n;
  m_buffered -= n;
  *got = first + n;
  m_processed += *got;
  // The source's own end code is not looked at after a refill: no byte delivered is taken as the
  // end.
  return *got > 0 ? JEX_S_OK : JEX_S_END_OF_STREAM;
}

JexResult JexBufferedInputStream::skip(uint32_t count, uint32_t* skipped) {
  if (count <= m_buffered) {
    m_position += count;
    m_buffered -= count;
    *skipped = count;
    m_processed += count;
    return JEX_S_OK;
  }
  // The held bytes are dropped and only the remainder is asked of the source: a skip of 25 with 10
  // held passes on 15.
  uint32_t fromBuffer = m_buffered;
  m_buffered = 0;
  m_position = 0;
  uint32_t fromSource = 0;
  JexResult r = m_source->skip(count - fromBuffer, &fromSource);
  if (JexFailed(r)) fromSource = 0;
  *skipped = fromBuffer + fromSource;
  m_processed += *skipped;
  if (r == JEX_S_END_OF_STREAM && *skipped > 0) r = JEX_S_OK;
  return r;
}

uint32_t JexBufferedInputStream::getAvailableBytes() { return m_buffered + m_source->getAvailableBytes(); }

bool JexBufferedInputStream::resetToMark() {
  // The source goes back first. If it refuses, the held bytes are still the right continuation and
  // stay. m_processed is not rewound, so bytes read again are counted again.
  if (!m_source->resetToMark()) return false;
  m_buffered = 0;
  m_position = 0;
  return true;
}

JexBufferedOutputStream::JexBufferedOutputStream(JexOutputStream* target, uint32_t bufferSize)
    : m_target(target), m_buffer(new (std::nothrow) uint8_t[bufferSize ? bufferSize : 1]), m_size(bufferSize ? bufferSize : 1), m_buffered(0) {}

JexBufferedOutputStream::~JexBufferedOutputStream() { delete[] m_buffer; }

// Flushes as soon as the buffer is full: with a size of 8 and 5 held, a write of 6 copies 3, hands
// on 8 and keeps 3. After a failed flush the buffer is still full, so n is 0 and the next write
// starts by trying that flush again.
JexResult JexBufferedOutputStream::write(const uint8_t* buffer, uint32_t count) {
  if (!m_buffer) return JEX_E_OUT_OF_MEMORY;
  while (count > 0) {
    uint32_t n = count < m_size - m_buffered ? count : m_size - m_buffered;
    memcpy(m_buffer + m_buffered, buffer, n);
    m_buffered += n;
    buffer += n;
    count -= n;
    if (m_buffered == m_size) {
      JexResult r = flushBuffers();
      if (JexFailed(r)) return r;
    }
  }
  return JEX_S_OK;
}

JexResult JexBufferedOutputStream::flushBuffers() {
  if (m_buffered == 0) return JEX_S_NOTHING_TO_DO;
  JexResult r = m_target->write(m_buffer, m_buffered);
  if (JexFailed(r)) return r;
  // Emptied only after the target took the bytes, so a failed write can be repeated.
  m_buffered = 0;
  return JEX_S_OK;
}

// JEX_S_NOTHING_TO_DO is no failure, so the target is flushed even when nothing was held here.
JexResult JexBufferedOutputStream::flush() {
  JexResult r = flushBuffers();
  if (JexFailed(r)) return r;
  return m_target->flush();
}

// The held bytes must reach the target before it is finished; if they cannot, the target is left
// unfinished.
JexResult JexBufferedOutputStream::finish() {
  JexResult r = flushBuffers();
  if (JexFailed(r)) return r;
  return m_target->finish();
}

// The source is asked about marks here and the answer is kept, so it must be valid already at
// construction.
JexLimitingInputStream::JexLimitingInputStream(JexInputStream* source, uint32_t limit)
    : m_source(source), m_limit(limit), m_consumed(0), m_consumedAtMark(0), m_markActive(false),
      m_sourceSupportsMark(source->supportsMark()) {}

// m_consumed stays at or below m_limit, so the subtraction does not wrap. A refused claim changes
// nothing: with limit 10 and 8 consumed, readInt fails but readShort still works. A granted claim
// stands even if the source's read then fails.
bool JexLimitingInputStream::claim(uint32_t n) {
  if (m_limit - m_consumed < n) return false;
  m_consumed += n;
  return true;
}

JexResult JexLimitingInputStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (m_consumed >= m_limit) return count ? JEX_S_END_OF_STREAM : JEX_S_OK;
  // Trims where claim() refuses: with 2 bytes left, a request of 5 reads 2. Only bytes really
  // delivered are counted.
  uint32_t n = count < m_limit - m_consumed ? count : m_limit - m_consumed;
  JexResult r = m_source->read(buffer, n, got);
  if (!JexFailed(r)) m_consumed += *got;
  return r;
}

JexResult JexLimitingInputStream::read(int8_t* buffer, uint32_t count, uint32_t* got) {
  return read(reinterpret_cast<uint8_t*>(buffer), count, got);
}

JexResult JexLimitingInputStream::readAll(uint8_t* buffer, uint32_t count) {
  return claim(count) ? m_source->readAll(buffer, count) : JEX_E_NOT_ENOUGH_DATA;
}

JexResult JexLimitingInputStream::readAll(int8_t* buffer, uint32_t count) {
  return claim(count) ? m_source->readAll(buffer, count) : JEX_E_NOT_ENOUGH_DATA;
}

// These reads claim the width of the value in the stream, 1, 2 or 4 bytes, before the source is
// touched, so a value that would cross the limit is not read in part.
JexResult JexLimitingInputStream::readByte(int8_t* value) { return claim(1) ? m_source->readByte(value) : JEX_E_NOT_ENOUGH_DATA; }
JexResult JexLimitingInputStream::readByte(uint8_t* value) { return claim(1) ? m_source->readByte(value) : JEX_E_NOT_ENOUGH_DATA; }
JexResult JexLimitingInputStream::readShort(int16_t* value) { return claim(2) ? m_source->readShort(value) : JEX_E_NOT_ENOUGH_DATA; }
JexResult JexLimitingInputStream::readShort(uint16_t* value) { return claim(2) ? m_source->readShort(value) : JEX_E_NOT_ENOUGH_DATA; }
JexResult JexLimitingInputStream::readInt(int32_t* value) { return claim(4) ? m_source->readInt(value) : JEX_E_NOT_ENOUGH_DATA; }
JexResult JexLimitingInputStream::readInt(uint32_t* value) { return claim(4) ? m_source->readInt(value) : JEX_E_NOT_ENOUGH_DATA; }
JexResult JexLimitingInputStream::readBool(bool* value) { return claim(1) ? m_source->readBool(value) : JEX_E_NOT_ENOUGH_DATA; }

JexResult JexLimitingInputStream::skip(uint32_t count, uint32_t* skipped) {
  *skipped = 0;
  if (m_consumed >= m_limit) return count ? JEX_S_END_OF_STREAM : JEX_S_OK;
  uint32_t n = count < m_limit - m_consumed ? count : m_limit - m_consumed;
  JexResult r = m_source->skip(n, skipped);
  if (!JexFailed(r)) m_consumed += *skipped;
  return r;
}

// All or nothing, unlike skip(): a count beyond the limit moves neither this stream nor the
// source.
JexResult JexLimitingInputStream::skipAll(uint32_t count) {
  return claim(count) ? m_source->skipAll(count) : JEX_E_NOT_ENOUGH_DATA;
}

// The counts are compared as signed numbers. Below 2 GiB the smaller one wins: 6 bytes left under
// the limit and 50 in the source give 6.
uint32_t JexLimitingInputStream::getAvailableBytes() {
  int32_t left = static_cast<int32_t>(m_limit - m_consumed);
  int32_t source = static_cast<int32_t>(m_source->getAvailableBytes());
  return static_cast<uint32_t>(left < source ? left : source);
}

bool JexLimitingInputStream::mark(int32_t readLimit) {
  if (!m_sourceSupportsMark) return false;
  // Saved before the source is asked; if the source refuses, m_markActive stays false and the
  // saved count is not used.
  m_consumedAtMark = m_consumed;
  m_markActive = m_source->mark(readLimit);
  return m_markActive;
}

bool JexLimitingInputStream::resetToMark() {
  if (!m_sourceSupportsMark || !m_markActive) return false;
  // A mark serves one reset, even one that the source refuses. On success m_consumed goes back
  // too, so the bytes read again fit under the limit again.
  m_markActive = false;
  if (!m_source->resetToMark()) return false;
  m_consumed = m_consumedAtMark;
  return true;
}
