/*
 * Keeps a text with its font, colours and at most one link, which is either given outright or
 * detected in the text. Arguments are checked before a member changes, so a rejected call leaves
 * the element as it was and also sets the last result.
 */
#include "Qel/Graphics/TextElement.h"

#include "graphics/LinkDetector.h"

namespace Qel { namespace Graphics {

namespace {
result Fail(result r) {
    SetLastResult(r);
    return r;
}
}  // namespace

TextElement::TextElement() = default;
TextElement::~TextElement() = default;

result TextElement::Construct() { return E_SUCCESS; }

result TextElement::Construct(const Base::String& text) {
    text_ = text;
    return E_SUCCESS;
}

result TextElement::Construct(const Base::String& text, unsigned long autoLinkMask) {
    if ((autoLinkMask & ~static_cast<unsigned long>(LINK_TYPE_MAX)) != 0) return Fail(E_INVALID_ARG);
    text_ = text;
    autoLinkMask_ = autoLinkMask;
    DetectFirstLink();
    return E_SUCCESS;
}

// The old link goes first, so it cannot outlive the text it came from. With a zero mask nothing
// replaces it: SetText then also drops a link given to Construct.
void TextElement::DetectFirstLink() {
    linkType_ = LINK_TYPE_NONE;
    link_.Clear();
    if (autoLinkMask_ == 0) return;
    std::vector<DetectedLink> links = DetectLinks(text_.ToStdString(), autoLinkMask_);
    if (links.empty()) return;
    // Later links in the text are ignored.
    linkType_ = links[0].type;
    text_.SubString(links[0].start, links[0].length, link_);
}

result TextElement::Construct(LinkType type, const Base::String& text, const Base::String& link) {
    if (type != LINK_TYPE_URL && type != LINK_TYPE_EMAIL && type != LINK_TYPE_TEL) return Fail(E_INVALID_ARG);
    text_ = text;
    linkType_ = type;
    link_ = link;
    return E_SUCCESS;
}

result TextElement::SetText(const Base::String& text) {
    text_ = text;
    DetectFirstLink();
    return E_SUCCESS;
}

result TextElement::SetFont(const Font& font) {
    if (!font.IsConstructed()) return Fail(E_INVALID_ARG);
    font_ = font;
    return E_SUCCESS;
}

result TextElement::SetTextColor(const Color& color) {
    textColor_ = color;
    return E_SUCCESS;
}

result TextElement::SetBackgroundColor(const Color& color) {
    backgroundColor_ = color;
    return E_SUCCESS;
}

result TextElement::SetLinkColor(const Color& color) {
    linkColor_ = color;
    return E_SUCCESS;
}

result TextElement::SetLink(bool enable) {
    if (!enable) {
        linkType_ = LINK_TYPE_NONE;
        link_.Clear();
        // Without this the next SetText would detect a link again.
        autoLinkMask_ = 0;
    } else if (linkType_ == LINK_TYPE_NONE) {
        // A type already set is kept; link_ stays as it is.
        linkType_ = LINK_TYPE_URL;
    }
    return E_SUCCESS;
}

}}  // namespace Qel::Graphics
