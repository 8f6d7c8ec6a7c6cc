/*
 * Loads a plain and a bold face through FreeType on demand, renders glyphs and answers metrics
 * from them. Results are kept at two levels: rendered glyphs in a map under the mutex of State,
 * and advances and ascents in static tables of atomics that are read without it. An advance is
 * looked up in its table first; a miss goes through Get and Render and is then stored. The methods
 * of State take no lock themselves, so callers must hold it, and must not take it twice.
 */
#include "graphics/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Graphics {

namespace {
constexpr std::size_t kMaxGlyphs = 4096;
// Sizes with an advance table (larger ones take the locked path).
constexpr int kTableSizes = 256;

// Anything that is not bold uses the plain face.
int FaceIndex(int style) { return style == FONT_STYLE_BOLD ? 1 : 0; }

// Makes *slot point to a new T unless another thread was first.
template <class T>
T* Install(std::atomic<T*>& slot) {
    T* made = new T();
    T* expected = nullptr;
    // The release half publishes the finished object to threads that load the slot with acquire.
    // On failure, expected receives the winner's pointer, and the object made here can be deleted
    // because no other thread has seen it.
    if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
    delete made;
    return expected;
}

std::uint64_t Key(int style, int size, char32_t ch) {
    // Style goes in the top 8 bits, size in the next 16 and the character in the low 40, so the
    // parts cannot run into each other. Style 1, size 20 and 'A' give 0x0100140000000041.
    return (static_cast<std::uint64_t>(style & 0xFF) << 56) | (static_cast<std::uint64_t>(size & 0xFFFF) << 40) |
           static_cast<std::uint64_t>(ch);
}
}  // namespace

struct GlyphCache::State {
    std::mutex lock;
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};   // plain, bold
    bool tried[2] = {false, false};
    int sizeOf[2] = {0, 0};                  // size the face is currently set to
    std::unordered_map<std::uint64_t, std::shared_ptr<const Glyph>> glyphs;

    FT_Face Face(int style) {
        int i = FaceIndex(style);
        if (!tried[i]) {
            // Marked before the attempt, so a face that failed to load stays null and is not
            // opened again for every character.
            tried[i] = true;
            if (library == nullptr && FT_Init_FreeType(&library) != 0) {
                library = nullptr;
                return nullptr;
            }
            const char* file = i == 1 ? QEL_FONT_BOLD_FILE : QEL_FONT_FILE;
            if (FT_New_Face(library, file, 0, &faces[i]) != 0) {
                faces[i] = nullptr;
            }
        }
        return faces[i];
    }

    // Sets the face so that ascender + descender spans size pixels.
    FT_Face Sized(int style, int size) {
        FT_Face face = Face(style);
        if (face == nullptr) return nullptr;
        int i = FaceIndex(style);
        // A face has one current size, shared by all fonts of its style. It is noted only after
        // FreeType accepts it, so a refused size is tried again next time.
        if (sizeOf[i] != size) {
            // FreeType gives the descender as a negative number below the baseline, so subtracting
            // it adds its depth.
            long span = face->ascender - face->descender;
            if (span <= 0) span = face->units_per_EM;
            // The size is in 1/64 pixel, since at 72 dpi a point is a pixel. With size 20, 1000
            // units per em, ascender 900 and descender -300, the span is 1200 and em is 1066,
            // about 16.7 pixels.
            FT_F26Dot6 em = static_cast<FT_F26Dot6>(static_cast<long long>(size) * 64 * face->units_per_EM / span);
            if (FT_Set_Char_Size(face, 0, em, 72, 72) != 0) return nullptr;
            sizeOf[i] = size;
        }
        return face;
    }

    // Never returns null: when the face or glyph cannot be loaded, the result is an empty glyph
    // with advance 0, and that is cached too.
    std::shared_ptr<const Glyph> Render(int style, int size, char32_t ch) {
        std::uint64_t key = Key(style, size, ch);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        auto glyph = std::make_shared<Glyph>();
        FT_Face face = Sized(style, size);
        if (face != nullptr) {
            FT_UInt index = FT_Get_Char_Index(face, ch);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
                FT_GlyphSlot slot = face->glyph;
                // Rounds 1/64 pixels to whole ones by adding half a pixel: 600 gives 9 and 608
                // gives 10.
                glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
                glyph->left = slot->bitmap_left;
                glyph->top = slot->bitmap_top;
                const FT_Bitmap& bm = slot->bitmap;
                // Without a grey bitmap, as for a blank, the width and height stay 0 but the
                // advance still counts.
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer != nullptr) {
                    glyph->width = static_cast<int>(bm.width);
                    glyph->height = static_cast<int>(bm.rows);
                    glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->height);
                    for (int y = 0; y < glyph->height; ++y) {
                        // Rows in the bitmap lie pitch bytes apart, which may be more than the
                        // width, so they are copied one at a time into the tightly packed
                        // coverage.
                        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                        std::copy(row, row + glyph->width, glyph->coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph->width);
                    }
                }
            }
        }
        // The whole map is dropped when full. Glyphs still held by callers live on through their
        // shared pointers.
        if (glyphs.size() >= kMaxGlyphs) glyphs.clear();
        glyphs.emplace(key, glyph);
        return glyph;
    }
};

AdvanceTable* GlyphCache::Advances(int style, int size) {
    // Size is used directly as an index below, so values outside the table must be turned away
    // first.
    if (size <= 0 || size >= kTableSizes) return nullptr;
    static std::atomic<AdvanceTable*> tables[2][kTableSizes] = {};
    std::atomic<AdvanceTable*>& slot = tables[FaceIndex(style)][size];
    AdvanceTable* table = slot.load(std::memory_order_acquire);
    return table != nullptr ? table : Install(slot);
}

GlyphCache& GlyphCache::Instance() {
    // Never destroyed: fonts may be measured from static destructors.
    static GlyphCache* instance = new GlyphCache();
    return *instance;
}

GlyphCache::GlyphCache() : state_(new State) {}

GlyphCache::~GlyphCache() {
    for (FT_Face face : state_->faces) {
        if (face != nullptr) FT_Done_Face(face);
    }
    if (state_->library != nullptr) FT_Done_FreeType(state_->library);
}

bool GlyphCache::IsAvailable(int style) {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->Face(style) != nullptr;
}

int GlyphCache::Ascent(int style, int size) {
    // A face's metrics never change once it is loaded: the ascent of each
    // table size is kept, plus one (0 for not known yet), and read without
    // the lock (a layout asks for it at every character).
    static std::atomic<int> known[2][kTableSizes] = {};
    // Stays null for a size outside the table, which is then worked out under the lock on each
    // call.
    std::atomic<int>* slot = size > 0 && size < kTableSizes ? &known[FaceIndex(style)][size] : nullptr;
    if (slot != nullptr) {
        int kept = slot->load(std::memory_order_relaxed);
        if (kept > 0) return kept - 1;
    }
    int ascent = size;
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        FT_Face face = state_->Face(style);
        long span = face != nullptr ? face->ascender - face->descender : 0;
        // Rounded to the nearest pixel: size 20 with ascender 900 and span 1200 gives 15. Without
        // a usable face, the whole size counts as ascent.
        if (span > 0) ascent = static_cast<int>((static_cast<long long>(size) * face->ascender + span / 2) / span);
    }
    // Relaxed order is enough, as each entry stands alone and threads that race here store the
    // same number.
    if (slot != nullptr) slot->store(ascent + 1, std::memory_order_relaxed);
    return ascent;
}

int GlyphCache::Advance(int style, int size, char32_t ch) {
    // The pages cover characters up to U+FFFF only, so higher ones take the lock each time.
    if (size <= 0 || size >= kTableSizes || ch > 0xFFFF) return Get(style, size, ch)->advance;
    AdvanceTable* table = Advances(style, size);
    std::atomic<AdvanceTable::Page*>& slot = table->pages[ch >> 8];
    AdvanceTable::Page* page = slot.load(std::memory_order_acquire);
    if (page == nullptr) page = Install(slot);
    std::atomic<std::int16_t>& entry = page->advance[ch & 0xFF];
    int advance = entry.load(std::memory_order_relaxed);
    if (advance >= 0) return advance;
    advance = Get(style, size, ch)->advance;
    // A negative value means not measured, and entries hold 16 bits, so an advance outside that
    // range is returned but not kept.
    if (advance >= 0 && advance <= 0x7FFF) entry.store(static_cast<std::int16_t>(advance), std::memory_order_relaxed);
    return advance;
}

std::shared_ptr<const Glyph> GlyphCache::Get(int style, int size, char32_t ch) {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->Render(style, size, ch);
}

char32_t CodePointAt(const char16_t* text, int length, int index, int& units) {
    units = 1;
    char16_t c = text[index];
    if (c >= 0xD800 && c <= 0xDBFF) {
        // The length check comes first, so a pair cut by the end of the text counts as unpaired
        // and nothing past it is read.
        if (index + 1 < length && text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF) {
            units = 2;
            // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which
            // is U+1F600.
            return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
        }
        return 0xFFFD;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return 0xFFFD;
    return c;
}

}}  // namespace Qel::Graphics
