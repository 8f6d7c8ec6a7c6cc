#include "handlers/MessageHandlers.h"

#include <memory>

#include "YahooRequestController.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "runtime/IMSystemTime.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "store/Message.h"
#include "threads/YahooNotification.h"

Contact* TextMessageHandler::SenderContact(const IMString& sender)
{
    ContactDAO* contacts = Yahoo()->GetContactDAO();
    Contact* contact = contacts->GetContactById(sender);
    if (contact != nullptr) return contact;
    contact = NewContact(sender, true, false);
    if (contact == nullptr) return nullptr;
    contact->SetOnBuddyList(false);
    contacts->SaveOrUpdate(contact);
    return contact;
}

void TextMessageHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    MessageDAO* messages = yahoo->GetMessageDAO();
    JSONObject* payload = notification->getJSONObject();
    if (delegate == nullptr || messages == nullptr || yahoo->GetContactDAO() == nullptr || payload == nullptr) return;
    unsigned long r = 0;
    IMString key("sender");
    IMString* sender = payload->getString(&key, &r);
    if (sender == nullptr) return;
    std::unique_ptr<Contact> contact(SenderContact(*sender));
    key = IMString("msg");
    IMString* text = payload->getString(&key, &r);
    if (text == nullptr || !contact) return;
    std::unique_ptr<Message> message(messages->CreateMessage());
    if (!message) return;
    message->SetOtherUserId(*sender);
    message->SetMessageType(0);
    message->SetMessage(*text);
    message->SetOfflineMessage(false);
    IMDateTime now;
    IMSystemTime::GetCurrentTime(Qel::System::TimeMode(2), now);
    message->SetTimeStamp(now);
    messages->SaveOrUpdate(message.get());
    delegate->OnMessageReceivedToChat(message.release(), contact.release());
}

void OfflineTextMessageHandler::handle(YahooNotification* notification)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || notification == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    MessageDAO* messages = yahoo->GetMessageDAO();
    JSONObject* payload = notification->getJSONObject();
    if (delegate == nullptr || messages == nullptr || yahoo->GetContactDAO() == nullptr || payload == nullptr) return;
    unsigned long r = 0;
    IMString key("messages");
    JSONArray* list = payload->getJSONArray(&key, &r);
    if (list == nullptr) return;
    for (int i = 0; i < list->length(); ++i) {
        JSONObject* entry = list->getJSONObject(i, &r);
        key = IMString("message");
        JSONObject* item = entry != nullptr ? entry->getJSONObject(&key, &r) : nullptr;
        if (item == nullptr) return;
        // Stored messages carry their UTC time, the same base as the
        // messages received online.
        IMDateTime time;
        key = IMString("timeStamp");
        long stamp = item->getLong(&key, &r);
        if (r == 0) {
            time.AddYears(1969);
            time.AddSeconds(static_cast<int>(stamp));
        }
        key = IMString("sender");
        IMString* sender = item->getString(&key, &r);
        key = IMString("msg");
        IMString* text = sender != nullptr ? item->getString(&key, &r) : nullptr;
        if (text == nullptr) return;
        std::unique_ptr<Contact> contact(SenderContact(*sender));
        std::unique_ptr<Message> message(messages->CreateMessage());
        if (!contact || !message) return;
        message->SetOtherUserId(*sender);
        message->SetMessageType(0);
        message->SetMessage(*text);
        message->SetOfflineMessage(true);
        message->SetTimeStamp(time);
        messages->SaveOrUpdate(message.get());
        delegate->OnMessageReceivedToChat(message.release(), contact.release());
    }
}
