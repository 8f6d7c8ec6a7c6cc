// Encrypted files on real files: sizes and padding on disk, random access,
// shrinking and growing, damaged files refused, and the block format opened
// independently with OpenSSL.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/resource.h>

#include <csignal>

#include <fstream>
#include <memory>
#include <string>

#include "JexCryptoTestSupport.h"
#include "JexEncryptedFile.h"
#include "JexSecurityLabels.h"
#include "qeltest/QelTest.h"

namespace {

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Gives each test an encrypted file over a real one. The path /Home/secret.bin and the host path
// used by onDisk and writeDisk name the same file, so the stored bytes can be inspected or
// replaced without going through the encryption.
class EncryptedFileTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    m_wrapped.reset(JexAbstractFile::instantiate(u"/Home/secret.bin"));
    m_file.reset(new JexEncryptedFile(m_wrapped.get(), kKey, 16));
  }
  void TearDown() override {
    // The encrypted file works through a raw pointer to the wrapped one, so it has to go first.
    m_file.reset();
    m_wrapped.reset();
    qeltest::HostRootTest::TearDown();
  }
  // Reads the stored cipher bytes. Tests close the file beforehand, so that the last block and its
  // padding have reached the disk.
  Bytes onDisk() {
    std::ifstream in(HostPath("Home/secret.bin"), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void writeDisk(const Bytes& bytes) {
    std::ofstream out(HostPath("Home/secret.bin"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Reads the plaintext from the start, with getSize giving its length without padding, and leaves
  // the position at the end of the file.
  Bytes readAll() {
    EXPECT_EQ(m_file->seek(0, 0), 0);
    Bytes out(static_cast<size_t>(m_file->getSize()));
    EXPECT_EQ(m_file->read(out.data(), static_cast<int32_t>(out.size())), static_cast<int32_t>(out.size()));
    return out;
  }
  // Closing first makes later reads depend on what was stored, not on blocks still held by the
  // object.
  bool reopen() {
    m_file->close();
    return m_file->open(1, 3, 0);
  }
  std::unique_ptr<JexAbstractFile> m_wrapped;
  std::unique_ptr<JexEncryptedFile> m_file;
};

// The plaintext of the wrapped file as an outsider reads it: AES-ECB, then
// the offset mask.
Bytes decryptIndependently(const Bytes& cipher) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
  // With OpenSSL's own padding off, the final block comes back complete, and tests can look at the
  // padding bytes.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  Bytes plain(cipher.size() + 16);
  int n = 0;
  EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), static_cast<int>(cipher.size()));
  EVP_CIPHER_CTX_free(ctx);
  plain.resize(static_cast<size_t>(n));
  for (size_t offset = 0; offset < plain.size(); offset += 16)
    for (uint32_t i = 0; i < 4; ++i) {
      // Each 16-byte block is masked as four words, every word being its file offset ORed with the
      // constant and applied low byte first. In the second block, offset 16, the word for i = 1
      // starts from 20.
      uint32_t word = (static_cast<uint32_t>(offset) + 4 * i) | JEX_ENCRYPTED_FILE_MASK;
      for (int b = 0; b < 4; ++b) plain[offset + 4 * i + b] ^= static_cast<uint8_t>(word >> (8 * b));
    }
  return plain;
}

TEST_F(EncryptedFileTest, SizesOnDisk) {
  ASSERT_TRUE(m_file->create(1, 3, 0));
  m_file->close();
  // An empty file has no padding block and takes no bytes at all.
  EXPECT_EQ(onDisk().size(), 0u);
  ASSERT_TRUE(m_file->open(1, 3, 0));
  EXPECT_EQ(m_file->getSize(), 0);
  Bytes data = patternBytes(16, 1);
  EXPECT_EQ(m_file->write(data.data(), 16), 16);
  m_file->close();
  // The last block of a non-empty file carries padding whose bytes hold their own count. 16 bytes
  // fill a block exactly, so a second one with sixteen bytes of 16 follows.
  EXPECT_EQ(onDisk().size(), 32u);
  Bytes plain = decryptIndependently(onDisk());
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 16), data);
  EXPECT_EQ(Bytes(plain.begin() + 16, plain.end()), Bytes(16, 16));
  ASSERT_TRUE(m_file->open(1, 3, 0));
  EXPECT_EQ(m_file->getSize(), 16);
}

TEST_F(EncryptedFileTest, AppendAfterReopen) {
  ASSERT_TRUE(m_file->create(1, 3, 0));
  m_file->write(reinterpret_cast<const uint8_t*>("hello"), 5);
  ASSERT_TRUE(reopen());
  // The end is the plaintext end, 5, not the stored size of 16. The append overwrites the old
  // padding, and 10 bytes then leave 6 of padding in the same block.
  EXPECT_EQ(m_file->seek(0, 2), 5);
  m_file->write(reinterpret_cast<const uint8_t*>("world"), 5);
  m_file->close();
  EXPECT_EQ(onDisk().size(), 16u);
  Bytes plain = decryptIndependently(onDisk());
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + 10), "helloworld");
  EXPECT_EQ(plain[15], 6);
}

TEST_F(EncryptedFileTest, WriteCutShortKeepsWhatWasThereAndIsReported) {
  const Bytes earlier = patternBytes(64, 3);
  ASSERT_TRUE(m_file->create(1, 3, 0));
  ASSERT_EQ(m_file->write(earlier.data(), 64), 64);
  m_file->close();
  const Bytes saved = onDisk();
  const Bytes more = patternBytes(64, 9);
  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Going over the size limit raises SIGXFSZ, which by default ends the process; ignored, it lets
  // the write fail with an error instead.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  // The appended part is cut at every byte of its way to the disk.
  for (rlim_t cut = saved.size() - 16; cut < saved.size() + 64; ++cut) {
    // Each round begins with the same 80 bytes, 64 of data and 16 of padding. The append would
    // make 144, and the limit runs from 64, where the old padding starts, to 143, so no round can
    // store everything.
    writeDisk(saved);
    ASSERT_TRUE(m_file->open(1, 3, 0)) << cut;
    ASSERT_EQ(m_file->seek(0, 2), 64) << cut;
    struct rlimit small = limit;
    // Only the soft limit is lowered; the hard one stays, which allows the old value to be set
    // again after the write.
    small.rlim_cur = cut;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int32_t written = m_file->write(more.data(), 64);
    JexResult flushed = m_file->flush();
    m_file->close();
    setrlimit(RLIMIT_FSIZE, &limit);
    // Data may still be buffered when write returns, so the failure can show either in its count
    // or in the result of flush.
    EXPECT_TRUE(written != 64 || JexFailed(flushed)) << cut << ": a cut write was reported whole";
    // Reopened, the file is either refused as damaged or still holds the
    // earlier bytes unchanged; never garbage in their place.
    if (m_file->open(1, 3, 0)) {
      Bytes now = readAll();
      ASSERT_GE(now.size(), 64u) << cut;
      EXPECT_EQ(Bytes(now.begin(), now.begin() + 64), earlier) << cut;
      m_file->close();
    }
  }
  std::signal(SIGXFSZ, previous);
}

TEST_F(EncryptedFileTest, RandomAccess) {
  ASSERT_TRUE(m_file->create(1, 3, 0));
  Bytes data = patternBytes(5000, 2);
  EXPECT_EQ(m_file->write(data.data(), 5000), 5000);
  ASSERT_TRUE(reopen());
  EXPECT_EQ(readAll(), data);
  // A read from the middle of a block across three blocks, then onwards.
  EXPECT_EQ(m_file->seek(21, 0), 21);
  uint8_t part[40];
  EXPECT_EQ(m_file->read(part, 40), 40);
  EXPECT_EQ(Bytes(part, part + 40), Bytes(data.begin() + 21, data.begin() + 61));
  EXPECT_EQ(m_file->read(part, 10), 10);
  EXPECT_EQ(Bytes(part, part + 10), Bytes(data.begin() + 61, data.begin() + 71));
  // Overwriting inside the last block and extending it keeps its other bytes.
  EXPECT_EQ(m_file->seek(4994, 0), 4994);
  EXPECT_EQ(m_file->write(reinterpret_cast<const uint8_t*>("ABCDEFGHI"), 9), 9);
  data.resize(5003);
  memcpy(data.data() + 4994, "ABCDEFGHI", 9);
  ASSERT_TRUE(reopen());
  EXPECT_EQ(readAll(), data);
  // Seeking one byte past the end fails and leaves the position alone, as the relative seek by 0
  // confirms.
  EXPECT_EQ(m_file->seek(5004, 0), -1);
  EXPECT_EQ(m_file->seek(0, 1), 5003);
}

TEST_F(EncryptedFileTest, ShrinkAndGrow) {
  ASSERT_TRUE(m_file->create(1, 3, 0));
  Bytes data = patternBytes(40, 3);
  m_file->write(data.data(), 40);
  // 36 bytes still need 48 on disk, as 40 did, so only the padding count changes, from 8 to 12.
  // Going down to 20 drops a whole block.
  EXPECT_TRUE(m_file->setFileSize(36));
  m_file->close();
  EXPECT_EQ(onDisk().size(), 48u);
  ASSERT_TRUE(m_file->open(1, 3, 0));
  EXPECT_EQ(readAll(), Bytes(data.begin(), data.begin() + 36));
  EXPECT_TRUE(m_file->setFileSize(20));
  m_file->close();
  EXPECT_EQ(onDisk().size(), 32u);
  ASSERT_TRUE(m_file->open(1, 3, 0));
  EXPECT_EQ(readAll(), Bytes(data.begin(), data.begin() + 20));
  // Growing fills with zeros; the pattern bytes that once stood at 20 to 29 must not come back.
  EXPECT_TRUE(m_file->setFileSize(30));
  Bytes grown(data.begin(), data.begin() + 20);
  grown.resize(30, 0);
  EXPECT_EQ(readAll(), grown);
}

TEST_F(EncryptedFileTest, DamagedFilesAreRefused) {
  // A stored size that is not a multiple of 16 cannot be a row of whole blocks.
  writeDisk(Bytes(17, 0));
  EXPECT_FALSE(m_file->open(1, 3, 0));
  // A last block whose padding count is 17.
  Bytes plain(16, 17);
  uint8_t block[16];
  // Builds a valid cipher block by hand in the reverse order of decryptIndependently, mask first
  // and then AES, so that the count of 17, above the block size of 16, is the only thing wrong
  // with it.
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t word = (4 * i) | JEX_ENCRYPTED_FILE_MASK;
    for (int b = 0; b < 4; ++b) block[4 * i + b] = plain[4 * i + b] ^ static_cast<uint8_t>(word >> (8 * b));
  }
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  Bytes cipher(32);
  int n = 0;
  EVP_EncryptUpdate(ctx, cipher.data(), &n, block, 16);
  EVP_CIPHER_CTX_free(ctx);
  cipher.resize(16);
  writeDisk(cipher);
  EXPECT_FALSE(m_file->open(1, 3, 0));
  // The wrong key: the padding does not fit.
  ASSERT_TRUE(m_file->create(1, 3, 0));
  m_file->write(reinterpret_cast<const uint8_t*>("abc"), 3);
  m_file->close();
  uint8_t other[16] = {9};
  // Both objects wrap the same file, so m_file is closed before this one opens it.
  JexEncryptedFile wrongKey(m_wrapped.get(), other, 16);
  EXPECT_FALSE(wrongKey.open(1, 3, 0));
}

}  // namespace
