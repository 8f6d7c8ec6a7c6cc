// The relay codec filters: zlib against python3's zlib, the AES stream
// opened by `openssl enc`, the HMAC trailer against OpenSSL, and the whole
// chain back and forth, with the failures a damaged payload must give.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include "JexAppender.h"
#include "JexCodecStreams.h"
#include "JexCryptoTestSupport.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"

namespace {

// Sends bytes through an encoder's write and finish into a growing memory buffer, then reads them
// back through a decoder set on a memory stream. The helpers turn both directions into plain byte
// vectors plus one result code, which is what the tests compare. Where another tool can produce or
// open the same format, its output is the reference, since an encoder and decoder that share a
// mistake would still agree with each other. An encoder's output is complete only after finish,
// and the stream a filter was given must outlive that filter.
Bytes written(const JexDynamicBufferOutputStream& out) { return Bytes(out.getBuffer(), out.getBuffer() + out.getCount()); }

// Reads a decoder to its end in small pieces; the last result is returned.
JexResult drain(JexInputStream* in, Bytes* out, uint32_t piece = 7) {
  // A piece may be at most 64, the size of this buffer. The default of 7 is odd and small on
  // purpose of coverage: decoded blocks of 16 bytes then get split over several reads.
  uint8_t buffer[64];
  for (;;) {
    uint32_t got = 0;
    JexResult r = in->read(buffer, piece, &got);
    // The end and a failure must each come in a read of their own with a count of zero; a decoder
    // that hands over its last bytes together with the end result fails here. A successful read of
    // zero bytes just goes round again, so the decoder has to reach an end or an error for the
    // loop to stop.
    if (JexFailed(r) || r == JEX_S_END_OF_STREAM) {
      EXPECT_EQ(got, 0u);
      return r;
    }
    out->insert(out->end(), buffer, buffer + got);
  }
}

// Compresses in one write. finish is what pushes out the data deflate still holds and the closing
// checksum. The buffer is declared before the encoder, so it is destroyed after it.
Bytes deflateBytes(const Bytes& data) {
  JexDynamicBufferOutputStream out;
  std::unique_ptr<JexOutputStream> encoder(JexZLibCompressionCodec::getEncoder(&out));
  EXPECT_EQ(encoder->write(data.data(), static_cast<uint32_t>(data.size())), JEX_S_OK);
  EXPECT_EQ(encoder->finish(), JEX_S_OK);
  return written(out);
}

TEST(JexCodecStreamsTest, ZlibMatchesPython) {
  // The text has 20 characters, so i % 20 repeats it without its terminating zero; 300 bytes are
  // 15 whole repeats. Length 0 checks a stream that was finished without any payload.
  for (size_t length : {0, 1, 300, 5000}) {
    Bytes data(length);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>("sync engine payload "[i % 20]);
    Bytes mine = deflateBytes(data);
    // The zlib header for a 32K window and the default compression level.
    EXPECT_EQ(toHex(Bytes(mine.begin(), mine.begin() + 2)), "789c");
    // The program text is put between single quotes for the shell, so it may contain double quotes
    // only. Payloads travel as hex for the same reason.
    std::string expected = python("import zlib,sys; sys.stdout.write(zlib.compress(bytes.fromhex(\"" + toHex(data) + "\")).hex())");
    EXPECT_EQ(toHex(mine), expected) << length;
    std::string back = python("import zlib,sys; sys.stdout.write(zlib.decompress(bytes.fromhex(\"" + toHex(mine) + "\")).hex())");
    EXPECT_EQ(back, toHex(data));
  }
  // Header 789c, the empty final block 0300, then the Adler-32 of no data, which is 1.
  EXPECT_EQ(toHex(deflateBytes(Bytes())), "789c030000000001");
}

TEST(JexCodecStreamsTest, InflatesPythonOutputAndLeavesTrailingBytes) {
  Bytes data = patternBytes(3000, 5);
  Bytes compressed = fromHex(python("import zlib,sys; sys.stdout.write(zlib.compress(bytes.fromhex(\"" + toHex(data) + "\"), 9).hex())"));
  // Two bytes after the checksum: the decoder has to recognise the end from the zlib stream
  // itself, not from its source running dry.
  compressed.push_back('x');
  compressed.push_back('y');
  JexMemoryBufferInputStream in(compressed.data(), static_cast<uint32_t>(compressed.size()));
  JexZLIBDecompressionStream decoder(&in);
  Bytes out;
  EXPECT_EQ(drain(&decoder, &out, 50), JEX_S_END_OF_STREAM);
  EXPECT_EQ(out, data);
  uint32_t got = 5;
  // Reading on after the end gives the end again.
  EXPECT_EQ(decoder.read(out.data(), 1, &got), JEX_S_END_OF_STREAM);

  // The very first read must report the end here, as there is no payload to deliver.
  Bytes empty = fromHex("789c030000000001");
  JexMemoryBufferInputStream emptyIn(empty.data(), static_cast<uint32_t>(empty.size()));
  JexZLIBDecompressionStream emptyDecoder(&emptyIn);
  Bytes none;
  EXPECT_EQ(drain(&emptyDecoder, &none), JEX_S_END_OF_STREAM);
  EXPECT_TRUE(none.empty());
}

// A thread's streams one after another (one left half-read, one
// unfinished, two alive at once) each give the bytes of a fresh stream.
TEST(JexCodecStreamsTest, StreamsAfterOthersOnOneThread) {
  Bytes first = patternBytes(5000, 3), second = patternBytes(700, 7);
  // The reference is taken before any stream is abandoned, so leftovers of an earlier stream would
  // show up as a difference in the rounds below.
  const Bytes expected = deflateBytes(second);
  {
    JexDynamicBufferOutputStream out;
    std::unique_ptr<JexOutputStream> unfinished(JexZLibCompressionCodec::getEncoder(&out));
    // No finish follows: the encoder is destroyed while it still has deflate state for 5000 bytes.
    EXPECT_EQ(unfinished->write(first.data(), static_cast<uint32_t>(first.size())), JEX_S_OK);
  }
  Bytes compressed = deflateBytes(first);
  {
    JexMemoryBufferInputStream in(compressed.data(), static_cast<uint32_t>(compressed.size()));
    JexZLIBDecompressionStream halfRead(&in);
    Bytes some(10);
    uint32_t got = 0;
    // Only 10 of 5000 bytes are taken before the decoder goes out of scope in the middle of its
    // stream.
    EXPECT_EQ(halfRead.read(some.data(), 10, &got), JEX_S_OK);
  }
  // The first round follows the two abandoned streams, the second follows streams that ran to
  // their end.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(deflateBytes(second), expected);
    Bytes again = deflateBytes(first);
    JexMemoryBufferInputStream in(again.data(), static_cast<uint32_t>(again.size()));
    JexMemoryBufferInputStream otherIn(expected.data(), static_cast<uint32_t>(expected.size()));
    // Both decoders are alive together and the one created last is drained first, so they cannot
    // work on one common inflate state.
    JexZLIBDecompressionStream decoder(&in), other(&otherIn);
    Bytes out, otherOut;
    EXPECT_EQ(drain(&other, &otherOut), JEX_S_END_OF_STREAM);
    EXPECT_EQ(drain(&decoder, &out), JEX_S_END_OF_STREAM);
    EXPECT_EQ(out, first);
    EXPECT_EQ(otherOut, second);
  }
}

TEST(JexCodecStreamsTest, BadZlibInput) {
  Bytes data = patternBytes(2000, 6);
  Bytes compressed = deflateBytes(data);
  // Cutting 10 bytes removes the 4-byte checksum and the tail of the deflate data, which counts as
  // missing input. A run of 0x55 fails the zlib header check. The last case is valid data of 2000
  // bytes with an output bound of 1000, and it gives the same result as corrupt data.
  struct Case {
    const char* name;
    Bytes input;
    uint32_t maxOutput;
    JexResult expected;
  } cases[] = {
      {"truncated", Bytes(compressed.begin(), compressed.end() - 10), JEX_CODEC_DEFAULT_MAX_SIZE, JEX_E_NOT_ENOUGH_DATA},
      {"not zlib", Bytes(100, 0x55), JEX_CODEC_DEFAULT_MAX_SIZE, JEX_E_COMPRESSION_FAILED},
      {"over the bound", compressed, 1000, JEX_E_COMPRESSION_FAILED},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    JexMemoryBufferInputStream in(c.input.data(), static_cast<uint32_t>(c.input.size()));
    JexZLIBDecompressionStream decoder(&in, c.maxOutput);
    Bytes out;
    EXPECT_EQ(drain(&decoder, &out, 64), c.expected);
    // Output may already have been handed out when the failure comes, so a caller of this decoder
    // must not treat received bytes as proof of a good stream.
    EXPECT_LE(out.size(), 2000u);
  }
}

// Keeps a copy of each printed line as a string, so the lines can be checked after the logging
// call has returned.
class LineCollector : public JexBasicAppender {
 public:
  std::vector<std::string> lines;
  void printLine(const char* line) override { lines.push_back(line); }
};

TEST(JexCodecStreamsTest, FailuresAreLoggedUnderCodecs) {
  JexLogger* log = JexLogger::getLogger("codecs");
  LineCollector* collector = new LineCollector();
  // The test's own reference keeps the collector readable after removeAllAppenders; the release at
  // the end gives it back.
  collector->addRef();
  log->addAppender(collector);
  Bytes garbage(40, 0x55);
  JexMemoryBufferInputStream in(garbage.data(), static_cast<uint32_t>(garbage.size()));
  {
    JexZLIBDecompressionStream decoder(&in);
    Bytes out;
    EXPECT_EQ(drain(&decoder, &out), JEX_E_COMPRESSION_FAILED);
  }
  // The logger is looked up by name and outlives the test, so the collector has to come off it
  // before it is released.
  log->removeAllAppenders();
  ASSERT_FALSE(collector->lines.empty());
  // -3 is zlib's Z_DATA_ERROR, raised by the bad header. The line holds the message alone, with no
  // level or category in front.
  EXPECT_EQ(collector->lines[0], "decompression failed, zlib error -3");
  collector->release();
}

// Gives the tests one utils object and one 16-byte key, used for both AES-128 and the HMAC.
class CodecChainTest : public testing::Test {
 protected:
  JexSecurityUtils utils;
  JexBlob key = blobOf(fromHex("2b7e151628aed2a6abf7158809cf4f3c"));

  // The output starts with a random block, so tests compare sizes and decrypted text, not the
  // cipher bytes of two calls.
  Bytes encrypt(const Bytes& data) {
    JexDynamicBufferOutputStream out;
    std::unique_ptr<JexOutputStream> encoder(JexAESEncryptionCodec::getEncoder(&utils, key, &out));
    EXPECT_EQ(encoder->write(data.data(), static_cast<uint32_t>(data.size())), JEX_S_OK);
    EXPECT_EQ(encoder->finish(), JEX_S_OK);
    return written(out);
  }
  // Decrypted bytes are appended to out, which is why callers clear it between uses.
  JexResult decrypt(const Bytes& cipher, Bytes* out) {
    JexMemoryBufferInputStream in(cipher.data(), static_cast<uint32_t>(cipher.size()));
    std::unique_ptr<JexInputStream> decoder(JexAESEncryptionCodec::getDecoder(&utils, key, &in));
    return drain(decoder.get(), out);
  }
};

TEST_F(CodecChainTest, AesStreamOpensWithOpenSslEnc) {
  Bytes data = patternBytes(1000, 8);
  Bytes cipher = encrypt(data);
  // One random block plus the padded data: 1000 / 16 is 62, so 63 blocks, and 16 + 1008 makes 1024
  // bytes.
  ASSERT_EQ(cipher.size(), 16u + 16u * (1000 / 16 + 1));
  // mkstemp writes the final name into this array, so it must be writable.
  char path[] = "/tmp/jexaesXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, cipher.data(), cipher.size()), static_cast<ssize_t>(cipher.size()));
  close(fd);
  std::string plain = runCommand("openssl enc -d -aes-128-cbc -K " + toHex(key) + " -iv 00000000000000000000000000000000 -in " + path);
  unlink(path);
  ASSERT_EQ(plain.size(), 16u + 1000u);  // the random block, then the data
  EXPECT_EQ(Bytes(plain.begin() + 16, plain.end()), data);
  Bytes back;
  EXPECT_EQ(decrypt(cipher, &back), JEX_S_END_OF_STREAM);
  EXPECT_EQ(back, data);
}

TEST_F(CodecChainTest, AesStreamEdges) {
  Bytes empty = encrypt(Bytes());
  // Even without data there is a full padding block after the random one.
  EXPECT_EQ(empty.size(), 32u);
  Bytes out;
  EXPECT_EQ(decrypt(empty, &out), JEX_S_END_OF_STREAM);
  EXPECT_TRUE(out.empty());
  // Around the block size: 15 bytes take 1 byte of padding, 16 take a whole extra block and 17
  // take 15 bytes.
  for (size_t n : {15, 16, 17}) {
    Bytes data = patternBytes(n, 3);
    Bytes back;
    EXPECT_EQ(decrypt(encrypt(data), &back), JEX_S_END_OF_STREAM);
    EXPECT_EQ(back, data);
  }
  // A short tail, bad padding in the last block, the random block alone.
  Bytes cipher = encrypt(patternBytes(20, 4));
  // The 20 bytes become 16 + 32 = 48 cipher bytes; 43 no longer end on a block boundary.
  Bytes shortTail(cipher.begin(), cipher.end() - 5);
  out.clear();
  EXPECT_EQ(decrypt(shortTail, &out), JEX_E_NOT_ENOUGH_DATA);
  Bytes badPad = cipher;
  // In CBC a changed cipher byte flips the same bits one block later. Index 48 - 17 = 31 ends the
  // middle block, so the final padding byte turns from 12 into 13.
  badPad[badPad.size() - 17] ^= 0x01;  // flips a padding byte of the last block
  out.clear();
  EXPECT_EQ(decrypt(badPad, &out), JEX_E_ENCRYPTION_FAILED);
  out.clear();
  // With no block after the random one there is no padding to check, which is a failure, unlike
  // the 32-byte stream of an empty payload.
  EXPECT_EQ(decrypt(Bytes(cipher.begin(), cipher.begin() + 16), &out), JEX_E_ENCRYPTION_FAILED);
}

// Returns the data followed by its trailer. Type 1 selects MD5 and type 2 SHA-1.
Bytes sign(JexSecurityUtils* utils, const JexBlob& key, const Bytes& data, uint16_t type) {
  JexDynamicBufferOutputStream out;
  std::unique_ptr<JexOutputStream> encoder(JexHMACCodec::getEncoder(utils, key, &out, type));
  EXPECT_EQ(encoder->write(data.data(), static_cast<uint32_t>(data.size())), JEX_S_OK);
  EXPECT_EQ(encoder->finish(), JEX_S_OK);
  return written(out);
}

// Key and type must be those used for signing, since the decoder is told both by its caller here.
JexResult verify(JexSecurityUtils* utils, const JexBlob& key, const Bytes& signedData, uint16_t type, Bytes* out) {
  JexMemoryBufferInputStream in(signedData.data(), static_cast<uint32_t>(signedData.size()));
  std::unique_ptr<JexInputStream> decoder(JexHMACCodec::getDecoder(utils, key, &in, type));
  return drain(decoder.get(), out);
}

TEST_F(CodecChainTest, HmacTrailerAndVerification) {
  for (uint16_t type : {1, 2}) {
    Bytes data = patternBytes(100, 9);
    Bytes signedData = sign(&utils, key, data, type);
    ASSERT_EQ(signedData.size(), 116u);
    uint8_t mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // MD5 gives 16 bytes and SHA-1 gives 20; the trailer carries the first 16 in both cases, hence
    // 100 + 16 = 116.
    HMAC(type == 1 ? EVP_md5() : EVP_sha1(), key.getData(), 16, data.data(), data.size(), mac, &n);
    EXPECT_EQ(toHex(Bytes(signedData.end() - 16, signedData.end())), toHex(mac, 16));
    Bytes out;
    EXPECT_EQ(verify(&utils, key, signedData, type, &out), JEX_S_END_OF_STREAM);
    EXPECT_EQ(out, data);
    // A changed byte anywhere: nothing at all is released.
    for (size_t i : {size_t(0), size_t(99), size_t(115)}) {
      Bytes damaged = signedData;
      damaged[i] ^= 0x80;
      out.clear();
      EXPECT_EQ(verify(&utils, key, damaged, type, &out), JEX_E_ENCRYPTION_FAILED);
      EXPECT_TRUE(out.empty());
    }
  }
  // An empty payload is valid as a bare 16-byte trailer, while 10 bytes cannot even hold a trailer
  // and give a different error from a mismatch.
  Bytes trailerOnly = sign(&utils, key, Bytes(), 1);
  Bytes out;
  EXPECT_EQ(verify(&utils, key, trailerOnly, 1, &out), JEX_S_END_OF_STREAM);
  EXPECT_EQ(verify(&utils, key, Bytes(10, 1), 1, &out), JEX_E_NOT_ENOUGH_DATA);
}

TEST_F(CodecChainTest, WholeChainRoundTrip) {
  Bytes data;
  // The counter byte wraps at 256, and the repeating records compress well.
  for (int i = 0; i < 400; ++i) data.insert(data.end(), {'r', 'e', 'c', static_cast<uint8_t>(i)});
  JexDynamicBufferOutputStream wire;
  // Built from the wire upwards, because each encoder needs the stream it writes to. Data runs the
  // other way: compressed, then encrypted, then signed.
  std::unique_ptr<JexOutputStream> hmac(JexHMACCodec::getEncoder(&utils, key, &wire, 2));
  std::unique_ptr<JexOutputStream> aes(JexAESEncryptionCodec::getEncoder(&utils, key, hmac.get()));
  std::unique_ptr<JexOutputStream> zlib(JexZLibCompressionCodec::getEncoder(aes.get()));
  ASSERT_EQ(zlib->write(data.data(), static_cast<uint32_t>(data.size())), JEX_S_OK);
  // Only the top encoder is finished; the packet is complete because the call passes down to the
  // AES padding and the HMAC trailer.
  ASSERT_EQ(zlib->finish(), JEX_S_OK);
  Bytes packet = written(wire);
  EXPECT_LT(packet.size(), data.size());

  JexMemoryBufferInputStream in(packet.data(), static_cast<uint32_t>(packet.size()));
  // Decoders undo the layers in reverse, so the trailer is checked before anything is decrypted or
  // inflated.
  std::unique_ptr<JexInputStream> verifier(JexHMACCodec::getDecoder(&utils, key, &in, 2));
  std::unique_ptr<JexInputStream> decrypter(JexAESEncryptionCodec::getDecoder(&utils, key, verifier.get()));
  std::unique_ptr<JexInputStream> inflater(JexZLibCompressionCodec::getDecoder(decrypter.get()));
  Bytes out;
  EXPECT_EQ(drain(inflater.get(), &out, 64), JEX_S_END_OF_STREAM);
  EXPECT_EQ(out, data);
}

}  // namespace
