/*
 * Containment, intersection and union of rectangles whose right and bottom edges, x + width and y
 * + height, lie just outside them. IsIntersected asks GetIntersection, so the two agree on what
 * overlaps.
 */
#include "Qel/Graphics/Rectangle.h"

#include <algorithm>

namespace Qel { namespace Graphics {

bool Rectangle::Contains(const Point& p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
}

// Shared edges count as inside, so a rectangle contains itself.
bool Rectangle::Contains(const Rectangle& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
}

bool Rectangle::IsIntersected(const Rectangle& r) const {
    return !GetIntersection(r).IsEmpty();
}

Rectangle Rectangle::GetIntersection(const Rectangle& r) const {
    int left = std::max(x, r.x);
    int top = std::max(y, r.y);
    int right = std::min(x + width, r.x + r.width);
    int bottom = std::min(y + height, r.y + r.height);
    // Rectangles that only touch do not intersect: x 0, width 10 against x 10 makes left and right
    // both 10.
    if (right <= left || bottom <= top) {
        return Rectangle();
    }
    return Rectangle(left, top, right - left, bottom - top);
}

Rectangle Rectangle::GetUnion(const Rectangle& r) const {
    // An empty rectangle must not stretch the union towards its position.
    if (IsEmpty()) return r;
    if (r.IsEmpty()) return *this;
    int left = std::min(x, r.x);
    int top = std::min(y, r.y);
    int right = std::max(x + width, r.x + r.width);
    int bottom = std::max(y + height, r.y + r.height);
    return Rectangle(left, top, right - left, bottom - top);
}

bool Rectangle::Equals(const Base::Object& other) const {
    const Rectangle* r = dynamic_cast<const Rectangle*>(&other);
    return r != nullptr && *r == *this;
}

int Rectangle::GetHashCode() const { return ((x * 31 + y) * 31 + width) * 31 + height; }

}}  // namespace Qel::Graphics
