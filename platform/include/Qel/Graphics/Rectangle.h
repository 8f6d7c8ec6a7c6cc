#pragma once
// An axis-aligned rectangle in pixels: (x, y) is the top-left corner, the
// right and bottom edges are exclusive (x + width, y + height).

#include "Qel/Base/Object.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Point.h"

namespace Qel { namespace Graphics {

class Rectangle : public Base::Object {
public:
    constexpr Rectangle() : x(0), y(0), width(0), height(0) {}
    constexpr Rectangle(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
    Rectangle(const Point& topLeft, const Dimension& size)
        : x(topLeft.x), y(topLeft.y), width(size.width), height(size.height) {}
    Rectangle(const Rectangle& other) = default;
    Rectangle& operator=(const Rectangle& other) = default;

    void SetBounds(int px, int py, int w, int h) { x = px; y = py; width = w; height = h; }
    void SetBounds(const Point& p, const Dimension& d) { SetBounds(p.x, p.y, d.width, d.height); }
    void SetPosition(int px, int py) { x = px; y = py; }
    void SetPosition(const Point& p) { x = p.x; y = p.y; }
    void SetSize(int w, int h) { width = w; height = h; }
    void SetSize(const Dimension& d) { width = d.width; height = d.height; }

    Point GetTopLeft() const { return Point(x, y); }
    Point GetBottomRight() const { return Point(x + width, y + height); }
    Point GetPosition() const { return Point(x, y); }
    Dimension GetSize() const { return Dimension(width, height); }
    bool IsEmpty() const { return width <= 0 || height <= 0; }

    // True when the point lies inside (right and bottom edges excluded).
    bool Contains(const Point& p) const;
    // True when the other rectangle lies wholly inside this one.
    bool Contains(const Rectangle& r) const;
    bool IsIntersected(const Rectangle& r) const;
    // The overlap of both; an empty rectangle (0, 0, 0, 0) when they do not meet.
    Rectangle GetIntersection(const Rectangle& r) const;
    // The smallest rectangle holding both (an empty one counts as absent).
    Rectangle GetUnion(const Rectangle& r) const;

    bool operator==(const Rectangle& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rectangle& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    int x;
    int y;
    int width;
    int height;
};

}}  // namespace Qel::Graphics
