#pragma once
// Message digests as output streams: whatever is written is hashed. MD5
// (RFC 1321), SHA-1 and SHA-256 (FIPS 180-4), all on 64-byte blocks. The
// digest is computed on the first getDigest() (or finalize()); later writes
// fail with JEX_E_STREAM_FINALIZED. Owned by the caller; one thread.

#include "JexOutputStream.h"

class JexDigestOutputStream : public JexOutputStream {
 public:
  using JexOutputStream::write;
  // The binary digest; finalizes the stream. Valid while the stream lives.
  virtual const uint8_t* getDigest() = 0;
  virtual uint32_t getDigestLength() = 0;

  // A new digest stream for a hash type (1 MD5, 2 SHA-1, 3 SHA-256); null
  // for any other type or when memory runs out.
  static JexDigestOutputStream* createN(uint16_t hashType);
};

// Hash types of the digests and of JexHMAC.
constexpr uint16_t JEX_HASH_MD5 = 1;
constexpr uint16_t JEX_HASH_SHA1 = 2;
constexpr uint16_t JEX_HASH_SHA256 = 3;

class JexMD5DigestOutputStream : public JexDigestOutputStream {
 public:
  JexMD5DigestOutputStream();
  using JexDigestOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override;
  const uint8_t* getDigest() override;
  uint32_t getDigestLength() override { return 16; }
  virtual void finalize();

 private:
  void compress(const uint8_t* block);

  uint32_t m_state[4];
  uint8_t m_block[64];
  uint64_t m_bitCount;
  uint32_t m_fill;
  uint8_t m_digest[16];
  bool m_finalized;
};

class JexSHA1DigestOutputStream : public JexDigestOutputStream {
 public:
  JexSHA1DigestOutputStream();
  using JexDigestOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override;
  const uint8_t* getDigest() override;
  uint32_t getDigestLength() override { return 20; }
  virtual void finalize();
  // The digest as lower-case hexadecimal text (finalizes the stream).
  const char* getDigestHex();

 private:
  void compress(const uint8_t* block);

  uint32_t m_state[5];
  uint8_t m_block[64];
  uint32_t m_byteCount;
  uint8_t m_digest[20];
  char m_hex[41];
  bool m_finalized;
};

class JexSHA256DigestOutputStream : public JexDigestOutputStream {
 public:
  JexSHA256DigestOutputStream();
  using JexDigestOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override;
  const uint8_t* getDigest() override;
  uint32_t getDigestLength() override { return 32; }
  virtual void finalize();
  const char* getDigestHex();

 private:
  void compress(const uint8_t* block);

  uint32_t m_state[8];
  uint8_t m_block[64];
  uint32_t m_byteCount;
  uint8_t m_digest[32];
  char m_hex[65];
  bool m_finalized;
};
