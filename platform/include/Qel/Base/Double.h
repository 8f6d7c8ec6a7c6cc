#pragma once
// A boxed 64-bit floating-point number. ToString writes the shortest text that
// Parse reads back as the same value ("1.99"); Parse takes decimal or
// exponent notation with surrounding white space, "Infinity" and "NaN".
// Bad text is E_INVALID_ARG and leaves the output alone.

#include "Qel/Base/Number.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base {

class Double : public BoxedNumber<double, Double> {
public:
    explicit Double(double v = 0) : BoxedNumber(v) {}
    Double(const Double& other) = default;
    Double& operator=(const Double& other) = default;

    // Equal bit patterns are equal, so NaN equals NaN and the hash agrees.
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;
    bool IsNaN() const;
    bool IsInfinity() const;
    using BoxedNumber::ToString;
    static String ToString(double value);
    static result Parse(const String& text, double& out);
};

}}  // namespace Qel::Base
