/*
 * Draws nothing here but computes and keeps the geometry, text bitmaps and touch state of a slider
 * that runs upwards or to the right. Construct takes the bitmaps, sizes the panel and lays out the
 * fixed parts. After that the position and buffer values are the source from which
 * LayoutMovingParts derives the button, bubble and filled bars, so a change to either must be
 * followed by that call. Touch handlers turn points into values and pass them to the registered
 * listeners, while the setters change the same state without notifying them.
 */
#include "Control/SlideCtrl.h"

#include <algorithm>
#include <cmath>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "util/Log.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

#define SLIDE_LOG(type, ...) SONARA_LOG((type), "SlideCtrl", __VA_ARGS__)

namespace {

// Edges included, as the touch rules want.
bool Hits(const Rectangle& r, const Point& p) {
    // With x 10 and width 20 this accepts 10 to 30, which is 21 positions. Neighbouring rectangles
    // can therefore both contain a point, and the order of the tests in OnTouchPressed decides
    // which one wins.
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}

}  // namespace

SlideCtrl::~SlideCtrl() = default;

// Checks the arguments first, then fills the members in the order the layout steps need them.
// Every failure after the bitmaps have been taken releases them again before returning false.
bool SlideCtrl::Construct(SlideType slideType, BubbleType bubbleType, SlideTextType textType, const Rectangle& rect,
                          int textWidth, int textHeight, const Bitmap& barBgStart, const Bitmap& barBgMiddle,
                          const Bitmap& barBgEnd, const Bitmap& barStart, const Bitmap& barMiddle,
                          const Bitmap& barEnd, const Bitmap& button, const Bitmap* extra, const Bitmap* background,
                          const Bitmap* bubble, const Bitmap* bufferingStart, const Bitmap* bufferingMiddle,
                          const Bitmap* bufferingEnd, const Bitmap* downIcon, const Bitmap* downIconPressed,
                          const Bitmap* upIcon, const Bitmap* upIconPressed, const Bitmap* downIconMin,
                          const Bitmap* downIconMinPressed, const Bitmap* upIconMax,
                          const Bitmap* upIconMaxPressed) {
    bool vertical = slideType == SLIDE_TYPE_VERTICAL;
    const char* error = nullptr;
    // The range tests rely on the enum order: for bubbles and texts alike, the side values end at
    // RIGHT and the top and bottom values start at TOP. A vertical slider takes only the side
    // values, a horizontal one only top and bottom.
    if (bubbleType != BUBBLE_TYPE_NONE && !bubble)
        error = "bubble bitmap is null.";
    else if (bubbleType != BUBBLE_TYPE_NONE &&
             (vertical ? bubbleType > BUBBLE_TYPE_RIGHT : bubbleType < BUBBLE_TYPE_TOP))
        error = "There is a mismatch between slide type and bubble type.";
    else if (textType != SLIDE_TEXT_TYPE_NONE && (textWidth == 0 || textHeight == 0))
        error = "slide text area is wrong.";
    else if (textType != SLIDE_TEXT_TYPE_NONE &&
             (vertical ? textType > SLIDE_TEXT_TYPE_RIGHT : textType < SLIDE_TEXT_TYPE_TOP))
        error = "There is a mismatch between slide type and slide text type.";
    else if (!(rect.width > textWidth && rect.height > textHeight))
        error = "Slide text area is too big.";
    if (error) {
        SLIDE_LOG(LOG_TYPE_ERROR, "%s", error);
        return false;
    }
    // The entries must stand in the order of the slot numbers, because CopyBitmaps uses the index
    // as the slot. Entry 0 is a filler, as its loop starts at 1.
    const Bitmap* source[SLOT_COUNT] = {nullptr, &barBgStart, &barBgMiddle, &barBgEnd, &barStart, &barMiddle,
                                        &barEnd, &button, extra, background, bubble, bufferingStart,
                                        bufferingMiddle, bufferingEnd, downIcon, downIconPressed, upIcon,
                                        upIconPressed, downIconMin, downIconMinPressed, upIconMax,
                                        upIconMaxPressed};
    if (!CopyBitmaps(source)) {
        ReleaseBitmaps();
        return false;
    }
    // The buffering bar needs its start, middle and end pieces together; with one of them absent
    // it stays off.
    m_bShowBuffering = Bmp(BUFFERING_START) && Bmp(BUFFERING_MIDDLE) && Bmp(BUFFERING_END);
    // The gap between an icon and the bar is dropped when there is no icon, so the bar can use
    // that length.
    if (!Bmp(DOWN_ICON)) m_nSlidePaddingWithDownIcon = 0;
    if (!Bmp(UP_ICON)) m_nSlidePaddingWithUpIcon = 0;
    m_eSlideType = slideType;
    m_eBubbleType = bubbleType;
    m_eSlideTextType = textType;
    m_rcPanel = rect;
    // These two rectangles are provisional. CheckMinimumSize needs the text size from m_rcText,
    // and LayoutPanel then replaces both with their final places.
    m_rcSlide = Rectangle(0, 0, rect.width, rect.height);
    m_rcText = Rectangle(0, 0, textWidth, textHeight);
    if (!CheckMinimumSize(rect) || !LayoutPanel(rect, textWidth, textHeight)) {
        ReleaseBitmaps();
        return false;
    }
    // LayoutSlide needs the slide rectangle that LayoutPanel has just settled. The base panel is
    // constructed last, because a bubble may have moved or enlarged m_rcPanel beyond the rectangle
    // the caller gave.
    LayoutSlide();
    if (Panel::Construct(m_rcPanel) != E_SUCCESS) {
        ReleaseBitmaps();
        return false;
    }
    return true;
}

// Fills the slots from the given bitmaps. A null or empty bitmap is not an error: its slot stays
// empty, and later code tests the slot to see whether that part exists. A failed copy leaves the
// earlier slots filled, which is why Construct releases them.
bool SlideCtrl::CopyBitmaps(const Bitmap* const source[SLOT_COUNT]) {
    for (int slot = 1; slot < SLOT_COUNT; ++slot) {
        const Bitmap* from = source[slot];
        if (!from || from->GetWidth() <= 0 || from->GetHeight() <= 0) continue;
        auto copy = std::make_unique<Bitmap>();
        if (copy->Construct(*from, Rectangle(0, 0, from->GetWidth(), from->GetHeight())) != E_SUCCESS) return false;
        m_pBmp[slot] = std::move(copy);
    }
    // The icon area takes the largest size among its variants, so the layout does not shift when
    // the state changes. A plain icon 40 wide with a pressed one 48 wide gives 48.
    for (int slot : {DOWN_ICON, DOWN_ICON_PRESSED, DOWN_ICON_MIN, DOWN_ICON_MIN_PRESSED}) {
        m_nDownIconWidth = std::max(m_nDownIconWidth, WidthOf(slot));
        m_nDownIconHeight = std::max(m_nDownIconHeight, HeightOf(slot));
    }
    for (int slot : {UP_ICON, UP_ICON_PRESSED, UP_ICON_MAX, UP_ICON_MAX_PRESSED}) {
        m_nUpIconWidth = std::max(m_nUpIconWidth, WidthOf(slot));
        m_nUpIconHeight = std::max(m_nUpIconHeight, HeightOf(slot));
    }
    return true;
}

void SlideCtrl::ReleaseBitmaps() {
    for (auto& bitmap : m_pBmp) bitmap.reset();
    m_pBmpBubbleText.reset();
    m_pBmpMinText.reset();
    m_pBmpMaxText.reset();
}

// Along the slider the bar pieces and both icons must fit end to end; across it the widest of
// button and icons counts, plus the text area if there is one. For a vertical slider with pieces
// of 10, 1 and 10 and icons of 40 each, the height must be at least 101. An exact fit is accepted.
bool SlideCtrl::CheckMinimumSize(const Rectangle& rect) {
    int pieces = 0;
    if (Vertical()) {
        m_nMinWidth = std::max({WidthOf(BUTTON), m_nDownIconWidth, m_nUpIconWidth});
        if (m_eSlideTextType != SLIDE_TEXT_TYPE_NONE) m_nMinWidth += m_rcText.width;
        for (int slot : {BAR_START, BAR_MIDDLE, BAR_END}) pieces += HeightOf(slot);
        m_nMinHeight = pieces + m_nDownIconHeight + m_nUpIconHeight;
    } else {
        m_nMinHeight = std::max({HeightOf(BUTTON), m_nDownIconHeight, m_nUpIconHeight});
        if (m_eSlideTextType != SLIDE_TEXT_TYPE_NONE) m_nMinHeight += m_rcText.height;
        for (int slot : {BAR_START, BAR_MIDDLE, BAR_END}) pieces += WidthOf(slot);
        m_nMinWidth = pieces + m_nDownIconWidth + m_nUpIconWidth;
    }
    // When both sizes are too small, only the width is reported.
    const char* error = rect.width < m_nMinWidth    ? "Width of control is so small."
                        : rect.height < m_nMinHeight ? "Height of control is so small."
                                                     : nullptr;
    if (error) SLIDE_LOG(LOG_TYPE_ERROR, "%s", error);
    return !error;
}

// Splits the given rectangle into slide and text area, then enlarges the panel if the bubble would
// stick out. The panel is in the parent's coordinates, while slide and text area are relative to
// the panel.
bool SlideCtrl::LayoutPanel(const Rectangle& r, int tw, int th) {
    SlideTextType text = m_eSlideTextType;
    Rectangle slide(0, 0, r.width, r.height), area(0, 0, 0, 0);
    switch (text) {
        case SLIDE_TEXT_TYPE_LEFT: slide = {tw, 0, r.width - tw, r.height}; area = {0, (r.height - th) / 2, tw, th}; break;
        case SLIDE_TEXT_TYPE_RIGHT: slide = {0, 0, r.width - tw, r.height}; area = {r.width - tw, (r.height - th) / 2, tw, th}; break;
        case SLIDE_TEXT_TYPE_TOP: slide = {0, th, r.width, r.height - th}; area = {(r.width - tw) / 2, 0, tw, th}; break;
        case SLIDE_TEXT_TYPE_BOTTOM: slide = {0, 0, r.width, r.height - th}; area = {(r.width - tw) / 2, r.height - th, tw, th}; break;
        default: break;
    }
    Rectangle panel = r;
    if (m_eBubbleType != BUBBLE_TYPE_NONE) {
        bool vertical = Vertical();
        int s = vertical ? r.width - tw : r.height - th;
        // The bubble starts at the centre line of the slide, so half the slide's thickness already
        // covers part of it. With a slide 60 wide and a bubble 100 wide, o is 100 - 30 = 70 pixels
        // beyond the edge. At zero or below, the panel keeps the caller's size.
        int o = (vertical ? WidthOf(BUBBLE) : HeightOf(BUBBLE)) - s / 2;
        if (text == SLIDE_TEXT_TYPE_NONE) tw = th = 0;
        if (o > 0) {
            // A text area on the bubble's side already gives it room, so only the rest is added:
            // with o at 70 and a text 50 wide, g is 20. With the text on the other side, or none,
            // the panel grows by the whole o.
            int g = std::max(0, o - (vertical ? tw : th));
            int cy = (r.height - th) / 2, cx = (r.width - tw) / 2;
            // When the panel grows to the left or upwards, its origin moves back and the slide's
            // offset grows by the same amount, so the slide keeps its place in the parent. With
            // the numbers above and the panel at x 100, the panel moves to 80 and the slide starts
            // at 70 inside it: 150, as before.
            switch (m_eBubbleType) {
                case BUBBLE_TYPE_LEFT:
                    if (text == SLIDE_TEXT_TYPE_LEFT) {
                        panel.x -= g; panel.width += g; slide = {g + tw, 0, s, r.height}; area = {g, cy, tw, th};
                    } else {
                        panel.x -= o; panel.width += o; slide = {o, 0, s, r.height};
                        if (text == SLIDE_TEXT_TYPE_RIGHT) area = {o + s, cy, tw, th};
                    }
                    break;
                case BUBBLE_TYPE_RIGHT:
                    if (text == SLIDE_TEXT_TYPE_RIGHT) {
                        panel.width += g; slide = {0, 0, s, r.height}; area = {s, cy, tw, th};
                    } else {
                        panel.width += o; slide = {text == SLIDE_TEXT_TYPE_LEFT ? tw : 0, 0, s, r.height};
                        if (text == SLIDE_TEXT_TYPE_LEFT) area = {0, cy, tw, th};
                    }
                    break;
                case BUBBLE_TYPE_TOP:
                    if (text == SLIDE_TEXT_TYPE_TOP) {
                        panel.y -= g; panel.height += g; slide = {0, g + th, r.width, s}; area = {cx, g, tw, th};
                    } else {
                        panel.y -= o; panel.height += o; slide = {0, o, r.width, s};
                        if (text == SLIDE_TEXT_TYPE_BOTTOM) area = {cx, o + s, tw, th};
                    }
                    break;
                default:   // bottom
                    if (text == SLIDE_TEXT_TYPE_BOTTOM) {
                        panel.height += g; slide = {0, 0, r.width, s}; area = {cx, s, tw, th};
                    } else {
                        panel.height += o; slide = {0, text == SLIDE_TEXT_TYPE_TOP ? th : 0, r.width, s};
                        if (text == SLIDE_TEXT_TYPE_TOP) area = {cx, 0, tw, th};
                    }
                    break;
            }
            if (panel.x < 0 || panel.y < 0 || r.x + panel.width > 480 || r.y + panel.height > 800) {
                SLIDE_LOG(LOG_TYPE_ERROR, "There is no bubble space.");
                return false;
            }
        }
    }
    // The members are written only here, so a refusal above leaves them as Construct set them.
    m_rcPanel = panel;
    m_rcSlide = slide;
    m_rcText = area;
    SLIDE_LOG(LOG_TYPE_DEBUG, "m_rcPanel - x: %d, y: %d, w: %d, h: %d", panel.x, panel.y, panel.width, panel.height);
    SLIDE_LOG(LOG_TYPE_DEBUG, "m_rcSlide - x: %d, y: %d, w: %d, h: %d", slide.x, slide.y, slide.width, slide.height);
    SLIDE_LOG(LOG_TYPE_DEBUG, "m_rcText  - x: %d, y: %d, w: %d, h: %d", area.x, area.y, area.width, area.height);
    return true;
}

// Places the parts that do not depend on the value: icons, bar and touch area. It ends with the
// moving parts, since they are measured from the bar.
void SlideCtrl::LayoutSlide() {
    const Rectangle& s = m_rcSlide;
    int vp = m_nVerticalSlidePadding, hp = m_nHorizontalSlidePadding;
    int gd = m_nSlidePaddingWithDownIcon, gu = m_nSlidePaddingWithUpIcon;
    int dw = m_nDownIconWidth, dh = m_nDownIconHeight, uw = m_nUpIconWidth, uh = m_nUpIconHeight;
    if (Vertical()) {
        int k = WidthOf(BAR_BG_MIDDLE);
        m_rcUpIcon = Rectangle(s.x + hp, s.y + vp, uw, uh);
        m_rcDownIcon = Rectangle(s.x + hp, s.y + s.height - vp - dh, dw, dh);
        // The bar gets what is left between the icons. With a slide 400 high, padding 10, icons of
        // 40 and gaps of 5, it starts at 55 and is 400 - 20 - 45 - 45 = 290 high, ending 5 above
        // the down icon at 350.
        m_rcBar = Rectangle(s.x + (s.width - k) / 2, s.y + vp + uh + gu, k, s.height - 2 * vp - uh - gu - dh - gd);
    } else {
        int k = HeightOf(BAR_BG_MIDDLE);
        m_rcDownIcon = Rectangle(s.x + hp, s.y + vp, dw, dh);
        m_rcUpIcon = Rectangle(s.x + s.width - hp - uw - gu, s.y + vp, uw, uh);
        m_rcBar = Rectangle(s.x + hp + dw + gd, s.y + (s.height - k) / 2, s.width - 2 * hp - dw - gd - uw - gu, k);
    }
    // The touch area is the bar widened by the tolerance on both sides, hence twice in the size: a
    // bar from 55 to 345 with a tolerance of 10 answers from 45 to 355.
    m_rcBarTouch = Rectangle(m_rcBar.x - m_nHorizontalBarTouchError, m_rcBar.y - m_nVerticalBarTouchError,
                             m_rcBar.width + 2 * m_nHorizontalBarTouchError,
                             m_rcBar.height + 2 * m_nVerticalBarTouchError);
    LayoutMovingParts();
}

// Converts a value to its distance in pixels from the minimum end of the bar, rounded up. On a bar
// of 100 pixels with the range 0 to 7, value 3 gives 42.86 and so 43. A range of one value gives 0
// instead of a division by zero.
int SlideCtrl::Offset(int value) const {
    int span = m_ptRange.y - m_ptRange.x;
    if (span == 0) return 0;
    // The product is formed in 64 bits because a large range would overflow an int: 400 pixels
    // times a value of 6000000 is already 2400000000.
    long long length = Vertical() ? m_rcBar.height : m_rcBar.width;
    return static_cast<int>(std::ceil(static_cast<double>(length * (value - m_ptRange.x)) / span));
}

// Recomputes everything that follows the position or the buffer value. It does not ask for a
// redraw; that is left to the callers.
void SlideCtrl::LayoutMovingParts() {
    const Rectangle& t = m_rcBar;
    int bw = WidthOf(BUTTON), bh = HeightOf(BUTTON);
    int BW = WidthOf(BUBBLE), BH = HeightOf(BUBBLE), q = std::min(BW, BH);
    int pos = Offset(m_nPos), buffer = Offset(m_nPosBuffer);
    Point c;
    if (Vertical()) {
        // A vertical slider has its minimum at the bottom, so the offset is subtracted from the
        // lower edge. With the bar at 55, 290 high, and an offset of 145, the button centre lies
        // at 200 and the filled part reaches from there down to 345.
        c = Point(t.x + t.width / 2, t.y + t.height - pos);
        if (m_eBubbleType == BUBBLE_TYPE_LEFT) {
            m_rcBubble = Rectangle(c.x - BW, c.y - BH / 2, BW, BH);
            // The text goes into a square with the bubble's shorter side. For each bubble type it
            // is placed at the end away from the button.
            m_rcBubbleText = Rectangle(m_rcBubble.x, m_rcBubble.y, q, q);
        } else if (m_eBubbleType == BUBBLE_TYPE_RIGHT) {
            m_rcBubble = Rectangle(c.x, c.y - BH / 2, BW, BH);
            m_rcBubbleText = Rectangle(c.x + BW - q, m_rcBubble.y, q, q);
        }
        int f = WidthOf(BAR_MIDDLE), fb = WidthOf(BUFFERING_MIDDLE);
        m_rcBarPos = Rectangle(m_rcSlide.x + (m_rcSlide.width - f) / 2, t.y + t.height - pos, f, pos);
        m_rcBarBuffer = Rectangle(m_rcSlide.x + (m_rcSlide.width - fb) / 2, t.y + t.height - buffer, fb, buffer);
    } else {
        c = Point(t.x + pos, t.y + t.height / 2);
        if (m_eBubbleType == BUBBLE_TYPE_TOP) {
            m_rcBubble = Rectangle(c.x - BW / 2, c.y - BH, BW, BH);
            m_rcBubbleText = Rectangle(m_rcBubble.x, m_rcBubble.y, q, q);
        } else if (m_eBubbleType == BUBBLE_TYPE_BOTTOM) {
            m_rcBubble = Rectangle(c.x - BW / 2, c.y, BW, BH);
            m_rcBubbleText = Rectangle(m_rcBubble.x, c.y + BH - q, q, q);
        }
        int f = HeightOf(BAR_MIDDLE), fb = HeightOf(BUFFERING_MIDDLE);
        m_rcBarPos = Rectangle(t.x, m_rcSlide.y + (m_rcSlide.height - f) / 2, pos, f);
        m_rcBarBuffer = Rectangle(t.x, m_rcSlide.y + (m_rcSlide.height - fb) / 2, buffer, fb);
    }
    m_rcButton = Rectangle(c.x - bw / 2, c.y - bh / 2, bw, bh);
    // The bubble shows the position, so its text is checked here with every move. Without force,
    // an unchanged text costs no new rendering.
    RefreshBubbleText(false);
}

void SlideCtrl::Relayout() {
    LayoutSlide();
    RequestRedraw();
}

// Turns a point into a value, the reverse direction of Offset. The point is first held within the
// bar, so a finger beyond an end gives that end's value. On a horizontal bar at x 20, 200 wide,
// with the range 0 to 100, x 71 gives 25.5, rounded up to 26. A bar without length gives the
// minimum.
int SlideCtrl::GetPosOnTouch(const Point& p) const {
    const Rectangle& t = m_rcBar;
    double span = m_ptRange.y - m_ptRange.x;
    if (Vertical()) {
        if (t.height <= 0) return m_ptRange.x;
        int y = std::clamp(p.y, t.y, t.y + t.height);
        return m_ptRange.x + static_cast<int>(std::ceil((t.y + t.height - y) * span / t.height));
    }
    if (t.width <= 0) return m_ptRange.x;
    int x = std::clamp(p.x, t.x, t.x + t.width);
    return m_ptRange.x + static_cast<int>(std::ceil((x - t.x) * span / t.width));
}

// Besides returning the value, this stores the touch point, held within the bar along the slider
// and left as it is across it.
int SlideCtrl::ValueAt(const Point& p) {
    const Rectangle& t = m_rcBar;
    m_ptTouch = Vertical() ? Point(p.x, std::clamp(p.y, t.y, t.y + t.height))
                           : Point(std::clamp(p.x, t.x, t.x + t.width), p.y);
    return GetPosOnTouch(p);
}

// Empties the listener list, so a listener added before this call is lost and must be added
// afterwards. The control listens to its own touch events.
result SlideCtrl::OnInitializing() {
    m_listeners.clear();
    // Only a starting capacity; more listeners than this still fit.
    m_listeners.reserve(10);
    AddTouchEventListener(*this);
    return E_SUCCESS;
}

result SlideCtrl::OnTerminating() {
    m_listeners.clear();
    ReleaseBitmaps();
    return E_SUCCESS;
}

// Keeps only the address, so a listener must be removed before it is destroyed. One that is added
// twice is called twice, and RemoveListener takes out one entry at a time.
void SlideCtrl::AddListener(const ISlideCtrlEventListener& listener) { m_listeners.push_back(&listener); }

void SlideCtrl::RemoveListener(const ISlideCtrlEventListener& listener) {
    auto at = std::find(m_listeners.begin(), m_listeners.end(), &listener);
    if (at != m_listeners.end()) m_listeners.erase(at);
}

// Calls each listener in the order of registration. Since the loop runs over a copy, a listener
// added during a callback first hears the next event. The list holds const pointers but the
// callbacks may change their object, so a listener must not itself be declared const.
template <class Call>
void SlideCtrl::Notify(Call call) {
    // A copy: a listener may remove itself inside its callback.
    std::vector<const ISlideCtrlEventListener*> listeners = m_listeners;
    for (const ISlideCtrlEventListener* listener : listeners)
        if (listener) call(*const_cast<ISlideCtrlEventListener*>(listener));
}

// A new range puts both the position and the buffer back to the minimum, so the caller sets them
// again after this. Listeners are not told.
void SlideCtrl::SetRange(int min, int max) {
    m_ptRange = Point(min, max);
    m_nPos = m_nPosBuffer = min;
    Relayout();
}

// Limits the value to the range and sends no callback, so a listener may call it without starting
// a loop. During a drag, the next move sets the position from the finger again.
void SlideCtrl::SetPos(int value) {
    value = std::min(std::max(value, m_ptRange.x), m_ptRange.y);
    if (value == m_nPos) return;
    m_nPos = value;
    LayoutMovingParts();
    RequestRedraw();
}

// Does nothing without all three buffering pieces. While the buffering bar is hidden, the value
// and its rectangle are still kept current, and only the redraw is left out.
void SlideCtrl::SetPosBuffer(int value) {
    if (!(Bmp(BUFFERING_START) && Bmp(BUFFERING_MIDDLE) && Bmp(BUFFERING_END))) return;
    value = std::min(std::max(value, m_ptRange.x), m_ptRange.y);
    if (value != m_nPosBuffer) {
        m_nPosBuffer = value;
        LayoutMovingParts();
    }
    if (m_bShowBuffering) RequestRedraw();
}

void SlideCtrl::SetPosBufferPercent(float percent) {
    double span = m_ptRange.y - m_ptRange.x;
    // The percentage is taken of the span and added to the minimum: 25.2 percent of 100 to 300
    // gives 150.4, rounded up to 151. Results outside the range are limited by SetPosBuffer.
    SetPosBuffer(static_cast<int>(std::ceil(span * percent / 100.0 + m_ptRange.x)));
}

void SlideCtrl::SetShowBuffering(bool show) {
    if (show == m_bShowBuffering) return;
    m_bShowBuffering = show;
    RequestRedraw();
}

void SlideCtrl::SetDrawType(SlideDrawType type) {
    if (type == m_eDrawType) return;
    m_eDrawType = type;
    RequestRedraw();
}

// Draws the text once into a bitmap of the given size, so that painting need not lay it out again.
// Empty text, an empty area or a failed step gives null, which means there is nothing to show;
// setting an empty label removes the old one this way.
std::unique_ptr<Bitmap> SlideCtrl::RenderText(const String& text, int width, int height,
                                              const TextInfo& info) const {
    if (text.IsEmpty() || width <= 0 || height <= 0) return nullptr;
    Canvas canvas;
    Qel::Graphics::Font font;
    Qel::Graphics::EnrichedText enriched;
    Qel::Graphics::TextElement element;
    if (canvas.Construct(Rectangle(0, 0, width, height)) != E_SUCCESS ||
        font.Construct(info.m_nFontStyle, info.m_nFontSize) != E_SUCCESS ||
        enriched.Construct(Dimension(width, height)) != E_SUCCESS || element.Construct(text) != E_SUCCESS)
        return nullptr;
    // A fully transparent ground lets whatever lies under the label show through.
    canvas.SetBackgroundColor(Color(0, 0, 0, 0));
    canvas.Clear();
    element.SetFont(font);
    element.SetTextColor(info.m_color);
    enriched.SetHorizontalAlignment(static_cast<Qel::Graphics::TextHorizontalAlignment>(info.m_nHorizontalAlignment));
    enriched.SetVerticalAlignment(static_cast<Qel::Graphics::TextVerticalAlignment>(info.m_nVerticalAlignment));
    enriched.SetTextAbbreviationEnabled(info.m_bAbbreviation);
    enriched.Add(element);
    enriched.Draw(canvas, Point(0, 0));
    // The element is a local object, so it is taken out with false to keep the enriched text from
    // deleting it.
    enriched.RemoveAll(false);
    auto bitmap = std::make_unique<Bitmap>();
    if (bitmap->Construct(canvas, Rectangle(0, 0, width, height)) != E_SUCCESS) return nullptr;
    return bitmap;
}

// Needs the text area settled by Construct. Without a text area the call is ignored and the text
// is not even stored. The force flag renders an unchanged text again after its style has changed.
void SlideCtrl::SetMinText(const String& text, bool force) {
    if (m_eSlideTextType == SLIDE_TEXT_TYPE_NONE || (text == m_strMinText && !force)) return;
    m_strMinText = text;
    bool vertical = m_eSlideTextType <= SLIDE_TEXT_TYPE_RIGHT;
    // The minimum and maximum labels share the text area, each taking half of its length along the
    // slider. An area of 60 by 100 beside a vertical slider gives each label 60 by 50.
    m_pBmpMinText = RenderText(text, vertical ? m_rcText.width : m_rcText.width / 2,
                               vertical ? m_rcText.height / 2 : m_rcText.height, m_minTextInfo);
    RequestRedraw();
}

void SlideCtrl::SetMaxText(const String& text, bool force) {
    if (m_eSlideTextType == SLIDE_TEXT_TYPE_NONE || (text == m_strMaxText && !force)) return;
    m_strMaxText = text;
    bool vertical = m_eSlideTextType <= SLIDE_TEXT_TYPE_RIGHT;
    m_pBmpMaxText = RenderText(text, vertical ? m_rcText.width : m_rcText.width / 2,
                               vertical ? m_rcText.height / 2 : m_rcText.height, m_maxTextInfo);
    RequestRedraw();
}

// Renders the position for the bubble, and only when the string differs or force is set. This
// matters because each layout pass comes through here, even when just a padding has changed.
void SlideCtrl::RefreshBubbleText(bool force) {
    if (m_eBubbleType == BUBBLE_TYPE_NONE) return;
    String text;
    text.Append(m_nPos);
    text.Append(u" ");
    if (text == m_strBubbleText && !force) return;
    m_strBubbleText = text;
    int q = std::min(WidthOf(BUBBLE), HeightOf(BUBBLE));
    m_pBmpBubbleText = RenderText(text, q, q, m_bubbleTextInfo);
}

void SlideCtrl::SetBubbleTextInfo(const TextInfo& info) {
    if (info == m_bubbleTextInfo) return;
    m_bubbleTextInfo = info;
    RefreshBubbleText(true);
    RequestRedraw();
}

void SlideCtrl::SetMinTextInfo(const TextInfo& info) {
    if (info == m_minTextInfo) return;
    m_minTextInfo = info;
    // The text is the same as before, so without force SetMinText would return early and keep the
    // bitmap in the old style.
    SetMinText(m_strMinText, true);
}

void SlideCtrl::SetMaxTextInfo(const TextInfo& info) {
    if (info == m_maxTextInfo) return;
    m_maxTextInfo = info;
    SetMaxText(m_strMaxText, true);
}

// Generates the integer setters. The expression is evaluated first and may limit the value, and
// the comparison uses its result, so a request limited to what is already stored causes no new
// layout.
#define SLIDE_SETTER(name, member, expr)    \
    void SlideCtrl::name(int value) {       \
        int stored = (expr);                \
        if (stored == member) return;       \
        member = stored;                    \
        Relayout();                         \
    }
// A touch tolerance is held to the slide padding in the same direction: with a padding of 10, a
// request for 25 stores 10. The padding in force at that moment counts, so set the paddings before
// the tolerances.
SLIDE_SETTER(SetVerticalBarTouchError, m_nVerticalBarTouchError, std::min(value, m_nVerticalSlidePadding))
SLIDE_SETTER(SetHorizontalBarTouchError, m_nHorizontalBarTouchError, std::min(value, m_nHorizontalSlidePadding))
SLIDE_SETTER(SetSlidePaddingWithUpIcon, m_nSlidePaddingWithUpIcon, value)
SLIDE_SETTER(SetSlidePaddingWithDownIcon, m_nSlidePaddingWithDownIcon, value)
SLIDE_SETTER(SetVerticalSlidePadding, m_nVerticalSlidePadding, value)
SLIDE_SETTER(SetHorizontalSlidePadding, m_nHorizontalSlidePadding, value)
#undef SLIDE_SETTER

void SlideCtrl::OnTouchPressed(const Qel::Ui::Control&, const Point& p, const Qel::Ui::TouchEventInfo&) {
    // The button is tested before the bar because it lies on top of it. Grabbing it does not
    // change the value, whereas a press elsewhere on the bar moves the button to that point.
    if (Hits(m_rcButton, p) && Bmp(BUTTON)) {
        m_bButtonPressed = true;
    } else if (Hits(m_rcBarTouch, p)) {
        // A press on the bar also counts as holding the button, so the finger can go straight on
        // to drag. On release, listeners may then hear both the button release and the bar click.
        m_bBarPressed = m_bButtonPressed = true;
        int value = ValueAt(p);
        if (value != m_nPos) {
            m_nPos = value;
            LayoutMovingParts();
        }
    } else if (Bmp(DOWN_ICON) && Hits(m_rcDownIcon, p)) {
        m_bDownIconPressed = true;
    } else if (Bmp(UP_ICON) && Hits(m_rcUpIcon, p)) {
        m_bUpIconPressed = true;
    } else {
        return;
    }
    m_ptTouch = p;
    // For a press on the bar this already carries the new value. Icons say nothing yet; they
    // report only when released.
    if (m_bButtonPressed) Notify([&](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonPressed(m_nPos); });
    RequestRedraw();
}

void SlideCtrl::OnTouchMoved(const Qel::Ui::Control&, const Point& p, const Qel::Ui::TouchEventInfo&) {
    // Leaving the bar or an icon cancels its click, and coming back does not restore it. A held
    // button stays held wherever the finger goes, with its value limited to the ends of the bar.
    if (m_bBarPressed && !Hits(m_rcBarTouch, p)) m_bBarPressed = false;
    if (m_bDownIconPressed && !Hits(m_rcDownIcon, p)) m_bDownIconPressed = false;
    if (m_bUpIconPressed && !Hits(m_rcUpIcon, p)) m_bUpIconPressed = false;
    if (m_bButtonPressed) {
        int value = ValueAt(p);
        if (value != m_nPos) {
            m_nPos = value;
            // Listeners are called before the layout, so during the callback the value is new but
            // the rectangles are still the old ones. If a listener calls SetPos, the layout that
            // follows uses its value.
            Notify([&](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonMove(m_nPos); });
            LayoutMovingParts();
        }
    }
    RequestRedraw();
}

void SlideCtrl::OnTouchReleased(const Qel::Ui::Control&, const Point& p, const Qel::Ui::TouchEventInfo&) {
    if (!m_bButtonPressed && !m_bBarPressed && !m_bDownIconPressed && !m_bUpIconPressed) return;
    // The value is settled from the last point before the callbacks below, so they report the
    // final position.
    if (m_bButtonPressed || m_bBarPressed) {
        int value = ValueAt(p);
        if (value != m_nPos) {
            m_nPos = value;
            LayoutMovingParts();
        }
    }
    if (m_bButtonPressed) {
        Notify([&](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonRelease(m_nPos); });
        m_bButtonPressed = false;
    }
    if (m_bBarPressed) {
        Notify([&](ISlideCtrlEventListener& l) { l.OnSlideCtrlBarClicked(m_nPos); });
        m_bBarPressed = false;
    }
    // An icon click only reports the current position. Moving the value a step is up to the
    // listener, for instance through SetPos.
    if (m_bDownIconPressed) {
        Notify([&](ISlideCtrlEventListener& l) { l.OnSlideCtrlDownIconClicked(m_nPos); });
        m_bDownIconPressed = false;
    }
    if (m_bUpIconPressed) {
        Notify([&](ISlideCtrlEventListener& l) { l.OnSlideCtrlUpIconClicked(m_nPos); });
        m_bUpIconPressed = false;
    }
    RequestRedraw();
}

// Losing the touch ends a drag like a release, with the value taken from the last point. Bar and
// icon clicks are dropped, since the finger was not lifted on them.
void SlideCtrl::OnTouchFocusOut(const Qel::Ui::Control&, const Point& p, const Qel::Ui::TouchEventInfo&) {
    if (m_bButtonPressed) {
        int value = ValueAt(p);
        if (value != m_nPos) {
            m_nPos = value;
            LayoutMovingParts();
        }
        // Cleared before the callback, so a listener that brings about another focus loss does not
        // cause a second release.
        m_bButtonPressed = false;
        Notify([&](ISlideCtrlEventListener& l) { l.OnSlideCtrlButtonRelease(m_nPos); });
    }
    m_bButtonPressed = m_bBarPressed = m_bDownIconPressed = m_bUpIconPressed = false;
    RequestRedraw();
}

// Long press, double press and focus in are only logged. They leave the pressed flags alone, so
// holding the button still does not end a drag.
void SlideCtrl::OnTouchLongPressed(const Qel::Ui::Control&, const Point&, const Qel::Ui::TouchEventInfo&) {
    SLIDE_LOG(LOG_TYPE_DETAIL, "long press");
}

void SlideCtrl::OnTouchDoublePressed(const Qel::Ui::Control&, const Point&, const Qel::Ui::TouchEventInfo&) {
    SLIDE_LOG(LOG_TYPE_DETAIL, "double press");
}

void SlideCtrl::OnTouchFocusIn(const Qel::Ui::Control&, const Point&, const Qel::Ui::TouchEventInfo&) {
    SLIDE_LOG(LOG_TYPE_DETAIL, "focus in");
}

const Bitmap* SlideCtrl::GetDownIconBitmap() const {
    // An exact comparison is enough, because SetPos and the touch conversion never go below the
    // minimum. After SetRange the position is the minimum, so this holds from the start.
    bool atMin = m_nPos == m_ptRange.x;
    std::initializer_list<int> order =
        atMin ? (m_bDownIconPressed ? std::initializer_list<int>{DOWN_ICON_MIN_PRESSED, DOWN_ICON_MIN,
                                                                 DOWN_ICON_PRESSED, DOWN_ICON}
                                    : std::initializer_list<int>{DOWN_ICON_MIN, DOWN_ICON})
              : (m_bDownIconPressed ? std::initializer_list<int>{DOWN_ICON_PRESSED, DOWN_ICON}
                                    : std::initializer_list<int>{DOWN_ICON});
    for (int slot : order)
        if (Bmp(slot)) return Bmp(slot);
    return nullptr;
}

const Bitmap* SlideCtrl::GetUpIconBitmap() const {
    // With a range of one value this is true together with the minimum test for the down icon, so
    // both icons are then in their end state.
    bool atMax = m_nPos == m_ptRange.y;
    std::initializer_list<int> order =
        atMax ? (m_bUpIconPressed ? std::initializer_list<int>{UP_ICON_MAX_PRESSED, UP_ICON_MAX, UP_ICON_PRESSED,
                                                               UP_ICON}
                                  : std::initializer_list<int>{UP_ICON_MAX, UP_ICON})
              : (m_bUpIconPressed ? std::initializer_list<int>{UP_ICON_PRESSED, UP_ICON}
                                  : std::initializer_list<int>{UP_ICON});
    for (int slot : order)
        if (Bmp(slot)) return Bmp(slot);
    // Null also results once OnTerminating has released the bitmaps, so the caller must be ready
    // for it.
    return nullptr;
}
