#pragma once
// Base64 (RFC 4648 section 4, "=" padding) as stream filters: the encoder
// writes the text of what it is given to a target; the decoder reads text
// from a source and delivers the bytes, skipping every byte outside the
// alphabet. Neither owns its target or source. One thread.

#include "JexInputStream.h"
#include "JexOutputStream.h"

class JexBase64OutputStream : public JexOutputStream {
 public:
  // lineLength 0 writes no line breaks.
  explicit JexBase64OutputStream(JexOutputStream* target, uint32_t lineLength = 0);
  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override;
  // Writes the pending group (padded) and flushes the target.
  JexResult flush() override;
  // As flush; the target's owner finishes the target.
  JexResult finish() override;

  static uint32_t getEncodedSize(uint32_t byteCount, uint32_t lineLength);

  static const char s_base64Lookup[65];
  // 6-bit value of each alphabet byte, 255 for every other byte.
  static const uint8_t* const s_base64ReverseLookup;

 private:
  JexResult writeGroup();

  JexOutputStream* m_target;
  uint32_t m_lineLength;
  uint8_t m_pending[3];
  uint32_t m_pendingCount;
  uint32_t m_lineCount;
};

class JexBase64InputStream : public JexInputStream {
 public:
  explicit JexBase64InputStream(JexInputStream* source);
  using JexInputStream::read;
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  uint32_t getAvailableBytes() override;
  bool supportsAccurateAvailableBytes() override { return false; }
  bool supportsMark() override { return false; }

 private:
  JexResult fillBuffer();

  JexInputStream* m_source;
  uint8_t m_decoded[3];
  uint32_t m_count;
  uint32_t m_position;
};
