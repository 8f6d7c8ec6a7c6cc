#pragma once
// Shared pieces of the first-run forms: the form whose controls stand in
// one scrolling column, a label, text panel or button placed in it with a
// string-table text, and an edit field.

#include "BaseForm.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Listeners.h"
#include "TextPanels.h"

// A first-run form whose controls stand in one column below its bars, in
// the order they were added: it turns with the phone, the column scrolls
// over the client area, every control is as wide as the column less its
// margins and every text panel as tall as its text. A form that asks hides
// its header in landscape.
class LaunchForm : public BaseForm {
public:
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    // Shown in whatever orientation the phone has.
    result OnInitializing() override;
    Qel::Ui::Controls::ScrollPanel* GetContent() const { return content_; }

protected:
    // The bars (as ConstructWithBars), automatic orientation and the column.
    result ConstructColumn(const char* titleKey, bool footer, bool headerInLandscape = true);
    // Lays the column out for the form's orientation.
    void Fit();
    Qel::Ui::Controls::ScrollPanel* content_ = nullptr;

private:
    bool headerInLandscape_ = true;
};

namespace LaunchForms {

Qel::Base::String Text(const char* key);
Qel::Ui::Controls::Label* AddLabel(Qel::Ui::Container& column, const char* name, int y, int height,
                                   const Qel::Base::String& text);
// A text panel of the given font size and line spacing, dark on the form.
ExtendPanel* AddText(Qel::Ui::Container& column, const char* name, const Qel::Base::String& text, int fontSize,
                     int lineSpacing);
Qel::Ui::Controls::Button* AddButton(Qel::Ui::Container& column, const char* name, int y, int actionId,
                                     const Qel::Base::String& text, Qel::Ui::IActionEventListener& listener);
// An edit field with overlay keypad and its keypad opened.
Qel::Ui::Controls::EditField* AddEdit(Qel::Ui::Container& column, const char* name, int limit, bool digits,
                                      const char* guideKey, const Qel::Base::String& text);
// True for either landscape orientation.
bool IsLandscape(Qel::Ui::OrientationStatus status);

}  // namespace LaunchForms
