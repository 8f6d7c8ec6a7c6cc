#pragma once
// The FreeType side of text: loads the two shipped faces once, scales them
// so that a font size is its line height, and keeps rendered glyphs of the
// recently used (style, size, character) triples. Shared by every Font and
// Canvas of the process; all calls are serialised by one lock, except that
// advances of characters already measured are read without it from tables
// per face and size (text measuring asks for them all the time).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qel { namespace Graphics {

struct Glyph {
    int advance = 0;   // whole pixels
    int left = 0;      // bitmap offset from the pen position
    int top = 0;       // bitmap rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;   // width * height, 0-255
};

// Advances of the Basic Multilingual Plane for one face and size, in pages
// of 256 characters made on first use; -1 for one not measured yet. Tables
// and pages live as long as the process. Read without a lock.
class AdvanceTable {
public:
    struct Page {
        std::atomic<std::int16_t> advance[256];
        Page() {
            for (auto& a : advance) a.store(-1, std::memory_order_relaxed);
        }
    };
    // The advance when measured already, else -1.
    int Known(char32_t ch) const {
        const Page* page = pages[ch >> 8].load(std::memory_order_acquire);
        return page != nullptr ? page->advance[ch & 0xFF].load(std::memory_order_relaxed) : -1;
    }
    std::atomic<Page*> pages[256] = {};
};

class GlyphCache {
public:
    static GlyphCache& Instance();
    // The advance table of a face and size (null for sizes without one);
    // Advance fills it.
    AdvanceTable* Advances(int style, int size);

    // False when the face of the style cannot be loaded.
    bool IsAvailable(int style);
    // Pixels above the baseline of a line of the size (the rest is below).
    int Ascent(int style, int size);
    int Advance(int style, int size, char32_t ch);
    std::shared_ptr<const Glyph> Get(int style, int size, char32_t ch);

    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

private:
    GlyphCache();
    ~GlyphCache();
    struct State;
    std::unique_ptr<State> state_;
};

// Code point at index of UTF-16 text; a surrogate pair gives one code point
// and sets units to 2, an unpaired surrogate gives U+FFFD.
char32_t CodePointAt(const char16_t* text, int length, int index, int& units);

}}  // namespace Qel::Graphics
