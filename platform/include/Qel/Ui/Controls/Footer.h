#pragma once
// The bar at the bottom of a form with the footer style: items (buttons or
// tabs) with action ids, left and right buttons, and the platform back
// button, which raises the form's back event. Owned by its form.

#include "Qel/Ui/Controls/ActionBarBase.h"

namespace Qel { namespace Ui { namespace Controls {

class Form;

enum FooterStyle {
    FOOTER_STYLE_BUTTON_TEXT = 0,
    FOOTER_STYLE_BUTTON_ICON = 1,
    FOOTER_STYLE_BUTTON_ICON_TEXT = 2,
    FOOTER_STYLE_SEGMENTED_TEXT = 3,
    FOOTER_STYLE_TAB = 4,
    FOOTER_STYLE_TAB_LARGE = 33,
};

class Footer : public ActionBarBase {
public:
    explicit Footer(Form& form);

    result AddItem(const FooterItem& item) { return AddBarItem(item); }
    result InsertItemAt(int index, const FooterItem& item) { return InsertBarItemAt(index, item); }
    result SetItemAt(int index, const FooterItem& item) { return SetBarItemAt(index, item); }

    // The back button; its tap goes to the form's back listener.
    result SetBackButton();
    result RemoveBackButton();
    bool IsBackButtonSet() const { return back_; }
    result SetBackButtonEnabled(bool enable) { backEnabled_ = enable; return E_SUCCESS; }
    bool IsBackButtonEnabled() const { return backEnabled_; }

    const char* GetTypeName() const override { return "Footer"; }
    void DescribeState(std::string& out) const override;

protected:
    bool IsTabStyle() const override;
    Graphics::Rectangle ItemsArea() const override;
    Graphics::Rectangle ExtraButtonArea() const override;
    void OnExtraButtonTapped() override;
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    Form& form_;
    bool back_ = false;
    bool backEnabled_ = true;
};

}}}  // namespace Qel::Ui::Controls
