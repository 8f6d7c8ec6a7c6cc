/*
 * Turns text into numbers and back for the boxed classes. Integer parsing strips the sign, settles
 * the radix and hands the remaining digits to ParseDigits, which does the overflow and range
 * checks for both entry points. Floating-point parsing first reduces the text to trimmed ASCII and
 * lets std::from_chars read it without its sign. Printing goes through String::Append, so both
 * share one number format.
 */
#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Qel { namespace Base { namespace NumberText {

namespace {

// The 99 is above the largest radix, 36, so the caller's digit >= radix test also rejects
// characters that are no digits.
int DigitValue(mchar ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'a' && ch <= u'z') return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'Z') return ch - u'A' + 10;
    return 99;
}

// Accumulates the magnitude as a negative number so the most negative value
// of every width parses without overflow.
result ParseDigits(const String& text, int start, int radix, bool negative, long long min, long long max, long long& out) {
    // Reached with nothing left for an empty text, a lone sign or a bare "0x".
    if (start >= text.GetLength()) return E_INVALID_ARG;
    long long value = 0;
    bool overflow = false;
    for (int i = start; i < text.GetLength(); ++i) {
        int digit = DigitValue(text[i]);
        if (digit >= radix) return E_INVALID_ARG;
        // Tests before multiplying, as signed overflow is undefined. In radix 10 with value
        // -922337203685477580, digit 8 still fits and gives the minimum; digit 9 sets overflow.
        // The scan goes on afterwards, so a bad character further along still yields
        // E_INVALID_ARG.
        if (value < (std::numeric_limits<long long>::min() + digit) / radix) overflow = true;
        if (!overflow) value = value * radix - digit;
    }
    if (overflow) return E_OUT_OF_RANGE;
    // The minimum has no positive counterpart, so negating it below would overflow.
    if (!negative && value == std::numeric_limits<long long>::min()) return E_OUT_OF_RANGE;
    long long signedValue = negative ? value : -value;
    if (signedValue < min || signedValue > max) return E_OUT_OF_RANGE;
    out = signedValue;
    return E_SUCCESS;
}

int SignLength(const String& text, bool& negative) {
    negative = text.GetLength() > 0 && text[0] == u'-';
    return (text.GetLength() > 0 && (text[0] == u'-' || text[0] == u'+')) ? 1 : 0;
}

// The trimmed ASCII form of a floating-point text, or empty when it holds
// anything else.
std::string FloatingAscii(const String& text) {
    String trimmed(text);
    trimmed.Trim();
    std::string ascii;
    for (int i = 0; i < trimmed.GetLength(); ++i) {
        // The empty result makes ParseFloating answer E_INVALID_ARG.
        if (trimmed[i] >= 0x80) return std::string();
        ascii += static_cast<char>(trimmed[i]);
    }
    return ascii;
}

template <typename T>
result ParseFloating(const String& text, T& out) {
    std::string ascii = FloatingAscii(text);
    bool negative = !ascii.empty() && ascii[0] == '-';
    std::size_t start = (!ascii.empty() && (ascii[0] == '-' || ascii[0] == '+')) ? 1 : 0;
    std::string body = ascii.substr(start);
    if (body == "Infinity" || body == "NaN") {
        T special = body == "NaN" ? std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::infinity();
        out = negative ? -special : special;
        return E_SUCCESS;
    }
    // Stops from_chars from taking a second minus sign or its own "inf" and "nan" spellings.
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) return E_INVALID_ARG;
    T value = 0;
    auto parsed = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range) return E_OUT_OF_RANGE;
    // Trailing characters are an error: "1.5x" stops at the x and fails.
    if (parsed.ec != std::errc() || parsed.ptr != body.data() + body.size()) return E_INVALID_ARG;
    out = negative ? -value : value;
    return E_SUCCESS;
}

template <typename T>
String FromFloating(T value) {
    if (std::isnan(value)) return String(u"NaN");
    if (std::isinf(value)) return String(value < 0 ? u"-Infinity" : u"Infinity");
    String text;
    text.Append(value);
    return text;
}

}  // namespace

result ParseInteger(const String& text, int radix, long long min, long long max, long long& out) {
    if (radix < 2 || radix > 36) return E_INVALID_ARG;
    bool negative = false;
    int start = SignLength(text, negative);
    return ParseDigits(text, start, radix, negative, min, max, out);
}

result DecodeInteger(const String& text, long long min, long long max, long long& out) {
    bool negative = false;
    int start = SignLength(text, negative);
    int radix = 10;
    // Hexadecimal must be tested before octal, since "0x1F" also starts with "0". "0x1F" gives 31,
    // "-010" gives -8, and a single "0" stays decimal.
    if (text.StartsWith(String(u"0x"), start) || text.StartsWith(String(u"0X"), start)) {
        radix = 16;
        start += 2;
    } else if (text.StartsWith(String(u"#"), start)) {
        radix = 16;
        start += 1;
    } else if (text.StartsWith(String(u"0"), start) && text.GetLength() > start + 1) {
        radix = 8;
        start += 1;
    }
    if (start < text.GetLength() && (text[start] == u'-' || text[start] == u'+')) return E_INVALID_ARG;
    return ParseDigits(text, start, radix, negative, min, max, out);
}

result ParseDouble(const String& text, double& out) { return ParseFloating(text, out); }
result ParseFloat(const String& text, float& out) { return ParseFloating(text, out); }

String FromInteger(long long value) {
    String text;
    text.Append(value);
    return text;
}

String FromDouble(double value) { return FromFloating(value); }
String FromFloat(float value) { return FromFloating(value); }

}}}  // namespace Qel::Base::NumberText
