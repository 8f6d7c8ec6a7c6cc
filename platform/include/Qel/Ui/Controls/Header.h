#pragma once

#include <memory>
// The bar at the top of a form with the header style: a title (and a
// description line), left and right buttons and optional centre or tab
// items. Owned by its form. Main thread only.

#include "Qel/Ui/Controls/ActionBarBase.h"

namespace Qel { namespace Ui { namespace Controls {

enum HeaderStyle {
    HEADER_STYLE_TITLE = 0,
    HEADER_STYLE_TITLE_BUTTON = 1,
    HEADER_STYLE_SEGMENTED = 2,
    HEADER_STYLE_SEGMENTED_WITH_TITLE = 3,
    HEADER_STYLE_TAB = 4,
    HEADER_STYLE_TAB_WITH_TITLE = 5,
    HEADER_STYLE_TAB_LARGE = 25,
};

// Where the header's waiting animation turns.
enum HeaderAnimationPosition {
    HEADER_ANIMATION_POSITION_TITLE = 0,
    HEADER_ANIMATION_POSITION_BUTTON_LEFT = 1,
    HEADER_ANIMATION_POSITION_BUTTON_RIGHT = 2,
};
enum HeaderAnimationStatus {
    HEADER_ANIMATION_STATUS_STOPPED = 0,
    HEADER_ANIMATION_STATUS_PAUSED = 1,
    HEADER_ANIMATION_STATUS_PLAYING = 2,
};

class Header : public ActionBarBase {
public:
    Header();

    result SetTitleText(const Base::String& text);
    Base::String GetTitleText() const { return title_; }
    result SetDescriptionText(const Base::String& text);
    Base::String GetDescriptionText() const { return description_; }
    result SetTitleTextColor(const Graphics::Color& color) { titleColor_ = color; return E_SUCCESS; }
    // A picture left of the title (copied; null removes it).
    result SetTitleIcon(const Graphics::Bitmap* icon);
    bool HasTitleIcon() const { return titleIcon_ != nullptr; }
    // A picture stretched over the whole bar under its contents, as a
    // nine-patch when it is one (copied; null removes it and the background
    // colour shows again).
    result SetBackgroundBitmap(const Graphics::Bitmap* bitmap);
    bool HasBackgroundBitmap() const { return backgroundBitmap_ != nullptr; }
    // The waiting animation at a place: a ring of dots drawn over it while
    // it plays (status HEADER_ANIMATION_STATUS_PLAYING, 2).
    result PlayWaitingAnimation(HeaderAnimationPosition position);
    result StopWaitingAnimation(HeaderAnimationPosition position);
    HeaderAnimationStatus GetWaitingAnimationStatus(HeaderAnimationPosition position) const;
    void DescribeState(std::string& out) const override;

    result AddItem(const HeaderItem& item) { return AddBarItem(item); }
    result InsertItemAt(int index, const HeaderItem& item) { return InsertBarItemAt(index, item); }
    result SetItemAt(int index, const HeaderItem& item) { return SetBarItemAt(index, item); }

    const char* GetTypeName() const override { return "Header"; }
    Base::String GetDisplayText() const override { return title_; }

protected:
    bool IsTabStyle() const override;
    Graphics::Rectangle ItemsArea() const override;
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    Graphics::Rectangle AnimationArea(HeaderAnimationPosition position, const Graphics::Rectangle& screen) const;

    Base::String title_;
    Base::String description_;
    std::unique_ptr<Graphics::Bitmap> titleIcon_;
    std::unique_ptr<Graphics::Bitmap> backgroundBitmap_;
    bool waiting_[3] = {false, false, false};
    Graphics::Color titleColor_ = Graphics::Color::COLOR_WHITE;
};

}}}  // namespace Qel::Ui::Controls
