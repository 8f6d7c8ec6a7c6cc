#include "base/UnicodeText.h"

#include <cstdint>
#include <cstring>
#include <cwctype>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Qel { namespace Base { namespace Text {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the sequence a lead byte announces, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The range allowed for the second byte; it excludes overlong forms,
// surrogates and values above U+10FFFF in one check.
bool SecondByteValid(unsigned char lead, unsigned char second) {
    if (!IsContinuation(second)) return false;
    if (lead == 0xE0) return second >= 0xA0;
    if (lead == 0xED) return second <= 0x9F;
    if (lead == 0xF0) return second >= 0x90;
    if (lead == 0xF4) return second <= 0x8F;
    return true;
}

// Decodes one sequence at text[i]; returns the bytes consumed (at least 1)
// and sets codePoint, or kReplacement for an invalid subpart.
std::size_t DecodeOne(const unsigned char* text, std::size_t i, std::size_t length, char32_t& codePoint) {
    unsigned char lead = text[i];
    int expected = SequenceLength(lead);
    codePoint = kReplacement;
    if (expected == 1) {
        codePoint = lead;
        return 1;
    }
    if (expected == 0) return 1;
    if (i + 1 >= length || !SecondByteValid(lead, text[i + 1])) return 1;
    char32_t value = lead & (0x7F >> expected);
    value = (value << 6) | (text[i + 1] & 0x3F);
    std::size_t used = 2;
    for (; used < static_cast<std::size_t>(expected); ++used) {
        if (i + used >= length || !IsContinuation(text[i + used])) return used;
        value = (value << 6) | (text[i + used] & 0x3F);
    }
    codePoint = value;
    return used;
}

void PutUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Writes one code point as UTF-16 at `unit` (U+FFFD for surrogates and
// values past U+10FFFF); returns the position after it.
char16_t* PutCodePoint(char16_t* unit, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        *unit++ = kReplacement;
    } else if (cp < 0x10000) {
        *unit++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *unit++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *unit++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return unit;
}

// Widens eight ASCII bytes at text into eight units at unit; false (and
// nothing written) when one of them has its top bit set.
bool WidenEightAscii(const unsigned char* text, char16_t* unit) {
#if defined(__SSE2__)
    __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
    if (_mm_movemask_epi8(bytes) != 0) {
        return false;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(unit), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) {
        return false;
    }
    for (std::size_t k = 0; k < sizeof word; ++k) {
        unit[k] = text[k];
    }
#endif
    return true;
}

// Widens the run of ASCII bytes starting at text[i] into units at `unit`
// and returns where the run ends: eight bytes at a time while none has its
// top bit set; fewer than eight left of a text of eight bytes or more are
// taken as its last eight when those are ASCII (some widened again), else a
// byte at a time.
std::size_t WidenAsciiRun(const unsigned char* text, std::size_t i, std::size_t length, char16_t*& unit) {
    while (length - i >= 8 && WidenEightAscii(text + i, unit)) {
        unit += 8;
        i += 8;
    }
    // The last eight bytes begin at or before i, and those before i were
    // ASCII if these eight are, one unit each.
    if (i < length && length - i < 8 && length >= 8 && WidenEightAscii(text + length - 8, unit - (i + 8 - length))) {
        unit += length - i;
        return length;
    }
    while (i < length && text[i] < 0x80) {
        *unit++ = text[i++];
    }
    return i;
}

}  // namespace

locale_t UnicodeLocale() {
    // Built into the C library, so the tables do not depend on installed locales.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

namespace {

// Simple one-to-one case mapping inside the BMP; ASCII only when the
// Unicode tables are unavailable.
char16_t MapCase(char16_t ch, bool lower) {
    locale_t locale = UnicodeLocale();
    if (locale == static_cast<locale_t>(0)) {
        if (lower) return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 0x20) : ch;
        return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 0x20) : ch;
    }
    if (ch >= 0xD800 && ch <= 0xDFFF) return ch;
    wint_t mapped = lower ? towlower_l(ch, locale) : towupper_l(ch, locale);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : ch;
}

}  // namespace

void AppendUtf8(std::u16string& out, const char* utf8, std::size_t length) {
    // No byte gives more than one unit (four-byte sequences give two), so the
    // units are written straight into room for `length` and the rest cut off.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    std::size_t start = out.size();
    out.resize(start + length);
    char16_t* begin = out.data();
    char16_t* unit = begin + start;
    std::size_t i = 0;
    while (i < length) {
        i = WidenAsciiRun(bytes, i, length, unit);
        if (i == length) {
            break;
        }
        char32_t cp;
        i += DecodeOne(bytes, i, length, cp);
        unit = PutCodePoint(unit, cp);
    }
    if (unit != begin + start + length) {
        out.resize(static_cast<std::size_t>(unit - begin));
    }
}

void AppendUtf16AsUtf8(std::string& out, const char16_t* text, std::size_t length) {
    out.reserve(out.size() + length);
    for (std::size_t i = 0; i < length; ++i) {
        // A run of ASCII units is narrowed a unit to a byte in one step.
        std::size_t run = i;
        while (run < length && text[run] < 0x80) ++run;
        if (run > i) {
            const std::size_t at = out.size();
            out.resize(at + (run - i));
            char* byteOut = out.data() + at;
            for (; i < run; ++i) *byteOut++ = static_cast<char>(text[i]);
            if (i == length) break;
        }
        char16_t ch = text[i];
        if (IsHighSurrogate(ch) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            char32_t cp = 0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            PutUtf8(out, cp);
            ++i;
        } else if (IsHighSurrogate(ch) || IsLowSurrogate(ch)) {
            PutUtf8(out, kReplacement);
        } else {
            PutUtf8(out, ch);
        }
    }
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
    char16_t units[2];
    out.append(units, static_cast<std::size_t>(PutCodePoint(units, cp) - units));
}

void AppendWide(std::u16string& out, const wchar_t* text) {
    if (text == nullptr) return;
    for (; *text != 0; ++text) AppendCodePoint(out, static_cast<char32_t>(*text));
}

char16_t ToLower(char16_t ch) { return MapCase(ch, true); }

char16_t ToUpper(char16_t ch) { return MapCase(ch, false); }

}}}  // namespace Qel::Base::Text
