#pragma once
// A boxed 32-bit signed integer.
// Parse reads decimal (or the given radix), Decode also "0x"/"#" hexadecimal
// and "0" octal; bad text is E_INVALID_ARG, a value outside the type's
// range E_OUT_OF_RANGE, and the output is left alone on failure.

#include <cstdint>

#include "Qel/Base/Number.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base {

class Integer : public BoxedNumber<int, Integer> {
public:
    static constexpr int VALUE_MIN = INT32_MIN;
    static constexpr int VALUE_MAX = INT32_MAX;

    explicit Integer(int v = 0) : BoxedNumber(v) {}
    Integer(const Integer& other) = default;
    Integer& operator=(const Integer& other) = default;

    int GetHashCode() const override;
    using BoxedNumber::ToString;
    static String ToString(int value);
    static result Parse(const String& text, int& out);
    static result Parse(const String& text, int radix, int& out);
    static result Decode(const String& text, int& out);
};

}}  // namespace Qel::Base
