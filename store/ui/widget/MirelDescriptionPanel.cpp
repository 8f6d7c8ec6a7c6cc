/*
 * Shows text in a label set 10 pixels in from the panel's edges, placed either straight in the
 * panel or in a scroll panel covering the same area. Both construct methods build the base panel,
 * store the fit flag, create the label through ConstructText and only then call SetText, which
 * needs that label. SetText measures the text and sizes the label; when fitting, it also resizes
 * the panel through SetSize, which puts the corner pictures back in place.
 */
#include "widget/MirelDescriptionPanel.h"

#include <algorithm>

#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"

#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Corner pictures: left-top, left-bottom, right-top, right-bottom.
constexpr int kPieceBitmaps[4] = {13036, 13037, 13038, 13039};

}  // namespace

MIResult MirelDescriptionPanel::Construct(Rectangle& bounds, MIString& text, bool fitToText, bool themeBackground)
{
    // The cap is written into the caller's rectangle: a requested height of 5000 comes back as
    // 3400, and ConstructText lays out the label from that value.
    if (bounds.height > MAX_HEIGHT) bounds.height = MAX_HEIGHT;
    MIREL_VIEW_TRY(Panel::Construct(bounds));
    SetBackgroundColor(themeBackground ? Color(255, 255, 255, 0) : Color(0, 0, 0, 255));
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    for (int i = 0; i < 4; ++i) {
        const Qel::Graphics::Bitmap* bitmap = repository->BitmapById(kPieceBitmaps[i]);
        MIREL_VIEW_REQUIRE(bitmap);
        auto* piece = new Label();
        result r = piece->Construct(Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight()), MIString());
        if (!IsFailed(r)) {
            piece->SetBackgroundBitmap(*bitmap);
            r = AddControl(*piece);
        }
        // A label that could not be built or added is still owned here and has to be deleted;
        // pieces_ takes it only after AddControl succeeds.
        if (IsFailed(r)) {
            delete piece;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        pieces_[i] = piece;
    }
    fitToText_ = fitToText;
    MIREL_VIEW_TRY(ConstructText(bounds, Qel::Ui::ALIGNMENT_LEFT));
    // The pictures were all built at (0, 0). SetText moves them only when fitting a non-empty
    // text, so the other cases depend on this call.
    RelocatePieces();
    if (!text.IsEmpty()) MIREL_VIEW_TRY(SetText(text));
    return E_SUCCESS;
}

MIResult MirelDescriptionPanel::ConstructWithBackgroundTransparency(Rectangle& bounds, MIString& text, bool fitToText)
{
    if (bounds.height > MAX_HEIGHT) bounds.height = MAX_HEIGHT;
    MIREL_VIEW_TRY(Panel::Construct(bounds));
    SetBackgroundColor(Color(255, 255, 255, 0));
    fitToText_ = fitToText;
    MIREL_VIEW_TRY(ConstructText(bounds, Qel::Ui::ALIGNMENT_CENTER));
    if (!text.IsEmpty()) MIREL_VIEW_TRY(SetText(text));
    return E_SUCCESS;
}

MIResult MirelDescriptionPanel::ConstructText(const Rectangle& bounds, Qel::Ui::HorizontalAlignment alignment)
{
    // A 480 by 300 panel gives an area of 460 by 280. Inside the scroll panel the label starts at
    // (0, 0), because the scroll panel already carries the margin.
    Rectangle area(10, 10, bounds.width - 20, bounds.height - 20);
    Container* parent = this;
    Rectangle labelBounds = area;
    if (!fitToText_) {
        auto* scroll = new ScrollPanel();
        result r = scroll->Construct(area);
        if (!IsFailed(r)) r = AddControl(*scroll);
        if (IsFailed(r)) {
            delete scroll;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        scroll_ = scroll;
        parent = scroll;
        labelBounds = Rectangle(0, 0, area.width, area.height);
    }
    auto* label = new Label();
    result r = label->Construct(labelBounds, MIString());
    if (!IsFailed(r)) {
        label->SetTextConfig(TEXT_SIZE, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(alignment);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
        r = parent->AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    label_ = label;
    return E_SUCCESS;
}

MIResult MirelDescriptionPanel::SetText(MIString& text)
{
    MIREL_VIEW_REQUIRE(label_);
    int height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(label_->GetWidth(), TEXT_SIZE, text, height));
    // Never less than the label needs for every line with its margins.
    int needed = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetLabelHeight(label_->GetWidth(), TEXT_SIZE, text, needed));
    height = std::max(height, needed);
    if (height > MAX_HEIGHT) height = MAX_HEIGHT - 20;
    label_->SetText(text);
    MIREL_VIEW_TRY(label_->SetSize(label_->GetWidth(), height));
    // When scrolling, only the label grows. When fitting, the 20 pixels restore the margins above
    // and below: a 500 pixel label makes a 520 pixel panel.
    if (fitToText_) MIREL_VIEW_TRY(SetSize(Dimension(GetWidth(), height + 20)));
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelDescriptionPanel::SetSize(const Dimension& size)
{
    // The base resize comes first because RelocatePieces reads the panel's new width and height.
    MIREL_VIEW_TRY(Panel::SetSize(size));
    RelocatePieces();
    return E_SUCCESS;
}

MIResult MirelDescriptionPanel::SetVerticalAlignment(Qel::Ui::VerticalAlignment alignment)
{
    if (label_ == nullptr) return E_SUCCESS;
    int value = static_cast<int>(alignment);
    // Values outside 0 to 2 are ignored, yet the call still succeeds, as it does before the label
    // exists.
    if (value >= 0 && value <= 2) label_->SetTextVerticalAlignment(alignment);
    label_->RequestRedraw(true);
    return E_SUCCESS;
}

// Empty entries are skipped, so the transparent variant can resize through the same path. With 16
// by 16 pictures in a 400 by 200 panel, the right-bottom one goes to (384, 184).
void MirelDescriptionPanel::RelocatePieces()
{
    int w = GetWidth(), h = GetHeight();
    if (pieces_[0]) pieces_[0]->SetPosition(0, 0);
    if (pieces_[1]) pieces_[1]->SetPosition(0, h - pieces_[1]->GetHeight());
    if (pieces_[2]) pieces_[2]->SetPosition(w - pieces_[2]->GetWidth(), 0);
    if (pieces_[3]) pieces_[3]->SetPosition(w - pieces_[3]->GetWidth(), h - pieces_[3]->GetHeight());
}
