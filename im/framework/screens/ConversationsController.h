#pragma once
// The conversation list's controller: saving a whole conversation.

#include "mvc/IMController.h"

class ConversationsController : public IMController {
public:
    static ConversationsController* Get();
    void processAction(const Qel::Ui::Control&, int, IMView*) override {}
    void processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView*) override {}

    // Saves the conversation with the contact at the index of the list
    // (newest conversation first) under a key of its own: the contact's id
    // up to its first "@", "_" and the current time. The key, or empty when
    // there is no such conversation.
    Qel::Base::String SaveConversation(int index, bool unused);
};
