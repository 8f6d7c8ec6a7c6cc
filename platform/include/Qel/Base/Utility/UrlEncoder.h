#pragma once
// Form-style URL encoding of text for query-string values: the text's bytes
// in the named encoding (only "UTF-8" is supported, in any letter case);
// A-Z, a-z, 0-9 and "-._~" stay as they are, a space becomes "+", every
// other byte (so "&", "=", "?", "#", "%", "+" too) becomes %XX.
// Stateless; callable from any thread.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Utility {

class UrlEncoder {
public:
    // Replaces out; another encoding name gives E_UNSUPPORTED_OPERATION.
    static result Encode(const String& text, const String& encodingScheme, String& out);
};

}}}  // namespace Qel::Base::Utility
