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

// Eight bytes that are all between 1 and 0x7F become eight units; false
// (nothing written) otherwise.
inline bool bytes8(const uint8_t* bytes, char16_t* out) {
  const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i zero = _mm_setzero_si128();
  if ((_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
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

// 8 to 32 ASCII characters converted in two steps of eight or sixteen
// that may overlap and no loop, a terminating 0 after them; false for any
// other text (what was written is then to be written again).
template <typename From, typename To, bool (*step8)(const From*, To*), bool (*step16)(const From*, To*)>
inline bool shortRun(const From* in, int32_t count, To* out) {
  const bool ascii = count >= 16 && count <= 32 ? step16(in, out) && step16(in + count - 16, out + count - 16)
                                                : count >= 8 && count < 16 && step8(in, out) &&
                                                      step8(in + count - 8, out + count - 8);
  if (!ascii) return false;
  out[count] = 0;
  return true;
}
#endif

// An ASCII text of 8 to 32 units (most names, addresses and subjects) as
// bytes; false for any other text.
inline bool shortText(const char16_t* chars, int32_t count, uint8_t* out) {
#if defined(__SSE2__)
  return shortRun<char16_t, uint8_t, units8, units16>(chars, count, out);
#else
  (void)chars;
  (void)count;
  (void)out;
  return false;
#endif
}

// The decoding's mirror: 8 to 32 ASCII bytes (a command name, a key, a
// short value) as units; false for any other text.
inline bool shortBytes(const uint8_t* bytes, int32_t count, char16_t* out) {
#if defined(__SSE2__)
  return shortRun<uint8_t, char16_t, bytes8, bytes16>(bytes, count, out);
#else
  (void)bytes;
  (void)count;
  (void)out;
  return false;
#endif
}
}  // namespace JexAsciiRuns
