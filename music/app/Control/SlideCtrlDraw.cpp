// Drawing of the slider: every picture is one of the stored copies or a
// text rendered beforehand; drawing only blits.

#include <algorithm>
#include <memory>

#include "Control/SlideCtrl.h"
#include "Qel/Graphics/Canvas.h"

using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

// Paints from back to front, so the order of the calls is what decides which part covers which:
// background, icons, track, buffering, value, texts, bubble, button.
result SlideCtrl::OnDraw() {
    // The canvas belongs to the caller, and the unique_ptr frees it on each return path.
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    // Without a canvas this drawing pass is skipped and still reported as a success.
    if (!canvas) return E_SUCCESS;
    if (m_eDrawType != SLIDE_DRAW_TYPE_LAYOUT) {
        DrawBackground(*canvas);
        if (const Bitmap* down = GetDownIconBitmap()) canvas->DrawBitmap(m_rcDownIcon, *down);
        if (const Bitmap* up = GetUpIconBitmap()) canvas->DrawBitmap(m_rcUpIcon, *up);
        DrawThreePiece(*canvas, BAR_BG_START, m_rcBar);
        // Buffering goes over the empty track but under the value bar, so the value stays visible
        // where the two overlap.
        if (m_bShowBuffering)
            DrawFilled(*canvas, BUFFERING_START, m_rcBarBuffer, Vertical() ? m_rcBarBuffer.height : m_rcBarBuffer.width);
        DrawFilled(*canvas, BAR_START, m_rcBarPos, Vertical() ? m_rcBarPos.height : m_rcBarPos.width);
        // True for left, right and none. The text area is then split into an upper half for the
        // maximum and a lower half for the minimum; otherwise the minimum takes the left half and
        // the maximum the right. With a stacked area at y 10 and 80 high, the maximum is drawn at
        // y 10 and the minimum at y 50.
        bool verticalText = m_eSlideTextType <= SLIDE_TEXT_TYPE_RIGHT;
        if (m_pBmpMinText)
            canvas->DrawBitmap(verticalText ? Point(m_rcText.x, m_rcText.y + m_rcText.height / 2)
                                            : Point(m_rcText.x, m_rcText.y),
                               *m_pBmpMinText);
        if (m_pBmpMaxText)
            canvas->DrawBitmap(verticalText ? Point(m_rcText.x, m_rcText.y)
                                            : Point(m_rcText.x + m_rcText.width / 2, m_rcText.y),
                               *m_pBmpMaxText);
        // The bubble text is nested in this test, so without a bubble picture the value is not
        // written either.
        if (m_bButtonPressed && Bmp(BUBBLE)) {
            canvas->DrawBitmap(m_rcBubble, *Bmp(BUBBLE));
            if (m_pBmpBubbleText) canvas->DrawBitmap(m_rcBubbleText.GetTopLeft(), *m_pBmpBubbleText);
        }
        // Drawn last of the pictures, so the button lies over the bar ends and over a bubble that
        // reaches it.
        if (Bmp(BUTTON)) canvas->DrawBitmap(m_rcButton, *Bmp(BUTTON));
    }
    if (m_eDrawType != SLIDE_DRAW_TYPE_IMAGE) DrawLayout(*canvas);
    return E_SUCCESS;
}

// Covers the slide and text areas but leaves out the room kept for the bubble. That room is
// whatever the panel has beyond the two: with a panel 200 wide, a slide of 100, a text area of 40
// and the bubble on the left, 60 remain, so the picture is drawn from x 60 with a width of 140.
void SlideCtrl::DrawBackground(Canvas& canvas) const {
    if (!Bmp(BACKGROUND)) return;
    Rectangle area(0, 0, m_rcPanel.width, m_rcPanel.height);
    // The difference falls below zero when slide and text lie above each other and share the same
    // width; the clamp keeps the background from growing past the panel.
    int extraWidth = std::max(0, m_rcPanel.width - m_rcSlide.width - m_rcText.width);
    int extraHeight = std::max(0, m_rcPanel.height - m_rcSlide.height - m_rcText.height);
    switch (m_eBubbleType) {
        case BUBBLE_TYPE_LEFT: area.x += extraWidth; area.width -= extraWidth; break;
        case BUBBLE_TYPE_RIGHT: area.width -= extraWidth; break;
        case BUBBLE_TYPE_TOP: area.y += extraHeight; area.height -= extraHeight; break;
        case BUBBLE_TYPE_BOTTOM: area.height -= extraHeight; break;
        default: break;
    }
    if (!area.IsEmpty()) canvas.DrawBitmap(area, *Bmp(BACKGROUND));
}

namespace {

// One piece, cut along the bar's axis to `length` pixels, keeping its start
// side (bottom rows / left columns) or its end side (top rows / right columns).
void DrawCut(Canvas& canvas, const Bitmap& piece, bool vertical, const Rectangle& dest, int length,
             bool keepStartSide) {
    // Keeps empty and negative source rectangles away from the canvas.
    if (length <= 0) return;
    int w = piece.GetWidth(), h = piece.GetHeight();
    Rectangle src;
    // Rows count from the top while a vertical bar starts at the bottom, so its start side is the
    // last rows: 4 pixels of a piece 10 high are rows 6 to 9.
    if (vertical) {
        // The source never reaches outside the piece. The destination is left as given, so callers
        // pass a matching length to avoid scaling.
        length = std::min(length, h);
        src = Rectangle(0, keepStartSide ? h - length : 0, w, length);
    } else {
        length = std::min(length, w);
        src = Rectangle(keepStartSide ? 0 : w - length, 0, length, h);
    }
    canvas.DrawBitmap(dest, piece, src);
}

}  // namespace

// The bar background over the whole track: start piece at the start, end
// piece at the end, the middle stretched between; on a short track each end
// piece gets its share.
void SlideCtrl::DrawThreePiece(Canvas& canvas, int first, const Rectangle& r) const {
    // A bar is drawn with all three pieces or not at all.
    const Bitmap *start = Bmp(first), *middle = Bmp(first + 1), *end = Bmp(first + 2);
    if (!start || !middle || !end) return;
    bool v = Vertical();
    int L = v ? r.height : r.width, a = v ? start->GetHeight() : start->GetWidth();
    int b = v ? end->GetHeight() : end->GetWidth();
    // Lets the rest of the method work in distances from the start of the track. For a vertical
    // bar the distance is turned round, as y grows downwards: in a track 100 high at y 0, a
    // stretch from 10 with length 20 gets y 70.
    auto along = [&](int from, int length) {   // a stretch of the track, `from` measured from its start
        return v ? Rectangle(r.x, r.y + r.height - from - length, r.width, length)
                 : Rectangle(r.x + from, r.y, length, r.height);
    };
    if (L >= a + b) {
        canvas.DrawBitmap(along(0, a), *start);
        canvas.DrawBitmap(along(L - b, b), *end);
        // When the two end pieces fill the track exactly, there is no middle to draw.
        if (L - a - b >= 1) canvas.DrawBitmap(along(a, L - a - b), *middle);
        return;
    }
    // Each end gets half, unless one piece is shorter than that; it then keeps its full length and
    // the other takes the rest. With L 20, a 6 and b 18, h is 10, the start gets 6 and the end 14.
    // As L is below a + b here, neither share exceeds its piece.
    int h = L / 2, startShare = h, endShare = h;
    if (a < h) { startShare = a; endShare = 2 * h - a; }
    else if (b < h) { endShare = b; startShare = 2 * h - b; }
    DrawCut(canvas, *start, v, along(0, startShare), startShare, true);
    DrawCut(canvas, *end, v, along(startShare, endShare), endShare, false);
}

// A filled bar (value or buffering) covering `filled` pixels of the track from its start.
void SlideCtrl::DrawFilled(Canvas& canvas, int first, const Rectangle& r, int F) const {
    const Bitmap *start = Bmp(first), *middle = Bmp(first + 1), *end = Bmp(first + 2);
    if (!start || !middle || !end || F <= 0) return;
    bool v = Vertical();
    int L = v ? m_rcBar.height : m_rcBar.width;
    int a = v ? start->GetHeight() : start->GetWidth(), b = v ? end->GetHeight() : end->GetWidth();
    auto along = [&](int from, int length) {
        return v ? Rectangle(r.x, m_rcBar.y + m_rcBar.height - from - length, r.width, length)
                 : Rectangle(m_rcBar.x + from, r.y, length, r.height);
    };
    if (L >= a + b) {
        // With L 100 and both end pieces 10 long, F 5 shows 5 pixels of the start piece, F 50 the
        // whole start and 40 of middle, and F 95 the start, 80 of middle and 5 of the end.
        if (F <= a) {
            DrawCut(canvas, *start, v, along(0, F), F, true);
            return;
        }
        canvas.DrawBitmap(along(0, a), *start);
        // The middle stops where the end piece begins, however large F is.
        int middleLength = std::min(F, L - b) - a;
        if (middleLength >= 1) canvas.DrawBitmap(along(a, middleLength), *middle);
        // of the end piece, the part that adjoins the middle
        if (F > L - b) DrawCut(canvas, *end, v, along(L - b, F - (L - b)), F - (L - b), true);
        return;
    }
    // The same shares as in DrawThreePiece; a change to one method must be made in the other too.
    int h = L / 2, startShare = h;
    if (a < h) startShare = a;
    else if (b < h) startShare = 2 * h - b;
    if (F <= startShare) {
        DrawCut(canvas, *start, v, along(0, F), F, true);
        return;
    }
    DrawCut(canvas, *start, v, along(0, startShare), startShare, true);
    int t = F - startShare;
    if (v) {
        // the end share's rows next to the start share: the bottom rows of its top part
        int endShare = L - startShare;
        // The track shows the top `share` rows of the end piece, so the fill uncovers those rows
        // from the bottom up. With a share of 14 and 4 rows to fill, rows 10 to 13 are copied.
        int w = end->GetWidth(), eh = end->GetHeight(), share = std::min(endShare, eh);
        int rows = std::min(t, share);
        canvas.DrawBitmap(along(startShare, rows), *end, Rectangle(0, share - rows, w, rows));
    } else {
        DrawCut(canvas, *end, v, along(startShare, t), t, false);
    }
}

// Outlines the layout rectangles in separate colours for checking the geometry. The bubble is
// outlined whenever the slider has a bubble type, even while the button is not held.
void SlideCtrl::DrawLayout(Canvas& canvas) const {
    auto outline = [&](const Rectangle& r, const Color& color) {
        canvas.SetForegroundColor(color);
        canvas.DrawRectangle(r);
    };
    // Starts at 0, 0 because m_rcPanel is the one rectangle not in control coordinates.
    outline(Rectangle(0, 0, m_rcPanel.width, m_rcPanel.height), Color::COLOR_RED);
    outline(m_rcSlide, Color::COLOR_GREEN);
    if (!m_rcText.IsEmpty()) outline(m_rcText, Color::COLOR_YELLOW);
    outline(m_rcBar, Color::COLOR_BLUE);
    outline(m_rcBarTouch, Color::COLOR_CYAN);
    outline(m_rcBarBuffer, Color::COLOR_BLACK);
    outline(m_rcBarPos, Color::COLOR_VIOLET);
    if (Bmp(DOWN_ICON)) outline(m_rcDownIcon, Color::COLOR_MAGENTA);
    if (Bmp(UP_ICON)) outline(m_rcUpIcon, Color::COLOR_MAGENTA);
    if (Bmp(BUTTON)) outline(m_rcButton, Color::COLOR_BLACK);
    if (m_eBubbleType != BUBBLE_TYPE_NONE) {
        outline(m_rcBubble, Color::COLOR_GREY);
        outline(m_rcBubbleText, Color::COLOR_YELLOW);
    }
}
