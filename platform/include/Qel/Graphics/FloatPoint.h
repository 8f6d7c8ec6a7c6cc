/*
 * Keeps a coordinate pair in two public floats, changed in place by the setters or by direct
 * writes. A whole-pixel Point converts only when asked for explicitly, and ToPoint leads back.
 */
#pragma once
// A position with sub-pixel precision. Plain value type.

#include "Qel/Base/Object.h"
#include "Qel/Graphics/Point.h"

namespace Qel { namespace Graphics {

class FloatPoint : public Base::Object {
public:
    constexpr FloatPoint() : x(0.0f), y(0.0f) {}
    constexpr FloatPoint(float px, float py) : x(px), y(py) {}
    explicit FloatPoint(const Point& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}
    FloatPoint(const FloatPoint& other) = default;
    FloatPoint& operator=(const FloatPoint& other) = default;

    void SetPosition(float px, float py) { x = px; y = py; }
    // Works from the current position, so calls add up: (1.5, 2) moved by (0.25, -3) becomes
    // (1.75, -1).
    void Translate(float dx, float dy) { x += dx; y += dy; }
    // Rounded to the nearest pixel.
    Point ToPoint() const;

    bool operator==(const FloatPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const FloatPoint& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    float x;
    float y;
};

}}  // namespace Qel::Graphics
