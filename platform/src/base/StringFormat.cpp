// String::Format: the platform's printf conventions on 16-bit text.
// %s takes 8-bit UTF-8 text, %S and %ls a 16-bit (mchar) string, %c a
// character; numbers and pointers go through the C library's formatter so
// flags, width and precision behave exactly as in printf. %n is consumed
// but never written through (a format must not be able to store to memory).
// "w" is read as a wide length modifier like "l" ("%ws" is a 16-bit string).

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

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

class Formatter {
public:
    Formatter(std::u16string& out, std::size_t maxLength, va_list* args) : out_(out), max_(maxLength), args_(args) {}

    void Run(const mchar* format);

private:
    const mchar* ParseConversion(const mchar* p, Conversion& conv);
    int ReadNumber(const mchar*& p);
    void Convert(const Conversion& conv);
    void Integer(const Conversion& conv);
    void Floating(const Conversion& conv);
    void Pointer(const Conversion& conv);
    void Character(const Conversion& conv);
    void Text8(const Conversion& conv);
    void Text16(const Conversion& conv);
    void Padded(const std::u16string& text, const Conversion& conv);
    void Narrow(const Conversion& conv, const char* lengthModifier, ...);

    std::u16string& out_;
    std::size_t max_;
    va_list* args_;
};

void Formatter::Run(const mchar* p) {
    while (*p != 0 && out_.size() < max_) {
        if (*p != u'%') {
            out_ += *p++;
            continue;
        }
        const mchar* start = p;
        Conversion conv;
        p = ParseConversion(p + 1, conv);
        if (conv.conversion == 0) {   // unknown or cut-off conversion: keep the text
            out_.append(start, static_cast<std::size_t>(p - start));
            continue;
        }
        Convert(conv);
    }
}

int Formatter::ReadNumber(const mchar*& p) {
    if (*p == u'*') {
        ++p;
        return va_arg(*args_, int);
    }
    int value = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (value < kFieldLimit) value = value * 10 + (*p - u'0');
        ++p;
    }
    return value;
}

const mchar* Formatter::ParseConversion(const mchar* p, Conversion& conv) {
    while (*p != 0 && std::strchr("-+ #0", static_cast<int>(*p)) != nullptr && *p < 0x80) conv.flags += static_cast<char>(*p++);
    if (*p == u'*' || (*p >= u'0' && *p <= u'9')) {
        conv.width = ReadNumber(p);
        if (conv.width < 0) {   // a negative * width means left alignment
            conv.flags += '-';
            conv.width = -conv.width;
        }
    }
    if (*p == u'.') {
        ++p;
        conv.precision = ReadNumber(p);
        if (conv.precision < 0) conv.precision = -1;
    }
    if (conv.width > kFieldLimit) conv.width = kFieldLimit;
    if (conv.precision > kFieldLimit) conv.precision = kFieldLimit;
    switch (*p) {
        case u'h': conv.length = (p[1] == u'h') ? Length::Char : Length::Short; p += (p[1] == u'h') ? 2 : 1; break;
        case u'l': conv.length = (p[1] == u'l') ? Length::LongLong : Length::Long; p += (p[1] == u'l') ? 2 : 1; break;
        case u'w': conv.length = Length::Long; ++p; break;   // "%ws": wide, as some callers write it
        case u'q': conv.length = Length::LongLong; ++p; break;
        case u'L': conv.length = Length::LongDouble; ++p; break;
        case u'z': case u't': conv.length = Length::Size; ++p; break;
        case u'j': conv.length = Length::Max; ++p; break;
        default: break;
    }
    if (*p != 0 && *p < 0x80 && std::strchr("diuxXofFeEgGaAcCsSpn%", static_cast<int>(*p)) != nullptr) {
        conv.conversion = static_cast<char>(*p++);
    }
    return p;
}

void Formatter::Convert(const Conversion& conv) {
    switch (conv.conversion) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': Integer(conv); break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': Floating(conv); break;
        case 'c': case 'C': Character(conv); break;
        case 's': (conv.length == Length::Long) ? Text16(conv) : Text8(conv); break;
        case 'S': Text16(conv); break;
        case 'p': Pointer(conv); break;
        case 'n': (void)va_arg(*args_, void*); break;
        case '%': out_ += u'%'; break;
        default: break;
    }
}

// Writes one converted field through vsnprintf with the conv's flags, width
// and precision and the given length modifier.
void Formatter::Narrow(const Conversion& conv, const char* lengthModifier, ...) {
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
    for (std::size_t i = 0; i < length; ++i) out_ += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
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

void Formatter::Integer(const Conversion& conv) {
    if (conv.conversion == 'd' || conv.conversion == 'i') {
        Narrow(conv, "ll", SignedArgument(args_, conv.length));
    } else {
        Narrow(conv, "ll", UnsignedArgument(args_, conv.length));
    }
}

void Formatter::Floating(const Conversion& conv) {
    if (conv.length == Length::LongDouble) {
        Narrow(conv, "L", va_arg(*args_, long double));
    } else {
        Narrow(conv, "", va_arg(*args_, double));
    }
}

void Formatter::Pointer(const Conversion& conv) { Narrow(conv, "", va_arg(*args_, void*)); }

void Formatter::Character(const Conversion& conv) {
    std::u16string text;
    Text::AppendCodePoint(text, static_cast<char32_t>(va_arg(*args_, unsigned int)));
    Padded(text, conv);
}

void Formatter::Text8(const Conversion& conv) {
    const char* utf8 = va_arg(*args_, const char*);
    std::u16string text;
    if (utf8 == nullptr) utf8 = "(null)";
    // The precision bounds the bytes read, as in printf, so unterminated
    // buffers with an explicit precision are safe.
    std::size_t length = conv.precision >= 0 ? strnlen(utf8, static_cast<std::size_t>(conv.precision)) : std::strlen(utf8);
    Text::AppendUtf8(text, utf8, length);
    Padded(text, conv);
}

void Formatter::Text16(const Conversion& conv) {
    const mchar* wide = va_arg(*args_, const mchar*);
    std::u16string text = wide != nullptr ? std::u16string(wide) : std::u16string(u"(null)");
    if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision)) {
        text.resize(static_cast<std::size_t>(conv.precision));
    }
    Padded(text, conv);
}

void Formatter::Padded(const std::u16string& text, const Conversion& conv) {
    std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    std::size_t padding = width > text.size() ? width - text.size() : 0;
    if (!conv.LeftAlign()) out_.append(padding, u' ');
    out_ += text;
    if (conv.LeftAlign()) out_.append(padding, u' ');
}

// Cuts to maxLength units without leaving half of a surrogate pair.
void Truncate(std::u16string& text, std::size_t maxLength) {
    if (text.size() <= maxLength) return;
    text.resize(maxLength);
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
}

}  // namespace

namespace Text {

result FormatV(std::u16string& out, int maxLength, const mchar* format, va_list* args) {
    if (format == nullptr || maxLength < 0) return E_INVALID_ARG;
    std::u16string text;
    Formatter(text, static_cast<std::size_t>(maxLength), args).Run(format);
    Truncate(text, static_cast<std::size_t>(maxLength));
    out.swap(text);
    return E_SUCCESS;
}

}  // namespace Text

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
