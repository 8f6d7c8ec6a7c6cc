#pragma once
// Styled text laid out in a box: a sequence of TextElements (each with its
// own font and colours) flowing into lines by the wrap style, aligned in
// the box, with optional abbreviation: when the text needs more lines than
// fit (or, without wrapping, a line is wider than the box) the last shown
// line ends in an ellipsis "…". A "\n" in the text always breaks the line.
// Lines are as high as their tallest element, plus the line space between
// lines. The layout is kept and computed again whenever the box, a setting
// or an element's text, font or links change, so changes show at once
// (Refresh() lays out again in any case). The text elements stay the
// caller's (RemoveAll(true) deletes them). Image elements (Add(bitmap))
// hold a copy of the bitmap, flow in the line like a character as wide as
// the picture, make their line at least as high, and count as one
// character everywhere (GetTextLength, GetTextExtent, line lengths); the
// element counts and indexes of TextElements do not see them.
// Derivable (list elements derive from it). Main thread.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Graphics {

class Bitmap;
class Canvas;
class TextElement;

// A link found at a position (GetLinkInfoFromPosition).
struct LinkInfo {
    LinkType type = LINK_TYPE_NONE;
    Base::String text;    // the characters shown
    Base::String link;    // the address the link points at
};

class EnrichedText : public Base::Object {
public:
    EnrichedText();
    ~EnrichedText() override;
    EnrichedText(const EnrichedText&) = delete;
    EnrichedText& operator=(const EnrichedText&) = delete;

    // A box of the size; E_INVALID_ARG for a negative width or height.
    result Construct(const Dimension& size);

    result Add(TextElement& element);
    result Insert(int index, TextElement& element);
    // Takes the element out; it is deleted only when deleteElement is true.
    result Remove(TextElement& element, bool deleteElement = false);
    result RemoveAt(int index, bool deleteElement = false);
    // Also drops the image elements.
    result RemoveAll(bool deleteElements = false);
    int GetTextElementCount() const;
    TextElement* GetTextElementAt(int index) const;
    // An image element after the last element (the bitmap is copied);
    // E_INVALID_ARG for a bitmap that was never constructed.
    result Add(const Bitmap& bitmap);
    int GetImageElementCount() const;
    // Lays the text out again now.
    result Refresh();

    result SetSize(const Dimension& size);
    result SetSize(int width, int height);
    Dimension GetSize() const { return size_; }
    int GetWidth() const { return size_.width; }
    int GetHeight() const { return size_.height; }

    result SetHorizontalAlignment(TextHorizontalAlignment alignment);
    TextHorizontalAlignment GetHorizontalAlignment() const { return hAlign_; }
    result SetVerticalAlignment(TextVerticalAlignment alignment);
    TextVerticalAlignment GetVerticalAlignment() const { return vAlign_; }
    // Where smaller elements sit within a taller line (default bottom: on a
    // common baseline).
    result SetElementVerticalAlignment(TextVerticalAlignment alignment);
    TextVerticalAlignment GetElementVerticalAlignment() const { return elementVAlign_; }
    result SetTextWrapStyle(TextWrap wrap);
    TextWrap GetTextWrapStyle() const { return wrap_; }
    result SetTextAbbreviationEnabled(bool enable);
    bool IsTextAbbreviationEnabled() const { return abbreviation_; }
    // Extra pixels between lines (0 or more).
    result SetLineSpace(int lineSpace);
    int GetLineSpace() const { return lineSpace_; }

    // Number of characters of all elements.
    int GetTextLength() const;
    // Lines of the whole text at the box width (the box height not applied).
    int GetTotalLineCount() const;
    // Height of all those lines, line spaces included.
    int GetTotalLineHeight() const;
    // Lines that fit in the box (at least one when there is text).
    int GetDisplayLineCount() const;
    // Characters in a line, and the index of its first character
    // (-1 for a line that does not exist).
    int GetLineLength(int lineIndex) const;
    int GetFirstTextIndex(int lineIndex) const;
    // The line that holds a character index (-1 outside the text).
    int GetLineIndex(int textIndex) const;
    // Width of the widest shown line and height of the shown lines.
    result GetTextExtent(Dimension& extent) const;
    Dimension GetTextExtent() const;
    // Characters shown in the box (after abbreviation, the ellipsis not counted).
    int GetDisplayTextLength() const;
    // The characters [start, start + length) measured as one line: extent
    // gets their width (advance sum) and the height of their tallest
    // element; actualLength how many of them, from start, fit in the box
    // width. E_OUT_OF_RANGE for a range outside the text.
    result GetTextExtent(int start, int length, Dimension& extent, int& actualLength) const;

    // The link under a position relative to the box; E_OBJ_NOT_FOUND when none.
    result GetLinkInfoFromPosition(const Point& point, LinkInfo& info) const;

    // Draws the text with the box's top-left at point (Canvas::DrawText).
    result Draw(const Canvas& canvas, const Point& point) const;

private:
    struct Layout;
    struct LayoutKey;
    void ComputeLayout(Layout& out) const;
    // The layout of the present state, computed again only when something
    // that shapes it (box, settings, elements' text, fonts, links) changed.
    const Layout& CurrentLayout() const;
    bool KeyMatches() const;

    // One element in text order: a caller's text element, or an image.
    struct Item {
        TextElement* text = nullptr;
        std::shared_ptr<const Bitmap> image;
    };
    // Position in items_ of the index-th text element (items_.size() past the last).
    std::size_t ItemOfText(int index) const;

    std::vector<Item> items_;
    Dimension size_;
    bool constructed_ = false;
    TextHorizontalAlignment hAlign_ = TEXT_ALIGNMENT_LEFT;
    TextVerticalAlignment vAlign_ = TEXT_ALIGNMENT_TOP;
    TextVerticalAlignment elementVAlign_ = TEXT_ALIGNMENT_BOTTOM;
    TextWrap wrap_ = TEXT_WRAP_WORD_WRAP;
    bool abbreviation_ = false;
    int lineSpace_ = 0;
    mutable std::unique_ptr<Layout> layout_;
    mutable std::unique_ptr<LayoutKey> key_;
};

}}  // namespace Qel::Graphics
