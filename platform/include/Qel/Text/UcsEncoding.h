#pragma once
// UCS-2 little endian, two bytes per UTF-16 unit; decoding skips a leading byte-order mark and refuses an odd byte count or a big-endian mark.

#include "Qel/Text/Encoding.h"

namespace Qel { namespace Text {

class UcsEncoding : public Encoding {
public:
    UcsEncoding() = default;
    ~UcsEncoding() override = default;
    int GetMaxByteCount(int charCount) const override;
    int GetMaxCharCount(int byteCount) const override;
    Base::String GetEncodingType() const override;

protected:
    result Encode(const std::u16string& text, std::string& bytes) const override;
    result Decode(const std::string& bytes, std::u16string& text) const override;
};

}}  // namespace Qel::Text
