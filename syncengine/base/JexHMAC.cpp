/*
 * Computes a keyed hash in two passes: the constructor turns the key into two pads and starts the
 * inner hash with one, update feeds the message into it, and finishing hashes the other pad
 * followed by the inner digest. An unsupported hash type leaves no inner hasher, which the later
 * calls report as failure.
 */
#include "JexHMAC.h"

#include <cstring>

JexHMAC::JexHMAC(const JexBlob& key, uint16_t hashType) : m_key(key), m_innerPad{}, m_outerPad{}, m_hashType(hashType), m_inner(nullptr) {
  uint8_t block[64] = {};
  const uint8_t* keyBytes = key.getData();
  uint32_t keyLength = key.getSize();
  // A 64-byte key is used as it is. A shorter key, or the digest of a longer one, keeps the zeros
  // already in block as padding.
  if (keyLength > 64) {
    // A long key is replaced by its digest under the same hash.
    JexDigestOutputStream* hasher = JexDigestOutputStream::createN(hashType);
    if (hasher) {
      hasher->write(keyBytes, keyLength);
      memcpy(block, hasher->getDigest(), hasher->getDigestLength());
      delete hasher;
    }
  } else if (keyLength > 0) {
    memcpy(block, keyBytes, keyLength);
  }
  for (int i = 0; i < 64; ++i) {
    m_innerPad[i] = block[i] ^ 0x36;
    m_outerPad[i] = block[i] ^ 0x5C;
  }
  m_inner = JexDigestOutputStream::createN(hashType);
  if (m_inner) m_inner->write(m_innerPad, 64);
}

JexHMAC::~JexHMAC() { delete m_inner; }

JexResult JexHMAC::update(const uint8_t* data, uint32_t count) {
  if (!m_inner) return JEX_E_INVALID_STATE;
  return m_inner->write(data, count);
}

JexResult JexHMAC::update(const JexBlob& data) { return update(data.getData(), data.getSize()); }

bool JexHMAC::finishToLength(uint8_t* out, uint32_t length) {
  // Refuses rather than pads: 33 bytes from a 32-byte digest returns false and leaves out
  // untouched.
  if (!m_inner || length > m_inner->getDigestLength()) return false;
  JexDigestOutputStream* outer = JexDigestOutputStream::createN(m_hashType);
  if (!outer) return false;
  outer->write(m_outerPad, 64);
  outer->write(m_inner->getDigest(), m_inner->getDigestLength());
  if (length > 0) memcpy(out, outer->getDigest(), length);
  delete outer;
  return true;
}

JexBlob JexHMAC::finishToLength(uint32_t length) {
  JexBlob result(length);
  if (length > 0 && result.getData() == nullptr) return JexBlob();
  if (!finishToLength(result.getData(), length)) return JexBlob();
  return result;
}

JexBlob JexHMAC::finishFullLength() { return finishToLength(getDigestLength()); }

bool JexConstantTimeEquals(const uint8_t* a, const uint8_t* b, uint32_t length) {
  uint8_t difference = 0;
  // Differences are gathered without an early exit, which keeps the running time independent of
  // the contents.
  for (uint32_t i = 0; i < length; ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}
