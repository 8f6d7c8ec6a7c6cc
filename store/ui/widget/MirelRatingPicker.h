#pragma once
// Five large stars with which a user rates a product: a press or a move on
// the stars fills them up to the one under the finger. The rating is
// always 1 to 5 once touched (0 before), wherever the finger goes, and a
// touch that gives the current rating draws nothing. A touch counts for the
// star drawn under it (star and the gap after it), whatever the size of the
// star pictures. Main thread.

#include "MirelTypes.h"

#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Label; } } }

class MirelRatingPicker : public Qel::Ui::Controls::Panel, public Qel::Ui::ITouchEventListener {
public:
    static constexpr int STAR_GAP = 12;  // pixels between two drawn stars

    virtual MIResult Construct(Qel::Graphics::Rectangle& bounds);
    virtual int Rating() const { return rating_; }
    virtual MIResult BuildRatingLabel(int rating);
    virtual int RatingByPosition(Qel::Graphics::Point position) const;
    // Left edge and width of the n-th drawn star (1 to 5) in the picker.
    int StarLeft(int n) const { return (n - 1) * (starWidth_ + STAR_GAP); }
    int StarWidth() const { return starWidth_; }
    void OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                        const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchMoved(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                      const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}

    Qel::Ui::Controls::Label* StarLabel() const { return label_; }
    // How many times the stars were drawn (for the check that a finger
    // moving within one star redraws nothing).
    int DrawCount() const { return draws_; }

private:
    Qel::Ui::Controls::Label* label_ = nullptr;
    int rating_ = -1;
    int draws_ = 0;
    int starWidth_ = 60;   // the star pictures' width, taken when they are drawn
};
