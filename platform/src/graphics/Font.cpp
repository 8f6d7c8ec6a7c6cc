/*
 * Measures text in a font of one style and size by adding up character advances from the
 * process-wide glyph cache. A font counts as constructed once its size is above zero, and
 * measuring before that gives zero or an error. FitText does the summing, for extents as well as
 * for limited widths: it reads known advances from a table without a lock and leaves the rest to
 * the cache, which fills that table.
 */
#include "Qel/Graphics/Font.h"

#include <climits>

#include "graphics/GlyphCache.h"
#include "graphics/TextFit.h"

namespace Qel { namespace Graphics {

namespace {
// Control characters take no room; a tab is as wide as a blank.
bool IsInvisible(char32_t ch) { return ch < 0x20 && ch != '\t'; }
}  // namespace

Font::Font() = default;
Font::~Font() = default;

result Font::Construct(int style, int size) {
    if ((style != FONT_STYLE_PLAIN && style != FONT_STYLE_BOLD) || size < MIN_SIZE || size > MAX_SIZE) {
        SetLastResult(E_INVALID_ARG);
        return E_INVALID_ARG;
    }
    if (!GlyphCache::Instance().IsAvailable(style)) {
        SetLastResult(E_SYSTEM);
        return E_SYSTEM;
    }
    // Stored only after all checks, so a failed call leaves the font as it was.
    style_ = style;
    size_ = size;
    return E_SUCCESS;
}

result Font::Construct(const Base::String& fontName, int style, int size) {
    return Construct(style, size);
}

int Font::GetCharWidth(mchar ch) const {
    if (size_ <= 0) return 0;
    char32_t cp = ch;
    if (IsInvisible(cp)) return 0;
    if (cp == '\t') cp = ' ';
    // A surrogate is no character by itself, so it is measured as U+FFFD, as CodePointAt does for
    // an unpaired one.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    return GlyphCache::Instance().Advance(style_, size_, cp);
}

result Font::GetTextExtent(const Base::String& text, int length, Dimension& dim) const {
    if (size_ <= 0) return E_INVALID_STATE;
    if (length < 0 || length > text.GetLength()) return E_OUT_OF_RANGE;
    // The height is the font size whatever the text holds, so an empty text has width 0 and full
    // height.
    dim.SetSize(FitText(*this, text.GetPointer(), length, INT_MAX).width, size_);
    return E_SUCCESS;
}

namespace {
// The advance of a character measured already, outside the surrogates: one
// lookup without the glyph store's lock; -1 otherwise.
int KnownAdvance(const AdvanceTable* table, char16_t unit) {
    // Control characters, tabs and surrogates are refused here because they need the special
    // handling of MeasuredAdvance.
    if (table == nullptr || unit < 0x20 || (unit >= 0xD800 && unit <= 0xDFFF)) return -1;
    return table->Known(unit);
}

int MeasuredAdvance(const Font& font, const char16_t* text, int length, int index, int& units) {
    char32_t cp = CodePointAt(text, length, index, units);
    if (IsInvisible(cp)) return 0;
    // Advance also stores what it measures for the table, so the next KnownAdvance of that
    // character succeeds.
    return GlyphCache::Instance().Advance(font.GetStyle(), font.GetSize(), cp == '\t' ? U' ' : cp);
}
}  // namespace

int AdvanceAt(const Font& font, const char16_t* text, int length, int index, int& units) {
    // Set before the early return, so a caller that steps by units moves on even with an
    // unconstructed font.
    units = 1;
    if (!font.IsConstructed()) return 0;
    int known = KnownAdvance(GlyphCache::Instance().Advances(font.GetStyle(), font.GetSize()), text[index]);
    return known >= 0 ? known : MeasuredAdvance(font, text, length, index, units);
}

// Finds the longest run from the start that fits and never splits a surrogate pair. Advances of 5,
// 6 and 7 with a maxWidth of 12 stop at width 11 and length 2.
TextFit FitText(const Font& font, const char16_t* text, int length, int maxWidth) {
    TextFit fit;
    if (maxWidth < 0 || !font.IsConstructed()) return fit;
    const AdvanceTable* table = GlyphCache::Instance().Advances(font.GetStyle(), font.GetSize());
    for (int i = 0; i < length;) {
        int units = 1;
        int advance = KnownAdvance(table, text[i]);
        if (advance < 0) advance = MeasuredAdvance(font, text, length, i, units);
        // Past the width (kept below overflow for a width of INT_MAX).
        if (advance > maxWidth - fit.width) return fit;
        fit.width += advance;
        i += units;
        fit.length = i;
    }
    // Reached only when no character was too wide, and so also for an empty text.
    fit.whole = true;
    return fit;
}

int Font::GetAscender() const {
    return size_ > 0 ? GlyphCache::Instance().Ascent(style_, size_) : 0;
}

// Taken as the remainder, so ascender and descender add up to the size exactly, without a second
// rounding.
int Font::GetDescender() const { return size_ - GetAscender(); }

bool Font::Equals(const Base::Object& other) const {
    const Font* f = dynamic_cast<const Font*>(&other);
    return f != nullptr && f->style_ == style_ && f->size_ == size_ && f->strikeOut_ == strikeOut_ &&
           f->underline_ == underline_;
}

// Uses the same four fields as Equals, so equal fonts have equal hash codes.
int Font::GetHashCode() const { return (size_ * 8 + style_) * 4 + (strikeOut_ ? 2 : 0) + (underline_ ? 1 : 0); }

}}  // namespace Qel::Graphics
