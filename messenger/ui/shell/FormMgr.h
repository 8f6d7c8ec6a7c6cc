#pragma once
// The messenger's invisible form at the bottom of the application frame,
// named "FormMgr": the navigation hub (push 204, pop 203, pop several 205,
// start forms 207, push alone 208) and the carrier of other threads' work
// to the main thread (server-call progress 299, results 300, main-thread
// callbacks 301), and the three tab events (200 buddies, 201 chats, 202 my
// page), which show the tab form of that name, made on first use, and
// remove every pushed form. The frame's control list is the navigation
// stack: the manager at index 0, the tab forms, then the pushed forms.

#include "BaseForm.h"

class FormMgr : public BaseForm {
public:
    static constexpr long EVENT_TAB_BUDDIES = 200, EVENT_TAB_CHAT = 201, EVENT_TAB_MYPAGE = 202, EVENT_POP = 203,
                          EVENT_PUSH = 204, EVENT_REMOVE = 205, EVENT_START = 207, EVENT_PUSH_ALONE = 208,
                          EVENT_MAIN_THREAD = 301;
    bool Initialize() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void SwitchToForm(long requestId, Qel::Base::Collection::IList* args);
    // The frame's control count, the manager included.
    int GetFormCount() const;
    // Carries out the event only while the manager itself is current.
    bool SetStarterForm(long requestId, Qel::Base::Collection::IList* args);
    // The tab forms made so far (never lowered).
    int GetTabFormCount() const { return __nTabFormCount; }

private:
    void ShowTab(int tab);
    void PopOne(Qel::Base::Collection::IList* args);
    bool PushNew(Qel::Base::Collection::IList* args);
    void RemoveSeveral(Qel::Base::Collection::IList* args);
    void StartForms(Qel::Base::Collection::IList* args);
    // Removes the controls at index 1 until only the manager and the top
    // one are left.
    void KeepOnlyTop();

    int __nTabFormCount = 0;
};
