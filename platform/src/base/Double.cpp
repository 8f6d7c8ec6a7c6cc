#include "Qel/Base/Double.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/NumberText.h"

namespace Qel { namespace Base {

namespace {

std::uint64_t Bits(double value) {
    if (std::isnan(value)) value = NAN;   // one pattern for every NaN
    if (value == 0) value = 0;            // -0.0 hashes like 0.0
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

bool Double::Equals(const Object& other) const {
    const auto* number = dynamic_cast<const Double*>(&other);
    return number != nullptr && Bits(number->value) == Bits(value);
}

int Double::GetHashCode() const {
    std::uint64_t bits = Bits(value);
    return static_cast<int>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

bool Double::IsNaN() const { return std::isnan(value); }
bool Double::IsInfinity() const { return std::isinf(value); }

String Double::ToString(double value) { return NumberText::FromDouble(value); }

result Double::Parse(const String& text, double& out) { return NumberText::ParseDouble(text, out); }

}}  // namespace Qel::Base
