/*
 * Stores a top-left corner and a size as four public floats; the right and bottom edges are not
 * kept but derived on request. Changing x or y therefore moves the whole rectangle, while changing
 * width or height moves only the far edges. It is built from separate numbers, from a point with a
 * size, or explicitly from a whole-pixel Rectangle.
 */
#pragma once
// A rectangle with sub-pixel precision; right and bottom edges exclusive.

#include "Qel/Base/Object.h"
#include "Qel/Graphics/FloatDimension.h"
#include "Qel/Graphics/FloatPoint.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Graphics {

class FloatRectangle : public Base::Object {
public:
    constexpr FloatRectangle() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    constexpr FloatRectangle(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
    FloatRectangle(const FloatPoint& p, const FloatDimension& d) : x(p.x), y(p.y), width(d.width), height(d.height) {}
    explicit FloatRectangle(const Rectangle& r);
    FloatRectangle(const FloatRectangle& other) = default;
    FloatRectangle& operator=(const FloatRectangle& other) = default;

    void SetBounds(float px, float py, float w, float h) { x = px; y = py; width = w; height = h; }
    void SetPosition(float px, float py) { x = px; y = py; }
    void SetSize(float w, float h) { width = w; height = h; }
    FloatPoint GetTopLeft() const { return FloatPoint(x, y); }
    // This corner lies just outside the area, as the far edges are exclusive: (10.5, 20) sized
    // 4.25 x 8 gives (14.75, 28).
    FloatPoint GetBottomRight() const { return FloatPoint(x + width, y + height); }
    bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }

    bool Contains(const FloatPoint& p) const;
    bool IsIntersected(const FloatRectangle& r) const;
    FloatRectangle GetIntersection(const FloatRectangle& r) const;
    // Rounded to whole pixels (edges rounded to the nearest pixel).
    Rectangle ToRectangle() const;

    // Compares the four stored values exactly, without tolerance, so two empty rectangles at
    // different positions are unequal.
    bool operator==(const FloatRectangle& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const FloatRectangle& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    float x;
    float y;
    float width;
    float height;
};

}}  // namespace Qel::Graphics
