#pragma once
// A character set of the host's iconv (GetEncodingN makes these for names
// without a class of their own), converting strictly through UTF-16LE.

#include "Qel/Text/Encoding.h"

namespace Qel { namespace Text {

class IconvEncoding : public Encoding {
public:
    // E_INVALID_ARG when iconv does not know the name.
    static IconvEncoding* CreateN(const std::string& name);
    ~IconvEncoding() override = default;
    int GetMaxByteCount(int charCount) const override;
    int GetMaxCharCount(int byteCount) const override;
    Base::String GetEncodingType() const override;

protected:
    result Encode(const std::u16string& text, std::string& bytes) const override;
    result Decode(const std::string& bytes, std::u16string& text) const override;

private:
    explicit IconvEncoding(const std::string& name) : name_(name) {}
    std::string name_;
};

}}  // namespace Qel::Text
