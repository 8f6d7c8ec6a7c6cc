/*
 * Applies a binding's results to the stores and passes them to the screens through the models'
 * notify. A contact or message handed in has one owner at a time: the screen side once Notify
 * returns true, otherwise the method here, which deletes it. Contact updates and list refreshes
 * reach no screen until ready_ is set, by SetReady or by OnAllPresenceReceived. The model pointers
 * are static and may be null, so they are tested before use or given to Notify, which refuses
 * null.
 */
#include "seam/ModelResponseImpl.h"

#include <memory>

#include "Qel/App/NotificationManager.h"
#include "app/IMManager.h"
#include "mvc/IMModel.h"
#include "navigation/ScreenCreator.h"
#include "navigation/ScreenStates.h"
#include "navigation/ImEvents.h"
#include "screens/ChatScreen.h"
#include "seam/Notification.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

ModelResponseImpl* ModelResponseImpl::instance = nullptr;
ContactModel* ModelResponseImpl::contactModel = nullptr;
GroupModel* ModelResponseImpl::groupModel = nullptr;
MessageModel* ModelResponseImpl::messageModel = nullptr;

ModelResponseImpl* ModelResponseImpl::GetInstance()
{
    if (instance == nullptr) instance = new ModelResponseImpl();
    return instance;
}

// The static model pointers stay set, but the next GetInstance makes an object with ready_ false,
// so contact updates are dropped again until it is set.
void ModelResponseImpl::DestroyInstance()
{
    delete instance;
    instance = nullptr;
}

// True means the notification and its data now belong to the screen side, and the caller must not
// touch the data again. On false just the notification is deleted here; the caller still owns the
// data.
bool ModelResponseImpl::Notify(IMModel* model, int type, void* data)
{
    if (model == nullptr) return false;
    auto* notification = new Notification(type, data);
    if (model->notify(notification)) return true;
    delete notification;
    return false;
}

void ModelResponseImpl::OnContactUpdated(Contact* contact)
{
    if (ready_) {
        if (!Notify(contactModel, NOTIFY_CONTACT_UPDATED, contact)) delete contact;
    } else {
        delete contact;
    }
    // The contact may be gone by now, so this second notification carries no data. It is held back
    // while the model is refreshing its list; OnListsRefreshed then sends one for the whole list.
    if (ready_ && contactModel != nullptr && !contactModel->GetContactListRefreshing())
        Notify(contactModel, NOTIFY_CONTACT_LIST, nullptr);
}

void ModelResponseImpl::OnListsRefreshed()
{
    // Runs even when not ready, because the wait must end whether or not a screen is told.
    IMManager::ListsEnded();
    if (ready_) Notify(contactModel, NOTIFY_CONTACT_LIST, nullptr);
}

void ModelResponseImpl::onContactDeletedFromServer(Contact* contact, Group* group)
{
    if (contact != nullptr && contactModel != nullptr) {
        // Cleared before the cascade, so the model gets a record that is already off the buddy
        // list.
        contact->SetOnBuddyList(false);
        contactModel->DeleteContactCascading(contact);
    }
    if (ready_ && contactModel != nullptr && !contactModel->GetContactListRefreshing())
        Notify(contactModel, NOTIFY_CONTACT_LIST, nullptr);
    // The notification carries no data: the records end here either way.
    delete contact;
    delete group;
}

void ModelResponseImpl::OnIgnoreListRefreshed()
{
    if (ready_ && contactModel != nullptr && !contactModel->GetBlockedListRefreshing())
        Notify(contactModel, NOTIFY_IGNORE_LIST, nullptr);
}

void ModelResponseImpl::OnAllPresenceReceived()
{
    ready_ = true;
    Notify(contactModel, NOTIFY_ALL_PRESENCE, nullptr);
}

void ModelResponseImpl::OnMyIconChanged() { Notify(contactModel, NOTIFY_MY_ICON_CHANGED, nullptr); }

void ModelResponseImpl::OnContactImageUpdated(Contact* contact)
{
    if (!Notify(contactModel, NOTIFY_CONTACT_IMAGE, contact)) delete contact;
}

void ModelResponseImpl::UpdateSentMessage(Message* message, int type)
{
    if (message == nullptr) return;
    message->SetMessageType(type);
    // A message the store does not update is deleted without telling the screens.
    if (messageModel != nullptr && messageModel->updateByMessageId(message)) {
        if (!Notify(messageModel, NOTIFY_MESSAGE, message)) delete message;
    } else {
        delete message;
    }
}

void ModelResponseImpl::OnMessageSentToChat(Message* message) { UpdateSentMessage(message, 2); }

void ModelResponseImpl::OnMessageSentToChatFailed(Message* message, String*, int code)
{
    // kMayHaveArrived (6) gives message type 6; any other code, such as kNeverReached (1), gives
    // type 4, so the two outcomes stay apart in the store.
    UpdateSentMessage(message, code == kMayHaveArrived ? 6 : 4);
}

void ModelResponseImpl::NotifyOngoing(Message* message)
{
    Qel::App::NotificationManager notifications;
    if (IsFailed(notifications.Construct())) return;
    String title = message->GetOtherUserId() + String(" : ") + message->GetMessage();
    notifications.NotifyOngoingActivity(title, String("Notification from Non Buddy:") + message->GetOtherUserId());
}

void ModelResponseImpl::OnMessageReceivedToChat(Message* message, Contact* contact)
{
    if (message == nullptr) {
        delete contact;
        return;
    }
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    bool melody = properties != nullptr && properties->GetAlertSettings() == String("melody");
    ScreenStates* states = IMManager::GetScreenStatesObj();
    ChatScreen* chat = states ? dynamic_cast<ChatScreen*>(states->getScreenObject(ImBuild().chatScreenId)) : nullptr;

    // The message that opened the application arrives again from the
    // service: replace the stored copy instead of showing it twice.
    if (chat != nullptr && chat->GetPushMessage() != nullptr) {
        Message* pushed = chat->GetPushMessage();
        // Sender and text make the match, not the message id.
        if (pushed->GetOtherUserId() == message->GetOtherUserId() && pushed->GetMessage() == message->GetMessage()) {
            // The store needs the id held by pushed, so the row goes before the object.
            if (messageModel != nullptr) messageModel->DeleteMessageByMessageId(pushed->GetMessageId());
            delete pushed;
            chat->SetPushMessage(nullptr);
            message->SetMessageType(3);
            if (messageModel != nullptr) messageModel->UpdateMessageStatus(message);
            delete message;
            delete contact;
            return;
        }
    }

    bool chatIsCurrent = states != nullptr && chat != nullptr &&
                         states->getCurrentScreen() == static_cast<StateTransitionHandler*>(chat);
    bool notifyOngoing = false;
    if (IMManager::GetIsAppInBackgroundState()) {
        IMManager::UpdateBadgeNumber();
        NotifyOngoing(message);
        if (melody) IMManager::PlaySound();
    } else {
        if (!chatIsCurrent && melody) IMManager::PlaySound();
        // The looked-up record is owned here and deleted at the end of this block.
        std::unique_ptr<Contact> sender(contactModel ? contactModel->GetContactById(message->GetOtherUserId()) : nullptr);
        // A sender the store does not know is treated like one off the buddy list: the message
        // raises a notification unless the chat screen is current and shows that same sender.
        if (!(sender && sender->GetOnBuddyList())) {
            bool ownChatOpen = false;
            if (chatIsCurrent) {
                Contact* shown = chat->GetTransitionContact();
                ownChatOpen = shown != nullptr && shown->GetContactId() == message->GetOtherUserId();
            }
            notifyOngoing = !ownChatOpen;
        }
    }
    // Must come before Notify: once a screen has taken the message, it may already be deleted.
    if (notifyOngoing) NotifyOngoing(message);
    // The notification carries the message only; the contact is not passed on.
    delete contact;
    if (!Notify(messageModel, NOTIFY_MESSAGE, message)) delete message;
}

void ModelResponseImpl::SetTokenInDB(String token)
{
    if (PropertiesModel* properties = IMManager::GetPropertiesModel()) properties->SetToken(token);
}

String ModelResponseImpl::GetTokenFrmDB()
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    return properties ? properties->GetToken() : String();
}
