// ISO-8859-1 byte text with backslash-u escapes on input.

#include "JexISO88591StringEncoding.h"

#include <new>

namespace {
// Returns 0 to 15 for a hex digit in either case and -1 for other bytes, which decode uses to
// reject an escape.
int32_t hexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

JexResult JexISO88591StringEncoding::encode(const char16_t* chars, int32_t count, uint8_t** bytes, int32_t* byteCount) {
  if (!bytes || !byteCount) return JEX_E_INVALID_PARAMETER;
  *bytes = nullptr;
  *byteCount = 0;
  if (!chars) return JEX_E_INVALID_PARAMETER;
  int32_t units = unitsUpToZero(chars, count);
  uint8_t* out = new (std::nothrow) uint8_t[units + 1];
  if (!out) return JEX_S_OK;
  // byteOf and unitOf are virtual, so a subclass can change the character mapping and keep these
  // loops.
  for (int32_t i = 0; i < units; ++i) out[i] = byteOf(chars[i]);
  out[units] = 0;
  *bytes = out;
  *byteCount = units;
  return JEX_S_OK;
}

JexResult JexISO88591StringEncoding::decode(const uint8_t* bytes, int32_t count, char16_t** chars, int32_t* unitCount,
                                            bool includePartial, int32_t* consumed) {
  if (!chars || !bytes) return JEX_E_INVALID_PARAMETER;
  *chars = nullptr;
  int32_t length = bytesUpToZero(bytes, count);
  // One unit per byte plus the terminator is enough, since an escape shrinks six bytes to one
  // unit.
  char16_t* out = new (std::nothrow) char16_t[length + 1];
  if (!out) return JEX_S_OK;
  int32_t n = 0;
  for (int32_t i = 0; i < length;) {
    if (bytes[i] == '\\' && i + 6 <= length && bytes[i + 1] == 'u') {
      int32_t value = 0;
      bool ok = true;
      for (int32_t k = 2; k < 6 && ok; ++k) {
        int32_t h = hexValue(bytes[i + k]);
        ok = h >= 0;
        value = value * 16 + h;
      }
      if (ok) {
        out[n++] = static_cast<char16_t>(value);
        i += 6;
        continue;
      }
    }
    // A broken escape ends up here: its backslash is copied as a plain character and the scan goes
    // on with the next byte.
    out[n++] = unitOf(bytes[i++]);
  }
  out[n] = 0;
  *chars = out;
  if (unitCount) *unitCount = n;
  if (consumed) *consumed = count;
  return JEX_S_OK;
}

int32_t JexISO88591StringEncoding::getEncodedLength(const char16_t* chars, int32_t count) {
  return chars ? unitsUpToZero(chars, count) + 1 : -1;
}

int32_t JexISO88591StringEncoding::getDecodedLength(const uint8_t* bytes, int32_t count) {
  return bytes ? bytesUpToZero(bytes, count) + 1 : -1;
}
