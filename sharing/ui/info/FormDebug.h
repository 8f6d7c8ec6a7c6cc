#pragma once
// The debug log view, offered in debug mode: an edit area with the log
// text; back key only.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "common/FormCommon.h"

class FormDebug : public Qel::Ui::Controls::Form,
                  public FormCommon,
                  public Qel::Ui::IActionEventListener,
                  public Ambrel::IAmbrelLayout {
public:
    FormDebug();
    ~FormDebug() override = default;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override { return E_SUCCESS; }
    void OnActionPerformed(const Qel::Ui::Control&, int) override {}
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

private:
    Qel::Ui::Controls::EditArea* editArea_ = nullptr;
    Qel::Base::String text_;
};
