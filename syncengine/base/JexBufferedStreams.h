#pragma once
// Buffering in front of another stream. The input side optionally owns its
// source; the output side never owns its target and does not flush on
// destruction (callers flush or finish). One thread.

#include "JexInputStream.h"
#include "JexOutputStream.h"

class JexBufferedInputStream : public JexInputStream {
 public:
  JexBufferedInputStream(JexInputStream* source, bool ownsSource, uint32_t bufferSize);
  ~JexBufferedInputStream() override;
  JexBufferedInputStream(const JexBufferedInputStream&) = delete;
  JexBufferedInputStream& operator=(const JexBufferedInputStream&) = delete;

  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  uint32_t getAvailableBytes() override;
  bool supportsAccurateAvailableBytes() override { return true; }
  bool mark(int32_t readLimit) override { return m_source->mark(readLimit); }
  bool resetToMark() override;
  bool supportsMark() override { return m_source->supportsMark(); }
  using JexInputStream::read;
  // Bytes delivered (read plus skipped) since construction.
  virtual uint64_t getNumberOfProcessedBytes() const { return m_processed; }

 private:
  JexInputStream* m_source;
  uint8_t* m_buffer;
  uint32_t m_position;
  uint32_t m_buffered;
  uint32_t m_size;
  uint64_t m_processed;
  bool m_ownsSource;
};

class JexBufferedOutputStream : public JexOutputStream {
 public:
  JexBufferedOutputStream(JexOutputStream* target, uint32_t bufferSize);
  ~JexBufferedOutputStream() override;
  JexBufferedOutputStream(const JexBufferedOutputStream&) = delete;
  JexBufferedOutputStream& operator=(const JexBufferedOutputStream&) = delete;

  JexResult write(const uint8_t* buffer, uint32_t count) override;
  using JexOutputStream::write;
  JexResult flush() override;
  JexResult finish() override;
  // JEX_S_NOTHING_TO_DO when empty; on failure the bytes stay buffered.
  JexResult flushBuffers();
  void reset() { m_buffered = 0; }

 private:
  JexOutputStream* m_target;
  uint8_t* m_buffer;
  uint32_t m_size;
  uint32_t m_buffered;
};

// Lets only a fixed number of bytes be read from another stream (not owned).
class JexLimitingInputStream : public JexInputStream {
 public:
  JexLimitingInputStream(JexInputStream* source, uint32_t limit);

  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult read(int8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult readAll(uint8_t* buffer, uint32_t count) override;
  JexResult readAll(int8_t* buffer, uint32_t count) override;
  JexResult readByte(int8_t* value) override;
  JexResult readByte(uint8_t* value) override;
  JexResult readShort(int16_t* value) override;
  JexResult readShort(uint16_t* value) override;
  JexResult readInt(int32_t* value) override;
  JexResult readInt(uint32_t* value) override;
  JexResult readBool(bool* value) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  JexResult skipAll(uint32_t count) override;
  uint32_t getAvailableBytes() override;
  bool supportsAccurateAvailableBytes() override { return m_source->supportsAccurateAvailableBytes(); }
  bool mark(int32_t readLimit) override;
  bool resetToMark() override;
  bool supportsMark() override { return m_sourceSupportsMark; }
  using JexInputStream::readByte;
  using JexInputStream::readShort;
  using JexInputStream::readInt;
  using JexInputStream::readBool;

  uint32_t getBytesRead() const { return m_consumed; }
  JexResult skipToLimit() { return m_source->skipAll(m_limit - m_consumed); }

 private:
  // Claims n bytes under the limit; false when fewer remain.
  bool claim(uint32_t n);

  JexInputStream* m_source;
  uint32_t m_limit;
  uint32_t m_consumed;
  uint32_t m_consumedAtMark;
  bool m_markActive;
  bool m_sourceSupportsMark;
};
