// Ciphers, digests and HMACs against published test vectors.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Security/Crypto/AesCipher.h"
#include "Qel/Security/Crypto/DesEdeCipher.h"
#include "Qel/Security/Crypto/Md5Hash.h"
#include "Qel/Security/Crypto/Md5Hmac.h"
#include "Qel/Security/Crypto/Sha1Hash.h"
#include "Qel/Security/Crypto/Sha1Hmac.h"
#include "Qel/Security/Crypto/Sha256Hash.h"
#include "Qel/Security/Crypto/Sha256Hmac.h"
#include "Qel/Security/SecretKeyGenerator.h"

using namespace Qel::Base;
using namespace Qel::Security;
using namespace Qel::Security::Crypto;

namespace {

// Turns each pair of hex digits into one byte: "2b7e" gives 0x2b, 0x7e. The test i + 1 < size
// drops an odd last digit and also holds for an empty string, where size - 1 would wrap around.
// Spaces must be removed first, see Strip.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Reads from position to limit without moving either, so a buffer can still be decrypted after it
// was printed. A null buffer becomes "<null>", which lets a failed cipher call show up as a
// readable mismatch instead of a crash.
std::string ToHex(const ByteBuffer* buffer) {
    if (buffer == nullptr) return "<null>";
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = buffer->GetPosition(); i < buffer->GetLimit(); ++i) {
        byte b = buffer->GetPointer()[i];
        // High half first: 0xa8 gives digits[10] and digits[8], so "a8".
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Makes a buffer that is ready to be read. Flip sets the limit to the end of what was written and
// the position to 0, so the remaining bytes are exactly the input. For empty input nothing is
// written, and the result has nothing remaining.
std::unique_ptr<ByteBuffer> Buffer(const std::string& bytes) {
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    if (!bytes.empty()) buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

// Wraps raw bytes as a key that the caller owns. EXPECT is used since ASSERT cannot be used in a
// function that returns a value. Callers often pass *Key(...) straight to SetKey; that temporary
// dies at the end of the statement, so the tests rely on SetKey having taken what it needs by
// then.
std::unique_ptr<ISecretKey> Key(const std::string& bytes) {
    SecretKeyGenerator generator;
    EXPECT_EQ(generator.Construct(*Buffer(bytes)), E_SUCCESS);
    return std::unique_ptr<ISecretKey>(generator.GenerateKeyN());
}

// One known answer, with all bytes written as hex. Key, plain and cipher may hold spaces, as the
// test strips them; iv goes to FromHex as it is and must have none.
struct CipherCase {
    const char* name;
    // Chooses the class: true for AesCipher, false for DesEdeCipher.
    bool aes;
    const char* transformation;
    const char* key;
    const char* iv;   // empty for ECB
    const char* plain;
    const char* cipher;
};

// NIST SP 800-38A F.1.1, F.2.1, F.2.5, F.5.1 (first block) and the
// SP 800-67 Triple-DES example.
const CipherCase kCipherCases[] = {
    {"Aes128Ecb", true, "ECB/128/NOPADDING", "2b7e151628aed2a6abf7158809cf4f3c", "", "6bc1bee22e409f96e93d7e117393172a",
     "3ad77bb40d7a3660a89ecaf32466ef97"},
    {"Aes128Cbc", true, "CBC/128/NOPADDING", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
    {"Aes256Cbc", true, "CBC/256/NOPADDING", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a", "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
    {"Aes128Ctr", true, "CTR/128/NOPADDING", "2b7e151628aed2a6abf7158809cf4f3c", "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
     "6bc1bee22e409f96e93d7e117393172a", "874d6191b620e3261bef6864990db6ce"},
    {"DesEdeEcb", false, "ECB/NOPADDING", "0123456789abcdef23456789abcdef01456789abcdef0123", "",
     "5468652071756663 6b2062726f776e20 666f78206a756d70", "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900"},
};

// Removes the spaces that group digits in the table. FromHex would not fail on them but would pair
// digits wrongly: "6663 6b20" would be cut into "66", "63", " 6", "b2" and give 66 63 06 b2.
std::string Strip(const char* hex) {
    std::string out;
    for (const char* p = hex; *p; ++p) {
        if (*p != ' ') out += *p;
    }
    return out;
}

class CipherVectorTest : public ::testing::TestWithParam<CipherCase> {};

TEST_P(CipherVectorTest, EncryptsToTheVectorAndBack) {
    const CipherCase& c = GetParam();
    // The cast gives both branches a common type; pointers to the two sibling classes would not
    // convert to each other.
    std::unique_ptr<BlockCipher> cipher(c.aes ? static_cast<BlockCipher*>(new AesCipher()) : new DesEdeCipher());
    ASSERT_EQ(cipher->Construct(String(c.transformation)), E_SUCCESS);
    auto key = Key(FromHex(Strip(c.key)));
    ASSERT_EQ(cipher->SetKey(*key), E_SUCCESS);
    // An ECB case has an empty iv, and the call is then skipped.
    if (*c.iv != '\0') ASSERT_EQ(cipher->SetInitialVector(*Buffer(FromHex(c.iv))), E_SUCCESS);
    std::unique_ptr<ByteBuffer> encrypted(cipher->EncryptN(*Buffer(FromHex(Strip(c.plain)))));
    // Compared before the null check, so that a failed encryption is reported as "<null>" beside
    // the expected bytes; the ASSERT after it then stops the test before the pointer is
    // dereferenced.
    EXPECT_EQ(ToHex(encrypted.get()), Strip(c.cipher));
    ASSERT_NE(encrypted, nullptr);
    // The same object decrypts its own output, which also shows that one key and vector serve both
    // directions.
    std::unique_ptr<ByteBuffer> decrypted(cipher->DecryptN(*encrypted));
    EXPECT_EQ(ToHex(decrypted.get()), Strip(c.plain));
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Published, CipherVectorTest, ::testing::ValuesIn(kCipherCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CipherTest, Pkcs7PaddingAddsAWholeBlockToAlignedInputAndRoundTrips) {
    AesCipher aes;
    ASSERT_EQ(aes.Construct(String("CBC/128/PKCS7PADDING"), CIPHER_ENCRYPT_DECRYPT), E_SUCCESS);
    auto key = Key(FromHex("2b7e151628aed2a6abf7158809cf4f3c"));
    aes.SetKey(*key);
    aes.SetInitialVector(*Buffer(FromHex("000102030405060708090a0b0c0d0e0f")));
    std::unique_ptr<ByteBuffer> encrypted(aes.EncryptN(*Buffer(FromHex("6bc1bee22e409f96e93d7e117393172a"))));
    ASSERT_NE(encrypted, nullptr);
    // PKCS#7 always adds at least one byte, so that the padding can be recognised and removed.
    // Sixteen bytes of input already fill a block, hence a second block of padding and 32 bytes in
    // all.
    EXPECT_EQ(encrypted->GetRemaining(), 32);
    // The first 32 hex digits are the first 16 bytes. They equal the unpadded CBC vector, because
    // the padding only enters the second block.
    EXPECT_EQ(ToHex(encrypted.get()).substr(0, 32), "7649abac8119b246cee98e9b12e9197d");

    // Empty, one byte and 100 bytes: with 8-byte blocks these pad to 8, 8 and 104 bytes.
    for (const std::string& text : {std::string(), std::string("x"), std::string(100, 'q')}) {
        DesEdeCipher des;
        ASSERT_EQ(des.Construct(String("CBC/PKCS7PADDING")), E_SUCCESS);
        auto desKey = Key(FromHex("0123456789abcdef23456789abcdef01456789abcdef0123"));
        des.SetKey(*desKey);
        des.SetInitialVector(*Buffer(FromHex("0001020304050607")));
        std::unique_ptr<ByteBuffer> sealed(des.EncryptN(*Buffer(text)));
        ASSERT_NE(sealed, nullptr);
        EXPECT_EQ(sealed->GetRemaining() % 8, 0);
        std::unique_ptr<ByteBuffer> opened(des.DecryptN(*sealed));
        ASSERT_NE(opened, nullptr) << text.size();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(opened->GetPointer()), opened->GetRemaining()), text);
    }
}

// Walks one AES object from unconstructed to usable and checks the refusal at each stage, so the
// order of the calls matters. GetLastResult is read right after the call it belongs to, before
// another platform call can replace it.
TEST(CipherTest, RefusesBadTransformationsKeysVectorsAndInput) {
    AesCipher aes;
    EXPECT_EQ(aes.Construct(String("CBC/100/PKCS7PADDING")), E_INVALID_ARG);
    EXPECT_EQ(aes.Construct(String("GCM/128/NOPADDING")), E_INVALID_ARG);
    // The padding part is missing; an AES transformation needs all three parts.
    EXPECT_EQ(aes.Construct(String("CBC/128")), E_INVALID_ARG);
    // The three failed Construct calls have left the object unconstructed, so this is an error of
    // state and not of input.
    std::unique_ptr<ByteBuffer> none(aes.EncryptN(*Buffer("abc")));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);

    // Succeeds on the object that refused three times before, and with lower-case names. The
    // encrypt-only mode chosen here is what makes the DecryptN further down fail.
    ASSERT_EQ(aes.Construct(String("cbc/128/pkcs7padding"), CIPHER_ENCRYPT), E_SUCCESS);
    // 24 bytes is a valid AES key length in general, but the transformation asked for 128 bits,
    // which is 16 bytes.
    EXPECT_EQ(aes.SetKey(*Key(std::string(24, 'k'))), E_INVALID_ARG);
    EXPECT_EQ(aes.SetKey(*Key(std::string(16, 'k'))), E_SUCCESS);
    // The key is set but CBC also needs a vector, so the call is still refused for its state.
    std::unique_ptr<ByteBuffer> noIv(aes.EncryptN(*Buffer("abc")));
    EXPECT_EQ(noIv, nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    // The vector must fill one AES block of 16 bytes.
    EXPECT_EQ(aes.SetInitialVector(*Buffer(std::string(8, 'v'))), E_INVALID_ARG);
    EXPECT_EQ(aes.SetInitialVector(*Buffer(std::string(16, 'v'))), E_SUCCESS);
    std::unique_ptr<ByteBuffer> encrypted(aes.EncryptN(*Buffer("abc")));
    ASSERT_NE(encrypted, nullptr);
    // The input is good ciphertext from the same object; only the direction is refused.
    std::unique_ptr<ByteBuffer> wrongWay(aes.DecryptN(*encrypted));
    EXPECT_EQ(wrongWay, nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_OPERATION);

    AesCipher strict;
    strict.Construct(String("ECB/128/NOPADDING"));
    strict.SetKey(*Key(std::string(16, 'k')));
    // Eleven bytes are not a whole block, and NOPADDING leaves nothing to fill it up with.
    std::unique_ptr<ByteBuffer> partial(strict.EncryptN(*Buffer("not sixteen")));
    EXPECT_EQ(partial, nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);

    // A wrong key shows as bad padding on decryption, never as success.
    AesCipher sealer, opener;
    sealer.Construct(String("ECB/128/PKCS7PADDING"));
    opener.Construct(String("ECB/128/PKCS7PADDING"));
    sealer.SetKey(*Key(std::string(16, 'a')));
    opener.SetKey(*Key(std::string(16, 'b')));
    // Twenty bytes are padded to two blocks, 32 bytes.
    std::unique_ptr<ByteBuffer> sealed(sealer.EncryptN(*Buffer(std::string(20, 'p'))));
    ASSERT_NE(sealed, nullptr);
    std::unique_ptr<ByteBuffer> opened(opener.DecryptN(*sealed));
    // Unpadding checks only the form of the last bytes: a garbled block that ends in 0x01 would
    // pass as one byte of padding. Both outcomes are therefore accepted, as long as a returned
    // buffer does not hold the plaintext.
    if (opened == nullptr) {
        EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    } else {
        EXPECT_NE(std::string(reinterpret_cast<const char*>(opened->GetPointer()), opened->GetRemaining()),
                  std::string(20, 'p'));
    }

    DesEdeCipher des;
    // A Triple-DES transformation has no key size part, unlike the AES ones; the length of the key
    // given to SetKey decides.
    EXPECT_EQ(des.Construct(String("CBC/128/PKCS7PADDING")), E_INVALID_ARG);
    ASSERT_EQ(des.Construct(String("CBC/PKCS7PADDING")), E_SUCCESS);
    // Keys of 15 and 20 bytes are refused; the accepted lengths, 16 and 24, are used in
    // DesEdeKeysAndVectorsMatchTheCommandLineTool.
    EXPECT_EQ(des.SetKey(*Key(std::string(15, 'k'))), E_INVALID_ARG);
    EXPECT_EQ(des.SetKey(*Key(std::string(20, 'k'))), E_INVALID_ARG);
    // A 16-byte vector fits neither the 8-byte block nor the 24-byte key-sized form.
    EXPECT_EQ(des.SetInitialVector(*Buffer(std::string(16, 'v'))), E_INVALID_ARG);
}

// What the command-line tool makes of the same key, vector and input.
std::string OpensslEncrypt(const std::string& cipher, const std::string& keyHex, const std::string& ivHex,
                           const std::string& plain) {
    // Must be a writable array, since mkstemp replaces the X characters with the name it chose.
    char path[] = "/tmp/qel-des-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0) return "<no temp file>";
    // A short write counts as a failure; the tool would otherwise encrypt only part of the input.
    bool written = ::write(fd, plain.data(), plain.size()) == static_cast<ssize_t>(plain.size());
    ::close(fd);
    // The failure texts are not hex, so the caller's comparison fails and prints the reason.
    std::string out = "<write failed>";
    if (written) {
        // With -K and -iv the tool takes raw key and vector, so it derives nothing from a
        // password, and it pads with PKCS#7 by default. In od, -v keeps repeated lines from being
        // folded into "*", and tr removes spaces and line ends, which gives the same form as
        // ToHex. The doubled backslash leaves \n for tr to interpret.
        std::string command = "openssl enc -" + cipher + " -K " + keyHex + " -iv " + ivHex + " -in " + path +
                              " | od -An -v -tx1 | tr -d ' \\n'";
        out.clear();
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            // The size is no limit on the output; the loop appends chunk after chunk until fread
            // returns 0.
            char chunk[256];
            std::size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
            ::pclose(pipe);
        }
    }
    ::unlink(path);
    return out;
}

// Three-key and two-key keys, with an 8-byte vector and with a key-sized
// 24-byte one (whose first 8 bytes are the vector).
TEST(CipherTest, DesEdeKeysAndVectorsMatchTheCommandLineTool) {
    // Keys of 48 hex digits are 24 bytes, three DES keys; those of 32 digits are 16 bytes, two
    // keys with the first used again as the third. The tool has a separate cipher name for each
    // form. Two rows that share a key also share the first 8 bytes of the vector, so a result that
    // depended on the later bytes would differ from the tool's.
    const struct {
        const char* key;
        const char* iv;
        const char* opensslCipher;
    } cases[] = {
        {"0123456789abcdef23456789abcdef01456789abcdef0123", "0001020304050607", "des-ede3-cbc"},
        {"0123456789abcdef23456789abcdef01456789abcdef0123", "0001020304050607f0f1f2f3f4f5f6f7e0e1e2e3e4e5e6e7",
         "des-ede3-cbc"},
        {"0123456789abcdef23456789abcdef01", "a1b2c3d4e5f60718", "des-ede-cbc"},
        {"0123456789abcdef23456789abcdef01", "a1b2c3d4e5f60718ffffffffffffffff0000000000000000", "des-ede-cbc"},
    };
    // One, 23 and 64 bytes become 8, 24 and 72: nearly a whole block of padding, a single byte of
    // it, and a full extra block.
    for (const std::string& plain : {std::string("x"), std::string("twenty-three characters"), std::string(64, 'z')}) {
        for (const auto& c : cases) {
            DesEdeCipher des;
            ASSERT_EQ(des.Construct(String("CBC/PKCS7PADDING")), E_SUCCESS);
            ASSERT_EQ(des.SetKey(*Key(FromHex(c.key))), E_SUCCESS) << c.key;
            ASSERT_EQ(des.SetInitialVector(*Buffer(FromHex(c.iv))), E_SUCCESS) << c.iv;
            std::unique_ptr<ByteBuffer> sealed(des.EncryptN(*Buffer(plain)));
            // The tool gets only the first 16 hex digits, 8 bytes, of the vector, while the cipher
            // was given the whole of it.
            EXPECT_EQ(ToHex(sealed.get()), OpensslEncrypt(c.opensslCipher, c.key, std::string(c.iv, 16), plain))
                << c.key << " " << c.iv << " " << plain.size();
            ASSERT_NE(sealed, nullptr);
            std::unique_ptr<ByteBuffer> opened(des.DecryptN(*sealed));
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(opened->GetPointer()), opened->GetRemaining()), plain);
        }
    }
}

// A cipher object used pass after pass starts each pass afresh from its key
// and vector: the same bytes every time and in either direction, a refused
// pass leaves nothing behind, a new key or vector counts from the next pass.
TEST(CipherTest, EveryPassStartsAfreshFromTheKeyAndVector) {
    // Thirty-seven bytes, so PKCS#7 fills up to 48, three AES blocks, which is 96 hex digits.
    const std::string plain = "thirty-seven bytes of a chat message.";
    // The reference: a new cipher object that is used for one pass only and so can carry nothing
    // over from an earlier one.
    auto fresh = [&](const std::string& key, const std::string& iv) {
        AesCipher once;
        once.Construct(String("CBC/128/PKCS7PADDING"), CIPHER_ENCRYPT);
        once.SetKey(*Key(key));
        once.SetInitialVector(*Buffer(iv));
        std::unique_ptr<ByteBuffer> sealed(once.EncryptN(*Buffer(plain)));
        return ToHex(sealed.get());
    };
    AesCipher aes;
    ASSERT_EQ(aes.Construct(String("CBC/128/PKCS7PADDING")), E_SUCCESS);
    aes.SetKey(*Key(std::string(16, 'k')));
    aes.SetInitialVector(*Buffer(std::string(16, 'v')));
    const std::string expected = fresh(std::string(16, 'k'), std::string(16, 'v'));
    ASSERT_EQ(expected.size(), 2u * 48);
    // Each round encrypts, decrypts and then has a decryption refused, so from the second round on
    // the encryption follows a failed pass.
    for (int pass = 0; pass < 3; ++pass) {
        std::unique_ptr<ByteBuffer> sealed(aes.EncryptN(*Buffer(plain)));
        ASSERT_NE(sealed, nullptr);
        EXPECT_EQ(sealed->GetPosition(), 0);
        EXPECT_EQ(ToHex(sealed.get()), expected) << pass;
        std::unique_ptr<ByteBuffer> opened(aes.DecryptN(*sealed));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(opened->GetPointer()), opened->GetRemaining()), plain);
        // 40 of the 48 bytes are two and a half blocks, which no padding rule can accept.
        std::unique_ptr<ByteBuffer> cut(aes.DecryptN(*Buffer(FromHex(expected).substr(0, 40))));
        EXPECT_EQ(cut, nullptr) << "not whole blocks";
        EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    }
    // Only the key changes; the expected value uses the old vector, so SetKey must leave the
    // vector in place.
    aes.SetKey(*Key(std::string(16, 'K')));
    std::unique_ptr<ByteBuffer> rekeyed(aes.EncryptN(*Buffer(plain)));
    EXPECT_EQ(ToHex(rekeyed.get()), fresh(std::string(16, 'K'), std::string(16, 'v')));
    // The reverse case: only the vector changes and the new key stays.
    aes.SetInitialVector(*Buffer(std::string(16, 'V')));
    std::unique_ptr<ByteBuffer> moved(aes.EncryptN(*Buffer(plain)));
    EXPECT_EQ(ToHex(moved.get()), fresh(std::string(16, 'K'), std::string(16, 'V')));

    // A counter mode's counter starts again at the vector in every pass.
    AesCipher ctr;
    ASSERT_EQ(ctr.Construct(String("CTR/128/NOPADDING")), E_SUCCESS);
    ctr.SetKey(*Key(FromHex("2b7e151628aed2a6abf7158809cf4f3c")));
    ctr.SetInitialVector(*Buffer(FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff")));
    // If the counter ran on from the first pass, the second would use other key stream bytes and
    // give a different result.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<ByteBuffer> sealed(ctr.EncryptN(*Buffer(FromHex("6bc1bee22e409f96e93d7e117393172a"))));
        EXPECT_EQ(ToHex(sealed.get()), "874d6191b620e3261bef6864990db6ce") << pass;
    }
}

// Ciphers, digests and HMACs made on several threads at once (the first use
// of an algorithm among them) give the same bytes as on one.
TEST(CryptoThreadsTest, ThreadsAtOnceGiveTheVectors) {
    // One slot for each thread. A thread writes only its own slot and the vector is not resized
    // while they run, so no lock is needed.
    std::vector<std::string> failures(6);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < failures.size(); ++t) {
        // t is captured by value, since the loop changes it while the threads start.
        threads.emplace_back([t, &failures] {
            // Stops at the first round that recorded a failure, which keeps its text from being
            // overwritten by a later round.
            for (int round = 0; round < 20 && failures[t].empty(); ++round) {
                Sha256Hmac hmac;
                hmac.SetKey(*Key("Jefe"));
                std::unique_ptr<ByteBuffer> mac(hmac.GetHmacN(*Buffer("what do ya want for nothing?")));
                if (ToHex(mac.get()) != "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843")
                    failures[t] = "hmac " + ToHex(mac.get());
                Md5Hash md5;
                std::unique_ptr<ByteBuffer> digest(md5.GetHashN(*Buffer("abc")));
                if (ToHex(digest.get()) != "900150983cd24fb0d6963f7d28e17f72") failures[t] = "md5 " + ToHex(digest.get());
                DesEdeCipher des;
                des.Construct(String("ECB/NOPADDING"));
                des.SetKey(*Key(FromHex("0123456789abcdef23456789abcdef01456789abcdef0123")));
                // This is the first block of the DesEdeEcb case. ECB encrypts blocks
                // independently, so the result is the first 8 bytes of that case's ciphertext.
                std::unique_ptr<ByteBuffer> sealed(des.EncryptN(*Buffer(FromHex("5468652071756663"))));
                if (ToHex(sealed.get()) != "a826fd8ce53b855f") failures[t] = "des " + ToHex(sealed.get());
            }
        });
    }
    // All threads are joined before the slots are read.
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

struct DigestCase {
    const char* name;
    int kind;   // 0 MD5, 1 SHA-1, 2 SHA-256
    // Plain bytes and not hex, unlike the cipher table; only the expected digest is hex.
    std::string input;
    const char* digest;
};

// A kind other than 0 or 1 gives SHA-256, so a new algorithm needs its own line here.
std::unique_ptr<IHash> NewHash(int kind) {
    if (kind == 0) return std::make_unique<Md5Hash>();
    if (kind == 1) return std::make_unique<Sha1Hash>();
    return std::make_unique<Sha256Hash>();
}

// RFC 1321, FIPS 180-2 appendix examples.
const DigestCase kDigestCases[] = {
    {"Md5Empty", 0, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"Md5Abc", 0, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"Sha1Abc", 1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"Sha1TwoBlocks", 1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"Sha256Abc", 2, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
};

class DigestVectorTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestVectorTest, OneShotAndInPartsGiveTheVector) {
    const DigestCase& c = GetParam();
    auto hash = NewHash(c.kind);
    std::unique_ptr<ByteBuffer> once(hash->GetHashN(*Buffer(c.input)));
    EXPECT_EQ(ToHex(once.get()), c.digest);

    // Uses the object that has just made the one-shot digest; Initialize must clear whatever that
    // left behind.
    ASSERT_EQ(hash->Initialize(), E_SUCCESS);
    // "abc" is split into "a" and "bc". For the empty input both halves are empty, so an Update
    // with no bytes must not change the digest.
    std::size_t half = c.input.size() / 2;
    hash->Update(*Buffer(c.input.substr(0, half)));
    hash->Update(*Buffer(c.input.substr(half)));
    std::unique_ptr<ByteBuffer> parts(hash->FinalizeN());
    EXPECT_EQ(ToHex(parts.get()), c.digest);
    // FinalizeN has closed the message, so further bytes are refused instead of starting a new one
    // silently.
    EXPECT_EQ(hash->Update(*Buffer("late")), E_INVALID_STATE);
}

INSTANTIATE_TEST_SUITE_P(Published, DigestVectorTest, ::testing::ValuesIn(kDigestCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HmacCase {
    const char* name;
    // Uses the same numbers as DigestCase: 0 MD5, 1 SHA-1, 2 SHA-256.
    int kind;
    // Raw bytes in a std::string, because several keys are runs of a byte that is not text.
    std::string key;
    std::string data;
    const char* mac;
};

std::unique_ptr<IHmac> NewHmac(int kind) {
    if (kind == 0) return std::make_unique<Md5Hmac>();
    if (kind == 1) return std::make_unique<Sha1Hmac>();
    return std::make_unique<Sha256Hmac>();
}

// RFC 2202 cases 1, 2 and 6 (a key longer than a block); RFC 4231 cases 1 and 2.
const HmacCase kHmacCases[] = {
    {"Md5Case1", 0, std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
    {"Sha1Case1", 1, std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
    {"Sha1Case2", 1, "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
    {"Sha1Case6", 1, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
     "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
    {"Sha256Case1", 2, std::string(20, '\x0b'), "Hi There",
     "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
    {"Sha256Case2", 2, "Jefe", "what do ya want for nothing?",
     "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
};

class HmacVectorTest : public ::testing::TestWithParam<HmacCase> {};

TEST_P(HmacVectorTest, GivesTheVector) {
    const HmacCase& c = GetParam();
    auto hmac = NewHmac(c.kind);
    auto key = Key(c.key);
    ASSERT_EQ(hmac->SetKey(*key), E_SUCCESS);
    std::unique_ptr<ByteBuffer> mac(hmac->GetHmacN(*Buffer(c.data)));
    EXPECT_EQ(ToHex(mac.get()), c.mac);
}

INSTANTIATE_TEST_SUITE_P(Published, HmacVectorTest, ::testing::ValuesIn(kHmacCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the bytes from the buffer's position to its limit are signed; an
// empty remainder is a message of no bytes.
TEST(HmacTest, SignsTheRemainingBytes) {
    Sha1Hmac hmac;
    ASSERT_EQ(hmac.SetKey(*Key("Jefe")), E_SUCCESS);
    std::unique_ptr<ByteBuffer> data(Buffer("skip:what do ya want for nothing?"));
    // Skips the five bytes of "skip:". What remains is the message of Sha1Case2, so the same MAC
    // is expected.
    data->SetPosition(5);
    std::unique_ptr<ByteBuffer> mac(hmac.GetHmacN(*data));
    EXPECT_EQ(ToHex(mac.get()), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(data->GetPosition(), 5) << "the input is left as it was";
    // With the position at the limit nothing remains, yet this must give a real MAC and not an
    // error.
    data->SetPosition(data->GetLimit());
    mac.reset(hmac.GetHmacN(*data));
    EXPECT_EQ(ToHex(mac.get()), "09d9e59d72239e62a8155c583d52743de9b7231a") << "HMAC-SHA1 of nothing under \"Jefe\"";
}

TEST(HmacTest, NeedsAKey) {
    Sha1Hmac hmac;
    // Without a key the call must give null and a state error, not a MAC made with some default
    // key.
    std::unique_ptr<ByteBuffer> mac(hmac.GetHmacN(*Buffer("data")));
    EXPECT_EQ(mac, nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
}

TEST(SecretKeyGeneratorTest, CopiesGivenBytesOrMakesRandomOnes) {
    SecretKeyGenerator empty;
    EXPECT_EQ(empty.Construct(*Buffer("")), E_INVALID_ARG);
    // The refused Construct leaves the generator without key material, so it hands out null.
    std::unique_ptr<ISecretKey> none(empty.GenerateKeyN());
    EXPECT_EQ(none, nullptr);

    auto key = Key("0123456789abcdef");
    std::unique_ptr<ByteBuffer> encoded(key->GetEncodedN());
    // The ASCII codes of the sixteen characters: '0' is 30 and 'f' is 66.
    EXPECT_EQ(ToHex(encoded.get()), "30313233343536373839616263646566");

    SecretKeyGenerator random;
    EXPECT_EQ(random.Construct(0), E_INVALID_ARG);
    ASSERT_EQ(random.Construct(16), E_SUCCESS);
    // Both keys come from one generator, so each call must draw new bytes. Two random 16-byte keys
    // match by chance once in 2^128, which is why the test can demand that they differ.
    std::unique_ptr<ISecretKey> a(random.GenerateKeyN()), b(random.GenerateKeyN());
    std::unique_ptr<ByteBuffer> ea(a->GetEncodedN()), eb(b->GetEncodedN());
    EXPECT_EQ(ea->GetRemaining(), 16);
    EXPECT_NE(ToHex(ea.get()), ToHex(eb.get()));
}

}  // namespace
