#include "Qel/Base/Float.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/NumberText.h"

namespace Qel { namespace Base {

namespace {

std::uint32_t Bits(float value) {
    if (std::isnan(value)) value = NAN;   // one pattern for every NaN
    if (value == 0) value = 0;            // -0.0 hashes like 0.0
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

bool Float::Equals(const Object& other) const {
    const auto* number = dynamic_cast<const Float*>(&other);
    return number != nullptr && Bits(number->value) == Bits(value);
}

int Float::GetHashCode() const {
    std::uint32_t bits = Bits(value);
    return static_cast<int>(bits);
}

bool Float::IsNaN() const { return std::isnan(value); }
bool Float::IsInfinity() const { return std::isinf(value); }

String Float::ToString(float value) { return NumberText::FromFloat(value); }

result Float::Parse(const String& text, float& out) { return NumberText::ParseFloat(text, out); }

}}  // namespace Qel::Base
