#pragma once
// UTF-8, strict

#include "Qel/Text/Encoding.h"

namespace Qel { namespace Text {

class Utf8Encoding : public Encoding {
public:
    Utf8Encoding() = default;
    ~Utf8Encoding() override = default;
    int GetMaxByteCount(int charCount) const override;
    int GetMaxCharCount(int byteCount) const override;
    Base::String GetEncodingType() const override;

protected:
    result Encode(const std::u16string& text, std::string& bytes) const override;
    result Decode(const std::string& bytes, std::u16string& text) const override;
};

}}  // namespace Qel::Text
