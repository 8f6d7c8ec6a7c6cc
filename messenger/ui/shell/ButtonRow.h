#pragma once
// The buttons along the foot of a popup, each wide enough for its text:
// side by side in even shares of the width while every text fits its
// share, else one under the other, each the whole width. The popup takes
// the row's height into its own.

#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Rectangle.h"

class ButtonRow {
public:
    // textSize: the buttons' (a Button's is 32 unless set).
    ButtonRow(std::vector<Qel::Base::String> texts, int width, int buttonHeight, int gap = 10, int textSize = 32);

    bool IsStacked() const { return stacked_; }
    // The buttons with the gaps between them.
    int GetHeight() const;
    // The bounds of the button at that index, the row starting at (x, y).
    Qel::Graphics::Rectangle GetBounds(int index, int x, int y) const;

private:
    int count_;
    int width_;
    int buttonHeight_;
    int gap_;
    bool stacked_ = false;
};
