#pragma once
// Drawing shared by the viewers that wait for a download: one frame of
// the loading animation, the failure picture, and how a thumbnail or a
// large picture is fitted into the viewer's area.

#include "Qel/Base/String.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Rectangle.h"

namespace ViewerPictures {

constexpr long kFramePeriodMs = 200;
constexpr long kShortestPeriodMs = 10;

// The viewers' picture or page area below the content's title and sender,
// ending 11 pixels above the footer (the client area is 553 high): from
// y 112, or from 156 under a title of two lines.
constexpr int kAreaTop = 112;
constexpr int kTallAreaTop = 156;
constexpr int kAreaBottom = 542;
inline Qel::Graphics::Rectangle Area(bool tall)
{
    const int top = tall ? kTallAreaTop : kAreaTop;
    return Qel::Graphics::Rectangle(12, top, 456, kAreaBottom - top);
}

// The area filled grey with the main form's current animation frame at its
// own size in the middle.
void DrawLoadingFrame(const Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& area);
// The background stretched over the area, the download-failure icon at
// `icon` and the text (the failure text when none is given) centred across
// the area at `textTop`, or below the icon when that runs into it.
void DrawFailure(const Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& area,
                 const Qel::Base::String& background, const Qel::Graphics::Point& icon, int textTop,
                 const Qel::Base::String& text = Qel::Base::String());
// Where a thumbnail of that size is drawn in the area (one pixel inside).
Qel::Graphics::Rectangle FitThumbnail(int width, int height, const Qel::Graphics::Rectangle& area);
// Where a large picture is drawn: never enlarged, shrunk to fit keeping its
// shape, centred, then 2 pixels in on every side.
Qel::Graphics::Rectangle FitLarge(int width, int height, const Qel::Graphics::Rectangle& area);
// The next animation period after a tick that began at `startTicks`.
long NextPeriod(long long startTicks);
// Advances the main form's animation frame (9 is followed by 0).
void AdvanceFrame();

}  // namespace ViewerPictures
