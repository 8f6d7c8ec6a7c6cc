// AES and SHA-1 through the processor's instructions (x86-64 only; other
// processors always take the portable code).

#include "JexCpuCrypto.h"

#if defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

#include <utility>

// The target attribute lets a function use these instructions although the rest of the program is
// built for a plainer processor. Such code faults on a processor without them, so the entry points
// below check features() first.
#define JEX_AES_TARGET __attribute__((target("aes,ssse3")))
#define JEX_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

namespace {

// Both flags stay false unless CPUID reports everything the code uses. AES also needs SSSE3 for
// the byte shuffle in roundKey, and SHA-1 needs SSE4.1 as well, for the final _mm_extract_epi32.
struct CpuFeatures {
  bool aes = false;
  bool sha = false;
  CpuFeatures() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return;
    const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    aes = ssse3 && (c & (1u << 25));
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) sha = ssse3 && sse41 && (b & (1u << 29));
  }
};

// CPUID runs once, on the first call; the language makes the initialization of a local static safe
// between threads.
const CpuFeatures& features() {
  static const CpuFeatures detected;
  return detected;
}

// A round key of the schedule as the instructions take it: the four words'
// bytes in their order in the key stream (each word is held big-endian).
JEX_AES_TARGET inline __m128i roundKey(const uint32_t* words) {
  // The mask reverses the bytes inside each word and keeps the word order: result byte 0 comes
  // from source byte 3, byte 4 from byte 7. A word 0x00010203 lies in memory as 03 02 01 00 and
  // becomes 00 01 02 03.
  const __m128i swap = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)), swap);
}

JEX_AES_TARGET inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
JEX_AES_TARGET inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

template <int Rounds>
JEX_AES_TARGET void encryptCbc(const uint32_t* schedule, uint8_t* chain, const uint8_t* in, uint8_t* out, size_t blocks) {
  __m128i k[Rounds + 1];
  // Reads 4 * (Rounds + 1) schedule words: 44 for 10 rounds, 60 for 14.
  for (int r = 0; r <= Rounds; ++r) k[r] = roundKey(schedule + 4 * r);
  __m128i c = load(chain);
  // Each block is mixed with the cipher block before it, so encryption has to run one block at a
  // time. With zero blocks the chain is written back unchanged.
  for (size_t b = 0; b < blocks; ++b) {
    __m128i x = _mm_xor_si128(_mm_xor_si128(load(in + 16 * b), c), k[0]);
#pragma clang loop unroll(full)
    for (int r = 1; r < Rounds; ++r) x = _mm_aesenc_si128(x, k[r]);
    c = _mm_aesenclast_si128(x, k[Rounds]);
    store(out + 16 * b, c);
  }
  store(chain, c);
}

template <int Rounds>
JEX_AES_TARGET inline __m128i decryptBlock(__m128i x, const __m128i* k) {
  x = _mm_xor_si128(x, k[0]);
#pragma clang loop unroll(full)
  for (int r = 1; r < Rounds; ++r) x = _mm_aesdec_si128(x, k[r]);
  return _mm_aesdeclast_si128(x, k[Rounds]);
}

// CBC decryption has no chain between the block cipher calls, so four
// blocks go through the rounds side by side.
template <int Rounds>
JEX_AES_TARGET void decryptCbc(const uint32_t* schedule, uint8_t* chain, const uint8_t* in, uint8_t* out, size_t blocks) {
  __m128i k[Rounds + 1];
  // The encryption schedule is used backwards. _mm_aesdec_si128 expects round keys that went
  // through InvMixColumns, which _mm_aesimc_si128 applies; the first and last keys must stay as
  // they are. With 10 rounds, k[0] comes from words 40 to 43, k[1] from words 36 to 39 and k[10]
  // from words 0 to 3.
  k[0] = roundKey(schedule + 4 * Rounds);
  for (int r = 1; r < Rounds; ++r) k[r] = _mm_aesimc_si128(roundKey(schedule + 4 * (Rounds - r)));
  k[Rounds] = roundKey(schedule);
  __m128i previous = load(chain);
  size_t b = 0;
  for (; b + 4 <= blocks; b += 4) {
    // All four cipher blocks are loaded before the first store, because c0 to c2 are still needed
    // for the XOR and c3 for the next pass. Decrypting in place would otherwise overwrite them.
    const __m128i c0 = load(in + 16 * b), c1 = load(in + 16 * b + 16), c2 = load(in + 16 * b + 32),
                  c3 = load(in + 16 * b + 48);
    __m128i p0 = c0, p1 = c1, p2 = c2, p3 = c3;
    p0 = _mm_xor_si128(p0, k[0]);
    p1 = _mm_xor_si128(p1, k[0]);
    p2 = _mm_xor_si128(p2, k[0]);
    p3 = _mm_xor_si128(p3, k[0]);
#pragma clang loop unroll(full)
    for (int r = 1; r < Rounds; ++r) {
      p0 = _mm_aesdec_si128(p0, k[r]);
      p1 = _mm_aesdec_si128(p1, k[r]);
      p2 = _mm_aesdec_si128(p2, k[r]);
      p3 = _mm_aesdec_si128(p3, k[r]);
    }
    store(out + 16 * b, _mm_xor_si128(_mm_aesdeclast_si128(p0, k[Rounds]), previous));
    store(out + 16 * b + 16, _mm_xor_si128(_mm_aesdeclast_si128(p1, k[Rounds]), c0));
    store(out + 16 * b + 32, _mm_xor_si128(_mm_aesdeclast_si128(p2, k[Rounds]), c1));
    store(out + 16 * b + 48, _mm_xor_si128(_mm_aesdeclast_si128(p3, k[Rounds]), c2));
    previous = c3;
  }
  // Takes the zero to three blocks left over; for 6 blocks the loop above does 0 to 3 and this one
  // 4 and 5.
  for (; b < blocks; ++b) {
    const __m128i c = load(in + 16 * b);
    store(out + 16 * b, _mm_xor_si128(decryptBlock<Rounds>(c, k), previous));
    previous = c;
  }
  store(chain, previous);
}

// SHA-1 on the SHA instructions: twenty groups of four rounds. Group g
// takes message words 4g..4g+3 from msg[g % 4] and, on the way, prepares
// the words of later groups (msg1 for group g + 3, the XOR for group g + 2,
// msg2 completing group g + 1), as the message schedule defines them.
template <int G>
JEX_SHA_TARGET inline __attribute__((always_inline)) void sha1Group(__m128i& abcd, __m128i& e0, __m128i& e1,
                                                                    __m128i* msg) {
  constexpr int kFunction = G / 5;
  // e0 and e1 swap roles with every group: one feeds the current rounds, the other keeps abcd from
  // before them. The next group gets its E from that saved value, as E after four rounds is the
  // old A rotated left by 30, which _mm_sha1nexte_epu32 computes.
  __m128i& e = (G % 2 == 0) ? e0 : e1;
  __m128i& saved = (G % 2 == 0) ? e1 : e0;
  if constexpr (G == 0) e = _mm_add_epi32(e, msg[0]);
  else e = _mm_sha1nexte_epu32(e, msg[G % 4]);
  saved = abcd;
  // For example, words 16 to 19 replace words 0 to 3 in msg[0]: group 1 applies msg1, group 2 the
  // XOR and group 3 msg2, in time for group 4. The upper bounds stop this once the words of group
  // 19 are complete.
  if constexpr (G >= 3 && G <= 18) msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], msg[G % 4]);
  abcd = _mm_sha1rnds4_epu32(abcd, e, kFunction);
  if constexpr (G >= 1 && G <= 16) msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], msg[G % 4]);
  if constexpr (G >= 2 && G <= 17) msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], msg[G % 4]);
}

// The comma fold expands to the groups in ascending order, which the message schedule and the
// e0/e1 alternation depend on.
template <size_t... G>
JEX_SHA_TARGET inline __attribute__((always_inline)) void sha1Groups(__m128i& abcd, __m128i& e0, __m128i& e1,
                                                                     __m128i* msg, std::index_sequence<G...>) {
  (sha1Group<static_cast<int>(G)>(abcd, e0, e1, msg), ...);
}

JEX_SHA_TARGET void sha1Blocks(uint32_t* state, const uint8_t* data, size_t blocks) {
  // Reverses all 16 bytes, which decodes the big-endian words and also puts the first word in the
  // top lane, where the SHA instructions expect it. The 0x1B shuffles do the same for the order of
  // the state words.
  const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (size_t b = 0; b < blocks; ++b, data += 64) {
    const __m128i abcdBefore = abcd, eBefore = e0;
    __m128i msg[4];
    for (int i = 0; i < 4; ++i)
      msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), bigEndian);
    // Needs no start value: group 0 saves abcd here before group 1 reads it.
    __m128i e1;
    sha1Groups(abcd, e0, e1, msg, std::make_index_sequence<20>());
    // Group 19 left its starting abcd in e0, so this yields the final E plus the E from before the
    // block. The lower lanes come from eBefore and remain zero, as group 0 of the next block needs
    // for its plain addition.
    e0 = _mm_sha1nexte_epu32(e0, eBefore);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace

// The round count picks the instantiation: 10, 12 or 14 for keys of 128, 192 or 256 bits. For
// another count it returns false with chain and out untouched.
bool jexCpuAesCbcEncrypt(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in, uint8_t* out,
                         size_t blocks) {
  if (!features().aes) return false;
  switch (rounds) {
    case 10: encryptCbc<10>(roundKeys, chain, in, out, blocks); return true;
    case 12: encryptCbc<12>(roundKeys, chain, in, out, blocks); return true;
    case 14: encryptCbc<14>(roundKeys, chain, in, out, blocks); return true;
    default: return false;
  }
}

bool jexCpuAesCbcDecrypt(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in, uint8_t* out,
                         size_t blocks) {
  if (!features().aes) return false;
  switch (rounds) {
    case 10: decryptCbc<10>(roundKeys, chain, in, out, blocks); return true;
    case 12: decryptCbc<12>(roundKeys, chain, in, out, blocks); return true;
    case 14: decryptCbc<14>(roundKeys, chain, in, out, blocks); return true;
    default: return false;
  }
}

bool jexCpuSha1Blocks(uint32_t state[5], const uint8_t* data, size_t blocks) {
  if (!features().sha) return false;
  sha1Blocks(state, data, blocks);
  return true;
}

#else

bool jexCpuAesCbcEncrypt(const uint32_t*, int, uint8_t*, const uint8_t*, uint8_t*, size_t) { return false; }
bool jexCpuAesCbcDecrypt(const uint32_t*, int, uint8_t*, const uint8_t*, uint8_t*, size_t) { return false; }
bool jexCpuSha1Blocks(uint32_t*, const uint8_t*, size_t) { return false; }

#endif
