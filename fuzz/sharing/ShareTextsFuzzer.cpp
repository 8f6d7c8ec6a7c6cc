// The texts the content-sharing viewers build from a content's fields,
// which come from friends and the content service: the e-mail and message
// share texts, the text viewer's page and the dial filter. Any fields give
// an e-mail whose only markup is line breaks, anchors and pictures with
// quoted, escaped addresses; a page whose body holds line breaks only; a
// dial address of digits and plus signs.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Base/String.h"
#include "viewer/FormContentViewNumber.h"
#include "viewer/FormContentViewText.h"
#include "viewer/ShareTexts.h"

using Qel::Base::String;

namespace {

// Removes the markup the builders write; false on any other '<', '>' or
// an attribute value holding a double quote.
bool OnlyKnownMarkup(std::string text)
{
    for (size_t at = 0; (at = text.find('<', at)) != std::string::npos;) {
        size_t end = std::string::npos;
        if (text.compare(at, 4, "<br>") == 0 || text.compare(at, 4, "</a>") == 0) {
            end = at + 4;
        } else if (text.compare(at, 9, "<a href=\"") == 0 || text.compare(at, 10, "<img src=\"") == 0) {
            size_t quote = text.find('"', text.find('"', at) + 1);
            if (quote == std::string::npos || quote + 1 >= text.size() || text[quote + 1] != '>') return false;
            end = quote + 2;
        } else {
            return false;
        }
        text.erase(at, end - at);
    }
    return text.find('>') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string fields[4];
    for (int i = 0, at = 0; i < 4; ++i) {
        size_t bar = input.find('|', at);
        fields[i] = input.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (bar == std::string::npos) break;
        at = static_cast<int>(bar) + 1;
    }
    ShareTexts::Item item{data[0] % 8, String::FromUtf8(fields[0]), String::FromUtf8(fields[1]),
                          String::FromUtf8(fields[2]), String::FromUtf8(fields[3])};
    ShareTexts::Links links;
    links.placeLink = String(L"https://maps.test/?q=");
    links.staticMap = String(L"https://maps.test/maps/api/staticmap?center=");
    links.productPage = String(L"https://store.test/ambrel.html");
    links.sentFrom = String::FromUtf8(fields[2]);
    links.greeting = String::FromUtf8(fields[3]);
    links.viewContent = String(L"View:");

    std::string email = ShareTexts::Email(item, links).ToUtf8();
    if (email.rfind("text:", 0) != 0 || !OnlyKnownMarkup(email.substr(5))) std::abort();
    std::string message = ShareTexts::Message(item, links).ToUtf8();
    if (message.rfind("text:", 0) != 0) std::abort();

    std::string page = FormContentViewText::BuildPage(item.description).ToUtf8();
    size_t body = page.find("<body>"), close = page.rfind("</body>");
    if (body == std::string::npos || close == std::string::npos || close < body) std::abort();
    std::string inner = page.substr(body + 6, close - body - 6);
    for (size_t at = 0; (at = inner.find("<br>", at)) != std::string::npos;) inner.erase(at, 4);
    if (inner.find('<') != std::string::npos || inner.find('>') != std::string::npos) std::abort();

    std::string dial = FormContentViewNumber::DialAddress(item.description).ToUtf8();
    if (dial.rfind("tel:", 0) != 0 || dial.find_first_not_of("0123456789+", 4) != std::string::npos) std::abort();
    return 0;
}
