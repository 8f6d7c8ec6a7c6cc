// Map overlays: checked circles and markers with their own copy of a picture.

#include "Qel/Locations/Controls/MapOverlay.h"

namespace Qel { namespace Locations { namespace Controls {

// Checks and stores what the map needs to draw circles and markers. Arguments are tested before
// any member changes, so a refused call leaves the overlay as it was; the negated comparisons
// refuse NaN too.
result MapOverlayCircle::Construct(const Coordinates& center, float radiusMetres, int strokeWidth,
                                   const Graphics::Color& strokeColor, int layer) {
    if (!(radiusMetres >= 0.0f) || strokeWidth < 0) return E_INVALID_ARG;
    center_ = center;
    radius_ = radiusMetres;
    strokeWidth_ = strokeWidth;
    strokeColor_ = strokeColor;
    SetLayer(layer);
    return E_SUCCESS;
}

result MapOverlayMarker::Construct(const Coordinates& point, const Graphics::Bitmap* bitmap, float anchorX,
                                   float anchorY, int layer, bool draggable) {
    // Anchors are fractions of the picture: 0 is its left or top edge, 1 its right or bottom.
    if (!(anchorX >= 0.0f && anchorX <= 1.0f && anchorY >= 0.0f && anchorY <= 1.0f)) return E_INVALID_ARG;
    if (bitmap != nullptr) {
        auto copy = std::make_unique<Graphics::Bitmap>();
        Graphics::Rectangle whole(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
        // The copy is completed before bitmap_ is replaced, so a failed copy keeps the former
        // picture.
        if (copy->Construct(*bitmap, whole) != E_SUCCESS) return E_INVALID_ARG;
        bitmap_ = std::move(copy);
    }
    point_ = point;
    anchorX_ = anchorX;
    anchorY_ = anchorY;
    draggable_ = draggable;
    SetLayer(layer);
    return E_SUCCESS;
}

}}}  // namespace Qel::Locations::Controls
