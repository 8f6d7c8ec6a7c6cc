// The buffered log file.

#include "JexDwmLoggingFile.h"

#include <cstring>

#include "JexMemory.h"

JexDwmLoggingFile::JexDwmLoggingFile(const char16_t* path, int bufferSize)
    : JexDwmFile(path), m_buffer(nullptr), m_capacity(0), m_length(0) {
  if (bufferSize > 0) setBufferSize(static_cast<uint32_t>(bufferSize));
}

JexDwmLoggingFile::~JexDwmLoggingFile() {
  writeOut();
  jex_free(m_buffer);
}

void JexDwmLoggingFile::writeOut() {
  if (m_buffer && m_length) JexDwmFile::write(m_buffer, static_cast<int32_t>(m_length));
  m_length = 0;
}

void JexDwmLoggingFile::setBufferSize(uint32_t size) {
  writeOut();
  jex_free(m_buffer);
  m_buffer = nullptr;
  m_capacity = 0;
  m_length = 0;
  if (size == 0) return;
  m_buffer = static_cast<uint8_t*>(jex_allocate(size));
  if (m_buffer) m_capacity = size;
}

int32_t JexDwmLoggingFile::write(const uint8_t* buffer, int32_t count) {
  if (count < 0) return -1;
  uint32_t n = static_cast<uint32_t>(count);
  if (m_length + n >= m_capacity && m_length) writeOut();
  if (m_buffer && n < m_capacity) {
    std::memcpy(m_buffer + m_length, buffer, n);
    m_length += n;
    return count;
  }
  return JexDwmFile::write(buffer, count);
}

JexResult JexDwmLoggingFile::flush() {
  writeOut();
  return JexDwmFile::flush();
}

void JexDwmLoggingFile::close() {
  flush();
  JexDwmFile::close();
}
