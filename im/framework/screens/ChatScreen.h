#pragma once
// The chat with one contact: the message entry and send button, the push
// message that opened the application and the offline send after the user
// confirmed it.

#include "screens/PlainScreen.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class ExpandableEditArea; } } }
namespace Qel { namespace Graphics { class Bitmap; } }

class Contact;
class Message;

class ChatController : public IMController {
public:
    static ChatController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView*) override {}
    // Back returns to where the chat was opened from.
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    // Stores the text as a message being sent to the contact and hands a
    // copy to the binding; false when there is nothing to send.
    bool SendMessageToServer(const Qel::Base::String& text, Contact* contact);

    static constexpr int kSendAction = 200;
    // Where the chat was opened from: 0 the buddy list, 1 the conversations
    // screen, 2 the send-message screen; the opener sets it before the
    // transition.
    static int isBuddyList;
};

class ChatScreen : public PlainScreen {
public:
    ChatScreen();
    ~ChatScreen() override;

    result OnInitializing() override;
    IMController* getController() override { return ChatController::Get(); }
    bool updateScreen() override;
    void willLossFocus() override;

    // The message that opened the chat through a push (owned; null when none).
    Message* GetPushMessage() const { return pushMessage_; }
    void SetPushMessage(Message* message) { pushMessage_ = message; }
    void handlePushMessage();
    Qel::Ui::Controls::ExpandableEditArea* GetChatEditField() const { return entry_; }
    Qel::Ui::Controls::Button* GetSendButton() const { return send_; }
    Qel::Graphics::Bitmap* GetSendButtonBackground() const { return sendBackground_; }
    void SendOfflineMessage();
    // The contact the chat is with (the transition data), or null.
    Contact* GetChatContact() const;

private:
    Message* pushMessage_ = nullptr;
    Qel::Ui::Controls::ExpandableEditArea* entry_ = nullptr;
    Qel::Ui::Controls::Button* send_ = nullptr;
    Qel::Graphics::Bitmap* sendBackground_ = nullptr;
};
