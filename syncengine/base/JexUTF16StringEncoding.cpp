// UTF-16 little- and big-endian byte text.

#include "JexUTF16StringEncoding.h"

#include <new>

namespace {
int32_t unitCountOf(const char16_t* chars, int32_t count) {
  if (count >= 0) return count;
  int32_t n = 0;
  while (chars[n]) ++n;
  return n;
}
}  // namespace

JexResult JexUTF16StringEncodingBase::encode(const char16_t* chars, int32_t count, uint8_t** bytes, int32_t* byteCount) {
  if (!bytes || !byteCount || !chars) return JEX_E_INVALID_PARAMETER;
  int32_t units = unitCountOf(chars, count);
  // Keeps 2 * units + 2 within int32_t: at the limit it is 0x7FFFFFFE, and one unit more would
  // overflow.
  if (units > 0x3FFFFFFE) return JEX_E_OUT_OF_MEMORY;
  uint8_t* out = new (std::nothrow) uint8_t[2 * units + 2];
  if (!out) return JEX_E_OUT_OF_MEMORY;
  for (int32_t i = 0; i < units; ++i) {
    // Splitting by shifts keeps the result independent of the machine's byte order: 0x20AC becomes
    // 20 AC big-endian and AC 20 little-endian.
    uint8_t hi = static_cast<uint8_t>(chars[i] >> 8), lo = static_cast<uint8_t>(chars[i] & 0xFF);
    out[2 * i] = m_bigEndian ? hi : lo;
    out[2 * i + 1] = m_bigEndian ? lo : hi;
  }
  // The terminator is a whole zero unit, so two bytes; byteCount leaves it out. The caller owns
  // the new[] array.
  out[2 * units] = out[2 * units + 1] = 0;
  *bytes = out;
  *byteCount = 2 * units;
  return JEX_S_OK;
}

JexResult JexUTF16StringEncodingBase::decode(const uint8_t* bytes, int32_t count, char16_t** chars, int32_t* unitCount,
                                             bool includePartial, int32_t* consumed) {
  if (!chars || !bytes) return JEX_E_INVALID_PARAMETER;
  int32_t given = count >= 0 ? count : bytesUpToZero(bytes, -1);
  int32_t rounded = given;
  // Five bytes become 6 with includePartial, giving three units, or 4 without it, giving two.
  // consumed reports this rounded figure, so it can be one more than the bytes given.
  if (given & 1) rounded = includePartial ? given + 1 : given - 1;
  int32_t units = rounded / 2;
  char16_t* out = new (std::nothrow) char16_t[units + 1];
  if (!out) return JEX_E_OUT_OF_MEMORY;
  for (int32_t i = 0; i < units; ++i) {
    uint32_t first = bytes[2 * i];
    // The byte that completes a rounded-up last unit lies outside the
    // input; it is taken as 0 rather than read.
    uint32_t second = (2 * i + 1 < given) ? bytes[2 * i + 1] : 0;
    out[i] = static_cast<char16_t>(m_bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  out[units] = 0;
  *chars = out;
  if (unitCount) *unitCount = units;
  if (consumed) *consumed = rounded;
  return JEX_S_OK;
}

int32_t JexUTF16StringEncodingBase::getEncodedLength(const char16_t* chars, int32_t count) {
  if (!chars) return -1;
  return 2 * unitCountOf(chars, count) + 2;
}

int32_t JexUTF16StringEncodingBase::getDecodedLength(const uint8_t* bytes, int32_t count) {
  if (!bytes) return -1;
  int32_t given = count >= 0 ? count : bytesUpToZero(bytes, -1);
  // Rounds up whatever includePartial will be, so the bound holds for both choices of decode; the
  // last 1 is the terminator. Five bytes give 3 + 1 = 4 units.
  return (given + 1) / 2 + 1;
}
