#pragma once
// A map control. It keeps a centre, a zoom level (1 up to the provider's
// deepest level), whether zooming by touch is allowed and whether the
// phone's own position is shown, and the overlays added to it. It draws,
// into the screen bitmap (longitudes evenly, latitudes stretched as a
// Mercator map is near its centre), a grid whose spacing follows the zoom
// level (a line every 2^k degrees), the overlays by layer (circles scaled from
// metres at the centre's latitude, markers) and, with my-location on, a
// dot at the location feed's current fix. The first drawing is reported
// to the listeners (OnMapDrawCompleted) on the main loop. Input: a tap
// reports OnMapClicked with the place under the finger; a drag moves the
// centre with the finger between OnMapMovingStarted and OnMapMovingEnded;
// a double tap (two taps within 400 ms, near each other) zooms in one
// level about the place tapped (when zooming is enabled) between
// OnMapZoomingStarted and OnMapZoomingEnded, as does an animated
// SetZoomLevel. Main thread only.

#include <vector>

#include "Qel/Graphics/Rectangle.h"
#include "Qel/Locations/Controls/IMapEventListener.h"
#include "Qel/Locations/Controls/MapOverlay.h"
#include "Qel/Locations/Coordinates.h"
#include "Qel/Locations/Services/IMapServiceProvider.h"
#include "Qel/Ui/Control.h"

namespace Qel { namespace Locations { namespace Controls {

class Map : public Ui::Control {
public:
    Map() = default;
    ~Map() override;

    // The provider must outlive the map. E_INVALID_ARG for an empty rectangle.
    result Construct(const Graphics::Rectangle& rect, const Services::IMapServiceProvider& provider);

    result SetCenter(const Coordinates& center, bool animation);
    result SetCenter(double latitude, double longitude, bool animation);
    Coordinates GetCenter() const { return center_; }

    // Clamped to GetMinZoomLevel()..GetMaxZoomLevel().
    result SetZoomLevel(float level, bool animation);
    float GetZoomLevel() const { return zoom_; }
    float GetMinZoomLevel() const { return 1.0f; }
    float GetMaxZoomLevel() const;
    void SetZoomingEnabled(bool enable) { zoomingEnabled_ = enable; }
    bool IsZoomingEnabled() const { return zoomingEnabled_; }
    void SetMyLocationEnabled(bool enable) { myLocation_ = enable; }
    bool IsMyLocationEnabled() const { return myLocation_; }

    result AddMapEventListener(IMapEventListener& listener);
    result RemoveMapEventListener(IMapEventListener& listener);
    // E_OBJ_ALREADY_EXIST for an overlay added before.
    result AddMapOverlay(MapOverlay& overlay);
    result RemoveMapOverlay(MapOverlay& overlay);
    void RemoveAllMapOverlays() { overlays_.clear(); }
    int GetMapOverlayCount() const { return static_cast<int>(overlays_.size()); }
    // Asks for the map to be drawn again.
    result Redraw();

    // The screen position (local to the map) of a place, and the place at a position.
    Graphics::Point ToPoint(const Coordinates& place) const;
    Coordinates ToCoordinates(const Graphics::Point& local) const;

    const char* GetTypeName() const override { return "Map"; }
    void DescribeState(std::string& out) const override;
    bool CanScroll(int dx, int dy) const override { return true; }

protected:
    void PaintSelf(Ui::UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTouchInput(Ui::TouchStatus status, const Graphics::Point& local, bool inside) override;
    void OnTapped(const Graphics::Point& local) override;

private:
    template <typename Call>
    void Notify(Call call);
    void PaintGrid(Graphics::Canvas& canvas, const Graphics::Rectangle& screen) const;
    void PaintOverlay(Graphics::Canvas& canvas, const Graphics::Rectangle& screen, const MapOverlay& overlay) const;
    double PixelsPerDegree() const;
    double LatitudePixelsPerDegree(double latitude) const;

    const Services::IMapServiceProvider* provider_ = nullptr;
    Coordinates center_;
    float zoom_ = 1.0f;
    bool zoomingEnabled_ = false;
    bool myLocation_ = false;
    bool drawnOnce_ = false;
    bool moving_ = false;
    bool dragged_ = false;   // the press became a drag: its release is no tap
    long long lastTapTicks_ = -1;
    Graphics::Point lastTap_;
    void ZoomInAt(const Graphics::Point& local);
    Graphics::Point pressPoint_;
    Coordinates pressCenter_;
    std::vector<IMapEventListener*> listeners_;
    std::vector<MapOverlay*> overlays_;
};

}}}  // namespace Qel::Locations::Controls
