/*
 * Renders an HTML page as text into a 480 x 800 pixel buffer. Show parses the page with libxml2
 * and Collect walks the tree, filling open_ with characters and a link flag for each, until
 * EndBlock moves it to blocks_. Wrap then splits each block into lines and sets its height, which
 * places the next block, and Draw blends FreeType glyphs into screen_. Fonts are opened once in
 * the constructor and cache advances and glyphs across pages. Show uses the fonts without testing
 * them, so callers need Ready to be true first.
 */
#include "PlainPage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <libxml/HTMLparser.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace plainpage {

namespace {

constexpr int kWidth = 480, kHeight = 800, kMargin = 12, kGap = 10, kLineSpace = 4;
constexpr int kTextSize = 26, kHeadingSize = 34;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kText = 0xFF202020u, kLink = 0xFF1A4FB0u;

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// One UTF-8 sequence at p (advanced past it); U+FFFD for a broken one.
char32_t NextCodePoint(const unsigned char*& p) {
    unsigned char c = *p++;
    if (c < 0x80) return c;
    // The number of continuation bytes that must follow; -1 marks a stray continuation byte at the
    // start.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 further bytes. E2
    // 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    char32_t cp = c & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        // The byte that breaks the sequence is not consumed and is decoded afresh next time. The
        // terminating zero also fails this test, so a sequence cut off at the end does not run
        // past the string.
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

// Coverage is held in rows of exactly width bytes, and top counts upwards from the baseline to the
// first row. A blank has no pixels and an empty vector.
struct Glyph {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

// A face scaled as the platform scales it: a font size is its line height.
struct Face {
    FT_Face face = nullptr;
    int size = 0;
    int ascent = 0;
    std::unordered_map<char32_t, int> advances;
    std::unordered_map<char32_t, Glyph> glyphs;

    bool Open(FT_Library library, const char* file, int pixels) {
        if (FT_New_Face(library, file, 0, &face) != 0) return false;
        long span = face->ascender - face->descender;
        // The descender is negative, so span is the full line height in font units. With 2048
        // units an em, ascender 1900 and descender -500, size 26 gives 1419 in 64ths, an em of
        // about 22 pixels, and an ascent of 21. At 72 dpi a point is a pixel.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(static_cast<long long>(pixels) * 64 * face->units_per_EM / span),
                         72, 72);
        size = pixels;
        ascent = static_cast<int>((static_cast<long long>(pixels) * face->ascender + span / 2) / span);
        return true;
    }
    int Advance(char32_t ch) {
        auto it = advances.find(ch);
        if (it != advances.end()) return it->second;
        FT_Fixed advance = 0;
        FT_Get_Advance(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_HINTING, &advance);
        // The advance is in 16.16 fixed point and is rounded to whole pixels: 12.5 becomes 13.
        // Wrap and Draw add up these same integers, so a line is drawn as wide as it was measured.
        return advances.emplace(ch, static_cast<int>((advance + 0x8000) >> 16)).first->second;
    }
    // A glyph that fails to load is cached empty, so it draws nothing and is not tried again. The
    // returned reference stays valid as the cache grows, since unordered_map does not move its
    // elements.
    const Glyph& GlyphOf(char32_t ch) {
        auto it = glyphs.find(ch);
        if (it != glyphs.end()) return it->second;
        Glyph glyph;
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            glyph.left = face->glyph->bitmap_left;
            glyph.top = face->glyph->bitmap_top;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.height = static_cast<int>(bitmap.rows);
            glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
            // Copied row by row because a FreeType row can be longer than the glyph is wide.
            for (int y = 0; y < glyph.height; ++y)
                std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width,
                            bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.width);
        }
        return glyphs.emplace(ch, std::move(glyph)).first->second;
    }
};

// Source-over of a colour at coverage c (0-255) on an opaque pixel.
std::uint32_t Blend(std::uint32_t under, std::uint32_t color, std::uint32_t c) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t d = (under >> shift) & 0xFF, s = (color >> shift) & 0xFF;
        // Adding 127 rounds the division to the nearest value: 32 over 255 at coverage 128 gives
        // 143. Coverage 0 keeps the pixel and 255 replaces it.
        out |= ((s * c + d * (255 - c) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

struct PlainPage::Fonts {
    FT_Library library = nullptr;
    Face text, heading;
    bool ready = false;
    Fonts() {
        // The chain stops at the first failure and leaves later faces null, which the destructor
        // tests for. Faces are released before the library that owns them.
        ready = FT_Init_FreeType(&library) == 0 && text.Open(library, QEL_FONT_FILE, kTextSize) &&
                heading.Open(library, QEL_FONT_BOLD_FILE, kHeadingSize);
    }
    ~Fonts() {
        if (text.face) FT_Done_Face(text.face);
        if (heading.face) FT_Done_Face(heading.face);
        if (library) FT_Done_FreeType(library);
    }
    Face& Of(bool isHeading) { return isHeading ? heading : text; }
};

PlainPage::PlainPage() : fonts_(std::make_unique<Fonts>()), screen_(kWidth * kHeight, kWhite) {}

PlainPage::~PlainPage() = default;

bool PlainPage::Ready() const { return fonts_->ready; }

// Returns the height of the whole page, which may exceed the screen, or 0 if no document could be
// made. One paragraph of one line gives 12 + 26 + 10 + 12 = 60.
int PlainPage::Show(const std::string& html, const std::string& url) {
    blocks_.clear();
    links_.clear();
    open_ = Block();
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), url.c_str(), nullptr,
                                    HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (doc == nullptr) return 0;
    Collect(xmlDocGetRootElement(doc), url, false);
    // Text that follows the last block element is still in open_ and would be lost without this.
    EndBlock();
    xmlFreeDoc(doc);
    int y = kMargin;
    for (Block& block : blocks_) {
        Wrap(block);
        block.y = y;
        y += block.height + kGap;
    }
    std::fill(screen_.begin(), screen_.end(), kWhite);
    for (const Block& block : blocks_) {
        // Blocks off the screen still count towards the height but need no glyphs rendered.
        if (block.y <= kHeight && block.y + block.height >= 0) Draw(block);
    }
    return y + kMargin;
}

// Loops over siblings and recurses into children. inLink passes down, so text nested in a link
// keeps its flag and an anchor inside another adds no second entry to links_.
void PlainPage::Collect(const void* from, const std::string& url, bool inLink) {
    for (auto* node = static_cast<const xmlNode*>(from); node != nullptr; node = node->next) {
        if (node->type == XML_TEXT_NODE) {
            if (node->content) AddText(reinterpret_cast<const char*>(node->content), inLink);
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        const char* name = reinterpret_cast<const char*>(node->name);
        if (!std::strcmp(name, "script") || !std::strcmp(name, "style") || !std::strcmp(name, "head")) continue;
        if (!std::strcmp(name, "a") && !inLink) {
            // An anchor without href falls through and is treated as ordinary inline text.
            if (xmlChar* href = xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"))) {
                xmlChar* resolved = xmlBuildURI(href, reinterpret_cast<const xmlChar*>(url.c_str()));
                // An address that cannot be resolved is kept as an empty string, so each link
                // still has its entry.
                links_.emplace_back(resolved ? reinterpret_cast<const char*>(resolved) : "");
                xmlFree(resolved);
                xmlFree(href);
                Collect(node->children, url, true);
                continue;
            }
        }
        const bool heading = name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && name[2] == '\0';
        const bool block = heading || !std::strcmp(name, "p") || !std::strcmp(name, "div") || !std::strcmp(name, "body");
        // Closes the text before this element. It must precede setting the heading flag, because
        // EndBlock resets open_.
        if (block) EndBlock();
        if (heading) open_.heading = true;
        Collect(node->children, url, inLink);
        if (block) EndBlock();
    }
}

// White space collapsed to one blank, none at a block's start.
void PlainPage::AddText(const char* text, bool inLink) {
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        char32_t c = NextCodePoint(p);
        if (IsBlank(c)) {
            // The test looks at open_ rather than at this text, so blanks also collapse across
            // neighbouring nodes, as between a word and a link.
            if (open_.text.empty() || open_.text.back() == ' ') continue;
            c = ' ';
        }
        // text and link must grow and shrink together, since Draw uses one index for both.
        open_.text.push_back(c);
        open_.link.push_back(inLink);
    }
}

void PlainPage::EndBlock() {
    while (!open_.text.empty() && open_.text.back() == ' ') {
        open_.text.pop_back();
        open_.link.pop_back();
    }
    // Blocks without text are dropped, so nested div elements leave no empty gaps.
    if (!open_.text.empty()) blocks_.push_back(std::move(open_));
    open_ = Block();
}

// Lines broken after the last blank that fits; a word wider than the line
// is broken where it overflows.
void PlainPage::Wrap(Block& block) {
    Face& face = fonts_->Of(block.heading);
    const int width = kWidth - 2 * kMargin;
    const int n = static_cast<int>(block.text.size());
    int start = 0;
    while (start < n) {
        block.lineStarts.push_back(start);
        int x = 0, lastBreak = -1, j = start;
        while (j < n) {
            const int w = face.Advance(block.text[j]);
            // The first character of a line is accepted whatever its width; otherwise start would
            // not advance and the loop would not end. A blank does not cause a break and may hang
            // over the margin.
            if (j > start && x + w > width && block.text[j] != ' ') {
                // With advances of 13, 35 characters fill 455 of the 456 pixels and the next
                // overflows. If the last blank is at 30, the new line starts at 31.
                if (lastBreak > start) j = lastBreak;
                break;
            }
            x += w;
            if (block.text[j] == ' ') lastBreak = j + 1;
            ++j;
        }
        start = j;
    }
    const int lines = static_cast<int>(block.lineStarts.size());
    // The line space lies only between lines: three lines of text take 3 * 26 + 2 * 4 = 86.
    block.height = std::max(1, lines * face.size + (lines - 1) * kLineSpace);
}

void PlainPage::Draw(const Block& block) {
    Face& face = fonts_->Of(block.heading);
    const int thickness = std::max(1, face.size / 16);
    // Places the underline a third of the way into the space below the baseline, at least one
    // pixel down.
    const int underline = std::max(1, (face.size - face.ascent) / 3);
    for (std::size_t line = 0; line < block.lineStarts.size(); ++line) {
        const int baseline = block.y + static_cast<int>(line) * (face.size + kLineSpace) + face.ascent;
        const int end = line + 1 < block.lineStarts.size() ? block.lineStarts[line + 1] : static_cast<int>(block.text.size());
        int pen = kMargin;
        for (int i = block.lineStarts[line]; i < end; ++i) {
            const std::uint32_t color = block.link[i] ? kLink : kText;
            const Glyph& g = face.GlyphOf(block.text[i]);
            for (int y = 0; y < g.height; ++y) {
                // top counts upwards while rows count downwards, hence the subtraction. Rows and
                // columns outside the screen are skipped one by one, as a block may cross its
                // lower edge.
                const int sy = baseline - g.top + y;
                if (sy < 0 || sy >= kHeight) continue;
                for (int x = 0; x < g.width; ++x) {
                    const int sx = pen + g.left + x;
                    const std::uint32_t c = g.coverage[static_cast<std::size_t>(y) * g.width + x];
                    if (c != 0 && sx >= 0 && sx < kWidth) screen_[sy * kWidth + sx] = Blend(screen_[sy * kWidth + sx], color, c);
                }
            }
            const int advance = face.Advance(block.text[i]);
            if (block.link[i]) {
                // Covers the full advance rather than the glyph's width, so the line runs unbroken
                // through blanks between linked words.
                for (int y = baseline + underline; y < baseline + underline + thickness && y < kHeight; ++y)
                    for (int x = pen; x < pen + advance && x < kWidth; ++x)
                        if (y >= 0) screen_[y * kWidth + x] = kLink;
            }
            pen += advance;
        }
    }
}

}  // namespace plainpage
