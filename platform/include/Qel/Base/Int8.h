#pragma once
// A boxed 8-bit signed integer (the handset char).
// Parse reads decimal (or the given radix), Decode also "0x"/"#" hexadecimal
// and "0" octal; bad text is E_INVALID_ARG, a value outside the type's
// range E_OUT_OF_RANGE, and the output is left alone on failure.

#include <cstdint>

#include "Qel/Base/Number.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base {

class Int8 : public BoxedNumber<char, Int8> {
public:
    static constexpr char VALUE_MIN = INT8_MIN;
    static constexpr char VALUE_MAX = INT8_MAX;

    explicit Int8(char v = 0) : BoxedNumber(v) {}
    Int8(const Int8& other) = default;
    Int8& operator=(const Int8& other) = default;

    int GetHashCode() const override;
    using BoxedNumber::ToString;
    static String ToString(char value);
    static result Parse(const String& text, char& out);
    static result Parse(const String& text, int radix, char& out);
    static result Decode(const String& text, char& out);
};

}}  // namespace Qel::Base
