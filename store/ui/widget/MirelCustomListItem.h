#pragma once
// A row of the platform custom list that carries rich-text elements: each
// is laid out with its own fonts, colours and alignment in the rectangle
// that the row's item format gives its element id. The row owns its
// elements; a one-text element is rebuilt only when its text changed.
// Main thread.

#include <map>
#include <memory>

#include "MirelTypes.h"

#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Controls/CustomListItem.h"

// The element a custom-list row draws: an enriched text that owns its text
// elements and draws itself at the top left of the canvas it is given.
class MirelEnrichedTextListElement : public Qel::Ui::Controls::ICustomListElement, public Qel::Graphics::EnrichedText {
public:
    ~MirelEnrichedTextListElement() override;
    virtual MIResult DrawElement(const Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& bounds,
                                 Qel::Ui::Controls::CustomListItemStatus status) override;
    // Adds a text element it owns (one blank for an empty text).
    MIResult AddOwnedText(const MIString& text, int fontSize, const Qel::Graphics::Color& color);
    // The texts of its elements, joined.
    MIString Text() const;
};

class MirelCustomListItem : public Qel::Ui::Controls::CustomListItem {
public:
    ~MirelCustomListItem() override;
    virtual MIResult SetMirelEnrichedTextListElement(int elementId, const MIString& text, int fontSize,
                                                     Qel::Graphics::Color color,
                                                     Qel::Graphics::TextHorizontalAlignment horizontal,
                                                     Qel::Graphics::TextVerticalAlignment vertical);
    virtual MIResult SetMirelEnrichedTextListElement(int elementId, const MIString& firstText, int firstSize,
                                                     Qel::Graphics::Color firstColor, const MIString& secondText,
                                                     int secondSize, Qel::Graphics::Color secondColor,
                                                     Qel::Graphics::TextHorizontalAlignment horizontal,
                                                     Qel::Graphics::TextVerticalAlignment vertical);
    // The item format it was given (the platform item keeps it too).
    MIResult SetItemFormat(const Qel::Ui::Controls::CustomListItemFormat& format);
    const Qel::Ui::Controls::CustomListItemFormat* ItemFormat() const { return format_; }

    MirelEnrichedTextListElement* ElementById(int elementId) const;
    // The row's value: the download progress a downloading row shows.
    void SetProgressValue(int value) { progress_ = value; }
    int ProgressValue() const { return progress_; }
    // How many elements this row has built so far (replacements included).
    int BuiltElementCount() const { return built_; }

private:
    MIResult Show(int elementId, std::unique_ptr<MirelEnrichedTextListElement> element);
    MIResult NewElement(int elementId, Qel::Graphics::TextHorizontalAlignment horizontal,
                        Qel::Graphics::TextVerticalAlignment vertical,
                        std::unique_ptr<MirelEnrichedTextListElement>& element) const;

    const Qel::Ui::Controls::CustomListItemFormat* format_ = nullptr;
    std::map<int, std::unique_ptr<MirelEnrichedTextListElement>> elements_;
    std::map<int, MIString> texts_;
    int built_ = 0;
    int progress_ = 0;
};
