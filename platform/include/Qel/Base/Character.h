#pragma once
// A boxed UTF-16 code unit with the character classification and simple
// case mapping of the Unicode tables (one unit in, one unit out).
// GetUnicodeCategory numbers the general categories as UnicodeCategory
// below; text layout uses UNICODE_CATEGORY_OTHER_LETTER (11: ideographs,
// Hangul, kana, Thai and other scripts without letter case) to choose
// wrapping at any character instead of at word boundaries.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base {

enum UnicodeCategory {
    UNICODE_CATEGORY_UNASSIGNED = 0,
    UNICODE_CATEGORY_UPPERCASE_LETTER = 1,
    UNICODE_CATEGORY_LOWERCASE_LETTER = 2,
    UNICODE_CATEGORY_TITLECASE_LETTER = 3,
    UNICODE_CATEGORY_MODIFIER_LETTER = 4,
    UNICODE_CATEGORY_NON_SPACING_MARK = 5,
    UNICODE_CATEGORY_ENCLOSING_MARK = 6,
    UNICODE_CATEGORY_SPACING_MARK = 7,
    UNICODE_CATEGORY_DECIMAL_DIGIT = 8,
    UNICODE_CATEGORY_LETTER_NUMBER = 9,
    UNICODE_CATEGORY_OTHER_NUMBER = 10,
    UNICODE_CATEGORY_OTHER_LETTER = 11,
    UNICODE_CATEGORY_SPACE_SEPARATOR = 12,
    UNICODE_CATEGORY_LINE_SEPARATOR = 13,
    UNICODE_CATEGORY_PARAGRAPH_SEPARATOR = 14,
    UNICODE_CATEGORY_CONTROL = 15,
    UNICODE_CATEGORY_FORMAT = 16,
    UNICODE_CATEGORY_SURROGATE = 17,
    UNICODE_CATEGORY_PRIVATE_USE = 18,
    UNICODE_CATEGORY_DASH_PUNCTUATION = 19,
    UNICODE_CATEGORY_OPEN_PUNCTUATION = 20,
    UNICODE_CATEGORY_CLOSE_PUNCTUATION = 21,
    UNICODE_CATEGORY_CONNECTOR_PUNCTUATION = 22,
    UNICODE_CATEGORY_OTHER_PUNCTUATION = 23,
    UNICODE_CATEGORY_MATH_SYMBOL = 24,
    UNICODE_CATEGORY_CURRENCY_SYMBOL = 25,
    UNICODE_CATEGORY_MODIFIER_SYMBOL = 26,
    UNICODE_CATEGORY_OTHER_SYMBOL = 27,
    UNICODE_CATEGORY_INITIAL_QUOTE = 28,
    UNICODE_CATEGORY_FINAL_QUOTE = 29,
};

class Character : public Object {
public:
    explicit Character(mchar v = 0) : value(v) {}
    Character(const Character& other) = default;
    Character& operator=(const Character& other) = default;

    mchar ToMchar() const { return value; }
    void ToLower() { value = ToLower(value); }
    void ToUpper() { value = ToUpper(value); }
    String ToString() const { return ToString(value); }
    static String ToString(mchar ch) { return String(ch); }

    static UnicodeCategory GetUnicodeCategory(mchar ch);
    static bool IsLetter(mchar ch);
    static bool IsDigit(mchar ch);
    static bool IsLetterOrDigit(mchar ch);
    static bool IsUpper(mchar ch);
    static bool IsLower(mchar ch);
    static bool IsWhitespace(mchar ch);
    static bool IsControl(mchar ch);
    static mchar ToLower(mchar ch);
    static mchar ToUpper(mchar ch);
    // The digit's value in the radix (2..36), -1 when it is not one.
    static int ToDigit(mchar ch, int radix);

    int CompareTo(const Character& other) const { return static_cast<int>(value) - static_cast<int>(other.value); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override { return value; }
    bool operator==(const Character& other) const { return value == other.value; }
    bool operator!=(const Character& other) const { return value != other.value; }

    mchar value;
};

}}  // namespace Qel::Base
