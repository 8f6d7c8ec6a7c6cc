#pragma once
// The relay payload codecs as stream filters: zlib (RFC 1950), AES-128-CBC
// behind a random first block, and an HMAC trailer of 16 bytes. Encoders are
// output streams writing to a target, decoders input streams reading from a
// source; finish() on the outermost encoder completes the whole chain.
// Filters never own their target, source or security context; whoever
// builds the chain deletes it. One thread.

#include <zlib.h>

#include "JexBlob.h"
#include "JexHMAC.h"
#include "JexInputStream.h"
#include "JexMemoryStreams.h"
#include "JexOutputStream.h"

class JexSecurityUtils;

// Largest payload a zlib decoder inflates unless its maker says otherwise,
// and the largest signed payload the HMAC decoder holds back for checking.
constexpr uint32_t JEX_CODEC_DEFAULT_MAX_SIZE = 16u * 1024u * 1024u;

class JexZLIBCompressionStream : public JexOutputStream {
 public:
  JexZLIBCompressionStream(JexOutputStream* target, int level);
  ~JexZLIBCompressionStream() override;
  JexZLIBCompressionStream(const JexZLIBCompressionStream&) = delete;
  JexZLIBCompressionStream& operator=(const JexZLIBCompressionStream&) = delete;
  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override;
  // Ends the zlib stream, then flushes and finishes the target.
  JexResult finish() override;

 private:
  JexResult drainOutput();

  JexOutputStream* m_target;
  // The thread's kept state, or m_own.
  z_stream* m_z;
  z_stream m_own;
  int m_initResult;
  bool m_ended;
  uint8_t m_output[255];
};

class JexZLIBDecompressionStream : public JexInputStream {
 public:
  // Inflating more than maxOutput bytes fails with "Compression failed".
  explicit JexZLIBDecompressionStream(JexInputStream* source, uint32_t maxOutput = JEX_CODEC_DEFAULT_MAX_SIZE);
  ~JexZLIBDecompressionStream() override;
  JexZLIBDecompressionStream(const JexZLIBDecompressionStream&) = delete;
  JexZLIBDecompressionStream& operator=(const JexZLIBDecompressionStream&) = delete;
  using JexInputStream::read;
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  uint32_t getAvailableBytes() override;
  bool supportsAccurateAvailableBytes() override { return false; }

 private:
  JexInputStream* m_source;
  // The thread's kept state, or m_own.
  z_stream* m_z;
  z_stream m_own;
  int m_initResult;
  bool m_streamEnded;
  bool m_truncated;
  bool m_overLimit;
  uint32_t m_maxOutput;
  uint8_t m_input[255];
};

class JexAESEncryptionStream : public JexOutputStream {
 public:
  JexAESEncryptionStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target);
  ~JexAESEncryptionStream() override;
  JexAESEncryptionStream(const JexAESEncryptionStream&) = delete;
  JexAESEncryptionStream& operator=(const JexAESEncryptionStream&) = delete;
  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override;
  // Pads the last block (1 to 16 bytes of the pad count), then flushes and
  // finishes the target.
  JexResult finish() override;

 private:
  JexResult startChain();
  // Encrypts count whole blocks and writes them to the target.
  JexResult encryptAndWrite(const uint8_t* blocks, uint32_t count);

  JexSecurityUtils* m_securityUtils;
  JexBlob m_key;
  JexOutputStream* m_target;
  uint32_t m_roundKeys[60];
  int m_rounds;
  uint8_t m_plain[16];
  uint32_t m_fill;
  uint8_t m_chain[16];
  bool m_firstBlockPending;
};

class JexAESDecryptionStream : public JexInputStream {
 public:
  JexAESDecryptionStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source, bool removePadding);
  ~JexAESDecryptionStream() override;
  JexAESDecryptionStream(const JexAESDecryptionStream&) = delete;
  JexAESDecryptionStream& operator=(const JexAESDecryptionStream&) = delete;
  using JexInputStream::read;
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  uint32_t getAvailableBytes() override;
  bool supportsAccurateAvailableBytes() override { return false; }

 private:
  JexResult fill();

  JexBlob m_key;
  JexInputStream* m_source;
  uint32_t m_roundKeys[60];
  int m_rounds;
  uint8_t m_input[16];
  uint32_t m_gathered;
  uint8_t m_plain[16];
  uint32_t m_position;
  uint32_t m_end;
  uint8_t m_chain[16];
  bool m_firstBlockPending;
  bool m_ended;
  bool m_removePadding;
};

class JexHMACSignatureStream : public JexOutputStream {
 public:
  JexHMACSignatureStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target, uint16_t hashType);
  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override;
  // Writes the 16-byte trailer, then finishes the target.
  JexResult finish() override;

 private:
  JexBlob m_key;
  JexHMAC m_hmac;
  JexOutputStream* m_target;
};

// Holds back the whole signed payload (up to a maximum size) and checks its
// trailer before it releases a single byte, so that a reader never acts on
// data whose signature is wrong.
class JexHMACVerificationStream : public JexInputStream {
 public:
  JexHMACVerificationStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source, uint16_t hashType,
                            uint32_t maxSize = JEX_CODEC_DEFAULT_MAX_SIZE);
  using JexInputStream::read;
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  uint32_t getAvailableBytes() override;
  bool supportsAccurateAvailableBytes() override { return false; }

 private:
  JexResult verify();

  JexBlob m_key;
  JexInputStream* m_source;
  JexHMAC m_hmac;
  JexDynamicBufferOutputStream m_payload;
  uint32_t m_maxSize;
  uint32_t m_position;
  uint32_t m_dataLength;
  JexResult m_verifyResult;
  bool m_verified;
};

// The codec factories of the relay transport; each returns a new filter
// that the caller deletes.
class JexZLibCompressionCodec {
 public:
  static JexOutputStream* getEncoder(JexOutputStream* target);
  static JexInputStream* getDecoder(JexInputStream* source);
};

class JexAESEncryptionCodec {
 public:
  static JexOutputStream* getEncoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target);
  static JexInputStream* getDecoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source);
};

class JexHMACCodec {
 public:
  static JexOutputStream* getEncoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target, uint16_t hashType);
  static JexInputStream* getDecoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source, uint16_t hashType);
};
