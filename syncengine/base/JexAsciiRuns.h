#pragma once
// ASCII runs converted between UTF-16 units and bytes several at a time
// (with SSE2), for the UTF-8 conversions and the binary writer's texts.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace JexAsciiRuns {
#if defined(__SSE2__)
// Eight units that are all between 1 and 0x7F become eight bytes; false
// (nothing written) otherwise.
inline bool units8(const char16_t* chars, uint8_t* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
  // As signed 16-bit lanes: units from 0x8000 up are negative.
  const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_setzero_si128()), _mm_cmplt_epi16(v, _mm_set1_epi16(0x80)));
  if (_mm_movemask_epi8(inRange) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
  return true;
}

// Sixteen units that are all between 1 and 0x7F become sixteen bytes; false
// (nothing written) otherwise.
inline bool units16(const char16_t* chars, uint8_t* out) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + 8));
  const __m128i zero = _mm_setzero_si128(), limit = _mm_set1_epi16(0x80);
  const __m128i inRange = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi16(low, zero), _mm_cmplt_epi16(low, limit)),
                                        _mm_and_si128(_mm_cmpgt_epi16(high, zero), _mm_cmplt_epi16(high, limit)));
  if (_mm_movemask_epi8(inRange) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
  return true;
}

// Sixteen bytes that are all between 1 and 0x7F become sixteen units; false
// (nothing written) otherwise.
inline bool bytes16(const uint8_t* bytes, char16_t* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i zero = _mm_setzero_si128();
  if (_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
  return true;
}
#endif

// An ASCII text of 8 to 32 units (most names, addresses and subjects) as
// bytes and a terminating 0, in two steps that may overlap and no loop;
// false for any other text (what was written is then to be written again).
inline bool shortText(const char16_t* chars, int32_t count, uint8_t* out) {
#if defined(__SSE2__)
  const bool ascii = count >= 16 && count <= 32 ? units16(chars, out) && units16(chars + count - 16, out + count - 16)
                                                : count >= 8 && count < 16 && units8(chars, out) &&
                                                      units8(chars + count - 8, out + count - 8);
  if (!ascii) return false;
  out[count] = 0;
  return true;
#else
  (void)chars;
  (void)count;
  (void)out;
  return false;
#endif
}
}  // namespace JexAsciiRuns
