/*
 * Carries drawn texts along with the pixels they were drawn into, so their contrast can be
 * measured later. KeepBackground samples the pixels behind a run before its glyphs cover them;
 * MovedRun and MovedRuns then map its boxes, mask and sample area into another holder's
 * coordinates, and Underlay blends the samples over the pixels found there. BakedContrast reads
 * only the samples that still show. The sample order set by KeepBackground is the one EachSample
 * walks, so the two must change together.
 */
#include "graphics/BakedText.h"

#include <algorithm>

#include "graphics/PixelSurface.h"
#include "graphics/TextContrast.h"

namespace Qel { namespace Graphics {

namespace {

// Runs a holder keeps at most.
constexpr std::size_t kMaxRuns = 512;

// Rounds towards minus infinity, where plain division rounds towards zero: -3 over 2 gives -2, not
// -1. This keeps the mapping even across the origin. b must be positive.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One axis of a move: [from, from + fromLength) onto [to, to + toLength).
struct Axis {
    int from, fromLength, to, toLength;
    int Map(int v) const {
        // Equal lengths are a plain shift, with no scaling.
        if (fromLength == toLength) return v - from + to;
        return to + static_cast<int>(FloorDiv(static_cast<long long>(v - from) * toLength, fromLength));
    }
};

// Maps both edges and takes the difference rather than scaling the width, so boxes that touch
// still touch afterwards. Scaling 10 onto 15, x 3 with width 4 has edges 4 and 10, hence width 6.
Rectangle MapRect(const Rectangle& r, const Axis& ax, const Axis& ay) {
    int x0 = ax.Map(r.x), y0 = ay.Map(r.y);
    return Rectangle(x0, y0, ax.Map(r.x + r.width) - x0, ay.Map(r.y + r.height) - y0);
}

// Whether every cell centre of the grid lies in clip: the centres grow with
// the cell's index, so the first and the last cell bound them all.
bool AllCellsInside(const Rectangle& area, int width, int height, const Rectangle& clip) {
    if (width <= 0 || height <= 0) return true;
    // With a negative size the centres would run backwards and the two corner cells would prove
    // nothing, so the caller checks cell by cell.
    if (area.width < 0 || area.height < 0) return false;
    return clip.Contains(CellCentre(area, width, height, 0, 0)) &&
           clip.Contains(CellCentre(area, width, height, width - 1, height - 1));
}

// Calls f(sample index, where it lies now) for every kept pixel.
template <typename F>
void EachSample(const BakedRun& run, F f) {
    // Rounded up to match the loops in KeepBackground: a width of 10 with step 4 has samples at 0,
    // 4 and 8, so 3 across.
    int across = (run.backWidth + run.step - 1) / run.step;
    int down = (run.backHeight + run.step - 1) / run.step;
    std::size_t k = 0;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across && k < run.back.size(); ++i, ++k)
            f(k, CellCentre(run.backArea, run.backWidth, run.backHeight, i * run.step, j * run.step));
}

}  // namespace

// The centre is (i + 1/2) * size / count, doubled to stay in integers. For 4 cells over a width of
// 10 at x 0, cell 1 gives 30 / 8, so pixel 3.
Point CellCentre(const Rectangle& area, int width, int height, int i, int j) {
    return Point(area.x + static_cast<int>(FloorDiv((2LL * i + 1) * area.width, 2LL * width)),
                 area.y + static_cast<int>(FloorDiv((2LL * j + 1) * area.height, 2LL * height)));
}

// Appends to back, so the run must come with none. Call it before the glyphs are drawn, or their
// own ink would count as background.
void KeepBackground(BakedRun& run, const PixelSurface& surface) {
    Rectangle v = run.Visible().GetIntersection(surface.Bounds());
    run.backArea = v;
    run.backWidth = v.width;
    run.backHeight = v.height;
    run.step = ContrastStep(v);
    if (v.IsEmpty()) return;
    run.back.reserve(static_cast<std::size_t>((v.width + run.step - 1) / run.step) *
                     ((v.height + run.step - 1) / run.step));
    for (int y = v.y; y < v.y + v.height; y += run.step) {
        const std::uint32_t* row = surface.Row(y);
        if (run.step == 1) {
            run.back.insert(run.back.end(), row + v.x, row + v.x + v.width);
            continue;
        }
        for (int x = v.x; x < v.x + v.width; x += run.step) run.back.push_back(row[x]);
    }
}

BakedRun MovedRun(const BakedRun& run, const Rectangle& from, const Rectangle& to, const Rectangle& clip) {
    Axis ax{from.x, from.width, to.x, to.width};
    Axis ay{from.y, from.height, to.y, to.height};
    BakedRun moved = run;
    TextRunInfo& info = moved.info;
    info.line = MapRect(run.info.line, ax, ay);
    info.ink = MapRect(run.info.ink, ax, ay);
    for (Rectangle& glyph : info.glyphs) glyph = MapRect(glyph, ax, ay);
    // Limited to the target as well, since a run that only partly lay in the source area also maps
    // to places outside it.
    info.clip = MapRect(run.info.clip, ax, ay).GetIntersection(clip).GetIntersection(to);
    moved.backArea = MapRect(run.backArea, ax, ay);
    info.inkShown = 0;
    // The usual case of a run that is not cut: counting the mask is enough and no cell needs its
    // position worked out.
    if (AllCellsInside(info.ink, info.maskWidth, info.maskHeight, info.clip)) {
        info.inkShown = static_cast<int>(std::count(info.mask.begin(), info.mask.end(), true));
        return moved;
    }
    for (int j = 0; j < info.maskHeight; ++j)
        for (int i = 0; i < info.maskWidth; ++i) {
            auto bit = info.mask[static_cast<std::size_t>(j) * info.maskWidth + i];
            if (!bit) continue;
            if (info.clip.Contains(CellCentre(info.ink, info.maskWidth, info.maskHeight, i, j)))
                ++info.inkShown;
            else
                bit = false;
        }
    return moved;
}

// Recounts inkShown against the narrower clip but leaves the mask bits alone, unlike MovedRun.
void NarrowClip(TextRunInfo& info, const Rectangle& clip) {
    info.clip = info.clip.GetIntersection(clip);
    info.inkShown = 0;
    for (int j = 0; j < info.maskHeight; ++j)
        for (int i = 0; i < info.maskWidth; ++i)
            if (info.mask[static_cast<std::size_t>(j) * info.maskWidth + i] &&
                info.clip.Contains(CellCentre(info.ink, info.maskWidth, info.maskHeight, i, j)))
                ++info.inkShown;
}

BakedRuns MovedRuns(const BakedRuns& runs, const Rectangle& from, const Rectangle& to, const Rectangle& clip) {
    BakedRuns out;
    for (const BakedRun& run : runs)
        if (run.Visible().IsIntersected(from)) out.push_back(MovedRun(run, from, to, clip));
    return out;
}

// Expects a run already moved into the surface's coordinates, because backArea is used to find the
// pixel under each sample.
void Underlay(BakedRun& run, const PixelSurface& surface, int opacity) {
    auto alpha = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255));
    if (alpha < 255) {
        // Only the alpha byte changes: an opaque colour at opacity 128 ends with alpha 128 and the
        // same red, green and blue.
        std::uint32_t argb = run.info.color.GetRGB32();
        run.info.color = Color((argb & 0x00FFFFFFu) | (Pixels::Mul255(argb >> 24, alpha) << 24));
    }
    const Rectangle bounds = surface.Bounds();
    EachSample(run, [&](std::size_t k, const Point& at) {
        // A sample that lies outside the surface is blended over transparent black.
        std::uint32_t under = bounds.Contains(at) ? surface.Row(at.y)[at.x] : 0;
        run.back[k] = Pixels::Over(under, Pixels::Fade(run.back[k], alpha));
    });
}

float BakedContrast(const BakedRun& run) {
    const Rectangle shown = run.Visible();
    const std::uint32_t argb = run.info.color.GetRGB32();
    std::vector<float> ratios;
    EachSample(run, [&](std::size_t k, const Point& at) {
        // Samples move with the run but are not removed when it is clipped, so the hidden ones are
        // left out here.
        if (shown.Contains(at)) ratios.push_back(static_cast<float>(ContrastRatio(argb, run.back[k])));
    });
    return LowerTenth(ratios);
}

void AddRuns(BakedRuns& into, BakedRuns runs) {
    for (BakedRun& run : runs)
        if (!run.Visible().IsEmpty()) into.push_back(std::move(run));
    // New runs go to the back, so the front holds the oldest: with 600 runs the first 88 go.
    if (into.size() > kMaxRuns) into.erase(into.begin(), into.begin() + static_cast<long>(into.size() - kMaxRuns));
}

void DropRuns(BakedRuns& runs, const Rectangle& wiped) {
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const BakedRun& run) {
                                  Rectangle v = run.Visible();
                                  // A run wiped only in part stays whole; one with nothing left to
                                  // show goes too, wherever the area lies.
                                  return v.IsEmpty() || wiped.Contains(v);
                              }),
               runs.end());
}

}}  // namespace Qel::Graphics
