#include "Qel/Graphics/Font.h"

#include "graphics/GlyphCache.h"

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
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    return GlyphCache::Instance().Advance(style_, size_, cp);
}

result Font::GetTextExtent(const Base::String& text, int length, Dimension& dim) const {
    if (size_ <= 0) return E_INVALID_STATE;
    if (length < 0 || length > text.GetLength()) return E_OUT_OF_RANGE;
    const char16_t* p = text.GetPointer();
    GlyphCache& cache = GlyphCache::Instance();
    const AdvanceTable* table = cache.Advances(style_, size_);
    int width = 0;
    for (int i = 0; i < length;) {
        // Characters already measured, outside the surrogates: one lookup.
        const char16_t unit = p[i];
        if (table != nullptr && unit >= 0x20 && (unit < 0xD800 || unit > 0xDFFF)) {
            int known = table->Known(unit);
            if (known >= 0) {
                width += known;
                ++i;
                continue;
            }
        }
        int units = 1;
        char32_t cp = CodePointAt(p, length, i, units);
        if (!IsInvisible(cp)) {
            width += cache.Advance(style_, size_, cp == '\t' ? U' ' : cp);
        }
        i += units;
    }
    dim.SetSize(width, size_);
    return E_SUCCESS;
}

int Font::GetAscender() const {
    return size_ > 0 ? GlyphCache::Instance().Ascent(style_, size_) : 0;
}

int Font::GetDescender() const { return size_ - GetAscender(); }

bool Font::Equals(const Base::Object& other) const {
    const Font* f = dynamic_cast<const Font*>(&other);
    return f != nullptr && f->style_ == style_ && f->size_ == size_ && f->strikeOut_ == strikeOut_ &&
           f->underline_ == underline_;
}

int Font::GetHashCode() const { return (size_ * 8 + style_) * 4 + (strikeOut_ ? 2 : 0) + (underline_ ? 1 : 0); }

}}  // namespace Qel::Graphics
