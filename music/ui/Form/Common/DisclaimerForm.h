#pragma once
// The service disclaimer (form 67), shown before the first real screen
// until the user agrees: Agree stores the agreement and opens the screen
// start-up recorded; Back ends the application. The text fills the client
// area and scrolls when it is longer. The text is the resource
// file's in the phone's language, else English. A disclaimer that cannot
// be read is never skipped: the message screen says so and the application
// ends. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"

class DisclaimerForm : public BaseForm, public Qel::Ui::IActionEventListener {
public:
    static constexpr int kAgreeAction = 200;
    static const char16_t* const kFile;

    bool Construct() override;
    result OnInitializing() override;
    result OnDraw() override { return E_SUCCESS; }
    HistoryFormData* CreateFormData() const override { return nullptr; }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    const Qel::Base::String& GetText() const { return m_strText; }

private:
    bool LoadDisclaimerString();

    Qel::Base::String m_strText;
};
