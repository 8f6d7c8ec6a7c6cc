/*
 * Type-checked equality for Point and Dimension, where an object of another type is simply
 * unequal, and hashes in which order counts: (1, 2) gives 33, (2, 1) gives 63.
 */
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Dimension.h"

namespace Qel { namespace Graphics {

bool Point::Equals(const Base::Object& other) const {
    const Point* p = dynamic_cast<const Point*>(&other);
    return p != nullptr && *p == *this;
}

int Point::GetHashCode() const { return x * 31 + y; }

bool Dimension::Equals(const Base::Object& other) const {
    const Dimension* d = dynamic_cast<const Dimension*>(&other);
    return d != nullptr && *d == *this;
}

int Dimension::GetHashCode() const { return width * 31 + height; }

}}  // namespace Qel::Graphics
