// The engine's formatter: its rules deliberately differ from C printf.

#include <gtest/gtest.h>

#include "JexNonRefStringT.h"
#include "JexString.h"
#include "JexTestSupport.h"
#include "Jexsprintf.h"

namespace {
std::string fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* out = nullptr;
  uint32_t n = Jexsprintf<char>(format, args, &out, nullptr);
  va_end(args);
  std::string s(out ? out : "<nullout>", out ? n : 9);
  delete[] out;
  return s;
}

std::u16string wfmt(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  char16_t* out = nullptr;
  uint32_t n = Jexsprintf<char16_t>(format, args, &out, nullptr);
  va_end(args);
  std::u16string s(out, n);
  delete[] out;
  return s;
}
JexResult formatWith(JexString& s, JexStringEncoding::Type encoding, const char* format, ...) {
  va_list args;
  va_start(args, format);
  JexResult r = s.formatAppendva(encoding, format, args);
  va_end(args);
  return r;
}
}  // namespace

TEST(Jexsprintf, NumbersPadWithZeroUnlessSpace) {
  EXPECT_EQ(fmt("%5d", 42), "00042");
  EXPECT_EQ(fmt("% 5d", 42), "   42");
  EXPECT_EQ(fmt("%-5d", 42), "00042");
  EXPECT_EQ(fmt("%05d", -42), "-0042");
  EXPECT_EQ(fmt("%.3d", 7), "007");
  EXPECT_EQ(fmt("%+d", 5), "+5");
  EXPECT_EQ(fmt("%01d", 5), "5");
  EXPECT_EQ(fmt("%d", -2147483647 - 1), "-2147483648");
  EXPECT_EQ(fmt("%u", -1), "4294967295");
}

TEST(Jexsprintf, InvalidConversionsAreCopied) {
  EXPECT_EQ(fmt("%+x", 5), "%+x");
  EXPECT_EQ(fmt("%0d", 5), "%0d");
  EXPECT_EQ(fmt("% d", 5), "% d");
  EXPECT_EQ(fmt("%*d", 5), "%*d");
  EXPECT_EQ(fmt("%q"), "%q");
  EXPECT_EQ(fmt("100%"), "100%");
  EXPECT_EQ(fmt("%%"), "%");
  EXPECT_EQ(fmt("%0 5d", 1), "%0 5d");
  EXPECT_EQ(fmt("%lS", u"x"), "%lS");
  // An invalid conversion consumes no argument.
  EXPECT_EQ(fmt("%q%d", 3), "%q3");
}

TEST(Jexsprintf, HexOctalAndPointers) {
  EXPECT_EQ(fmt("%#x", 255), "0xff");
  EXPECT_EQ(fmt("%#06x", 255), "0x0000ff");
  EXPECT_EQ(fmt("%X", -1), "FFFFFFFF");
  EXPECT_EQ(fmt("%#o", 8), "010");
  EXPECT_EQ(fmt("%p", reinterpret_cast<void*>(0x12AB)), "000012AB");
  EXPECT_EQ(fmt("%#p", reinterpret_cast<void*>(0x12AB)), "0X000012AB");
}

TEST(Jexsprintf, LengthModifiers) {
  EXPECT_EQ(fmt("%hd", 65535), "-1");
  EXPECT_EQ(fmt("%hd", -42), "-42");
  EXPECT_EQ(fmt("%hu", 65535), "65535");
  EXPECT_EQ(fmt("%lld", -9000000000LL), "-9000000000");
  EXPECT_EQ(fmt("%I64d", 9000000000LL), "9000000000");
  EXPECT_EQ(fmt("%I32d", 7), "7");
  EXPECT_EQ(fmt("%ld", 7), "7");
  EXPECT_EQ(fmt("%I64x", 0x123456789LL), "123456789");
  // I without a conversion letter after it is a signed decimal at once.
  EXPECT_EQ(fmt("%I,", 12), "12,");
}

TEST(Jexsprintf, StringsAndCharacters) {
  EXPECT_EQ(fmt("%10s", "abc"), "abc");
  EXPECT_EQ(fmt("% 10s", "abc"), "       abc");
  EXPECT_EQ(fmt("%- 10s", "abc"), "abc       ");
  EXPECT_EQ(fmt("%.2s", "abc"), "ab");
  EXPECT_EQ(fmt("%.*s", 1, "abc"), "a");
  EXPECT_EQ(fmt("%s", static_cast<const char*>(nullptr)), "<null>");
  EXPECT_EQ(fmt("%ws|%ls|%S", u"\u00E9", u"x", u"\u20AC"), "\xE9|x|?");
  EXPECT_EQ(fmt("%.1ws", u"ab"), "a");
  EXPECT_EQ(fmt("% 3c", 'x'), "x   ");
  EXPECT_EQ(fmt("%c", 'q'), "q");
}

TEST(Jexsprintf, FloatingPointIsNotConverted) { EXPECT_EQ(fmt("%f|%d", 1.5, 3), "%f|3"); }

TEST(Jexsprintf, WideFormatter) {
  EXPECT_EQ(wfmt(u"%s-%d", u"ab", 5), u"ab-5");
  EXPECT_EQ(wfmt(u"%hs", "\xE9"), u"\u00E9");
  EXPECT_EQ(wfmt(u"%S", "x"), u"x");
  EXPECT_EQ(wfmt(u"%s", static_cast<const char16_t*>(nullptr)), u"<null>");
  EXPECT_EQ(wfmt(u"%hs", static_cast<const char*>(nullptr)), u"<null>");
  // A unit whose high byte is set is never a conversion letter.
  EXPECT_EQ(wfmt(u"%\u0164d"), u"%\u0164d");
}

TEST(Jexitoa, WidthsAndRadixes) {
  char buffer[80];
  EXPECT_STREQ((Jexitoa<char, int32_t, uint32_t>(-2147483647 - 1, buffer, 10, false, false)), "-2147483648");
  EXPECT_STREQ((Jexitoa<char, int32_t, uint32_t>(5, buffer, 1, false, false)), "");
  EXPECT_STREQ((Jexitoa<char, int32_t, uint32_t>(5, buffer, 37, false, false)), "");
  EXPECT_STREQ((Jexitoa<char, int16_t, uint16_t>(-1, buffer, 16, false, false)), "ffff");
  EXPECT_STREQ((Jexitoa<char, int32_t, uint32_t>(-1, buffer, 16, false, true)), "FFFFFFFF");
  EXPECT_STREQ((Jexitoa<char, int64_t, uint64_t>(INT64_MIN, buffer, 10, false, false)), "-9223372036854775808");
  EXPECT_STREQ((Jexitoa<char, int64_t, uint64_t>(-1, buffer, 2, false, false)), std::string(64, '1').c_str());
  EXPECT_STREQ((Jexitoa<char, int32_t, uint32_t>(35, buffer, 36, false, false)), "z");
}

TEST(JexStringFormat, EightBitFormatWithEncoding) {
  JexString s;
  s.format(JexStringEncoding::UTF8, "%s=%d", "\xC3\xA9", 3);
  EXPECT_EQ(text(s), u"\u00E9=3");
  s.formatAppend(u"/%ws", u"x");
  EXPECT_EQ(text(s), u"\u00E9=3/x");
  EXPECT_EQ(formatWith(s, static_cast<JexStringEncoding::Type>(9), "x"), JEX_E_UNSUPPORTED_LANGUAGE_ENCODING);
  EXPECT_EQ(text(s), u"\u00E9=3/x");
}
