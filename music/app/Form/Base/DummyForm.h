#pragma once
// Form 68: shows the form manager's termination message for 3000 ms in a
// button-less message box, then ends the application.

#include "Form/Base/BaseForm.h"

class DummyForm : public BaseForm {
public:
    static constexpr Qel::Base::RequestId kShowEvent = 10000;
    bool Construct() override;
    result OnInitializing() override;
    HistoryFormData* CreateFormData() const override { return nullptr; }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
};
