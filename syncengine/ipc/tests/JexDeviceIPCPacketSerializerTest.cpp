// The binary framing and the XML documents of IPC packets, read from a
// buffered stream that receives the bytes in pieces as a socket delivers
// them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexDeviceIPCBinaryPacketSerializer.h"
#include "JexDeviceIPCXMLPacketSerializer.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexObjectList.h"

namespace {

// An input stream whose bytes arrive in pieces; marks like the socket
// stream (reset goes back to the mark, consumed bytes before it drop).
class PiecewiseStream : public JexInputStream {
 public:
  // The mark and the read position are offsets into m_data, so both stay valid when appending
  // makes the string reallocate.
  void feed(const std::string& bytes) { m_data += bytes; }
  // Short reads are normal here: the count is cut to what has been fed, and an empty stream gives
  // JEX_S_OK with zero bytes. A serializer must therefore go by the count it got and not by the
  // result code.
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    const uint32_t n = std::min<uint32_t>(count, getAvailableBytes());
    std::copy(m_data.begin() + m_position, m_data.begin() + m_position + n, buffer);
    m_position += n;
    *got = n;
    return JEX_S_OK;
  }
  JexResult skip(uint32_t count, uint32_t* skipped) override {
    *skipped = std::min<uint32_t>(count, getAvailableBytes());
    m_position += *skipped;
    return JEX_S_OK;
  }
  // This cannot wrap below zero, because read and skip both clamp to it before they move
  // m_position.
  uint32_t getAvailableBytes() override { return static_cast<uint32_t>(m_data.size() - m_position); }
  bool supportsAccurateAvailableBytes() override { return true; }
  // The read limit is ignored: every byte fed stays in m_data, so a reset works however far the
  // reader went.
  bool mark(int32_t) override {
    m_mark = m_position;
    return true;
  }
  // Without an earlier mark this goes back to the very first byte, as m_mark starts at 0.
  bool resetToMark() override {
    m_position = m_mark;
    return true;
  }
  bool supportsMark() override { return true; }
  // A reset lowers this again, so bytes that a serializer only peeked at and gave back do not
  // count as consumed.
  size_t consumed() const { return m_position; }

 private:
  std::string m_data;
  size_t m_position = 0, m_mark = 0;
};

// Equal arguments give equal packets, which lets the tests compare a decoded packet with the one
// that was written. Type 0 and the one-element argument list are the same in every request.
JexDeviceIPCPacket request(const char16_t* command, int32_t id) {
  JexDeviceIPCPacket packet;
  packet.put(JEX_IPC_KEY_CMD, JexString(command));
  packet.putInt(JEX_IPC_KEY_TYPE, 0);
  packet.putInt(JEX_IPC_KEY_ID, id);
  JexObjectList args;
  args.add(JexString(u"Event.Connect/*/add"));
  packet.setPacketData(args);
  return packet;
}

// The string is built from the byte count, since both formats contain NUL bytes that would cut a C
// string short. EXPECT is used because gtest's ASSERT macros return without a value and cannot
// stand in a function that returns one.
std::string written(JexDeviceIPCPacketSerializer& serializer, const JexDeviceIPCPacket& packet) {
  JexDynamicBufferOutputStream out;
  EXPECT_EQ(serializer.writePacketToStream(packet, out), JEX_S_OK);
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

// Builds a frame header by hand, low byte first, so that tests can state sizes that do not match
// the body. For example header(0x6B76, 8, 300) gives 76 6B 08 00 2C 01 00 00, as 300 is 0x012C.
std::string header(uint16_t magic, uint16_t size, uint32_t length) {
  const char bytes[8] = {static_cast<char>(magic), static_cast<char>(magic >> 8), static_cast<char>(size), static_cast<char>(size >> 8),
                         static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                         static_cast<char>(length >> 24)};
  return std::string(bytes, 8);
}

// Ties the reference gained by new to a scope, so that release() also runs when a failed ASSERT
// leaves the test early. The instances are built in place and not copied, as a copy would release
// the same object a second time.
template <typename Serializer>
struct Owned {
  Serializer* s;
  template <typename... A>
  explicit Owned(A... a) : s(new Serializer(a...)) {}
  ~Owned() { s->release(); }
  Serializer* operator->() { return s; }
  Serializer& operator*() { return *s; }
};
}  // namespace

TEST(JexDeviceIPCBinaryPacketSerializerTest, WrittenFrameStartsWithMagicSizeAndLittleEndianLength) {
  Owned<JexDeviceIPCBinaryPacketSerializer> serializer;
  const std::string bytes = written(*serializer, request(u"Event.SetFilter", 7));
  ASSERT_GT(bytes.size(), 8u);
  // The length 4 is given because the literal holds a NUL. 76 6B is 0x6B76 with the low byte
  // first, and 08 00 is the header size 8.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x76\x6B\x08\x00", 4));
  // Two of the four length bytes are enough for this small packet; one of 65536 bytes or more
  // would need all four. The casts to uint8_t keep a byte such as 0x80 from turning negative where
  // char is signed.
  const uint32_t length = static_cast<uint8_t>(bytes[4]) | static_cast<uint8_t>(bytes[5]) << 8;
  // The length field counts the body alone, without the 8 header bytes.
  EXPECT_EQ(length, bytes.size() - 8);
  EXPECT_EQ(bytes[8], 11);  // the body is an int-keyed map
}

TEST(JexDeviceIPCBinaryPacketSerializerTest, PacketSplitAtEveryByteDecodesOnceComplete) {
  Owned<JexDeviceIPCBinaryPacketSerializer> writer;
  const JexDeviceIPCPacket original = request(u"Event.SetFilter", 9);
  const std::string bytes = written(*writer, original);
  // Both ends are covered: split 0 makes the first read see an empty stream, and split
  // bytes.size() gives the whole frame at once, so that the second read is not needed.
  for (size_t split = 0; split <= bytes.size(); ++split) {
    // A new reader for each split keeps a half-read frame of one round from reaching the next.
    Owned<JexDeviceIPCBinaryPacketSerializer> reader;
    PiecewiseStream stream;
    stream.feed(bytes.substr(0, split));
    JexDeviceIPCPacket packet;
    JexResult r = reader->readPacketFromStream(stream, packet);
    if (split < bytes.size()) {
      ASSERT_EQ(r, JEX_S_NOTHING_TO_DO) << split;
      // Fewer than 8 bytes: nothing consumed.
      if (split < 8) EXPECT_EQ(stream.consumed(), 0u);
      // The same reader must go on from what it already took, since only the remaining bytes are
      // fed and not the frame from its start.
      stream.feed(bytes.substr(split));
      r = reader->readPacketFromStream(stream, packet);
    }
    ASSERT_EQ(r, JEX_S_OK) << split;
    EXPECT_TRUE(packet.equals(original)) << split;
  }
}

TEST(JexDeviceIPCBinaryPacketSerializerTest, SeveralPacketsInOnePieceComeOneByOne) {
  Owned<JexDeviceIPCBinaryPacketSerializer> serializer;
  PiecewiseStream stream;
  stream.feed(written(*serializer, request(u"A.b", 1)) + written(*serializer, request(u"C.d", 2)));
  JexDeviceIPCPacket first, second;
  ASSERT_EQ(serializer->readPacketFromStream(stream, first), JEX_S_OK);
  ASSERT_EQ(serializer->readPacketFromStream(stream, second), JEX_S_OK);
  EXPECT_EQ(std::u16string(first.getCommandName().c_str()), u"A.b");
  EXPECT_EQ(second.getInt(JEX_IPC_KEY_ID, 0), 2);
  // Nothing is left over, so each read took exactly its own frame.
  EXPECT_EQ(stream.getAvailableBytes(), 0u);
}

TEST(JexDeviceIPCBinaryPacketSerializerTest, BrokenFramesAreRefused) {
  Owned<JexDeviceIPCBinaryPacketSerializer> writer;
  const std::string good = written(*writer, request(u"A.b", 1));
  // Taking off the 8 header bytes lets each case put its own header before a valid body.
  const std::string body = good.substr(8);
  // A body that is a String, not a record.
  JexDynamicBufferOutputStream text;
  JexString(u"A").serializeAll(&text);
  const std::string stringBody(reinterpret_cast<const char*>(text.getBuffer()), text.getCount());
  // Most cases supply as many bytes as their header asks for, so that the refusal is not mistaken
  // for waiting; the x's make up the four extra bytes of a 12-byte header. The over-long case
  // sends a header alone, stating 2097152 bytes, and must be refused on that number before any
  // body arrives.
  const struct {
    const char* name;
    std::string bytes;
    // 0 means that any failure code will do.
    JexResult expected;
  } cases[] = {
      {"bad magic", header(0x1234, 8, static_cast<uint32_t>(body.size())) + body, JEX_E_INVALID_DATA},
      {"header size 12", header(0x6B76, 12, static_cast<uint32_t>(body.size())) + body + "xxxx", JEX_E_INVALID_DATA},
      {"over-long body", header(0x6B76, 8, 2u << 20), JEX_E_OVERFLOW},
      {"trailing bytes in the body", header(0x6B76, 8, static_cast<uint32_t>(body.size() + 2)) + body + "zz", JEX_E_INVALID_DATA},
      {"not a record", header(0x6B76, 8, static_cast<uint32_t>(stringBody.size())) + stringBody, JEX_E_INVALID_DATA},
      {"truncated record", header(0x6B76, 8, static_cast<uint32_t>(body.size() - 3)) + body.substr(0, body.size() - 3), 0},
  };
  for (const auto& c : cases) {
    Owned<JexDeviceIPCBinaryPacketSerializer> reader;
    PiecewiseStream stream;
    stream.feed(c.bytes);
    JexDeviceIPCPacket packet;
    const JexResult r = reader->readPacketFromStream(stream, packet);
    if (c.expected == 0) EXPECT_TRUE(JexFailed(r)) << c.name;
    else EXPECT_EQ(r, c.expected) << c.name;
  }
  // A truncated frame only waits.
  Owned<JexDeviceIPCBinaryPacketSerializer> reader;
  PiecewiseStream stream;
  // The header still states the full length, so one byte is outstanding. In the truncated record
  // above the header was shortened along with the body, which makes the frame complete and its
  // content bad.
  stream.feed(good.substr(0, good.size() - 1));
  JexDeviceIPCPacket packet;
  EXPECT_EQ(reader->readPacketFromStream(stream, packet), JEX_S_NOTHING_TO_DO);
}

TEST(JexDeviceIPCXMLPacketSerializerTest, DocumentRoundTripWithKeyNamesAndNul) {
  Owned<JexDeviceIPCXMLPacketSerializer> serializer(false);
  const JexDeviceIPCPacket original = request(u"Event.SetFilter", 3);
  const std::string text = written(*serializer, original);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><jex-int-map><jex-entry key=\"1077258\" key-name=\"ipc_cmd\"><jex-string>", 0),
            0u)
      << text;
  // The NUL is the end mark that the reader waits for, so it belongs to the written bytes.
  ASSERT_EQ(text.back(), '\0');
  PiecewiseStream stream;
  stream.feed(text);
  JexDeviceIPCPacket packet;
  ASSERT_EQ(serializer->readPacketFromStream(stream, packet), JEX_S_OK);
  EXPECT_TRUE(packet.equals(original));
}

TEST(JexDeviceIPCXMLPacketSerializerTest, SplitStrayNulBadTextAndNamedKeys) {
  Owned<JexDeviceIPCXMLPacketSerializer> serializer(false);
  const std::string doc = written(*serializer, request(u"A.b", 5));
  PiecewiseStream stream;
  JexDeviceIPCPacket packet;
  // The loop stops before the last byte, the NUL: until that arrives, even the complete XML text
  // counts as unfinished.
  for (size_t i = 0; i + 1 < doc.size(); ++i) {
    stream.feed(doc.substr(i, 1));
    ASSERT_EQ(serializer->readPacketFromStream(stream, packet), JEX_S_NOTHING_TO_DO) << i;
  }
  // The first NUL ends the document fed byte by byte, and the second is the stray one. The NULs
  // are built with a length because a plain "\0" literal would append nothing.
  stream.feed(std::string("\0", 1) + std::string("\0", 1) + "this is not xml" + std::string("\0", 1) +
              "<jex-int-map><jex-entry key=\"ipc_type\"><jex-int>2</jex-int></jex-entry>"
              "<jex-entry key=\"no_such_name\"><jex-int>4</jex-int></jex-entry></jex-int-map>" +
              std::string("\0", 1) + "<jex-string>x</jex-string>" + std::string("\0", 1));
  ASSERT_EQ(serializer->readPacketFromStream(stream, packet), JEX_S_OK);
  EXPECT_EQ(packet.getInt(JEX_IPC_KEY_ID, 0), 5);
  // The stray NUL and the text that is not XML are skipped: the next call
  // gives the document behind them.
  ASSERT_EQ(serializer->readPacketFromStream(stream, packet), JEX_S_OK);
  EXPECT_EQ(packet.getPacketType(), 2);
  // A key name that is not known is stored under key 0; the default -1 would show that the entry
  // had been lost.
  EXPECT_EQ(packet.getInt(0, -1), 4);
  // A well-formed document that is no record is dropped.
  EXPECT_EQ(serializer->readPacketFromStream(stream, packet), JEX_S_NOTHING_TO_DO);
  EXPECT_EQ(stream.getAvailableBytes(), 0u);
  // An endless document is cut at the limit.
  serializer->setMaxPacketBytes(64);
  // 100 bytes without a NUL exceed the limit of 64, so the error comes without an end mark having
  // been seen.
  stream.feed(std::string(100, 'x'));
  EXPECT_EQ(serializer->readPacketFromStream(stream, packet), JEX_E_OVERFLOW);
}

// A document that arrives alone in one read is read from the bytes read;
// a bad one or one that is no record is dropped there too, and the next
// read goes on after it.
TEST(JexDeviceIPCXMLPacketSerializerTest, DocumentsThatArriveAloneAreReadInPlace) {
  Owned<JexDeviceIPCXMLPacketSerializer> serializer(false);
  const std::string doc = written(*serializer, request(u"A.b", 7));
  const std::string nul("\0", 1);
  PiecewiseStream stream;
  JexDeviceIPCPacket packet;
  // The third piece cuts the document after 40 bytes: the 38 of the XML declaration and the "<j"
  // behind it.
  for (const std::string& dropped : {std::string("this is not xml") + nul, std::string("<jex-string>x</jex-string>") + nul, doc.substr(0, 40) + nul}) {
    stream.feed(dropped);
    EXPECT_EQ(serializer->readPacketFromStream(stream, packet), JEX_S_NOTHING_TO_DO) << dropped;
    EXPECT_EQ(stream.getAvailableBytes(), 0u);
    stream.feed(doc);
    ASSERT_EQ(serializer->readPacketFromStream(stream, packet), JEX_S_OK);
    EXPECT_EQ(packet.getInt(JEX_IPC_KEY_ID, 0), 7);
    EXPECT_EQ(stream.getAvailableBytes(), 0u);
  }
  // Every byte is consumed once: three whole documents, 15 and 26 bytes of dropped text, the 40 of
  // the cut document and three NULs, which is 3 * doc.size() + 84.
  EXPECT_EQ(stream.consumed(), 3 * doc.size() + std::string("this is not xml<jex-string>x</jex-string>").size() + 40 + 3);
}

TEST(JexDeviceIPCXMLPacketSerializerTest, TextIsEscapedOnceWithTabsAsReferencesAndReferencesAreRead) {
  Owned<JexDeviceIPCXMLPacketSerializer> serializer(false);
  JexDeviceIPCPacket original = request(u"A.b", 1);
  const JexString text(u"tab\there <&> \"q\" 'a' &amp; \u00e9\U0001F600");
  original.put(0x101801, text);
  // The underscore keeps the variable from hiding the function written, which its own initializer
  // calls.
  const std::string written_ = written(*serializer, original);
  // The "&amp;" already in the text becomes "&amp;amp;", so that one unescaping on reading gives
  // back the original.
  EXPECT_NE(written_.find("tab&#9;here &lt;&amp;&gt; &quot;q&quot; &apos;a&apos; &amp;amp; "), std::string::npos) << written_;
  PiecewiseStream stream;
  stream.feed(written_);
  JexDeviceIPCPacket back;
  ASSERT_EQ(serializer->readPacketFromStream(stream, back), JEX_S_OK);
  EXPECT_TRUE(back.getString(0x101801).equals(text));
  // Decimal and hexadecimal references, in values and attributes; those
  // that name no character stay as written.
  stream.feed(std::string("<jex-int-map><jex-entry key=\"&#x31;&#48;\"><jex-string>&#65;&#x42;&#233;&#x1F600;&#9;"
                          "&#0;&#xD800;&#12</jex-string></jex-entry></jex-int-map>") +
              std::string("\0", 1));
  ASSERT_EQ(serializer->readPacketFromStream(stream, back), JEX_S_OK);
  EXPECT_TRUE(back.getString(10).equals(JexString(u"AB\u00e9\U0001F600\t&#0;&#xD800;&#12")));
}

// The bytes of a few answers as peers parse them (and as the benchmarks'
// echoes repeat them): the declaration, the named keys, the escapes, text
// outside ASCII, each type's element; the same bytes again from the same
// serializer and from another connection's.
TEST(JexDeviceIPCXMLPacketSerializerTest, AnswersKeepTheirBytes) {
  JexDeviceIPCPacket plain;
  plain.put(JEX_IPC_KEY_CMD, JexString(u"Event.GetFilter"));
  plain.putInt(JEX_IPC_KEY_TYPE, 1);
  plain.putInt(JEX_IPC_KEY_ID, 1);
  // The expected text has 1077263 before 1077262: entries follow the order of these calls and not
  // that of their keys.
  plain.setPacketResult(JexError(0, JEX_S_OK));
  plain.setPacketData(JexObjectList());
  // 470 is the exact length of the text without a NUL, so it must change together with the text.
  const std::string plainBytes = std::string(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><jex-int-map><jex-entry key=\"1077258\" key-name=\"ipc_cmd\"><jex-string>Event.GetFilter"
      "</jex-string></jex-entry><jex-entry key=\"1077259\" key-name=\"ipc_type\"><jex-int>1</jex-int></jex-entry><jex-entry key=\"1077260\" "
      "key-name=\"ipc_id\"><jex-int>1</jex-int></jex-entry><jex-entry key=\"1077263\" key-name=\"ipc_result\"><jex-err code=\"0\" "
      "result=\"0\"/></jex-entry><jex-entry key=\"1077262\" key-name=\"ipc_data\"><jex-list/></jex-entry></jex-int-map>",
      470);

  JexDeviceIPCPacket rich;
  rich.put(JEX_IPC_KEY_CMD, JexString(u"Settings.GetValue"));
  rich.putInt(JEX_IPC_KEY_TYPE, 1);
  // The smallest int32 is written as a difference because 2147483648 does not fit an int.
  rich.putInt(JEX_IPC_KEY_ID, -2147483647 - 1);
  // The last argument is a nested error, which comes out as a child element of the outer jex-err.
  rich.setPacketResult(JexError(-7, JEX_E_FAILED, JexString(u"bad <\"x\"> & 'y'\t\u00e9\u4e2d\U0001F600"), JexError(2, JEX_E_OUT_OF_MEMORY)));
  // These bytes give "AP8+gA==" in Base64, which covers both the '+' sign and the padding.
  const uint8_t blob[] = {0, 0xFF, 0x3E, 0x80};
  JexObjectList data;
  data.add(JexString(u"a<b>&c\"d'e\tf\ng\r\u00e9\U0001F600"));
  data.add(JexString(u""));
  data.add(JexBoolean(false));
  data.add(JexShort(-32768));
  data.add(JexLong(INT64_MAX));
  data.add(JexBlob(blob, 4));
  // An empty blob comes out as jex-null, the same as the empty object after it, whereas the empty
  // string above keeps its own element.
  data.add(JexBlob());
  data.add(JexObject());
  JexArrayMap map;
  map.put(JexString(u"k"), JexInteger(7));
  data.add(map);
  JexIntArrayMap record;
  // 0x101801 is the 1054721 of the expected text.
  record.put(0x101801, JexString(u"x"));
  record.put(JEX_IPC_KEY_ID, JexIntArrayMap());
  data.add(record);
  rich.setPacketData(data);
  // Text outside ASCII is expected as raw UTF-8. A \x escape takes in all hex digits that follow,
  // so the character after one must not be a digit or a letter from a to f.
  const std::string richBytes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><jex-int-map><jex-entry key=\"1077258\" key-name=\"ipc_cmd\"><jex-string>Settings.GetValue"
      "</jex-string></jex-entry><jex-entry key=\"1077259\" key-name=\"ipc_type\"><jex-int>1</jex-int></jex-entry><jex-entry key=\"1077260\" "
      "key-name=\"ipc_id\"><jex-int>-2147483648</jex-int></jex-entry><jex-entry key=\"1077263\" key-name=\"ipc_result\"><jex-err code=\"-7\" "
      "result=\"-1073676284\" desc=\"bad &lt;&quot;x&quot;&gt; &amp; &apos;y&apos;&#9;\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"><jex-err code=\"2\" "
      "result=\"-1073676287\"/></jex-err></jex-entry><jex-entry key=\"1077262\" key-name=\"ipc_data\"><jex-list><jex-string>a&lt;b&gt;&amp;c&quot;d"
      "&apos;e&#9;f&#10;g&#13;\xC3\xA9\xF0\x9F\x98\x80</jex-string><jex-string/><jex-bool>false</jex-bool><jex-short>-32768</jex-short><jex-long>"
      "9223372036854775807</jex-long><jex-blob>AP8+gA==</jex-blob><jex-null/><jex-null/><jex-map><jex-entry><jex-string>k</jex-string>"
      "<jex-int>7</jex-int></jex-entry></jex-map><jex-int-map><jex-entry key=\"1054721\" key-name=\"mail_subject\"><jex-string>x</jex-string></jex-entry><jex-entry "
      "key=\"1077260\" key-name=\"ipc_id\"><jex-int-map/></jex-entry></jex-int-map></jex-list></jex-entry></jex-int-map>";
  Owned<JexDeviceIPCXMLPacketSerializer> first(false), second(false);
  // The two serializers write the packets in opposite order, and twice, so anything kept from an
  // earlier packet would show up as changed bytes.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(written(*first, plain), plainBytes + std::string("\0", 1));
    EXPECT_EQ(written(*first, rich), richBytes + std::string("\0", 1));
    EXPECT_EQ(written(*second, rich), richBytes + std::string("\0", 1));
    EXPECT_EQ(written(*second, plain), plainBytes + std::string("\0", 1));
  }
}
