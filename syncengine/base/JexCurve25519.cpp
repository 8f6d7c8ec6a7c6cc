/*
 * Computes an X25519 scalar multiplication and builds key generation and the shared secret on it.
 * The point is unpacked into limbs and goes through 255 ladder steps made of add, sub, mul and
 * sqr. One inversion at the end turns the resulting fraction into the coordinate that pack writes.
 * add and sub leave their limbs uncarried, possibly negative; mul accepts those and carries its
 * own result.
 */
#include "JexCurve25519.h"

#include <cstring>

// Field elements modulo 2^255 - 19 as sixteen 16-bit limbs held in 64-bit
// integers, so that products fit without intermediate reduction. Every
// operation runs the same steps whatever the values (no secret branches).
namespace {

typedef int64_t Fe[16];

const Fe k121665 = {0xDB41, 1};

// Moves what exceeds 16 bits to the next limb; out of limb 15 it returns to limb 0 times 38, as
// 2^256 is 38 modulo p. A limb of -5 becomes 65531 and passes on -1.
void carry(Fe o) {
  for (int i = 0; i < 16; ++i) {
    o[i] += (int64_t(1) << 16);
    int64_t c = o[i] >> 16;
    if (i < 15) {
      o[i + 1] += c - 1;
    } else {
      o[0] += 38 * (c - 1);
    }
    o[i] -= c * (int64_t(1) << 16);
  }
}

// Swaps p and q when b is 1, in constant time.
void select(Fe p, Fe q, int64_t b) {
  int64_t mask = ~(b - 1);
  for (int i = 0; i < 16; ++i) {
    int64_t t = mask & (p[i] ^ q[i]);
    p[i] ^= t;
    q[i] ^= t;
  }
}

void pack(uint8_t* out, const Fe n) {
  Fe t, m;
  for (int i = 0; i < 16; ++i) t[i] = n[i];
  carry(t);
  carry(t);
  carry(t);
  // The carried value is below 2^256, so subtracting p at most twice gives the unique result. A
  // borrow (b is 1) means the value was already below p and is kept.
  for (int j = 0; j < 2; ++j) {
    m[0] = t[0] - 0xffed;
    for (int i = 1; i < 15; ++i) {
      m[i] = t[i] - 0xffff - ((m[i - 1] >> 16) & 1);
      m[i - 1] &= 0xffff;
    }
    m[15] = t[15] - 0x7fff - ((m[14] >> 16) & 1);
    int64_t b = (m[15] >> 16) & 1;
    m[14] &= 0xffff;
    select(t, m, 1 - b);
  }
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = uint8_t(t[i] & 0xff);
    out[2 * i + 1] = uint8_t(t[i] >> 8);
  }
}

// Bit 255 is masked, as RFC 7748 decodes a u-coordinate.
void unpack(Fe o, const uint8_t* n) {
  for (int i = 0; i < 16; ++i) o[i] = n[2 * i] + (int64_t(n[2 * i + 1]) << 8);
  o[15] &= 0x7fff;
}

void add(Fe o, const Fe a, const Fe b) {
  for (int i = 0; i < 16; ++i) o[i] = a[i] + b[i];
}

void sub(Fe o, const Fe a, const Fe b) {
  for (int i = 0; i < 16; ++i) o[i] = a[i] - b[i];
}

void mul(Fe o, const Fe a, const Fe b) {
  // The separate product array lets o be the same element as a or b.
  int64_t t[31] = {};
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) t[i + j] += a[i] * b[j];
  for (int i = 0; i < 15; ++i) t[i] += 38 * t[i + 16];
  for (int i = 0; i < 16; ++i) o[i] = t[i];
  carry(o);
  carry(o);
}

void sqr(Fe o, const Fe a) { mul(o, a, a); }

// a^(p-2), the inverse.
void invert(Fe o, const Fe a) {
  Fe c;
  for (int i = 0; i < 16; ++i) c[i] = a[i];
  // The exponent 2^255 - 21 has every bit from 254 down set except 4 and 2; starting from a covers
  // bit 254.
  for (int i = 253; i >= 0; --i) {
    sqr(c, c);
    if (i != 2 && i != 4) mul(c, c, a);
  }
  for (int i = 0; i < 16; ++i) o[i] = c[i];
}

}  // namespace

void curve25519(uint8_t out[32], const uint8_t scalar[32], const uint8_t* point) {
  static const uint8_t kBase[32] = {9};
  uint8_t z[32];
  memcpy(z, scalar, 32);
  z[0] &= 0xF8;
  z[31] = (z[31] & 0x7F) | 0x40;
  Fe x, a, b, c, d, e, f;
  unpack(x, point ? point : kBase);
  for (int i = 0; i < 16; ++i) {
    b[i] = x[i];
    a[i] = c[i] = d[i] = 0;
  }
  a[0] = d[0] = 1;
  // Montgomery ladder over the scalar bits from the top; bit 255 is 0.
  for (int i = 254; i >= 0; --i) {
    int64_t bit = (z[i >> 3] >> (i & 7)) & 1;
    // The swap is undone with the same bit after the step, so the doubling always works on a and
    // c.
    select(a, b, bit);
    select(c, d, bit);
    add(e, a, c);
    sub(a, a, c);
    add(c, b, d);
    sub(b, b, d);
    sqr(d, e);
    sqr(f, a);
    mul(a, c, a);
    mul(c, b, e);
    add(e, a, c);
    sub(a, a, c);
    sqr(b, a);
    sub(c, d, f);
    mul(a, c, k121665);
    add(a, a, d);
    mul(c, c, a);
    mul(a, d, f);
    mul(d, b, x);
    sqr(b, e);
    select(a, b, bit);
    select(c, d, bit);
  }
  Fe inverse, result;
  invert(inverse, c);
  mul(result, a, inverse);
  pack(out, result);
  memset(z, 0, sizeof z);
}

void keygen25519(uint8_t privateKey[32], uint8_t publicKey[32]) {
  privateKey[0] &= 0xF8;
  privateKey[31] = (privateKey[31] & 0x7F) | 0x40;
  curve25519(publicKey, privateKey, nullptr);
}

void secret25519(const uint8_t privateKey[32], const uint8_t peerPublicKey[32], uint8_t sharedSecret[32]) {
  curve25519(sharedSecret, privateKey, peerPublicKey);
}
