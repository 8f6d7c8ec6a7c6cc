#include "LaunchForms.h"

#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/Header.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Rectangle;

namespace LaunchForms {

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

Label* AddLabel(Qel::Ui::Container& form, const char* name, int y, int height, const String& text) {
    auto* label = new Label();
    label->Construct(Rectangle(20, y, 440, height), text);
    label->SetName(String(name));
    form.AddControl(*label);
    return label;
}

Button* AddButton(Qel::Ui::Container& form, const char* name, int y, int actionId, const String& text,
                  Qel::Ui::IActionEventListener& listener) {
    auto* button = new Button();
    button->Construct(Rectangle(20, y, 440, 80), text);
    button->SetName(String(name));
    button->SetActionId(actionId);
    button->AddActionEventListener(listener);
    form.AddControl(*button);
    return button;
}

EditField* AddEdit(Qel::Ui::Container& form, const char* name, int limit, bool digits, const char* guideKey,
                   const String& text) {
    auto* edit = new EditField();
    edit->Construct(Rectangle(20, 20, 440, 90), digits ? EDIT_FIELD_STYLE_NUMBER : EDIT_FIELD_STYLE_NORMAL,
                    INPUT_STYLE_OVERLAY, false, limit);
    edit->SetName(String(name));
    edit->SetGuideText(Text(guideKey));
    edit->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_DONE);
    edit->SetOverlayKeypadCommandButtonVisible(false);
    if (text.GetLength() > 0) edit->SetText(text);
    form.AddControl(*edit);
    return edit;
}

ExtendPanel* AddText(Qel::Ui::Container& column, const char* name, const String& text, int fontSize, int lineSpacing) {
    auto* panel = new ExtendPanel();
    panel->init(Rectangle(20, 0, 440, 40), text, fontSize, Qel::Graphics::TEXT_ALIGNMENT_TOP,
                Qel::Graphics::Color::COLOR_BLACK, lineSpacing);
    panel->SetName(String(name));
    panel->FitHeight();
    column.AddControl(*panel);
    return panel;
}

bool IsLandscape(Qel::Ui::OrientationStatus status) {
    return status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

}  // namespace LaunchForms

result LaunchForm::ConstructColumn(const char* titleKey, bool footer, bool headerInLandscape) {
    result r = ConstructWithBars(titleKey, footer);
    if (r != E_SUCCESS) return r;
    headerInLandscape_ = headerInLandscape;
    SetOrientationType();
    content_ = new ScrollPanel();
    content_->Construct(Rectangle(0, 0, GetClientAreaBounds().width, GetClientAreaBounds().height));
    content_->SetName(String("IDC_COLUMN"));
    return AddControl(*content_);
}

result LaunchForm::OnInitializing() {
    Fit();
    return E_SUCCESS;
}

void LaunchForm::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    Fit();
    Draw();
}

void LaunchForm::Fit() {
    const bool landscape = LaunchForms::IsLandscape(GetOrientationStatus());
    const bool header = headerInLandscape_ || !landscape;
    if (GetHeader() && IsActionBarVisible(FORM_ACTION_BAR_HEADER) != header) {
        GetHeader()->SetShowState(header);
        SetActionBarsVisible(FORM_ACTION_BAR_HEADER, header);   // its room goes to the column
    }
    if (content_ == nullptr) return;
    const Rectangle area = GetClientAreaBounds();
    content_->SetBounds(Rectangle(0, 0, area.width, area.height));
    // One column: each control under the one before, as wide as the column.
    int y = 10;
    for (int i = 0; i < content_->GetControlCount(); ++i) {
        Qel::Ui::Control* control = content_->GetControl(i);
        Rectangle bounds = control->GetBounds();
        bounds.x = 20;
        bounds.y = y;
        bounds.width = area.width - 40;
        control->SetBounds(bounds);
        if (auto* text = dynamic_cast<ExtendPanel*>(control)) text->FitHeight();
        y += control->GetBounds().height + 10;
    }
}
