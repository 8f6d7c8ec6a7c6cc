#pragma once
// A boxed 16-bit signed integer.
// Parse reads decimal (or the given radix), Decode also "0x"/"#" hexadecimal
// and "0" octal; bad text is E_INVALID_ARG, a value outside the type's
// range E_OUT_OF_RANGE, and the output is left alone on failure.

#include <cstdint>

#include "Qel/Base/Number.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base {

class Short : public BoxedNumber<short, Short> {
public:
    static constexpr short VALUE_MIN = INT16_MIN;
    static constexpr short VALUE_MAX = INT16_MAX;

    explicit Short(short v = 0) : BoxedNumber(v) {}
    Short(const Short& other) = default;
    Short& operator=(const Short& other) = default;

    int GetHashCode() const override;
    using BoxedNumber::ToString;
    static String ToString(short value);
    static result Parse(const String& text, short& out);
    static result Parse(const String& text, int radix, short& out);
    static result Decode(const String& text, short& out);
};

}}  // namespace Qel::Base
