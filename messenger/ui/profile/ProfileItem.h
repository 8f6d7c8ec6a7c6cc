#pragma once
// A list row of the profile screens that keeps the enriched texts its
// elements show (the list only points at them), and the builder of those
// texts: runs of plain text in their colours and sizes, and pictures, in a
// box with its alignments, wrapped by character and abbreviated.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/UiTypes.h"

namespace Qel { namespace Graphics { class Bitmap; } }

// One piece of a profile text: a text, or (with a picture) the picture.
struct ProfileRun {
    Qel::Base::String text;
    Qel::Graphics::Color colour;
    int size = 0;
    const Qel::Graphics::Bitmap* picture = nullptr;
};

class ProfileItem : public Qel::Ui::Controls::CustomItem {
public:
    // The dark ground the screens' white, orange and grey texts stand on.
    static const Qel::Graphics::Color ROW_COLOUR;

    ~ProfileItem() override;
    // The row of that size on the dark ground.
    result Construct(const Qel::Graphics::Dimension& size, Qel::Ui::Controls::ListAnnexStyle style);
    // Adds the text as element id; the row takes it. Null adds nothing.
    void AddText(const Qel::Graphics::Rectangle& rect, int elementId, Qel::Graphics::EnrichedText* text);
    // A picture element with element selection on; null adds nothing.
    void AddPicture(const Qel::Graphics::Rectangle& rect, int elementId, const Qel::Graphics::Bitmap* picture);

    // The runs in a box of size; null when the platform refuses it.
    static Qel::Graphics::EnrichedText* BuildText(const Qel::Graphics::Dimension& size,
                                                  Qel::Graphics::TextHorizontalAlignment horizontal,
                                                  Qel::Graphics::TextVerticalAlignment vertical,
                                                  const std::vector<ProfileRun>& runs);
    // A number as decimal digits.
    static Qel::Base::String Number(int n);
    // Orientation values 2 and 4; 1 and 3.
    static bool IsLandscape(Qel::Ui::OrientationStatus status);
    static bool IsPortrait(Qel::Ui::OrientationStatus status);
    // The plain texts of the row's enriched elements, in order (for checks).
    std::vector<Qel::Base::String> GetTexts() const;

private:
    std::vector<std::unique_ptr<Qel::Graphics::EnrichedText>> texts_;
};
