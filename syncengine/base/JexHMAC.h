#pragma once
// Keyed-hash message authentication (RFC 2104) over MD5, SHA-1 or SHA-256,
// block size 64. Built with a key and a hash type, fed with update, finished
// once. Owns its inner hasher. Owned by the caller; one thread.

#include "JexBlob.h"
#include "JexDigestOutputStream.h"

class JexHMAC {
 public:
  JexHMAC(const JexBlob& key, uint16_t hashType);
  virtual ~JexHMAC();
  JexHMAC(const JexHMAC&) = delete;
  JexHMAC& operator=(const JexHMAC&) = delete;

  // The hasher's result; JEX_E_INVALID_STATE for a bad hash type.
  JexResult update(const uint8_t* data, uint32_t count);
  JexResult update(const JexBlob& data);
  // Copies the first length bytes of the HMAC (at most the digest length)
  // to out; false when there is no hasher or length is too large.
  bool finishToLength(uint8_t* out, uint32_t length);
  JexBlob finishToLength(uint32_t length);
  // The first 16 bytes.
  JexBlob finish() { return finishToLength(16); }
  JexBlob finishFullLength();
  uint32_t getDigestLength() const { return m_inner ? m_inner->getDigestLength() : 0; }

 private:
  JexBlob m_key;
  uint8_t m_innerPad[64];
  uint8_t m_outerPad[64];
  uint16_t m_hashType;
  JexDigestOutputStream* m_inner;
};

// Compares two byte ranges in time that depends only on the length, so that
// a MAC check does not reveal where a forged value first differs.
bool JexConstantTimeEquals(const uint8_t* a, const uint8_t* b, uint32_t length);
