#pragma once
// US-ASCII

#include "Qel/Text/Encoding.h"

namespace Qel { namespace Text {

class AsciiEncoding : public Encoding {
public:
    AsciiEncoding() = default;
    ~AsciiEncoding() override = default;
    int GetMaxByteCount(int charCount) const override;
    int GetMaxCharCount(int byteCount) const override;
    Base::String GetEncodingType() const override;

protected:
    result Encode(const std::u16string& text, std::string& bytes) const override;
    result Decode(const std::string& bytes, std::u16string& text) const override;
};

}}  // namespace Qel::Text
