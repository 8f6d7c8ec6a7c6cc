// Digests and HMAC against the published vectors (RFC 1321, FIPS 180-4,
// RFC 2202, RFC 4231) and against OpenSSL around the padding boundaries.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

#include "JexCryptoTestSupport.h"
#include "JexDigestOutputStream.h"
#include "JexHMAC.h"
#include "JexSecurityUtils.h"

namespace {

// Feeds the message in one write, or in two when split lies strictly inside it; a split of 0 or
// one at or past the end falls back to a single write. Reading the digest finalises the stream, so
// each call creates a new one and owns it.
std::string digestHex(uint16_t type, const Bytes& message, size_t split = 0) {
  std::unique_ptr<JexDigestOutputStream> d(JexDigestOutputStream::createN(type));
  if (split > 0 && split < message.size()) {
    EXPECT_EQ(d->write(message.data(), static_cast<uint32_t>(split)), JEX_S_OK);
    EXPECT_EQ(d->write(message.data() + split, static_cast<uint32_t>(message.size() - split)), JEX_S_OK);
  } else {
    EXPECT_EQ(d->write(message.data(), static_cast<uint32_t>(message.size())), JEX_S_OK);
  }
  return toHex(d->getDigest(), d->getDigestLength());
}

// Type numbers are 1 for MD5, 2 for SHA-1 and 3 for SHA-256. Any other number also lands on
// SHA-256, so callers must stay within 1 to 3.
const EVP_MD* openSslDigest(uint16_t type) { return type == 1 ? EVP_md5() : type == 2 ? EVP_sha1() : EVP_sha256(); }

std::string openSslHex(uint16_t type, const Bytes& message) {
  // The buffer has room for the longest digest OpenSSL produces; length then tells how many bytes
  // were filled, and only those are turned into hex.
  uint8_t out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(message.data(), message.size(), out, &length, openSslDigest(type), nullptr);
  return toHex(out, length);
}

std::string openSslHmacHex(uint16_t type, const Bytes& key, const Bytes& message) {
  uint8_t out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(openSslDigest(type), key.data(), static_cast<int>(key.size()), message.data(), message.size(), out, &length);
  return toHex(out, length);
}

Bytes ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The message is plain text and the digest lower-case hex, so the digest compares directly with
// the output of toHex.
struct Vector {
  uint16_t type;
  std::string message;
  std::string digest;
};

TEST(JexDigestTest, PublishedVectors) {
  const Vector vectors[] = {
      {1, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {1, "a", "0cc175b9c0f1b6a831c399e269772661"},
      {1, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {1, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {1, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {1, "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
      {2, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {2, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {2, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {3, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {3, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {3, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.message);
    EXPECT_EQ(digestHex(v.type, ascii(v.message)), v.digest);
    // Splitting after three bytes leaves a partly filled block between the writes. Messages of
    // three bytes or fewer, such as "abc", are not split and simply run the single write again.
    EXPECT_EQ(digestHex(v.type, ascii(v.message), 3), v.digest);
  }
}

TEST(JexDigestTest, MillionAs) {
  Bytes a(1000000, 'a');
  // 333333 is 5208 blocks of 64 bytes plus 21, and 777 is 12 blocks plus 9, so in both cases the
  // second, long write has to complete a partly filled block before it can go on with whole ones.
  EXPECT_EQ(digestHex(2, a, 333333), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(digestHex(3, a, 777), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(JexDigestTest, PaddingBoundariesMatchOpenSsl) {
  for (uint16_t type = 1; type <= 3; ++type) {
    // Padding adds one marker byte and an eight-byte length to a 64-byte block. 55 bytes just fit,
    // 55 + 1 + 8 = 64, while 56 force an extra block; 119 and 120 are the same edge one block
    // later, and 63 to 65 and 127 to 128 surround the block ends.
    for (size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " length " << length);
      Bytes message = patternBytes(length, static_cast<uint32_t>(length));
      std::string expected = openSslHex(type, message);
      EXPECT_EQ(digestHex(type, message), expected);
      // A third of 0 or 1 is 0, so those two lengths are written whole again; 55 splits into 18
      // and 37.
      EXPECT_EQ(digestHex(type, message, length / 3), expected);
    }
  }
}

TEST(JexDigestTest, HexTextAndFinalizedStream) {
  JexSHA1DigestOutputStream sha1;
  sha1.write(reinterpret_cast<const uint8_t*>("abc"), 3);
  // Asking for the hex text finalises the stream. A later write is refused with an error, the
  // digest stays as it was, and getDigest keeps returning the same pointer.
  EXPECT_STREQ(sha1.getDigestHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  const uint8_t* first = sha1.getDigest();
  EXPECT_EQ(sha1.write(reinterpret_cast<const uint8_t*>("x"), 1), JEX_E_STREAM_FINALIZED);
  EXPECT_EQ(toHex(sha1.getDigest(), 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(sha1.getDigest(), first);

  JexSHA256DigestOutputStream sha256;
  // With no write at all the result is the digest of the empty message.
  EXPECT_STREQ(sha256.getDigestHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Types outside the known ones yield null instead of a default digest.
  EXPECT_EQ(JexDigestOutputStream::createN(4), nullptr);
}

// Key and data are held as hex because some published keys are not text; the loop turns them back
// into bytes.
struct HmacVector {
  uint16_t type;
  std::string keyHex;
  std::string dataHex;
  std::string macHex;
};

TEST(JexDigestTest, HmacPublishedVectors) {
  const std::string hiThere = toHex(ascii("Hi There"));
  const std::string jefe = toHex(ascii("Jefe"));
  const std::string what = toHex(ascii("what do ya want for nothing?"));
  // Two hex digits make a byte, so 160 characters are 80 bytes of 0xaa and 262 are 131. Both
  // exceed the 64-byte block, which makes HMAC hash the key before using it.
  const std::string aa80(160, 'a');
  const std::string aa131(262, 'a');
  const std::string large = toHex(ascii("Test Using Larger Than Block-Size Key - Hash Key First"));
  const HmacVector vectors[] = {
      // RFC 2202
      {1, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", hiThere, "9294727a3638bb1c13f48ef8158bfc9d"},
      {1, jefe, what, "750c783e6ab0b503eaa86e310a5db738"},
      {1, aa80, large, "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {2, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", hiThere, "b617318655057264e28bc0b6fb378c8ef146be00"},
      {2, jefe, what, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {2, aa80, large, "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      // RFC 4231
      {3, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", hiThere, "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {3, jefe, what, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {3, aa131, large, "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const HmacVector& v : vectors) {
    SCOPED_TRACE(v.macHex);
    JexHMAC mac(blobOf(fromHex(v.keyHex)), v.type);
    Bytes data = fromHex(v.dataHex);
    EXPECT_EQ(mac.update(data.data(), static_cast<uint32_t>(data.size())), JEX_S_OK);
    EXPECT_EQ(toHex(mac.finishFullLength()), v.macHex);
  }
}

TEST(JexDigestTest, HmacKeyLengthsMatchOpenSsl) {
  for (uint16_t type = 1; type <= 3; ++type) {
    // HMAC fills keys up to 64 bytes with zeros and hashes longer ones first, so 63, 64 and 65
    // stand on both sides of that switch, and 0 leaves a key made of filling alone.
    for (size_t keyLength : {0, 20, 63, 64, 65, 131}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " key " << keyLength);
      Bytes key = patternBytes(keyLength, 7);
      Bytes message = patternBytes(200, 9);
      JexHMAC mac(blobOf(key), type);
      // The message goes in through both forms of update, pointer with length and blob, parted at
      // byte 100, which is inside a block.
      mac.update(message.data(), 100);
      mac.update(blobOf(Bytes(message.begin() + 100, message.end())));
      JexBlob full = mac.finishFullLength();
      EXPECT_EQ(full.getSize(), type == 1 ? 16u : type == 2 ? 20u : 32u);
      EXPECT_EQ(toHex(full), openSslHmacHex(type, key, message));
      // The helper returns only the first 16 bytes of the code, 32 hex digits. For MD5 that is the
      // whole code; for the other two types the rest is cut off.
      JexBlob cut = JexSecurityUtils::hmac(blobOf(key), blobOf(message), type);
      EXPECT_EQ(toHex(cut), openSslHmacHex(type, key, message).substr(0, 32));
    }
  }
}

TEST(JexDigestTest, Md5Helpers) {
  EXPECT_EQ(toHex(JexSecurityUtils::md5(blobOf(std::string("abc")))), "900150983cd24fb0d6963f7d28e17f72");
  JexHMAC mac(blobOf(std::string("k")), 2);
  // SHA-1 gives 20 bytes, so a request for 21 cannot be met and returns a null blob instead of a
  // filled-up or shortened one.
  EXPECT_TRUE(mac.finishToLength(21).isNull());
}

}  // namespace
