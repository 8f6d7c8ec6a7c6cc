#include "screens/ChatScreen.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Popup.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "runtime/IMSystemTime.h"
#include "seam/RequestController.h"
#include "emoticon/EmotIconListViewListener.h"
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
    if (chat == nullptr) return;
    switch (actionId) {
    case kMoreAction: chat->ShowMorePopup(); return;
    case kQuickTextItem:
    case kEmoticonItem: MorePopupListItemChange(actionId, view); return;
    case kInsertAction: InsertPicks(view); return;
    case kCancelPickerAction: ClosePicker(view); return;
    case kPreviousPageAction:
    case kNextPageAction:
        currPageNo += actionId == kNextPageAction ? 1 : -1;
        currPageNo = currPageNo < 1 ? 1 : (currPageNo > totalPageNo ? totalPageNo : currPageNo);
        if (GetPickerGrid() != nullptr) GetPickerGrid()->UpdateList();
        if (GetPickerPopup() != nullptr) GetPickerPopup()->Draw();
        return;
    default: break;
    }
    if (actionId != kSendAction || chat->GetChatEditField() == nullptr) return;
    String text = chat->GetChatEditField()->GetText();
    Contact* contact = chat->GetChatContact();
    if (text.IsEmpty() || contact == nullptr) return;
    if (contact->GetIsBlocked()) {
        chat->InitializeAndShowPopup(kBlockedPopup, String(contact->GetUserName()));
        return;
    }
    if (ImBuild().refuseSendToOffline && IsOffline(contact->GetPresenceType()) && OnContactList(*contact)) {
        chat->GetChatEditField()->Clear();
        chat->InitializeAndShowPopup(
            kMessagePopup, IMManager::GetStringFromResource(String("IDS_IM_POP_UNABLE_TO_SEND_MESSAGE_TO_OFFLINE_CONTACT")));
        return;
    }
    if (SendMessageToServer(text, contact)) chat->GetChatEditField()->Clear();
}

bool ChatController::IsOffline(int presence) { return presence == -1 || presence == -2; }

bool ChatController::OnContactList(Contact& contact)
{
    ContactModel* contacts = IMManager::GetContactModel();
    Qel::Base::Collection::ArrayList* all = contacts ? contacts->GetAllContacts() : nullptr;
    if (all == nullptr) return false;
    bool found = false;
    for (int i = 0; i < all->GetCount() && !found; ++i) {
        auto* stored = static_cast<Contact*>(all->GetAt(i));
        // Ids are compared exactly: ids differing in case are two contacts.
        found = stored != nullptr && String(stored->GetContactId()) == String(contact.GetContactId());
    }
    all->RemoveAll(true);
    delete all;
    return found;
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
    delete morePopup_;
}

void ChatScreen::ShowMorePopup()
{
    if (morePopup_ == nullptr) {
        morePopup_ = new Qel::Ui::Controls::Popup();
        bool emoticons = ImBuild().emoticonRowCount > 0;
        morePopup_->Construct(false, Qel::Graphics::Dimension(464, emoticons ? 256 : 176));
        morePopup_->SetName(String("IDC_CHAT_MORE_POPUP"));
        int y = 40;
        auto add = [&](const char* textId, int action) {
            auto* button = new Qel::Ui::Controls::Button();
            button->Construct(Qel::Graphics::Rectangle(52, y, 360, 68), IMManager::GetStringFromResource(String(textId)));
            button->SetActionId(action);
            button->AddActionEventListener(*this);
            morePopup_->AddControl(button);
            y += 80;
        };
        add("IDS_QUICK_TEXTS", ChatController::kQuickTextItem);
        if (emoticons) add("IDS_EMOTICONS", ChatController::kEmoticonItem);
    }
    morePopup_->SetShowState(true);
    morePopup_->Show();
    morePopup_->Draw();
}

void ChatScreen::HideMorePopup()
{
    if (morePopup_ != nullptr) morePopup_->SetShowState(false);
}

void ChatScreen::UpdateSendButton()
{
    if (send_ == nullptr) return;
    if (sendBackground_ != nullptr) send_->SetNormalBackgroundBitmap(*sendBackground_);
    send_->RequestRedraw();
}

result ChatScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    SetFormBackEventListener(this);
    more_ = new Qel::Ui::Controls::Button();
    more_->Construct(Qel::Graphics::Rectangle(8, 560, 68, 72), String("+"));
    more_->SetName(String("IDC_CHAT_MORE"));
    more_->SetActionId(ChatController::kMoreAction);
    more_->AddActionEventListener(*this);
    AddControl(more_);
    entry_ = new Qel::Ui::Controls::ExpandableEditArea();
    entry_->Construct(Qel::Graphics::Rectangle(84, 560, 264, 72));
    entry_->SetName(String("IDC_CHAT_ENTRY"));
    entry_->SetLimitLength(ImBuild().chatTextLimit);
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
