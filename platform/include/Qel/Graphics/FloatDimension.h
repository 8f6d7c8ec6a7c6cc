/*
 * Holds a width and a height in two public floats that callers may also write directly, so
 * negative values are stored as given and show up only through IsEmpty. Whole-pixel sizes come in
 * through an explicit conversion and go back through ToDimension.
 */
#pragma once
// A size with sub-pixel precision. Plain value type.

#include "Qel/Base/Object.h"
#include "Qel/Graphics/Dimension.h"

namespace Qel { namespace Graphics {

class FloatDimension : public Base::Object {
public:
    constexpr FloatDimension() : width(0.0f), height(0.0f) {}
    constexpr FloatDimension(float w, float h) : width(w), height(h) {}
    explicit FloatDimension(const Dimension& d)
        : width(static_cast<float>(d.width)), height(static_cast<float>(d.height)) {}
    FloatDimension(const FloatDimension& other) = default;
    FloatDimension& operator=(const FloatDimension& other) = default;

    void SetSize(float w, float h) { width = w; height = h; }
    // One side at or below zero is enough: 5 x 0 and -1 x 8 are both empty.
    bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }
    // Rounded to whole pixels.
    Dimension ToDimension() const;

    bool operator==(const FloatDimension& o) const { return width == o.width && height == o.height; }
    bool operator!=(const FloatDimension& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    float width;
    float height;
};

}}  // namespace Qel::Graphics
