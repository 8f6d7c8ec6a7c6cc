/*
 * Text conversion is left to NumberText, which works in long long and checks VALUE_MIN and
 * VALUE_MAX before the result is cast back to long.
 */
#include "Qel/Base/Long.h"

#include "base/NumberText.h"

namespace Qel { namespace Base {

// Where long has 64 bits only the low 32 count: 1 and 4294967297 share a hash.
int Long::GetHashCode() const { return static_cast<int>(value); }

String Long::ToString(long value) { return NumberText::FromInteger(value); }

result Long::Parse(const String& text, long& out) { return Parse(text, 10, out); }

result Long::Parse(const String& text, int radix, long& out) {
    long long value = 0;
    result r = NumberText::ParseInteger(text, radix, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<long>(value);
    return r;
}

result Long::Decode(const String& text, long& out) {
    long long value = 0;
    result r = NumberText::DecodeInteger(text, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<long>(value);
    return r;
}

}}  // namespace Qel::Base
