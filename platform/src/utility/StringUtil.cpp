#include "Qel/Base/Utility/StringUtil.h"

#include <cstring>
#include <memory>
#include <string>

namespace Qel { namespace Base { namespace Utility {

result StringUtil::Utf8ToString(const char* utf8, String& out) {
    if (utf8 == nullptr) return E_INVALID_ARG;
    out = String(utf8);
    return E_SUCCESS;
}

result StringUtil::Utf8ToString(const ByteBuffer& utf8, String& out) {
    const byte* bytes = utf8.GetPointer();
    if (bytes == nullptr) return E_INVALID_ARG;
    const char* start = reinterpret_cast<const char*>(bytes) + utf8.GetPosition();
    std::size_t length = strnlen(start, static_cast<std::size_t>(utf8.GetRemaining()));
    out = String::FromUtf8(std::string(start, length));
    return E_SUCCESS;
}

ByteBuffer* StringUtil::StringToUtf8N(const String& text) {
    std::string utf8 = text.ToUtf8();
    auto buffer = std::make_unique<ByteBuffer>();
    result r = buffer->Construct(static_cast<int>(utf8.size()) + 1);
    if (IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    buffer->SetArray(reinterpret_cast<const byte*>(utf8.c_str()), 0, static_cast<int>(utf8.size()) + 1);
    buffer->Flip();
    SetLastResult(E_SUCCESS);
    return buffer.release();
}

}}}  // namespace Qel::Base::Utility
