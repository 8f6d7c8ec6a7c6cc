#pragma once
// Draws the toolkit's shapes and texts on the frame's canvas, in screen
// coordinates, within a stack of clip rectangles. Every control paints
// through it, so the drawing primitives live in one place.

#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/UiTypes.h"

namespace Qel { namespace Graphics { class EnrichedText; } }

namespace Qel { namespace Ui {

// Width in pixels of the text in the toolkit's font of that size.
int MeasureTextWidth(const Base::String& text, int size, bool bold = false);

class UiPainter {
public:
    explicit UiPainter(Graphics::Canvas& canvas);
    ~UiPainter();

    // Narrows drawing to the intersection with the current clip.
    void PushClip(const Graphics::Rectangle& screen);
    void PopClip();
    Graphics::Rectangle GetClip() const { return clips_.back(); }
    bool IsClippedAway(const Graphics::Rectangle& screen) const;

    void Fill(const Graphics::Rectangle& screen, const Graphics::Color& color);
    void Outline(const Graphics::Rectangle& screen, const Graphics::Color& color, int width = 1);
    void Line(const Graphics::Point& from, const Graphics::Point& to, const Graphics::Color& color);
    // One line of text placed in the box; cut with "..." when too wide.
    void Text(const Graphics::Rectangle& box, const Base::String& text, int size, const Graphics::Color& color,
              HorizontalAlignment h = ALIGNMENT_LEFT, VerticalAlignment v = ALIGNMENT_MIDDLE, bool bold = false);
    // Text wrapped at words onto as many lines as fit in the box.
    void WrappedText(const Graphics::Rectangle& box, const Base::String& text, int size, const Graphics::Color& color,
                     HorizontalAlignment h = ALIGNMENT_LEFT, bool bold = false);
    void Image(const Graphics::Rectangle& box, const Graphics::Bitmap& bitmap);
    void Enriched(const Graphics::Rectangle& box, const Graphics::EnrichedText& text);
    int TextWidth(const Base::String& text, int size, bool bold = false);

    Graphics::Canvas& GetCanvas() { return canvas_; }

private:
    void ApplyClip();

    Graphics::Canvas& canvas_;
    std::vector<Graphics::Rectangle> clips_;
};

}}  // namespace Qel::Ui
