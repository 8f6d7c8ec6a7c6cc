#pragma once
// A boxed 32-bit floating-point number. ToString writes the shortest text that
// Parse reads back as the same value ("1.99"); Parse takes decimal or
// exponent notation with surrounding white space, "Infinity" and "NaN".
// Bad text is E_INVALID_ARG and leaves the output alone.

#include "Qel/Base/Number.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base {

class Float : public BoxedNumber<float, Float> {
public:
    explicit Float(float v = 0) : BoxedNumber(v) {}
    Float(const Float& other) = default;
    Float& operator=(const Float& other) = default;

    // Equal bit patterns are equal, so NaN equals NaN and the hash agrees.
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;
    bool IsNaN() const;
    bool IsInfinity() const;
    using BoxedNumber::ToString;
    static String ToString(float value);
    static result Parse(const String& text, float& out);
};

}}  // namespace Qel::Base
