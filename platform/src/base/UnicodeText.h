#pragma once
// Internal text helpers shared by String, Character and the utility classes:
// UTF-8 and UTF-32 conversion to and from UTF-16 and simple case mapping.
// Invalid input never fails; it becomes U+FFFD so no text is silently lost.

#include <clocale>
#include <cstddef>
#include <string>

#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Text {

constexpr char16_t kReplacement = 0xFFFD;

// The halves of a character past U+FFFF in UTF-16.
inline bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// Decodes UTF-8; each maximal invalid subpart (bad lead, truncated sequence,
// overlong form, encoded surrogate, value above U+10FFFF) gives one U+FFFD.
void AppendUtf8(std::u16string& out, const char* utf8, std::size_t length);

// Encodes UTF-16; a lone surrogate is written as U+FFFD.
void AppendUtf16AsUtf8(std::string& out, const char16_t* text, std::size_t length);

// Appends one code point as UTF-16 (U+FFFD for surrogates and values past U+10FFFF).
void AppendCodePoint(std::u16string& out, char32_t codePoint);

// Converts host wide text (UTF-32 on this host).
void AppendWide(std::u16string& out, const wchar_t* text);

// The C library's Unicode character tables (null when unavailable); used
// for case mapping and character classes.
locale_t UnicodeLocale();

char16_t ToLower(char16_t ch);
char16_t ToUpper(char16_t ch);

}}}  // namespace Qel::Base::Text
