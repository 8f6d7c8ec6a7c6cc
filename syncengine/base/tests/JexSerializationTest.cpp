// The binary object format, byte for byte, and its reader's defences.

#include <gtest/gtest.h>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "JexCryptoTestSupport.h"
#include "JexTestSupport.h"
#include "JexTimeZone.h"

namespace {
struct FormatCase {
  const char* name;
  JexObject value;
  Bytes bytes;
};

JexObject intMapWithString() {
  JexIntArrayMap map;
  map.put(0x10700A, JexString(u"A.B"));
  return map;
}

JexObject listOfIntAndTrue() {
  JexObjectList list;
  list.add(JexInteger(7));
  list.add(JexBoolean(true));
  return list;
}

JexObject bufferOfThree() {
  JexBuffer buffer(16);
  const uint8_t bytes[] = {0xAA, 0xBB, 0xCC};
  buffer.append(bytes, 3);
  return buffer;
}

JexObject arrayMapOfTextKey() {
  JexArrayMap map;
  map.put(JexString(u"k"), JexInteger(-1));
  map.put(JexObject(), JexObject());
  return map;
}

JexObject nested() {
  JexIntArrayMap inner;
  inner.putBoolean(1, false);
  JexObjectList list;
  list.add(inner);
  list.add(JexObject());
  JexIntArrayMap outer;
  outer.put(-1, list);
  return outer;
}

std::vector<FormatCase> formatCases() {
  return {
      {"null", JexObject(), {0x00}},
      {"true", JexBoolean(true), {0x01}},
      {"false", JexBoolean(false), {0x02}},
      {"short -2", JexShort(-2), {0x03, 0xFF, 0xFE}},
      {"int 1", JexInteger(1), {0x04, 0, 0, 0, 1}},
      {"long 1", JexLong(int64_t(1)), {0x05, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"long bytes", JexLong(int64_t(0x0102030405060708LL)), {0x05, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"empty string", JexString(u""), {0x06, 0x01, 0, 0, 0, 0}},
      {"string e-acute", JexString(u"\u00E9"), {0x06, 0x01, 0, 0, 0, 2, 0xC3, 0xA9}},
      {"string pair", JexString(u"\U0001F600"), {0x06, 0x01, 0, 0, 0, 4, 0xF0, 0x9F, 0x98, 0x80}},
      {"date-time", JexDateTime(int64_t(1000)), {0x07, 0, 0, 0, 0, 0, 0, 0x03, 0xE8}},
      {"blob", JexBlob(reinterpret_cast<const uint8_t*>("\x01\xAB"), 2), {0x08, 0, 0, 0, 2, 0x01, 0xAB}},
      {"empty blob", JexBlob(nullptr, 0), {0x08, 0, 0, 0, 0}},
      {"buffer", bufferOfThree(), {0x08, 0, 0, 0, 3, 0xAA, 0xBB, 0xCC}},
      {"list", listOfIntAndTrue(), {0x09, 0, 0, 0, 2, 0x04, 0, 0, 0, 7, 0x01}},
      {"int map", intMapWithString(), {0x0B, 0, 0, 0, 1, 0x00, 0x10, 0x70, 0x0A, 0x06, 0x01, 0, 0, 0, 3, 0x41, 0x2E, 0x42}},
      {"array map", arrayMapOfTextKey(),
       {0x0A, 0, 0, 0, 2, 0x06, 0x01, 0, 0, 0, 1, 'k', 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {"error", JexError(2, JEX_E_NOT_ENOUGH_DATA), {0x0C, 0, 0, 0, 2, 0xC0, 0x03, 0x00, 0x05, 0x00, 0x00}},
      {"error nested", JexError(1, JexString(u"x"), JexError(2, JexResult(7))),
       {0x0C, 0, 0, 0, 1, 0, 0, 0, 7, 0x06, 0x01, 0, 0, 0, 1, 'x', 0x0C, 0, 0, 0, 2, 0, 0, 0, 7, 0x00, 0x00}},
      {"time zone", JexTimeZone(60),
       {0x0D, 0x01, 0xE0, 0x00, 0x0B, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
        0x01, 0xA4, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}},
      {"nested", nested(),
       {0x0B, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0, 0, 0, 2, 0x0B, 0, 0, 0, 1, 0, 0, 0, 1, 0x02, 0x00}},
  };
}
}  // namespace

TEST(JexBinaryFormat, WritesEachValueByteForByte) {
  for (const FormatCase& c : formatCases()) {
    JexResult r = 1;
    EXPECT_EQ(serialize(c.value, &r), c.bytes) << c.name;
    EXPECT_EQ(r, JEX_S_OK) << c.name;
  }
}

TEST(JexBinaryFormat, ReadsEachValueBackEqual) {
  for (const FormatCase& c : formatCases()) {
    JexResult r = 1;
    uint32_t consumed = 0;
    JexObject back = parse(c.bytes, &r, &consumed);
    EXPECT_EQ(r, JEX_S_OK) << c.name;
    EXPECT_EQ(consumed, c.bytes.size()) << c.name;
    EXPECT_TRUE(back.equals(c.value)) << c.name;
    EXPECT_TRUE(c.value.equals(back)) << c.name;
    EXPECT_EQ(serialize(back), c.bytes) << c.name;
  }
}

TEST(JexBinaryFormat, BufferReadsBackAsBlob) {
  JexResult r;
  JexObject back = parse(serialize(bufferOfThree()), &r);
  EXPECT_EQ(back.getType(), JEX_TYPE_BLOB);
}

TEST(JexBinaryFormat, AcceptsUtf16StringsOnRead) {
  JexResult r;
  JexObject be = parse({0x06, 0x03, 0, 0, 0, 4, 0x00, 0x41, 0x00, 0x42}, &r);
  EXPECT_EQ(r, JEX_S_OK);
  EXPECT_EQ(text(JexString(be)), u"AB");
  JexObject le = parse({0x06, 0x02, 0, 0, 0, 4, 0x41, 0x00, 0x42, 0x00}, &r);
  EXPECT_EQ(r, JEX_S_OK);
  EXPECT_EQ(text(JexString(le)), u"AB");
  JexObject empty = parse({0x06, 0x03, 0, 0, 0, 0}, &r);
  EXPECT_EQ(r, JEX_S_OK);
  EXPECT_EQ(JexString(empty).getLength(), 0u);
  // An odd length leaves its last byte unused.
  JexObject odd = parse({0x06, 0x03, 0, 0, 0, 3, 0x00, 0x41, 0x42}, &r);
  EXPECT_EQ(r, JEX_S_OK);
  EXPECT_EQ(text(JexString(odd)), u"A");
}

struct BadInputCase {
  const char* name;
  Bytes bytes;
  JexResult expected;
};

TEST(JexBinaryFormat, RejectsDamagedInput) {
  std::vector<BadInputCase> cases = {
      {"empty input", {}, JEX_E_NOT_ENOUGH_DATA},
      {"short int", {0x04, 0, 0}, JEX_E_NOT_ENOUGH_DATA},
      {"encoding 4", {0x06, 0x04, 0, 0, 0, 0}, JEX_E_UNSUPPORTED_LANGUAGE_ENCODING},
      {"bad utf-8", {0x06, 0x01, 0, 0, 0, 2, 0xC0, 0x80}, JEX_E_INVALID_CHARACTER_DATA},
      {"list ends early", {0x09, 0, 0, 0, 3, 0x01, 0x02}, JEX_E_NOT_ENOUGH_DATA},
      {"map ends in third value", {0x0B, 0, 0, 0, 3, 0, 0, 0, 1, 0x01, 0, 0, 0, 2, 0x02, 0, 0, 0, 3, 0x04, 0}, JEX_E_NOT_ENOUGH_DATA},
      {"huge blob length", {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, JEX_E_NOT_ENOUGH_DATA},
      {"huge string length", {0x06, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 'a'}, JEX_E_NOT_ENOUGH_DATA},
      {"huge list count", {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, JEX_E_NOT_ENOUGH_DATA},
      {"huge map count", {0x0B, 0x10, 0, 0, 0, 0, 0, 0, 1, 0x00}, JEX_E_NOT_ENOUGH_DATA},
      {"error with int description", {0x0C, 0, 0, 0, 1, 0, 0, 0, 0, 0x04, 0, 0, 0, 1, 0x00}, JEX_E_INVALID_DATA},
      {"error with string nested", {0x0C, 0, 0, 0, 1, 0, 0, 0, 0, 0x00, 0x06, 0x01, 0, 0, 0, 0}, JEX_E_INVALID_DATA},
      {"short time zone", {0x0D, 0, 1, 0, 2}, JEX_E_NOT_ENOUGH_DATA},
  };
  for (const BadInputCase& c : cases) {
    JexResult r = JEX_S_OK;
    JexObject value = parse(c.bytes, &r);
    EXPECT_EQ(r, c.expected) << c.name;
    EXPECT_TRUE(value.isNull()) << c.name;
  }
}

TEST(JexBinaryFormat, UnknownTagReadsAsNullConsumingOneByte) {
  JexResult r = 1;
  uint32_t consumed = 0;
  JexObject value = parse({0x20, 0x04, 0, 0, 0, 1}, &r, &consumed);
  EXPECT_EQ(r, JEX_S_OK);
  EXPECT_TRUE(value.isNull());
  EXPECT_EQ(consumed, 1u);
}

TEST(JexBinaryFormat, NestingIsBoundedAtSixtyFourLevels) {
  auto listsDeep = [](uint32_t levels) {
    Bytes bytes;
    for (uint32_t i = 0; i < levels; ++i) bytes.insert(bytes.end(), {0x09, 0, 0, 0, 1});
    bytes.push_back(0x00);
    return bytes;
  };
  JexResult r;
  EXPECT_FALSE(parse(listsDeep(JEX_MAX_NESTING_DEPTH), &r).isNull());
  EXPECT_EQ(r, JEX_S_OK);
  EXPECT_TRUE(parse(listsDeep(JEX_MAX_NESTING_DEPTH + 1), &r).isNull());
  EXPECT_EQ(r, JEX_E_INVALID_DATA);
  EXPECT_TRUE(parse(listsDeep(100000), &r).isNull());
  EXPECT_EQ(r, JEX_E_INVALID_DATA);
}

TEST(JexBinaryFormat, RepeatedMapKeyKeepsTheLaterValue) {
  JexResult r;
  JexObject value = parse({0x0B, 0, 0, 0, 2, 0, 0, 0, 1, 0x01, 0, 0, 0, 1, 0x02}, &r);
  ASSERT_EQ(r, JEX_S_OK);
  JexIntArrayMap map(value);
  EXPECT_EQ(map.getSize(), 1);
  EXPECT_FALSE(map.getBoolean(1, true));
}

// A later value replaces an earlier one whether either is a number held in
// the entry or a block; an entry's integer cut short is refused.
TEST(JexBinaryFormat, RepeatedKeysAcrossValueKinds) {
  const Bytes text = serialize(JexString(u"a"));
  const Bytes number = {0x04, 0, 0, 0, 9};
  for (bool textFirst : {true, false}) {
    SCOPED_TRACE(textFirst);
    Bytes wire = {0x0B, 0, 0, 0, 2, 0, 0, 0, 1};
    const Bytes& first = textFirst ? text : number;
    const Bytes& second = textFirst ? number : text;
    wire.insert(wire.end(), first.begin(), first.end());
    wire.insert(wire.end(), {0, 0, 0, 1});
    wire.insert(wire.end(), second.begin(), second.end());
    JexResult r = JEX_E_FAILED;
    JexIntArrayMap map(parse(wire, &r));
    ASSERT_EQ(r, JEX_S_OK);
    EXPECT_EQ(map.getSize(), 1);
    EXPECT_EQ(map.get(1).getType(), textFirst ? JEX_TYPE_INT : JEX_TYPE_STRING);
  }
  JexResult r = JEX_S_OK;
  EXPECT_TRUE(parse({0x0B, 0, 0, 0, 1, 0, 0, 0, 1, 0x04, 0, 0, 9}, &r).isNull());
  EXPECT_EQ(r, JEX_E_NOT_ENOUGH_DATA);
}

// A stream that hands out one byte per read and hides its length, so the
// reader cannot bound counts by the remaining bytes up front.
class TrickleStream : public JexInputStream {
 public:
  explicit TrickleStream(const Bytes& bytes) : m_bytes(bytes) {}
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    *got = 0;
    if (count == 0) return JEX_S_OK;
    if (m_at >= m_bytes.size()) return JEX_S_END_OF_STREAM;
    *buffer = m_bytes[m_at++];
    *got = 1;
    return JEX_S_OK;
  }
  JexResult skip(uint32_t count, uint32_t* skipped) override { return read(&m_dummy, count ? 1 : 0, skipped); }
  uint32_t getAvailableBytes() override { return 0; }
  bool supportsAccurateAvailableBytes() override { return false; }

 private:
  Bytes m_bytes;
  size_t m_at = 0;
  uint8_t m_dummy = 0;
};

TEST(JexBinaryFormat, ReadsFromStreamsOfUnknownLength) {
  for (const FormatCase& c : formatCases()) {
    TrickleStream in(c.bytes);
    JexResult r = 1;
    JexObject back = JexObject::createFromStream(&in, &r);
    EXPECT_EQ(r, JEX_S_OK) << c.name;
    EXPECT_TRUE(back.equals(c.value)) << c.name;
  }
  // A huge length on such a stream fails when the bytes run out, without
  // having reserved the announced size.
  TrickleStream in({0x08, 0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3});
  JexResult r;
  EXPECT_TRUE(JexObject::createFromStream(&in, &r).isNull());
  EXPECT_EQ(r, JEX_E_NOT_ENOUGH_DATA);
}

// Strings are encoded in place into a growing buffer and through one write
// into any other stream: both give the same bytes for ASCII runs around the
// four-unit steps, a non-ASCII unit or a 0 unit at each position, and a
// text longer than the writer's own stack buffer.
TEST(JexBinaryFormat, StringsEncodeAlikeIntoEveryStream) {
  std::vector<std::pair<std::u16string, std::string>> cases;
  for (size_t length = 0; length <= 9; ++length) {
    std::u16string ascii;
    for (size_t i = 0; i < length; ++i) ascii += static_cast<char16_t>('a' + i);
    cases.push_back({ascii, std::string(ascii.begin(), ascii.end())});
    for (size_t at = 0; at < length; ++at) {
      std::u16string wide = ascii, cut = ascii;
      wide[at] = u'\u00E9';
      cut[at] = 0;
      std::string wideUtf8 = std::string(ascii.begin(), ascii.begin() + at) + "\xC3\xA9" +
                             std::string(ascii.begin() + at + 1, ascii.end());
      cases.push_back({wide, wideUtf8});
      cases.push_back({cut, std::string(ascii.begin(), ascii.begin() + at)});  // a 0 unit ends the text
    }
  }
  std::u16string longText(700, u'x');
  longText[650] = u'\u20AC';
  cases.push_back({longText, std::string(650, 'x') + "\xE2\x82\xAC" + std::string(49, 'x')});
  for (const auto& [text, utf8] : cases) {
    Bytes expected = {0x06, 0x01};
    for (int shift = 24; shift >= 0; shift -= 8) expected.push_back(static_cast<uint8_t>(utf8.size() >> shift));
    expected.insert(expected.end(), utf8.begin(), utf8.end());
    JexString value(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(serialize(value), expected) << utf8;
    std::vector<uint8_t> fixed(expected.size() + 8);
    JexMemoryBufferOutputStream plain(fixed.data(), static_cast<uint32_t>(fixed.size()));
    ASSERT_EQ(value.serializeAll(&plain), JEX_S_OK);
    EXPECT_EQ(Bytes(fixed.begin(), fixed.begin() + plain.m_written), expected) << utf8;
  }
}

// Strings are decoded from a memory stream's own buffer and from a copy of
// the bytes of any other stream, on the stack when short and into the
// string's buffer when long: both give the same text for lengths around the
// stack's size, a pair of units across it, a 0 byte, a sequence cut off at
// the end and UTF-16 input.
TEST(JexBinaryFormat, StringsDecodeAlikeFromEveryStream) {
  struct Case {
    uint8_t encoding;
    std::string bytes;
    std::u16string expected;
  };
  std::vector<Case> cases;
  for (size_t length : {254, 255, 256, 257, 700}) {
    cases.push_back({0x01, std::string(length, 'q'), std::u16string(length, u'q')});
    std::string pair = std::string(length - 1, 'q') + "\xF0\x9F\x98\x80";
    cases.push_back({0x01, pair, std::u16string(length - 1, u'q') + u"\U0001F600"});
    cases.push_back({0x01, std::string(length - 1, 'q') + "\xE2\x82", std::u16string(length - 1, u'q')});
    std::string cut = std::string(length, 'q');
    cut[length / 2] = 0;
    cases.push_back({0x01, cut, std::u16string(length / 2, u'q')});
    std::string be, le;
    for (size_t i = 0; i < length; ++i) be += std::string("\x20\xAC", 2), le += std::string("\xAC\x20", 2);
    cases.push_back({0x03, be, std::u16string(length, u'\u20AC')});
    cases.push_back({0x02, le, std::u16string(length, u'\u20AC')});
  }
  for (const Case& c : cases) {
    Bytes bytes = {0x06, c.encoding};
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(c.bytes.size() >> shift));
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    JexResult r = 1;
    JexObject inPlace = parse(bytes, &r);
    EXPECT_EQ(r, JEX_S_OK) << c.bytes.size();
    EXPECT_EQ(text(JexString(inPlace)), c.expected) << c.bytes.size();
    TrickleStream in(bytes);
    JexObject copied = JexObject::createFromStream(&in, &r);
    EXPECT_EQ(r, JEX_S_OK) << c.bytes.size();
    EXPECT_EQ(text(JexString(copied)), c.expected) << c.bytes.size();
  }
}

namespace {
constexpr int kGoldenRecords = 40;

// Field f of record r, as the independent encoder below builds it too: 20
// fields (past the inline entries) of every value kind, texts with two- and
// four-byte sequences, longer than a short text's stack buffer and, once,
// longer than the writer's own buffer.
JexObject goldenField(int r, int f) {
  std::u16string n = std::u16string(u"") + static_cast<char16_t>(u'0' + r / 10) + static_cast<char16_t>(u'0' + r % 10);
  switch (f) {
    case 0: case 1: case 2: case 3: case 4: case 5: return JexInteger(r * 31 + f - 600);
    case 6: return JexString((u"value-" + n + u"@example.invalid").c_str());
    case 7: return JexString((u"Gr\u00FC\u00DFe " + n).c_str());
    case 8: return JexString((u"\U0001F600 " + n + u" \u20AC").c_str());
    case 9:
      if (r % 5 == 0) return JexString(u"");
      return JexString((std::u16string(r == 7 ? 1000 : 300 + r, u'q') + n).c_str());
    case 10: case 11: return JexLong(int64_t(1300000000000LL + r * 1000 + f));
    case 12: return JexLong(int64_t(-r - 1));
    case 13: return JexBoolean(r % 2 == 0);
    case 14: return JexBoolean(r % 3 == 0);
    case 15: return JexObject();
    case 16: return JexDateTime(int64_t(1000) * r);
    case 17: {
      const uint8_t bytes[] = {static_cast<uint8_t>(r), 0xFF, 0x00};
      return JexBlob(bytes, 3);
    }
    case 18: {
      JexIntArrayMap inner;
      inner.putBoolean(1, true);
      JexObjectList list;
      list.add(JexInteger(r));
      list.add(JexString(u"x"));
      list.add(inner);
      return list;
    }
    default: return JexShort(static_cast<int16_t>(r - 5));
  }
}

JexObject goldenRecords() {
  JexObjectList list;
  for (int r = 0; r < kGoldenRecords; ++r) {
    JexIntArrayMap record;
    for (int f = 0; f < 20; ++f) record.put(0x107000 + f, goldenField(r, f));
    list.add(record);
  }
  return list;
}

// The same records from the relay peer's encoder, written from the format's
// description alone.
Bytes goldenBytes() {
  return fromHex(python(
      "import sys; sys.path.insert(0, \"" JEX_RELAY_PEER_DIR "\"); import relay_objects as ro\n"
      "def field(r, f):\n"
      "    n = \"%02d\" % r\n"
      "    if f < 6: return r * 31 + f - 600\n"
      "    if f == 6: return \"value-\" + n + \"@example.invalid\"\n"
      "    if f == 7: return \"Gr\\u00fc\\u00dfe \" + n\n"
      "    if f == 8: return \"\\U0001F600 \" + n + \" \\u20ac\"\n"
      "    if f == 9: return \"\" if r % 5 == 0 else \"q\" * (1000 if r == 7 else 300 + r) + n\n"
      "    if f in (10, 11): return ro.Long(1300000000000 + r * 1000 + f)\n"
      "    if f == 12: return ro.Long(-r - 1)\n"
      "    if f == 13: return r % 2 == 0\n"
      "    if f == 14: return r % 3 == 0\n"
      "    if f == 15: return None\n"
      "    if f == 16: return ro.DateTime(1000 * r)\n"
      "    if f == 17: return bytes([r, 0xFF, 0])\n"
      "    if f == 18: return [r, \"x\", {1: True}]\n"
      "    return ro.Short(r - 5)\n"
      "records = [{0x107000 + f: field(r, f) for f in range(20)} for r in range(40)]\n"
      "print(ro.encode(records).hex())\n"));
}
}  // namespace

// A list of records, written into a growing buffer and into a fixed one, is
// byte for byte what the independent encoder makes; its bytes read back
// (from memory and a byte at a time) into equal records that write the same.
TEST(JexBinaryFormat, RecordListMatchesAnIndependentEncoder) {
  const Bytes golden = goldenBytes();
  ASSERT_GT(golden.size(), 10000u);
  const JexObject records = goldenRecords();
  EXPECT_EQ(serialize(records), golden);
  std::vector<uint8_t> fixed(golden.size());
  JexMemoryBufferOutputStream plain(fixed.data(), static_cast<uint32_t>(fixed.size()));
  EXPECT_EQ(records.serializeAll(&plain), JEX_S_OK);
  EXPECT_EQ(Bytes(fixed.begin(), fixed.begin() + plain.m_written), golden);
  JexMemoryBufferOutputStream tooSmall(fixed.data(), static_cast<uint32_t>(fixed.size() - 1));
  EXPECT_EQ(records.serializeAll(&tooSmall), JEX_E_BUFFER_FULL);

  JexResult r = 1;
  uint32_t consumed = 0;
  JexObject back = parse(golden, &r, &consumed);
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_EQ(consumed, golden.size());
  EXPECT_TRUE(back.equals(records));
  EXPECT_EQ(serialize(back), golden);
  TrickleStream trickle(golden);
  EXPECT_TRUE(JexObject::createFromStream(&trickle, &r).equals(records));
  EXPECT_EQ(r, JEX_S_OK);
}
