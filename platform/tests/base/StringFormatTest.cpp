/*
 * Compares printf-style formatting with literal results, once into a String and once into a plain
 * char buffer. Most 16-bit cases go through Formatted, which returns the resulting units; the
 * 8-bit ones go through Format8, which hands FormatV part of a marked buffer and reports the
 * return value, the text and the state of the bytes behind that part. A table formats its rows
 * while it is being built and compares them afterwards in a loop.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>

#include "Qel/Base/Format.h"
#include "Qel/Base/String.h"

using Qel::Base::String;

namespace {


// The string starts as "old", so a Format that appended to it or left it alone would show in the
// returned text. Arguments travel by value, which turns arrays into pointers before they reach
// Format.
template <typename... Args>
std::u16string Formatted(int maxLength, const mchar* format, Args... args) {
    String s(u"old");
    EXPECT_EQ(s.Format(maxLength, format, args...), E_SUCCESS);
    return s.ToStdString();
}

struct FormatCase {
    std::u16string got;
    std::u16string expected;
};

TEST(StringFormat, PlatformConversions) {
    const mchar wide[] = u"w\u00E9";
    // The h forms keep only the low bits: 70000 - 65536 = 4464 for %hd, 300 - 256 = 44 for %hhd.
    // An unknown conversion such as %q is copied as it stands, while %ws takes its argument, so
    // the %d behind it still gets 5.
    const FormatCase cases[] = {
        {Formatted(255, u"%d|%i|%u", -5, 7, 4000000000u), u"-5|7|4000000000"},
        {Formatted(255, u"%x|%X|%o|%#x", 255, 255, 8, 255), u"ff|FF|10|0xff"},
        {Formatted(255, u"%d|%d|%x|%X|%o|%lld|%llX|%hhu", 0, INT_MIN, 0u, 0xABCDEFu, 0u, LLONG_MIN, ULLONG_MAX, 511),
         u"0|-2147483648|0|ABCDEF|0|-9223372036854775808|FFFFFFFFFFFFFFFF|255"},
        {Formatted(255, u"%hd|%hu|%hhd", 70000, 70000, 300), u"4464|4464|44"},
        {Formatted(255, u"%ld|%lld|%llu", -1L, -9000000000LL, 18446744073709551615ULL),
         u"-1|-9000000000|18446744073709551615"},
        {Formatted(255, u"%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42), u"   42|42   |00042|+42| 42"},
        {Formatted(255, u"%*d|%-*d|%.3d", 4, 7, 3, 7, 7), u"   7|7  |007"},
        {Formatted(255, u"%f|%.2f|%e|%g", 1.5, 3.14159, 12345.678, 0.0001), u"1.500000|3.14|1.234568e+04|0.0001"},
        {Formatted(255, u"%8.3f|%-8.1f|", 2.0, 2.25), u"   2.000|2.2     |"},
        {Formatted(255, u"[%s]", "caf\xC3\xA9"), u"[caf\u00E9]"},
        {Formatted(255, u"[%S][%ls]", wide, wide), u"[w\u00E9][w\u00E9]"},
        {Formatted(255, u"[%6S][%-4s][%.2s][%.1S]", wide, "ab", "abc", wide), u"[    w\u00E9][ab  ][ab][w]"},
        {Formatted(255, u"%c%c%c", 'a', static_cast<int>(u'\u00E9'), 0x1F600), u"a\u00E9\U0001F600"},
        {Formatted(255, u"100%% %q"), u"100% %q"},
        {Formatted(255, u"[%ws][%d]", wide, 5), u"[w\u00E9][5]"},
        {Formatted(255, u"[%s][%S]", static_cast<const char*>(nullptr), static_cast<const mchar*>(nullptr)),
         u"[(null)][(null)]"},
        {Formatted(255, u"tail %"), u"tail %"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(StringFormat, PointerAsHex) {
    int value = 0;
    std::u16string text = Formatted(255, u"%p", static_cast<void*>(&value));
    EXPECT_EQ(text.substr(0, 2), u"0x");
    EXPECT_GT(text.size(), 2u);
}

// The limit counts UTF-16 units, and a cut result is still a success. With limit 2, 'a' uses one
// unit and U+1F600 needs two, so the pair is dropped whole.
TEST(StringFormat, CutsAtMaxLength) {
    EXPECT_EQ(Formatted(5, u"%s", "abcdefgh"), u"abcde");
    EXPECT_EQ(Formatted(0, u"%d", 12), u"");
    // The cut never leaves half of a surrogate pair behind.
    EXPECT_EQ(Formatted(2, u"a%S", u"\U0001F600"), u"a");
    std::u16string longText(300, u'x');
    EXPECT_EQ(Formatted(255, u"%S", longText.c_str()).size(), 255u);
}

TEST(StringFormat, HugeWidthIsBounded) {
    // Padding comes before the digit, so spaces use up the limit of 10 and the 1 is cut off.
    EXPECT_EQ(Formatted(10, u"%999999999d", 1), std::u16string(10, u' '));
}

TEST(StringFormat, PercentNWritesNothing) {
    int target = 1234;
    EXPECT_EQ(Formatted(255, u"ab%ncd", &target), u"abcd");
    EXPECT_EQ(target, 1234);
}

// A refused call leaves the earlier text in place. A limit of 0 is accepted above, -1 is not.
TEST(StringFormat, WideFormatAndErrors) {
    String s;
    EXPECT_EQ(s.Format(255, L"%d-%s", 3, "x"), E_SUCCESS);
    EXPECT_EQ(s.ToStdString(), u"3-x");
    EXPECT_EQ(s.Format(-1, u"%d", 3), E_INVALID_ARG);
    EXPECT_EQ(s.Format(10, static_cast<const mchar*>(nullptr)), E_INVALID_ARG);
    EXPECT_EQ(s.ToStdString(), u"3-x");
}

}  // namespace

namespace {

// Qel::Base::FormatV through a guarded buffer: the bytes after size must
// stay untouched.
struct Formatted8 {
    // Bytes stored without the terminating zero, or -1 on refusal; after a cut it is the shortened
    // length, unlike snprintf.
    int returned;
    std::string text;
    bool guardIntact;
};

// size must not exceed the 64 bytes of the buffer, since FormatV is told it may use that many.
Formatted8 Format8(int size, const char* format, ...) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    va_list args;
    va_start(args, format);
    int returned = Qel::Base::FormatV(buffer, size, format, args);
    va_end(args);
    bool intact = true;
    for (int i = size; i < static_cast<int>(sizeof buffer); ++i) intact = intact && buffer[i] == '#';
    // With size 0 no terminator is written, so the buffer can't be read as a string.
    return {returned, size > 0 ? std::string(buffer) : std::string(), intact};
}

String FormatWide(int maxLength, const mchar* format, ...) {
    String s(u"old");
    va_list args;
    va_start(args, format);
    EXPECT_EQ(s.FormatV(maxLength, format, args), E_SUCCESS);
    va_end(args);
    return s;
}

}  // namespace

TEST(StringFormat, EightBitConversionsStayInsideTheBuffer) {
    const mchar wide[] = u"w\u00E9";
    // wide is three bytes in UTF-8, so %4S adds one space and its row gives 5 + 5 + 6 = 16. Size 4
    // leaves three bytes for text: "ab" plus the two bytes of U+00E9 would need four, so the
    // result stops at 2.
    const struct {
        Formatted8 got;
        int returned;
        std::string text;
    } cases[] = {
        {Format8(32, "%d|%05.1f|%x", -5, 2.25, 255), 11, "-5|002.2|ff"},
        {Format8(32, "[%s]", "caf\xC3\xA9"), 7, "[caf\xC3\xA9]"},
        // Widths count bytes of the output, as in printf.
        {Format8(32, "[%S][%ls][%4S]", wide, wide, wide), 16, "[w\xC3\xA9][w\xC3\xA9][ w\xC3\xA9]"},
        {Format8(32, "%c|%c", 'a', 0x20AC), 5, "a|\xE2\x82\xAC"},
        {Format8(32, "[%s][%S]", static_cast<const char*>(nullptr), static_cast<const mchar*>(nullptr)), 16,
         "[(null)][(null)]"},
        {Format8(32, "100%% %n", static_cast<int*>(nullptr)), 5, "100% "},
        // Cut to size - 1 bytes, never inside a UTF-8 sequence.
        {Format8(6, "%s", "abcdefgh"), 5, "abcde"},
        {Format8(4, "ab%S", u"\u00E9"), 2, "ab"},
        {Format8(5, "ab%S", u"\u00E9"), 4, "ab\xC3\xA9"},
        {Format8(5, "a%S", u"\U0001F600"), 1, "a"},
        {Format8(1, "%d", 12345), 0, ""},
        {Format8(0, "%d", 1), -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.returned, c.returned) << c.text;
        EXPECT_EQ(c.got.text, c.text);
        EXPECT_TRUE(c.got.guardIntact) << c.text;
    }
    va_list none{};
    EXPECT_EQ(Qel::Base::FormatV(nullptr, 10, "x", none), -1);
}

TEST(StringFormat, FormatVTakesTheCallersArgumentList) {
    EXPECT_EQ(FormatWide(255, u"%s=%d [%S]", "n", 3, u"v").ToStdString(), u"n=3 [v]");
    EXPECT_EQ(FormatWide(3, u"%d", 123456).ToStdString(), u"123");
}
