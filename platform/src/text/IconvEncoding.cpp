// Character sets through the host's iconv.

#include "Qel/Text/IconvEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace Qel { namespace Text {

namespace {

// Converts all of input; false on any invalid or incomplete sequence.
bool Convert(const std::string& to, const std::string& from, const std::string& input, std::string& output) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string out;
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    bool ok = true;
    while (true) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t rc = iconv(cd, inLeft > 0 ? &in : nullptr, &inLeft, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            ok = false;
            break;
        }
        if (inLeft == 0) {
            // Flush a stateful encoding's closing sequence.
            dst = buffer;
            dstLeft = sizeof buffer;
            iconv(cd, nullptr, nullptr, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            break;
        }
    }
    iconv_close(cd);
    if (ok) output = std::move(out);
    return ok;
}

}  // namespace

IconvEncoding* IconvEncoding::CreateN(const std::string& name) {
    iconv_t cd = name.empty() || name.find('/') != std::string::npos ? reinterpret_cast<iconv_t>(-1)
                                                                     : iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    iconv_close(cd);
    return new IconvEncoding(name);
}

int IconvEncoding::GetMaxByteCount(int charCount) const { return charCount * 4; }
int IconvEncoding::GetMaxCharCount(int byteCount) const { return byteCount; }
Base::String IconvEncoding::GetEncodingType() const { return Base::String(name_.c_str()); }

result IconvEncoding::Encode(const std::u16string& text, std::string& bytes) const {
    std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * 2);   // host order is little endian
    return Convert(name_, "UTF-16LE", utf16, bytes) ? E_SUCCESS : E_INVALID_ARG;
}

result IconvEncoding::Decode(const std::string& bytes, std::u16string& text) const {
    std::string utf16;
    if (!Convert("UTF-16LE", name_, bytes, utf16)) return E_INVALID_ARG;
    text.assign(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size() / 2);
    return E_SUCCESS;
}

}}  // namespace Qel::Text
