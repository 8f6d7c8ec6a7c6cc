// Streams over file objects.

#include "JexAbstractFileStreams.h"

#include "JexAbstractFile.h"

JexAbstractFileInputStream::JexAbstractFileInputStream(JexAbstractFile* file, bool ownsFile)
    : m_file(file), m_mark(-1), m_ownsFile(ownsFile) {}

JexAbstractFileInputStream::~JexAbstractFileInputStream() {
  if (m_ownsFile) delete m_file;
}

JexResult JexAbstractFileInputStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (count == 0) return JEX_S_OK;
  int32_t n = m_file->read(buffer, count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(count));
  if (n < 0) return JEX_E_UTILITY_ERROR;
  *got = static_cast<uint32_t>(n);
  return n == 0 ? JEX_S_END_OF_STREAM : JEX_S_OK;
}

JexResult JexAbstractFileInputStream::skip(uint32_t count, uint32_t* skipped) {
  *skipped = 0;
  int32_t before = m_file->seek(0, 1);
  if (before < 0) return JEX_E_UTILITY_ERROR;
  // Never beyond the end: seeking past it would report bytes that are not there.
  uint32_t available = getAvailableBytes();
  uint32_t n = count < available ? count : available;
  int32_t after = m_file->seek(static_cast<int32_t>(n), 1);
  if (after < 0) return JEX_E_UTILITY_ERROR;
  *skipped = static_cast<uint32_t>(after - before);
  return (*skipped == 0 && count) ? JEX_S_END_OF_STREAM : JEX_S_OK;
}

uint32_t JexAbstractFileInputStream::getAvailableBytes() {
  int32_t current = m_file->seek(0, 1);
  int32_t end = m_file->seek(0, 2);
  m_file->seek(current, 0);
  if (current < 0 || end < current) return 0;
  return static_cast<uint32_t>(end - current);
}

bool JexAbstractFileInputStream::mark(int32_t readLimit) {
  m_mark = m_file->seek(0, 1);
  return true;
}

bool JexAbstractFileInputStream::resetToMark() {
  if (m_mark < 0) return false;
  return m_file->seek(m_mark, 0) != -1;
}

JexAbstractFileOutputStream::~JexAbstractFileOutputStream() {
  if (m_ownsFile) delete m_file;
  m_file = nullptr;
}

JexResult JexAbstractFileOutputStream::write(const uint8_t* buffer, uint32_t count) {
  if (!m_file) return JEX_E_FAILED;
  if (count == 0) return JEX_S_OK;
  int32_t n = m_file->write(buffer, static_cast<int32_t>(count));
  return n == static_cast<int32_t>(count) ? JEX_S_OK : m_file->getLastErrorCode();
}
