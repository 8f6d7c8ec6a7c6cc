/*
 * Keeps two public ints that may be set together, shifted or written directly; equality means both
 * match exactly.
 */
#pragma once
// A position in pixels (x to the right, y downwards). Plain value type.

#include "Qel/Base/Object.h"

namespace Qel { namespace Graphics {

class Point : public Base::Object {
public:
    constexpr Point() : x(0), y(0) {}
    constexpr Point(int px, int py) : x(px), y(py) {}
    Point(const Point& other) = default;
    Point& operator=(const Point& other) = default;

    void SetPosition(int px, int py) { x = px; y = py; }
    void SetPosition(const Point& p) { x = p.x; y = p.y; }
    // Negative offsets move left or up: (10, 5) by (-3, 2) becomes (7, 7). The sums must fit in an
    // int, as signed overflow is undefined.
    void Translate(int dx, int dy) { x += dx; y += dy; }

    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    int x;
    int y;
};

}}  // namespace Qel::Graphics
