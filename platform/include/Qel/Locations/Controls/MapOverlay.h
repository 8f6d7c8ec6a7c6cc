#pragma once
// Things drawn over a Map: a circle of a radius in metres around a point,
// and a marker (a picture, or the default pin) at a point, anchored by a
// fraction of the picture's size ((0.5, 1): bottom centre over the point).
// Overlays with a higher layer are drawn over lower ones; in a layer, in
// the order added. The map does not own its overlays: their owner keeps
// them alive while they are added.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Locations/Coordinates.h"

namespace Qel { namespace Locations { namespace Controls {

class MapOverlay : public Base::Object {
public:
    ~MapOverlay() override = default;
    int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

protected:
    MapOverlay() = default;

private:
    int layer_ = 0;
};

class MapOverlayCircle : public MapOverlay {
public:
    MapOverlayCircle() = default;
    // E_INVALID_ARG for a negative radius or stroke width.
    result Construct(const Coordinates& center, float radiusMetres, int strokeWidth, const Graphics::Color& strokeColor,
                     int layer);
    const Coordinates& GetCenter() const { return center_; }
    float GetRadius() const { return radius_; }
    int GetStrokeWidth() const { return strokeWidth_; }
    const Graphics::Color& GetStrokeColor() const { return strokeColor_; }

private:
    Coordinates center_;
    float radius_ = 0.0f;
    int strokeWidth_ = 1;
    Graphics::Color strokeColor_;
};

class MapOverlayMarker : public MapOverlay {
public:
    MapOverlayMarker() = default;
    // A null bitmap is the default pin; the bitmap is copied.
    result Construct(const Coordinates& point, const Graphics::Bitmap* bitmap, float anchorX, float anchorY, int layer,
                     bool draggable);
    const Coordinates& GetPosition() const { return point_; }
    void SetPosition(const Coordinates& point) { point_ = point; }
    const Graphics::Bitmap* GetBitmap() const { return bitmap_.get(); }
    float GetAnchorX() const { return anchorX_; }
    float GetAnchorY() const { return anchorY_; }
    bool IsDraggable() const { return draggable_; }

private:
    Coordinates point_;
    std::unique_ptr<Graphics::Bitmap> bitmap_;
    float anchorX_ = 0.5f, anchorY_ = 1.0f;
    bool draggable_ = false;
};

}}}  // namespace Qel::Locations::Controls
