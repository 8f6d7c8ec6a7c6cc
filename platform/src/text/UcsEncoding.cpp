// UCS-2, little endian.

#include "Qel/Text/UcsEncoding.h"

namespace Qel { namespace Text {

int UcsEncoding::GetMaxByteCount(int charCount) const { return charCount * 2; }
int UcsEncoding::GetMaxCharCount(int byteCount) const { return byteCount / 2; }
Base::String UcsEncoding::GetEncodingType() const { return Base::String("UCS-2"); }

result UcsEncoding::Encode(const std::u16string& text, std::string& bytes) const {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    bytes = std::move(out);
    return E_SUCCESS;
}

result UcsEncoding::Decode(const std::string& bytes, std::u16string& text) const {
    if (bytes.size() % 2 != 0) return E_INVALID_ARG;
    std::size_t start = 0;
    if (bytes.size() >= 2) {
        auto first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
        if (first == 0xFE && second == 0xFF) return E_INVALID_ARG;   // big-endian text
        if (first == 0xFF && second == 0xFE) start = 2;
    }
    std::u16string out;
    for (std::size_t i = start; i < bytes.size(); i += 2) {
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    text = std::move(out);
    return E_SUCCESS;
}

}}  // namespace Qel::Text
