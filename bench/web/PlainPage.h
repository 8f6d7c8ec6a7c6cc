#pragma once
// The web benchmark's same-work anchor in plain code: an HTML page parsed
// by libxml2 into paragraphs and headings of text and link runs (links
// resolved against the page), every block word-wrapped at the screen's
// width with FreeType advances of the platform's faces and sizes, and the
// blocks on the first screen drawn into a 480 x 800 pixel buffer with
// FreeType glyphs, links in their colour and underlined. Advances and
// glyphs are kept from one page to the next, as a process keeps them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plainpage {

class PlainPage {
public:
    PlainPage();
    ~PlainPage();
    bool Ready() const;
    // Parses, lays out and draws the page; the height of the laid-out page.
    int Show(const std::string& html, const std::string& url);
    const std::vector<std::uint32_t>& Screen() const { return screen_; }

private:
    struct Fonts;
    struct Block {
        bool heading = false;
        std::u32string text;
        std::vector<bool> link;   // of each character
        int y = 0;
        int height = 0;
        std::vector<int> lineStarts;
    };

    void Collect(const void* node, const std::string& url, bool inLink);
    void AddText(const char* text, bool inLink);
    void EndBlock();
    void Wrap(Block& block);
    void Draw(const Block& block);

    std::unique_ptr<Fonts> fonts_;
    std::vector<Block> blocks_;
    std::vector<std::string> links_;   // resolved addresses
    Block open_;
    std::vector<std::uint32_t> screen_;
};

}  // namespace plainpage
