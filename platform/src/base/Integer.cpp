#include "Qel/Base/Integer.h"

#include "base/NumberText.h"

namespace Qel { namespace Base {

int Integer::GetHashCode() const { return value; }

String Integer::ToString(int value) { return NumberText::FromInteger(value); }

result Integer::Parse(const String& text, int& out) { return Parse(text, 10, out); }

result Integer::Parse(const String& text, int radix, int& out) {
    long long value = 0;
    result r = NumberText::ParseInteger(text, radix, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<int>(value);
    return r;
}

result Integer::Decode(const String& text, int& out) {
    long long value = 0;
    result r = NumberText::DecodeInteger(text, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<int>(value);
    return r;
}

}}  // namespace Qel::Base
