// Conversions between platform strings and 8-bit text.
#include <cstring>
#include <mutex>
#include <string>

#include "QMRSystemUtil.h"

char QMRSystemUtil::__buff[QMRSystemUtil::STRING_BUFFER_SIZE];

const char* QMRSystemUtil::GetString(const Qel::Base::String& text) {
    std::string utf8 = text.ToUtf8();
    size_t length = utf8.size();
    if (length > STRING_BUFFER_SIZE - 1) {
        length = STRING_BUFFER_SIZE - 1;
        // Never cut inside a UTF-8 sequence.
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(__buff, utf8.data(), length);
    __buff[length] = '\0';
    return __buff;
}

Qel::Base::String QMRSystemUtil::GetString(const char* text) {
    return Qel::Base::String::FromUtf8(text ? std::string(text) : std::string());
}
