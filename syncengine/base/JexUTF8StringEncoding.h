#pragma once
// UTF-8 conversion. Encoding turns surrogate pairs into four-byte sequences
// and damaged surrogates into '?'; decoding rejects overlong forms,
// surrogates, non-characters (low 16 bits FFFE/FFFF) and values above
// 0x10FFFF with JEX_E_INVALID_CHARACTER_DATA. Owns a 64-byte work buffer for
// stream encoding. Created by JexStringEncoding::getStringEncoding or
// directly; one thread.

#include "JexStringEncoding.h"

class JexUTF8StringEncoding : public JexStringEncoding {
 public:
  JexUTF8StringEncoding();
  ~JexUTF8StringEncoding() override;

  JexResult encode(const char16_t* chars, int32_t count, uint8_t** bytes, int32_t* byteCount) override;
  JexResult encode(const char16_t* chars, int32_t count, JexOutputStream* stream, bool writeTerminator) override;
  JexResult decode(const uint8_t* bytes, int32_t count, char16_t** chars, int32_t* unitCount, bool includePartial,
                   int32_t* consumed) override;
  int32_t getEncodedLength(const char16_t* chars, int32_t count) override { return getUTF8Length(chars, count); }
  int32_t getDecodedLength(const uint8_t* bytes, int32_t count) override {
    return getUTF16Length(reinterpret_cast<const char*>(bytes), count);
  }
  int32_t getNullCharacterSize() override { return 1; }

  // A new 0-terminated byte array (delete[]) or null when memory runs out.
  static char* UTF16ToUTF8(const char16_t* chars, int32_t count, int32_t* byteCount);
  // A new 0-terminated unit array (delete[]) or null on failure.
  static char16_t* UTF8ToUTF16(const char* bytes, int32_t count, int32_t* unitCount, bool includePartial,
                               int32_t* consumed, JexResult* result);
  // Decodes into out, which holds at least getUTF16Length units; the units
  // produced (without terminator) and bytes used are stored.
  static JexResult decodeInto(const uint8_t* bytes, int32_t count, bool includePartial, char16_t* out, int32_t* unitCount,
                              int32_t* consumed);
  // Encodes count units (up to a 0 unit) into out, which holds at least
  // three bytes per unit and one more; the byte count (without terminator).
  static int32_t encodeInto(const char16_t* chars, int32_t count, uint8_t* out);
  // Upper bounds, terminator included; -1 for a null input.
  static int32_t getUTF8Length(const char16_t* chars, int32_t count);
  static int32_t getUTF16Length(const char* bytes, int32_t count);
  // The same limited to one- to three-byte sequences (no surrogates): units
  // are encoded as they are, and a four-byte sequence is invalid input.
  static char* UCS2ToUTF8(const char16_t* chars, int32_t count, int32_t* byteCount);
  static char16_t* UTF8ToUCS2(const char* bytes, int32_t count, int32_t* unitCount, JexResult* result);
  static int32_t getUCS2Length(const char* bytes, int32_t count);

 private:
  // Converts into out (at least getUTF8Length bytes); returns the byte count.
  static int32_t convertToUTF8(const char16_t* chars, int32_t units, uint8_t* out);

  uint8_t* m_workBuffer;
};
