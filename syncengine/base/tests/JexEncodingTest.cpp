// Character encodings at the edges: surrogates, overlong forms,
// non-characters, partial input, escapes and the Palm table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "JexStringEncoding.h"
#include "JexTestSupport.h"
#include "JexUTF8StringEncoding.h"

namespace {
// A count of -2 means the full size of units. It cannot be -1, because the encodings take that as
// "up to the terminator". The buffer comes from the encoder and is released here with delete[].
Bytes encodeWith(int32_t type, const std::u16string& units, int32_t count = -2) {
  std::unique_ptr<JexStringEncoding> encoding(JexStringEncoding::getStringEncoding(type));
  uint8_t* bytes = nullptr;
  int32_t n = 0;
  JexResult r = encoding->encode(units.c_str(), count == -2 ? static_cast<int32_t>(units.size()) : count, &bytes, &n);
  EXPECT_EQ(r, JEX_S_OK);
  Bytes out(bytes, bytes + n);
  delete[] bytes;
  return out;
}

struct Decoded {
  JexResult result;
  std::u16string units;
  int32_t consumed;
};

Decoded decodeWith(int32_t type, const Bytes& bytes, int32_t count, bool includePartial) {
  std::unique_ptr<JexStringEncoding> encoding(JexStringEncoding::getStringEncoding(type));
  char16_t* units = nullptr;
  // Both counts start at -1, a value no successful decode gives, so an output left unset shows up
  // in the comparison.
  int32_t n = -1, consumed = -1;
  Decoded d;
  d.result = encoding->decode(bytes.data(), count, &units, &n, includePartial, &consumed);
  d.units = units ? std::u16string(units, n) : u"<none>";
  d.consumed = consumed;
  delete[] units;
  return d;
}
}  // namespace

TEST(JexUTF8, EncodesAtTheEdges) {
  struct Case {
    const char* name;
    std::u16string units;
    Bytes bytes;
  };
  // Broken surrogates are replaced, not refused. A high surrogate takes the unit after it along:
  // before a letter both become one '?', and four highs in a row become two. A high at the very
  // end is dropped without a mark. The pair D83D DE00 is code point 1F600, hence four bytes.
  std::vector<Case> cases = {
      {"ascii", u"A", {0x41}},
      {"two bytes", u"\u00E9", {0xC3, 0xA9}},
      {"three bytes", u"\u20AC", {0xE2, 0x82, 0xAC}},
      {"pair", u"\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
      {"lone low", u"\xDC00", {'?'}},
      {"high then letter", u"\xD800" u"A", {'?'}},
      {"high then high", u"\xD800\xD801\xD802\xD803", {'?', '?'}},
      {"trailing high", u"x\xD800", {'x'}},
      {"stops at zero", std::u16string(u"a\0b", 3), {'a'}},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeWith(JexStringEncoding::UTF8, c.units), c.bytes) << c.name;
}

TEST(JexUTF8, DecodesAndRejectsAtTheEdges) {
  struct Case {
    const char* name;
    Bytes bytes;
    JexResult result;
    std::u16string units;
  };
  // One bad sequence refuses the whole input with no partial text, unlike encoding, which puts in
  // '?'. Overlong forms spell a small value with too many bytes: E0 80 AF would be 2F. F4 90 80 80
  // would be 110000, just above the Unicode limit. The highest case accepted is 10FFFD, since the
  // two code points after it are non-characters. A zero byte inside a sequence is an error, not an
  // end of text.
  std::vector<Case> cases = {
      {"overlong two", {0xC0, 0x80}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"overlong three", {0xE0, 0x80, 0xAF}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"overlong four", {0xF0, 0x8F, 0xBF, 0xBF}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"surrogate", {0xED, 0xA0, 0x80}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"U+FFFE", {0xEF, 0xBF, 0xBE}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"U+FFFF", {0xEF, 0xBF, 0xBF}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"U+1FFFE", {0xF0, 0x9F, 0xBF, 0xBE}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"above max", {0xF4, 0x90, 0x80, 0x80}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"stray continuation", {0x80}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"five-byte lead", {0xF8, 0x88, 0x80, 0x80, 0x80}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"zero inside sequence", {0xC3, 0x00}, JEX_E_INVALID_CHARACTER_DATA, u"<none>"},
      {"first plane-1", {0xF0, 0x90, 0x80, 0x80}, JEX_S_OK, u"\xD800\xDC00"},
      {"max", {0xF4, 0x8F, 0xBF, 0xBD}, JEX_S_OK, u"\xDBFF\xDFFD"},
      {"e-acute", {0xC3, 0xA9}, JEX_S_OK, u"\u00E9"},
  };
  for (const Case& c : cases) {
    Decoded d = decodeWith(JexStringEncoding::UTF8, c.bytes, static_cast<int32_t>(c.bytes.size()), false);
    EXPECT_EQ(d.result, c.result) << c.name;
    EXPECT_EQ(d.units, c.units) << c.name;
  }
}

TEST(JexUTF8, PartialInputAtTheEnd) {
  // C3 opens a two-byte sequence that never completes. Without includePartial the decoder stops
  // before it and reports one byte consumed, so a caller can keep the rest for the next piece;
  // with it the same input is an error.
  Decoded lenient = decodeWith(JexStringEncoding::UTF8, {0x41, 0xC3}, 2, false);
  EXPECT_EQ(lenient.result, JEX_S_OK);
  EXPECT_EQ(lenient.units, u"A");
  EXPECT_EQ(lenient.consumed, 1);
  Decoded strict = decodeWith(JexStringEncoding::UTF8, {0x41, 0xC3}, 2, true);
  EXPECT_EQ(strict.result, JEX_E_INVALID_CHARACTER_DATA);
  // A count of -1 reads up to the zero byte, so the 0x43 behind it is not decoded.
  Decoded terminated = decodeWith(JexStringEncoding::UTF8, {0x41, 0x42, 0x00, 0x43}, -1, false);
  EXPECT_EQ(terminated.units, u"AB");
}

// ASCII runs go many units at a step, the last step overlapping the units
// before it: texts of every length up to 40 with one 2-byte unit at the
// start, the middle, the end or nowhere encode and decode unit for unit.
TEST(JexUTF8, AsciiRunsOfEveryLengthAroundAWiderUnit) {
  for (int32_t length = 1; length <= 40; ++length) {
    // The value -1 puts no wide unit in the text. For length 1 the other three positions are all
    // 0, which only repeats a case.
    for (int32_t wide : {-1, 0, length / 2, length - 1}) {
      std::u16string units;
      std::string bytes;
      for (int32_t i = 0; i < length; ++i) {
        if (i == wide) {
          units += u'\u00E9';
          bytes += "\xC3\xA9";
        } else {
          // Neighbouring units differ, so one copied twice, skipped or moved by an overlapping
          // step changes the text.
          units += static_cast<char16_t>(u'a' + i % 26);
          bytes += static_cast<char>('a' + i % 26);
        }
      }
      // The longest text is 39 letters and one two-byte unit, 41 bytes, well inside the buffer.
      uint8_t out[128] = {};
      const int32_t n = JexUTF8StringEncoding::encodeInto(units.data(), length, out);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), bytes) << length << " " << wide;
      char16_t back[64];
      // Filling the buffer with a non-zero unit first means the zero found at back[count] below
      // must have been written by the decoder.
      std::fill(std::begin(back), std::end(back), u'\uEEEE');
      int32_t count = 0, consumed = 0;
      EXPECT_EQ(JexUTF8StringEncoding::decodeInto(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                                                  false, back, &count, &consumed),
                JEX_S_OK);
      EXPECT_EQ(std::u16string(back, count), units) << length << " " << wide;
      EXPECT_EQ(back[count], 0) << length << " " << wide;
      EXPECT_EQ(consumed, static_cast<int32_t>(bytes.size())) << length << " " << wide;
    }
  }
}

// A 0 unit (or byte) ends the text wherever it stands, also inside a run
// that is otherwise ASCII.
TEST(JexUTF8, AZeroUnitEndsAnAsciiRunOfAnyLength) {
  for (int32_t length = 2; length <= 40; ++length) {
    for (int32_t zero : {0, length / 2, length - 1}) {
      std::u16string units;
      for (int32_t i = 0; i < length; ++i) units += i == zero ? u'\0' : static_cast<char16_t>(u'a' + i % 26);
      uint8_t out[128];
      // The 0xEE filling serves the same end for encoding: a zero at out[zero] can only be the
      // terminator, which the returned count leaves out.
      memset(out, 0xEE, sizeof(out));
      EXPECT_EQ(JexUTF8StringEncoding::encodeInto(units.data(), length, out), zero) << length << " " << zero;
      EXPECT_EQ(out[zero], 0) << length << " " << zero;
      for (int32_t i = 0; i < zero; ++i) EXPECT_EQ(out[i], 'a' + i % 26) << length << " " << zero;
      std::string bytes;
      for (char16_t unit : units) bytes += static_cast<char>(unit);
      char16_t back[64];
      int32_t count = -1, consumed = -1;
      EXPECT_EQ(JexUTF8StringEncoding::decodeInto(reinterpret_cast<const uint8_t*>(bytes.data()), length, false, back, &count, &consumed),
                JEX_S_OK);
      EXPECT_EQ(std::u16string(back, count), units.substr(0, zero)) << length << " " << zero;
      // The zero byte that ends the text is not counted as consumed.
      EXPECT_EQ(consumed, zero) << length << " " << zero;
    }
  }
}

TEST(JexUTF8, BoundsAndStreamEncoding) {
  // The length is an upper bound for sizing a buffer: the text needs 1 + 2 + 3 + 4 bytes and a
  // terminator, 11 in all, and the result is 12. The UTF-16 count below comes out exact: one unit,
  // a surrogate pair and the terminator.
  EXPECT_EQ(JexUTF8StringEncoding::getUTF8Length(u"A\u00E9\u20AC\xD83D\xDE00", -1), 1 + 2 + 3 + 1 + 4 + 1);
  EXPECT_EQ(JexUTF8StringEncoding::getUTF16Length("A\xF0\x9F\x98\x80", -1), 1 + 2 + 1);
  EXPECT_EQ(JexUTF8StringEncoding::getUTF8Length(nullptr, -1), -1);
  JexUTF8StringEncoding utf8;
  JexDynamicBufferOutputStream out;
  // The last argument decides whether a terminator follows the text in the stream: true adds the
  // zero byte here, while the 100 euro signs below, written with false, take exactly 300 bytes.
  EXPECT_EQ(utf8.encode(u"\u00E9", -1, &out, true), JEX_S_OK);
  EXPECT_EQ(Bytes(out.getBuffer(), out.getBuffer() + out.getCount()), Bytes({0xC3, 0xA9, 0x00}));
  std::u16string big(100, u'\u20AC');
  JexDynamicBufferOutputStream large;
  EXPECT_EQ(utf8.encode(big.c_str(), -1, &large, false), JEX_S_OK);
  EXPECT_EQ(large.getCount(), 300u);
  EXPECT_EQ(utf8.encode(u"x", -1, static_cast<JexOutputStream*>(nullptr), false), JEX_E_INVALID_PARAMETER);
}

TEST(JexUTF16, BothByteOrders) {
  EXPECT_EQ(encodeWith(JexStringEncoding::UTF16LE, u"A"), Bytes({0x41, 0x00}));
  // UTF-16 passes a lone surrogate through unchanged, where UTF-8 would replace or drop it.
  EXPECT_EQ(encodeWith(JexStringEncoding::UTF16BE, u"A\xD800"), Bytes({0x00, 0x41, 0xD8, 0x00}));
  Decoded down = decodeWith(JexStringEncoding::UTF16BE, {0x00, 0x41, 0x00}, 3, false);
  EXPECT_EQ(down.units, u"A");
  EXPECT_EQ(down.consumed, 2);
  // With includePartial the odd byte is taken as the high half of a unit whose low half is zero,
  // giving 4200. The consumed count is then 4 for 3 bytes of input, so it can exceed the count
  // passed in.
  Decoded up = decodeWith(JexStringEncoding::UTF16BE, {0x00, 0x41, 0x42}, 3, true);
  EXPECT_EQ(up.units, std::u16string(u"A\x4200", 2));
  EXPECT_EQ(up.consumed, 4);
  Decoded le = decodeWith(JexStringEncoding::UTF16LE, {0x41, 0x00, 0x42, 0x00}, 4, false);
  EXPECT_EQ(le.units, u"AB");
}

TEST(JexLatin1, EscapesAndReplacement) {
  // Decoding also resolves a backslash, u and four hex digits into one unit. If a digit is wrong
  // or the input ends early, the characters stay as they stand and no error is raised.
  Decoded escaped = decodeWith(JexStringEncoding::ISO88591, {'\\', 'u', '0', '0', 'e', '9'}, 6, false);
  EXPECT_EQ(escaped.units, u"\u00E9");
  Decoded notEscape = decodeWith(JexStringEncoding::ISO88591, {'\\', 'u', '0', '0', 'e', 'x'}, 6, false);
  EXPECT_EQ(notEscape.units, u"\\u00ex");
  Decoded cut = decodeWith(JexStringEncoding::ISO88591, {'\\', 'u', '0', '0', 'e'}, 5, false);
  EXPECT_EQ(cut.units, u"\\u00e");
  // Units beyond FF have no Latin-1 byte and become '?'; they are not written as escapes.
  EXPECT_EQ(encodeWith(JexStringEncoding::ISO88591, u"\u20AC\u00FF"), Bytes({'?', 0xFF}));
}

TEST(JexPalmLatin1, HighControlTable) {
  // The table differs from Windows-1252, where 0x8E is the letter U+017D: here it is a card suit,
  // so that letter has no byte and encodes as '?'. Bytes such as 0x9E and 0x85 map to the control
  // code of the same value.
  EXPECT_EQ(decodeWith(JexStringEncoding::PalmLatin1, {0x8E}, 1, false).units, u"\u2663");
  EXPECT_EQ(decodeWith(JexStringEncoding::PalmLatin1, {0x80}, 1, false).units, u"\u20AC");
  EXPECT_EQ(decodeWith(JexStringEncoding::PalmLatin1, {0x9E}, 1, false).units, u"\u009E");
  EXPECT_EQ(decodeWith(JexStringEncoding::PalmLatin1, {0x8A}, 1, false).units, u"\u0160");
  EXPECT_EQ(encodeWith(JexStringEncoding::PalmLatin1, u"\u2660"), Bytes({0x90}));
  EXPECT_EQ(encodeWith(JexStringEncoding::PalmLatin1, u"\u017D"), Bytes({'?'}));
  EXPECT_EQ(encodeWith(JexStringEncoding::PalmLatin1, u"\u0085"), Bytes({0x85}));
}

TEST(JexStringEncodingFactory, KnownTypesOnly) {
  EXPECT_EQ(JexStringEncoding::getStringEncoding(0), nullptr);
  EXPECT_EQ(JexStringEncoding::getStringEncoding(6), nullptr);
  // Types run from 1 to 5 with null on either side. The terminator takes two bytes for types 2 and
  // 3 and one for the others.
  for (int32_t type = 1; type <= 5; ++type) {
    std::unique_ptr<JexStringEncoding> e(JexStringEncoding::getStringEncoding(type));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getNullCharacterSize(), (type == 2 || type == 3) ? 2 : 1);
  }
}

TEST(JexUTF8, UCS2ConversionsWithoutSurrogates) {
  int32_t n = 0;
  // The UCS-2 form treats each unit alone, so a lone surrogate becomes the three bytes ED A0 80,
  // which the UTF-8 decoder refuses. The caller releases the result with delete[].
  char* bytes = JexUTF8StringEncoding::UCS2ToUTF8(u"A\u00E9\xD800", -1, &n);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(Bytes(bytes, bytes + n), Bytes({0x41, 0xC3, 0xA9, 0xED, 0xA0, 0x80}));
  delete[] bytes;
  JexResult r = JEX_S_OK;
  char16_t* units = JexUTF8StringEncoding::UTF8ToUCS2("A\xC3\xA9", -1, &n, &r);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(std::u16string(units, n), u"A\u00E9");
  delete[] units;
  // A four-byte sequence needs two units and so has no UCS-2 form; the result is null and the
  // reason is in r.
  EXPECT_EQ(JexUTF8StringEncoding::UTF8ToUCS2("\xF0\x9F\x98\x80", -1, &n, &r), nullptr);
  EXPECT_EQ(r, JEX_E_INVALID_CHARACTER_DATA);
  // The length includes the terminator: two units and one more.
  EXPECT_EQ(JexUTF8StringEncoding::getUCS2Length("A\xC3\xA9", -1), 3);
}
