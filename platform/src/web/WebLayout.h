#pragma once
// Places a page's blocks in a column of the control's width: paragraphs
// and headings as enriched texts (links underlined in the link colour),
// pictures as framed boxes with their alternative text, fields as boxes
// with their value, buttons as framed labels. Coordinates are those of the
// page (0 at its top); the control adds its scroll position. Every block is
// measured when the page is laid out (the page's height is known at once);
// a text block's enriched text is made when it is first drawn or touched,
// so a long page costs the objects of what shows.

#include <memory>
#include <vector>

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Graphics/TextElement.h"
#include "web/HtmlDocument.h"

namespace Qel { namespace Ui { class UiPainter; } }

namespace Qel { namespace Web {

class WebLayout {
public:
    static constexpr int kMargin = 12;

    void Build(const HtmlDocument& doc, int width, int fontSize);
    int Height() const { return height_; }
    // doc is the document the layout was built from (here and below).
    void Paint(Ui::UiPainter& painter, const Graphics::Rectangle& screen, int scroll, const HtmlDocument& doc);
    // The block under a page point (-1 for none), and the address of the
    // link under it ("" for none).
    int BlockAt(const Graphics::Point& page, const HtmlDocument& doc, std::string& linkHref);
    Graphics::Rectangle BlockBounds(int block) const;

private:
    struct Box {
        Graphics::Rectangle rect;
        // A paragraph's or heading's text, once it was drawn or touched.
        std::unique_ptr<Graphics::EnrichedText> text;
        std::vector<std::unique_ptr<Graphics::TextElement>> elements;
    };
    Graphics::Font BlockFont(bool heading) const;
    // The enriched text of a paragraph or heading (made on the first call),
    // null for other blocks.
    const Graphics::EnrichedText* TextOf(std::size_t block, const HtmlDocument& doc);

    std::vector<Box> boxes_;   // one per block
    int height_ = 0;
    int fontSize_ = 26;
};

}}  // namespace Qel::Web
