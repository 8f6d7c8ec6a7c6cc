/*
 * Paints fills, outlines, text, bitmaps and scroll bars onto a canvas, inside a stack of nested
 * clip rectangles whose top entry is the one set on the canvas. Text is measured with cached
 * fonts; the multi-line methods split it and hand each line to the single-line one, which shortens
 * and aligns it. When a text recorder is current, text drawing is bracketed by begin and end calls
 * and is carried out even under an empty clip. A painter built with a string starts with an empty
 * clip and appends the colours it is asked for. Clip pushes need matching pops, and destruction
 * gives the canvas its full clip back.
 */
#include "ui/UiPainter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Control.h"
#include "graphics/TextContrast.h"
#include "graphics/TextFit.h"
#include "ui/TextRecorder.h"

namespace Qel { namespace Ui {

using Graphics::Color;
using Graphics::Font;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
// Fonts are costly to construct; every size and weight the toolkit uses is
// made once and kept for the process (main thread only).
const Font* CachedFont(int size, bool bold) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Font>> cache;
    // Clamped before the lookup, so all sizes beyond a limit share the one entry of that limit.
    if (size < Font::MIN_SIZE) size = Font::MIN_SIZE;
    if (size > Font::MAX_SIZE) size = Font::MAX_SIZE;
    auto& slot = cache[{size, bold}];
    if (!slot) {
        slot = std::make_unique<Font>();
        if (IsFailed(slot->Construct(bold ? Graphics::FONT_STYLE_BOLD : Graphics::FONT_STYLE_PLAIN, size))) {
            // The slot stays in the map as null, so the next call for this size and weight tries
            // again; callers have to handle a null font.
            slot.reset();
            return nullptr;
        }
    }
    return slot.get();
}

// The width of the first length characters, or 0 when the font cannot measure them.
int Width(const Font& font, const Base::String& text, int length) {
    Graphics::Dimension d;
    if (IsFailed(font.GetTextExtent(text, length, d))) return 0;
    return d.width;
}

// Whether a line break stands between two texts that are not blank: drawn
// on one line, they run together.
bool JoinsLines(const Base::String& text) {
    const int length = text.GetLength();
    bool before = false;
    for (int i = 0; i < length; ++i) {
        if (text[i] == u'\n') {
            if (!before) continue;
            // The first break after visible text settles the answer, as later breaks only matter
            // if something visible follows this one. "a\n b" gives true; "\na" and "a\n\n" give
            // false.
            for (int j = i + 1; j < length; ++j)
                if (text[j] != u'\n' && text[j] != u'\r' && text[j] != u' ') return true;
            return false;
        }
        if (text[i] != u'\r' && text[i] != u' ') before = true;
    }
    return false;
}

// The height of one line of wrapped text.
int LineStep(const Font& font) { return font.GetMaxHeight() + font.GetLeading(); }

// The end of the line of wrapped text that starts at start in a box of that
// width (at its last blank before what does not fit, or at what does not
// fit), and where the line after it starts.
int LineEnd(const Font& font, const Base::String& text, int start, int width, int& next) {
    const int length = text.GetLength();
    // Take characters while they fit (adding their advances: a line costs
    // its own length); break at the last blank if any.
    int end = start;
    int lastBlank = -1;
    int lineWidth = 0;
    while (end < length && text[end] != u'\n') {
        int units = 1;
        int advance = Graphics::AdvanceAt(font, text.GetPointer(), length, end, units);
        // The end > start test lets the first character through even when it is wider than the
        // box. Without it the line would be empty, next would equal start, and the callers' loops
        // would never finish.
        if (lineWidth + advance > width && end > start) break;
        lineWidth += advance;
        if (text[end] == u' ') lastBlank = end;
        end += units;
    }
    int lineEnd = end;
    // A blank at start itself does not count, since breaking there would give an empty line. With
    // advances of 10 and a width of 50, "ab cdef" stops at index 5, goes back to the blank at 2
    // and yields "ab"; next becomes 3, so "cdef" follows.
    if (end < length && text[end] != u'\n' && lastBlank > start) lineEnd = lastBlank;
    next = lineEnd;
    // Swallows the blanks at the break and at most one newline. Blanks after that newline stay as
    // indentation, and a second newline becomes an empty line of its own: "a\n\nb" gives "a", ""
    // and "b".
    while (next < length && (text[next] == u' ' || text[next] == u'\n')) {
        bool newline = text[next] == u'\n';
        ++next;
        if (newline) break;
    }
    return lineEnd;
}
}  // namespace

UiPainter::UiPainter(Graphics::Canvas& canvas) : canvas_(canvas), recorder_(TextRecorder::Current()) {
    // The bottom entry is never popped, so clips_.back() is valid for the painter's whole life.
    clips_.push_back(Rectangle(0, 0, canvas.GetWidth(), canvas.GetHeight()));
    ApplyClip();
    // The screen's texts are seen as they are drawn, or not at all.
    canvas.SetTextBaking(false);
    if (recorder_) recorder_->Attach(canvas, clips_.back());
}

// Lists colours rather than painting: with an empty base clip, which no push can widen, Fill and
// Outline return right after tracing. The string is held by pointer and must outlive the painter.
UiPainter::UiPainter(Graphics::Canvas& canvas, std::string& colours) : canvas_(canvas), colours_(&colours) {
    clips_.push_back(Rectangle(0, 0, 0, 0));
    ApplyClip();
}

void UiPainter::Trace(const Color& color) {
    // A space, '#', eight hex digits and the terminator take 11 bytes. Callers check colours_
    // first, as it is dereferenced here without a test.
    char hex[12];
    std::snprintf(hex, sizeof hex, " #%08X", static_cast<unsigned>(color.GetRGB32()));
    *colours_ += hex;
}

UiPainter::~UiPainter() {
    if (recorder_) recorder_->Detach();
    canvas_.SetClipBounds(Rectangle(0, 0, canvas_.GetWidth(), canvas_.GetHeight()));
}

void UiPainter::PushClip(const Rectangle& screen) {
    // Intersecting with the current top means a nested clip can only shrink the visible area,
    // whatever its caller passes. The recorder is given the rectangle as requested, not the
    // intersection.
    Rectangle c = clips_.back().GetIntersection(screen);
    clips_.push_back(c);
    ApplyClip();
    if (recorder_) recorder_->PushClip(screen);
}

void UiPainter::PopClip() {
    // A pop with only the base left is ignored, and the recorder is not told of it, so its clip
    // calls stay paired.
    if (clips_.size() > 1) {
        clips_.pop_back();
        if (recorder_) recorder_->PopClip();
    }
    ApplyClip();
}

// The area is cut to the clip in force at construction, so a clip pushed later does not narrow it.
// Entering and leaving follow the scope's lifetime, which keeps them paired on early returns too.
UiPainter::ControlScope::ControlScope(UiPainter& painter, const Control& control)
    : ControlScope(painter, control, control.GetAbsoluteBounds().GetIntersection(painter.GetClip())) {}

UiPainter::ControlScope::ControlScope(UiPainter& painter, const Control& control, const Rectangle& area)
    : recorder_(painter.recorder_), painter_(painter) {
    if (recorder_) recorder_->EnterControl(control, area);
}

UiPainter::ControlScope::~ControlScope() {
    if (recorder_) recorder_->LeaveControl();
}

void UiPainter::ControlScope::DrawCallback(const Control& control) {
    if (recorder_) recorder_->DrawCallback(control, control.GetAbsoluteBounds().GetIntersection(painter_.GetClip()));
}

UiPainter::PartScope::PartScope(UiPainter& painter, const std::string& part, bool inactive)
    : recorder_(painter.recorder_) {
    if (recorder_) recorder_->EnterPart(part, inactive);
}

UiPainter::PartScope::~PartScope() {
    if (recorder_) recorder_->LeavePart();
}

bool UiPainter::IsClippedAway(const Rectangle& screen) const {
    // Testing the top entry is enough, because each entry already lies within the ones below it.
    return screen.IsEmpty() || !clips_.back().IsIntersected(screen);
}

void UiPainter::ApplyClip() {
    const Rectangle& c = clips_.back();
    // An empty clip still has to block drawing: a zero-sized clip does.
    canvas_.SetClipBounds(c.IsEmpty() ? Rectangle(0, 0, 0, 0) : c);
}

void UiPainter::Fill(const Rectangle& screen, const Color& color) {
    // Traced before the clip test, since a colour-listing painter always has an empty clip and
    // would otherwise list nothing.
    if (colours_) Trace(color);
    if (clips_.back().IsEmpty()) return;
    canvas_.FillRectangle(color, screen);
}

void UiPainter::Outline(const Rectangle& screen, const Color& color, int width) {
    if (colours_) Trace(color);
    if (clips_.back().IsEmpty()) return;
    for (int i = 0; i < width; ++i) {
        // Each ring lies one pixel further in: for a 100 by 50 box the second is 98 by 48. The
        // loop ends once a ring has no area left, so a width too large for the box just fills it.
        Rectangle r(screen.x + i, screen.y + i, screen.width - 2 * i, screen.height - 2 * i);
        if (r.IsEmpty()) break;
        Fill(Rectangle(r.x, r.y, r.width, 1), color);
        Fill(Rectangle(r.x, r.y + r.height - 1, r.width, 1), color);
        Fill(Rectangle(r.x, r.y, 1, r.height), color);
        Fill(Rectangle(r.x + r.width - 1, r.y, 1, r.height), color);
    }
}

void UiPainter::Line(const Point& from, const Point& to, const Color& color) {
    if (clips_.back().IsEmpty()) return;
    canvas_.SetForegroundColor(color);
    canvas_.SetLineWidth(1);
    canvas_.DrawLine(from, to);
}

int MeasureTextWidth(const Base::String& text, int size, bool bold) {
    const Font* font = CachedFont(size, bold);
    return font ? Width(*font, text, text.GetLength()) : 0;
}

Color DimmedTextColor(const Color& preferred, const Color& background) {
    constexpr double kDimmed = 2.5;
    // Contrast is judged on the colour channels alone, with alpha forced to full. A preferred
    // colour that passes is returned with its own alpha.
    auto opaque = [](const Color& c) { return 0xFF000000u | (c.GetRGB32() & 0x00FFFFFFu); };
    const std::uint32_t back = opaque(background);
    if (Graphics::ContrastRatio(opaque(preferred), back) >= kDimmed) return preferred;
    // From the far end of the side with more room towards the background:
    // the last grey that still stands out enough.
    const bool darker = Graphics::ContrastRatio(0xFF000000u, back) > Graphics::ContrastRatio(0xFFFFFFFFu, back);
    Color best = darker ? Color(Color::COLOR_BLACK) : Color(Color::COLOR_WHITE);
    for (int i = 0; i < 256; ++i) {
        // Walks from black upwards (0, 1, 2) or from white downwards (255, 254, 253), so contrast
        // falls at the approach to the background and the first failing grey ends the search. If
        // even the first fails, best is still plain black or white.
        const int v = darker ? i : 255 - i;
        const Color grey(v, v, v);
        if (Graphics::ContrastRatio(opaque(grey), back) < kDimmed) break;
        best = grey;
    }
    return best;
}

int UiPainter::TextWidth(const Base::String& text, int size, bool bold) { return MeasureTextWidth(text, size, bold); }

int UiPainter::LineHeight(int size, bool bold) {
    const Font* font = CachedFont(size, bold);
    return font ? LineStep(*font) : size;
}

int MeasureWrappedHeight(const Base::String& text, int size, int width, bool bold) {
    const Font* font = CachedFont(size, bold);
    if (!font || text.IsEmpty()) return 0;
    int lines = 0;
    // start is passed by value as the line's beginning and by reference as next, so each call
    // moves the loop to the following line. A newline at the very end adds no line: "a\n" counts
    // as one.
    for (int start = 0; start < text.GetLength(); ++lines) LineEnd(*font, text, start, width, start);
    return lines * LineStep(*font);
}

bool UiPainter::Fits(const Base::String& text, int size, bool bold, int width) {
    const Font* font = CachedFont(size, bold);
    // Without a font nothing fits, so the answer is false.
    return font && Graphics::FitText(*font, text.GetPointer(), text.GetLength(), width).whole;
}

void UiPainter::Text(const Rectangle& box, const Base::String& text, int size, const Color& color,
                     HorizontalAlignment h, VerticalAlignment v, bool bold, bool abbreviate) {
    if (colours_ && !text.IsEmpty()) Trace(color);
    // A recorded paint lays out even what it cannot draw, for the report.
    if (text.IsEmpty() || (clips_.back().IsEmpty() && !recorder_)) return;
    const Font* font = CachedFont(size, bold);
    if (!font) return;
    // Measured from the start only as far as the box reaches: a text of a
    // megabyte costs what one line of it does.
    const int limit = box.width > 0 ? box.width : INT_MAX;
    Graphics::TextFit fit = Graphics::FitText(*font, text.GetPointer(), text.GetLength(), limit);
    Base::String shown;
    int width = fit.width;
    bool shortened = false;
    if (fit.whole || box.width <= 0) {
        shown = text;
    } else {
        // Cut at the last character that leaves room for the ellipsis.
        const Base::String dots("...");
        int dotsWidth = Width(*font, dots, dots.GetLength());
        // Only the part that already fitted is measured again, against what the dots leave over:
        // in a box of 100 with dots 12 wide, the text gets 88.
        Graphics::TextFit cut = Graphics::FitText(*font, text.GetPointer(), fit.length, box.width - dotsWidth);
        text.SubString(0, cut.length, shown);
        shown.Append(dots);
        width = cut.width + dotsWidth;
        shortened = true;
    }
    int x = box.x;
    if (h == ALIGNMENT_CENTER) x = box.x + (box.width - width) / 2;
    else if (h == ALIGNMENT_RIGHT) x = box.x + box.width - width;
    int y = box.y;
    // Centred by font size, not by line height: size 16 in a height of 40 starts 12 below the top.
    if (v == ALIGNMENT_MIDDLE) y = box.y + (box.height - size) / 2;
    else if (v == ALIGNMENT_BOTTOM) y = box.y + box.height - size;
    // Called after all early returns, so each BeginText meets its EndText. The recorder gets the
    // full text, while the canvas gets the possibly shortened one.
    if (recorder_) recorder_->BeginText(box, text, abbreviate);
    canvas_.SetFont(*font);
    canvas_.SetForegroundColor(color);
    canvas_.DrawText(Point(x, y), shown);
    if (recorder_) recorder_->EndText(shortened, false, JoinsLines(text));
}

namespace {
// The text's lines, split at its line breaks (a break of "\r\n" counts once).
std::vector<Base::String> SplitLines(const Base::String& text) {
    std::vector<Base::String> lines;
    const int length = text.GetLength();
    int start = 0;
    // Runs one step past the last character so that the final line is added too. The result
    // therefore has at least one entry, and "a\n" gives "a" and an empty line.
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != u'\n') continue;
        // The i > start test keeps an empty line from looking back into the line before it.
        int end = i > start && text[i - 1] == u'\r' ? i - 1 : i;
        Base::String line;
        text.SubString(start, end - start, line);
        lines.push_back(line);
        start = i + 1;
    }
    return lines;
}
}  // namespace

bool HasLineBreak(const Base::String& text) {
    int at = -1;
    return !IsFailed(text.IndexOf(u'\n', 0, at)) && at >= 0;
}

bool UiPainter::LinesFit(const Base::String& text, int size, bool bold, int width, int height) {
    const std::vector<Base::String> lines = SplitLines(text);
    // The last line counts with its size only, as in Lines: three lines of size 16 with a step of
    // 20 need 56, not 60.
    if ((static_cast<int>(lines.size()) - 1) * LineHeight(size, bold) + size > height) return false;
    for (const Base::String& line : lines)
        if (!Fits(line, size, bold, width)) return false;
    return true;
}

void UiPainter::Lines(const Rectangle& box, const Base::String& text, int size, const Color& color,
                      HorizontalAlignment h, VerticalAlignment v, bool bold) {
    if (!HasLineBreak(text)) {
        Text(box, text, size, color, h, v, bold);
        return;
    }
    if (colours_ && !text.IsEmpty()) Trace(color);
    if (clips_.back().IsEmpty() && !recorder_) return;
    const std::vector<Base::String> lines = SplitLines(text);
    const int step = LineHeight(size, bold);
    // A line is placed as Text places one: its size from the top of its row.
    const int height = (static_cast<int>(lines.size()) - 1) * step + size;
    int y = box.y;
    if (v == ALIGNMENT_MIDDLE) y = box.y + (box.height - height) / 2;
    else if (v == ALIGNMENT_BOTTOM) y = box.y + box.height - height;
    // Opens a record for the whole text; the Text calls below open and close their own for each
    // line inside it.
    if (recorder_) recorder_->BeginText(box, text, false);
    for (const Base::String& line : lines) {
        Text(Rectangle(box.x, y, box.width, size), line, size, color, h, ALIGNMENT_TOP, bold);
        // Empty lines advance too, although Text draws nothing for them, so blank rows keep their
        // height.
        y += step;
    }
    if (recorder_) recorder_->EndText(false, false);
}

void UiPainter::WrappedText(const Rectangle& box, const Base::String& text, int size, const Color& color,
                            HorizontalAlignment h, bool bold, bool abbreviate) {
    if (colours_ && !text.IsEmpty()) Trace(color);
    if (text.IsEmpty() || (clips_.back().IsEmpty() && !recorder_)) return;
    const Font* font = CachedFont(size, bold);
    if (!font) return;
    if (recorder_) recorder_->BeginText(box, text, abbreviate);
    const int lineHeight = LineStep(*font);
    int y = box.y;
    int start = 0;
    const int length = text.GetLength();
    // A line is drawn if its top lies inside the box, so the last may reach past the bottom: a
    // height of 50 with lines of 20 draws three, at 0, 20 and 40. The clip decides what shows of
    // the overhang.
    while (start < length && y < box.y + box.height) {
        int next = start;
        const int lineEnd = LineEnd(*font, text, start, box.width, next);
        Base::String line;
        text.SubString(start, lineEnd - start, line);
        Text(Rectangle(box.x, y, box.width, lineHeight), line, size, color, h, ALIGNMENT_TOP, bold);
        y += lineHeight;
        start = next;
    }
    if (recorder_) {
        // Lines that did not fit in the box are not shown at all.
        int rest = start;
        while (rest < length && (text[rest] == u' ' || text[rest] == u'\n')) ++rest;
        recorder_->EndText(false, rest < length);
    }
}

void UiPainter::Image(const Rectangle& box, const Graphics::Bitmap& bitmap) {
    // A recorded paint draws even where nothing shows, for the texts baked into the bitmap.
    if ((clips_.back().IsEmpty() && !recorder_) || bitmap.GetWidth() <= 0) return;
    // A bitmap of exactly the box's size is drawn at its corner; any other is drawn into the box's
    // rectangle.
    if (bitmap.GetWidth() == box.width && bitmap.GetHeight() == box.height)
        canvas_.DrawBitmap(box.GetTopLeft(), bitmap);
    else
        canvas_.DrawBitmap(box, bitmap);
}

void UiPainter::ScrollBar(const Control& viewport, const Rectangle& area, int offset, int content) {
    // Leaving when the content fits also keeps content - area.height above zero for the division
    // below.
    if (content <= area.height || area.height <= 0 || clips_.back().IsEmpty()) return;
    constexpr int kWidth = 6, kInset = 2, kShortest = 32;
    // The thumb takes the share of the area that the area takes of the content: 200 high over 800
    // gives 50. The lower bound is capped at the area's height, because std::clamp needs its
    // bounds in order; the products are 64-bit to avoid overflow.
    const int length = std::clamp(static_cast<int>(static_cast<long long>(area.height) * area.height / content),
                                  std::min(kShortest, area.height), area.height);
    const int travel = area.height - length;
    // Maps the offset onto the free travel. With 200 over 800, travel is 150 and the largest
    // offset 600, so offset 300 puts the thumb 75 down. Offsets out of range stop at the ends.
    const int y = area.y + static_cast<int>(static_cast<long long>(travel) * std::clamp(offset, 0, content - area.height) /
                                            (content - area.height));
    const Rectangle thumb(area.x + area.width - kWidth - kInset, y, kWidth, length);
    // Dark over a light background, light over a dark one.
    const std::uint32_t under = canvas_.GetRawPixel(thumb.x + kWidth / 2, thumb.y + length / 2);
    // A weighted brightness from 0 to 255, with red, green and blue counting 3, 6 and 1 tenths. A
    // mid grey of 0x80 gives 128, which is not above the threshold and so gets the light tint.
    const int light = static_cast<int>(((under >> 16) & 0xFF) * 3 + ((under >> 8) & 0xFF) * 6 + (under & 0xFF)) / 10;
    const Color tint = light > 0x80 ? Color(0x40, 0x40, 0x40, 0xA0) : Color(0xE0, 0xE0, 0xE0, 0xA0);
    if (recorder_) recorder_->BeginScrollSign(viewport, thumb);
    canvas_.FillRoundRectangle(tint, thumb, Graphics::Dimension(kWidth, kWidth));
    if (recorder_) recorder_->EndScrollSign();
}

void UiPainter::Enriched(const Rectangle& box, const Graphics::EnrichedText& text) {
    if (clips_.back().IsEmpty() && !recorder_) return;
    // Only the box's top left corner is used; its width and height do not limit the text here.
    canvas_.DrawText(box.GetTopLeft(), text);
}

}}  // namespace Qel::Ui
