#include "Qel/Base/Int8.h"

#include "base/NumberText.h"

namespace Qel { namespace Base {

int Int8::GetHashCode() const { return static_cast<signed char>(value); }

String Int8::ToString(char value) { return NumberText::FromInteger(value); }

result Int8::Parse(const String& text, char& out) { return Parse(text, 10, out); }

result Int8::Parse(const String& text, int radix, char& out) {
    long long value = 0;
    result r = NumberText::ParseInteger(text, radix, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<char>(value);
    return r;
}

result Int8::Decode(const String& text, char& out) {
    long long value = 0;
    result r = NumberText::DecodeInteger(text, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<char>(value);
    return r;
}

}}  // namespace Qel::Base
