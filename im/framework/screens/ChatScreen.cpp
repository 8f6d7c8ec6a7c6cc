#include "screens/ChatScreen.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "runtime/IMSystemTime.h"
#include "seam/RequestController.h"
#include "emoticon/EmotIconListViewListener.h"
#include "store/ContactModel.h"
#include "store/MessageModel.h"
#include "seam/Notification.h"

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

void ChatController::ResetMessages()
{
    messages_.clear();
    loaded_ = false;
}

bool ChatController::HasMessage(int messageId) const
{
    for (const auto& m : messages_)
        if (m->GetMessageType() != kNoticeType && m->GetMessageId() == messageId) return true;
    return false;
}

void ChatController::AddMessageToArrayList(Message* message)
{
    if (message != nullptr) messages_.emplace_back(message);
}

int ChatController::processGetItemCount(IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    Contact* contact = chat ? chat->GetSelectedContact() : nullptr;
    MessageModel* model = IMManager::GetMessageModel();
    if (loaded_ || contact == nullptr || model == nullptr) return GetMessageCount();
    loaded_ = true;
    if (Qel::Base::Collection::ArrayList* stored = model->GetAllMessagesWithUser(String(contact->GetContactId()), false)) {
        for (int i = 0; i < stored->GetCount(); ++i) messages_.emplace_back(static_cast<Message*>(stored->GetAt(i)));
        stored->RemoveAll(false);   // the messages are the list's now
        delete stored;
    }
    // The went-offline notice: for an offline buddy (-1, and -2 in the
    // builds that refuse to send to offline buddies), only on this load.
    int presence = contact->GetPresenceType();
    bool notice = ImBuild().refuseSendToOffline ? contact->GetOnBuddyList() && IsOffline(presence) : presence == -1;
    if (notice) {
        Message* note = model->CreateMessage();
        String who = String(contact->GetUserName()).IsEmpty() ? String(contact->GetContactId()) : String(contact->GetUserName());
        note->SetMessage(IMString(IMManager::GetFormatString(
            IMManager::GetStringFromResource(String("IDS_BUDDY_WENT_OFFLINE")), who)));
        note->SetOtherUserId(contact->GetContactId());
        note->SetMessageType(kNoticeType);
        messages_.emplace_back(note);
    }
    return GetMessageCount();
}

Qel::Ui::Controls::ListItemBase* ChatController::processCreateItem(int index, int width, IMView*)
{
    if (index < 0 || index >= GetMessageCount()) return nullptr;
    Message* message = messages_[index].get();
    using namespace Qel::Ui::Controls;
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(width, 80), LIST_ANNEX_STYLE_NORMAL);
    int type = message->GetMessageType();
    // Received on the left, sent on the right, notices across in grey.
    Qel::Graphics::Rectangle box = type == kNoticeType ? Qel::Graphics::Rectangle(12, 20, width - 24, 40)
                                   : type == 0          ? Qel::Graphics::Rectangle(12, 10, width - 96, 60)
                                                        : Qel::Graphics::Rectangle(84, 10, width - 96, 60);
    Qel::Graphics::Color colour = type == kNoticeType ? Qel::Graphics::Color(120, 120, 120, 255)
                                                      : Qel::Graphics::Color::COLOR_BLACK;
    item->AddElement(box, kBubbleText, String(message->GetMessage()), type == kNoticeType ? 26 : 32, colour, colour, colour,
                     true);
    if (type != kNoticeType) item->SetElementTextHorizontalAlignment(kBubbleText, type == 0 ? Qel::Ui::ALIGNMENT_LEFT
                                                                                           : Qel::Ui::ALIGNMENT_RIGHT);
    return item;
}

bool ChatController::processDeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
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
    int id = message->GetMessageId();
    RequestController* controller = IMManager::GetRequestController();
    if (controller != nullptr) controller->SendMessage(message.release());   // the binding takes its copy
    // The sent message joins the bubbles at once.
    if (loaded_ && !HasMessage(id)) {
        AddMessageToArrayList(messages->FindMessageById(id));
        Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
        if (auto* chat = frame ? dynamic_cast<ChatScreen*>(frame->GetCurrentForm()) : nullptr)
            chat->DisplayReceievedChatMessage();
    }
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
    ChatController::Get()->ResetMessages();
    bubbles_ = new Qel::Ui::Controls::ListView();
    bubbles_->Construct(Qel::Graphics::Rectangle(0, 120, GetClientAreaBounds().width, 430), false, false);
    bubbles_->SetName(String("IDC_CHAT_BUBBLES"));
    bubbles_->SetSweepEnabled(false);
    bubbles_->SetItemProvider(*this);
    AddControl(bubbles_);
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

bool ChatScreen::updateScreen()
{
    // A new visit (maybe with another contact) loads its bubbles anew.
    ChatController::Get()->ResetMessages();
    if (bubbles_ != nullptr) {
        bubbles_->UpdateList();
        int count = ChatController::Get()->GetMessageCount();
        if (count > 0) bubbles_->ScrollToItem(count - 1);
    }
    return PlainScreen::updateScreen();
}

void ChatScreen::setModelDependency() { thisViewDependsOnModel(IMManager::GetMessageModel()); }

void ChatScreen::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    auto* message = notification->getNotificationType() == NOTIFY_MESSAGE
                        ? static_cast<Message*>(notification->getNotificationData())
                        : nullptr;
    Contact* contact = GetChatContact();
    ChatController* controller = ChatController::Get();
    if (message != nullptr && contact != nullptr && message->GetOtherUserId() == contact->GetContactId() &&
        !controller->HasMessage(message->GetMessageId())) {
        controller->AddMessageToArrayList(message);   // the message is the controller's now
        delete notification;
        DisplayReceievedChatMessage();
        return;
    }
    DeleteNotification(notification);
}

void ChatScreen::DisplayReceievedChatMessage()
{
    if (bubbles_ == nullptr) return;
    int bottom = bubbles_->GetBottomDrawnItemIndex();
    int count = ChatController::Get()->GetMessageCount();
    bubbles_->RefreshList(count - 1, Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    if (count - bottom <= 2) bubbles_->ScrollToItem(count - 1);
    Draw();
    Show();
}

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
