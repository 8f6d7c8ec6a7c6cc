#pragma once
// One run of text in an EnrichedText, with its font and colours. With
// automatic link detection (a LinkType mask, 7 = URL, e-mail and telephone
// number) the enriched text shows the links it finds in the run in the link
// colour and reports them through EnrichedText::GetLinkInfoFromPosition.
// A text element added to an enriched text stays the caller's unless
// RemoveAll(true) deletes it. Main thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Graphics {

class EnrichedText;

class TextElement : public Base::Object {
public:
    TextElement();
    ~TextElement() override;
    TextElement(const TextElement&) = delete;
    TextElement& operator=(const TextElement&) = delete;

    result Construct();
    result Construct(const Base::String& text);
    // Text with automatic link detection of the kinds in linkMask (LinkType
    // bits). E_INVALID_ARG for bits outside 7. Every link found is shown as
    // one; GetLinkType and GetLink tell the first (LINK_TYPE_NONE and "" when
    // there is none), GetLink as the characters stand in the text.
    result Construct(const Base::String& text, unsigned long autoLinkMask);
    // The whole text is one link of the kind, pointing at link.
    result Construct(LinkType type, const Base::String& text, const Base::String& link);

    result SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    int GetTextLength() const { return text_.GetLength(); }

    // The element's font (copied). Without one the element uses a plain font
    // of Font::DEFAULT_SIZE.
    result SetFont(const Font& font);
    const Font& GetFont() const { return font_; }
    result SetTextColor(const Color& color);
    Color GetTextColor() const { return textColor_; }
    result SetBackgroundColor(const Color& color);
    Color GetBackgroundColor() const { return backgroundColor_; }
    result SetLinkColor(const Color& color);
    Color GetLinkColor() const { return linkColor_; }

    // Turns the whole element into a link (or back, which also ends
    // automatic detection). The link kind is URL unless the element was
    // constructed with another one.
    result SetLink(bool enable);
    bool IsLink() const { return linkType_ != LINK_TYPE_NONE; }
    LinkType GetLinkType() const { return linkType_; }
    Base::String GetLink() const { return link_; }
    unsigned long GetAutoLinkMask() const { return autoLinkMask_; }

private:
    friend class EnrichedText;
    void DetectFirstLink();

    Base::String text_;
    Font font_;
    Color textColor_ = Color::COLOR_BLACK;
    Color backgroundColor_ = Color(0, 0, 0, 0);
    Color linkColor_ = Color::COLOR_BLUE;
    LinkType linkType_ = LINK_TYPE_NONE;
    Base::String link_;
    unsigned long autoLinkMask_ = 0;
};

}}  // namespace Qel::Graphics
