#pragma once
// A boxed 64-bit signed integer; its hash folds the two halves (callers use
// it as a message id).
// Parse reads decimal (or the given radix), Decode also "0x"/"#" hexadecimal
// and "0" octal; bad text is E_INVALID_ARG, a value outside the type's
// range E_OUT_OF_RANGE, and the output is left alone on failure.

#include <cstdint>

#include "Qel/Base/Number.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base {

class LongLong : public BoxedNumber<long long, LongLong> {
public:
    static constexpr long long VALUE_MIN = INT64_MIN;
    static constexpr long long VALUE_MAX = INT64_MAX;

    explicit LongLong(long long v = 0) : BoxedNumber(v) {}
    LongLong(const LongLong& other) = default;
    LongLong& operator=(const LongLong& other) = default;

    int GetHashCode() const override;
    using BoxedNumber::ToString;
    static String ToString(long long value);
    static result Parse(const String& text, long long& out);
    static result Parse(const String& text, int radix, long long& out);
    static result Decode(const String& text, long long& out);
};

}}  // namespace Qel::Base
