/*
 * Builds list rows on a dark ground and the enriched texts placed in them. BuildText returns a
 * text the caller owns, AddText takes it over into texts_, and the destructor empties and frees
 * it; a null from a failed build can be passed straight on to AddText. The remaining functions are
 * small helpers for numbers and orientations, and a reader that gives the row's texts back.
 */
#include "ProfileItem.h"

#include <algorithm>
#include <string>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"

using namespace Qel::Graphics;
using Qel::Base::String;

const Color ProfileItem::ROW_COLOUR(0x26, 0x36, 0x42);

result ProfileItem::Construct(const Dimension& size, Qel::Ui::Controls::ListAnnexStyle style) {
    result r = CustomItem::Construct(size, style);
    if (r == E_SUCCESS) SetBackgroundColor(ROW_COLOUR);
    return r;
}

ProfileItem::~ProfileItem() {
    // BuildText released the text elements to their text, so they have to be freed through it
    // before the text itself goes.
    for (auto& text : texts_) text->RemoveAll(true);
}

void ProfileItem::AddText(const Rectangle& rect, int elementId, EnrichedText* text) {
    if (!text) return;
    texts_.emplace_back(text);
    AddElement(rect, elementId, *text);
    SetElementSelectionEnabled(elementId, true);
}

void ProfileItem::AddPicture(const Rectangle& rect, int elementId, const Bitmap* picture) {
    if (!picture) return;
    AddElement(rect, elementId, *picture);
    SetElementSelectionEnabled(elementId, true);
}

EnrichedText* ProfileItem::BuildText(const Dimension& size, TextHorizontalAlignment horizontal,
                                     TextVerticalAlignment vertical, const std::vector<ProfileRun>& runs) {
    auto text = std::make_unique<EnrichedText>();
    // Callers may pass an empty box, such as the count box of a very narrow bar: 0 by 30 becomes 1
    // by 30.
    if (text->Construct(Dimension(std::max(size.width, 1), std::max(size.height, 1))) != E_SUCCESS) return nullptr;
    text->SetHorizontalAlignment(horizontal);
    text->SetVerticalAlignment(vertical);
    text->SetTextWrapStyle(TEXT_WRAP_CHARACTER_WRAP);
    text->SetTextAbbreviationEnabled(true);
    for (const ProfileRun& run : runs) {
        if (run.picture) {
            text->Add(*run.picture);
            continue;
        }
        auto element = std::make_unique<TextElement>();
        Font font;
        if (element->Construct(run.text.IsEmpty() ? String(" ") : run.text) != E_SUCCESS ||
            font.Construct(FONT_STYLE_PLAIN, run.size) != E_SUCCESS) {
            // Elements of earlier runs already belong to the text and would leak if the text alone
            // were deleted.
            text->RemoveAll(true);
            return nullptr;
        }
        element->SetFont(font);
        element->SetTextColor(run.colour);
        // Ownership passes only when the text accepted the element; otherwise the unique_ptr frees
        // it.
        if (text->Add(*element) == E_SUCCESS) element.release();
    }
    return text.release();
}

String ProfileItem::Number(int n) { return String(std::to_string(n).c_str()); }

bool ProfileItem::IsLandscape(Qel::Ui::OrientationStatus status) {
    return status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

bool ProfileItem::IsPortrait(Qel::Ui::OrientationStatus status) {
    return status == Qel::Ui::ORIENTATION_STATUS_PORTRAIT || status == Qel::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE;
}

std::vector<String> ProfileItem::GetTexts() const {
    std::vector<String> out;
    for (const auto& text : texts_) {
        String all;
        for (int i = 0; i < text->GetTextElementCount(); ++i) all.Append(text->GetTextElementAt(i)->GetText());
        out.push_back(all);
    }
    return out;
}
