#pragma once
// UTF-16 byte text in either byte order. No byte-order mark is written or
// recognised and units pass unchecked. Created by getStringEncoding or
// directly; one thread.

#include "JexStringEncoding.h"

class JexUTF16StringEncodingBase : public JexStringEncoding {
 public:
  explicit JexUTF16StringEncodingBase(bool bigEndian) : m_bigEndian(bigEndian) {}

  // Takes exactly count units (-1: up to the first 0 unit).
  JexResult encode(const char16_t* chars, int32_t count, uint8_t** bytes, int32_t* byteCount) override;
  // An odd byte count is rounded up (the missing byte read as 0) when
  // includePartial is true, down otherwise.
  JexResult decode(const uint8_t* bytes, int32_t count, char16_t** chars, int32_t* unitCount, bool includePartial,
                   int32_t* consumed) override;
  int32_t getEncodedLength(const char16_t* chars, int32_t count) override;
  int32_t getDecodedLength(const uint8_t* bytes, int32_t count) override;
  int32_t getNullCharacterSize() override { return 2; }

 private:
  bool m_bigEndian;
};

class JexUTF16LEStringEncoding : public JexUTF16StringEncodingBase {
 public:
  JexUTF16LEStringEncoding() : JexUTF16StringEncodingBase(false) {}
};

class JexUTF16BEStringEncoding : public JexUTF16StringEncodingBase {
 public:
  JexUTF16BEStringEncoding() : JexUTF16StringEncodingBase(true) {}
};
