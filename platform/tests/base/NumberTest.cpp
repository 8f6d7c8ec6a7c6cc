/*
 * Checks the boxed number and boolean types: parsing, text, equality, hashes and conversion
 * between widths. Parsing separates text that is not a number, E_INVALID_ARG, from a number that
 * does not fit, E_OUT_OF_RANGE. Tables hold the integer and floating cases, and the integer tables
 * run as parameterized tests that share one row type. Where a table row fails to parse, the output
 * must keep the value it had before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Qel/Base/Boolean.h"
#include "Qel/Base/Double.h"
#include "Qel/Base/Float.h"
#include "Qel/Base/Int8.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Long.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Base/Short.h"

using namespace Qel::Base;

namespace {

// One row for either integer test. The value counts only when expected is E_SUCCESS; the failing
// rows just put 0 there.
struct IntCase {
    const char* text;
    result expected;
    int value;
};

class IntegerParse : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerParse, DecimalOnlyWholeText) {
    const IntCase& c = GetParam();
    // No row expects 77, so finding it afterwards proves that a failed parse did not touch the
    // output.
    int value = 77;
    EXPECT_EQ(Integer::Parse(String(c.text), value), c.expected) << c.text;
    EXPECT_EQ(value, c.expected == E_SUCCESS ? c.value : 77) << c.text;
}

// The limits of a 32-bit int are tested from both sides, and a run of 23 nines checks a number too
// large even for 64 bits. Spaces, prefixes and fractions are refused. The last row is a full-width
// digit one in UTF-8, which must not pass for an ASCII digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerParse,
    ::testing::Values(IntCase{"0", E_SUCCESS, 0}, IntCase{"-42", E_SUCCESS, -42}, IntCase{"+7", E_SUCCESS, 7},
                      IntCase{"2147483647", E_SUCCESS, 2147483647}, IntCase{"-2147483648", E_SUCCESS, INT32_MIN},
                      IntCase{"2147483648", E_OUT_OF_RANGE, 0}, IntCase{"-2147483649", E_OUT_OF_RANGE, 0},
                      IntCase{"99999999999999999999999", E_OUT_OF_RANGE, 0}, IntCase{"", E_INVALID_ARG, 0},
                      IntCase{"-", E_INVALID_ARG, 0}, IntCase{" 1", E_INVALID_ARG, 0}, IntCase{"1 ", E_INVALID_ARG, 0},
                      IntCase{"12a", E_INVALID_ARG, 0}, IntCase{"0x10", E_INVALID_ARG, 0},
                      IntCase{"1.5", E_INVALID_ARG, 0}, IntCase{"--1", E_INVALID_ARG, 0},
                      IntCase{"\xEF\xBC\x91", E_INVALID_ARG, 0}));

class IntegerDecode : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerDecode, PrefixesSelectTheRadix) {
    const IntCase& c = GetParam();
    int value = 77;
    EXPECT_EQ(Integer::Decode(String(c.text), value), c.expected) << c.text;
    EXPECT_EQ(value, c.expected == E_SUCCESS ? c.value : 77) << c.text;
}

// 0x and # select radix 16 and a leading zero radix 8, so "010" is 8 and "08" is invalid. The sign
// goes before the prefix. It also counts for the range: -0x80000000 is the smallest int, but the
// same digits without the minus do not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerDecode,
    ::testing::Values(IntCase{"0x1F", E_SUCCESS, 31}, IntCase{"0X1f", E_SUCCESS, 31}, IntCase{"#ff", E_SUCCESS, 255},
                      IntCase{"-0x10", E_SUCCESS, -16}, IntCase{"010", E_SUCCESS, 8}, IntCase{"0", E_SUCCESS, 0},
                      IntCase{"123", E_SUCCESS, 123}, IntCase{"-0x80000000", E_SUCCESS, INT32_MIN},
                      IntCase{"0x80000000", E_OUT_OF_RANGE, 0}, IntCase{"08", E_INVALID_ARG, 0},
                      IntCase{"0x", E_INVALID_ARG, 0}, IntCase{"0x-1", E_INVALID_ARG, 0}, IntCase{"#", E_INVALID_ARG, 0},
                      IntCase{"abc", E_INVALID_ARG, 0}));

TEST(BoxedIntegers, RangesOfEachWidth) {
    short s = 0;
    EXPECT_EQ(Short::Parse(String(u"-32768"), s), E_SUCCESS);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(Short::Parse(String(u"32768"), s), E_OUT_OF_RANGE);
    // The 8-bit type parses into a plain char and accepts -128 but not 128.
    char c = 0;
    EXPECT_EQ(Int8::Parse(String(u"-128"), c), E_SUCCESS);
    EXPECT_EQ(Int8::Parse(String(u"128"), c), E_OUT_OF_RANGE);
    long l = 0;
    EXPECT_EQ(Long::Parse(String(u"2147483648"), l), E_OUT_OF_RANGE);   // the handset long is 32 bits
    EXPECT_EQ(Long::Parse(String(u"-2147483648"), l), E_SUCCESS);
    long long ll = 0;
    EXPECT_EQ(LongLong::Parse(String(u"-9223372036854775808"), ll), E_SUCCESS);
    EXPECT_EQ(ll, INT64_MIN);
    EXPECT_EQ(LongLong::Parse(String(u"9223372036854775808"), ll), E_OUT_OF_RANGE);
    int radix = 0;
    // In radix 36 the letter z is 35, so "zz" is 35 * 36 + 35 = 1295. Radix 1 is refused.
    EXPECT_EQ(Integer::Parse(String(u"zz"), 36, radix), E_SUCCESS);
    EXPECT_EQ(radix, 1295);
    EXPECT_EQ(Integer::Parse(String(u"1"), 1, radix), E_INVALID_ARG);
}

TEST(BoxedIntegers, TextEqualityHashAndConversions) {
    EXPECT_EQ(Integer::ToString(-42).ToUtf8(), "-42");
    EXPECT_EQ(Integer(-42).ToString().ToUtf8(), "-42");
    EXPECT_EQ(Int8(9).ToString().ToUtf8(), "9");
    EXPECT_EQ(Long::ToString(123456L).ToUtf8(), "123456");
    EXPECT_EQ(LongLong(-9000000000LL).ToString().ToUtf8(), "-9000000000");
    EXPECT_TRUE(Integer(5).Equals(Integer(5)));
    // The same number in another box type is not equal.
    EXPECT_FALSE(Integer(5).Equals(Long(5)));
    EXPECT_EQ(Integer(5).GetHashCode(), 5);
    // Both results fit a hash that folds the upper and lower 32 bits together with exclusive or: 1
    // with 1 gives 0, and so does FFFFFFFF with itself.
    EXPECT_EQ(LongLong(0x100000001LL).GetHashCode(), 0);
    EXPECT_EQ(LongLong(-1LL).GetHashCode(), 0);
    EXPECT_EQ(Integer(3).CompareTo(Integer(9)), -1);
    // The temporary lives as long as the reference, and the calls below go through the base type.
    // Narrowing to char keeps the low byte: 300 & 0xFF is 44.
    const Number& n = Integer(300);
    EXPECT_EQ(n.ToShort(), 300);
    EXPECT_EQ(n.ToChar(), static_cast<char>(300 & 0xFF));
    EXPECT_DOUBLE_EQ(n.ToDouble(), 300.0);
    EXPECT_EQ(n.ToString().ToUtf8(), "300");
}

struct FloatCase {
    const char* text;
    result expected;
    double value;
};

TEST(BoxedFloating, ParseTable) {
    // Unlike the integer parser, this one accepts spaces around the number, though not after the
    // sign. Hexadecimal text and "inf" are refused, while "-Infinity" is accepted below. 1e999 is
    // well formed but beyond the range of a double.
    const FloatCase cases[] = {
        {"1.99", E_SUCCESS, 1.99},   {"-0.5", E_SUCCESS, -0.5},      {"+2", E_SUCCESS, 2.0},
        {"1e3", E_SUCCESS, 1000.0},  {" 37.5665 ", E_SUCCESS, 37.5665}, {".25", E_SUCCESS, 0.25},
        {"", E_INVALID_ARG, 0},      {"abc", E_INVALID_ARG, 0},      {"1.2.3", E_INVALID_ARG, 0},
        {"1,5", E_INVALID_ARG, 0},   {"0x10", E_INVALID_ARG, 0},     {"- 1", E_INVALID_ARG, 0},
        {"1e999", E_OUT_OF_RANGE, 0}, {"inf", E_INVALID_ARG, 0},
    };
    for (const FloatCase& c : cases) {
        double value = 0.0;   // callers preset 0.0 and keep it for bad text
        EXPECT_EQ(Double::Parse(String(c.text), value), c.expected) << c.text;
        EXPECT_DOUBLE_EQ(value, c.expected == E_SUCCESS ? c.value : 0.0) << c.text;
    }
    double special = 0;
    EXPECT_EQ(Double::Parse(String(u"-Infinity"), special), E_SUCCESS);
    EXPECT_TRUE(std::isinf(special) && special < 0);
}

TEST(BoxedFloating, TextRoundTrips) {
    // The text must suit the width of a float: 1.99f widened to double and printed in full would
    // show further digits.
    EXPECT_EQ(Float::ToString(1.99f).ToUtf8(), "1.99");
    float f = 0;
    ASSERT_EQ(Float::Parse(Float::ToString(1.99f), f), E_SUCCESS);
    EXPECT_EQ(f, 1.99f);
    EXPECT_EQ(Double(1.99).ToString().ToUtf8(), "1.99");
    for (double value : {0.1, 1e-300, 123456789.125, -2.5e20}) {
        double back = 0;
        ASSERT_EQ(Double::Parse(Double::ToString(value), back), E_SUCCESS);
        // The comparison is exact, so the text has to carry enough digits to restore the same
        // double.
        EXPECT_EQ(back, value);
    }
    EXPECT_EQ(Double::ToString(NAN).ToUtf8(), "NaN");
    // Equals treats NaN as equal to itself, which the == operator does not.
    EXPECT_TRUE(Double(NAN).Equals(Double(NAN)));
    EXPECT_TRUE(Double(0.0).Equals(Double(-0.0)));
    // The two zeros are equal but differ in their sign bit, so a hash of the raw bits would break
    // the rule that equal objects have equal hashes.
    EXPECT_EQ(Double(0.0).GetHashCode(), Double(-0.0).GetHashCode());
    EXPECT_FALSE(Double(1.0).Equals(Float(1.0f)));
    EXPECT_TRUE(Float(INFINITY).IsInfinity());
}

TEST(BoxedBoolean, TextFormsAndEquality) {
    EXPECT_TRUE(Boolean(String(u"TRUE")).ToBool());
    // The constructor has no way to report bad text and yields false, whereas Parse returns
    // E_INVALID_ARG for it. Upper and lower case are treated alike in both.
    EXPECT_FALSE(Boolean(String(u"yes")).ToBool());
    EXPECT_EQ(Boolean::ToString(true).ToUtf8(), "true");
    EXPECT_EQ(Boolean(false).ToString().ToUtf8(), "false");
    bool value = true;
    EXPECT_EQ(Boolean::Parse(String(u"False"), value), E_SUCCESS);
    EXPECT_FALSE(value);
    EXPECT_EQ(Boolean::Parse(String(u"1"), value), E_INVALID_ARG);
    EXPECT_TRUE(Boolean(true).Equals(Boolean(true)));
    EXPECT_NE(Boolean(true).GetHashCode(), Boolean(false).GetHashCode());
}

}  // namespace
