// String::Format and Qel::Base::FormatV: the platform's printf conventions,
// writing 16-bit text or 8-bit (UTF-8) bytes with one formatter.
// %s takes 8-bit UTF-8 text, %S and %ls a 16-bit (mchar) string, %c a
// character; numbers and pointers go through the C library's formatter so
// flags, width and precision behave exactly as in printf. %n is consumed
// but never written through (a format must not be able to store to memory).
// "w" is read as a wide length modifier like "l" ("%ws" is a 16-bit string).

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "Qel/Base/Format.h"
#include "Qel/Base/String.h"
#include "base/StringFormat.h"
#include "base/UnicodeText.h"

namespace Qel { namespace Base {

namespace {

// Keeps absurd widths and precisions from allocating: the result is cut to
// maxLength anyway.
constexpr int kFieldLimit = 4096;

enum class Length { None, Char, Short, Long, LongLong, Size, Max, LongDouble };

struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    char conversion = 0;

    bool LeftAlign() const { return flags.find('-') != std::string::npos; }
};

// The ASCII value of a format character, -1 for anything else.
template <typename Char>
int Ascii(Char c) {
    auto value = static_cast<std::make_unsigned_t<Char>>(c);
    return value < 0x80 ? static_cast<int>(value) : -1;
}

// Char is char16_t for 16-bit text, char for 8-bit UTF-8 output; widths,
// precisions and maxLength count units of the output, which is appended to
// what out holds.
template <typename Char>
class Formatter {
public:
    using Out = std::basic_string<Char>;
    Formatter(Out& out, std::size_t maxLength, va_list* args)
        : out_(out), base_(out.size()), max_(maxLength), args_(args) {}

    void Run(const Char* format);

private:
    const Char* ParseConversion(const Char* p, Conversion& conv);
    int ReadNumber(const Char*& p);
    void Convert(const Conversion& conv);
    void Integer(const Conversion& conv);
    void Floating(const Conversion& conv);
    void Pointer(const Conversion& conv);
    void Character(const Conversion& conv);
    void Text8(const Conversion& conv);
    void Text16(const Conversion& conv);
    void Padded(const Out& text, const Conversion& conv);
    void Narrow(const Conversion& conv, const char* lengthModifier, ...);

    std::size_t Written() const { return out_.size() - base_; }

    Out& out_;
    std::size_t base_;
    std::size_t max_;
    va_list* args_;
};

template <typename Char>
void Formatter<Char>::Run(const Char* p) {
    while (*p != 0 && Written() < max_) {
        if (*p != '%') {
            // Plain text up to the next conversion, at most what still fits.
            const Char* run = p;
            const std::size_t room = max_ - Written();
            while (*p != 0 && *p != '%' && static_cast<std::size_t>(p - run) < room) ++p;
            out_.append(run, static_cast<std::size_t>(p - run));
            continue;
        }
        const Char* start = p;
        Conversion conv;
        p = ParseConversion(p + 1, conv);
        if (conv.conversion == 0) {   // unknown or cut-off conversion: keep the text
            out_.append(start, static_cast<std::size_t>(p - start));
            continue;
        }
        Convert(conv);
    }
}

template <typename Char>
int Formatter<Char>::ReadNumber(const Char*& p) {
    if (*p == '*') {
        ++p;
        return va_arg(*args_, int);
    }
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < kFieldLimit) value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

template <typename Char>
const Char* Formatter<Char>::ParseConversion(const Char* p, Conversion& conv) {
    while (Ascii(*p) > 0 && std::strchr("-+ #0", Ascii(*p)) != nullptr) conv.flags += static_cast<char>(*p++);
    if (*p == '*' || (*p >= '0' && *p <= '9')) {
        conv.width = ReadNumber(p);
        if (conv.width < 0) {   // a negative * width means left alignment
            conv.flags += '-';
            conv.width = -conv.width;
        }
    }
    if (*p == '.') {
        ++p;
        conv.precision = ReadNumber(p);
        if (conv.precision < 0) conv.precision = -1;
    }
    if (conv.width > kFieldLimit) conv.width = kFieldLimit;
    if (conv.precision > kFieldLimit) conv.precision = kFieldLimit;
    switch (Ascii(*p)) {
        case 'h': conv.length = (p[1] == 'h') ? Length::Char : Length::Short; p += (p[1] == 'h') ? 2 : 1; break;
        case 'l': conv.length = (p[1] == 'l') ? Length::LongLong : Length::Long; p += (p[1] == 'l') ? 2 : 1; break;
        case 'w': conv.length = Length::Long; ++p; break;   // "%ws": wide, as some callers write it
        case 'q': conv.length = Length::LongLong; ++p; break;
        case 'L': conv.length = Length::LongDouble; ++p; break;
        case 'z': case 't': conv.length = Length::Size; ++p; break;
        case 'j': conv.length = Length::Max; ++p; break;
        default: break;
    }
    if (Ascii(*p) > 0 && std::strchr("diuxXofFeEgGaAcCsSpn%", Ascii(*p)) != nullptr) {
        conv.conversion = static_cast<char>(*p++);
    }
    return p;
}

template <typename Char>
void Formatter<Char>::Convert(const Conversion& conv) {
    switch (conv.conversion) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': Integer(conv); break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': Floating(conv); break;
        case 'c': case 'C': Character(conv); break;
        case 's': (conv.length == Length::Long) ? Text16(conv) : Text8(conv); break;
        case 'S': Text16(conv); break;
        case 'p': Pointer(conv); break;
        case 'n': (void)va_arg(*args_, void*); break;
        case '%': out_ += Char('%'); break;
        default: break;
    }
}

// Writes one converted field through vsnprintf with the conv's flags, width
// and precision and the given length modifier.
template <typename Char>
void Formatter<Char>::Narrow(const Conversion& conv, const char* lengthModifier, ...) {
    std::string narrow = "%" + conv.flags;
    if (conv.width >= 0) narrow += std::to_string(conv.width);
    if (conv.precision >= 0) narrow += "." + std::to_string(conv.precision);
    narrow += lengthModifier;
    narrow += conv.conversion;
    char buffer[2 * kFieldLimit + 64];
    va_list value;
    va_start(value, lengthModifier);
    int written = std::vsnprintf(buffer, sizeof(buffer), narrow.c_str(), value);
    va_end(value);
    if (written < 0) return;
    std::size_t length = std::min(static_cast<std::size_t>(written), sizeof(buffer) - 1);
    for (std::size_t i = 0; i < length; ++i) out_ += static_cast<Char>(static_cast<unsigned char>(buffer[i]));
}

long long SignedArgument(va_list* args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<signed char>(va_arg(*args, int));
        case Length::Short: return static_cast<short>(va_arg(*args, int));
        case Length::Long: return va_arg(*args, long);
        case Length::LongLong: return va_arg(*args, long long);
        case Length::Size: return static_cast<long long>(va_arg(*args, std::size_t));
        case Length::Max: return static_cast<long long>(va_arg(*args, std::intmax_t));
        default: return va_arg(*args, int);
    }
}

unsigned long long UnsignedArgument(va_list* args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<unsigned char>(va_arg(*args, unsigned int));
        case Length::Short: return static_cast<unsigned short>(va_arg(*args, unsigned int));
        case Length::Long: return va_arg(*args, unsigned long);
        case Length::LongLong: return va_arg(*args, unsigned long long);
        case Length::Size: return va_arg(*args, std::size_t);
        case Length::Max: return static_cast<unsigned long long>(va_arg(*args, std::uintmax_t));
        default: return va_arg(*args, unsigned int);
    }
}

template <typename Char>
void Formatter<Char>::Integer(const Conversion& conv) {
    const bool isSigned = conv.conversion == 'd' || conv.conversion == 'i';
    if (conv.flags.empty() && conv.width < 0 && conv.precision < 0) {
        // No flag, width or precision: the digits alone, as printf writes them.
        const int base = conv.conversion == 'o' ? 8 : (conv.conversion == 'x' || conv.conversion == 'X') ? 16 : 10;
        char digits[32];
        std::to_chars_result end = isSigned
                                       ? std::to_chars(digits, digits + sizeof(digits), SignedArgument(args_, conv.length))
                                       : std::to_chars(digits, digits + sizeof(digits),
                                                       UnsignedArgument(args_, conv.length), base);
        for (const char* d = digits; d < end.ptr; ++d)
            out_ += static_cast<Char>(conv.conversion == 'X' && *d >= 'a' ? *d - 'a' + 'A' : *d);
        return;
    }
    if (isSigned) {
        Narrow(conv, "ll", SignedArgument(args_, conv.length));
    } else {
        Narrow(conv, "ll", UnsignedArgument(args_, conv.length));
    }
}

template <typename Char>
void Formatter<Char>::Floating(const Conversion& conv) {
    if (conv.length == Length::LongDouble) {
        Narrow(conv, "L", va_arg(*args_, long double));
    } else {
        Narrow(conv, "", va_arg(*args_, double));
    }
}

template <typename Char>
void Formatter<Char>::Pointer(const Conversion& conv) { Narrow(conv, "", va_arg(*args_, void*)); }

// 8-bit text into either output: bytes as they are, or decoded from UTF-8.
void AppendBytes(std::string& out, const char* bytes, std::size_t length) { out.append(bytes, length); }
void AppendBytes(std::u16string& out, const char* bytes, std::size_t length) { Text::AppendUtf8(out, bytes, length); }

// 16-bit text into either output: encoded as UTF-8, or as it is.
void AppendUnits(std::string& out, const std::u16string& text) {
    Text::AppendUtf16AsUtf8(out, text.data(), text.size());
}
void AppendUnits(std::u16string& out, const std::u16string& text) { out += text; }

template <typename Char>
void Formatter<Char>::Character(const Conversion& conv) {
    std::u16string wide;
    Text::AppendCodePoint(wide, static_cast<char32_t>(va_arg(*args_, unsigned int)));
    Out text;
    AppendUnits(text, wide);
    Padded(text, conv);
}

template <typename Char>
void Formatter<Char>::Text8(const Conversion& conv) {
    const char* utf8 = va_arg(*args_, const char*);
    Out text;
    if (utf8 == nullptr) utf8 = "(null)";
    // The precision bounds the bytes read, as in printf, so unterminated
    // buffers with an explicit precision are safe.
    std::size_t length = conv.precision >= 0 ? strnlen(utf8, static_cast<std::size_t>(conv.precision)) : std::strlen(utf8);
    if (conv.width <= 0) {   // nothing to pad: straight into the output
        AppendBytes(out_, utf8, length);
        return;
    }
    AppendBytes(text, utf8, length);
    Padded(text, conv);
}

template <typename Char>
void Formatter<Char>::Text16(const Conversion& conv) {
    const mchar* wide = va_arg(*args_, const mchar*);
    std::u16string units = wide != nullptr ? std::u16string(wide) : std::u16string(u"(null)");
    if (conv.precision >= 0 && units.size() > static_cast<std::size_t>(conv.precision)) {
        units.resize(static_cast<std::size_t>(conv.precision));
    }
    Out text;
    AppendUnits(text, units);
    Padded(text, conv);
}

template <typename Char>
void Formatter<Char>::Padded(const Out& text, const Conversion& conv) {
    std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    std::size_t padding = width > text.size() ? width - text.size() : 0;
    if (!conv.LeftAlign()) out_.append(padding, Char(' '));
    out_ += text;
    if (conv.LeftAlign()) out_.append(padding, Char(' '));
}

// Cuts to maxLength units without leaving half of a surrogate pair.
void Truncate(std::u16string& text, std::size_t maxLength) {
    if (text.size() <= maxLength) return;
    text.resize(maxLength);
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
}

// Cuts to maxLength bytes without leaving part of a UTF-8 sequence.
void Truncate(std::string& text, std::size_t maxLength) {
    if (text.size() <= maxLength) return;
    std::size_t end = maxLength;
    std::size_t lead = end;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead > 0) {
        unsigned char first = static_cast<unsigned char>(text[lead - 1]);
        std::size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (end - (lead - 1) < need) end = lead - 1;
    }
    text.resize(end);
}

}  // namespace

namespace Text {

result FormatV(std::u16string& out, int maxLength, const mchar* format, va_list* args) {
    if (format == nullptr || maxLength < 0) return E_INVALID_ARG;
    std::u16string text;
    Formatter<char16_t>(text, static_cast<std::size_t>(maxLength), args).Run(format);
    Truncate(text, static_cast<std::size_t>(maxLength));
    out.swap(text);
    return E_SUCCESS;
}

bool AppendAsciiFormatV(std::string& out, int maxLength, const char* format, va_list* args) {
    if (format == nullptr || maxLength < 0) return false;
    const std::size_t base = out.size();
    Formatter<char>(out, static_cast<std::size_t>(maxLength), args).Run(format);
    bool plain = out.size() - base < static_cast<std::size_t>(maxLength);
    for (std::size_t i = base; plain && i < out.size(); ++i) plain = static_cast<unsigned char>(out[i]) < 0x80;
    if (!plain) out.resize(base);
    return plain;
}

}  // namespace Text

int FormatV(char* buffer, int size, const char* format, va_list args) {
    if (buffer == nullptr || size < 1) return -1;
    buffer[0] = '\0';
    if (format == nullptr) return -1;
    std::string text;
    text.reserve(std::min(static_cast<std::size_t>(size - 1), std::size_t{256}));   // most texts in one block
    va_list copy;
    va_copy(copy, args);
    Formatter<char>(text, static_cast<std::size_t>(size - 1), &copy).Run(format);
    va_end(copy);
    Truncate(text, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<int>(text.size());
}

result String::FormatV(int maxLength, const mchar* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    result r = Text::FormatV(text_, maxLength, format, &copy);
    va_end(copy);
    return r;
}

result String::Format(int maxLength, const mchar* format, ...) {
    va_list args;
    va_start(args, format);
    result r = Text::FormatV(text_, maxLength, format, &args);
    va_end(args);
    return r;
}

result String::Format(int maxLength, const wchar_t* format, ...) {
    if (format == nullptr) return E_INVALID_ARG;
    std::u16string narrowed;
    Text::AppendWide(narrowed, format);
    va_list args;
    va_start(args, format);
    result r = Text::FormatV(text_, maxLength, narrowed.c_str(), &args);
    va_end(args);
    return r;
}

}}  // namespace Qel::Base
