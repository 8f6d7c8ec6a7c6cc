#include "base/UnicodeText.h"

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

bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// Letters whose cases differ by 0x20 (Latin-1, Greek, Cyrillic) or by one
// (Latin Extended-A pairs, where the upper case is the even code).
struct CaseRange {
    char16_t upperFirst;
    char16_t upperLast;
    int delta;   // lower = upper + delta
};

constexpr CaseRange kOffsetRanges[] = {
    {u'A', u'Z', 0x20}, {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20},
    {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20},
    {0x0410, 0x042F, 0x20}, {0x0400, 0x040F, 0x50},
    {0xFF21, 0xFF3A, 0x20},
};

bool InPairRange(char16_t ch) {
    return (ch >= 0x0100 && ch <= 0x012F) || (ch >= 0x0132 && ch <= 0x0137) ||
           (ch >= 0x014A && ch <= 0x0177) || (ch >= 0x0460 && ch <= 0x0481) ||
           (ch >= 0x048A && ch <= 0x04BF);
}

}  // namespace

void AppendUtf8(std::u16string& out, const char* utf8, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    out.reserve(out.size() + length);
    std::size_t i = 0;
    while (i < length) {
        char32_t cp;
        i += DecodeOne(bytes, i, length, cp);
        AppendCodePoint(out, cp);
    }
}

void AppendUtf16AsUtf8(std::string& out, const char16_t* text, std::size_t length) {
    out.reserve(out.size() + length);
    for (std::size_t i = 0; i < length; ++i) {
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
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        out += kReplacement;
    } else if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

void AppendWide(std::u16string& out, const wchar_t* text) {
    if (text == nullptr) return;
    for (; *text != 0; ++text) AppendCodePoint(out, static_cast<char32_t>(*text));
}

char16_t ToLower(char16_t ch) {
    if (ch < 0x80) return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 0x20) : ch;
    for (const CaseRange& r : kOffsetRanges) {
        if (ch >= r.upperFirst && ch <= r.upperLast) return static_cast<char16_t>(ch + r.delta);
    }
    if (InPairRange(ch) && (ch % 2) == 0) return static_cast<char16_t>(ch + 1);
    return ch;
}

char16_t ToUpper(char16_t ch) {
    if (ch < 0x80) return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 0x20) : ch;
    for (const CaseRange& r : kOffsetRanges) {
        if (ch >= r.upperFirst + r.delta && ch <= r.upperLast + r.delta) return static_cast<char16_t>(ch - r.delta);
    }
    if (InPairRange(ch) && (ch % 2) == 1) return static_cast<char16_t>(ch - 1);
    return ch;
}

}}}  // namespace Qel::Base::Text
