/*
 * Encodes text for URL forms, writing spaces as "+" and accepting UTF-8 as the one encoding.
 */
#include "Qel/Base/Utility/UrlEncoder.h"

#include "utility/PercentCoding.h"

namespace Qel { namespace Base { namespace Utility {

result UrlEncoder::Encode(const String& text, const String& encodingScheme, String& out) {
    if (!encodingScheme.Equals(String(u"UTF-8"), false)) return E_UNSUPPORTED_OPERATION;
    // Percent::Encode appends, so a fresh string is needed to replace out.
    String encoded;
    Percent::Encode(text, Percent::IsUnreserved, true, encoded);
    out = encoded;
    return E_SUCCESS;
}

}}}  // namespace Qel::Base::Utility
