#pragma once
// The messenger's invisible form at the bottom of the application frame,
// named "FormMgr". It carries work of other threads back to the main
// thread: server-call progress (299), server-call results (300) and
// main-thread callbacks (301). Navigation events come with the shell.

#include "Qel/Ui/Controls/Form.h"

class FormMgr : public Qel::Ui::Controls::Form {
public:
    static constexpr long EVENT_MAIN_THREAD = 301;
    bool Initialize();
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void SwitchToForm(long requestId, Qel::Base::Collection::IList* args);
};
