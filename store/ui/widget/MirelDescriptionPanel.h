#pragma once
// A panel that shows a long text (up to 3400 pixels high): either in a
// scroll panel of fixed size, or growing with the text (fit to text). The
// framed variant puts four corner pictures over the panel's corners; the
// transparent one has none. Main thread.

#include "MirelTypes.h"

#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/UiTypes.h"

namespace Qel { namespace Ui { namespace Controls { class Label; class ScrollPanel; } } }

class MirelDescriptionPanel : public Qel::Ui::Controls::Panel {
public:
    static constexpr int MAX_HEIGHT = 3400;
    static constexpr int TEXT_SIZE = 34;

    virtual MIResult Construct(Qel::Graphics::Rectangle& bounds, MIString& text, bool fitToText, bool themeBackground);
    virtual MIResult SetText(MIString& text);
    virtual MIResult ConstructWithBackgroundTransparency(Qel::Graphics::Rectangle& bounds, MIString& text,
                                                         bool fitToText);
    virtual MIResult SetVerticalAlignment(Qel::Ui::VerticalAlignment alignment);
    // Resizes the panel and moves the corner pictures to its new corners.
    MIResult SetSize(const Qel::Graphics::Dimension& size);

    Qel::Ui::Controls::Label* TextLabel() const { return label_; }
    Qel::Ui::Controls::ScrollPanel* ScrollArea() const { return scroll_; }

private:
    MIResult ConstructText(const Qel::Graphics::Rectangle& bounds, Qel::Ui::HorizontalAlignment alignment);
    void RelocatePieces();

    Qel::Ui::Controls::ScrollPanel* scroll_ = nullptr;
    Qel::Ui::Controls::Label* pieces_[4] = {nullptr, nullptr, nullptr, nullptr};  // lt, lb, rt, rb
    Qel::Ui::Controls::Label* label_ = nullptr;
    bool fitToText_ = false;
};
