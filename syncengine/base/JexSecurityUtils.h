#pragma once
// The engine's security context: the master key (a deployment setting), an
// AES-128 counter generator seeded from the host's cryptographic generator,
// AES (FIPS 197) and AES-128-CBC, the blob encryption format with its MAC,
// the relay challenge answer, the key derivation for agreed keys, Curve25519
// key pairs and secrets, and Adler-32. Cheap to make; made wherever needed
// and owned by its maker. Used on the engine's main thread only.

#include "JexBlob.h"
#include "JexDigestOutputStream.h"
#include "JexHMAC.h"
#include "JexMemoryStreams.h"
#include "JexSecurityLabels.h"

class JexSecurityUtils {
 public:
  JexSecurityUtils();
  ~JexSecurityUtils();
  JexSecurityUtils(const JexSecurityUtils&) = delete;
  JexSecurityUtils& operator=(const JexSecurityUtils&) = delete;

  // The master key setting: 32 hexadecimal digits read from the deployment's
  // settings at start, before the first context is made. Until a valid value
  // is set, contexts have the null master key and whatever is encrypted with
  // it fails. A copy is kept; null clears it.
  static bool setMasterKeySetting(const char* hexDigits);
  static bool hasMasterKeySetting();

  // Platform port: count bytes from the host's cryptographic generator.
  static bool getRandomBytes(uint8_t* buffer, uint32_t count);

  // Shares the master key (not a copy); null when no setting was given.
  JexBlob getQUILLONKey() const { return m_masterKey; }

  // Random numbers from the context's generator.
  JexBlob getRandomData(uint32_t count);
  // Advances the first byte of the IV counter block (1..255, skipping 0).
  void nextIV(uint8_t out[16]);

  // AES primitives. The set-ups return the number of rounds (10, 12, 14),
  // 0 for another key size; roundKeys must hold 60 words.
  static int aesSetUpEncryptionKey(const uint8_t* key, uint32_t* roundKeys, int keyBits);
  static int aesSetUpDecryptionKey(const uint8_t* key, uint32_t* roundKeys, int keyBits);
  static void aesEncryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t in[16], uint8_t out[16]);
  static void aesDecryptBlock(const uint32_t* roundKeys, int rounds, const uint8_t in[16], uint8_t out[16]);
  // CBC over whole blocks with a schedule of the set-ups: chain holds the
  // previous cipher block (the IV) and is left at the last one; in place
  // works. The processor's AES instructions do it where it has them.
  static void aesEncryptCbcBlocks(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in, uint8_t* out,
                                  uint32_t blocks);
  static void aesDecryptCbcBlocks(const uint32_t* roundKeys, int rounds, uint8_t chain[16], const uint8_t* in, uint8_t* out,
                                  uint32_t blocks);
  // AES-128-CBC over length / 16 whole blocks; iv is not changed; in place
  // works. False when the key cannot be expanded.
  static bool encrypt_Rijndael_128_CBC(uint8_t* out, const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint32_t length);
  static bool decrypt_Rijndael_128_CBC(uint8_t* out, const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint32_t length);

  // The blob format: AES-128-CBC (zero IV) of IV block, HMAC-MD5 of the data,
  // the data and its padding. Null for a key that is not 16 bytes.
  JexBlob encryptAES(const JexBlob& key, const JexBlob& data);
  // The plaintext, or null when the data is damaged or the MAC differs.
  JexBlob decryptAES(const JexBlob& key, const JexBlob& data);

  // HMAC-SHA-256 over the challenge label and the challenge; 32 bytes.
  static JexBlob getAuthChallengeResponse(const JexBlob& key, const JexBlob& challenge);

  // A 16-byte AES key: the first 16 bytes of SHA-256(counter 1, secret, info,
  // derivation label, addressA, addressB, extra). Null blobs and null
  // addresses are left out. Address is the relay transport's address type,
  // which serializes itself as two big-endian words.
  template <class Address>
  static JexBlob deriveAESKey(const JexBlob& secret, const JexBlob& info, const Address* addressA, const Address* addressB) {
    return concatenationKDF(secret, info, addressA, addressB, JexBlob());
  }
  template <class Address>
  static JexBlob concatenationKDF(const JexBlob& secret, const JexBlob& info, const Address* addressA, const Address* addressB,
                                  const JexBlob& extra) {
    JexDynamicBufferOutputStream addresses;
    if (addressA && JexFailed(addressA->serialize(&addresses))) return JexBlob();
    if (addressB && JexFailed(addressB->serialize(&addresses))) return JexBlob();
    return concatenationKDF(secret, info, addresses.getBuffer(), addresses.getCount(), extra);
  }
  // The same without addresses.
  static JexBlob deriveAESKey(const JexBlob& secret, const JexBlob& info) {
    return concatenationKDF(secret, info, nullptr, 0, JexBlob());
  }

  // keys[0] becomes a new clamped private key, keys[1] its public key.
  bool generateCurve25519KeyPair(JexBlob* keys);
  // The shared secret; null for null or wrong-sized keys, and for an
  // all-zero result (a peer key of small order).
  static JexBlob generateCurve25519SharedSecret(const JexBlob& privateKey, const JexBlob& peerPublicKey);

  static uint32_t adler32(const JexBlob& blob, uint32_t start);
  static void md5Digest(uint8_t out[16], const uint8_t* data, uint32_t count);
  static JexBlob md5(const JexBlob& blob);
  // The HMAC cut to 16 bytes.
  static JexBlob hmac(const JexBlob& key, const JexBlob& data, uint16_t hashType);

 private:
  static JexBlob concatenationKDF(const JexBlob& secret, const JexBlob& info, const uint8_t* addresses, uint32_t addressLength,
                                  const JexBlob& extra);
  void getNextBlock();
  void nextBlock(uint8_t out[16]);
  void reseed();

  uint8_t m_zeroBlock[16];
  uint8_t m_ivCounter[16];
  uint32_t m_blockCount;
  uint8_t m_counter[16];
  uint8_t m_key[16];
  uint8_t m_output[16];
  uint32_t m_outputPosition;
  JexBlob m_masterKey;
};
