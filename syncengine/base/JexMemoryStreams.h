#pragma once
// Byte streams over memory: a fixed caller-owned buffer to read from or
// write into, and a growing buffer that owns its bytes. Owned by whoever
// creates them (mostly on the stack around one operation); one thread.

#include "JexInputStream.h"
#include "JexOutputStream.h"

class JexMemoryBufferInputStream : public JexInputStream {
 public:
  JexMemoryBufferInputStream(const uint8_t* buffer, uint32_t length);
  JexMemoryBufferInputStream(const int8_t* buffer, uint32_t length);

  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult read(int8_t* buffer, uint32_t count, uint32_t* got) override;
  // One copy; a short input is consumed and fails as with the base's loop.
  JexResult readAll(uint8_t* buffer, uint32_t count) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  const uint8_t* readInPlace(uint32_t count) override;
  const uint8_t* peekInPlace(uint32_t* count) override;
  uint32_t getAvailableBytes() override { return m_length - m_position; }
  bool supportsAccurateAvailableBytes() override { return true; }
  // The limit is ignored.
  bool mark(int32_t readLimit) override;
  bool resetToMark() override;
  bool supportsMark() override { return true; }
  using JexInputStream::readAll;

  uint32_t getPosition() const { return m_position; }

 private:
  const uint8_t* m_buffer;
  uint32_t m_length;
  uint32_t m_position;
  uint32_t m_mark;
};

class JexMemoryBufferOutputStream : public JexOutputStream {
 public:
  JexMemoryBufferOutputStream(uint8_t* buffer, uint32_t capacity) : m_buffer(buffer), m_capacity(capacity), m_written(0) {}
  // All or nothing: a write beyond the capacity gives JEX_E_BUFFER_FULL.
  JexResult write(const uint8_t* buffer, uint32_t count) override;
  using JexOutputStream::write;

  uint8_t* m_buffer;
  uint32_t m_capacity;
  uint32_t m_written;
};

class JexDynamicBufferOutputStream : public JexOutputStream {
 public:
  JexDynamicBufferOutputStream();
  explicit JexDynamicBufferOutputStream(uint32_t capacity);
  ~JexDynamicBufferOutputStream() override;
  JexDynamicBufferOutputStream(const JexDynamicBufferOutputStream&) = delete;
  JexDynamicBufferOutputStream& operator=(const JexDynamicBufferOutputStream&) = delete;

  JexResult write(const uint8_t* buffer, uint32_t count) override;
  JexResult write(const int8_t* buffer, uint32_t count) override;
  // The typed writes go straight into the buffer (same bytes as the base).
  JexResult writeByte(int8_t value) override { return putBigEndian(static_cast<uint8_t>(value)); }
  JexResult writeByte(uint8_t value) override { return putBigEndian(value); }
  JexResult writeShort(int16_t value) override { return putBigEndian(static_cast<uint16_t>(value)); }
  JexResult writeShort(uint16_t value) override { return putBigEndian(value); }
  JexResult writeInt(int32_t value) override { return putBigEndian(static_cast<uint32_t>(value)); }
  JexResult writeInt(uint32_t value) override { return putBigEndian(value); }
  JexResult writeLong(int64_t value) override { return putBigEndian(static_cast<uint64_t>(value)); }
  JexResult writeLong(uint64_t value) override { return putBigEndian(value); }
  JexResult writeBool(bool value) override { return putBigEndian(static_cast<uint8_t>(value ? 1 : 0)); }
  // The text's bytes without its terminating 0.
  JexResult write(const char* text);
  // Reads up to count bytes from the source straight into the buffer; a read
  // that delivers nothing ends the call with success.
  JexResult write(JexInputStream* source, uint32_t count, uint32_t* written);
  JexResult writeAll(JexInputStream* source, uint32_t* total);
  JexResult reserveBuf(uint32_t extra);
  uint8_t* reserveInPlace(uint32_t count) override {
    return JexFailed(reserveBuf(count)) ? nullptr : m_buffer + m_count;
  }
  void commitInPlace(uint32_t count) override { m_count += count; }

  const uint8_t* getBuffer() const { return m_buffer; }
  uint32_t getCount() const { return m_count; }
  uint32_t getCapacity() const { return m_capacity; }
  // Forgets the written bytes, keeping the buffer.
  void reset() { m_count = 0; }

 private:
  void initialize(uint32_t capacity);

  template <typename T>
  JexResult putBigEndian(T value) {
    if (m_capacity - m_count < sizeof(T)) {
      JexResult r = reserveBuf(sizeof(T));
      if (JexFailed(r)) return r;
    }
    for (size_t i = 0; i < sizeof(T); ++i) m_buffer[m_count + sizeof(T) - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
    m_count += sizeof(T);
    return JEX_S_OK;
  }

  uint8_t* m_buffer;
  uint32_t m_capacity;
  uint32_t m_count;
};
