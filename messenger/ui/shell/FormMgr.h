#pragma once
// The messenger's invisible form at the bottom of the application frame,
// named "FormMgr": the navigation hub (push 204, pop 203, pop several 205,
// start forms 207, push alone 208) and the carrier of other threads' work
// to the main thread (server-call progress 299, results 300, main-thread
// callbacks 301). The tab events come with the shell's tab forms.

#include "Qel/Ui/Controls/Form.h"

class FormMgr : public Qel::Ui::Controls::Form {
public:
    static constexpr long EVENT_POP = 203, EVENT_PUSH = 204, EVENT_REMOVE = 205, EVENT_START = 207,
                          EVENT_PUSH_ALONE = 208, EVENT_MAIN_THREAD = 301;
    bool Initialize();
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void SwitchToForm(long requestId, Qel::Base::Collection::IList* args);

private:
    void PopOne(Qel::Base::Collection::IList* args);
    bool PushNew(Qel::Base::Collection::IList* args);
    void RemoveSeveral(Qel::Base::Collection::IList* args);
    void StartForms(Qel::Base::Collection::IList* args);
    // Removes the controls at index 1 until only the manager and the top
    // one are left.
    void KeepOnlyTop();
};
