// Strict UTF-8 on top of the platform's UTF-8 conversion, which replaces
// bad input with U+FFFD; here bad input is refused instead.

#include "Qel/Text/Utf8Encoding.h"

#include "base/UnicodeText.h"

namespace Qel { namespace Text {

int Utf8Encoding::GetMaxByteCount(int charCount) const { return charCount * 3; }
int Utf8Encoding::GetMaxCharCount(int byteCount) const { return byteCount; }
Base::String Utf8Encoding::GetEncodingType() const { return Base::String("UTF-8"); }

result Utf8Encoding::Encode(const std::u16string& text, std::string& bytes) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (low) return E_INVALID_ARG;   // a low half without its high half
        if (high) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return E_INVALID_ARG;
            ++i;
        }
    }
    std::string out;
    Base::Text::AppendUtf16AsUtf8(out, text.data(), text.size());
    bytes = std::move(out);
    return E_SUCCESS;
}

result Utf8Encoding::Decode(const std::string& bytes, std::u16string& text) const {
    std::u16string decoded;
    Base::Text::AppendUtf8(decoded, bytes.data(), bytes.size());
    // Valid input comes back byte for byte; a replaced sequence does not.
    std::string again;
    Base::Text::AppendUtf16AsUtf8(again, decoded.data(), decoded.size());
    if (again != bytes) return E_INVALID_ARG;
    text = std::move(decoded);
    return E_SUCCESS;
}

}}  // namespace Qel::Text
