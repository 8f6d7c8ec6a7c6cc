#pragma once
// Events of a Map, on the main loop: a tap (with the place tapped), the
// start and end of moving (a drag) and of zooming (a double tap or an
// animated zoom), and the end of the first drawing.

#include "Qel/Locations/Coordinates.h"

namespace Qel { namespace Locations { namespace Controls {

class Map;

class IMapEventListener {
public:
    virtual ~IMapEventListener() = default;
    virtual void OnMapClicked(const Map& map, const Coordinates& coordinates) = 0;
    virtual void OnMapMovingStarted(const Map& map) = 0;
    virtual void OnMapMovingEnded(const Map& map) = 0;
    virtual void OnMapZoomingStarted(const Map& map) = 0;
    virtual void OnMapZoomingEnded(const Map& map) = 0;
    virtual void OnMapDrawCompleted(const Map& map) = 0;
    virtual void OnMapDrawErrorOccured(const Map& map) = 0;
};

}}}  // namespace Qel::Locations::Controls
