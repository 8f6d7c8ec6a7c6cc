// ISO-8859-1: one byte per character up to 0xFF.

#include "Qel/Text/Latin1Encoding.h"

namespace Qel { namespace Text {

int Latin1Encoding::GetMaxByteCount(int charCount) const { return charCount; }
int Latin1Encoding::GetMaxCharCount(int byteCount) const { return byteCount; }
Base::String Latin1Encoding::GetEncodingType() const { return Base::String("ISO-8859-1"); }

result Latin1Encoding::Encode(const std::u16string& text, std::string& bytes) const {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit > 0xFF) return E_INVALID_ARG;
        out += static_cast<char>(unit);
    }
    bytes = std::move(out);
    return E_SUCCESS;
}

result Latin1Encoding::Decode(const std::string& bytes, std::u16string& text) const {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b > 0xFF) return E_INVALID_ARG;
        out += static_cast<char16_t>(b);
    }
    text = std::move(out);
    return E_SUCCESS;
}

}}  // namespace Qel::Text
