#include "handlers/MessageHandlers.h"

#include <memory>

#include "Qel/Locales/LocaleManager.h"
#include "Qel/Locales/TimeZone.h"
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

bool TextMessageHandler::Deliver(const HandlerContext& c, const IMString& sender, const IMString& text, bool offline,
                                 IMDateTime& time)
{
    std::unique_ptr<Contact> contact(SenderContact(sender));
    std::unique_ptr<Message> message(c.messages->CreateMessage());
    if (!contact || !message) return false;
    message->SetOtherUserId(sender);
    message->SetMessageType(0);
    message->SetMessage(text);
    message->SetOfflineMessage(offline);
    message->SetTimeStamp(time);
    c.messages->SaveOrUpdate(message.get());
    c.delegate->OnMessageReceivedToChat(message.release(), contact.release());
    return true;
}

bool TextMessageHandler::Ready(YahooNotification* notification, HandlerContext& c) const
{
    return Take(notification, c) && c.delegate != nullptr && c.messages != nullptr && c.contacts != nullptr &&
           c.payload != nullptr;
}

void TextMessageHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    if (!Ready(notification, c) || c.sender == nullptr) return;
    unsigned long r = 0;
    IMString key("msg");
    IMString* text = c.payload->getString(&key, &r);
    if (text == nullptr) return;
    IMDateTime now;
    IMSystemTime::GetCurrentTime(Qel::System::TimeMode(2), now);
    Deliver(c, *c.sender, *text, false, now);
}

void OfflineTextMessageHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    if (!Ready(notification, c)) return;
    unsigned long r = 0;
    IMString key("messages");
    JSONArray* list = c.payload->getJSONArray(&key, &r);
    if (list == nullptr) return;
    for (int i = 0; i < list->length(); ++i) {
        JSONObject* entry = list->getJSONObject(i, &r);
        key = IMString("message");
        JSONObject* item = entry != nullptr ? entry->getJSONObject(&key, &r) : nullptr;
        if (item == nullptr) return;
        // Stored messages carry their UTC time; messages are kept in the
        // phone's wall-clock time, as the ones received online.
        IMDateTime time;
        key = IMString("timeStamp");
        long stamp = item->getLong(&key, &r);
        if (r == 0) {
            time.AddYears(1969);
            time.AddSeconds(static_cast<int>(stamp));
            Qel::Locales::LocaleManager locales;
            locales.Construct();
            time = IMDateTime(locales.GetSystemTimeZone().UtcTimeToWallTime(time));
        }
        key = IMString("sender");
        IMString* sender = item->getString(&key, &r);
        key = IMString("msg");
        IMString* text = sender != nullptr ? item->getString(&key, &r) : nullptr;
        if (text == nullptr || !Deliver(c, *sender, *text, true, time)) return;
    }
}
