// The encoding factory and the helpers shared by the encodings.

#include "JexStringEncoding.h"

#include <new>

#include "JexISO88591StringEncoding.h"
#include "JexPalmLatin1StringEncoding.h"
#include "JexUTF16StringEncoding.h"
#include "JexUTF8StringEncoding.h"

// Null also comes back when the allocation fails, so a caller cannot tell an unknown type from a
// lack of memory.
JexStringEncoding* JexStringEncoding::getStringEncoding(int32_t type) {
  switch (type) {
    case UTF8: return new (std::nothrow) JexUTF8StringEncoding();
    case UTF16LE: return new (std::nothrow) JexUTF16LEStringEncoding();
    case UTF16BE: return new (std::nothrow) JexUTF16BEStringEncoding();
    case ISO88591: return new (std::nothrow) JexISO88591StringEncoding();
    case PalmLatin1: return new (std::nothrow) JexPalmLatin1StringEncoding();
    default: return nullptr;
  }
}

JexResult JexStringEncoding::encode(const char16_t* chars, int32_t count, JexOutputStream* stream, bool writeTerminator) {
  return JEX_E_UNSUPPORTED;
}

// A negative count removes the limit, so the input must then hold a 0 unit. A count of 5 over the
// units a, b, 0, c, d gives 2, and a count of 0 gives 0 without reading chars.
int32_t JexStringEncoding::unitsUpToZero(const char16_t* chars, int32_t count) {
  int32_t n = 0;
  while ((count < 0 || n < count) && chars[n]) ++n;
  return n;
}

int32_t JexStringEncoding::bytesUpToZero(const uint8_t* bytes, int32_t count) {
  int32_t n = 0;
  while ((count < 0 || n < count) && bytes[n]) ++n;
  return n;
}
