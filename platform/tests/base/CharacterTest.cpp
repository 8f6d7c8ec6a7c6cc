/*
 * Checks character classification, case and digit conversion on 16-bit characters, and the text
 * form of UUIDs. The category test runs a table through one loop, and the others state their cases
 * directly. The UUID test goes from generated value to text and back, then feeds the parser text
 * it must refuse.
 */
#include <gtest/gtest.h>

#include "Qel/Base/Character.h"
#include "Qel/Base/UuId.h"

using namespace Qel::Base;

namespace {

// Pairs one 16-bit unit with the category expected for it. A character beyond 16 bits cannot
// appear as a whole, so 0xD83D stands in the table as a lone surrogate.
struct CategoryCase {
    mchar ch;
    UnicodeCategory category;
};

TEST(CharacterCategory, Table) {
    const CategoryCase cases[] = {
        {u'A', UNICODE_CATEGORY_UPPERCASE_LETTER},   {u'z', UNICODE_CATEGORY_LOWERCASE_LETTER},
        {0x00C9, UNICODE_CATEGORY_UPPERCASE_LETTER}, {0x0434, UNICODE_CATEGORY_LOWERCASE_LETTER},
        {0xAC00, UNICODE_CATEGORY_OTHER_LETTER},     {0x4E2D, UNICODE_CATEGORY_OTHER_LETTER},
        {0x3042, UNICODE_CATEGORY_OTHER_LETTER},     {0x05D0, UNICODE_CATEGORY_OTHER_LETTER},
        {u'7', UNICODE_CATEGORY_DECIMAL_DIGIT},      {0x0663, UNICODE_CATEGORY_DECIMAL_DIGIT},
        {u' ', UNICODE_CATEGORY_SPACE_SEPARATOR},    {0x3000, UNICODE_CATEGORY_SPACE_SEPARATOR},
        {u'\n', UNICODE_CATEGORY_CONTROL},           {0x2028, UNICODE_CATEGORY_LINE_SEPARATOR},
        {u'(', UNICODE_CATEGORY_OPEN_PUNCTUATION},   {u'}', UNICODE_CATEGORY_CLOSE_PUNCTUATION},
        {u'-', UNICODE_CATEGORY_DASH_PUNCTUATION},   {u'_', UNICODE_CATEGORY_CONNECTOR_PUNCTUATION},
        {u'!', UNICODE_CATEGORY_OTHER_PUNCTUATION},  {u'+', UNICODE_CATEGORY_MATH_SYMBOL},
        {u'$', UNICODE_CATEGORY_CURRENCY_SYMBOL},    {0x20AC, UNICODE_CATEGORY_CURRENCY_SYMBOL},
        {0xD83D, UNICODE_CATEGORY_SURROGATE},        {0xE000, UNICODE_CATEGORY_PRIVATE_USE},
        {0x0301, UNICODE_CATEGORY_NON_SPACING_MARK}, {0x3001, UNICODE_CATEGORY_OTHER_PUNCTUATION},
        {0x300C, UNICODE_CATEGORY_OPEN_PUNCTUATION}, {0x201C, UNICODE_CATEGORY_INITIAL_QUOTE},
    };
    for (const CategoryCase& c : cases) {
        // The code is printed in hexadecimal on failure, since many of the characters could not be
        // told apart in the output.
        EXPECT_EQ(Character::GetUnicodeCategory(c.ch), c.category) << std::hex << static_cast<int>(c.ch);
    }
}

TEST(CharacterClasses, LettersDigitsSpaceAndCase) {
    EXPECT_TRUE(Character::IsLetterOrDigit(u'a'));
    EXPECT_TRUE(Character::IsLetterOrDigit(u'5'));
    EXPECT_TRUE(Character::IsLetterOrDigit(0xAC00));
    EXPECT_FALSE(Character::IsLetterOrDigit(u'@'));
    EXPECT_FALSE(Character::IsLetterOrDigit(u' '));
    EXPECT_TRUE(Character::IsWhitespace(u'\t'));
    // The no-break space is a space separator in Unicode, yet it must not count as whitespace
    // here.
    EXPECT_FALSE(Character::IsWhitespace(0x00A0));
    EXPECT_EQ(Character::ToLower(u'Q'), u'q');
    EXPECT_EQ(Character::ToUpper(0x00E9), 0x00C9);
    EXPECT_EQ(Character::ToUpper(0x0431), 0x0411);
    // A character without case comes back unchanged.
    EXPECT_EQ(Character::ToLower(u'1'), u'1');
    Character ch(u'x');
    // The member form changes the object itself, unlike the static form, which returns the result.
    ch.ToUpper();
    EXPECT_EQ(ch.ToMchar(), u'X');
    EXPECT_EQ(Character::ToDigit(u'f', 16), 15);
    // The radix bounds the digits: f is 15 in radix 16, but 9 does not exist in radix 8 and gives
    // -1.
    EXPECT_EQ(Character::ToDigit(u'9', 8), -1);
    EXPECT_TRUE(Character(u'a').Equals(Character(u'a')));
    EXPECT_EQ(Character(u'a').ToString().ToUtf8(), "a");
}

TEST(UuIdText, GenerateFormatAndParse) {
    UuId a;
    UuId b;
    ASSERT_EQ(UuId::Generate(a), E_SUCCESS);
    ASSERT_EQ(UuId::Generate(b), E_SUCCESS);
    EXPECT_NE(a, b);
    String text = a.ToString();
    // There are 32 hexadecimal digits and 4 hyphens. The groups start at 0, 9, 14, 19 and 24, so
    // index 8 is the first hyphen and index 14 opens the third group.
    ASSERT_EQ(text.GetLength(), 36);
    EXPECT_EQ(text[14], u'4');   // version 4
    EXPECT_EQ(text[8], u'-');
    UuId back;
    ASSERT_EQ(UuId::Parse(text, back), E_SUCCESS);
    EXPECT_EQ(back, a);
    EXPECT_TRUE(back.Equals(a));
    EXPECT_EQ(back.GetHashCode(), a.GetHashCode());
    // Capital letters are accepted but come out in lower case. The third group starts with 1 here,
    // so parsing is not limited to the version that Generate produces.
    ASSERT_EQ(UuId::Parse(String(u"123E4567-E89B-12D3-A456-426614174000"), back), E_SUCCESS);
    EXPECT_EQ(back.ToString().ToUtf8(), "123e4567-e89b-12d3-a456-426614174000");
    // Among the bad texts are one that is a digit short, one with a letter where a hyphen belongs
    // and one with a digit beyond f.
    for (const char* bad : {"", "123e4567-e89b-12d3-a456-42661417400", "123e4567xe89b-12d3-a456-426614174000",
                            "g23e4567-e89b-12d3-a456-426614174000"}) {
        // Starting from a valid value shows that a failed parse leaves its output as it was.
        UuId keep = back;
        EXPECT_EQ(UuId::Parse(String(bad), keep), E_INVALID_ARG) << bad;
        EXPECT_EQ(keep, back);
    }
    EXPECT_EQ(UuId().ToString().ToUtf8(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
