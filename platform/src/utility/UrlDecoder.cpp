/*
 * Decodes form-style URL text, with "+" read as a space, and accepts UTF-8 as the one encoding. On
 * any error out keeps its former value.
 */
#include "Qel/Base/Utility/UrlDecoder.h"

#include <string>

#include "utility/PercentCoding.h"

namespace Qel { namespace Base { namespace Utility {

result UrlDecoder::Decode(const String& text, const String& encodingScheme, String& out) {
    if (!encodingScheme.Equals(String(u"UTF-8"), false)) return E_UNSUPPORTED_OPERATION;
    std::string bytes;
    result r = Percent::Decode(text, true, bytes);
    if (IsFailed(r)) return r;
    out = String::FromUtf8(bytes);
    return E_SUCCESS;
}

}}}  // namespace Qel::Base::Utility
