#pragma once
// The screen read back from its PNG, for what the readable-text report does
// not cover: pictures such as a row's action icons.

#include <memory>
#include <string>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/GroupedListView.h"

namespace sonaratest {

class ScreenPixels {
public:
    // Saves the screen as the PNG at hostPath (phonePath on the phone) and reads it back.
    ScreenPixels(const std::string& hostPath, const char16_t* phonePath);
    bool IsRead() const { return screen_ != nullptr; }
    // How many pixels of the area reach the WCAG contrast ratio against the
    // area's most common colour (its ground).
    int StandingOut(const Qel::Graphics::Rectangle& area, double ratio) const;
    // The area of a row of the list on the screen (the list scrolled as it is);
    // empty when the row does not show.
    static Qel::Graphics::Rectangle RowBounds(Qel::Ui::Controls::GroupedListView& list, int group, int item);

private:
    std::unique_ptr<Qel::Graphics::Bitmap> screen_;
};

}  // namespace sonaratest
