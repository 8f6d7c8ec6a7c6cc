#pragma once
// Texts drawn into pixels no text observer watches (an off-screen canvas),
// kept with those pixels so that a bitmap made of them carries them to the
// screen's readable-text report. A run remembers its boxes, which of its ink
// pixels still show, and the pixels behind it as drawn (every ContrastStep-th
// each way, as the report measures); its contrast is measured from those only
// when a report sees it, over what lies under them then. Runs move with the
// pixels: a part of a canvas or bitmap carries the runs whose visible line
// falls in it, a scaled copy scales them, drawing a bitmap into other pixels
// (stretched or not) hands them on. Later writes over a run in a bitmap keep
// it; a canvas's Clear, an opaque fill or an opaque picture that wipes a
// run's whole visible line drops it. Main thread.

#include <cstdint>
#include <vector>

#include "Qel/Graphics/Rectangle.h"
#include "Qel/Graphics/TextDrawObserver.h"

namespace Qel { namespace Graphics {

struct PixelSurface;

struct BakedRun {
    TextRunInfo info;                  // in the holder's pixels; inkShown counts the mask
    Rectangle backArea;                // where the kept pixels lie now
    int backWidth = 0;                 // the visible line as drawn
    int backHeight = 0;
    int step = 1;
    std::vector<std::uint32_t> back;   // premultiplied, row after row of samples

    Rectangle Visible() const { return info.line.GetIntersection(info.clip); }
};

using BakedRuns = std::vector<BakedRun>;

// Where cell (i, j) of a grid of width x height cells laid over area lies:
// its centre's pixel (a run's mask over its ink box).
Point CellCentre(const Rectangle& area, int width, int height, int i, int j);

// The pixels of the run's visible line before its glyphs are drawn.
void KeepBackground(BakedRun& run, const PixelSurface& surface);

// The run as it lands when the area `from` of its holder is drawn onto `to`
// (scaled when the sizes differ), limited to clip.
BakedRun MovedRun(const BakedRun& run, const Rectangle& from, const Rectangle& to, const Rectangle& clip);

// The runs whose visible line meets `from`, moved onto `to` within clip.
BakedRuns MovedRuns(const BakedRuns& runs, const Rectangle& from, const Rectangle& to, const Rectangle& clip);

// Narrows what the run may touch to clip, its mask kept whole (a text
// observer judges which clip cuts it).
void NarrowClip(TextRunInfo& info, const Rectangle& clip);

// The kept pixels as they show over the surface's pixels under them, with
// the drawn bitmap's constant opacity.
void Underlay(BakedRun& run, const PixelSurface& surface, int opacity);

// The contrast of the run over the kept pixels that show (0: none).
float BakedContrast(const BakedRun& run);

// Adds the runs that still show to a holder's (the oldest go beyond a
// bound, so a canvas drawn into for ever does not grow without end).
void AddRuns(BakedRuns& into, BakedRuns runs);

// Drops the runs whose whole visible line lies in the area.
void DropRuns(BakedRuns& runs, const Rectangle& wiped);

}}  // namespace Qel::Graphics
