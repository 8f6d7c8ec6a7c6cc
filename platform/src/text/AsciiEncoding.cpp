// US-ASCII: one byte per character up to 0x7F.

#include "Qel/Text/AsciiEncoding.h"

namespace Qel { namespace Text {

int AsciiEncoding::GetMaxByteCount(int charCount) const { return charCount; }
int AsciiEncoding::GetMaxCharCount(int byteCount) const { return byteCount; }
Base::String AsciiEncoding::GetEncodingType() const { return Base::String("US-ASCII"); }

result AsciiEncoding::Encode(const std::u16string& text, std::string& bytes) const {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit > 0x7F) return E_INVALID_ARG;
        out += static_cast<char>(unit);
    }
    bytes = std::move(out);
    return E_SUCCESS;
}

result AsciiEncoding::Decode(const std::string& bytes, std::u16string& text) const {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b > 0x7F) return E_INVALID_ARG;
        out += static_cast<char16_t>(b);
    }
    text = std::move(out);
    return E_SUCCESS;
}

}}  // namespace Qel::Text
