#pragma once
// A window shown above the current form, centred on the screen, with an
// optional title and a client area for controls. The caller owns the popup
// (usually a form member or a subclass) and shows and hides it; while shown
// it takes all touches. Controls added belong to the popup. The popup may be
// deleted from inside one of its own controls' callbacks. Main thread.

#include "Qel/Ui/Container.h"

namespace Qel { namespace Ui { namespace Controls {

class Popup : public Container {
public:
    static constexpr int TITLE_HEIGHT = 70;
    static constexpr int BORDER = 10;

    Popup();
    ~Popup() override;

    result Construct(bool hasTitle, const Graphics::Dimension& dim);
    // From the popup layout of the resource id (docs/ui.md, "Layout files").
    result Construct(const Base::String& resourceId);
    result SetTitleText(const Base::String& title) { title_ = title; return E_SUCCESS; }
    Base::String GetTitleText() const { return title_; }
    void SetTitleTextColor(const Graphics::Color& color) { titleColor_ = color; }
    // In the popup's coordinates.
    Graphics::Rectangle GetClientAreaBounds() const;
    Graphics::Canvas* GetClientAreaCanvasN() const;

    // The size asked for (Construct, SetBounds, SetSize) is kept: on a screen
    // too small for it the popup takes the screen's size along that side.
    using Control::SetBounds;
    result SetBounds(const Graphics::Rectangle& rect) override;
    // Lays the popup out for a turned screen: the size asked for, within the
    // screen, centred (the frame does this for every popup shown).
    void FitScreen(const Graphics::Dimension& screen);

    // Showing puts the popup on the screen above the form; hiding removes it.
    result SetShowState(bool state) override;
    result Show();

    const char* GetTypeName() const override { return "Popup"; }
    Base::String GetDisplayText() const override { return title_; }

protected:
    Graphics::Point GetClientOffset() const override;
    Graphics::Dimension GetClientSize() const override { return GetClientAreaBounds().GetSize(); }
    Graphics::Rectangle GetClientClip() const override;
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    bool hasTitle_ = false;
    Graphics::Dimension asked_;
    bool fitting_ = false;
    Base::String title_;
    Graphics::Color titleColor_ = Graphics::Color::COLOR_WHITE;
};

}}}  // namespace Qel::Ui::Controls
