// The AES block cipher (FIPS 197) and AES-128-CBC of JexSecurityUtils.

#include <cstring>

#include "JexCpuCrypto.h"
#include "JexSecurityUtils.h"

namespace {

// The forward S-box is the single source for the inverse box, the encryption tables and the key
// schedule; a wrong entry would spoil all of them alike.
constexpr uint8_t kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59,
    0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1,
    0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83,
    0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b,
    0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c,
    0x9f, 0xa8, 0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec,
    0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee,
    0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6,
    0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9,
    0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1,
    0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

struct InverseSbox {
  uint8_t values[256];
  constexpr InverseSbox() : values{} {
    // Works because the S-box is a permutation: each output occurs once, so every slot gets
    // filled. kSbox[0] is 0x63, hence values[0x63] is 0.
    for (int i = 0; i < 256; ++i) values[kSbox[i]] = static_cast<uint8_t>(i);
  }
};
constexpr InverseSbox kInvSbox;

// Doubles in the AES field: a bit shifted out at the top is folded back as 0x1b, so 0x80 becomes
// 0x1b. The key schedule steps its round constant with it.
inline uint8_t xtime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Multiplies in the AES field by adding (XOR) a doubled copy of a for each set bit of b. For 0x57
// times 3: 0x57 ^ 0xae = 0xf9. The doubling is written out because xtime is not constexpr and
// could not run at compile time.
constexpr uint8_t gmulSlow(uint8_t a, uint8_t b) {
  uint8_t p = 0;
  while (b) {
    if (b & 1) p ^= a;
    a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
    b >>= 1;
  }
  return p;
}

// Products by the four constants of InvMixColumns, computed at compile time.
struct InverseMixTables {
  uint8_t by9[256], by11[256], by13[256], by14[256];
  constexpr InverseMixTables() : by9{}, by11{}, by13{}, by14{} {
    for (int i = 0; i < 256; ++i) {
      by9[i] = gmulSlow(static_cast<uint8_t>(i), 9);
      by11[i] = gmulSlow(static_cast<uint8_t>(i), 11);
      by13[i] = gmulSlow(static_cast<uint8_t>(i), 13);
      by14[i] = gmulSlow(static_cast<uint8_t>(i), 14);
    }
  }
};
constexpr InverseMixTables kMix;

// The encryption round as four table look-ups per column: Te[x] holds the
// S-box output of x multiplied into a MixColumns column (2, 1, 1, 3), the
// other three tables are its byte rotations.
struct EncryptTables {
  uint32_t te0[256], te1[256], te2[256], te3[256];
  constexpr EncryptTables() : te0{}, te1{}, te2{}, te3{} {
    for (int i = 0; i < 256; ++i) {
      uint32_t s = kSbox[i];
      uint32_t s2 = gmulSlow(static_cast<uint8_t>(s), 2), s3 = gmulSlow(static_cast<uint8_t>(s), 3);
      // For x = 0 the S-box gives 0x63, so s2 is 0xc6, s3 is 0xa5 and the te0 word is 0xc66363a5;
      // te1 holds it rotated right by one byte, 0xa5c66363.
      uint32_t word = (s2 << 24) | (s << 16) | (s << 8) | s3;
      te0[i] = word;
      te1[i] = (word >> 8) | (word << 24);
      te2[i] = (word >> 16) | (word << 16);
      te3[i] = (word >> 24) | (word << 8);
    }
  }
};
constexpr EncryptTables kTe;

// Words are big-endian whatever the host: the first byte is the top one, which the table look-ups
// and the round keys both assume. The casts keep the shift by 24 out of signed int.
inline uint32_t load32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
inline void store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

inline uint32_t subWord(uint32_t w) {
  return (uint32_t(kSbox[w >> 24]) << 24) | (uint32_t(kSbox[(w >> 16) & 0xff]) << 16) | (uint32_t(kSbox[(w >> 8) & 0xff]) << 8) |
         kSbox[w & 0xff];
}

// Each schedule word covers one column, top byte first, matching load32. XOR undoes itself, so
// decryption can use the same step.
void addRoundKey(uint8_t* s, const uint32_t* rk) {
  for (int c = 0; c < 4; ++c) {
    s[4 * c] ^= uint8_t(rk[c] >> 24);
    s[4 * c + 1] ^= uint8_t(rk[c] >> 16);
    s[4 * c + 2] ^= uint8_t(rk[c] >> 8);
    s[4 * c + 3] ^= uint8_t(rk[c]);
  }
}

// SubBytes and ShiftRows in one pass; the state is column-major. Byte i of
// the result comes from byte kShift[i] (kInvShift for the inverse).
constexpr uint8_t kShift[16] = {0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11};
// Undoes kShift: kShift[1] is 5, and kInvShift[5] is 1.
constexpr uint8_t kInvShift[16] = {0, 13, 10, 7, 4, 1, 14, 11, 8, 5, 2, 15, 12, 9, 6, 3};

void subShift(uint8_t* s, const uint8_t* box, bool inverse) {
  const uint8_t* from = inverse ? kInvShift : kShift;
  uint8_t t[16];
  // Collected in a separate array because a shifted byte may come from a position that an in-place
  // pass would already have overwritten. box has to suit the direction chosen by inverse.
  for (int i = 0; i < 16; ++i) t[i] = box[s[from[i]]];
  memcpy(s, t, 16);
}

void invMixColumns(uint8_t* s) {
  for (int c = 0; c < 4; ++c) {
    uint8_t* col = s + 4 * c;
    // All four bytes are saved first, since each result byte needs the whole old column.
    uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = kMix.by14[a0] ^ kMix.by11[a1] ^ kMix.by13[a2] ^ kMix.by9[a3];
    col[1] = kMix.by9[a0] ^ kMix.by14[a1] ^ kMix.by11[a2] ^ kMix.by13[a3];
    col[2] = kMix.by13[a0] ^ kMix.by9[a1] ^ kMix.by14[a2] ^ kMix.by11[a3];
    col[3] = kMix.by11[a0] ^ kMix.by13[a1] ^ kMix.by9[a2] ^ kMix.by14[a3];
  }
}

}  // namespace

int JexSecurityUtils::aesSetUpEncryptionKey(const uint8_t* key, uint32_t* roundKeys, int keyBits) {
  if (keyBits != 128 && keyBits != 192 && keyBits != 256) return 0;
  const int nk = keyBits / 32;
  const int rounds = nk + 6;
  // One four-word key for the start and one for each round: 128 bits give 10 rounds and 44 words,
  // 256 bits give 14 rounds and 60 words, the most a caller's array must hold.
  const int words = 4 * (rounds + 1);
  for (int i = 0; i < nk; ++i)
    roundKeys[i] = (uint32_t(key[4 * i]) << 24) | (uint32_t(key[4 * i + 1]) << 16) | (uint32_t(key[4 * i + 2]) << 8) | key[4 * i + 3];
  uint8_t rcon = 1;
  for (int i = nk; i < words; ++i) {
    uint32_t t = roundKeys[i - 1];
    if (i % nk == 0) {
      // The first word of each key-length group is rotated by a byte, substituted and mixed with
      // the round constant. For 128 bits that is i = 4, 8, ... 40, and the constant runs from 1 up
      // to 0x80, then 0x1b and 0x36.
      t = subWord((t << 8) | (t >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = xtime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Only 256-bit keys get here (nk is 8); their groups have an extra substitution halfway.
      t = subWord(t);
    }
    roundKeys[i] = roundKeys[i - nk] ^ t;
  }
  return rounds;
}

// The inverse cipher walks the same schedule backwards.
int JexSecurityUtils::aesSetUpDecryptionKey(const uint8_t* key, uint32_t* roundKeys, int keyBits) {
  // The round keys need no conversion, because aesDecryptBlock adds each key before it undoes the
  // column mix.
  return aesSetUpEncryptionKey(key, roundKeys, keyBits);
}

// The input is loaded completely before anything is stored, so in and out may be the same block,
// as the CBC loop uses it.
void JexSecurityUtils::aesEncryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t in[16], uint8_t out[16]) {
  const uint32_t* rk = roundKeys;
  uint32_t s0 = load32(in) ^ rk[0], s1 = load32(in + 4) ^ rk[1], s2 = load32(in + 8) ^ rk[2], s3 = load32(in + 12) ^ rk[3];
  for (int round = 1; round < rounds; ++round) {
    rk += 4;
    // Taking each byte from the next column along performs ShiftRows; the tables supply SubBytes
    // and MixColumns, and rk[] adds the round key.
    uint32_t t0 = kTe.te0[s0 >> 24] ^ kTe.te1[(s1 >> 16) & 0xff] ^ kTe.te2[(s2 >> 8) & 0xff] ^ kTe.te3[s3 & 0xff] ^ rk[0];
    uint32_t t1 = kTe.te0[s1 >> 24] ^ kTe.te1[(s2 >> 16) & 0xff] ^ kTe.te2[(s3 >> 8) & 0xff] ^ kTe.te3[s0 & 0xff] ^ rk[1];
    uint32_t t2 = kTe.te0[s2 >> 24] ^ kTe.te1[(s3 >> 16) & 0xff] ^ kTe.te2[(s0 >> 8) & 0xff] ^ kTe.te3[s1 & 0xff] ^ rk[2];
    uint32_t t3 = kTe.te0[s3 >> 24] ^ kTe.te1[(s0 >> 16) & 0xff] ^ kTe.te2[(s1 >> 8) & 0xff] ^ kTe.te3[s2 & 0xff] ^ rk[3];
    // The new columns are assigned only now because all four look-up lines read all four old ones.
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  // The final round has no MixColumns, so it uses the plain S-box instead of the Te tables. For 10
  // rounds rk now points at word 40.
  auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
    return ((uint32_t(kSbox[a >> 24]) << 24) | (uint32_t(kSbox[(b >> 16) & 0xff]) << 16) | (uint32_t(kSbox[(c >> 8) & 0xff]) << 8) |
            kSbox[d & 0xff]) ^
           key;
  };
  store32(out, last(s0, s1, s2, s3, rk[0]));
  store32(out + 4, last(s1, s2, s3, s0, rk[1]));
  store32(out + 8, last(s2, s3, s0, s1, rk[2]));
  store32(out + 12, last(s3, s0, s1, s2, rk[3]));
}

void JexSecurityUtils::aesDecryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t in[16], uint8_t out[16]) {
  uint8_t s[16];
  memcpy(s, in, 16);
  // Decryption starts with the last round key and ends with the first, undoing the encryption
  // steps in reverse order.
  addRoundKey(s, roundKeys + 4 * rounds);
  for (int round = rounds - 1; round > 0; --round) {
    subShift(s, kInvSbox.values, true);
    // The key must come off before the column mix is undone; swapping the two would require a
    // converted key schedule.
    addRoundKey(s, roundKeys + 4 * round);
    invMixColumns(s);
  }
  // This pass undoes encryption's first round; what preceded that round was only the initial key
  // addition, so no column mix follows.
  subShift(s, kInvSbox.values, true);
  addRoundKey(s, roundKeys);
  memcpy(out, s, 16);
}

void JexSecurityUtils::aesEncryptCbcBlocks(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in,
                                           uint8_t* out, uint32_t blocks) {
  // False from the processor version means it did not do the work, and the portable loop below
  // takes over.
  if (jexCpuAesCbcEncrypt(roundKeys, rounds, chain, in, out, blocks)) return;
  for (uint32_t b = 0; b < blocks; ++b) {
    for (int i = 0; i < 16; ++i) chain[i] ^= in[16 * b + i];
    // Encrypting chain in place leaves the new cipher block there, ready for the next block and,
    // after the loop, for a caller continuing the stream.
    aesEncryptBlock(roundKeys, rounds, chain, chain);
    memcpy(out + 16 * b, chain, 16);
  }
}

void JexSecurityUtils::aesDecryptCbcBlocks(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in,
                                           uint8_t* out, uint32_t blocks) {
  if (jexCpuAesCbcDecrypt(roundKeys, rounds, chain, in, out, blocks)) return;
  for (uint32_t b = 0; b < blocks; ++b) {
    uint8_t cipher[16];
    uint8_t plain[16];
    // The cipher block is copied before out is written: when working in place, out overwrites it,
    // yet it is still needed as the chain value for the next block.
    memcpy(cipher, in + 16 * b, 16);
    aesDecryptBlock(roundKeys, rounds, cipher, plain);
    for (int i = 0; i < 16; ++i) out[16 * b + i] = plain[i] ^ chain[i];
    memcpy(chain, cipher, 16);
  }
}

bool JexSecurityUtils::encrypt_Rijndael_128_CBC(uint8_t* out, const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint32_t length) {
  uint32_t roundKeys[60];
  int rounds = aesSetUpEncryptionKey(key, roundKeys, 128);
  if (rounds == 0) return false;
  uint8_t chain[16];
  // Chaining overwrites its chain block, so it works on a copy; the callers' shared m_zeroBlock
  // has to stay zero.
  memcpy(chain, iv, 16);
  // The division drops an incomplete last block: a length of 40 processes 32 bytes and leaves the
  // rest of out untouched. Callers pad beforehand.
  aesEncryptCbcBlocks(roundKeys, rounds, chain, in, out, length / 16);
  memset(roundKeys, 0, sizeof roundKeys);
  return true;
}

bool JexSecurityUtils::decrypt_Rijndael_128_CBC(uint8_t* out, const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint32_t length) {
  uint32_t roundKeys[60];
  int rounds = aesSetUpDecryptionKey(key, roundKeys, 128);
  if (rounds == 0) return false;
  uint8_t chain[16];
  memcpy(chain, iv, 16);
  aesDecryptCbcBlocks(roundKeys, rounds, chain, in, out, length / 16);
  // The expanded schedule contains the key itself in its first four words, so it is cleared before
  // the stack space is given up.
  memset(roundKeys, 0, sizeof roundKeys);
  return true;
}
