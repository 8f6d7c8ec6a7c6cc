/*
 * Converts between long long and text through NumberText, whose working type is also long long, so
 * parsed values need no narrowing.
 */
#include "Qel/Base/LongLong.h"

#include "base/NumberText.h"

namespace Qel { namespace Base {

// Folds the high half into the low one, so values that differ only above bit 31 hash apart:
// 4294967296 gives 1, 0 gives 0.
int LongLong::GetHashCode() const { return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value) ^ (static_cast<unsigned long long>(value) >> 32))); }

String LongLong::ToString(long long value) { return NumberText::FromInteger(value); }

result LongLong::Parse(const String& text, long long& out) { return Parse(text, 10, out); }

result LongLong::Parse(const String& text, int radix, long long& out) {
    long long value = 0;
    result r = NumberText::ParseInteger(text, radix, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<long long>(value);
    return r;
}

result LongLong::Decode(const String& text, long long& out) {
    long long value = 0;
    result r = NumberText::DecodeInteger(text, VALUE_MIN, VALUE_MAX, value);
    if (!IsFailed(r)) out = static_cast<long long>(value);
    return r;
}

}}  // namespace Qel::Base
