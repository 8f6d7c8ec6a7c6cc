// The shared half of every encoding, and the look-up by name.

#include "Qel/Text/Encoding.h"

#include <cctype>

#include "Qel/Text/AsciiEncoding.h"
#include "Qel/Text/IconvEncoding.h"
#include "Qel/Text/Latin1Encoding.h"
#include "Qel/Text/UcsEncoding.h"
#include "Qel/Text/Utf8Encoding.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Text {

namespace {

std::string Remaining(const Base::ByteBuffer& buffer) {
    const byte* bytes = Base::Utility::RemainingBytes(buffer);
    return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), buffer.GetRemaining());
}

std::string Canonical(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c != '-' && c != '_' && c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

Base::ByteBuffer* Encoding::GetBytesN(const Base::String& text) const {
    std::string bytes;
    result r = Encode(text.ToStdString(), bytes);
    return Base::Utility::BytesToBufferN(r, bytes);
}

result Encoding::GetBytes(const Base::String& text, Base::ByteBuffer& out) const {
    std::string bytes;
    result r = Encode(text.ToStdString(), bytes);
    if (r != E_SUCCESS) return r;
    if (out.GetPointer() == nullptr) {
        r = out.Construct(static_cast<int>(bytes.size()));
        if (r != E_SUCCESS) return r;
    }
    if (static_cast<int>(bytes.size()) > out.GetRemaining()) return E_OUT_OF_RANGE;
    if (bytes.empty()) return E_SUCCESS;
    return out.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
}

result Encoding::GetString(const Base::ByteBuffer& bytes, Base::String& text) const {
    std::u16string decoded;
    result r = Decode(Remaining(bytes), decoded);
    if (r != E_SUCCESS) return r;
    Base::String out;
    for (char16_t unit : decoded) out.Append(static_cast<mchar>(unit));
    text = out;
    return E_SUCCESS;
}

result Encoding::GetByteCount(const Base::String& text, int& byteCount) const {
    std::string bytes;
    result r = Encode(text.ToStdString(), bytes);
    if (r == E_SUCCESS) byteCount = static_cast<int>(bytes.size());
    return r;
}

result Encoding::GetCharCount(const Base::ByteBuffer& bytes, int& charCount) const {
    std::u16string decoded;
    result r = Decode(Remaining(bytes), decoded);
    if (r == E_SUCCESS) charCount = static_cast<int>(decoded.size());
    return r;
}

Encoding* Encoding::GetEncodingN(const Base::String& encodingType) {
    std::string name = Canonical(encodingType.ToUtf8());
    Encoding* encoding = nullptr;
    if (name == "UTF8") {
        encoding = new Utf8Encoding();
    } else if (name == "ASCII" || name == "USASCII") {
        encoding = new AsciiEncoding();
    } else if (name == "ISO88591" || name == "LATIN1") {
        encoding = new Latin1Encoding();
    } else if (name == "UCS2" || name == "UCS2LE") {
        encoding = new UcsEncoding();
    } else {
        encoding = IconvEncoding::CreateN(encodingType.ToUtf8());
        if (encoding == nullptr) return nullptr;   // last result set
    }
    SetLastResult(E_SUCCESS);
    return encoding;
}

}}  // namespace Qel::Text
