/*
 * Draws pictures, shapes and text into a surface that several canvases can share, each seeing it
 * through its own origin and clip. Methods take canvas coordinates, and ToSurface and SurfaceClip
 * turn them into surface positions that are cut to the surface. A public drawing method first
 * checks IsReady, then calls Own so that words shared with a bitmap are not changed, and then
 * passes the work to helpers such as Blit, FillMasked, StrokeLine or DrawTextRun. The text
 * observer, the kept text runs and the lock count belong to the surface, so all its canvases share
 * them.
 */
#include "Qel/Graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextDrawObserver.h"
#include "graphics/GlyphCache.h"
#include "graphics/PixelSurface.h"

namespace Qel { namespace Graphics {

namespace {

// Records the code as the last result and returns it, for one-line error exits.
result Fail(result r) {
    SetLastResult(r);
    return r;
}

// Pixel centre (px + 0.5, py + 0.5) inside the rectangle with rounded corners
// of radii rx, ry (0: square corners). Work is done in doubled coordinates.
bool InsideRounded(const Rectangle& r, int px, int py, int rx, int ry) {
    // In doubled coordinates a pixel centre is the odd number 2 * px + 1 and edges are even, so no
    // fractions are needed.
    if (r.IsEmpty() || !r.Contains(Point(px, py))) return false;
    // Radii are held to half the side so that opposite corners cannot overlap.
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);
    if (rx <= 0 || ry <= 0) return true;
    long long cx2 = 2LL * px + 1;
    long long cy2 = 2LL * py + 1;
    long long left = 2LL * (r.x + rx), right = 2LL * (r.x + r.width - rx);
    long long top = 2LL * (r.y + ry), bottom = 2LL * (r.y + r.height - ry);
    // Distance to the nearest corner centre, or 0 in the straight middle part, where the pixel is
    // inside without any further test.
    long long dx = cx2 < left ? left - cx2 : (cx2 > right ? cx2 - right : 0);
    long long dy = cy2 < top ? top - cy2 : (cy2 > bottom ? cy2 - bottom : 0);
    if (dx == 0 || dy == 0) return true;
    // (dx / 2rx)^2 + (dy / 2ry)^2 <= 1
    long long a = 2LL * rx, b = 2LL * ry;
    // Both sides are multiplied out to avoid division. For a 10 x 10 box with radii 3, a and b are
    // 6: pixel (0, 0) has dx and dy 5, giving 1800 against 1296, so it is outside. Pixel (1, 1)
    // has 3 and 3, giving 648, so it is inside.
    return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

// An ellipse is a rounded rectangle whose corners use up the whole box. The radii are ignored and
// present so that the function fits the pointer FillMasked takes. An odd width of 5 asks for
// radius 3, is held to 2, and keeps one straight column in the middle.
bool InsideEllipse(const Rectangle& r, int px, int py, int, int) {
    return InsideRounded(r, px, py, (r.width + 1) / 2, (r.height + 1) / 2);
}

bool InsideRoundRect(const Rectangle& r, int px, int py, int rx, int ry) {
    return InsideRounded(r, px, py, rx, ry);
}

// Can give a zero or negative size. Such a rectangle contains no pixel, so an outline thicker than
// half its box comes out solid.
Rectangle Shrink(const Rectangle& r, int by) {
    return Rectangle(r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by);
}

}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() {
    // The surface may live on in other canvases, so a lock still held is given back here or they
    // would keep seeing it as locked.
    if (locked_) --surface_->locks;
}

result Canvas::Construct() { return Construct(Rectangle(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)); }

// Makes a canvas with transparent pixels of its own. bounds_ keeps the position given, but drawing
// coordinates start at (0, 0), so limit_ and clip_ do too. surface_ is set after the allocation
// has succeeded, so a failed call can be repeated.
result Canvas::Construct(const Rectangle& rect) {
    if (surface_ != nullptr) return Fail(E_INVALID_STATE);
    if (!SizeAllowed(rect.width, rect.height)) return Fail(E_INVALID_ARG);
    auto surface = std::make_shared<PixelSurface>();
    try {
        surface->owned = std::make_shared<PixelWords>(static_cast<std::size_t>(rect.width) * rect.height, 0u);
    } catch (const std::bad_alloc&) {
        return Fail(E_OUT_OF_MEMORY);
    }
    surface->width = rect.width;
    surface->height = rect.height;
    surface->stride = rect.width;
    surface->pixels = surface->owned->data();
    surface_ = std::move(surface);
    bounds_ = rect;
    limit_ = Rectangle(0, 0, rect.width, rect.height);
    clip_ = limit_;
    return E_SUCCESS;
}

// Makes a view onto part of the parent: the pixels are shared, while font, colours and line width
// are copied and then go their own way. The region may reach outside the parent.
result Canvas::Construct(const Canvas& parent, const Rectangle& region) {
    if (surface_ != nullptr) return Fail(E_INVALID_STATE);
    if (!parent.IsReady() || region.width <= 0 || region.height <= 0) return Fail(E_INVALID_ARG);
    surface_ = parent.surface_;
    originX_ = parent.originX_ + region.x;
    originY_ = parent.originY_ + region.y;
    bounds_ = region;
    // What the parent may touch (its clip included), seen from here.
    Rectangle parentArea = parent.clip_;
    parentArea.x -= region.x;
    parentArea.y -= region.y;
    limit_ = Rectangle(0, 0, region.width, region.height).GetIntersection(parentArea);
    clip_ = limit_;
    if (parent.font_ != nullptr) font_ = std::make_unique<Font>(*parent.font_);
    foreground_ = parent.foreground_;
    background_ = parent.background_;
    lineWidth_ = parent.lineWidth_;
    return E_SUCCESS;
}

// Draws straight into memory supplied by the caller, which must stay valid as long as a canvas
// uses the surface. Nothing is copied and owned stays unset.
result Canvas::Construct(const BufferInfo& buffer) {
    if (surface_ != nullptr) return Fail(E_INVALID_STATE);
    // Rows are addressed as 32-bit words, so the pitch must be a multiple of 4, the start must be
    // aligned, and a row must hold the full width.
    if (buffer.pPixels == nullptr || !SizeAllowed(buffer.width, buffer.height) || buffer.bitsPerPixel != 32 ||
        buffer.pixelFormat != BITMAP_PIXEL_FORMAT_ARGB8888 || buffer.pitch < buffer.width * 4 || buffer.pitch % 4 != 0 ||
        reinterpret_cast<std::uintptr_t>(buffer.pPixels) % alignof(std::uint32_t) != 0) {
        return Fail(E_INVALID_ARG);
    }
    auto surface = std::make_shared<PixelSurface>();
    surface->width = buffer.width;
    surface->height = buffer.height;
    surface->stride = buffer.pitch / 4;
    surface->pixels = static_cast<std::uint32_t*>(buffer.pPixels);
    surface_ = std::move(surface);
    bounds_ = Rectangle(0, 0, buffer.width, buffer.height);
    limit_ = bounds_;
    clip_ = limit_;
    return E_SUCCESS;
}

Rectangle Canvas::ToSurface(const Rectangle& r) const {
    return Rectangle(r.x + originX_, r.y + originY_, r.width, r.height);
}

// The clip in surface coordinates, cut to the surface, so that rows and columns taken from it are
// valid positions in the pixels.
Rectangle Canvas::SurfaceClip() const {
    return ToSurface(clip_).GetIntersection(surface_->Bounds());
}

result Canvas::Clear() const { return Clear(Rectangle(0, 0, bounds_.width, bounds_.height)); }

// Writes the background colour over the pixels without blending, so a transparent background
// really empties them. The clip still applies.
result Canvas::Clear(const Rectangle& rect) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    Rectangle area = ToSurface(rect).GetIntersection(SurfaceClip());
    // When the whole surface is covered every old word is overwritten, so that case does not need
    // the old content kept.
    if (!(area == surface_->Bounds() ? surface_->OwnToReplace() : surface_->Own())) return Fail(E_OUT_OF_MEMORY);
    if (!surface_->baked.empty()) DropRuns(surface_->baked, area);
    std::uint32_t p = Pixels::FromColor(background_);
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = surface_->WriteRow(y);
        std::fill(row + area.x, row + area.x + area.width, p);
    }
    return E_SUCCESS;
}

// Copies pixels as they are, alpha included, without blending. What can be read is bounded by the
// source's limit_ and not by its current clip, while the target's clip does apply.
result Canvas::Copy(const Point& dst, const Canvas& src, const Rectangle& srcRect) const {
    if (!IsReady() || !src.IsReady()) return Fail(E_INVALID_STATE);
    // Comes before any row pointer is taken, because the source may be a canvas on the same
    // surface.
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    Rectangle from = srcRect.GetIntersection(src.limit_);
    if (from.IsEmpty()) return E_SUCCESS;
    // Copy out first: source and destination may share pixels.
    std::vector<std::uint32_t> tmp(static_cast<std::size_t>(from.width) * from.height);
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* row = src.surface_->Row(src.originY_ + from.y + y) + src.originX_ + from.x;
        std::copy(row, row + from.width, tmp.begin() + static_cast<std::ptrdiff_t>(y) * from.width);
    }
    int destX = dst.x + (from.x - srcRect.x) + originX_;
    int destY = dst.y + (from.y - srcRect.y) + originY_;
    Rectangle to = Rectangle(destX, destY, from.width, from.height).GetIntersection(SurfaceClip());
    for (int y = to.y; y < to.y + to.height; ++y) {
        // Skips what the clip cuts off at the top and left. If the copy starts at column 8 and the
        // clip at 10, reading begins two words into the row.
        const std::uint32_t* s = tmp.data() + static_cast<std::ptrdiff_t>(y - destY) * from.width + (to.x - destX);
        std::copy(s, s + to.width, surface_->WriteRow(y) + to.x);
    }
    return E_SUCCESS;
}

// Blit, FillMasked and StrokeLine write the surface: their callers have made
// its pixels its own (Own) and reported a failure.
void Canvas::Blit(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect) const {
    const std::uint32_t* src = bitmap.GetPixelData();
    if (src == nullptr || destRect.IsEmpty() || srcRect.IsEmpty()) return;
    Rectangle dest = ToSurface(destRect);
    Rectangle area = dest.GetIntersection(SurfaceClip());
    if (area.IsEmpty()) return;
    // Opacity and masking colour are properties of the bitmap, applied here and not stored in its
    // words.
    std::uint32_t alpha = static_cast<std::uint32_t>(bitmap.GetAlphaConstant());
    int stride = bitmap.GetWidth();
    bool same = destRect.width == srcRect.width && destRect.height == srcRect.height;
    // A scaled picture is made a row at a time, only the columns the clip lets through.
    std::optional<Pixels::BilinearRows> scaled;
    if (!same) scaled.emplace(src, stride, srcRect, dest.width, dest.height, area.x - dest.x, area.width);
    // Without mask or opacity a whole row can be blended in one call. Otherwise each pixel goes
    // through the loop below.
    const bool plain = !bitmap.masking_ && alpha >= 255;
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = surface_->WriteRow(y) + area.x;
        // An opaque scaled row is made straight into the canvas.
        const std::uint32_t* line = same ? src + static_cast<std::ptrdiff_t>(srcRect.y + y - dest.y) * stride +
                                               srcRect.x + (area.x - dest.x)
                                         : scaled->Row(y - dest.y, plain ? row : nullptr);
        // The scaled row was already written in place, so there is nothing left to blend.
        if (line == row) continue;
        if (plain) {
            Pixels::BlendRowOver(row, line, area.width);
            continue;
        }
        for (int i = 0; i < area.width; ++i) {
            std::uint32_t p = line[i];
            // The mask is compared with the pixel after scaling, so colours mixed at the edge of a
            // masked area are drawn.
            if (bitmap.masking_ && Pixels::Unpremultiply(p) == bitmap.maskColor_) continue;
            row[i] = Pixels::Over(row[i], Pixels::Fade(p, alpha));
        }
    }
}

result Canvas::DrawBitmap(const Point& point, const Bitmap& bitmap) const {
    return DrawBitmap(Rectangle(point.x, point.y, bitmap.GetWidth(), bitmap.GetHeight()), bitmap,
                      Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
}

result Canvas::DrawBitmap(const Rectangle& rect, const Bitmap& bitmap) const {
    return DrawBitmap(rect, bitmap, Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
}

// The source rectangle must lie wholly inside the bitmap, while the destination may lie anywhere
// and is clipped. There are three ways through: showing the bitmap's words, a plain blit, and a
// blit that also carries the bitmap's texts.
result Canvas::DrawBitmap(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (bitmap.GetWidth() <= 0) return Fail(E_INVALID_ARG);
    Rectangle whole(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
    if (srcRect.IsEmpty() || !whole.Contains(srcRect)) return Fail(E_OUT_OF_RANGE);
    if (destRect.width < 0 || destRect.height < 0) return Fail(E_INVALID_ARG);
    // An opaque picture drawn unscaled over the whole of a canvas (a
    // full-screen picture on the screen) leaves nothing of what was there:
    // the canvas shows the picture's words, shared until either side
    // writes, instead of copying them.
    PixelSurface& s = *surface_;
    const Rectangle all = s.Bounds();
    // CanShow is asked first, before s.owned is read. The tests together mean that every word of
    // the surface is replaced by the bitmap word at the same position.
    const bool coversAll = s.CanShow() && ToSurface(destRect) == all && SurfaceClip() == all && srcRect == all &&
                           whole == all && bitmap.pixels_->size() == s.owned->size();
    // Words still open to outside writes must not be shared, or the canvas would change without
    // being drawn on.
    const bool drawnPlain =
        !bitmap.masking_ && bitmap.GetAlphaConstant() >= 255 && !bitmap.locked_ && !bitmap.handedOut_;
    // Texts baked into the bitmap go where it lands, for the text report.
    TextDrawObserver* observer = s.textObserver;
    const bool texts = bitmap.baked_ && !bitmap.baked_->empty() && (observer || s.bakes);
    // ShownBefore is asked first because IsOpaque may have to look at every word. This exit comes
    // before Own, which would prepare words that are about to be replaced.
    if (!texts && coversAll && drawnPlain &&
        (s.ShownBefore(bitmap.pixels_) || bitmap.IsOpaque())) {
        s.Show(bitmap.pixels_);
        s.baked.clear();   // nothing of what was drawn before shows
        return E_SUCCESS;
    }
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    // An opaque picture wipes the texts kept here whose line it covers whole.
    if (!s.baked.empty() && drawnPlain && bitmap.IsOpaque())
        DropRuns(s.baked, ToSurface(destRect).GetIntersection(SurfaceClip()));
    if (!texts) {
        Blit(destRect, bitmap, srcRect);
        return E_SUCCESS;
    }
    // The bitmap's texts land with its pixels, seen over what lies under them
    // now; an observer is told of the ink the clip cuts, a holder keeps what shows.
    const Rectangle to = ToSurface(destRect);
    BakedRuns runs = MovedRuns(*bitmap.baked_, srcRect, to, observer ? to.GetIntersection(all) : SurfaceClip());
    // Must come before Blit, which overwrites the pixels that Underlay looks at.
    for (BakedRun& run : runs) Underlay(run, *surface_, bitmap.GetAlphaConstant());
    if (!observer) {
        Blit(destRect, bitmap, srcRect);
        AddRuns(surface_->baked, std::move(runs));
        return E_SUCCESS;
    }
    std::vector<TextRunInfo> shown;
    for (BakedRun& run : runs) {
        // The runs were cut to the surface above and are narrowed to the clip here, so the
        // observer's report can tell ink that is there from ink that shows.
        NarrowClip(run.info, SurfaceClip());
        shown.push_back(run.info);
        shown.back().contrast = BakedContrast(run);
    }
    // The observer is told before and after the pixels land, so Blit has to stay between the two
    // calls.
    observer->OnBakedTextBegin(shown);
    Blit(destRect, bitmap, srcRect);
    observer->OnBakedTextEnd();
    return E_SUCCESS;
}

namespace {

// A stretch of source columns or rows that are treated alike, and the length they get in the
// destination.
struct Segment {
    int srcStart;
    int srcLength;
    bool stretch;
    int destLength = 0;
};

// Splits [start, start + length) into fixed and stretching runs by the
// marker flags, then shares the destination length out among them.
std::vector<Segment> PlanSegments(const std::vector<bool>& stretchFlags, int start, int destLength) {
    std::vector<Segment> segments;
    int n = static_cast<int>(stretchFlags.size());
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && stretchFlags[j] == stretchFlags[i]) ++j;
        // Flags 0 1 1 0 with start 1 give three runs: one fixed pixel at 1, two stretching pixels
        // from 2 and one fixed pixel at 4.
        segments.push_back(Segment{start + i, j - i, stretchFlags[i]});
        i = j;
    }
    int fixed = 0, stretchable = 0;
    for (const Segment& s : segments) (s.stretch ? stretchable : fixed) += s.srcLength;
    // What is left for the stretching runs once the fixed ones have their own size. A negative
    // value means that even those do not fit.
    int extra = destLength - fixed;
    if (extra >= 0 && stretchable > 0) {
        int given = 0, seen = 0;
        for (Segment& s : segments) {
            if (!s.stretch) {
                s.destLength = s.srcLength;
                continue;
            }
            seen += s.srcLength;
            // Rounds the running total and not each share, so the parts add up exactly. Ten pixels
            // over three equal runs give totals of 3, 6 and 10, which is 3, 3 and 4 pixels.
            int upto = static_cast<int>(static_cast<long long>(extra) * seen / stretchable);
            s.destLength = upto - given;
            given = upto;
        }
    } else {
        // Too small (or nothing stretches): everything shrinks or grows together.
        int total = fixed + stretchable;
        int given = 0, seen = 0;
        for (Segment& s : segments) {
            seen += s.srcLength;
            // The same running total over all runs: three runs of 4 squeezed into 5 pixels get 1,
            // 2 and 2. A run can end up with length 0, which the drawing loop skips.
            int upto = total > 0 ? static_cast<int>(static_cast<long long>(destLength) * seen / total) : 0;
            s.destLength = upto - given;
            given = upto;
        }
    }
    return segments;
}

}  // namespace

// Splits the picture into a grid of cells and blits each one at its planned size, so fixed parts
// keep their size while the others stretch.
result Canvas::DrawNinePatchedBitmap(const Rectangle& rect, const Bitmap& bitmap) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (w <= 0 || h <= 0) return Fail(E_INVALID_ARG);
    if (rect.IsEmpty()) return E_SUCCESS;
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    std::vector<bool> columns, rows;
    int startX = 0, startY = 0;
    if (bitmap.IsNinePatchedBitmap()) {
        const std::uint32_t* px = bitmap.GetPixelData();
        // The marker edge guides the stretching and is not drawn, so flags and source positions
        // start at 1 and stop before the last column and row.
        for (int x = 1; x < w - 1; ++x) columns.push_back(px[x] == 0xFF000000u);
        for (int y = 1; y < h - 1; ++y) rows.push_back(px[static_cast<std::size_t>(y) * w] == 0xFF000000u);
        startX = startY = 1;
    } else {
        // Without markers the middle third stretches. With a width of 10, columns 3 to 6 stretch
        // and three columns stay fixed on either side.
        for (int x = 0; x < w; ++x) columns.push_back(x >= w / 3 && x < w - w / 3);
        for (int y = 0; y < h; ++y) rows.push_back(y >= h / 3 && y < h - h / 3);
    }
    std::vector<Segment> cols = PlanSegments(columns, startX, rect.width);
    std::vector<Segment> lines = PlanSegments(rows, startY, rect.height);
    int dy = rect.y;
    for (const Segment& row : lines) {
        int dx = rect.x;
        for (const Segment& col : cols) {
            if (col.destLength > 0 && row.destLength > 0) {
                Blit(Rectangle(dx, dy, col.destLength, row.destLength), bitmap,
                     Rectangle(col.srcStart, row.srcStart, col.srcLength, row.srcLength));
            }
            dx += col.destLength;
        }
        dy += row.destLength;
    }
    return E_SUCCESS;
}

// Blends one colour into the pixels that the shape test accepts. A lineWidth of 0 fills the shape,
// and a larger one leaves out the same shape shrunk by that width, so an outline lies wholly
// inside its box.
void Canvas::FillMasked(const Rectangle& box, std::uint32_t premultiplied,
                        bool (*inside)(const Rectangle&, int, int, int, int), int lineWidth, int rx, int ry) const {
    Rectangle area = ToSurface(box).GetIntersection(SurfaceClip());
    Rectangle inner = Shrink(box, lineWidth);
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = surface_->WriteRow(y);
        // The shape test works in canvas coordinates, the row in surface ones.
        int ly = y - originY_;
        for (int x = area.x; x < area.x + area.width; ++x) {
            int lx = x - originX_;
            if (!inside(box, lx, ly, rx, ry)) continue;
            // The inner radii shrink with the box, which keeps the line equally wide around the
            // corners. Without the limit at 0, a thick line would make them negative.
            if (lineWidth > 0 && inside(inner, lx, ly, std::max(0, rx - lineWidth), std::max(0, ry - lineWidth))) continue;
            row[x] = Pixels::Over(row[x], premultiplied);
        }
    }
}

void Canvas::StrokeLine(int x0, int y0, int x1, int y1, std::uint32_t p) const {
    // Mark the pixels of a square brush along the line once, then blend them,
    // so a translucent line does not darken where the brush overlaps itself.
    // Only the part inside the clip is marked.
    int half = lineWidth_ / 2;
    Rectangle box(std::min(x0, x1) - half, std::min(y0, y1) - half, std::abs(x1 - x0) + lineWidth_,
                  std::abs(y1 - y0) + lineWidth_);
    Rectangle area = box.GetIntersection(clip_);
    if (area.IsEmpty()) return;
    std::vector<bool> mask(static_cast<std::size_t>(area.width) * area.height, false);
    // Bresenham's line walk with dy kept negative. From (0, 0) to (4, 2) it visits (0, 0), (1, 1),
    // (2, 1), (3, 2) and (4, 2).
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    for (;;) {
        Rectangle brush = Rectangle(x - half, y - half, lineWidth_, lineWidth_).GetIntersection(area);
        for (int by = brush.y; by < brush.y + brush.height; ++by) {
            for (int bx = brush.x; bx < brush.x + brush.width; ++bx) {
                mask[static_cast<std::size_t>(by - area.y) * area.width + (bx - area.x)] = true;
            }
        }
        // Tested after marking, so the end point is included and a line of no length still draws
        // one brush.
        if (x == x1 && y == y1) break;
        // Both tests use the error from before the step, which lets one step move in x and y
        // together.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    for (int yy = area.y; yy < area.y + area.height; ++yy) {
        std::uint32_t* row = surface_->WriteRow(yy + originY_);
        for (int xx = area.x; xx < area.x + area.width; ++xx) {
            if (mask[static_cast<std::size_t>(yy - area.y) * area.width + (xx - area.x)]) {
                // The mask is in canvas coordinates, so the origin is added for the surface.
                row[xx + originX_] = Pixels::Over(row[xx + originX_], p);
            }
        }
    }
}

result Canvas::DrawLine(const Point& from, const Point& to) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    // Lines far outside any canvas are refused instead of walked pixel by pixel.
    if (std::abs(from.x) > 100000 || std::abs(from.y) > 100000 || std::abs(to.x) > 100000 || std::abs(to.y) > 100000) {
        return Fail(E_OUT_OF_RANGE);
    }
    StrokeLine(from.x, from.y, to.x, to.y, Pixels::FromColor(foreground_));
    return E_SUCCESS;
}

result Canvas::DrawRectangle(const Rectangle& rect) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    if (rect.IsEmpty()) return E_SUCCESS;
    // Radii of 0 mean square corners, so the rounded test serves plain rectangles too.
    FillMasked(rect, Pixels::FromColor(foreground_), &InsideRoundRect, lineWidth_, 0, 0);
    return E_SUCCESS;
}

result Canvas::DrawRoundRectangle(const Rectangle& rect, const Dimension& arcSize) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    if (rect.IsEmpty()) return E_SUCCESS;
    // arcSize is the full width and height of the corner arc, so half of it is the radius.
    FillMasked(rect, Pixels::FromColor(foreground_), &InsideRoundRect, lineWidth_, arcSize.width / 2,
               arcSize.height / 2);
    return E_SUCCESS;
}

result Canvas::DrawEllipse(const Rectangle& rect) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    if (rect.IsEmpty()) return E_SUCCESS;
    FillMasked(rect, Pixels::FromColor(foreground_), &InsideEllipse, lineWidth_, 0, 0);
    return E_SUCCESS;
}

// Blends the colour, so a translucent fill lets the old pixels through.
result Canvas::FillRectangle(const Color& color, const Rectangle& rect) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    Rectangle area = ToSurface(rect).GetIntersection(SurfaceClip());
    std::uint32_t p = Pixels::FromColor(color);
    // An opaque fill hides the texts beneath it, and their runs are dropped. A translucent one
    // leaves them readable, so their runs stay.
    if (!surface_->baked.empty() && (p >> 24) == 255) DropRuns(surface_->baked, area);
    for (int y = area.y; y < area.y + area.height; ++y) Pixels::FillRowOver(surface_->WriteRow(y) + area.x, area.width, p);
    return E_SUCCESS;
}

result Canvas::FillRoundRectangle(const Color& color, const Rectangle& rect, const Dimension& arcSize) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    FillMasked(rect, Pixels::FromColor(color), &InsideRoundRect, 0, arcSize.width / 2, arcSize.height / 2);
    return E_SUCCESS;
}

result Canvas::FillEllipse(const Color& color, const Rectangle& rect) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    FillMasked(rect, Pixels::FromColor(color), &InsideEllipse, 0, 0, 0);
    return E_SUCCESS;
}

// The default font is made anew on each call and is not stored in font_. Its Construct result is
// not returned, so the caller has to test IsConstructed, as DrawText does.
Font Canvas::EffectiveFont() const {
    if (font_ != nullptr) return *font_;
    Font font;
    font.Construct(FONT_STYLE_PLAIN, Font::DEFAULT_SIZE);
    return font;
}

namespace {
// Calls glyph(g, pen) for each drawn character of [start, end) from pen x;
// returns the pen after the last.
template <typename F>
int EachGlyph(int x, const Base::String& text, int start, int end, const Font& font, F&& glyph) {
    // Measuring and drawing both go through here, so the boxes reported for a text and the pixels
    // drawn for it agree.
    GlyphCache& cache = GlyphCache::Instance();
    const char16_t* p = text.GetPointer();
    int pen = x;
    for (int i = start; i < end;) {
        int units = 1;
        char32_t cp = CodePointAt(p, end, i, units);
        // A character outside the basic plane takes two UTF-16 units, so the index moves by what
        // was read.
        i += units;
        // Control characters draw nothing. A tab moves the pen by the width of one space and the
        // others do not move it.
        if (cp < 0x20) {
            if (cp == '\t') pen += cache.Advance(font.GetStyle(), font.GetSize(), U' ');
            continue;
        }
        // The shared pointer keeps the glyph alive while the callback runs, whatever happens in
        // the cache meanwhile.
        std::shared_ptr<const Glyph> g = cache.Get(font.GetStyle(), font.GetSize(), cp);
        glyph(*g, pen);
        pen += g->advance;
    }
    return pen;
}
}  // namespace

// Where a run lies and how much of its ink the clip lets through, for the
// text observer; the same glyph placement as the drawing. The mask holds
// every ink pixel of a run drawn where an observer watches; a baked run
// keeps only those that show.
void Canvas::MeasureRun(int x, int baseline, const Base::String& text, int start, int end, const Font& font,
                        const Rectangle& clip, TextRunInfo& run, bool baked) const {
    // Expects a fresh run, because glyph boxes are appended and the ink counters are added to.
    text.SubString(start, end - start, run.text);
    run.clip = clip;
    Rectangle ink;
    // A first pass finds the rectangle around all glyph boxes, as the mask cannot be sized before
    // it is known.
    int pen = EachGlyph(x, text, start, end, font, [&](const Glyph& g, int at) {
        Rectangle box(at + g.left + originX_, baseline - g.top + originY_, g.width, g.height);
        ink = ink.GetUnion(box);
        if (!box.IsEmpty()) run.glyphs.push_back(box);
    });
    run.maskWidth = ink.width;
    run.maskHeight = ink.height;
    run.mask.assign(static_cast<std::size_t>(ink.width) * ink.height, false);
    EachGlyph(x, text, start, end, font, [&](const Glyph& g, int at) {
        int gx = at + g.left + originX_;
        int gy = baseline - g.top + originY_;
        for (int yy = 0; yy < g.height; ++yy) {
            const std::uint8_t* cov = g.coverage.data() + static_cast<std::ptrdiff_t>(yy) * g.width;
            const bool rowShown = gy + yy >= clip.y && gy + yy < clip.y + clip.height;
            for (int xx = 0; xx < g.width; ++xx) {
                // Pixels less than half covered do not count as ink. Where two glyphs overlap, a
                // pixel is counted once for each of them.
                if (cov[xx] < 128) continue;
                ++run.inkPixels;
                const bool shown = rowShown && gx + xx >= clip.x && gx + xx < clip.x + clip.width;
                if (shown) ++run.inkShown;
                if (shown || !baked) run.mask[static_cast<std::size_t>(gy + yy - ink.y) * ink.width + (gx + xx - ink.x)] = true;
            }
        }
    });
    run.ink = ink;
    // The line box runs from the ascender down by the font size and is as wide as the pen moved,
    // so it includes spaces that have no ink.
    run.line = Rectangle(x + originX_, baseline - font.GetAscender() + originY_, pen - x, font.GetSize());
}

// Stored on the surface, so it applies to every canvas sharing it. Before Construct the call does
// nothing. The pointer is not owned and must be reset before the observer goes away.
void Canvas::SetTextDrawObserver(TextDrawObserver* observer) {
    if (surface_) surface_->textObserver = observer;
}

TextDrawObserver* Canvas::GetTextDrawObserver() const { return surface_ ? surface_->textObserver : nullptr; }

// Switching this off also forgets the runs collected so far. While an observer is set, DrawTextRun
// reports to it and does not collect new runs.
void Canvas::SetTextBaking(bool keep) {
    if (!surface_) return;
    surface_->bakes = keep;
    if (!keep) surface_->baked.clear();
}

// A text drawn where nobody observes: kept with the pixels, as they were
// behind it, for a bitmap made of them.
void Canvas::BakeRun(int x, int baseline, const Base::String& text, int start, int end, const Font& font,
                     const Color& color, const Rectangle& clip) const {
    // Has to run before the glyphs are drawn, since KeepBackground takes the pixels behind the
    // text from the surface.
    BakedRun baked;
    MeasureRun(x, baseline, text, start, end, font, clip, baked.info, true);
    baked.info.color = color;
    // A run without ink, or with none inside the clip, has nothing to show later and is not kept.
    if (baked.Visible().IsEmpty() || baked.info.inkPixels == 0) return;
    KeepBackground(baked, *surface_);
    BakedRuns one;
    one.push_back(std::move(baked));
    AddRuns(surface_->baked, std::move(one));
}

namespace {
// The premultiplied ink of each glyph coverage in a straight colour, kept
// for the last colour a thread drew text in (a screen's texts share a few).
const std::array<std::uint32_t, 256>& InkOf(std::uint32_t straight) {
    thread_local std::uint32_t madeFor = 0;
    thread_local bool made = false;
    thread_local std::array<std::uint32_t, 256> ink;
    // A call with another colour refills the same table, so the returned reference holds good
    // until the next such call on this thread. The made flag tells a table built for colour 0 from
    // one not built yet.
    if (made && madeFor == straight) return ink;
    const std::uint32_t colorAlpha = straight >> 24;
    for (std::uint32_t c = 0; c < 256; ++c)
        ink[c] = Pixels::Premultiply((straight & 0x00FFFFFFu) | (Pixels::Mul255(c, colorAlpha) << 24));
    madeFor = straight;
    made = true;
    return ink;
}
}  // namespace

// Draws one run in one font and colour, with the pen starting at x and the glyphs standing on the
// baseline. It has no result to return, so DrawText checks the font and calls Own beforehand to
// report those errors.
void Canvas::DrawTextRun(int x, int baseline, const Base::String& text, int start, int length, const Font& font,
                         const Color& color) const {
    if (!font.IsConstructed() || !surface_->Own()) return;
    // A copy: what the run calls may draw text of another colour.
    const std::array<std::uint32_t, 256> ink = InkOf(color.GetRGB32());
    // Full coverage of an opaque colour is the ink itself (what the blend
    // gives), written without the blend.
    const std::uint32_t solid = ink[255];
    const bool opaque = (solid >> 24) == 255;
    Rectangle clip = SurfaceClip();
    // A length reaching past the end of the text is cut, not refused.
    int end = std::min(start + length, text.GetLength());
    TextDrawObserver* observer = surface_->textObserver;
    TextRunInfo run;
    if (observer) {
        // Measuring, and the baking below, come before the first pixel is written. An observer
        // takes precedence over baking.
        MeasureRun(x, baseline, text, start, end, font, clip, run, false);
        run.color = color;
        observer->OnTextRunBegin(run);
    } else if (surface_->bakes) {
        BakeRun(x, baseline, text, start, end, font, color, clip);
    }
    int pen = EachGlyph(x, text, start, end, font, [&](const Glyph& g, int at) {
        int gx = at + g.left + originX_;
        int gy = baseline - g.top + originY_;
        // Each glyph is clipped by its box, so one partly outside still draws the part that shows.
        Rectangle area = Rectangle(gx, gy, g.width, g.height).GetIntersection(clip);
        for (int yy = area.y; yy < area.y + area.height; ++yy) {
            std::uint32_t* row = surface_->WriteRow(yy);
            const std::uint8_t* cov = g.coverage.data() + static_cast<std::ptrdiff_t>(yy - gy) * g.width;
            for (int xx = area.x; xx < area.x + area.width; ++xx) {
                std::uint32_t c = cov[xx - gx];
                if (c == 0) continue;
                // ink[c] already holds the colour scaled by coverage, so each pixel costs one
                // lookup and one blend.
                row[xx] = c == 255 && opaque ? solid : Pixels::BlendOver(row[xx], ink[c]);
            }
        }
    });
    if ((font.IsStrikeOut() || font.IsUnderlined()) && pen > x) {
        int thickness = std::max(1, font.GetSize() / 16);
        std::uint32_t lp = Pixels::FromColor(color);
        // Draws a bar from the first pen position to the last, unbroken across spaces.
        auto band = [&](int top) {
            Rectangle area = Rectangle(x + originX_, top + originY_, pen - x, thickness).GetIntersection(clip);
            for (int yy = area.y; yy < area.y + area.height; ++yy)
                Pixels::FillRowOver(surface_->WriteRow(yy) + area.x, area.width, lp);
        };
        // At size 32 the bar is 2 thick. With an ascender of 20 its top lies 6 + 1 = 7 rows above
        // the baseline.
        if (font.IsStrikeOut()) band(baseline - font.GetAscender() * 3 / 10 - thickness / 2);
        // At least one row below the baseline, so small fonts keep a gap. A descender of 9 gives
        // 3.
        if (font.IsUnderlined()) band(baseline + std::max(1, font.GetDescender() / 3));
    }
    if (observer) observer->OnTextRunEnd(run);
}

result Canvas::DrawText(const Point& point, const Base::String& text) const {
    return DrawText(point, text, text.GetLength());
}

// The length counts UTF-16 units and may be 0, but one beyond the text is an error here.
result Canvas::DrawText(const Point& point, const Base::String& text, int length) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (length < 0 || length > text.GetLength()) return Fail(E_OUT_OF_RANGE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    Font font = EffectiveFont();
    if (!font.IsConstructed()) return Fail(E_SYSTEM);
    // The point is the top left of the text, so the ascender is added to reach the baseline.
    DrawTextRun(point.x, point.y + font.GetAscender(), text, 0, length, font, foreground_);
    return E_SUCCESS;
}

result Canvas::DrawText(const Point& point, const EnrichedText& text) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    return text.Draw(*this, point);
}

result Canvas::SetPixel(const Point& point) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    Rectangle clip = SurfaceClip();
    Point s(point.x + originX_, point.y + originY_);
    // A point outside the clip is no error: it is just not drawn.
    if (!clip.Contains(s)) return E_SUCCESS;
    std::uint32_t* row = surface_->WriteRow(s.y);
    row[s.x] = Pixels::Over(row[s.x], Pixels::FromColor(foreground_));
    return E_SUCCESS;
}

result Canvas::GetPixel(const Point& point, Color& color) const {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    // Reading is bounded by limit_, so pixels outside a clip set by SetClipBounds can still be
    // read.
    if (!limit_.Contains(point)) return Fail(E_OUT_OF_RANGE);
    color = Pixels::ToColor(GetRawPixel(point.x, point.y));
    return E_SUCCESS;
}

// Gives the stored premultiplied word. Outside the canvas it gives 0, which looks the same as a
// transparent pixel, so GetPixel does its own range check first.
std::uint32_t Canvas::GetRawPixel(int x, int y) const {
    if (!IsReady() || !limit_.Contains(Point(x, y))) return 0;
    return surface_->Row(y + originY_)[x + originX_];
}

result Canvas::SetLineWidth(int width) {
    if (width < 1 || width > 100) return Fail(E_OUT_OF_RANGE);
    lineWidth_ = width;
    return E_SUCCESS;
}

// The canvas keeps its own copy, so later changes to the caller's font do not reach it.
result Canvas::SetFont(const Font& font) {
    if (!font.IsConstructed()) return Fail(E_INVALID_ARG);
    font_ = std::make_unique<Font>(font);
    return E_SUCCESS;
}

// The caller owns the returned copy and must delete it. Null means that no font was set, though
// DrawText still draws with the default one.
Font* Canvas::GetFontN() const {
    if (font_ == nullptr) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new Font(*font_);
}

result Canvas::SetClipBounds(const Rectangle& rect) {
    if (!IsReady()) return Fail(E_INVALID_STATE);
    // Cut against limit_ and not against the current clip, so a later call can widen the clip
    // again, but not beyond what the canvas may touch.
    clip_ = rect.GetIntersection(limit_);
    return E_SUCCESS;
}

Rectangle Canvas::GetClipBounds() const { return clip_; }

// Gives direct access to the canvas's pixels, so writes take effect at once and ignore the clip.
result Canvas::Lock(BufferInfo& info, long timeout) {
    if (!IsReady() || locked_) return Fail(E_INVALID_STATE);
    // A view that reaches past its parent has no contiguous buffer to hand out.
    if (!surface_->Bounds().Contains(ToSurface(Rectangle(0, 0, bounds_.width, bounds_.height)))) {
        return Fail(E_INVALID_OPERATION);
    }
    // Must precede taking the address, as the words may be replaced to make them the surface's
    // own.
    if (!surface_->Own()) return Fail(E_OUT_OF_MEMORY);
    info.width = bounds_.width;
    info.height = bounds_.height;
    // The pitch is that of the surface, not of the view. A view 50 wide on a surface with a stride
    // of 800 has a pitch of 3200 bytes.
    info.pitch = surface_->stride * 4;
    info.bitsPerPixel = 32;
    info.pixelFormat = BITMAP_PIXEL_FORMAT_ARGB8888;
    info.pPixels = surface_->WriteRow(originY_) + originX_;
    ++surface_->locks;   // written through the pointer: not shared until unlocked
    locked_ = true;
    return E_SUCCESS;
}

// Nothing is copied back. The count on the surface goes down by one, and other canvases on it may
// still hold locks.
result Canvas::Unlock() {
    if (!locked_) return Fail(E_INVALID_STATE);
    --surface_->locks;
    locked_ = false;
    return E_SUCCESS;
}

// Drawing already went into the surface, so both forms check readiness and nothing else. The
// rectangle has no effect.
result Canvas::Show() const { return IsReady() ? E_SUCCESS : Fail(E_INVALID_STATE); }
result Canvas::Show(const Rectangle& rect) const { return Show(); }

}}  // namespace Qel::Graphics
