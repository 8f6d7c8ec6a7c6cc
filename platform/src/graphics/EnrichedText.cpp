/*
 * Lays out a sequence of text elements and pictures in a box, draws it, and answers questions
 * about its lines, extents and links. Line queries and Draw go through CurrentLayout, which
 * rebuilds the layout when the recorded key no longer matches the present state. A rebuild gathers
 * one entry per UTF-16 unit, breaks the entries into lines, counts the lines that fit and, if
 * asked, cuts lines with an ellipsis; each step reads what the one before left. WrappedTextHeight
 * runs the same steps, without the cutting, on a single string in one font.
 */
#include "Qel/Graphics/EnrichedText.h"

#include <algorithm>
#include <limits>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/TextDrawObserver.h"
#include "Qel/Graphics/TextElement.h"
#include "graphics/GlyphCache.h"
#include "graphics/LinkDetector.h"
#include "graphics/WrappedText.h"

namespace Qel { namespace Graphics {

namespace {

constexpr char16_t kEllipsis = 0x2026;
constexpr char16_t kObjectReplacement = 0xFFFC;   // an image element's place in the text

// Records the error as the last result and hands it back, so a caller can do both in one return
// statement.
result Fail(result r) {
    SetLastResult(r);
    return r;
}

// Blanks give word wrap its break points and are trimmed at line ends. A "\n" is not among them:
// BreakLines handles it as the end of a paragraph.
bool IsBlank(char16_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

// Characters with their advances broken into lines: what an EnrichedText
// lays out, and what WrappedTextHeight measures.
struct EnrichedLines {
    // Entry i describes UTF-16 unit i of the text, so one index serves both.
    struct Char {
        int element;
        int width;
        int link;   // index into the enriched text's links, -1 for none
    };
    // Ranges are half open. Since next skips a closing "\n", next - start counts that character
    // while end - start does not.
    struct Line {
        int start = 0;        // first character
        int end = 0;          // end of the characters (a closing "\n" excluded)
        int next = 0;         // first character of the next line
        int width = 0;        // without trailing blanks
        int height = 0;
        // Distance from the top of the line down to its baseline.
        int ascent = 0;
        // After abbreviation: characters shown and whether "…" follows them.
        int shownEnd = 0;
        // Includes the ellipsis when there is one; alignment and extents use this width, not
        // width.
        int shownWidth = 0;
        bool ellipsis = false;
        // The element whose font, and text color if it has one, the "…" is drawn in.
        int ellipsisElement = 0;
    };

    std::vector<Char> chars;
    // Indexed by element, like imageHeights. Pictures get an entry too, or the indices of later
    // elements would shift.
    std::vector<Font> fonts;        // the effective font of each element
    std::vector<int> imageHeights;  // of each element: 0 for text
    std::vector<Line> lines;
    // The first displayCount entries of lines are the shown ones.
    int displayCount = 0;
    // Covers all lines and the space between them, shown or not; displayHeight covers the shown
    // lines only.
    int totalHeight = 0;
    int displayHeight = 0;

    // Characters the shown lines show (up to the "…" where one is cut).
    int ShownLength() const {
        // An uncut line counts its closing "\n", a cut one stops at shownEnd: "ab\n" adds 3, but 1
        // if cut after "a".
        int shown = 0;
        for (int i = 0; i < displayCount; ++i)
            shown += lines[i].ellipsis ? lines[i].shownEnd - lines[i].start : lines[i].next - lines[i].start;
        return shown;
    }

    // The characters of an element's text with their advances in its font.
    void AddChars(const char16_t* p, int length, const Font& font, int element);
    // Height of an element in a line (its font size, or its picture's height).
    int HeightOf(int element) const {
        return imageHeights[element] > 0 ? imageHeights[element] : fonts[element].GetSize();
    }
    // Lines of the text p (the characters' text) by the wrap style at the width.
    void BreakLines(const char16_t* p, TextWrap wrap, int maxWidth);
    // Heights, and the lines that fit in the box.
    void FitInto(int boxHeight, int lineSpace);
    // The ellipsis on the last shown line (and on overlong lines).
    void Abbreviate(const char16_t* p, int maxWidth);

private:
    void Measure(Line& line, int from, int to) const;
};

// Everything the text's current state lays out to.
struct EnrichedText::Layout : EnrichedLines {
    struct Link {
        LinkType type;
        Base::String link;
    };

    Base::String text;   // all elements' text in order (U+FFFC for an image)
    std::vector<Link> links;

    // 1. The characters of all elements with their widths, fonts and links;
    // then 2. BreakLines, 3. FitInto and 4. Abbreviate.
    void Collect(const std::vector<Item>& items);

private:
    void AddLinks(const TextElement& element, int base);
};

// Walks the items once, keeping text and chars the same length and fonts and imageHeights at one
// entry per item. Expects an empty layout.
void EnrichedText::Layout::Collect(const std::vector<Item>& items) {
    std::size_t length = 0;
    for (const Item& item : items) length += item.image != nullptr ? 1 : item.text->text_.GetLength();
    chars.reserve(length);
    text.SetCapacity(static_cast<int>(length));
    fonts.reserve(items.size());
    imageHeights.reserve(items.size());
    for (std::size_t e = 0; e < items.size(); ++e) {
        if (items[e].image != nullptr) {
            // Stands in for a font the picture lacks; an ellipsis that falls on a picture is
            // measured and drawn with it.
            Font font;
            font.Construct(FONT_STYLE_PLAIN, Font::DEFAULT_SIZE);
            fonts.push_back(font);
            // At least 1, because a height of 0 marks an element as text.
            imageHeights.push_back(std::max(1, items[e].image->GetHeight()));
            text.Append(static_cast<mchar>(kObjectReplacement));
            chars.push_back(Char{static_cast<int>(e), std::max(0, items[e].image->GetWidth()), -1});
            continue;
        }
        const TextElement& element = *items[e].text;
        imageHeights.push_back(0);
        Font font = element.GetFont();
        if (!font.IsConstructed()) font.Construct(FONT_STYLE_PLAIN, Font::DEFAULT_SIZE);
        fonts.push_back(font);
        const Base::String& source = element.text_;
        // Taken before the append, so it is where this element's text begins in the joined text.
        // AddLinks needs it to turn positions within the element into indices of chars.
        int base = text.GetLength();
        text.Append(source);
        AddChars(source.GetPointer(), source.GetLength(), font, static_cast<int>(e));
        AddLinks(element, base);
    }
}

void EnrichedLines::AddChars(const char16_t* p, int length, const Font& font, int element) {
    // One entry a UTF-16 unit: the low half of a pair is 0 wide, as is every
    // character of a font that was never constructed.
    const std::size_t base = chars.size();
    // All entries exist before the font is looked at, so chars stays in step with the text even
    // when nothing can be measured.
    chars.resize(base + static_cast<std::size_t>(std::max(0, length)), Char{element, 0, -1});
    if (!font.IsConstructed()) return;
    GlyphCache& cache = GlyphCache::Instance();
    // Advances measured before are read from the face's table here.
    const AdvanceTable* table = cache.Advances(font.GetStyle(), font.GetSize());
    // Stays valid through the loop, as nothing in it resizes chars.
    Char* out = chars.data() + base;
    for (int i = 0; i < length;) {
        const char16_t unit = p[i];
        // Control characters and surrogates take the slower path below: the first need special
        // widths, the second must be read as a whole code point.
        if (table != nullptr && unit >= 0x20 && (unit < 0xD800 || unit > 0xDFFF)) {
            const int known = table->Known(unit);
            if (known >= 0) {
                out[i++].width = known;
                continue;
            }
        }
        int units = 1;
        // units is how far to step afterwards; with a pair the width goes to the first half and
        // the second keeps its 0.
        const char32_t cp = unit >= 0xD800 && unit <= 0xDFFF ? CodePointAt(p, length, i, units) : unit;
        // Other control characters, "\n" among them, keep width 0, so they never push a line over
        // the edge.
        if (cp >= 0x20 || cp == '\t') {
            // A tab is as wide as one space; there are no tab stops.
            const char32_t shown = cp == '\t' ? U' ' : cp;
            int width = table != nullptr && shown <= 0xFFFF ? table->Known(shown) : -1;
            // Reached when the table is missing, has no advance for the character yet, or the code
            // point lies above 0xFFFF.
            if (width < 0) width = cache.Advance(font.GetStyle(), font.GetSize(), shown);
            out[i].width = width;
        }
        i += units;
    }
}

// Marks the characters of an element that belong to a link. A nonzero auto link mask takes
// precedence: the element's own link type is then not looked at.
void EnrichedText::Layout::AddLinks(const TextElement& element, int base) {
    const Base::String& source = element.text_;
    if (element.GetAutoLinkMask() == 0) {
        if (element.GetLinkType() == LINK_TYPE_NONE) return;
        // The whole element is one link.
        links.push_back(Link{element.GetLinkType(), element.GetLink().IsEmpty() ? source : element.GetLink()});
        for (int i = 0; i < source.GetLength(); ++i) chars[base + i].link = static_cast<int>(links.size()) - 1;
        return;
    }
    for (const DetectedLink& d : DetectLinks(source.ToStdString(), element.GetAutoLinkMask())) {
        Base::String target;
        for (char16_t c : d.link) target.Append(static_cast<mchar>(c));
        links.push_back(Link{d.type, target});
        // d.start counts from the start of the element, hence base: with base 10, a link at 4 of
        // length 3 marks entries 14 to 16.
        for (int i = d.start; i < d.start + d.length; ++i) chars[base + i].link = static_cast<int>(links.size()) - 1;
    }
}

// Height and ascent of a line: its tallest element; an empty line takes the
// font of where it stands.
void EnrichedLines::Measure(Line& line, int from, int to) const {
    const int n = static_cast<int>(chars.size());
    line.height = 0;
    line.ascent = 0;
    if (n == 0) return;
    // An empty range is measured by the one character at from, so an empty line still gets a
    // height.
    if (from >= to) to = from + 1;
    const Char* c = chars.data();
    const int end = std::min(to, n);
    int element = c[std::min(from, n - 1)].element;
    int height = 0, ascent = 0, descent = 0;
    int measured = -1;   // the element of the characters before: theirs is counted already
    for (int i = from; i < end; ++i) {
        // Compares with the previous character only, which saves work on long runs; an element met
        // again later is merely counted twice into a maximum.
        if (c[i].element == measured) continue;
        element = measured = c[i].element;
        height = std::max(height, HeightOf(element));
        // A picture stands on the baseline; text hangs below it.
        ascent = std::max(ascent, imageHeights[element] > 0 ? imageHeights[element] : fonts[element].GetAscender());
        if (imageHeights[element] == 0) descent = std::max(descent, fonts[element].GetSize() - fonts[element].GetAscender());
    }
    // Can exceed the tallest element: a picture 40 high beside text of size 20 with ascender 15
    // needs 40 above the baseline and 5 below, so 45.
    line.height = std::max(height, ascent + descent);
    line.ascent = ascent;
    if (line.height == 0) {
        line.height = HeightOf(element);
        line.ascent = imageHeights[element] > 0 ? imageHeights[element] : fonts[element].GetAscender();
    }
}

// Fills each line greedily. Take "ab cd" at 10 a character and a width of 45: "d" would reach 50,
// so word wrap goes back to just after the blank and the line is "ab " with trimmed width 20.
// Without word wrap the break stays before "d" and the line is "ab c", 40 wide.
void EnrichedLines::BreakLines(const char16_t* p, TextWrap wrap, int maxWidth) {
    const int n = static_cast<int>(chars.size());
    int start = 0;
    // Empty text produces no lines at all, hence a height of 0.
    while (n > 0) {
        int x = 0;   // the width of [start, j)
        int lastBreak = -1;
        int xAtBreak = 0;   // the width of [start, lastBreak)
        int j = start;
        while (j < n && p[j] != '\n') {
            int w = chars[j].width;
            bool lowSurrogate = p[j] >= 0xDC00 && p[j] <= 0xDFFF;   // never split a pair
            // Blanks may hang past the edge; every line takes at least one character.
            if (wrap != TEXT_WRAP_NONE && j > start && x + w > maxWidth && !IsBlank(p[j]) && !lowSurrogate) {
                // A word longer than the line has no break point after start, so it is split where
                // it overflows.
                if (wrap == TEXT_WRAP_WORD_WRAP && lastBreak > start) {
                    j = lastBreak;
                    x = xAtBreak;
                }
                break;
            }
            x += w;
            if (IsBlank(p[j])) {
                // The break lies after the blank, so blanks stay on the upper line and the next
                // one begins with the word.
                lastBreak = j + 1;
                xAtBreak = x;
            }
            ++j;
        }
        Line line;
        line.start = start;
        line.end = j;
        bool newline = j < n && p[j] == '\n';
        // The "\n" belongs to the line it closes, and the next line begins past it.
        line.next = newline ? j + 1 : j;
        int trimmed = j;
        // Only the width loses the trailing blanks; end still covers them, so they keep an index
        // but do not shift centered or right-aligned text.
        line.width = x;
        while (trimmed > start && IsBlank(p[trimmed - 1])) line.width -= chars[--trimmed].width;
        // Measured up to next rather than end, so a line holding just a "\n" takes the height of
        // that character's element.
        Measure(line, start, line.next);
        lines.push_back(line);
        if (line.next >= n) {
            if (newline) {
                // A closing "\n" opens one more, empty line.
                Line last;
                last.start = last.end = last.next = n;
                // The empty line has no character of its own and takes its height from the closing
                // "\n". Thus "a\n" yields two lines, the second being [2, 2).
                Measure(last, n - 1, n);
                lines.push_back(last);
            }
            break;
        }
        // Moves forward on each pass, since a line takes at least one character or its "\n";
        // otherwise the loop would not end.
        start = line.next;
    }
    // Starts every line as shown whole. Abbreviate then changes only the lines it cuts.
    for (Line& line : lines) {
        line.shownEnd = line.end;
        line.shownWidth = line.width;
    }
}

// With three lines of 20, a line space of 4 and a box of 50, the running height goes 20, 44, 68:
// two lines are shown, displayHeight is 44 and totalHeight 68.
void EnrichedLines::FitInto(int boxHeight, int lineSpace) {
    int total = static_cast<int>(lines.size());
    // Adds to totalHeight, which must therefore be 0 on entry.
    for (int i = 0; i < total; ++i) totalHeight += lines[i].height + (i > 0 ? lineSpace : 0);
    int used = 0;
    for (int i = 0; i < total; ++i) {
        int next = used + lines[i].height + (i > 0 ? lineSpace : 0);
        // The first line is exempt, so something is shown even in a box lower than one line.
        if (i > 0 && next > boxHeight) break;
        used = next;
        displayCount = i + 1;
    }
    displayHeight = used;
}

// Must follow FitInto, whose displayCount tells which lines are shown and whether any were left
// out.
void EnrichedLines::Abbreviate(const char16_t* p, int maxWidth) {
    GlyphCache& cache = GlyphCache::Instance();
    const int n = static_cast<int>(chars.size());
    const int total = static_cast<int>(lines.size());
    for (int i = 0; i < displayCount; ++i) {
        Line& line = lines[i];
        // True for the last shown line when further lines did not fit; it gets an ellipsis even if
        // its own text is short enough.
        bool more = i == displayCount - 1 && displayCount < total;
        if (!(more || line.width > maxWidth)) continue;
        // The ellipsis takes its font from the line's last character or, on an empty line, from
        // the character before it.
        int last = line.end > line.start ? line.end - 1 : std::max(0, line.start - 1);
        line.ellipsisElement = n > 0 ? chars[std::min(last, n - 1)].element : 0;
        const Font& font = fonts[line.ellipsisElement];
        int ellipsisWidth = font.IsConstructed() ? cache.Advance(font.GetStyle(), font.GetSize(), kEllipsis) : 0;
        // The last shown line takes on as much of the rest of its paragraph
        // as fits before the ellipsis.
        int limit = line.end;
        if (more) {
            // Wrapping may have moved a word down that partly fits here, so the search runs to the
            // "\n" instead of the line's end.
            limit = line.start;
            while (limit < n && p[limit] != '\n') ++limit;
        }
        int x = 0;
        int cut = line.start;
        // Room for the ellipsis is set aside first. With width 100, an ellipsis of 10 and
        // characters of 12, seven fit (84) and shownWidth becomes 94. If nothing fits beside it,
        // the ellipsis stands alone.
        while (cut < limit && x + chars[cut].width <= maxWidth - ellipsisWidth) {
            x += chars[cut].width;
            ++cut;
        }
        if (cut < limit && cut > line.start && (p[cut - 1] >= 0xD800 && p[cut - 1] <= 0xDBFF)) {
            --cut;   // never split a surrogate pair
            x -= chars[cut].width;
        }
        // Drops blanks before the cut, so the ellipsis follows a visible character directly.
        while (cut > line.start && IsBlank(p[cut - 1])) {
            --cut;
            x -= chars[cut].width;
        }
        line.shownEnd = cut;
        line.shownWidth = x + ellipsisWidth;
        line.ellipsis = true;
    }
}

// What the layout was computed from.
struct EnrichedText::LayoutKey {
    struct Element {
        const TextElement* element;
        const Bitmap* image;
        Base::String text;
        Font font;
        unsigned long autoLinkMask;
        LinkType linkType;
        Base::String link;
    };
    Dimension size;
    int hAlign, vAlign, elementVAlign, wrap, lineSpace;
    bool abbreviation;
    std::vector<Element> elements;
};

// Compares the recorded state with the present one, which means reading every added element; each
// must stay alive as long as it is in items_.
bool EnrichedText::KeyMatches() const {
    if (key_ == nullptr || layout_ == nullptr) return false;
    const LayoutKey& k = *key_;
    // The item count is compared here as well, so the loop below can index both lists with the
    // same i.
    if (k.size != size_ || k.hAlign != hAlign_ || k.vAlign != vAlign_ || k.elementVAlign != elementVAlign_ ||
        k.wrap != wrap_ || k.lineSpace != lineSpace_ || k.abbreviation != abbreviation_ ||
        k.elements.size() != items_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const LayoutKey::Element& was = k.elements[i];
        // Also tells a text item from a picture, since the recorded image is null for text.
        if (was.image != items_[i].image.get()) return false;
        if (items_[i].text == nullptr) continue;
        const TextElement& e = *items_[i].text;
        if (was.element != &e || was.autoLinkMask != e.autoLinkMask_ || was.linkType != e.linkType_ ||
            !was.font.Equals(e.font_) || was.text != e.text_ || was.link != e.link_) {
            return false;
        }
    }
    return true;
}

// Returns the cached layout or replaces it. The reference lasts until a later call finds a change
// or Refresh drops the layout, so callers fetch it once and hold on to it.
const EnrichedText::Layout& EnrichedText::CurrentLayout() const {
    if (KeyMatches()) return *layout_;
    auto key = std::make_unique<LayoutKey>();
    key->size = size_;
    key->hAlign = hAlign_;
    key->vAlign = vAlign_;
    key->elementVAlign = elementVAlign_;
    key->wrap = wrap_;
    key->lineSpace = lineSpace_;
    key->abbreviation = abbreviation_;
    key->elements.reserve(items_.size());
    for (const Item& item : items_) {
        const TextElement* e = item.text;
        if (e == nullptr) {
            key->elements.push_back(LayoutKey::Element{nullptr, item.image.get(), {}, {}, 0, LINK_TYPE_NONE, {}});
            continue;
        }
        key->elements.push_back(
            LayoutKey::Element{e, nullptr, e->text_, e->font_, e->autoLinkMask_, e->linkType_, e->link_});
    }
    auto layout = std::make_unique<Layout>();
    ComputeLayout(*layout);
    // Layout and key are replaced together, after the computation is done, so the key describes
    // the layout beside it.
    layout_ = std::move(layout);
    key_ = std::move(key);
    return *layout_;
}

EnrichedText::EnrichedText() = default;
// Text elements still in items_ are held by plain pointer and are not deleted here.
EnrichedText::~EnrichedText() = default;

// A zero width or height is accepted; Draw then succeeds without drawing.
result EnrichedText::Construct(const Dimension& size) {
    if (size.width < 0 || size.height < 0) return Fail(E_INVALID_ARG);
    size_ = size;
    constructed_ = true;
    return E_SUCCESS;
}

// Turns an index among text elements into one in items_, skipping pictures. For text, picture,
// text, index 1 gives 2; index 2, one past the last, gives 3, which Insert uses to append.
std::size_t EnrichedText::ItemOfText(int index) const {
    int seen = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].text == nullptr) continue;
        if (seen == index) return i;
        ++seen;
    }
    return items_.size();
}

int EnrichedText::GetTextElementCount() const {
    int count = 0;
    for (const Item& item : items_) count += item.text != nullptr ? 1 : 0;
    return count;
}

// Works because an item holds either a text element or a picture.
int EnrichedText::GetImageElementCount() const { return static_cast<int>(items_.size()) - GetTextElementCount(); }

// Keeps the address, not a copy, so the element must outlive its stay here. The same object cannot
// be added twice, though two objects with equal text can.
result EnrichedText::Add(TextElement& element) {
    if (!constructed_) return Fail(E_INVALID_STATE);
    for (const Item& item : items_) {
        if (item.text == &element) return Fail(E_OBJ_ALREADY_EXIST);
    }
    items_.push_back(Item{&element, nullptr});
    return E_SUCCESS;
}

// The index counts text elements only. In text, picture, text, inserting at 1 puts the new element
// after the picture, right before the second text.
result EnrichedText::Insert(int index, TextElement& element) {
    if (!constructed_) return Fail(E_INVALID_STATE);
    if (index < 0 || index > GetTextElementCount()) return Fail(E_OUT_OF_RANGE);
    for (const Item& item : items_) {
        if (item.text == &element) return Fail(E_OBJ_ALREADY_EXIST);
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(ItemOfText(index)), Item{&element, nullptr});
    return E_SUCCESS;
}

// Stores its own copy of the pixels, so the caller's bitmap may change or go away afterwards.
result EnrichedText::Add(const Bitmap& bitmap) {
    if (!constructed_) return Fail(E_INVALID_STATE);
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) return Fail(E_INVALID_ARG);
    auto copy = std::make_shared<Bitmap>();
    result r = copy->Construct(bitmap, Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    if (r != E_SUCCESS) return Fail(r);
    items_.push_back(Item{nullptr, std::move(copy)});
    return E_SUCCESS;
}

// Forces the next query to lay out anew, even if the key would still match.
result EnrichedText::Refresh() {
    if (!constructed_) return Fail(E_INVALID_STATE);
    layout_.reset();
    key_.reset();
    return E_SUCCESS;
}

// Pass deleteElement only for an element created with new; the reference is dead after such a
// call. The old key may still hold the address, but KeyMatches only compares it and never follows
// it.
result EnrichedText::Remove(TextElement& element, bool deleteElement) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].text != &element) continue;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        if (deleteElement) delete &element;
        return E_SUCCESS;
    }
    return Fail(E_OBJ_NOT_FOUND);
}

result EnrichedText::RemoveAt(int index, bool deleteElement) {
    if (index < 0 || index >= GetTextElementCount()) return Fail(E_OUT_OF_RANGE);
    return Remove(*items_[ItemOfText(index)].text, deleteElement);
}

// Pictures go too. Their items have a null text pointer, on which delete does nothing.
result EnrichedText::RemoveAll(bool deleteElements) {
    std::vector<Item> taken;
    taken.swap(items_);
    if (deleteElements) {
        for (const Item& item : taken) delete item.text;
    }
    return E_SUCCESS;
}

// Null signals a bad index, with the reason left in the last result.
TextElement* EnrichedText::GetTextElementAt(int index) const {
    if (index < 0 || index >= GetTextElementCount()) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    return items_[ItemOfText(index)].text;
}

result EnrichedText::SetSize(const Dimension& size) {
    if (size.width < 0 || size.height < 0) return Fail(E_INVALID_ARG);
    // No layout is dropped here or in the setters below: the next CurrentLayout sees that the
    // value differs from the key.
    size_ = size;
    return E_SUCCESS;
}

result EnrichedText::SetSize(int width, int height) { return SetSize(Dimension(width, height)); }

result EnrichedText::SetHorizontalAlignment(TextHorizontalAlignment alignment) {
    // The range check catches integers cast to the enum and relies on its values running in order
    // from left to right.
    if (alignment < TEXT_ALIGNMENT_LEFT || alignment > TEXT_ALIGNMENT_RIGHT) return Fail(E_INVALID_ARG);
    hAlign_ = alignment;
    return E_SUCCESS;
}

result EnrichedText::SetVerticalAlignment(TextVerticalAlignment alignment) {
    if (alignment < TEXT_ALIGNMENT_TOP || alignment > TEXT_ALIGNMENT_BOTTOM) return Fail(E_INVALID_ARG);
    vAlign_ = alignment;
    return E_SUCCESS;
}

result EnrichedText::SetElementVerticalAlignment(TextVerticalAlignment alignment) {
    if (alignment < TEXT_ALIGNMENT_TOP || alignment > TEXT_ALIGNMENT_BOTTOM) return Fail(E_INVALID_ARG);
    elementVAlign_ = alignment;
    return E_SUCCESS;
}

result EnrichedText::SetTextWrapStyle(TextWrap wrap) {
    if (wrap < TEXT_WRAP_NONE || wrap > TEXT_WRAP_WORD_WRAP) return Fail(E_INVALID_ARG);
    wrap_ = wrap;
    return E_SUCCESS;
}

result EnrichedText::SetTextAbbreviationEnabled(bool enable) {
    abbreviation_ = enable;
    return E_SUCCESS;
}

result EnrichedText::SetLineSpace(int lineSpace) {
    if (lineSpace < 0) return Fail(E_INVALID_ARG);
    lineSpace_ = lineSpace;
    return E_SUCCESS;
}

// The text pointer is taken only after Collect has filled the text. BreakLines needs the widths,
// FitInto the line heights, and Abbreviate the number of shown lines.
void EnrichedText::ComputeLayout(Layout& out) const {
    out.Collect(items_);
    out.BreakLines(out.text.GetPointer(), wrap_, size_.width);
    out.FitInto(size_.height, lineSpace_);
    if (abbreviation_) out.Abbreviate(out.text.GetPointer(), size_.width);
}

// Gives the height of all lines with the spaces between them. The whole text counts as element 0,
// a text element without links.
int WrappedTextHeight(const char16_t* text, int length, const Font& font, TextWrap wrap, int width, int lineSpace) {
    // Kept from one text to the next: its tables keep their room.
    static thread_local EnrichedLines lines;
    lines.chars.clear();
    lines.fonts.assign(1, font);
    if (!font.IsConstructed()) lines.fonts[0].Construct(FONT_STYLE_PLAIN, Font::DEFAULT_SIZE);
    lines.imageHeights.assign(1, 0);
    lines.lines.clear();
    // These carry over from the previous call on this thread; FitInto would add the new height to
    // the old one.
    lines.displayCount = lines.totalHeight = lines.displayHeight = 0;
    lines.AddChars(text, length, lines.fonts[0], 0);
    lines.BreakLines(text, wrap, width);
    lines.FitInto(std::numeric_limits<int>::max(), lineSpace);
    return lines.totalHeight;
}

// Counts without a layout; a picture counts as one character, as it does in the laid-out text.
int EnrichedText::GetTextLength() const {
    int length = 0;
    for (const Item& item : items_) length += item.text != nullptr ? item.text->GetTextLength() : 1;
    return length;
}

int EnrichedText::GetTotalLineCount() const {
    const Layout& layout = CurrentLayout();
    return static_cast<int>(layout.lines.size());
}

int EnrichedText::GetTotalLineHeight() const {
    const Layout& layout = CurrentLayout();
    return layout.totalHeight;
}

int EnrichedText::GetDisplayLineCount() const {
    const Layout& layout = CurrentLayout();
    return layout.displayCount;
}

// Includes the closing "\n"; -1 for a line that does not exist. Lines beyond the box can be asked
// for as well.
int EnrichedText::GetLineLength(int lineIndex) const {
    const Layout& layout = CurrentLayout();
    if (lineIndex < 0 || lineIndex >= static_cast<int>(layout.lines.size())) return -1;
    return layout.lines[lineIndex].next - layout.lines[lineIndex].start;
}

int EnrichedText::GetFirstTextIndex(int lineIndex) const {
    const Layout& layout = CurrentLayout();
    if (lineIndex < 0 || lineIndex >= static_cast<int>(layout.lines.size())) return -1;
    return layout.lines[lineIndex].start;
}

int EnrichedText::GetLineIndex(int textIndex) const {
    const Layout& layout = CurrentLayout();
    if (textIndex < 0 || textIndex >= static_cast<int>(layout.chars.size())) return -1;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (textIndex < layout.lines[i].next) return static_cast<int>(i);
    }
    return static_cast<int>(layout.lines.size()) - 1;
}

// Covers the shown lines only, with any ellipsis included in the width.
result EnrichedText::GetTextExtent(Dimension& extent) const {
    if (!constructed_) return Fail(E_INVALID_STATE);
    const Layout& layout = CurrentLayout();
    int width = 0;
    for (int i = 0; i < layout.displayCount; ++i) width = std::max(width, layout.lines[i].shownWidth);
    extent.SetSize(width, layout.displayHeight);
    return E_SUCCESS;
}

// Cannot return the error itself; a failure shows only in the last result.
Dimension EnrichedText::GetTextExtent() const {
    Dimension extent;
    GetTextExtent(extent);
    return extent;
}

// Measures the range as if it stood on a single line, ignoring wraps. actualLength is how much of
// it fits the box's width: four characters of 10 in a box of 25 give a width of 40 and an
// actualLength of 2.
result EnrichedText::GetTextExtent(int start, int length, Dimension& extent, int& actualLength) const {
    if (!constructed_) return Fail(E_INVALID_STATE);
    const Layout& layout = CurrentLayout();
    const int n = static_cast<int>(layout.chars.size());
    // Written as n - start because start + length could overflow.
    if (start < 0 || length < 0 || start > n || length > n - start) return Fail(E_OUT_OF_RANGE);
    int width = 0, height = 0, fitting = 0;
    for (int i = start; i < start + length; ++i) {
        const Layout::Char& c = layout.chars[i];
        width += c.width;
        height = std::max(height, layout.HeightOf(c.element));
        if (width <= size_.width) fitting = i - start + 1;
    }
    extent.SetSize(width, height);
    actualLength = fitting;
    return E_SUCCESS;
}

int EnrichedText::GetDisplayTextLength() const { return CurrentLayout().ShownLength(); }

namespace {

// Negative when the line is wider than the box: centering 140 in 100 gives -20, so it sticks out
// equally on both sides.
int AlignOffset(TextHorizontalAlignment align, int boxWidth, int lineWidth) {
    switch (align) {
        case TEXT_ALIGNMENT_CENTER: return (boxWidth - lineWidth) / 2;
        case TEXT_ALIGNMENT_RIGHT: return boxWidth - lineWidth;
        default: return 0;
    }
}

// Places the shown lines as one block; the offset is negative when a lone first line is taller
// than the box.
int BlockOffset(TextVerticalAlignment align, int boxHeight, int blockHeight) {
    switch (align) {
        case TEXT_ALIGNMENT_MIDDLE: return (boxHeight - blockHeight) / 2;
        case TEXT_ALIGNMENT_BOTTOM: return boxHeight - blockHeight;
        default: return 0;
    }
}

}  // namespace

// The point is relative to the box's top left corner. The walk over lines and widths repeats the
// one in Draw, and the two must change together or hits will miss the drawn text. Finding no link
// returns E_OBJ_NOT_FOUND without touching the last result.
result EnrichedText::GetLinkInfoFromPosition(const Point& point, LinkInfo& info) const {
    if (!constructed_) return Fail(E_INVALID_STATE);
    const Layout& layout = CurrentLayout();
    int top = BlockOffset(vAlign_, size_.height, layout.displayHeight);
    for (int i = 0; i < layout.displayCount; ++i) {
        const Layout::Line& line = layout.lines[i];
        // A point in the space between two lines matches neither and finds nothing.
        if (point.y >= top && point.y < top + line.height) {
            int x = AlignOffset(hAlign_, size_.width, line.shownWidth);
            // Stops at shownEnd, so the ellipsis is never part of a link.
            for (int c = line.start; c < line.shownEnd; ++c) {
                int w = layout.chars[c].width;
                if (point.x >= x && point.x < x + w) {
                    int link = layout.chars[c].link;
                    if (link < 0) return E_OBJ_NOT_FOUND;
                    // Widens the hit to the whole link over all characters, so info.text is
                    // complete even where the link wraps or is cut off.
                    int from = c, to = c + 1;
                    while (from > 0 && layout.chars[from - 1].link == link) --from;
                    while (to < static_cast<int>(layout.chars.size()) && layout.chars[to].link == link) ++to;
                    info.type = layout.links[link].type;
                    layout.text.SubString(from, to - from, info.text);
                    info.link = layout.links[link].link;
                    return E_SUCCESS;
                }
                x += w;
            }
            return E_OBJ_NOT_FOUND;
        }
        top += line.height + lineSpace_;
    }
    return E_OBJ_NOT_FOUND;
}

// Draws the shown lines from top to bottom, each as a row of runs from left to right. Positions
// are relative to box, which starts at point, so point is not added again below.
result EnrichedText::Draw(const Canvas& canvas, const Point& point) const {
    if (!constructed_) return Fail(E_INVALID_STATE);
    if (size_.width == 0 || size_.height == 0) return E_SUCCESS;
    Canvas box;
    result r = box.Construct(canvas, Rectangle(point, size_));
    if (r != E_SUCCESS) return r;
    const Layout& layout = CurrentLayout();
    TextDrawObserver* observer = canvas.GetTextDrawObserver();
    if (observer) {
        TextBlockInfo block;
        block.text = layout.text;
        block.box = Rectangle(box.originX_, box.originY_, size_.width, size_.height);
        // From the layout held here: asking for it again could make a new one.
        block.shownLength = layout.ShownLength();
        // One cut line among the shown ones is enough to report an ellipsis.
        for (int i = 0; i < layout.displayCount; ++i) block.ellipsis = block.ellipsis || layout.lines[i].ellipsis;
        block.abbreviationAsked = abbreviation_;
        observer->OnTextBlockBegin(block);
    }
    int top = BlockOffset(vAlign_, size_.height, layout.displayHeight);
    for (int i = 0; i < layout.displayCount; ++i) {
        const Layout::Line& line = layout.lines[i];
        int x = AlignOffset(hAlign_, size_.width, line.shownWidth);
        int c = line.start;
        while (c < line.shownEnd) {
            // One run: the same element and the same link state.
            int element = layout.chars[c].element;
            int link = layout.chars[c].link;
            int end = c;
            int width = 0;
            while (end < line.shownEnd && layout.chars[end].element == element && layout.chars[end].link == link) {
                width += layout.chars[end].width;
                ++end;
            }
            if (layout.imageHeights[element] > 0) {
                // Element numbers are positions in items_, as Collect walked it in order, and
                // CurrentLayout has just confirmed that the list is unchanged.
                const Bitmap& picture = *items_[element].image;
                int h = layout.imageHeights[element];
                int y = elementVAlign_ == TEXT_ALIGNMENT_TOP      ? top
                        : elementVAlign_ == TEXT_ALIGNMENT_MIDDLE ? top + (line.height - h) / 2
                                                                  : top + line.ascent - h;
                box.DrawBitmap(Point(x, y), picture);
                x += width;
                c = end;
                continue;
            }
            const TextElement& te = *items_[element].text;
            Font font = layout.fonts[element];
            // Applies to whole-element links and detected ones alike; the link color is chosen at
            // the draw call.
            if (link >= 0) font.SetUnderline(true);
            // The default puts every font on the line's common baseline, while top and middle
            // place each run by its own font. Size 20 with ascender 15 in a line of 45 gives 12 +
            // 15 = 27 for the middle.
            int baseline;
            switch (elementVAlign_) {
                case TEXT_ALIGNMENT_TOP: baseline = top + font.GetAscender(); break;
                case TEXT_ALIGNMENT_MIDDLE: baseline = top + (line.height - font.GetSize()) / 2 + font.GetAscender(); break;
                default: baseline = top + line.ascent; break;
            }
            // Fully transparent means no background. Otherwise the fill takes the line's whole
            // height and must come before the text, which it would cover.
            if (te.GetBackgroundColor().GetAlpha() != 0) {
                box.FillRectangle(te.GetBackgroundColor(), Rectangle(x, top, width, line.height));
            }
            box.DrawTextRun(x, baseline, layout.text, c, end - c, font, link >= 0 ? te.GetLinkColor() : te.GetTextColor());
            x += width;
            c = end;
        }
        if (line.ellipsis) {
            // Null when the ellipsis falls on a picture, which has no text color; black is used
            // then. By now x stands just past the last shown character.
            const TextElement* te = items_[line.ellipsisElement].text;
            const Font& font = layout.fonts[line.ellipsisElement];
            Base::String dots(static_cast<mchar>(kEllipsis));
            box.DrawTextRun(x, top + line.ascent, dots, 0, 1, font,
                            te != nullptr ? te->GetTextColor() : Color(Color::COLOR_BLACK));
        }
        top += line.height + lineSpace_;
    }
    // Pairs with OnTextBlockBegin; no return lies between the two.
    if (observer) observer->OnTextBlockEnd();
    return E_SUCCESS;
}

}}  // namespace Qel::Graphics
