#pragma once
// The inverse of UrlEncoder: "+" becomes a space and %XX a byte; the bytes
// are read in the named encoding (only "UTF-8"; invalid sequences become
// U+FFFD). A "%" without two hexadecimal digits is E_INVALID_ARG and
// leaves the output unchanged. Stateless; callable from any thread.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Utility {

class UrlDecoder {
public:
    static result Decode(const String& text, const String& encodingScheme, String& out);
};

}}}  // namespace Qel::Base::Utility
