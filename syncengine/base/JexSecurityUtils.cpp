/*
 * Implements the context's random generator, the sealed blob format, the relay answers and keys,
 * and the digest helpers, with the block cipher itself called through encrypt_Rijndael_128_CBC and
 * decrypt_Rijndael_128_CBC. The generator encrypts a counter under m_key into m_output;
 * getRandomData hands that block out piecewise and calls getNextBlock when it is used up. Blobs
 * are sealed by chaining a counter block, a MAC and the padded data under a zero IV, and opened in
 * the reverse order. The master key setting is shared by the process and reaches a context only in
 * its constructor, so it has to be set first.
 */
#include "JexSecurityUtils.h"

#include <zlib.h>

#include <cstring>

#include "JexCurve25519.h"
#include "JexStringUtils.h"

namespace {

// The master key setting as decoded at start; valid only when set.
uint8_t s_masterKey[16];
bool s_masterKeySet = false;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// ORs every byte before deciding instead of stopping at the first non-zero one, so the running
// time does not depend on the secret's content.
bool isAllZero(const uint8_t* bytes, uint32_t count) {
  uint8_t any = 0;
  for (uint32_t i = 0; i < count; ++i) any |= bytes[i];
  return any == 0;
}

}  // namespace

bool JexSecurityUtils::setMasterKeySetting(const char* hexDigits) {
  // The old key is dropped before the new text is checked, so a rejected value leaves no key set
  // rather than the previous one.
  memset(s_masterKey, 0, sizeof s_masterKey);
  s_masterKeySet = false;
  if (!hexDigits) return true;
  // The length check comes first: it keeps the digit loop inside the string and guarantees that 32
  // digits fill exactly the 16 bytes.
  if (strlen(hexDigits) != 32) return false;
  for (int i = 0; i < 32; ++i)
    if (!isHexDigit(hexDigits[i])) return false;
  JexHexToBinary(hexDigits, s_masterKey, 16);
  s_masterKeySet = true;
  return true;
}

bool JexSecurityUtils::hasMasterKeySetting() { return s_masterKeySet; }

JexSecurityUtils::JexSecurityUtils()
    : m_zeroBlock{}, m_ivCounter{}, m_blockCount(0), m_counter{}, m_key{}, m_output{}, m_outputPosition(0) {
  uint8_t seed[32];
  getRandomBytes(seed, sizeof seed);
  // Half of the seed becomes the key, the other half the first output block. As m_outputPosition
  // starts at 0, the first 16 random bytes served are that second half, before any encryption
  // takes place.
  memcpy(m_key, seed, 16);
  memcpy(m_output, seed + 16, 16);
  memset(seed, 0, sizeof seed);
  if (s_masterKeySet) m_masterKey = JexBlob(s_masterKey, 16);
}

JexSecurityUtils::~JexSecurityUtils() {
  memset(m_key, 0, sizeof m_key);
  memset(m_output, 0, sizeof m_output);
}

// ---- random numbers ----

void JexSecurityUtils::nextBlock(uint8_t out[16]) {
  // Counts up with carry from byte 0: 255 wraps to 0 and moves on to the next byte, any other
  // value stops the loop.
  for (int i = 0; i < 16; ++i)
    if (++m_counter[i] != 0) break;
  // The result always lands in m_output first, even when the caller wants it elsewhere;
  // getNextBlock relies on running again afterwards to replace it.
  encrypt_Rijndael_128_CBC(m_output, m_key, m_zeroBlock, m_counter, 16);
  if (out != m_output) memcpy(out, m_output, 16);
}

void JexSecurityUtils::reseed() {
  memset(m_counter, 0, sizeof m_counter);
  m_blockCount = 0;
  uint8_t input[32];
  // Old state and fresh host bytes are hashed together, so the new state depends on both. The
  // counter may restart at zero because the key changes as well.
  memcpy(input, m_output, 16);
  getRandomBytes(input + 16, 16);
  md5Digest(m_output, input, sizeof input);
  // The fresh bytes also enter the key, so the following blocks depend on them.
  memcpy(input, m_key, 16);
  md5Digest(m_key, input, sizeof input);
  memset(input, 0, sizeof input);
}

void JexSecurityUtils::getNextBlock() {
  ++m_blockCount;
  if (m_blockCount > 100000) {
    // Reached on the 100001st block; reseed sets the count back to 0, so the cycle starts over.
    reseed();
  } else if (m_blockCount % 10 == 0) {
    uint8_t key[16];
    // Every tenth block an extra block becomes the next key. It also passes through m_output, but
    // the call below overwrites that, so key bytes are never handed out as random data.
    nextBlock(key);
    memcpy(m_key, key, 16);
    memset(key, 0, sizeof key);
  }
  nextBlock(m_output);
  m_outputPosition = 0;
}

JexBlob JexSecurityUtils::getRandomData(uint32_t count) {
  JexBlob blob(count);
  uint8_t* bytes = blob.getData();
  if (count > 0 && !bytes) return JexBlob();
  uint32_t done = 0;
  while (done < count) {
    if (m_outputPosition >= 16) getNextBlock();
    // Leftover bytes carry over between calls: 40 bytes from a new context take 16, 16 and 8, and
    // the next call continues at position 8 of the same block.
    uint32_t take = 16 - m_outputPosition;
    if (take > count - done) take = count - done;
    memcpy(bytes + done, m_output + m_outputPosition, take);
    m_outputPosition += take;
    done += take;
  }
  return blob;
}

void JexSecurityUtils::nextIV(uint8_t out[16]) {
  // Only byte 0 changes, so the blocks run 1, 2, ... 255 and then 1 again, with the other 15 bytes
  // zero.
  m_ivCounter[0] = static_cast<uint8_t>(m_ivCounter[0] == 255 ? 1 : m_ivCounter[0] + 1);
  memcpy(out, m_ivCounter, 16);
}

// ---- blob format ----

JexBlob JexSecurityUtils::encryptAES(const JexBlob& key, const JexBlob& data) {
  if (key.getSize() != 16) return JexBlob();
  uint32_t n = data.getSize();
  // Padding is 1 to 16 bytes and never absent, so its length can always be read from the last
  // byte. 20 data bytes get 12 and seal to 64; 16 data bytes get a full 16 and also seal to 64.
  uint32_t pad = 16 - n % 16;
  JexBlob mac = hmac(key, data, JEX_HASH_MD5);
  if (mac.getSize() != 16) return JexBlob();
  JexBuffer plain(n + 32 + pad);
  uint8_t iv[16];
  nextIV(iv);
  // The order is fixed by decryptAES, which expects the counter block at 0, the MAC at 16 and the
  // data at 32. The counter block goes first so that its change carries through the chaining into
  // all later blocks.
  if (JexFailed(plain.append(iv, 16)) || JexFailed(plain.append(mac)) || JexFailed(plain.append(data)) ||
      JexFailed(plain.appendRepeatedBytes(static_cast<uint8_t>(pad), pad)))
    return JexBlob();
  JexBlob out(plain.getSize());
  if (!out.getData()) return JexBlob();
  if (!encrypt_Rijndael_128_CBC(out.getData(), key.getData(), m_zeroBlock, plain.getData(), plain.getSize())) return JexBlob();
  memset(plain.getData(), 0, plain.getSize());
  return out;
}

JexBlob JexSecurityUtils::decryptAES(const JexBlob& key, const JexBlob& data) {
  uint32_t m = data.getSize();
  // A length that is not whole blocks cannot be a sealed blob.
  if (key.getSize() != 16 || m < 32 || m % 16 != 0) return JexBlob();
  JexBlob plain(m);
  if (!plain.getData()) return JexBlob();
  if (!decrypt_Rijndael_128_CBC(plain.getData(), key.getData(), m_zeroBlock, data.getData(), m)) return JexBlob();
  const uint8_t* bytes = plain.getData();
  uint32_t pad = bytes[m - 1];
  // The last test keeps the size below from wrapping under zero. With m = 64 and a last byte of
  // 12, the data is 64 - 32 - 12 = 20 bytes.
  if (pad < 1 || pad > 16 || m < 32 + pad) return JexBlob();
  JexBlob result(bytes + 32, m - 32 - pad);
  // The MAC covers the data alone, so it can be recomputed only after the padding has been cut
  // off.
  JexBlob mac = hmac(key, result, JEX_HASH_MD5);
  if (mac.getSize() != 16 || !JexConstantTimeEquals(mac.getData(), bytes + 16, 16)) return JexBlob();
  return result;
}

// ---- relay operations ----

JexBlob JexSecurityUtils::getAuthChallengeResponse(const JexBlob& key, const JexBlob& challenge) {
  JexHMAC mac(key, JEX_HASH_SHA256);
  mac.update(reinterpret_cast<const uint8_t*>(JEX_AUTH_CHALLENGE_LABEL), JEX_AUTH_CHALLENGE_LABEL_LENGTH);
  mac.update(challenge);
  // The full 32 bytes are sent here, unlike hmac(), which uses the shortened finish().
  return mac.finishFullLength();
}

JexBlob JexSecurityUtils::concatenationKDF(const JexBlob& secret, const JexBlob& info, const uint8_t* addresses, uint32_t addressLength,
                                           const JexBlob& extra) {
  JexSHA256DigestOutputStream hash;
  // Both ends must hash the same fields in the same order, or they derive different keys. The
  // label goes in without its terminating zero.
  hash.writeInt(static_cast<uint32_t>(1));
  if (!secret.isNull()) hash.write(secret.getData(), secret.getSize());
  if (!info.isNull()) hash.write(info.getData(), info.getSize());
  hash.write(reinterpret_cast<const uint8_t*>(JEX_KEY_DERIVATION_LABEL), JEX_KEY_DERIVATION_LABEL_LENGTH);
  if (addressLength > 0) hash.write(addresses, addressLength);
  if (!extra.isNull()) hash.write(extra.getData(), extra.getSize());
  return JexBlob(hash.getDigest(), 16);
}

bool JexSecurityUtils::generateCurve25519KeyPair(JexBlob* keys) {
  JexBlob privateKey = getRandomData(32);
  JexBlob publicKey(32u);
  if (privateKey.getSize() != 32 || publicKey.getSize() != 32) return false;
  keygen25519(privateKey.getData(), publicKey.getData());
  // The output array needs room for two blobs and is written only on success.
  keys[0] = privateKey;
  keys[1] = publicKey;
  return true;
}

JexBlob JexSecurityUtils::generateCurve25519SharedSecret(const JexBlob& privateKey, const JexBlob& peerPublicKey) {
  if (privateKey.getSize() != 32 || peerPublicKey.getSize() != 32) return JexBlob();
  JexBlob secret(32u);
  if (!secret.getData()) return JexBlob();
  secret25519(privateKey.getData(), peerPublicKey.getData(), secret.getData());
  // A small-order peer key forces the all-zero secret; refuse it.
  if (isAllZero(secret.getData(), 32)) return JexBlob();
  return secret;
}

// ---- checksums and digests ----

uint32_t JexSecurityUtils::adler32(const JexBlob& blob, uint32_t start) {
  // The leading :: selects zlib's function instead of this method. Pass an earlier result as start
  // to continue a checksum over several blobs.
  return static_cast<uint32_t>(::adler32(start, blob.getData(), blob.getSize()));
}

void JexSecurityUtils::md5Digest(uint8_t out[16], const uint8_t* data, uint32_t count) {
  JexMD5DigestOutputStream hash;
  hash.write(data, count);
  memcpy(out, hash.getDigest(), 16);
}

JexBlob JexSecurityUtils::md5(const JexBlob& blob) {
  uint8_t digest[16];
  md5Digest(digest, blob.getData(), blob.getSize());
  return JexBlob(digest, 16);
}

JexBlob JexSecurityUtils::hmac(const JexBlob& key, const JexBlob& data, uint16_t hashType) {
  JexHMAC mac(key, hashType);
  mac.update(data);
  return mac.finish();
}
