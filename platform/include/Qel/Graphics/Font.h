#pragma once
// A font of the one typeface the host ships (DejaVu Sans, plain and bold),
// rendered with FreeType, so text metrics are the same on every machine.
// The size is the line height in pixels: ascent + descent == size, and the
// glyphs are scaled to fit that line. Widths are sums of whole-pixel glyph
// advances without kerning, so the width of a text is the sum of the widths
// of its parts. A font is a small value; copies are independent.
// Fonts may be used from any thread (the glyph store is locked).

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Graphics {

class Font : public Base::Object {
public:
    static constexpr int MIN_SIZE = 1;
    static constexpr int MAX_SIZE = 500;
    static constexpr int DEFAULT_SIZE = 30;

    Font();
    Font(const Font& other) = default;
    Font& operator=(const Font& other) = default;
    ~Font() override;

    // style: a FontStyle value (1 plain, 2 bold); size in pixels (1-500).
    // E_INVALID_ARG for another style or size; E_SYSTEM when the font file
    // cannot be loaded.
    result Construct(int style, int size);
    // Every face name gives the shipped typeface.
    result Construct(const Base::String& fontName, int style, int size);

    // Width (advance sum) and height (the line height, i.e. the size) of the
    // first length characters of text. E_INVALID_STATE before Construct,
    // E_OUT_OF_RANGE when length is negative or beyond the text.
    result GetTextExtent(const Base::String& text, int length, Dimension& dim) const;
    // The advance of one character in pixels (0 before Construct).
    int GetCharWidth(mchar ch) const;

    int GetSize() const { return size_; }
    int GetStyle() const { return style_; }
    bool IsConstructed() const { return size_ > 0; }
    bool IsPlain() const { return style_ == FONT_STYLE_PLAIN; }
    bool IsBold() const { return style_ == FONT_STYLE_BOLD; }
    int GetAscender() const;
    int GetDescender() const;    // positive: pixels below the baseline
    int GetMaxHeight() const { return size_; }
    // The gap between two lines of a wrapped text: the toolkit's labels,
    // message boxes, edit areas and rich-text rows put their lines
    // GetMaxHeight() + GetLeading() apart.
    int GetLeading() const { return size_ / 5; }

    // A line drawn through (strike-out) or under the text.
    void SetStrikeOut(bool strikeOut) { strikeOut_ = strikeOut; }
    bool IsStrikeOut() const { return strikeOut_; }
    void SetUnderline(bool underline) { underline_ = underline; }
    bool IsUnderlined() const { return underline_; }

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

private:
    int style_ = 0;
    int size_ = 0;
    bool strikeOut_ = false;
    bool underline_ = false;
};

}}  // namespace Qel::Graphics
