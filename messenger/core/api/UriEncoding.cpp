/*
 * Percent-encodes text byte by byte, so a multi-byte UTF-8 character becomes several escapes.
 */
#include "UriEncoding.h"

#include <cctype>

namespace UriEncoding {

std::string Encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up valid for isalnum and as table indexes: 0xC3
    // gives "%C3".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace UriEncoding
