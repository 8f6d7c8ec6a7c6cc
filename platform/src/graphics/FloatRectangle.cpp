/*
 * Converts points, sizes and rectangles with float coordinates to integer ones, and does hit tests
 * and intersections on the rectangles. A rectangle holds its left and top edges but not its right
 * and bottom ones, and containment and intersection both keep to that. Equality checks the dynamic
 * type first, and hash codes are built from the raw bits of the floats.
 */
#include "Qel/Graphics/FloatRectangle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qel { namespace Graphics {

namespace {
int FloatBits(float f) {
    int bits = 0;
    // Copying the bytes keeps to the aliasing rules, which reading the float through an int
    // pointer would break.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(float f) { return static_cast<int>(std::lround(f)); }
}  // namespace

Point FloatPoint::ToPoint() const { return Point(Round(x), Round(y)); }

bool FloatPoint::Equals(const Base::Object& other) const {
    const FloatPoint* p = dynamic_cast<const FloatPoint*>(&other);
    return p != nullptr && *p == *this;
}

int FloatPoint::GetHashCode() const { return FloatBits(x) * 31 + FloatBits(y); }

Dimension FloatDimension::ToDimension() const { return Dimension(Round(width), Round(height)); }

bool FloatDimension::Equals(const Base::Object& other) const {
    const FloatDimension* d = dynamic_cast<const FloatDimension*>(&other);
    return d != nullptr && *d == *this;
}

int FloatDimension::GetHashCode() const { return FloatBits(width) * 31 + FloatBits(height); }

FloatRectangle::FloatRectangle(const Rectangle& r)
    : x(static_cast<float>(r.x)), y(static_cast<float>(r.y)),
      width(static_cast<float>(r.width)), height(static_cast<float>(r.height)) {}

bool FloatRectangle::Contains(const FloatPoint& p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
}

bool FloatRectangle::IsIntersected(const FloatRectangle& r) const {
    return !GetIntersection(r).IsEmpty();
}

FloatRectangle FloatRectangle::GetIntersection(const FloatRectangle& r) const {
    float left = std::max(x, r.x);
    float top = std::max(y, r.y);
    float right = std::min(x + width, r.x + r.width);
    float bottom = std::min(y + height, r.y + r.height);
    // Rectangles that only share an edge do not intersect: spans 0 to 10 and 10 to 20 give left 10
    // and right 10.
    if (right <= left || bottom <= top) {
        return FloatRectangle();
    }
    return FloatRectangle(left, top, right - left, bottom - top);
}

Rectangle FloatRectangle::ToRectangle() const {
    int left = Round(x);
    int top = Round(y);
    // The edges are rounded, not the width, so rectangles that share an edge still share it
    // afterwards. With x 0.4 and width 1.2 the edges become 0 and 2, a width of 2, where rounding
    // 1.2 would give 1.
    return Rectangle(left, top, Round(x + width) - left, Round(y + height) - top);
}

bool FloatRectangle::Equals(const Base::Object& other) const {
    const FloatRectangle* r = dynamic_cast<const FloatRectangle*>(&other);
    return r != nullptr && *r == *this;
}

int FloatRectangle::GetHashCode() const {
    return ((FloatBits(x) * 31 + FloatBits(y)) * 31 + FloatBits(width)) * 31 + FloatBits(height);
}

}}  // namespace Qel::Graphics
