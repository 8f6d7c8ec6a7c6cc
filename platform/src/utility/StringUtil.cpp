/*
 * Converts between platform strings and UTF-8, held either as a C string or in a byte buffer.
 * Reading a buffer starts at its position and leaves that position alone.
 */
#include "Qel/Base/Utility/StringUtil.h"

#include <cstring>
#include <string>

#include "utility/BufferBytes.h"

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
    // Stops at a zero byte or at the limit, so the terminator StringToUtf8N adds stays out of the
    // text, and a buffer without one is not overrun.
    std::size_t length = strnlen(start, static_cast<std::size_t>(utf8.GetRemaining()));
    out = String::FromUtf8(std::string(start, length));
    return E_SUCCESS;
}

ByteBuffer* StringUtil::StringToUtf8N(const String& text) {
    std::string utf8 = text.ToUtf8();
    utf8.push_back('\0');   // the terminating zero is part of the buffer
    return BytesToBufferN(E_SUCCESS, utf8);
}

}}}  // namespace Qel::Base::Utility
