#pragma once
// The log file: a platform file with a small write buffer from the engine's
// allocator, so the pieces of one line reach the file in one write. Without
// a buffer (size 0 or no memory) writes go straight to the file. Owned by
// the file appender; main thread only.

#include "JexDwmFile.h"

class JexDwmLoggingFile : public JexDwmFile {
 public:
  JexDwmLoggingFile(const char16_t* path, int bufferSize);
  // Writes out what is waiting and frees the buffer.
  ~JexDwmLoggingFile() override;

  void close() override;
  int32_t write(const uint8_t* buffer, int32_t count) override;
  JexResult flush() override;

  // Writes out waiting bytes, then replaces the buffer (0: none).
  void setBufferSize(uint32_t size);
  bool hasBufferedData() const { return m_buffer && m_length != 0; }
  uint32_t getCapacity() const { return m_capacity; }

 private:
  void writeOut();

  uint8_t* m_buffer;
  uint32_t m_capacity;
  uint32_t m_length;
};
