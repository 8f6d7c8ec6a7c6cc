#pragma once
// A size in pixels. Plain value type; negative values are kept as given
// (callers test them, e.g. a bitmap that "reads as negative").

#include "Qel/Base/Object.h"

namespace Qel { namespace Graphics {

class Dimension : public Base::Object {
public:
    constexpr Dimension() : width(0), height(0) {}
    constexpr Dimension(int w, int h) : width(w), height(h) {}
    Dimension(const Dimension& other) = default;
    Dimension& operator=(const Dimension& other) = default;

    void SetSize(int w, int h) { width = w; height = h; }
    void SetSize(const Dimension& d) { width = d.width; height = d.height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }

    bool operator==(const Dimension& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Dimension& o) const { return !(*this == o); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    int width;
    int height;
};

}}  // namespace Qel::Graphics
