#pragma once
// A form object that only issues the form manager's requests for the first
// form of a start; it is never made a control or shown.

#include "BaseForm.h"

class StartForm : public BaseForm {
public:
    bool Initialize() override { return true; }
    // The first form of a start mode (0 buddies tab, 1 registration, 2 a chat).
    void FormInit(int startMode);
    void FormTab(int tab) { TabbarSelected(tab); }
    void FormPush(BaseForm* form) { PushForm(form); }
    // The chats tab with the chat of chatNo pushed above it.
    static void OpenChat(int chatNo);
};
