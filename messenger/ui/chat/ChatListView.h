#pragma once
// The chats tab, named "CHAT": header and tab bar; the list of chats comes
// with the chat screens.

#include "BaseForm.h"

class ChatListView : public BaseForm {
public:
    // The header's settings button.
    static constexpr int ACTION_SETTINGS = 301;
    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void PressedTab() override { SetTabKey(1); }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
};
