/*
 * Draws five stars into one bitmap used as the background of a label that covers the panel, and
 * turns touches on that label into a rating. Press and move take the same path: RatingByPosition
 * maps the x position to a star, and BuildRatingLabel redraws if the rating changed. Both work
 * from starWidth_, so touch areas follow the stars as drawn.
 */
#include "widget/MirelRatingPicker.h"

#include <algorithm>
#include <memory>

#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Graphics::Bitmap;
using Qel::Graphics::Rectangle;

MIResult MirelRatingPicker::Construct(Rectangle& bounds)
{
    MIREL_VIEW_TRY(Panel::Construct(bounds));
    SetName(MIString("IDC_RATING"));
    SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
    auto* label = new Qel::Ui::Controls::Label();
    result r = label->Construct(Rectangle(0, 0, bounds.width, bounds.height), MIString());
    if (!IsFailed(r)) {
        label->AddTouchEventListener(*this);
        r = AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    label_ = label;
    // rating_ starts at -1, so a rating of 0 counts as a change and the five empty stars get
    // drawn.
    r = BuildRatingLabel(0);
    if (IsFailed(r)) {
        RemoveControl(*label_);
        label_ = nullptr;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

int MirelRatingPicker::RatingByPosition(Qel::Graphics::Point position) const
{
    // A finger beyond either end of the stars keeps the nearest rating.
    const int step = starWidth_ + STAR_GAP;
    // With stars 60 wide a step is 72: x = 100 gives 100 / 72 + 1 = 2, x = 400 gives 6, held to 5,
    // and x = -80 gives 0, raised to 1.
    return std::clamp(position.x / step + 1, 1, 5);
}

MIResult MirelRatingPicker::BuildRatingLabel(int rating)
{
    MIREL_VIEW_REQUIRE(label_);
    if (rating == rating_) return E_SUCCESS;
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    const Bitmap* on = repository->BitmapById(MIREL_BITMAP_BIG_RATING_ON);
    const Bitmap* off = repository->BitmapById(MIREL_BITMAP_BIG_RATING_OFF);
    MIREL_VIEW_REQUIRE(on);
    MIREL_VIEW_REQUIRE(off);
    // Taken before drawing, so that RatingByPosition and StarLeft use the width of the current
    // picture.
    starWidth_ = on->GetWidth();
    auto stars = std::make_unique<Bitmap>();
    MIREL_VIEW_TRY(stars->Construct(Qel::Graphics::Dimension(label_->GetWidth(), label_->GetHeight()),
                                    Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    // For a rating of 3, indexes 0 to 2 get the filled star and 3 and 4 the empty one; 60 pixel
    // pictures land at x = 0, 72, 144, 216 and 288.
    for (int i = 0; i < 5; ++i) {
        const Bitmap* star = i < rating ? on : off;
        MIREL_VIEW_TRY(stars->Merge(Qel::Graphics::Point(i * (star->GetWidth() + STAR_GAP), 0), *star,
                                    Rectangle(0, 0, star->GetWidth(), star->GetHeight())));
    }
    label_->SetBackgroundBitmap(*stars);
    label_->RequestRedraw(true);
    // Stored only after the drawing worked: after a failure the old rating stands, and the next
    // touch on the same star tries again.
    rating_ = rating;
    ++draws_;
    return E_SUCCESS;
}

void MirelRatingPicker::OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                                       const Qel::Ui::TouchEventInfo&)
{
    if (&source == label_) BuildRatingLabel(RatingByPosition(position));
}

void MirelRatingPicker::OnTouchMoved(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                                     const Qel::Ui::TouchEventInfo&)
{
    if (&source == label_) BuildRatingLabel(RatingByPosition(position));
}
