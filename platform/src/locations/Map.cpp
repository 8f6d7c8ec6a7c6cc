// The map control: a grid scaled with the zoom level, overlays by layer,
// the own position, and drags, taps and double taps turned into moves,
// clicks and zooms.

#include "Qel/Locations/Controls/Map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Locations/LocationProvider.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/System/SystemTime.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Locations { namespace Controls {

namespace {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

// Shows a map whose view is fully given by a centre and a zoom level, and turns touches into
// changes of the two. ToPoint and ToCoordinates convert between places and pixels local to the
// control, using the same two scale functions that dragging and zooming use, so drawing and input
// agree. Changes store the new view and request a redraw; PaintSelf then paints background, grid,
// overlays, own position and frame in that order. Listeners are reached through Notify and may
// destroy the map while being called.
constexpr int DRAG_START = 8;   // pixels before a press becomes a drag
const Color LAND(0xEE, 0xEB, 0xE3);
const Color GRID(0xC8, 0xC4, 0xBA);
const Color GRID_MAJOR(0xA8, 0xA4, 0x9A);
const Color PIN(0xD0, 0x30, 0x30);
const Color OWN(0x20, 0x60, 0xE0);

}  // namespace

Map::~Map() = default;

result Map::Construct(const Rectangle& rect, const Services::IMapServiceProvider& provider) {
    if (rect.width <= 0 || rect.height <= 0) return E_INVALID_ARG;
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    // Only the address is kept, so the provider must outlive the map.
    provider_ = &provider;
    zoom_ = std::min(1.0f, GetMaxZoomLevel());
    return E_SUCCESS;
}

template <typename Call>
void Map::Notify(Call call) {
    // The loop runs over a copy, so a listener may add or remove listeners while being called. One
    // removed during the round is still called if its turn has not yet come. The life token ends
    // the round once a listener has destroyed the map.
    Ui::DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IMapEventListener*> listeners = listeners_;
    for (IMapEventListener* listener : listeners) {
        if (!*token) return;
        call(*listener);
    }
}

result Map::SetCenter(const Coordinates& center, bool) {
    center_ = center;
    RequestRedraw(false);
    return E_SUCCESS;
}

result Map::SetCenter(double latitude, double longitude, bool animation) {
    Coordinates center;
    if (center.Set(latitude, longitude) != E_SUCCESS) return E_INVALID_ARG;
    return SetCenter(center, animation);
}

float Map::GetMaxZoomLevel() const { return provider_ != nullptr ? provider_->GetMaxZoomLevel() : 17.0f; }

result Map::SetZoomLevel(float level, bool animation) {
    // NaN has to be refused here: std::clamp would pass it through, and the scale and centre
    // computed from it would be NaN too.
    if (!std::isfinite(level)) return E_INVALID_ARG;
    // A finite level out of range is clamped, not refused. The animation flag only decides whether
    // listeners are told; the level changes in one step either way.
    float clamped = std::clamp(level, GetMinZoomLevel(), GetMaxZoomLevel());
    if (animation) Notify([&](IMapEventListener& l) { l.OnMapZoomingStarted(*this); });
    zoom_ = clamped;
    RequestRedraw(false);
    if (animation) Notify([&](IMapEventListener& l) { l.OnMapZoomingEnded(*this); });
    return E_SUCCESS;
}

result Map::AddMapEventListener(IMapEventListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end()) return E_OBJ_ALREADY_EXIST;
    listeners_.push_back(&listener);
    return E_SUCCESS;
}

result Map::RemoveMapEventListener(IMapEventListener& listener) {
    auto found = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (found == listeners_.end()) return E_OBJ_NOT_FOUND;
    listeners_.erase(found);
    return E_SUCCESS;
}

result Map::AddMapOverlay(MapOverlay& overlay) {
    if (std::find(overlays_.begin(), overlays_.end(), &overlay) != overlays_.end()) return E_OBJ_ALREADY_EXIST;
    // The map stores the address and does not own the overlay, so it must stay alive until it is
    // removed.
    overlays_.push_back(&overlay);
    RequestRedraw(false);
    return E_SUCCESS;
}

result Map::RemoveMapOverlay(MapOverlay& overlay) {
    auto found = std::find(overlays_.begin(), overlays_.end(), &overlay);
    if (found == overlays_.end()) return E_OBJ_NOT_FOUND;
    overlays_.erase(found);
    RequestRedraw(false);
    return E_SUCCESS;
}

result Map::Redraw() {
    RequestRedraw(true);
    return E_SUCCESS;
}

// 256 pixels span the world's longitudes at zoom 0; a degree of latitude
// is stretched by 1/cos(latitude of the centre), as a Mercator map is near
// its centre, so that circles come out round.
double Map::PixelsPerDegree() const { return 256.0 * std::pow(2.0, zoom_) / 360.0; }

// At zoom 1 a degree of longitude is 512 / 360 = 1.42 pixels; at latitude 60, where the cosine is
// 0.5, a degree of latitude is 2.84. The floor of 0.01 keeps the division finite near the poles.
double Map::LatitudePixelsPerDegree(double latitude) const {
    return PixelsPerDegree() / std::max(0.01, std::cos(latitude * M_PI / 180.0));
}

// The centre lies in the middle of the control, and y is subtracted because latitude grows
// upwards. At zoom 1 and width 200, a place 10 degrees east of the centre lands at 100 + 14.2,
// rounded to 114.
Point Map::ToPoint(const Coordinates& place) const {
    Rectangle bounds = GetBounds();
    double ppd = PixelsPerDegree();
    double x = bounds.width / 2.0 + (place.GetLongitude() - center_.GetLongitude()) * ppd;
    double y = bounds.height / 2.0 - (place.GetLatitude() - center_.GetLatitude()) *
                                         LatitudePixelsPerDegree(center_.GetLatitude());
    // Far places at deep zoom give huge values; clamping first keeps the rounded result within
    // int.
    return Point(static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6))),
                 static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6))));
}

// The inverse of ToPoint, apart from rounding and the limits; it must use the same centre and
// scales.
Coordinates Map::ToCoordinates(const Point& local) const {
    Rectangle bounds = GetBounds();
    double ppd = PixelsPerDegree();
    double longitude = center_.GetLongitude() + (local.x - bounds.width / 2.0) / ppd;
    double latitude = center_.GetLatitude() - (local.y - bounds.height / 2.0) /
                                                  LatitudePixelsPerDegree(center_.GetLatitude());
    // Wraps past the date line: 190 becomes 730, then 10, then -170.
    longitude = std::fmod(longitude + 540.0, 360.0) - 180.0;
    Coordinates place;
    // The clamps keep Set from refusing the result, which would leave place at its initial values.
    place.Set(std::clamp(latitude, -90.0, 90.0), std::clamp(longitude, -180.0, 180.0));
    return place;
}

void Map::PaintGrid(Graphics::Canvas& canvas, const Rectangle& screen) const {
    double ppd = PixelsPerDegree();
    // At zoom 1 the halving runs 360, 180, 90 and stops there, as 90 degrees take 128 pixels.
    double spacing = 360.0;   // degrees between lines: a power of two that gives 40..160 pixels
    while (spacing * ppd > 160.0 && spacing > 1e-9) spacing /= 2.0;
    canvas.SetLineWidth(1);
    Coordinates topLeft = ToCoordinates(Point(0, 0));
    Coordinates bottomRight = ToCoordinates(Point(screen.width, screen.height));
    // The count runs on through both loops, so the 400 in the second limits the vertical and
    // horizontal lines together.
    int lines = 0;
    // Starting from a multiple of spacing ties the lines to the world, so they move with the map:
    // a left edge at -100 with spacing 90 starts at -180.
    for (double lon = std::floor(topLeft.GetLongitude() / spacing) * spacing;
         lon <= bottomRight.GetLongitude() && lines < 200; lon += spacing, ++lines) {
        Coordinates at;
        at.Set(center_.GetLatitude(), std::clamp(lon, -180.0, 180.0));
        int x = screen.x + ToPoint(at).x;
        // Every fourth line is darker. fmod keeps the sign of its first operand, so without fabs a
        // line at -90 would give a negative remainder and pass the test as well.
        canvas.SetForegroundColor(std::fmod(std::fabs(lon), spacing * 4) < 1e-9 ? GRID_MAJOR : GRID);
        canvas.DrawLine(Point(x, screen.y), Point(x, screen.y + screen.height - 1));
    }
    for (double lat = std::floor(bottomRight.GetLatitude() / spacing) * spacing;
         lat <= topLeft.GetLatitude() && lines < 400; lat += spacing, ++lines) {
        Coordinates at;
        at.Set(std::clamp(lat, -90.0, 90.0), center_.GetLongitude());
        int y = screen.y + ToPoint(at).y;
        canvas.SetForegroundColor(std::fmod(std::fabs(lat), spacing * 4) < 1e-9 ? GRID_MAJOR : GRID);
        canvas.DrawLine(Point(screen.x, y), Point(screen.x + screen.width - 1, y));
    }
}

void Map::PaintOverlay(Graphics::Canvas& canvas, const Rectangle& screen, const MapOverlay& overlay) const {
    if (const auto* circle = dynamic_cast<const MapOverlayCircle*>(&overlay)) {
        Point c = ToPoint(circle->GetCenter());
        double ppd = PixelsPerDegree();
        // The radius becomes degrees first, then pixels. A degree of longitude shrinks with the
        // cosine of the circle's own latitude, while the vertical scale follows the map's centre,
        // as in ToPoint. For 1000 m at latitude 60 on a map centred there, that is 0.0180 degrees
        // across and 0.0090 up, and the doubled vertical scale makes both radii nearly equal.
        double cosLat = std::max(0.01, std::cos(circle->GetCenter().GetLatitude() * M_PI / 180.0));
        // The cap is applied before rounding so that a huge radius still fits an int.
        int rx = static_cast<int>(std::lround(std::min(1e5, circle->GetRadius() / (111320.0 * cosLat) * ppd)));
        int ry = static_cast<int>(std::lround(std::min(
            1e5, circle->GetRadius() / 110574.0 * LatitudePixelsPerDegree(center_.GetLatitude()))));
        canvas.SetForegroundColor(circle->GetStrokeColor());
        // A stroke width of 0 is accepted by the overlay but drawn one pixel wide.
        canvas.SetLineWidth(std::max(1, circle->GetStrokeWidth()));
        canvas.DrawEllipse(Rectangle(screen.x + c.x - rx, screen.y + c.y - ry, 2 * rx + 1, 2 * ry + 1));
        return;
    }
    const auto* marker = dynamic_cast<const MapOverlayMarker*>(&overlay);
    // Overlays that are neither circles nor markers are not drawn.
    if (marker == nullptr) return;
    Point p = ToPoint(marker->GetPosition());
    // The anchor is a fraction of the picture's size, measured from its top left corner; that spot
    // is placed on the position.
    if (const Graphics::Bitmap* bitmap = marker->GetBitmap()) {
        int w = bitmap->GetWidth(), h = bitmap->GetHeight();
        canvas.DrawBitmap(Point(screen.x + p.x - static_cast<int>(w * marker->GetAnchorX()),
                                screen.y + p.y - static_cast<int>(h * marker->GetAnchorY())),
                          *bitmap);
        return;
    }
    // The default pin: a 20 x 30 drop, its tip at the anchor point.
    int w = 20, h = 30;
    // With an anchor of 0.5, 1.0 the box starts 10 pixels left of the point and 30 above it, so
    // the stem drawn below ends exactly on the point.
    int left = screen.x + p.x - static_cast<int>(w * marker->GetAnchorX());
    int top = screen.y + p.y - static_cast<int>(h * marker->GetAnchorY());
    canvas.FillEllipse(PIN, Rectangle(left, top, w, w));
    canvas.SetForegroundColor(PIN);
    canvas.SetLineWidth(3);
    canvas.DrawLine(Point(left + w / 2, top + w - 2), Point(left + w / 2, top + h));
    canvas.FillEllipse(Color::COLOR_WHITE, Rectangle(left + 6, top + 6, 8, 8));
}

void Map::PaintSelf(Ui::UiPainter& painter, const Rectangle& screen) {
    Graphics::Canvas& canvas = painter.GetCanvas();
    painter.Fill(screen, LAND);
    PaintGrid(canvas, screen);
    // Sorting a copy keeps overlays_ in the order of adding, and the stable sort draws overlays of
    // one layer in that order, later ones on top.
    std::vector<MapOverlay*> ordered = overlays_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const MapOverlay* a, const MapOverlay* b) { return a->GetLayer() < b->GetLayer(); });
    for (const MapOverlay* overlay : ordered) PaintOverlay(canvas, screen, *overlay);
    // Peek is used so that repainting does not advance the script that location requests are
    // consuming.
    LocationFeed::Fix fix = LocationFeed::Peek();
    if (myLocation_ && fix.valid) {
        Coordinates own;
        own.Set(fix.latitude, fix.longitude);
        Point p = ToPoint(own);
        // The white disc reaches 9 pixels from the middle and the coloured one 6, which leaves a
        // ring 3 pixels wide.
        canvas.FillEllipse(Color::COLOR_WHITE, Rectangle(screen.x + p.x - 9, screen.y + p.y - 9, 19, 19));
        canvas.FillEllipse(OWN, Rectangle(screen.x + p.x - 6, screen.y + p.y - 6, 13, 13));
    }
    canvas.SetForegroundColor(GRID_MAJOR);
    canvas.SetLineWidth(1);
    canvas.DrawRectangle(screen);
    if (drawnOnce_) return;
    drawnOnce_ = true;
    auto token = GetLifeToken();
    // The event is posted so that listeners run after painting has ended, not in the middle of it.
    // By then the map may be gone, which is why the token is captured and tested first.
    if (Host::EventLoop* loop = Host::EventLoop::Current())
        loop->Post([this, token] {
            if (*token) Notify([&](IMapEventListener& l) { l.OnMapDrawCompleted(*this); });
        });
}

void Map::OnTouchInput(Ui::TouchStatus status, const Point& local, bool) {
    if (status == Ui::TOUCH_PRESSED) {
        pressPoint_ = local;
        // Moves are measured from the press, not from the previous move, so rounding errors do not
        // add up during a long drag.
        pressCenter_ = center_;
        moving_ = false;
        dragged_ = false;
    } else if (status == Ui::TOUCH_MOVED) {
        int dx = local.x - pressPoint_.x, dy = local.y - pressPoint_.y;
        // A move of 7 pixels on both axes is still a press; 8 on either one starts the drag.
        if (!moving_ && std::abs(dx) < DRAG_START && std::abs(dy) < DRAG_START) return;
        if (!moving_) {
            moving_ = true;
            // Unlike moving_, this stays set after the release, so OnTapped can tell that the
            // gesture was a drag. The next press clears it.
            dragged_ = true;
            Notify([&](IMapEventListener& l) { l.OnMapMovingStarted(*this); });
        }
        // The place under the finger stays under it.
        double ppd = PixelsPerDegree();
        // Dragging down raises the centre's latitude and dragging right lowers its longitude: 100
        // pixels to the right at zoom 1 move the centre 70.3 degrees west. The limit of 85 keeps
        // the centre away from the poles, where the vertical scale grows without use.
        double latitude =
            std::clamp(pressCenter_.GetLatitude() + dy / LatitudePixelsPerDegree(pressCenter_.GetLatitude()), -85.0, 85.0);
        double longitude = std::fmod(pressCenter_.GetLongitude() - dx / ppd + 540.0, 360.0) - 180.0;
        center_.Set(latitude, longitude);
        RequestRedraw(false);
    } else if ((status == Ui::TOUCH_RELEASED || status == Ui::TOUCH_CANCELED) && moving_) {
        moving_ = false;
        Notify([&](IMapEventListener& l) { l.OnMapMovingEnded(*this); });
    } else if (status == Ui::TOUCH_DOUBLE_PRESSED) {
        ZoomInAt(local);
    }
}

// One level deeper, keeping the place under the finger where it is.
void Map::ZoomInAt(const Point& local) {
    if (!zoomingEnabled_ || zoom_ >= GetMaxZoomLevel()) return;
    // Must be read before zoom_ changes, because the conversion depends on it.
    Coordinates place = ToCoordinates(local);
    auto token = GetLifeToken();
    Notify([&](IMapEventListener& l) { l.OnMapZoomingStarted(*this); });
    // A listener may have destroyed the map; no member may be touched after that.
    if (!*token) return;
    // A fractional level goes to the next whole one, so 3.4 becomes 4, and 3 also becomes 4.
    zoom_ = std::min(std::floor(zoom_) + 1.0f, GetMaxZoomLevel());
    Rectangle bounds = GetBounds();
    // Solves ToPoint for the centre at the new scale. Going from zoom 1 to 2 with the finger 100
    // pixels right of the middle, the place is 70.3 degrees east of the old centre and the finger
    // is now worth 35.2, so the centre moves 35.2 degrees east.
    double longitude = place.GetLongitude() - (local.x - bounds.width / 2.0) / PixelsPerDegree();
    double latitude = place.GetLatitude() + (local.y - bounds.height / 2.0) / LatitudePixelsPerDegree(place.GetLatitude());
    center_.Set(std::clamp(latitude, -85.0, 85.0), std::fmod(longitude + 540.0, 360.0) - 180.0);
    RequestRedraw(false);
    Notify([&](IMapEventListener& l) { l.OnMapZoomingEnded(*this); });
}

void Map::OnTapped(const Point& local) {
    if (dragged_) return;
    long long now = 0;
    System::SystemTime::GetTicks(now);
    // A second tap must come within 400 ticks and less than 30 pixels away on both axes. The first
    // tap has already been sent as a click by then, so a double tap gives one click and one zoom.
    bool second = lastTapTicks_ >= 0 && now - lastTapTicks_ <= 400 && std::abs(local.x - lastTap_.x) < 30 &&
                  std::abs(local.y - lastTap_.y) < 30;
    // Clearing the time after a pair makes a third quick tap start a new pair.
    lastTapTicks_ = second ? -1 : now;
    lastTap_ = local;
    if (second) {
        ZoomInAt(local);
        return;
    }
    Coordinates place = ToCoordinates(local);
    Notify([&](IMapEventListener& l) { l.OnMapClicked(*this, place); });
}

void Map::DescribeState(std::string& out) const {
    char text[128];
    std::snprintf(text, sizeof text, " center=%.6f,%.6f zoom=%.1f overlays=%zu", center_.GetLatitude(),
                  center_.GetLongitude(), zoom_, overlays_.size());
    out += text;
}

}}}  // namespace Qel::Locations::Controls
