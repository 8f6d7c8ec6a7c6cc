#pragma once
// Draws the toolkit's shapes and texts on the frame's canvas, in screen
// coordinates, within a stack of clip rectangles. Every control paints
// through it, so the drawing primitives live in one place.

#include <string>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/UiTypes.h"

namespace Qel { namespace Graphics { class EnrichedText; } }

namespace Qel { namespace Ui {

class Control;
class TextRecorder;

// Width in pixels of the text in the toolkit's font of that size.
int MeasureTextWidth(const Base::String& text, int size, bool bold = false);
// Whether the text holds a line break.
bool HasLineBreak(const Base::String& text);
// Height in pixels of the text wrapped into that width as WrappedText lays it out.
int MeasureWrappedHeight(const Base::String& text, int size, int width, bool bold = false);

// The colour of a disabled text on the background: the preferred grey when
// it stands out enough (2.5:1, above the report's floor for dimmed texts),
// else the grey nearest the background that does.
Graphics::Color DimmedTextColor(const Graphics::Color& preferred, const Graphics::Color& background);

class UiPainter {
public:
    explicit UiPainter(Graphics::Canvas& canvas);
    // Draws nothing: writes into colours the colour of each text and fill
    // the paint makes, in order (what a person sees change when a text alone
    // turns pale). Controls' own drawing callbacks are not called.
    UiPainter(Graphics::Canvas& canvas, std::string& colours);
    ~UiPainter();

    // Narrows drawing to the intersection with the current clip.
    void PushClip(const Graphics::Rectangle& screen);
    void PopClip();
    Graphics::Rectangle GetClip() const { return clips_.back(); }
    bool IsClippedAway(const Graphics::Rectangle& screen) const;
    // Clipped away, and no report records this paint: painting it can be skipped.
    bool CanSkip(const Graphics::Rectangle& screen) const { return !IsRecording() && IsClippedAway(screen); }

    void Fill(const Graphics::Rectangle& screen, const Graphics::Color& color);
    void Outline(const Graphics::Rectangle& screen, const Graphics::Color& color, int width = 1);
    void Line(const Graphics::Point& from, const Graphics::Point& to, const Graphics::Color& color);
    // One line of text placed in the box; cut with "..." when too wide.
    // abbreviate says the control means its text to end so (a sliding row
    // text, an edit field scrolling along its text): the readable-text report
    // then counts the "..." as asked for.
    void Text(const Graphics::Rectangle& box, const Base::String& text, int size, const Graphics::Color& color,
              HorizontalAlignment h = ALIGNMENT_LEFT, VerticalAlignment v = ALIGNMENT_MIDDLE, bool bold = false,
              bool abbreviate = false);
    // Text broken at its line breaks: the block of lines placed in the box as
    // v says, each line as h says and cut with "..." when too wide. The
    // report judges each line as drawn; lines outside the box are drawn
    // too, for it to find cut. A text without a break is one Text.
    void Lines(const Graphics::Rectangle& box, const Base::String& text, int size, const Graphics::Color& color,
               HorizontalAlignment h = ALIGNMENT_CENTER, VerticalAlignment v = ALIGNMENT_MIDDLE, bool bold = false);
    // Whether every line of the text is at most width wide and the block
    // Lines draws of them at most height high.
    bool LinesFit(const Base::String& text, int size, bool bold, int width, int height);
    // Text wrapped at words onto as many lines as fit in the box (abbreviate:
    // the lines that do not fit are meant to be scrolled to).
    void WrappedText(const Graphics::Rectangle& box, const Base::String& text, int size, const Graphics::Color& color,
                     HorizontalAlignment h = ALIGNMENT_LEFT, bool bold = false, bool abbreviate = false);
    void Image(const Graphics::Rectangle& box, const Graphics::Bitmap& bitmap);
    // The sign that a viewport shows part of a taller content: a rounded
    // thumb at the right edge of its area, as long as the share in view and
    // where the view stands (offset: the content's pixels above the view).
    // A translucent tint darker or lighter than what lies under it, so a
    // text it passes over is tinted, not covered. The readable-text report
    // takes the viewport's edge for a scrolling one only where it sees this.
    void ScrollBar(const Control& viewport, const Graphics::Rectangle& area, int offset, int content);
    void Enriched(const Graphics::Rectangle& box, const Graphics::EnrichedText& text);
    int TextWidth(const Base::String& text, int size, bool bold = false);
    // The height of one line of WrappedText.
    int LineHeight(int size, bool bold = false);
    // Whether the text is at most width wide (measured no further than that).
    bool Fits(const Base::String& text, int size, bool bold, int width);

    Graphics::Canvas& GetCanvas() { return canvas_; }

    // The readable-text report (TextRecorder) records this paint: controls
    // clipped away are painted too, with nothing to draw on, so that their
    // texts can be reported as cut or covered.
    // Tracing colours records every paint as well.
    bool IsRecording() const { return recorder_ != nullptr || colours_ != nullptr; }
    bool TracesColours() const { return colours_ != nullptr; }
    TextRecorder* GetRecorder() const { return recorder_; }

    // Who paints, for the report: a control from here to the end of the
    // scope (within its bounds, or the area given), and a part of it.
    class ControlScope {
    public:
        ControlScope(UiPainter& painter, const Control& control);
        ControlScope(UiPainter& painter, const Control& control, const Graphics::Rectangle& area);
        ~ControlScope();
        // The control's own drawing callback runs next.
        void DrawCallback(const Control& control);
        ControlScope(const ControlScope&) = delete;
        ControlScope& operator=(const ControlScope&) = delete;

    private:
        TextRecorder* recorder_;
        UiPainter& painter_;
    };
    class PartScope {
    public:
        // inactive: a disabled part (its texts need no contrast).
        PartScope(UiPainter& painter, const std::string& part, bool inactive = false);
        ~PartScope();
        PartScope(const PartScope&) = delete;
        PartScope& operator=(const PartScope&) = delete;

    private:
        TextRecorder* recorder_;
    };

private:
    void ApplyClip();
    void Trace(const Graphics::Color& color);

    Graphics::Canvas& canvas_;
    std::vector<Graphics::Rectangle> clips_;
    TextRecorder* recorder_ = nullptr;
    std::string* colours_ = nullptr;
};

}}  // namespace Qel::Ui
