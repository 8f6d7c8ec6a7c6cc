#pragma once
// Conversions between platform strings and UTF-8 bytes at file and
// protocol boundaries. Invalid UTF-8 becomes U+FFFD, a lone surrogate is
// written as the UTF-8 of U+FFFD; nothing fails for bad text. Stateless;
// callable from any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Utility {

class StringUtil {
public:
    // Replaces out with the text of the NUL-terminated UTF-8 string.
    static result Utf8ToString(const char* utf8, String& out);
    // The text of the buffer's bytes from its position to its limit (a zero
    // byte among them ends the text).
    static result Utf8ToString(const ByteBuffer& utf8, String& out);
    // A new buffer with the UTF-8 bytes and a terminating zero byte; the
    // limit counts the zero byte, the position is 0. Null (last result set)
    // when memory runs out.
    static ByteBuffer* StringToUtf8N(const String& text);
};

}}}  // namespace Qel::Base::Utility
