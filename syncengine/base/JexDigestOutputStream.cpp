/*
 * Hashes a stream of bytes with MD5, SHA-1 or SHA-256, sharing the block buffering and the padding
 * between the three. write() passes its bytes to feedBlocks(), which has whole 64-byte blocks
 * folded into m_state and keeps the rest in m_block. finalize() sends the padding through the same
 * write(), turns m_state into the digest bytes and only then sets m_finalized. The digest getters
 * call finalize() themselves, so a caller writes everything first and then reads. The byte or bit
 * counters must match what was written, as they give both the buffer position and the length in
 * the padding.
 */
#include "JexDigestOutputStream.h"

#include <cstring>
#include <new>

#include "JexCpuCrypto.h"

namespace {

// n must be 1 to 31 in both rotations; with 0 the other shift would be by 32, which is undefined
// for a 32-bit value.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
// The loads and stores go byte by byte, so they need no alignment and work on any host byte order.
// The casts come before the shifts because a byte of 0x80 or more, promoted to int, would run into
// the sign bit at 24.
inline uint32_t loadBE(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
inline uint32_t loadLE(const uint8_t* p) { return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]; }
inline void storeBE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline void storeLE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// hex needs room for 2 * length + 1 characters, the last being the terminator. The high half of a
// byte comes first: 0xaf becomes "af".
void toHex(const uint8_t* digest, uint32_t length, char* hex) {
  static const char kDigits[] = "0123456789abcdef";
  for (uint32_t i = 0; i < length; ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 15];
  }
  hex[2 * length] = 0;
}

// Feeds bytes through a 64-byte block buffer: fill is the number of bytes
// already held; a completed buffer and every whole block of the data are
// compressed (compress takes a pointer and a number of blocks), the rest is
// kept in the buffer.
template <typename Compress>
void feedBlocks(uint8_t* block, uint32_t fill, const uint8_t* data, uint32_t count, Compress compress) {
  // With fill = 60 and count = 100, 4 bytes complete the buffer, 96 are left, one block is
  // compressed straight from data and 32 are kept. The new fill is not returned; callers get the
  // same 32 from (60 + 100) % 64.
  if (fill > 0) {
    uint32_t take = 64 - fill < count ? 64 - fill : count;
    memcpy(block + fill, data, take);
    fill += take;
    data += take;
    count -= take;
    // The data ran out before the buffer was full, and only complete blocks may be compressed.
    if (fill < 64) return;
    compress(block, 1);
  }
  uint32_t whole = count / 64;
  if (whole > 0) compress(data, whole);
  // The buffer is empty at this point, so the rest starts at its beginning.
  if (count % 64 > 0) memcpy(block, data + 64 * whole, count % 64);
}

// Appends the standard padding: 0x80, zeros up to 56 modulo 64, and the
// message length in bits (big-endian for SHA, little-endian for MD5).
template <typename Stream>
void writePadding(Stream& stream, uint64_t bits, uint32_t fill, bool bigEndian) {
  // 72 bytes is the largest case: fill = 56 needs 64 bytes of padding and 8 of length.
  uint8_t pad[72] = {0x80};
  // From fill = 56 on, the length no longer fits in the current block, so a second one is used. A
  // 3-byte message gets 53 + 8 bytes and ends at 64; fill = 60 gets 60 + 8 and ends at 128.
  // padLength is at least 1, so the 0x80 is always sent.
  uint32_t padLength = (fill < 56 ? 56 : 120) - fill;
  for (int i = 0; i < 8; ++i) pad[padLength + i] = uint8_t(bits >> (bigEndian ? 56 - 8 * i : 8 * i));
  stream.write(pad, padLength + 8);
}

const uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be,
    0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa,
    0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85,
    0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3,
    0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f,
    0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

const uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1,
    0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453,
    0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942,
    0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d,
    0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Left rotation for each step, indexed like kMd5K; the values lie between 4 and 23, within what
// rotl() accepts.
const int kMd5Shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                           4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

}  // namespace

JexDigestOutputStream* JexDigestOutputStream::createN(uint16_t hashType) {
  switch (hashType) {
    case JEX_HASH_MD5:
      return new (std::nothrow) JexMD5DigestOutputStream();
    case JEX_HASH_SHA1:
      return new (std::nothrow) JexSHA1DigestOutputStream();
    case JEX_HASH_SHA256:
      return new (std::nothrow) JexSHA256DigestOutputStream();
    default:
      return nullptr;
  }
}

// ---- MD5 ----

JexMD5DigestOutputStream::JexMD5DigestOutputStream()
    : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_block{}, m_bitCount(0), m_fill(0), m_digest{}, m_finalized(false) {}

// Mixes one block into m_state in 64 steps, four groups of 16 with their own mixing function and
// word order. MD5 reads its words little-endian, unlike the SHA functions below.
void JexMD5DigestOutputStream::compress(const uint8_t* block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = loadLE(block + 4 * i);
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // & 15 is modulo 16, so each group uses every word once in a different order: step 16 takes
      // word 1 and step 17 takes word 6.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    // The old d is saved because it becomes the new a, while the old a is still needed for the new
    // b.
    uint32_t t = d;
    d = c;
    c = b;
    b = b + rotl(a + f + kMd5K[i] + m[g], kMd5Shift[i]);
    a = t;
  }
  // The working values are added to the previous state, which chains the blocks together; the sums
  // are meant to wrap at 32 bits.
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

JexResult JexMD5DigestOutputStream::write(const uint8_t* data, uint32_t count) {
  if (m_finalized) return JEX_E_STREAM_FINALIZED;
  // Returns before data is touched, so an empty write does not use the pointer.
  if (count == 0) return JEX_S_OK;
  feedBlocks(m_block, m_fill, data, count, [this](const uint8_t* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) compress(b + 64 * i);
  });
  // Updated only after feedBlocks(), which needs the position from before this write.
  m_fill = (m_fill + count) % 64;
  m_bitCount += uint64_t(count) * 8;
  return JEX_S_OK;
}

void JexMD5DigestOutputStream::finalize() {
  if (m_finalized) return;
  // The bit count is passed by value before the padding is written, so the padding's own write(),
  // which raises m_bitCount, does not alter the encoded length.
  writePadding(*this, m_bitCount, m_fill, false);
  for (int i = 0; i < 4; ++i) storeLE(m_digest + 4 * i, m_state[i]);
  // Set last, since write() would reject the padding otherwise.
  m_finalized = true;
}

const uint8_t* JexMD5DigestOutputStream::getDigest() {
  finalize();
  return m_digest;
}

// ---- SHA-1 ----

JexSHA1DigestOutputStream::JexSHA1DigestOutputStream()
    : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0}, m_block{}, m_byteCount(0), m_digest{}, m_hex{}, m_finalized(false) {}

void JexSHA1DigestOutputStream::compress(const uint8_t* block) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i) w[i] = loadBE(block + 4 * i);
  // Extends the 16 words of the block to 80; word 16, for example, is words 13, 8, 2 and 0
  // combined and rotated by 1.
  for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5a827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ed9eba1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8f1bbcdc;
    } else {
      f = b ^ c ^ d;
      k = 0xca62c1d6;
    }
    // Computed before the shift below, which overwrites the values it uses; likewise c must take
    // the old b before b takes a.
    uint32_t t = rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = t;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
  m_state[4] += e;
}

JexResult JexSHA1DigestOutputStream::write(const uint8_t* data, uint32_t count) {
  if (m_finalized) return JEX_E_STREAM_FINALIZED;
  if (count == 0) return JEX_S_OK;
  feedBlocks(m_block, m_byteCount % 64, data, count, [this](const uint8_t* b, uint32_t n) {
    // A true result means the blocks are already in m_state. After false the loop hashes the same
    // n blocks, so the helper must then have left m_state unchanged.
    if (jexCpuSha1Blocks(m_state, b, n)) return;
    for (uint32_t i = 0; i < n; ++i) compress(b + 64 * i);
  });
  m_byteCount += count;
  return JEX_S_OK;
}

void JexSHA1DigestOutputStream::finalize() {
  if (m_finalized) return;
  writePadding(*this, uint64_t(m_byteCount) * 8, m_byteCount % 64, true);
  for (int i = 0; i < 5; ++i) storeBE(m_digest + 4 * i, m_state[i]);
  // The text is made together with the binary digest, so the two getters can be called in any
  // order and as often as needed.
  toHex(m_digest, 20, m_hex);
  m_finalized = true;
}

const uint8_t* JexSHA1DigestOutputStream::getDigest() {
  finalize();
  return m_digest;
}

const char* JexSHA1DigestOutputStream::getDigestHex() {
  finalize();
  return m_hex;
}

// ---- SHA-256 ----

JexSHA256DigestOutputStream::JexSHA256DigestOutputStream()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      m_block{},
      m_byteCount(0),
      m_digest{},
      m_hex{},
      m_finalized(false) {}

void JexSHA256DigestOutputStream::compress(const uint8_t* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = loadBE(block + 4 * i);
  // Words 16 to 63 depend on earlier ones only, so they are filled in rising order; the last
  // operation in s0 and s1 is a plain shift, not a rotation.
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
  for (int i = 0; i < 64; ++i) {
    uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    uint32_t ch = (e & f) ^ (~e & g);
    uint32_t t1 = h + s1 + ch + kSha256K[i] + w[i];
    uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    uint32_t t2 = s0 + maj;
    // The values move down one place from h to a, each read before it is overwritten; e takes the
    // old d plus t1, so it must be set before d changes.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
  m_state[4] += e;
  m_state[5] += f;
  m_state[6] += g;
  m_state[7] += h;
}

JexResult JexSHA256DigestOutputStream::write(const uint8_t* data, uint32_t count) {
  if (m_finalized) return JEX_E_STREAM_FINALIZED;
  if (count == 0) return JEX_S_OK;
  // The buffer position comes from the count before this write, so m_byteCount is raised only
  // afterwards.
  feedBlocks(m_block, m_byteCount % 64, data, count, [this](const uint8_t* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) compress(b + 64 * i);
  });
  m_byteCount += count;
  return JEX_S_OK;
}

void JexSHA256DigestOutputStream::finalize() {
  if (m_finalized) return;
  // Same order as in the other two classes: length taken, padding written, digest stored, flag
  // set. The padding fills the last block, so m_state is complete when it is read.
  writePadding(*this, uint64_t(m_byteCount) * 8, m_byteCount % 64, true);
  for (int i = 0; i < 8; ++i) storeBE(m_digest + 4 * i, m_state[i]);
  toHex(m_digest, 32, m_hex);
  m_finalized = true;
}

const uint8_t* JexSHA256DigestOutputStream::getDigest() {
  finalize();
  return m_digest;
}

// Points to 64 characters and a terminator inside the stream object, valid as long as it lives.
const char* JexSHA256DigestOutputStream::getDigestHex() {
  finalize();
  return m_hex;
}
