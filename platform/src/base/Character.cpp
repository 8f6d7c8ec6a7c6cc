#include "Qel/Base/Character.h"

#include <cwctype>

#include "base/UnicodeText.h"

namespace Qel { namespace Base {

namespace {

struct Range {
    mchar first;
    mchar last;
    UnicodeCategory category;
};

// Categories the C library's classes cannot tell apart, checked first.
constexpr Range kRanges[] = {
    {0xD800, 0xDFFF, UNICODE_CATEGORY_SURROGATE},
    {0xE000, 0xF8FF, UNICODE_CATEGORY_PRIVATE_USE},
    {0x2028, 0x2028, UNICODE_CATEGORY_LINE_SEPARATOR},
    {0x2029, 0x2029, UNICODE_CATEGORY_PARAGRAPH_SEPARATOR},
    {0x0000, 0x001F, UNICODE_CATEGORY_CONTROL},
    {0x007F, 0x009F, UNICODE_CATEGORY_CONTROL},
    {0x0020, 0x0020, UNICODE_CATEGORY_SPACE_SEPARATOR},
    {0x00A0, 0x00A0, UNICODE_CATEGORY_SPACE_SEPARATOR},
    {0x1680, 0x1680, UNICODE_CATEGORY_SPACE_SEPARATOR},
    {0x2000, 0x200A, UNICODE_CATEGORY_SPACE_SEPARATOR},
    {0x202F, 0x202F, UNICODE_CATEGORY_SPACE_SEPARATOR},
    {0x205F, 0x205F, UNICODE_CATEGORY_SPACE_SEPARATOR},
    {0x3000, 0x3000, UNICODE_CATEGORY_SPACE_SEPARATOR},
    {0x200B, 0x200F, UNICODE_CATEGORY_FORMAT},
    {0x202A, 0x202E, UNICODE_CATEGORY_FORMAT},
    {0xFEFF, 0xFEFF, UNICODE_CATEGORY_FORMAT},
    {u'0', u'9', UNICODE_CATEGORY_DECIMAL_DIGIT},
    {0x0660, 0x0669, UNICODE_CATEGORY_DECIMAL_DIGIT},
    {0x06F0, 0x06F9, UNICODE_CATEGORY_DECIMAL_DIGIT},
    {0x0966, 0x096F, UNICODE_CATEGORY_DECIMAL_DIGIT},
    {0x0E50, 0x0E59, UNICODE_CATEGORY_DECIMAL_DIGIT},
    {0xFF10, 0xFF19, UNICODE_CATEGORY_DECIMAL_DIGIT},
    {0x2160, 0x2188, UNICODE_CATEGORY_LETTER_NUMBER},
    {0x00B2, 0x00B3, UNICODE_CATEGORY_OTHER_NUMBER},
    {0x00B9, 0x00B9, UNICODE_CATEGORY_OTHER_NUMBER},
    {0x00BC, 0x00BE, UNICODE_CATEGORY_OTHER_NUMBER},
    {0x2460, 0x249B, UNICODE_CATEGORY_OTHER_NUMBER},
    {0x0300, 0x036F, UNICODE_CATEGORY_NON_SPACING_MARK},
    {0x20D0, 0x20DC, UNICODE_CATEGORY_NON_SPACING_MARK},
    {0x3099, 0x309A, UNICODE_CATEGORY_NON_SPACING_MARK},
    {0x02B0, 0x02C1, UNICODE_CATEGORY_MODIFIER_LETTER},
    {0x3005, 0x3005, UNICODE_CATEGORY_MODIFIER_LETTER},
    {0x309D, 0x309E, UNICODE_CATEGORY_MODIFIER_LETTER},
    {0x30FC, 0x30FE, UNICODE_CATEGORY_MODIFIER_LETTER},
    {0x01C5, 0x01C5, UNICODE_CATEGORY_TITLECASE_LETTER},
    {0x01C8, 0x01C8, UNICODE_CATEGORY_TITLECASE_LETTER},
    {0x01CB, 0x01CB, UNICODE_CATEGORY_TITLECASE_LETTER},
    {0x01F2, 0x01F2, UNICODE_CATEGORY_TITLECASE_LETTER},
    {0x2010, 0x2015, UNICODE_CATEGORY_DASH_PUNCTUATION},
    {0x2018, 0x2018, UNICODE_CATEGORY_INITIAL_QUOTE},
    {0x201C, 0x201C, UNICODE_CATEGORY_INITIAL_QUOTE},
    {0x00AB, 0x00AB, UNICODE_CATEGORY_INITIAL_QUOTE},
    {0x2019, 0x2019, UNICODE_CATEGORY_FINAL_QUOTE},
    {0x201D, 0x201D, UNICODE_CATEGORY_FINAL_QUOTE},
    {0x00BB, 0x00BB, UNICODE_CATEGORY_FINAL_QUOTE},
    {0x00A2, 0x00A5, UNICODE_CATEGORY_CURRENCY_SYMBOL},
    {0x20A0, 0x20CF, UNICODE_CATEGORY_CURRENCY_SYMBOL},
    {0xFFE0, 0xFFE1, UNICODE_CATEGORY_CURRENCY_SYMBOL},
    {0xFFE5, 0xFFE6, UNICODE_CATEGORY_CURRENCY_SYMBOL},
    {0x00AC, 0x00AC, UNICODE_CATEGORY_MATH_SYMBOL},
    {0x00B1, 0x00B1, UNICODE_CATEGORY_MATH_SYMBOL},
    {0x00D7, 0x00D7, UNICODE_CATEGORY_MATH_SYMBOL},
    {0x00F7, 0x00F7, UNICODE_CATEGORY_MATH_SYMBOL},
    {0x2200, 0x22FF, UNICODE_CATEGORY_MATH_SYMBOL},
    {0x00A8, 0x00A8, UNICODE_CATEGORY_MODIFIER_SYMBOL},
    {0x00AF, 0x00AF, UNICODE_CATEGORY_MODIFIER_SYMBOL},
    {0x00B4, 0x00B4, UNICODE_CATEGORY_MODIFIER_SYMBOL},
    {0x00B8, 0x00B8, UNICODE_CATEGORY_MODIFIER_SYMBOL},
};

// Categories of the printable ASCII punctuation and symbols.
UnicodeCategory AsciiSymbol(mchar ch) {
    switch (ch) {
        case u'-': return UNICODE_CATEGORY_DASH_PUNCTUATION;
        case u'(': case u'[': case u'{': return UNICODE_CATEGORY_OPEN_PUNCTUATION;
        case u')': case u']': case u'}': return UNICODE_CATEGORY_CLOSE_PUNCTUATION;
        case u'_': return UNICODE_CATEGORY_CONNECTOR_PUNCTUATION;
        case u'+': case u'<': case u'=': case u'>': case u'|': case u'~': return UNICODE_CATEGORY_MATH_SYMBOL;
        case u'$': return UNICODE_CATEGORY_CURRENCY_SYMBOL;
        case u'^': case u'`': return UNICODE_CATEGORY_MODIFIER_SYMBOL;
        default: return UNICODE_CATEGORY_OTHER_PUNCTUATION;
    }
}

// Brackets of the CJK punctuation block alternate open and close.
UnicodeCategory WidePunctuation(mchar ch) {
    if (ch >= 0x3008 && ch <= 0x3011) return (ch % 2 == 0) ? UNICODE_CATEGORY_OPEN_PUNCTUATION : UNICODE_CATEGORY_CLOSE_PUNCTUATION;
    if (ch >= 0xFF01 && ch <= 0xFF5E) return AsciiSymbol(static_cast<mchar>(ch - 0xFEE0));
    if ((ch >= 0x2016 && ch <= 0x2027) || (ch >= 0x2030 && ch <= 0x205E) || (ch >= 0x3001 && ch <= 0x3003) ||
        ch == 0x00A1 || ch == 0x00A7 || ch == 0x00B6 || ch == 0x00B7 || ch == 0x00BF) {
        return UNICODE_CATEGORY_OTHER_PUNCTUATION;
    }
    return UNICODE_CATEGORY_OTHER_SYMBOL;
}

// What remains after the table: letters by case, other letters, symbols.
UnicodeCategory ByLibraryClass(mchar ch) {
    locale_t locale = Text::UnicodeLocale();
    if (ch < 0x80 || locale == static_cast<locale_t>(0)) {
        if (ch >= u'A' && ch <= u'Z') return UNICODE_CATEGORY_UPPERCASE_LETTER;
        if (ch >= u'a' && ch <= u'z') return UNICODE_CATEGORY_LOWERCASE_LETTER;
        return ch < 0x80 ? AsciiSymbol(ch) : UNICODE_CATEGORY_UNASSIGNED;
    }
    if (iswupper_l(ch, locale)) return UNICODE_CATEGORY_UPPERCASE_LETTER;
    if (iswlower_l(ch, locale)) return UNICODE_CATEGORY_LOWERCASE_LETTER;
    if (iswalpha_l(ch, locale)) return UNICODE_CATEGORY_OTHER_LETTER;
    if (iswpunct_l(ch, locale)) return WidePunctuation(ch);
    return UNICODE_CATEGORY_UNASSIGNED;
}

}  // namespace

UnicodeCategory Character::GetUnicodeCategory(mchar ch) {
    for (const Range& range : kRanges) {
        if (ch >= range.first && ch <= range.last) return range.category;
    }
    return ByLibraryClass(ch);
}

bool Character::IsLetter(mchar ch) {
    UnicodeCategory category = GetUnicodeCategory(ch);
    return (category >= UNICODE_CATEGORY_UPPERCASE_LETTER && category <= UNICODE_CATEGORY_MODIFIER_LETTER) ||
           category == UNICODE_CATEGORY_OTHER_LETTER;
}

bool Character::IsDigit(mchar ch) { return GetUnicodeCategory(ch) == UNICODE_CATEGORY_DECIMAL_DIGIT; }
bool Character::IsLetterOrDigit(mchar ch) { return IsLetter(ch) || IsDigit(ch); }
bool Character::IsUpper(mchar ch) { return GetUnicodeCategory(ch) == UNICODE_CATEGORY_UPPERCASE_LETTER; }
bool Character::IsLower(mchar ch) { return GetUnicodeCategory(ch) == UNICODE_CATEGORY_LOWERCASE_LETTER; }

bool Character::IsWhitespace(mchar ch) {
    if (ch == 0x00A0 || ch == 0x2007 || ch == 0x202F) return false;   // no-break spaces do not separate words
    UnicodeCategory category = GetUnicodeCategory(ch);
    return (ch >= 0x09 && ch <= 0x0D) || (ch >= 0x1C && ch <= 0x1F) || category == UNICODE_CATEGORY_SPACE_SEPARATOR ||
           category == UNICODE_CATEGORY_LINE_SEPARATOR || category == UNICODE_CATEGORY_PARAGRAPH_SEPARATOR;
}

bool Character::IsControl(mchar ch) { return GetUnicodeCategory(ch) == UNICODE_CATEGORY_CONTROL; }
mchar Character::ToLower(mchar ch) { return Text::ToLower(ch); }
mchar Character::ToUpper(mchar ch) { return Text::ToUpper(ch); }

int Character::ToDigit(mchar ch, int radix) {
    if (radix < 2 || radix > 36) return -1;
    int digit = 99;
    if (ch >= u'0' && ch <= u'9') digit = ch - u'0';
    else if (ch >= u'a' && ch <= u'z') digit = ch - u'a' + 10;
    else if (ch >= u'A' && ch <= u'Z') digit = ch - u'A' + 10;
    return digit < radix ? digit : -1;
}

bool Character::Equals(const Object& other) const {
    const auto* character = dynamic_cast<const Character*>(&other);
    return character != nullptr && character->value == value;
}

}}  // namespace Qel::Base
