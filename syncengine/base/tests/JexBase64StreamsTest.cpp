// Base64 encoder and decoder streams: the RFC 4648 examples, tolerant
// decoding, flush in the middle of the data, and python3's base64 as oracle.

#include <gtest/gtest.h>

#include "JexBase64Streams.h"
#include "JexCryptoTestSupport.h"
#include "JexMemoryStreams.h"

namespace {

std::string encode(const std::string& bytes) {
  JexDynamicBufferOutputStream out;
  JexBase64OutputStream encoder(&out);
  EXPECT_EQ(encoder.write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())), JEX_S_OK);
  EXPECT_EQ(encoder.finish(), JEX_S_OK);
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

std::string decode(const std::string& text, JexResult* last = nullptr) {
  JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  JexBase64InputStream decoder(&in);
  std::string out;
  uint8_t buffer[5];
  uint32_t got = 0;
  JexResult r;
  while ((r = decoder.read(buffer, sizeof buffer, &got)) == JEX_S_OK) out.append(reinterpret_cast<char*>(buffer), got);
  EXPECT_EQ(got, 0u);
  if (last) *last = r;
  return out;
}

TEST(JexBase64StreamsTest, EncodesGroups) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) EXPECT_EQ(encode(c.first), c.second) << c.second;
}

TEST(JexBase64StreamsTest, DecodesTolerantly) {
  const std::pair<std::string, std::string> cases[] = {
      {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TWE", "Ma"}, {"TW E =", "Ma"}, {"TQ==", "M"}, {"Zm9v\r\nYmFy", "foobar"}, {"T", ""}, {"", ""}};
  for (const auto& c : cases) {
    JexResult last;
    EXPECT_EQ(decode(c.first, &last), c.second) << c.first;
    EXPECT_EQ(last, JEX_S_END_OF_STREAM);
  }
}

TEST(JexBase64StreamsTest, FlushPadsAndDecoderSkipsPaddingInside) {
  JexDynamicBufferOutputStream out;
  JexBase64OutputStream encoder(&out);
  encoder.write(reinterpret_cast<const uint8_t*>("M"), 1);
  encoder.flush();
  encoder.write(reinterpret_cast<const uint8_t*>("an"), 2);
  encoder.finish();
  std::string text(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
  EXPECT_EQ(text, "TQ==YW4=");
  EXPECT_EQ(decode(text), "Man");
}

TEST(JexBase64StreamsTest, EncodedSize) {
  EXPECT_EQ(JexBase64OutputStream::getEncodedSize(9, 0), 12u);
  EXPECT_EQ(JexBase64OutputStream::getEncodedSize(10, 0), 16u);
  EXPECT_EQ(JexBase64OutputStream::getEncodedSize(0, 0), 0u);
}

TEST(JexBase64StreamsTest, MatchesPython) {
  for (size_t length : {1, 2, 3, 57, 100, 1000}) {
    Bytes bytes = patternBytes(length, static_cast<uint32_t>(length));
    std::string hex = toHex(bytes);
    std::string expected = python("import base64,sys; sys.stdout.write(base64.b64encode(bytes.fromhex(\"" + hex + "\")).decode())");
    std::string mine = encode(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(mine, expected) << length;
    EXPECT_EQ(decode(expected), std::string(bytes.begin(), bytes.end()));
    std::string wrapped = python("import base64,sys; sys.stdout.write(base64.encodebytes(bytes.fromhex(\"" + hex + "\")).decode())");
    EXPECT_EQ(decode(wrapped), std::string(bytes.begin(), bytes.end()));
  }
}

}  // namespace
