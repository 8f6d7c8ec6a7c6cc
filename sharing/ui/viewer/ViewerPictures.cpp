/*
 * Drawing and timing helpers for viewers that show pictures: the loading animation, the failure
 * picture with its text, and the rectangles a picture is fitted into. The main form holds the
 * animation's frame and index as well as the font, so without it the drawing functions leave those
 * parts out. AdvanceFrame moves the shared index that decides the frame, and NextPeriod tells how
 * long to wait before the next one.
 */
#include "viewer/ViewerPictures.h"

#include <algorithm>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Font.h"
#include "Qel/System/SystemTime.h"
#include "app/Pelago.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace ViewerPictures {

namespace {
constexpr int kFailureTextGap = 6;
FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
}  // namespace

void DrawLoadingFrame(const Qel::Graphics::Canvas& canvas, const Rectangle& area)
{
    // The grey ground is painted even when there is no frame to centre on it.
    canvas.FillRectangle(Qel::Graphics::Color(234, 234, 234), area);
    FormMain* main = MainForm();
    Qel::Graphics::Bitmap* frame = main ? main->GetAnimationFrame() : nullptr;
    if (frame == nullptr) return;
    canvas.DrawBitmap(Qel::Graphics::Point(area.x + (area.width - frame->GetWidth()) / 2,
                                           area.y + (area.height - frame->GetHeight()) / 2),
                      *frame);
}

// Draws background, icon and text in that order, skipping a picture that is not found. The text is
// centred across the area; an empty shown string falls back to the general download failure text.
// With an icon at y 100 and 80 high, the text starts no higher than 100 + 80 + 6 = 186, so a
// textTop of 150 moves to 186 while 200 stays.
void DrawFailure(const Qel::Graphics::Canvas& canvas, const Rectangle& area, const String& background,
                 const Qel::Graphics::Point& icon, int textTop, const String& shown)
{
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    if (Qel::Graphics::Bitmap* back = images->GetResource(background)) canvas.DrawBitmap(area, *back);
    int top = textTop;
    if (Qel::Graphics::Bitmap* failed = images->GetResource(String(L"00_fail_download.png"))) {
        canvas.DrawBitmap(icon, *failed);
        // The text starts below the icon (the given top runs into its foot).
        top = std::max(top, icon.y + failed->GetHeight() + kFailureTextGap);
    }
    FormMain* main = MainForm();
    const Qel::Graphics::Font* font = main ? main->GetFont(36) : nullptr;
    if (font == nullptr) return;
    const String text = shown.IsEmpty() ? Nimbo::Util::GetStringRes(String(L"IDS_DLNA_POP_FAILED_TO_DOWNLOAD")) : shown;
    Qel::Graphics::Dimension extent;
    font->GetTextExtent(text, text.GetLength(), extent);
    // Font and colour can't be set through the const reference the caller passes, so constness is
    // cast away; both settings stay on the canvas afterwards.
    auto& writable = const_cast<Qel::Graphics::Canvas&>(canvas);
    writable.SetFont(*font);
    writable.SetForegroundColor(Qel::Graphics::Color(96, 96, 96));   // reads on the light failure picture
    canvas.DrawText(Qel::Graphics::Point(area.x + (area.width - extent.width) / 2, top), text);
}

Rectangle FitThumbnail(int width, int height, const Rectangle& area)
{
    // Leaves a one-pixel border inside the area. A picture smaller both ways keeps its size and is
    // centred: 100x50 in a 202x102 area gives a 200x100 target and the rectangle (51, 26, 100,
    // 50). An unknown size takes the whole target.
    Rectangle target(area.x + 1, area.y + 1, area.width - 2, area.height - 2);
    if (width <= 0 || height <= 0) return target;
    if (width < target.width) {
        target.x += (target.width - width) / 2;
        if (height < target.height) {
            target.y += (target.height - height) / 2;
            target.width = width;
            target.height = height;
        } else {
            target.width = width * target.height / height;
        }
    } else if (height < target.height) {
        target.y += (target.height - height) / 2;
        target.height = height * target.width / width;
    }
    return target;
}

// Shrinks a picture to the area in proportion but never enlarges it. For 800x600 in a 480x400 area
// at 0,0 the width is the tighter side, so it becomes 480x360 at (0, 20), and the two-pixel inset
// gives (2, 22, 476, 356).
Rectangle FitLarge(int width, int height, const Rectangle& area)
{
    int w = width, h = height;
    if (w <= 0 || h <= 0) return Rectangle(area.x, area.y, 0, 0);
    if (w > area.width || h > area.height) {
        // Compares the proportions by cross-multiplying, in long long so that large sizes don't
        // overflow an int.
        if (static_cast<long long>(w) * area.height > static_cast<long long>(h) * area.width) {
            h = static_cast<int>(static_cast<long long>(h) * area.width / w);
            w = area.width;
        } else {
            w = static_cast<int>(static_cast<long long>(w) * area.height / h);
            h = area.height;
        }
    }
    Rectangle out(area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h);
    out.x += 2;
    out.y += 2;
    out.width -= 4;
    out.height -= 4;
    return out;
}

long NextPeriod(long long startTicks)
{
    // Starting from startTicks makes the elapsed time zero if the clock call leaves the value
    // untouched.
    long long now = startTicks;
    Qel::System::SystemTime::GetTicks(now);
    // Time already spent is taken off the wait, so 30 ticks of work shorten it by 30; a late frame
    // still waits kShortestPeriodMs.
    long next = kFramePeriodMs - static_cast<long>(now - startTicks);
    return next < kShortestPeriodMs ? kShortestPeriodMs : next;
}

void AdvanceFrame()
{
    // The index runs from 0 to 9 and then starts over.
    if (FormMain* main = MainForm()) main->SetAnimationFrameIndex((main->GetAnimationFrameIndex() + 1) % 10);
}

}  // namespace ViewerPictures
