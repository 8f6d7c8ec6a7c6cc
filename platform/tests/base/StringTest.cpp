/*
 * Pins down how String converts, searches, edits, compares and hashes text. Results are mostly
 * turned into std::u16string by Units, so a mismatch is seen in the exact UTF-16 units. Decoding
 * and the SubString limits run as parameter tables, the rest as short sequences in which a later
 * step often works on the string an earlier one left. Calls that must fail are often followed by a
 * look at the string or output, which has to be unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "Qel/Base/String.h"

using Qel::Base::String;

namespace {

// UTF-16 units of a string, for exact comparison.
std::u16string Units(const String& s) { return s.ToStdString(); }

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string expected;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesExpectedUnits) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(Units(String::FromUtf8(c.utf8)), c.expected) << c.name;
    EXPECT_EQ(Units(String(c.utf8.c_str())), c.expected) << c.name;
}

// A cut-off sequence whose bytes were valid so far gives one U+FFFD, as E2 82 does. Bytes that
// can't start or continue a sequence are replaced one by one: 90 isn't allowed after F4, so F4 90
// 80 80 gives four, and ED A0 80 gives three. Literals are split behind an escape where a hex
// digit follows, because \x takes in the hex digits after it.
INSTANTIATE_TEST_SUITE_P(
    Edges, Utf8Decode,
    ::testing::Values(
        Utf8Case{"ascii", "abc", u"abc"},
        Utf8Case{"two byte", "\xC3\xA9", u"\u00E9"},
        Utf8Case{"three byte", "\xE2\x82\xAC", u"\u20AC"},
        Utf8Case{"four byte gives pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        Utf8Case{"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Utf8Case{"overlong three byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"lone continuation", "a\x80" "b", u"a\uFFFDb"},
        Utf8Case{"truncated at end", "a\xE2\x82", u"a\uFFFD"},
        Utf8Case{"truncated before ascii", "\xE2\x82" "x", u"\uFFFDx"},
        Utf8Case{"invalid lead byte", "\xFF" "z", u"\uFFFDz"},
        // ASCII runs are read eight bytes at a time: runs of seven, eight and
        // nine bytes, sequences at the middle and the end of a word and
        // one cut short at the end of a long run.
        Utf8Case{"ascii runs of 7, 8, 9", "abcdefg\xC3\xA9" "12345678\xC3\xA9" "ABCDEFGHI",
                 u"abcdefg\u00E9" "12345678\u00E9" "ABCDEFGHI"},
        Utf8Case{"sequence at byte 4 of a word", "abcd\xE2\x82\xAC" "efghijkl", u"abcd\u20AC" "efghijkl"},
        Utf8Case{"sequence at byte 8 of a word", "abcdefg\xF0\x9F\x98\x80", u"abcdefg\U0001F600"},
        Utf8Case{"long run then truncated", "0123456789abcdef\xE2\x82", u"0123456789abcdef\uFFFD"},
        Utf8Case{"byte 0x7F stays ascii", "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F", u"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F"}));

// ASCII is widened eight bytes at a time, and the last bytes of a text of
// eight or more as its last eight: every length up to 24 with one sequence
// (or a bad byte) at every place, decoded alone and appended to a text.
TEST(StringUtf8, EveryPlaceOfASequenceInTextsOfEveryLength) {
    // The last two pieces are malformed: a lead byte with no continuation gives one U+FFFD, two
    // stray continuation bytes give two.
    struct Piece {
        const char* utf8;
        std::u16string units;
    };
    const Piece pieces[] = {{"\xC3\xA9", u"\u00E9"},
                            {"\xE2\x82\xAC", u"\u20AC"},
                            {"\xF0\x9F\x98\x80", u"\U0001F600"},
                            {"\xC3", u"\uFFFD"},
                            {"\x80\x80", u"\uFFFD\uFFFD"}};
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (std::size_t length = 0; length <= 24; ++length) {
        std::string ascii = letters.substr(0, length);
        std::u16string asciiUnits(ascii.begin(), ascii.end());
        EXPECT_EQ(Units(String::FromUtf8(ascii)), asciiUnits) << length;
        for (const Piece& piece : pieces) {
            // at == length puts the piece at the very end. With length 8 and at 7, C3 is the
            // eighth byte and A9 the ninth, so the sequence lies across two eight-byte words.
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text = ascii.substr(0, at) + piece.utf8 + ascii.substr(at);
                std::u16string expected = asciiUnits.substr(0, at) + piece.units + asciiUnits.substr(at);
                EXPECT_EQ(Units(String::FromUtf8(text)), expected) << length << " " << at << " " << piece.utf8;
                // The two units already present shift the target, so decoding starts at unit 2 and
                // must leave them as they are.
                String appended(u"\u00E9x");
                appended.Append(text.c_str());
                EXPECT_EQ(Units(appended), u"\u00E9x" + expected) << length << " " << at;
            }
        }
    }
}

TEST(StringUtf8, EncodesPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(String(u"\U0001F600").ToUtf8(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(String(u"\u00E9\u20AC").ToUtf8(), "\xC3\xA9\xE2\x82\xAC");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(String(lone).ToUtf8(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    const char16_t highAtEnd[] = {u'x', 0xD83D, 0};
    EXPECT_EQ(String(highAtEnd).ToUtf8(), "x\xEF\xBF\xBD");
}

TEST(StringUtf8, RoundTripsEveryPlane) {
    // These characters sit at the borders where the encoded length changes: 1 + 2 + 3 + 3 + 4 + 4
    // = 17 bytes in UTF-8.
    std::u16string all = u"A\u07FF\u0800\uFFFF\U00010000\U0010FFFF";
    EXPECT_EQ(Units(String::FromUtf8(String(all.c_str()).ToUtf8())), all);
}

// wchar_t is 32 bits wide on Linux and 16 on Windows; both must yield the same units, here a
// surrogate pair for U+1F600.
TEST(StringWide, ConvertsHostWideLiterals) {
    EXPECT_EQ(Units(String(L"h\u00E9")), u"h\u00E9");
    EXPECT_EQ(Units(String(L"\U0001F600")), u"\U0001F600");
    String s;
    s = L"x";
    s.Append(L"y");
    EXPECT_EQ(Units(s), u"xy");
}

TEST(StringNull, NullPointersGiveEmptyOrError) {
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(String(static_cast<const mchar*>(nullptr)).IsEmpty());
    String s(u"a");
    EXPECT_EQ(s.Append(static_cast<const char*>(nullptr)), E_INVALID_ARG);
    EXPECT_EQ(Units(s), u"a");
}

// A start equal to the length is a valid place with nothing to find; one past it, or a negative
// one, is a range error. A search without a match sets the output to -1.
TEST(StringSearch, IndexOfResults) {
    String s(u"abcabc");
    int at = 0;
    EXPECT_EQ(s.IndexOf(u'c', 0, at), E_SUCCESS);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(s.IndexOf(u'c', 3, at), E_SUCCESS);
    EXPECT_EQ(at, 5);
    EXPECT_EQ(s.IndexOf(String(u"bc"), 2, at), E_SUCCESS);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(s.IndexOf(u'z', 0, at), E_OBJ_NOT_FOUND);
    EXPECT_EQ(at, -1);
    EXPECT_EQ(s.IndexOf(u'a', 6, at), E_OBJ_NOT_FOUND);
    EXPECT_EQ(s.IndexOf(u'a', 7, at), E_OUT_OF_RANGE);
    EXPECT_EQ(s.IndexOf(u'a', -1, at), E_OUT_OF_RANGE);
    EXPECT_EQ(String().IndexOf(u'a', 0, at), E_OBJ_NOT_FOUND);
}

// The search runs towards the front, from a start that must lie inside the text: 6 is refused
// here, while IndexOf accepts it. An empty string with start 0 still gives not found. For "bc",
// start 3 passes over the match at 4 and finds the one at 1.
TEST(StringSearch, LastIndexOfResults) {
    String s(u"abcabc");
    int at = 0;
    EXPECT_EQ(s.LastIndexOf(u'a', 5, at), E_SUCCESS);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(s.LastIndexOf(u'a', 2, at), E_SUCCESS);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(s.LastIndexOf(String(u"bc"), 5, at), E_SUCCESS);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(s.LastIndexOf(String(u"bc"), 3, at), E_SUCCESS);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(s.LastIndexOf(u'z', 5, at), E_OBJ_NOT_FOUND);
    EXPECT_EQ(s.LastIndexOf(u'a', 6, at), E_OUT_OF_RANGE);
    EXPECT_EQ(String().LastIndexOf(u'a', 0, at), E_OBJ_NOT_FOUND);
}

struct SubCase {
    int start;
    int length;
    result expected;
    const char16_t* text;
};

class SubStringBounds : public ::testing::TestWithParam<SubCase> {};

TEST_P(SubStringBounds, ChecksRange) {
    const SubCase& c = GetParam();
    String out(u"keep");
    EXPECT_EQ(String(u"hello").SubString(c.start, c.length, out), c.expected);
    EXPECT_EQ(Units(out), std::u16string(c.text));
}

// Start 5 with length 0 is the empty tail, start 6 is outside. In the last row 1 + 0x7FFFFFFF
// doesn't fit in an int, so a check that adds the two as int could let it through.
INSTANTIATE_TEST_SUITE_P(Edges, SubStringBounds,
                         ::testing::Values(SubCase{0, 5, E_SUCCESS, u"hello"}, SubCase{1, 3, E_SUCCESS, u"ell"},
                                           SubCase{5, 0, E_SUCCESS, u""}, SubCase{4, 2, E_OUT_OF_RANGE, u"keep"},
                                           SubCase{-1, 1, E_OUT_OF_RANGE, u"keep"}, SubCase{0, -1, E_OUT_OF_RANGE, u"keep"},
                                           SubCase{6, 0, E_OUT_OF_RANGE, u"keep"},
                                           SubCase{1, 0x7FFFFFFF, E_OUT_OF_RANGE, u"keep"}));

TEST(StringEdit, SubStringFromIndex) {
    String out;
    EXPECT_EQ(String(u"hello").SubString(2, out), E_SUCCESS);
    EXPECT_EQ(Units(out), u"llo");
    EXPECT_EQ(String(u"hello").SubString(6, out), E_OUT_OF_RANGE);
}

// Inserted text isn't searched again, or replacing "." by ".." would not end. The third argument
// is the index where the search starts: from 1, the x at 0 stays and the x at 4 changes.
TEST(StringEdit, ReplaceEveryOccurrenceOnce) {
    String s(u"a.b.c");
    EXPECT_EQ(s.Replace(String(u"."), String(u"..")), E_SUCCESS);
    EXPECT_EQ(Units(s), u"a..b..c");
    String t(u"x=1&x=2");
    EXPECT_EQ(t.Replace(String(u"x"), String(u"y"), 1), E_SUCCESS);
    EXPECT_EQ(Units(t), u"x=1&y=2");
    EXPECT_EQ(t.Replace(String(), String(u"y")), E_INVALID_ARG);
    EXPECT_EQ(t.Replace(String(u"x"), String(u"y"), 99), E_OUT_OF_RANGE);
    // Matches don't overlap: "aa" at 0 is taken and the last 'a' is left, giving "ba".
    String u(u"aaa");
    u.Replace(String(u"aa"), String(u"b"));
    EXPECT_EQ(Units(u), u"ba");
    u.Replace(u'a', u'c');
    EXPECT_EQ(Units(u), u"bc");
}

// An insert position may equal the length, so 3 works on "abc". Remove needs its whole range
// inside: 1 + 2 = 3 exceeds the two units of "a!".
TEST(StringEdit, InsertAndRemoveBounds) {
    String s(u"ac");
    EXPECT_EQ(s.Insert(u'b', 1), E_SUCCESS);
    EXPECT_EQ(s.Insert(String(u"!"), 3), E_SUCCESS);
    EXPECT_EQ(s.Insert(u'x', 5), E_OUT_OF_RANGE);
    EXPECT_EQ(Units(s), u"abc!");
    EXPECT_EQ(s.Remove(1, 2), E_SUCCESS);
    EXPECT_EQ(Units(s), u"a!");
    EXPECT_EQ(s.Remove(1, 2), E_OUT_OF_RANGE);
    EXPECT_EQ(s.Remove(-1, 1), E_OUT_OF_RANGE);
    EXPECT_EQ(Units(s), u"a!");
}

// GetCharAt refuses index 4, which is the length, while operator[] gives 0 for an index outside.
// SetCharAt takes the character first and the index second.
TEST(StringEdit, TrimCaseAndChars) {
    String s(u" \t Ab\u00C9z\r\n");
    s.Trim();
    EXPECT_EQ(Units(s), u"Ab\u00C9z");
    String lower;
    s.ToLower(lower);
    EXPECT_EQ(Units(lower), u"ab\u00E9z");
    s.ToUpperCase();
    EXPECT_EQ(Units(s), u"AB\u00C9Z");
    String blank(u"   ");
    blank.Trim();
    EXPECT_TRUE(blank.IsEmpty());
    mchar ch = 0;
    EXPECT_EQ(s.GetCharAt(3, ch), E_SUCCESS);
    EXPECT_EQ(ch, u'Z');
    EXPECT_EQ(s.GetCharAt(4, ch), E_OUT_OF_RANGE);
    EXPECT_EQ(s.SetCharAt(u'q', 0), E_SUCCESS);
    EXPECT_EQ(s[0], u'q');
    EXPECT_EQ(s[99], 0);
}

// The flag of Equals is true for a case-sensitive match. StartsWith answers false, not an error,
// when its start lies beyond the text.
TEST(StringCompare, OrdinalAndCaseInsensitive) {
    EXPECT_LT(String(u"B").CompareTo(String(u"a")), 0);
    EXPECT_GT(String(u"ab").CompareTo(String(u"a")), 0);
    EXPECT_EQ(String::Compare(String(u"x"), String(u"x")), 0);
    // By code point: U+1F600 (a surrogate pair) sorts after U+FF21, though
    // its first code unit is smaller.
    EXPECT_GT(String(u"\U0001F600").CompareTo(String(u"\uFF21")), 0);
    EXPECT_LT(String(u"a\uFF21").CompareTo(String(u"a\U0001F600")), 0);
    EXPECT_TRUE(String(u"\uFF21") < String(u"\U0001F600"));
    EXPECT_LT(String(u"\uD7FF").CompareTo(String(u"\U00010000")), 0);
    EXPECT_TRUE(String(u"HeLLo").Equals(String(u"hello"), false));
    EXPECT_FALSE(String(u"HeLLo").Equals(String(u"hello"), true));
    EXPECT_FALSE(String(u"hell").Equals(String(u"hello"), false));
    EXPECT_TRUE(String(u"abc").StartsWith(String(u"ab")));
    EXPECT_TRUE(String(u"abc").StartsWith(String(u"c"), 2));
    EXPECT_FALSE(String(u"abc").StartsWith(String(u"cd"), 2));
    EXPECT_FALSE(String(u"abc").StartsWith(String(u"a"), 4));
    EXPECT_TRUE(String(u"abc").EndsWith(String(u"bc")));
    EXPECT_FALSE(String(u"bc").EndsWith(String(u"abc")));
    EXPECT_TRUE(String(u"abc").Contains(String(u"b")));
}

TEST(StringObject, ValueEqualityAndStableHash) {
    String a(u"abc");
    String b("abc");
    const Qel::Base::Object& ob = b;
    EXPECT_TRUE(a.Equals(ob));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // 31-polynomial over code units: fixed values that callers may persist.
    EXPECT_EQ(a.GetHashCode(), 96354);
    EXPECT_EQ(String().GetHashCode(), 0);
    // The sum for this word wraps modulo 2^32 to the lowest int, so the hash arithmetic has to
    // wrap rather than overflow a signed value.
    EXPECT_EQ(String(u"polygenelubricants").GetHashCode(), static_cast<int>(0x80000000u));
}

TEST(StringAppend, NumbersAsText) {
    String s;
    s.Append(-42);
    s.Append(u',');
    s.Append(1.99);
    s.Append(u',');
    // 1.99f widened to double is about 1.9900000095, so the float needs its own shorter text.
    s.Append(1.99f);
    s.Append(u',');
    s.Append(37.5);
    s.Append(u',');
    s.Append(9223372036854775807LL);
    EXPECT_EQ(Units(s), u"-42,1.99,1.99,37.5,9223372036854775807");
}

TEST(StringCapacity, ReserveAndLength) {
    String s(307200);
    EXPECT_GE(s.GetCapacity(), 307200);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.SetCapacity(-1), E_INVALID_ARG);
    String t(u"abcdef");
    EXPECT_EQ(t.SetLength(3), E_SUCCESS);
    EXPECT_EQ(Units(t), u"abc");
    EXPECT_EQ(t.SetLength(-1), E_INVALID_ARG);
    String moved(std::move(t));
    EXPECT_EQ(Units(moved), u"abc");
    EXPECT_EQ(Units(moved + String(u"d")), u"abcd");
}

}  // namespace

namespace {

// Source and target are the same string in these calls, so growing or overwriting it must not
// spoil the source. Inserting "abab" at 1 gives a + abab + bab; in Format, both %S arguments point
// into the text being replaced.
TEST(StringAliasing, OperationsOnItself) {
    String s(u"ab");
    s.Append(s);
    EXPECT_EQ(Units(s), u"abab");
    s.Insert(s, 1);
    EXPECT_EQ(Units(s), u"aababbab");
    s.Replace(s, String(u"x"));
    EXPECT_EQ(Units(s), u"x");
    String t(u"hello");
    t.SubString(1, 3, t);
    EXPECT_EQ(Units(t), u"ell");
    t.Format(10, u"%S-%S", t.GetPointer(), t.GetPointer());
    EXPECT_EQ(Units(t), u"ell-ell");
    t.ToUpper(t);
    EXPECT_EQ(Units(t), u"ELL-ELL");
}

}  // namespace
