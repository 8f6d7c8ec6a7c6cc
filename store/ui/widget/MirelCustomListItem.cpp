/*
 * Builds rich-text elements and hands them to a platform list row, which draws them later through
 * DrawElement. Both setters take the same path: NewElement sizes an element from the row's format,
 * AddOwnedText fills it, and Show passes it to the platform and stores it by element id. The
 * platform row holds plain pointers while this row owns the objects, so replacement and
 * destruction follow a fixed order. SetItemFormat has to come before either setter.
 */
#include "widget/MirelCustomListItem.h"

#include "view/MirelViewLog.h"

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"

using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Font;
using Qel::Graphics::TextElement;

// ---- element ----

MirelEnrichedTextListElement::~MirelEnrichedTextListElement() { RemoveAll(true); }

MIResult MirelEnrichedTextListElement::DrawElement(const Qel::Graphics::Canvas& canvas,
                                                   const Qel::Graphics::Rectangle&,
                                                   Qel::Ui::Controls::CustomListItemStatus)
{
    result r = canvas.DrawText(Qel::Graphics::Point(0, 0), *this);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelEnrichedTextListElement::AddOwnedText(const MIString& text, int fontSize, const Color& color)
{
    auto* element = new TextElement();
    result r = element->Construct(text.IsEmpty() ? MIString(" ") : text);
    Font font;
    if (!IsFailed(r)) r = font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, fontSize);
    if (!IsFailed(r)) {
        element->SetFont(font);
        element->SetTextColor(color);
        r = Add(*element);
    }
    // Until Add succeeds the text element belongs to this method; afterwards the destructor's
    // RemoveAll(true) deletes it.
    if (IsFailed(r)) {
        delete element;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

MIString MirelEnrichedTextListElement::Text() const
{
    MIString out;
    for (int i = 0; i < GetTextElementCount(); ++i) out += GetTextElementAt(i)->GetText();
    return out;
}

// ---- row ----

MirelCustomListItem::~MirelCustomListItem()
{
    texts_.clear();
    // The platform row keeps pointers to the elements; it goes first.
    for (auto& entry : elements_) RemoveElement(entry.first);
    elements_.clear();
}

MIResult MirelCustomListItem::SetItemFormat(const Qel::Ui::Controls::CustomListItemFormat& format)
{
    // Only the address is kept, so the format must outlive the row's use of it.
    format_ = &format;
    return CustomListItem::SetItemFormat(format);
}

MirelEnrichedTextListElement* MirelCustomListItem::ElementById(int elementId) const
{
    auto found = elements_.find(elementId);
    return found == elements_.end() ? nullptr : found->second.get();
}

MIResult MirelCustomListItem::NewElement(int elementId, Qel::Graphics::TextHorizontalAlignment horizontal,
                                         Qel::Graphics::TextVerticalAlignment vertical,
                                         std::unique_ptr<MirelEnrichedTextListElement>& element) const
{
    // Without a format there is no rectangle to lay the text out in, so building fails.
    MIREL_VIEW_REQUIRE(format_);
    // Only the width and height are used here: the text is laid out to that size and drawn from
    // the canvas origin.
    Qel::Graphics::Rectangle rect = format_->GetElement(elementId);
    element = std::make_unique<MirelEnrichedTextListElement>();
    MIREL_VIEW_TRY(element->Construct(Dimension(rect.width, rect.height)));
    element->SetHorizontalAlignment(horizontal);
    element->SetVerticalAlignment(vertical);
    // Text stays on one line, and what does not fit the width is abbreviated.
    element->SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_NONE);
    element->SetTextAbbreviationEnabled(true);
    return E_SUCCESS;
}

MIResult MirelCustomListItem::Show(int elementId, std::unique_ptr<MirelEnrichedTextListElement> element)
{
    element->Refresh();
    // The platform gets the new element before the map entry is replaced, because that assignment
    // deletes the old one. In the reverse order the platform row would briefly point to a deleted
    // element. If SetElement fails, the new element is freed and the old one stays.
    MIREL_VIEW_TRY(SetElement(elementId, *element));
    elements_[elementId] = std::move(element);
    ++built_;
    return E_SUCCESS;
}

MIResult MirelCustomListItem::SetMirelEnrichedTextListElement(int elementId, const MIString& text, int fontSize,
                                                              Color color,
                                                              Qel::Graphics::TextHorizontalAlignment horizontal,
                                                              Qel::Graphics::TextVerticalAlignment vertical)
{
    auto known = texts_.find(elementId);
    // Only the text is compared: the same text in another size, colour or alignment leaves the
    // existing element in place.
    if (known != texts_.end() && known->second == text) return E_SUCCESS;
    std::unique_ptr<MirelEnrichedTextListElement> element;
    MIREL_VIEW_TRY(NewElement(elementId, horizontal, vertical, element));
    MIREL_VIEW_TRY(element->AddOwnedText(text, fontSize, color));
    texts_[elementId] = text;
    return Show(elementId, std::move(element));
}

MIResult MirelCustomListItem::SetMirelEnrichedTextListElement(int elementId, const MIString& firstText, int firstSize,
                                                              Color firstColor, const MIString& secondText,
                                                              int secondSize, Color secondColor,
                                                              Qel::Graphics::TextHorizontalAlignment horizontal,
                                                              Qel::Graphics::TextVerticalAlignment vertical)
{
    // There is no comparison here: each call builds a new element. If the second text cannot be
    // added, the element is freed together with the first.
    std::unique_ptr<MirelEnrichedTextListElement> element;
    MIREL_VIEW_TRY(NewElement(elementId, horizontal, vertical, element));
    MIREL_VIEW_TRY(element->AddOwnedText(firstText, firstSize, firstColor));
    MIREL_VIEW_TRY(element->AddOwnedText(secondText, secondSize, secondColor));
    return Show(elementId, std::move(element));
}
