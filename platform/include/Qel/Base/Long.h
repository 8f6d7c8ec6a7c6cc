#pragma once
// A boxed handset long: 32 bits on the handset, so Parse and Decode accept
// the 32-bit range; the host type is long.
// Parse reads decimal (or the given radix), Decode also "0x"/"#" hexadecimal
// and "0" octal; bad text is E_INVALID_ARG, a value outside the type's
// range E_OUT_OF_RANGE, and the output is left alone on failure.

#include <cstdint>

#include "Qel/Base/Number.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base {

class Long : public BoxedNumber<long, Long> {
public:
    static constexpr long VALUE_MIN = INT32_MIN;
    static constexpr long VALUE_MAX = INT32_MAX;

    explicit Long(long v = 0) : BoxedNumber(v) {}
    Long(const Long& other) = default;
    Long& operator=(const Long& other) = default;

    int GetHashCode() const override;
    using BoxedNumber::ToString;
    static String ToString(long value);
    static result Parse(const String& text, long& out);
    static result Parse(const String& text, int radix, long& out);
    static result Decode(const String& text, long& out);
};

}}  // namespace Qel::Base
