#pragma once
// ISO-8859-1

#include "Qel/Text/Encoding.h"

namespace Qel { namespace Text {

class Latin1Encoding : public Encoding {
public:
    Latin1Encoding() = default;
    ~Latin1Encoding() override = default;
    int GetMaxByteCount(int charCount) const override;
    int GetMaxCharCount(int byteCount) const override;
    Base::String GetEncodingType() const override;

protected:
    result Encode(const std::u16string& text, std::string& bytes) const override;
    result Decode(const std::string& bytes, std::u16string& text) const override;
};

}}  // namespace Qel::Text
