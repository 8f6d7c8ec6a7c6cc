/*
 * Converts between short and text through NumberText, leaving the value's hash as the value
 * itself.
 */
#include "Qel/Base/Short.h"

#include "base/NumberText.h"

namespace Qel { namespace Base {

int Short::GetHashCode() const { return value; }

String Short::ToString(short value) { return NumberText::FromInteger(value); }

result Short::Parse(const String& text, short& out) { return Parse(text, 10, out); }

result Short::Parse(const String& text, int radix, short& out) {
    long long value = 0;
    result r = NumberText::ParseInteger(text, radix, VALUE_MIN, VALUE_MAX, value);
    // The range check has to come before this cast, which would otherwise turn 70000 into 4464. A
    // failure leaves out unchanged.
    if (!IsFailed(r)) out = static_cast<short>(value);
    return r;
}

result Short::Decode(const String& text, short& out) {
    long long value = 0;
    result r = NumberText::DecodeInteger(text, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<short>(value);
    return r;
}

}}  // namespace Qel::Base
