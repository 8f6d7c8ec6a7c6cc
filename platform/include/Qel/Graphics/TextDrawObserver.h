#pragma once
// Host side: learns of every text drawn into a canvas's pixels, for the UI
// toolkit's readable-text report. An observer set on a canvas watches its
// pixel surface, so it hears of the texts of every view made of that canvas
// (the controls' canvases, an enriched text's box) too. Rectangles are in
// the surface's pixels (the screen for the frame's canvas). Main thread.
// Texts drawn where no observer watches (an off-screen canvas) are kept with
// the pixels; a bitmap made of them carries them, and drawing that bitmap
// where an observer watches tells it of them as baked runs.

#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Graphics {

// One line of glyphs in one font and colour.
struct TextRunInfo {
    Base::String text;        // the characters of the run
    Rectangle line;           // pen start to pen end, line top to line top + font size
    Rectangle clip;           // what the run may touch
    Rectangle ink;            // the glyphs' boxes together
    int inkPixels = 0;        // glyph pixels of at least half coverage
    int inkShown = 0;         // of those, the ones inside the clip
    // Those ink pixels as cells of a maskWidth x maskHeight grid laid over
    // `ink`, row after row (one cell a pixel unless a baked run was drawn
    // scaled); every ink pixel of a run drawn here, only those its picture
    // still shows of a baked run.
    int maskWidth = 0;
    int maskHeight = 0;
    std::vector<bool> mask;
    std::vector<Rectangle> glyphs;   // each drawn glyph's box, in the order drawn
    Color color;
    float contrast = 0;       // of a baked run, measured from the pixels it was drawn on (0: none show)
};

// An enriched text: its box, all its characters and how many of them show.
struct TextBlockInfo {
    Base::String text;
    Rectangle box;
    int shownLength = 0;      // characters shown (an ellipsis not counted)
    bool ellipsis = false;    // a shown line ends in an ellipsis
    bool abbreviationAsked = false;
};

class TextDrawObserver {
public:
    virtual ~TextDrawObserver() = default;
    // Around the runs of one enriched text.
    virtual void OnTextBlockBegin(const TextBlockInfo& block) {}
    virtual void OnTextBlockEnd() {}
    // Before the run changes any pixel, and after.
    virtual void OnTextRunBegin(const TextRunInfo& run) = 0;
    virtual void OnTextRunEnd(const TextRunInfo& run) = 0;
    // A bitmap carrying baked texts is drawn: its runs where they land (their
    // contrast measured), before its pixels are written, and after.
    virtual void OnBakedTextBegin(const std::vector<TextRunInfo>& runs) {}
    virtual void OnBakedTextEnd() {}
};

}}  // namespace Qel::Graphics
