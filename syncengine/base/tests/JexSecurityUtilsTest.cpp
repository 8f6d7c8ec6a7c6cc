// AES against FIPS 197 and OpenSSL, the sealed blob format opened
// independently with OpenSSL, the random generator, the key derivation and
// the challenge answer, and X25519 against RFC 7748.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

#include "JexCryptoTestSupport.h"
#include "JexCurve25519.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"

namespace {

// Checks the AES, key derivation, challenge and X25519 code against published vectors and against
// OpenSSL, which serves as an independent second implementation. The tests rebuild the expected
// bytes themselves, such as chained CBC blocks, the sealed blob layout or the hash input, and
// compare them with what JexSecurityUtils returns. The master key setting is static state, so the
// fixture sets it before each of its tests and clears it afterwards. Tests that use only static
// functions run without the fixture.
const char kTestMasterKey[] = "00112233445566778899aabbccddeeff";

// Padding is off, so in must be a whole number of 16-byte blocks. The spare block in out covers
// the room OpenSSL may use during an update, and the result is cut to the bytes written.
Bytes openSslCbc(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& in) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  Bytes out(in.size() + 16);
  int n = 0, m = 0;
  EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
  EVP_CipherFinal_ex(ctx, out.data() + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(n + m);
  return out;
}

TEST(JexSecurityUtilsTest, AesFips197Vectors) {
  const Bytes plain = fromHex("00112233445566778899aabbccddeeff");
  // One 32-byte key serves the three sizes: 128 bits use its first 16 bytes, 192 the first 24.
  const Bytes key = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const struct {
    int bits;
    std::string cipher;
  } cases[] = {{128, "69c4e0d86a7b0430d8cdb78070b4c55a"}, {192, "dda97ca4864cdfe06eaf70a0ec0d7191"}, {256, "8ea2b7ca516745bfeafc49904b496089"}};
  for (const auto& c : cases) {
    // 60 words hold the largest schedule: 256 bits take 14 rounds, and 4 * (14 + 1) = 60.
    uint32_t roundKeys[60];
    int rounds = JexSecurityUtils::aesSetUpEncryptionKey(key.data(), roundKeys, c.bits);
    EXPECT_EQ(rounds, c.bits / 32 + 6);
    uint8_t out[16];
    JexSecurityUtils::aesEncryptBlock(roundKeys, rounds, plain.data(), out);
    EXPECT_EQ(toHex(out, 16), c.cipher);
    rounds = JexSecurityUtils::aesSetUpDecryptionKey(key.data(), roundKeys, c.bits);
    uint8_t back[16];
    JexSecurityUtils::aesDecryptBlock(roundKeys, rounds, out, back);
    EXPECT_EQ(toHex(back, 16), toHex(plain));
  }
  uint32_t roundKeys[60];
  EXPECT_EQ(JexSecurityUtils::aesSetUpEncryptionKey(key.data(), roundKeys, 64), 0);
}

TEST(JexSecurityUtilsTest, CbcMatchesOpenSslAndWorksInPlace) {
  const Bytes key = patternBytes(16, 3), iv = patternBytes(16, 4), data = patternBytes(100, 5);
  // 100 bytes are six whole blocks, 96 bytes, plus 4; only the whole blocks are compared, and the
  // 0xEE fill shows that byte 96 was not written.
  Bytes whole(data.begin(), data.begin() + 96);
  Bytes out(100, 0xEE);
  ASSERT_TRUE(JexSecurityUtils::encrypt_Rijndael_128_CBC(out.data(), key.data(), iv.data(), data.data(), 100));
  EXPECT_EQ(toHex(Bytes(out.begin(), out.begin() + 96)), toHex(openSslCbc(true, key, iv, whole)));
  EXPECT_EQ(out[96], 0xEE);  // the remainder is ignored
  Bytes inPlace(out.begin(), out.begin() + 96);
  // In place, each ciphertext block is overwritten by its plaintext although the next block still
  // needs it for chaining, so the function has to save it first.
  ASSERT_TRUE(JexSecurityUtils::decrypt_Rijndael_128_CBC(inPlace.data(), key.data(), iv.data(), inPlace.data(), 96));
  EXPECT_EQ(inPlace, whole);
}

// The whole-block runs (the processor's instructions where it has them)
// against the block function chained by hand, for every key size, over a
// length that is not a multiple of the four blocks decrypted side by side.
TEST(JexSecurityUtilsTest, CbcRunsMatchTheChainedBlockFunctionForEveryKeySize) {
  const Bytes key = patternBytes(32, 7), iv = patternBytes(16, 8), data = patternBytes(16 * 13, 9);
  for (int bits : {128, 192, 256}) {
    SCOPED_TRACE(bits);
    uint32_t roundKeys[60];
    const int rounds = JexSecurityUtils::aesSetUpEncryptionKey(key.data(), roundKeys, bits);
    Bytes expected(data.size());
    uint8_t chain[16];
    std::copy(iv.begin(), iv.end(), chain);
    for (size_t b = 0; b < 13; ++b) {
      // chain holds the previous ciphertext block, or the IV at the start; after the XOR it is
      // encrypted in place and becomes this block's output.
      for (int i = 0; i < 16; ++i) chain[i] ^= data[16 * b + i];
      JexSecurityUtils::aesEncryptBlock(roundKeys, rounds, chain, chain);
      std::copy(chain, chain + 16, expected.begin() + 16 * b);
    }
    Bytes run(data.size());
    uint8_t runChain[16];
    std::copy(iv.begin(), iv.end(), runChain);
    // Split into 5 and 8 blocks, so the second call continues at byte 5 * 16 = 80. runChain must
    // carry the last ciphertext block from the first call into the second, or the outputs part
    // from block 5 on.
    JexSecurityUtils::aesEncryptCbcBlocks(roundKeys, rounds, runChain, data.data(), run.data(), 5);
    JexSecurityUtils::aesEncryptCbcBlocks(roundKeys, rounds, runChain, data.data() + 80, run.data() + 80, 8);
    EXPECT_EQ(toHex(run), toHex(expected));
    EXPECT_EQ(toHex(runChain, 16), toHex(chain, 16));
    std::copy(iv.begin(), iv.end(), runChain);
    JexSecurityUtils::aesDecryptCbcBlocks(roundKeys, rounds, runChain, run.data(), run.data(), 13);
    EXPECT_EQ(run, data);
    EXPECT_EQ(toHex(runChain, 16), toHex(chain, 16));
  }
}

// googletest constructs utils before SetUp runs, thus before the setting is made; the master key
// test builds its own contexts afterwards. TearDown clears the static setting so that it does not
// reach later tests.
class SecurityContextTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(JexSecurityUtils::setMasterKeySetting(kTestMasterKey)); }
  void TearDown() override { JexSecurityUtils::setMasterKeySetting(nullptr); }
  JexSecurityUtils utils;
};

TEST_F(SecurityContextTest, MasterKeyComesFromTheSetting) {
  JexSecurityUtils context;
  EXPECT_EQ(toHex(context.getQUILLONKey()), kTestMasterKey);
  // Too short, then the right length with characters that are not hex. A rejected setting also
  // discards the earlier key, as the context made next has none.
  EXPECT_FALSE(JexSecurityUtils::setMasterKeySetting("0011"));
  EXPECT_FALSE(JexSecurityUtils::setMasterKeySetting("zz112233445566778899aabbccddeeff"));
  JexSecurityUtils unset;
  EXPECT_TRUE(unset.getQUILLONKey().isNull());
}

TEST_F(SecurityContextTest, SealedBlobOpensWithOpenSsl) {
  const Bytes key = patternBytes(16, 11);
  for (size_t n : {0, 1, 15, 16, 17, 100}) {
    SCOPED_TRACE(n);
    Bytes data = patternBytes(n, 12);
    JexBlob sealed = utils.encryptAES(blobOf(key), blobOf(data));
    // Padding is added even to full blocks: n = 16 gives 16 bytes, n = 17 gives 15, so the sealed
    // size, here 64 in both cases, is a multiple of 16.
    size_t pad = 16 - n % 16;
    ASSERT_EQ(sealed.getSize(), n + 32 + pad);
    // With a zero IV the plaintext is a leading 16-byte block, the HMAC-MD5 of the data under the
    // same key, the data, and padding bytes that each hold the pad length.
    Bytes plain = openSslCbc(false, key, Bytes(16, 0), bytesOf(sealed));
    uint8_t mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_md5(), key.data(), 16, data.data(), data.size(), mac, &macLength);
    EXPECT_EQ(toHex(Bytes(plain.begin() + 16, plain.begin() + 32)), toHex(mac, 16));
    EXPECT_EQ(Bytes(plain.begin() + 32, plain.begin() + 32 + n), data);
    EXPECT_EQ(Bytes(plain.end() - pad, plain.end()), Bytes(pad, static_cast<uint8_t>(pad)));
    EXPECT_EQ(bytesOf(utils.decryptAES(blobOf(key), sealed)), data);
  }
}

TEST_F(SecurityContextTest, DamagedBlobsAreRefused) {
  const JexBlob key = blobOf(patternBytes(16, 13));
  const Bytes data = patternBytes(20, 14);
  const Bytes sealed = bytesOf(utils.encryptAES(key, blobOf(data)));
  // Flipping one bit anywhere must be noticed, even in the leading block: through the CBC
  // chaining, a change in byte 0 also alters byte 16 of the plaintext, where the HMAC begins.
  for (size_t i = 0; i < sealed.size(); ++i) {
    Bytes damaged = sealed;
    damaged[i] ^= 0x01;
    EXPECT_TRUE(utils.decryptAES(key, blobOf(damaged)).isNull()) << "byte " << i;
  }
  EXPECT_TRUE(utils.decryptAES(key, blobOf(Bytes(sealed.begin(), sealed.end() - 1))).isNull());
  EXPECT_TRUE(utils.decryptAES(key, blobOf(Bytes(16, 0))).isNull());
  EXPECT_TRUE(utils.decryptAES(blobOf(patternBytes(15)), blobOf(sealed)).isNull());
  EXPECT_TRUE(utils.encryptAES(blobOf(patternBytes(15)), blobOf(data)).isNull());
}

TEST_F(SecurityContextTest, IvCounterAdvancesAndWrapsToOne) {
  const JexBlob key = blobOf(patternBytes(16, 15));
  const JexBlob data = blobOf(patternBytes(5));
  EXPECT_NE(toHex(utils.encryptAES(key, data)), toHex(utils.encryptAES(key, data)));
  uint8_t iv[16];
  // The two seals above took one step each, so 253 more bring the counter to 255; the next step
  // skips 0 and gives 1.
  for (int i = 0; i < 253; ++i) utils.nextIV(iv);
  EXPECT_EQ(iv[0], 255);
  utils.nextIV(iv);
  EXPECT_EQ(iv[0], 1);
}

TEST_F(SecurityContextTest, RandomData) {
  EXPECT_EQ(utils.getRandomData(0).getSize(), 0u);
  JexBlob a = utils.getRandomData(40), b = utils.getRandomData(40);
  EXPECT_EQ(a.getSize(), 40u);
  EXPECT_NE(toHex(a), toHex(b));
  // Far past a reseed, the output keeps coming.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(utils.getRandomData(200000).getSize(), 200000u);
}

struct FakeAddress {
  uint32_t network, host;
  // The key derivation needs only this method from an address type here. The bytes are hashed, so
  // network has to come before host, and a failed write is passed on.
  JexResult serialize(JexOutputStream* out) const {
    JexResult r = out->writeInt(network);
    return JexFailed(r) ? r : out->writeInt(host);
  }
};

std::string sha256Prefix(const Bytes& input) {
  uint8_t out[32];
  unsigned int n = 0;
  EVP_Digest(input.data(), input.size(), out, &n, EVP_sha256(), nullptr);
  return toHex(out, 16);
}

TEST(JexSecurityUtilsKdfTest, DerivedKeyAndChallengeAnswer) {
  const Bytes secret = patternBytes(32, 21), info = patternBytes(7, 22);
  // The hash input is the number 1 in four big-endian bytes, the secret, the info and 12 label
  // bytes; a change in order or width gives a different key.
  Bytes input = {0, 0, 0, 1};
  input.insert(input.end(), secret.begin(), secret.end());
  input.insert(input.end(), info.begin(), info.end());
  input.insert(input.end(), JEX_KEY_DERIVATION_LABEL, JEX_KEY_DERIVATION_LABEL + 12);
  EXPECT_EQ(toHex(JexSecurityUtils::deriveAESKey(blobOf(secret), blobOf(info))), sha256Prefix(input));
  // Null addresses add nothing to the input; the template argument is spelled out because it
  // cannot be deduced from nullptr.
  EXPECT_EQ(toHex(JexSecurityUtils::deriveAESKey<FakeAddress>(blobOf(secret), blobOf(info), nullptr, nullptr)), sha256Prefix(input));
  FakeAddress a{0x01020304, 0x05060708}, b{0x0A0B0C0D, 0x0E0F1011};
  Bytes withAddresses = input;
  for (uint8_t byte : fromHex("01020304050607080a0b0c0d0e0f1011")) withAddresses.push_back(byte);
  EXPECT_EQ(toHex(JexSecurityUtils::deriveAESKey(blobOf(secret), blobOf(info), &a, &b)), sha256Prefix(withAddresses));

  const Bytes key = patternBytes(16, 23);
  for (size_t length : {0, 5, 64}) {
    Bytes challenge = patternBytes(length, 24);
    Bytes labelled(JEX_AUTH_CHALLENGE_LABEL, JEX_AUTH_CHALLENGE_LABEL + 9);
    labelled.insert(labelled.end(), challenge.begin(), challenge.end());
    uint8_t mac[32];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), 16, labelled.data(), labelled.size(), mac, &n);
    JexBlob answer = JexSecurityUtils::getAuthChallengeResponse(blobOf(key), blobOf(challenge));
    EXPECT_EQ(answer.getSize(), 32u);
    EXPECT_EQ(toHex(answer), toHex(mac, 32));
  }
}

Bytes x25519(const Bytes& scalar, const Bytes& u) {
  Bytes out(32);
  curve25519(out.data(), scalar.data(), u.data());
  return out;
}

TEST(JexCurve25519Test, Rfc7748Vectors) {
  // Section 5.2; the second u-coordinate has its top bit set.
  EXPECT_EQ(toHex(x25519(fromHex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4"),
                         fromHex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c"))),
            "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552");
  EXPECT_EQ(toHex(x25519(fromHex("4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d"),
                         fromHex("e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493"))),
            "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957");
  // The iterated vector: k and u start at 9.
  Bytes k(32, 0), u(32, 0);
  k[0] = u[0] = 9;
  for (int i = 1; i <= 1000; ++i) {
    Bytes next = x25519(k, u);
    u = k;
    k = next;
    if (i == 1) EXPECT_EQ(toHex(k), "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079");
  }
  EXPECT_EQ(toHex(k), "684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51");
}

TEST(JexCurve25519Test, Rfc7748KeyAgreement) {
  Bytes alice = fromHex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
  Bytes bob = fromHex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
  Bytes alicePublic(32), bobPublic(32);
  keygen25519(alice.data(), alicePublic.data());
  keygen25519(bob.data(), bobPublic.data());
  EXPECT_EQ(toHex(alicePublic), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
  EXPECT_EQ(toHex(bobPublic), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
  // keygen25519 clamps the private key in place: in hex, the first byte 77 becomes 70 and the
  // last, 2a, becomes 6a. Keep a copy if the original is needed.
  EXPECT_EQ(alice[0] & 7, 0);
  EXPECT_EQ(alice[31] & 0xC0, 0x40);
  JexBlob s1 = JexSecurityUtils::generateCurve25519SharedSecret(blobOf(alice), blobOf(bobPublic));
  JexBlob s2 = JexSecurityUtils::generateCurve25519SharedSecret(blobOf(bob), blobOf(alicePublic));
  EXPECT_EQ(toHex(s1), "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
  EXPECT_EQ(toHex(s2), toHex(s1));
}

TEST_F(SecurityContextTest, GeneratedPairsAgreeWithOpenSsl) {
  // Index 0 receives the private key and index 1 the public one.
  JexBlob keys[2];
  ASSERT_TRUE(utils.generateCurve25519KeyPair(keys));
  ASSERT_EQ(keys[0].getSize(), 32u);
  EVP_PKEY* peer = nullptr;
  EVP_PKEY_CTX* gen = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
  EVP_PKEY_keygen_init(gen);
  EVP_PKEY_keygen(gen, &peer);
  EVP_PKEY_CTX_free(gen);
  Bytes peerPublic(32);
  size_t n = 32;
  EVP_PKEY_get_raw_public_key(peer, peerPublic.data(), &n);
  EVP_PKEY* mine = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, keys[1].getData(), 32);
  EVP_PKEY_CTX* derive = EVP_PKEY_CTX_new(peer, nullptr);
  EVP_PKEY_derive_init(derive);
  EVP_PKEY_derive_set_peer(derive, mine);
  Bytes expected(32);
  // The length is read as the buffer size and then written as the result size, so it is set again
  // before this call.
  n = 32;
  EVP_PKEY_derive(derive, expected.data(), &n);
  EVP_PKEY_CTX_free(derive);
  EVP_PKEY_free(mine);
  EVP_PKEY_free(peer);
  EXPECT_EQ(toHex(JexSecurityUtils::generateCurve25519SharedSecret(keys[0], blobOf(peerPublic))), toHex(expected));
}

// Refusal shows as a null blob, so callers must test isNull before using the secret. A 31-byte
// public key and an empty private key miss the required 32 bytes.
TEST(JexCurve25519Test, ZeroAndWrongSizedKeysAreRefused) {
  Bytes priv = patternBytes(32, 31);
  EXPECT_TRUE(JexSecurityUtils::generateCurve25519SharedSecret(blobOf(priv), blobOf(Bytes(32, 0))).isNull());
  EXPECT_TRUE(JexSecurityUtils::generateCurve25519SharedSecret(blobOf(priv), blobOf(Bytes(31, 9))).isNull());
  EXPECT_TRUE(JexSecurityUtils::generateCurve25519SharedSecret(JexBlob(), blobOf(Bytes(32, 9))).isNull());
}

}  // namespace
