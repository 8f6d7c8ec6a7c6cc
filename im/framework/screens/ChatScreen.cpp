#include "screens/ChatScreen.h"

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "runtime/IMSystemTime.h"
#include "seam/RequestController.h"
#include "store/ContactModel.h"
#include "store/MessageModel.h"

using Qel::Base::String;

int ChatController::isBuddyList = 0;

ChatController* ChatController::Get()
{
    static ChatController controller;
    return &controller;
}

void ChatController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat == nullptr || actionId != kSendAction || chat->GetChatEditField() == nullptr) return;
    if (SendMessageToServer(chat->GetChatEditField()->GetText(), chat->GetChatContact()))
        chat->GetChatEditField()->Clear();
}

void ChatController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(isBuddyList == 1 ? ImEvent::ToConversations : ImEvent::ToBuddyList));
}

bool ChatController::SendMessageToServer(const String& text, Contact* contact)
{
    MessageModel* messages = IMManager::GetMessageModel();
    if (text.IsEmpty() || contact == nullptr || messages == nullptr) return false;
    std::unique_ptr<Message> message(messages->CreateMessage());
    message->SetMessage(IMString(text));
    message->SetOtherUserId(contact->GetContactId());
    message->SetMessageType(1);
    IMDateTime now;
    IMSystemTime::GetCurrentTime(now);
    message->SetTimeStamp(now);
    message->SetMessageId(message->GetHashCode());
    if (!messages->SaveOrUpdate(message.get())) return false;
    RequestController* controller = IMManager::GetRequestController();
    if (controller != nullptr) controller->SendMessage(message.release());   // the binding takes its copy
    return true;
}

ChatScreen::ChatScreen() : PlainScreen("ChatScreen", "IDS_CHAT") {}

ChatScreen::~ChatScreen()
{
    delete pushMessage_;
    delete sendBackground_;
}

result ChatScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    SetFormBackEventListener(this);
    entry_ = new Qel::Ui::Controls::ExpandableEditArea();
    entry_->Construct(Qel::Graphics::Rectangle(8, 560, 340, 72));
    entry_->SetName(String("IDC_CHAT_ENTRY"));
    AddControl(entry_);
    send_ = new Qel::Ui::Controls::Button();
    send_->Construct(Qel::Graphics::Rectangle(356, 560, 116, 72), IMManager::GetStringFromResource(String("IDS_SEND")));
    send_->SetName(String("IDC_CHAT_SEND"));
    send_->SetActionId(ChatController::kSendAction);
    send_->AddActionEventListener(*this);
    sendBackground_ = IMManager::GetBitmapN(String("send_button.png"));
    if (sendBackground_ != nullptr) send_->SetNormalBackgroundBitmap(*sendBackground_);
    AddControl(send_);
    return r;
}

bool ChatScreen::updateScreen() { return PlainScreen::updateScreen(); }

void ChatScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

Contact* ChatScreen::GetChatContact() const { return GetTransitionContact(); }

void ChatScreen::handlePushMessage()
{
    IMManager::isPushLaunch = false;
    SetCurrentAndShow();
}

void ChatScreen::SendOfflineMessage()
{
    if (entry_ == nullptr) return;
    if (ChatController::Get()->SendMessageToServer(entry_->GetText(), GetChatContact())) entry_->Clear();
}
