#pragma once
// ISO-8859-1 byte text. Units above 0xFF encode as '?'; decoding turns a
// backslash-u escape with four hex digits into that unit. Never fails on
// content; when memory runs out it returns success with a null output.
// Created by getStringEncoding or directly; one thread.

#include "JexStringEncoding.h"

class JexISO88591StringEncoding : public JexStringEncoding {
 public:
  JexResult encode(const char16_t* chars, int32_t count, uint8_t** bytes, int32_t* byteCount) override;
  JexResult decode(const uint8_t* bytes, int32_t count, char16_t** chars, int32_t* unitCount, bool includePartial,
                   int32_t* consumed) override;
  int32_t getEncodedLength(const char16_t* chars, int32_t count) override;
  int32_t getDecodedLength(const uint8_t* bytes, int32_t count) override;
  int32_t getNullCharacterSize() override { return 1; }

 protected:
  // The byte of a unit ('?' when it has none) and the unit of a byte.
  virtual uint8_t byteOf(char16_t unit) const { return unit <= 0xFF ? static_cast<uint8_t>(unit) : '?'; }
  virtual char16_t unitOf(uint8_t byte) const { return byte; }
};
