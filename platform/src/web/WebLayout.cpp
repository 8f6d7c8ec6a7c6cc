/*
 * Gives each block of a document a rectangle in one column, and draws or hit-tests the blocks
 * through it. Build must run first, and again after a change of document, width or font size;
 * boxes_ then has one entry per block, with the same index. Paint and BlockAt share TextOf, which
 * makes a block's enriched text on first use and keeps it until the next Build.
 */
#include "web/WebLayout.h"

#include "Qel/Graphics/Font.h"
#include "base/UnicodeText.h"
#include "graphics/WrappedText.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Web {

using Graphics::Color;
using Graphics::Rectangle;

namespace {

const Color kText(0x20, 0x20, 0x20);
// An empty field's name, told apart from a typed value and still read
// (5.1:1 on the field's white).
const Color kHint(0x6E, 0x6E, 0x6E);
const Color kLink(0x1A, 0x4F, 0xB0);
const Color kFrame(0x90, 0x90, 0x90);
constexpr int kFieldHeight = 56;
constexpr int kGap = 10;
constexpr int kLineSpace = 4;

}  // namespace

void WebLayout::Build(const HtmlDocument& doc, int width, int fontSize) {
    // This also drops the enriched texts, which were made for the old width and font.
    boxes_.clear();
    fontSize_ = fontSize;
    // At least 1, so that a control narrower than its margins still gives a usable width.
    const int inner = std::max(1, width - 2 * kMargin);
    int y = kMargin;
    boxes_.reserve(doc.blocks.size());
    std::u16string text;   // a text block's runs, measured in its font
    const Graphics::Font plain = BlockFont(false), bold = BlockFont(true);
    for (const HtmlBlock& block : doc.blocks) {
        Box box;
        if (block.kind == HtmlBlockKind::Paragraph || block.kind == HtmlBlockKind::Heading) {
            text.clear();
            // The runs are joined before measuring, because a word can go on across the border of
            // a link.
            for (const HtmlRun& run : block.runs) Base::Text::AppendUtf8(text, run.text.data(), run.text.size());
            // Font, wrapping and line space must be the same as in TextOf, or the text drawn would
            // not fit the height measured here.
            const int h = std::max(1, Graphics::WrappedTextHeight(text.data(), static_cast<int>(text.size()),
                                                                  block.kind == HtmlBlockKind::Heading ? bold : plain,
                                                                  Graphics::TEXT_WRAP_WORD_WRAP, inner, kLineSpace));
            box.rect = Rectangle(kMargin, y, inner, h);
        } else {
            box.rect = Rectangle(kMargin, y, block.kind == HtmlBlockKind::Button ? std::min(inner, 240) : inner,
                                 kFieldHeight);
        }
        // A page with one field: the box starts at 12, y goes to 12 + 56 + 10 = 78, and the height
        // is 78 + 12 = 90. Without blocks it is 24.
        y += box.rect.height + kGap;
        boxes_.push_back(std::move(box));
    }
    height_ = y + kMargin;
}

Graphics::Font WebLayout::BlockFont(bool heading) const {
    Graphics::Font font;
    font.Construct(heading ? Graphics::FONT_STYLE_BOLD : Graphics::FONT_STYLE_PLAIN, heading ? fontSize_ + 8 : fontSize_);
    return font;
}

const Graphics::EnrichedText* WebLayout::TextOf(std::size_t i, const HtmlDocument& doc) {
    Box& box = boxes_[i];
    // i must be within boxes_, as both callers ensure. A text already made is returned as it is;
    // the pointer lasts until Build clears the boxes.
    if (box.text || i >= doc.blocks.size()) return box.text.get();
    const HtmlBlock& block = doc.blocks[i];
    if (block.kind != HtmlBlockKind::Paragraph && block.kind != HtmlBlockKind::Heading) return nullptr;
    auto text = std::make_unique<Graphics::EnrichedText>();
    text->Construct(box.rect.GetSize());
    text->SetTextWrapStyle(Graphics::TEXT_WRAP_WORD_WRAP);
    text->SetLineSpace(kLineSpace);
    const Graphics::Font font = BlockFont(block.kind == HtmlBlockKind::Heading);
    box.elements.reserve(block.runs.size());
    for (const HtmlRun& run : block.runs) {
        auto element = std::make_unique<Graphics::TextElement>();
        Base::String runText = Base::String::FromUtf8(run.text);
        if (run.link >= 0) {
            // The resolved address goes into the element, and BlockAt gets it back from the
            // touched position.
            element->Construct(Graphics::LINK_TYPE_URL, runText, Base::String::FromUtf8(doc.links[run.link].href));
            element->SetLinkColor(kLink);
        } else {
            element->Construct(runText);
        }
        element->SetFont(font);
        element->SetTextColor(kText);
        text->Add(*element);
        box.elements.push_back(std::move(element));
    }
    box.text = std::move(text);
    return box.text.get();
}

void WebLayout::Paint(Ui::UiPainter& painter, const Rectangle& screen, int scroll, const HtmlDocument& doc) {
    for (std::size_t i = 0; i < boxes_.size() && i < doc.blocks.size(); ++i) {
        const Box& box = boxes_[i];
        Rectangle r(screen.x + box.rect.x, screen.y + box.rect.y - scroll, box.rect.width, box.rect.height);
        // Blocks wholly above or below the view are left out before TextOf runs, so their texts
        // are not made. With scroll 500, a field at y 100 ends at 156 - 500 = -344 from the top
        // and is skipped.
        if (r.y + r.height < screen.y || r.y > screen.y + screen.height) continue;
        const HtmlBlock& block = doc.blocks[i];
        switch (block.kind) {
            case HtmlBlockKind::Paragraph:
            case HtmlBlockKind::Heading:
                // The pointer is not null here: TextOf returns null only for the other kinds or an
                // index past the blocks, which the loop rules out.
                painter.Enriched(r, *TextOf(i, doc));
                break;
            case HtmlBlockKind::Image:
                painter.Fill(r, Color(0xEE, 0xEE, 0xEE));
                painter.Outline(r, kFrame);
                painter.Text(Rectangle(r.x + 10, r.y, r.width - 20, r.height), Base::String::FromUtf8(block.text),
                             fontSize_ - 4, Color(0x60, 0x60, 0x60), Ui::ALIGNMENT_CENTER);
                break;
            case HtmlBlockKind::Field: {
                const HtmlField& field = doc.forms[block.form].fields[block.field];
                painter.Fill(r, Color::COLOR_WHITE);
                painter.Outline(r, kFrame, 2);
                // The value itself is never drawn for a password, only one star per byte.
                std::string shown = field.type == "password" ? std::string(field.value.size(), '*') : field.value;
                bool empty = shown.empty();
                painter.Text(Rectangle(r.x + 10, r.y, r.width - 20, r.height),
                             Base::String::FromUtf8(empty ? field.name : shown), fontSize_,
                             empty ? kHint : kText);
                break;
            }
            case HtmlBlockKind::Button:
                painter.Fill(r, Color(0xDD, 0xE4, 0xF0));
                painter.Outline(r, kLink, 2);
                painter.Text(r, Base::String::FromUtf8(block.text), fontSize_, kLink, Ui::ALIGNMENT_CENTER);
                break;
        }
    }
}

int WebLayout::BlockAt(const Graphics::Point& page, const HtmlDocument& doc, std::string& linkHref) {
    // Cleared first, so it stays empty on a gap, a block without text or plain words.
    linkHref.clear();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box& box = boxes_[i];
        if (!box.rect.Contains(page)) continue;
        if (const Graphics::EnrichedText* text = TextOf(i, doc)) {
            Graphics::LinkInfo info;
            // The point is made relative to the box, because the text was built with the box's
            // size only and not its place on the page.
            if (text->GetLinkInfoFromPosition(Graphics::Point(page.x - box.rect.x, page.y - box.rect.y), info) ==
                E_SUCCESS) {
                linkHref = info.link.ToUtf8();
            }
        }
        return static_cast<int>(i);
    }
    return -1;
}

Rectangle WebLayout::BlockBounds(int block) const {
    if (block < 0 || block >= static_cast<int>(boxes_.size())) return Rectangle();
    return boxes_[block].rect;
}

}}  // namespace Qel::Web
