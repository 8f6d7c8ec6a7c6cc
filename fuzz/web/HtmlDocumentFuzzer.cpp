// Turns arbitrary bytes into the web control's document and lays it out:
// blocks, links, forms, resolved addresses and the plain text; a touch on
// each of the first hundred blocks makes its enriched text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "web/HtmlDocument.h"
#include "web/WebLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 18) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Qel::Web::HtmlDocument doc = Qel::Web::ParseHtml(bytes, "http://127.0.0.1:8080/dir/page.html");
    std::string text = doc.PlainText();
    Qel::Web::WebLayout layout;
    layout.Build(doc, 480, 26);
    std::string href;
    for (std::size_t i = 0; i < doc.blocks.size() && i < 100; ++i) {
        Qel::Graphics::Rectangle box = layout.BlockBounds(static_cast<int>(i));
        layout.BlockAt(Qel::Graphics::Point(box.x + 1, box.y + 1), doc, href);
    }
    Qel::Web::HtmlDocument plain = Qel::Web::PlainTextDocument(bytes);
    return static_cast<int>(text.size() + plain.blocks.size()) < 0;
}
