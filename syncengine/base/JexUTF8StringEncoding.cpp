// UTF-8 encoding and decoding.

#include "JexUTF8StringEncoding.h"

#include <cstring>
#include <new>


#include "JexAsciiRuns.h"
#include "JexMemory.h"
#include "JexOutputStream.h"

namespace {
// Compared with a bound that includes the terminator, so an ASCII text of up to 63 units fits.
constexpr uint32_t kWorkBufferSize = 64;

bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Writes one unit below 0x10000 as one to three bytes (a lone surrogate
// too, as three); returns how many.

int32_t putUnit(uint8_t* out, uint32_t u) {
  if (u < 0x80) {
    out[0] = static_cast<uint8_t>(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (u >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (u & 0x3F));
    return 2;
  }
  // For example 0x20AC gives E2 82 AC: the top 4 bits, the middle 6 and the low 6.
  out[0] = static_cast<uint8_t>(0xE0 | (u >> 12));
  out[1] = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | (u & 0x3F));
  return 3;
}
}  // namespace

// The allocation may fail without harm: the stream form of encode tests the pointer and takes a
// heap array instead.
JexUTF8StringEncoding::JexUTF8StringEncoding() : m_workBuffer(static_cast<uint8_t*>(jex_allocate(kWorkBufferSize))) {}

JexUTF8StringEncoding::~JexUTF8StringEncoding() {
  if (m_workBuffer) jex_free(m_workBuffer);
}

int32_t JexUTF8StringEncoding::getUTF8Length(const char16_t* chars, int32_t count) {
  if (!chars) return -1;
  // Starts at 1 for the terminator and counts in 64 bits, so that a sum beyond int32_t is noticed
  // before the cast. The result is a bound and not the exact size: a surrogate pair counts 1 + 4 =
  // 5 but is written as four bytes.
  int64_t total = 1;
  for (int32_t i = 0; (count < 0 || i < count) && chars[i]; ++i) {
    uint32_t u = chars[i];
    if (u < 0x80) total += 1;
    else if (u < 0x800) total += 2;
    // A high surrogate counts one byte: followed by anything but a low
    // surrogate it becomes '?' (and swallows that unit, which may itself be
    // a high surrogate counting nothing otherwise).
    else if (isHighSurrogate(u)) total += 1;
    else if (isLowSurrogate(u)) total += 4;
    else total += 3;
    if (total > 0x7FFFFFFF) return -1;
  }
  return static_cast<int32_t>(total);
}

int32_t JexUTF8StringEncoding::getUTF16Length(const char* bytes, int32_t count) {
  if (!bytes) return -1;
  int64_t total = 1;
  for (int32_t i = 0; (count < 0 || i < count) && bytes[i]; ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    // Continuation bytes add nothing, so each sequence is counted once, at its lead byte. A lead
    // of 0xF0 or more counts two units for the surrogate pair it becomes: F0 9F 98 80 gives 1 + 2
    // = 3 with the terminator.
    if ((b & 0xC0) == 0x80) continue;
    total += b >= 0xF0 ? 2 : 1;
    if (total > 0x7FFFFFFF) return -1;
  }
  return static_cast<int32_t>(total);
}

// Expects units to be already cut at the first 0 unit, since it does not look for one itself. It
// writes no more than getUTF8Length counted, so any change to what is written for damaged
// surrogates must be matched there.
int32_t JexUTF8StringEncoding::convertToUTF8(const char16_t* chars, int32_t units, uint8_t* out) {
  int32_t n = 0;
  for (int32_t i = 0; i < units; ++i) {
    uint32_t u = chars[i];
    if (isHighSurrogate(u)) {
      if (i + 1 >= units) break;  // a trailing high surrogate is dropped
      uint32_t low = chars[++i];   // the following unit is consumed either way
      if (!isLowSurrogate(low)) {
        out[n++] = '?';
        continue;
      }
      // Each surrogate carries 10 bits of the value above 0x10000. D83D DE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
      uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      out[n++] = static_cast<uint8_t>(0xF0 | (cp >> 18));
      out[n++] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
      out[n++] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
      out[n++] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    } else if (isLowSurrogate(u)) {
      out[n++] = '?';
    } else {
      n += putUnit(out + n, u);
    }
  }
  out[n] = 0;
  return n;
}

// Index i serves both arrays during the ASCII steps, because each such unit makes exactly one
// byte. The run loops compare i with count, so a negative count passes through them all and
// unitsUpToZero finds the end for the general conversion.
int32_t JexUTF8StringEncoding::encodeInto(const char16_t* chars, int32_t count, uint8_t* out) {
  if (JexAsciiRuns::shortText(chars, count, out)) return count;
  // Otherwise an ASCII run is copied sixteen, then eight units at a time
  // (with SSE2), then four at a time while none of the four is 0 or above
  // 0x7F, then unit by unit; the first other unit hands the rest to the
  // general conversion.
  int32_t i = 0;
#if defined(__SSE2__)
  while (i + 16 <= count && JexAsciiRuns::units16(chars + i, out + i)) i += 16;
  // The last sixteen units, overlapping those done: an ASCII text of
  // sixteen units or more ends in one more step.
  if (i < count && i + 16 > count && count >= 16 && JexAsciiRuns::units16(chars + count - 16, out + count - 16)) i = count;
  while (i + 8 <= count && JexAsciiRuns::units8(chars + i, out + i)) i += 8;
  // The last eight units, overlapping those done: an ASCII text of eight
  // units or more ends in one step.
  if (i < count && i + 8 > count && count >= 8 && JexAsciiRuns::units8(chars + count - 8, out + count - 8)) i = count;
#endif
  // Constants for finding a zero among four 16-bit units held in one word. Subtracting 1 from a
  // zero unit borrows into its top bit: 0 becomes 0xFFFF and leaves 0x8000 after masking, while
  // 0x41 becomes 0x40 and leaves nothing.
  constexpr uint64_t kLow = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
  while (i + 4 <= count) {
    uint64_t w;
    // Copied with memcpy because chars + i need not be aligned for a 64-bit read.
    memcpy(&w, chars + i, sizeof(w));
    // The first mask catches units of 0x80 and above, the second test a 0 unit. Either one ends
    // this loop without writing the group, and the unit loop below then finds the exact place.
    if ((w & 0xFF80FF80FF80FF80ull) != 0 || ((w - kLow) & ~w & kHigh) != 0) break;
    for (int k = 0; k < 4; ++k) out[i + k] = static_cast<uint8_t>(chars[i + k]);
    i += 4;
  }
  while (i < count && chars[i] != 0 && chars[i] < 0x80) {
    out[i] = static_cast<uint8_t>(chars[i]);
    ++i;
  }
  // A 0 unit ends the text even when count goes further. The test of i against count comes first,
  // so that chars[count] is not read.
  if (i == count || chars[i] == 0) {
    out[i] = 0;
    return i;
  }
  // The rest is written straight after the ASCII part, and convertToUTF8 adds the terminator. For
  // "ab" followed by U+00E9, i is 2, the conversion returns 2 and the result is 4.
  return i + convertToUTF8(chars + i, unitsUpToZero(chars + i, count - i), out + i);
}

char* JexUTF8StringEncoding::UTF16ToUTF8(const char16_t* chars, int32_t count, int32_t* byteCount) {
  // The text is measured first and converted second, so the array can be larger than the text
  // needs. The bound is at least 1, which leaves room for the terminator of an empty text.
  int32_t bound = getUTF8Length(chars, count);
  if (bound < 0) return nullptr;
  uint8_t* out = new (std::nothrow) uint8_t[bound];
  if (!out) return nullptr;
  int32_t n = encodeInto(chars, count, out);
  if (byteCount) *byteCount = n;
  return reinterpret_cast<char*>(out);
}

JexResult JexUTF8StringEncoding::encode(const char16_t* chars, int32_t count, uint8_t** bytes, int32_t* byteCount) {
  if (!bytes || !byteCount) return JEX_E_INVALID_PARAMETER;
  *bytes = nullptr;
  *byteCount = 0;
  // Tested after the outputs are cleared, so a caller that passes null text still finds a null
  // array and a count of 0.
  if (!chars) return JEX_E_INVALID_PARAMETER;
  int32_t n = 0;
  char* out = UTF16ToUTF8(chars, count, &n);
  // Null text was refused above, so what remains is a length beyond int32_t or a failed
  // allocation.
  if (!out) return JEX_E_OUT_OF_MEMORY;
  *bytes = reinterpret_cast<uint8_t*>(out);
  *byteCount = n;
  return JEX_S_OK;
}

JexResult JexUTF8StringEncoding::encode(const char16_t* chars, int32_t count, JexOutputStream* stream, bool writeTerminator) {
  if (!stream || !chars) return JEX_E_INVALID_PARAMETER;
  int32_t bound = getUTF8Length(chars, count);
  if (bound < 0) return JEX_E_OUT_OF_MEMORY;
  // The work buffer belongs to the object and is overwritten by each short text, so one encoder
  // must not serve two calls at once.
  bool useWork = m_workBuffer && static_cast<uint32_t>(bound) <= kWorkBufferSize;
  uint8_t* out = useWork ? m_workBuffer : new (std::nothrow) uint8_t[bound];
  if (!out) return JEX_E_OUT_OF_MEMORY;
  int32_t n = encodeInto(chars, count, out);
  // n leaves out the 0 that follows the encoded text, so one byte more sends the terminator too.
  JexResult r = stream->write(out, static_cast<uint32_t>(n + (writeTerminator ? 1 : 0)));
  // Freed before the write's result is looked at, so a failing stream does not leak the array. The
  // work buffer came from jex_allocate and must not reach delete[].
  if (!useWork) delete[] out;
  return r;
}

JexResult JexUTF8StringEncoding::decodeInto(const uint8_t* bytes, int32_t count, bool includePartial, char16_t* out,
                                            int32_t* unitCount, int32_t* consumed) {
  if (JexAsciiRuns::shortBytes(bytes, count, out)) {
    if (unitCount) *unitCount = count;
    if (consumed) *consumed = count;
    return JEX_S_OK;
  }
  int32_t n = 0;
  int32_t i = 0;
  // Without a count the 0 byte is the only end mark, and the steps that look ahead by a known
  // length are left out.
  bool counted = count >= 0;
  while ((!counted || i < count) && bytes[i]) {
    uint32_t b = bytes[i];
    if (b < 0x80) {
#if defined(__SSE2__)
      // An ASCII run is widened sixteen bytes at a time.
      if (counted && count - i >= 16 && JexAsciiRuns::bytes16(bytes + i, out + n)) {
        i += 16;
        n += 16;
        continue;
      }
      // After nothing but ASCII the last sixteen bytes, overlapping those
      // done, end a text of sixteen bytes or more in one step.
      if (counted && n == i && count - i < 16 && count >= 16 && JexAsciiRuns::bytes16(bytes + count - 16, out + count - 16)) {
        i = n = count;
        continue;
      }
#endif
      out[n++] = static_cast<char16_t>(b);
      ++i;
      continue;
    }
    int32_t extra;
    uint32_t value;
    // The top bits of the lead byte give the number of continuation bytes, and its remaining bits
    // start the value. Stray continuation bytes (0x80 to 0xBF) and leads from 0xF8 up match none
    // of the patterns and are refused.
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      value = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      value = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      value = b & 0x07;
    } else {
      return JEX_E_INVALID_CHARACTER_DATA;
    }
    // The count cuts this sequence short. For 61 E2 82 with count 3, two bytes remain where three
    // are needed: with includePartial this is an error, otherwise one unit is returned and
    // consumed is 1, so the caller can present E2 82 again with the bytes that follow.
    if (counted && count - i < extra + 1) {
      if (includePartial) return JEX_E_INVALID_CHARACTER_DATA;
      break;
    }
    // The bytes are checked in order and the first bad one returns, which keeps an uncounted text
    // from being read past its terminator.
    for (int32_t k = 1; k <= extra; ++k) {
      uint32_t c = bytes[i + k];
      if ((c & 0xC0) != 0x80) return JEX_E_INVALID_CHARACTER_DATA;  // a 0 byte stops here too
      value = (value << 6) | (c & 0x3F);
    }
    // The smallest value that needs each sequence length, indexed by the number of continuation
    // bytes. C0 AF decodes to 0x2F, below 0x80, and is refused as overlong.
    static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    // Masking with 0xFFFE ignores the lowest bit and the bits above 16, so one test finds FFFE and
    // FFFF in every plane. The upper limit is needed because a four-byte form can hold more: F4 90
    // 80 80 gives 0x110000.
    if (value < kMinimum[extra] || (value >= 0xD800 && value <= 0xDFFF) || (value & 0xFFFE) == 0xFFFE || value > 0x10FFFF)
      return JEX_E_INVALID_CHARACTER_DATA;
    if (value >= 0x10000) {
      // For 0x1F600 the offset is 0xF600: its upper bits 0x3D give D83D and its low ten bits 0x200
      // give DE00.
      out[n++] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
      out[n++] = static_cast<char16_t>(value);
    }
    i += extra + 1;
  }
  // Room for this unit is included in getUTF16Length. The two counts are stored only on success,
  // so they keep their old values after an error.
  out[n] = 0;
  if (unitCount) *unitCount = n;
  if (consumed) *consumed = i;
  return JEX_S_OK;
}

char16_t* JexUTF8StringEncoding::UTF8ToUTF16(const char* text, int32_t count, int32_t* unitCount, bool includePartial,
                                              int32_t* consumed, JexResult* result) {
  JexResult dummy = JEX_S_OK;
  if (!result) result = &dummy;
  if (!text) {
    *result = JEX_E_INVALID_PARAMETER;
    return nullptr;
  }
  int32_t bound = getUTF16Length(text, count);
  char16_t* out = bound < 0 ? nullptr : new (std::nothrow) char16_t[bound];
  if (!out) {
    *result = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  *result = decodeInto(reinterpret_cast<const uint8_t*>(text), count, includePartial, out, unitCount, consumed);
  // A failed decode can leave units without a terminator in the array, so it is freed here and not
  // handed out.
  if (JexFailed(*result)) {
    delete[] out;
    return nullptr;
  }
  return out;
}

JexResult JexUTF8StringEncoding::decode(const uint8_t* bytes, int32_t count, char16_t** chars, int32_t* unitCount,
                                        bool includePartial, int32_t* consumed) {
  if (!chars || !bytes) return JEX_E_INVALID_PARAMETER;
  // UTF8ToUTF16 returns null on every failure, so *chars is null whenever r is an error.
  JexResult r = JEX_S_OK;
  *chars = UTF8ToUTF16(reinterpret_cast<const char*>(bytes), count, unitCount, includePartial, consumed, &r);
  return r;
}

int32_t JexUTF8StringEncoding::getUCS2Length(const char* bytes, int32_t count) {
  if (!bytes) return -1;
  int64_t total = 1;
  for (int32_t i = 0; (count < 0 || i < count) && bytes[i]; ++i)
    if ((static_cast<uint8_t>(bytes[i]) & 0xC0) != 0x80) ++total;
  return total > 0x7FFFFFFF ? -1 : static_cast<int32_t>(total);
}

char* JexUTF8StringEncoding::UCS2ToUTF8(const char16_t* chars, int32_t count, int32_t* byteCount) {
  if (!chars) return nullptr;
  int32_t units = unitsUpToZero(chars, count);
  // Keeps 3 * units + 1 within int32_t; at the limit it is 0x7FFFFFFC.
  if (units > 0x2AAAAAA9) return nullptr;
  uint8_t* out = new (std::nothrow) uint8_t[3 * units + 1];
  if (!out) return nullptr;
  int32_t n = 0;
  // Surrogates are not paired here: D83D becomes ED A0 BD, which UTF8ToUCS2 turns back into D83D
  // but decodeInto refuses.
  for (int32_t i = 0; i < units; ++i) n += putUnit(out + n, chars[i]);
  out[n] = 0;
  if (byteCount) *byteCount = n;
  return reinterpret_cast<char*>(out);
}

char16_t* JexUTF8StringEncoding::UTF8ToUCS2(const char* text, int32_t count, int32_t* unitCount, JexResult* result) {
  JexResult dummy = JEX_S_OK;
  if (!result) result = &dummy;
  int32_t bound = getUCS2Length(text, count);
  char16_t* out = bound < 0 ? nullptr : new (std::nothrow) char16_t[bound];
  // getUCS2Length gives -1 for null text as well, so the text pointer is tested again to choose
  // the error.
  if (!out) {
    *result = text ? JEX_E_OUT_OF_MEMORY : JEX_E_INVALID_PARAMETER;
    return nullptr;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
  int32_t n = 0, i = 0;
  while ((count < 0 || i < count) && bytes[i]) {
    uint32_t b = bytes[i];
    // Four-byte leads and stray continuation bytes get -1, which makes ok false below.
    int32_t extra = b < 0x80 ? 0 : ((b & 0xE0) == 0xC0 ? 1 : ((b & 0xF0) == 0xE0 ? 2 : -1));
    // A sequence cut short by count is an error here; there is no partial choice as in decodeInto.
    bool ok = extra >= 0 && (count < 0 || count - i > extra);
    uint32_t value = extra == 0 ? b : (extra == 1 ? (b & 0x1F) : (b & 0x0F));
    for (int32_t k = 1; ok && k <= extra; ++k) {
      uint32_t c = bytes[i + k];
      ok = (c & 0xC0) == 0x80;
      value = (value << 6) | (c & 0x3F);
    }
    if (!ok) {
      delete[] out;
      *result = JEX_E_INVALID_CHARACTER_DATA;
      return nullptr;
    }
    out[n++] = static_cast<char16_t>(value);
    i += extra + 1;
  }
  out[n] = 0;
  if (unitCount) *unitCount = n;
  *result = JEX_S_OK;
  return out;
}
