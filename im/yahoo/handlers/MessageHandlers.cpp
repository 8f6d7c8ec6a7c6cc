#include "handlers/MessageHandlers.h"

#include <memory>
#include <utility>
#include <vector>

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

TextMessageHandler::Stored TextMessageHandler::Store(const HandlerContext& c, const IMString& sender, const IMString& text,
                                                     bool offline, IMDateTime& time, std::unique_ptr<Message>& message,
                                                     std::unique_ptr<Contact>& contact)
{
    contact.reset(SenderContact(sender));
    message.reset(c.messages->CreateMessage());
    if (!contact || !message) return Stored::kUnusable;
    message->SetOtherUserId(sender);
    message->SetMessageType(0);
    message->SetMessage(text);
    message->SetOfflineMessage(offline);
    message->SetTimeStamp(time);
    return c.messages->SaveOrUpdate(message.get()) ? Stored::kYes : Stored::kRefused;
}

void TextMessageHandler::Show(const HandlerContext& c, std::unique_ptr<Message>& message, std::unique_ptr<Contact>& contact)
{
    c.delegate->OnMessageReceivedToChat(message.release(), contact.release());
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
    std::unique_ptr<Message> message;
    std::unique_ptr<Contact> contact;
    Stored stored = Store(c, *c.sender, *text, false, now, message, contact);
    if (stored == Stored::kRefused) notification->setStored(false);
    if (stored == Stored::kYes) Show(c, message, contact);
}

void OfflineTextMessageHandler::handle(YahooNotification* notification)
{
    HandlerContext c;
    if (!Ready(notification, c)) return;
    unsigned long r = 0;
    IMString key("messages");
    JSONArray* list = c.payload->getJSONArray(&key, &r);
    if (list == nullptr) return;
    std::vector<std::pair<std::unique_ptr<Message>, std::unique_ptr<Contact>>> kept;
    for (int i = 0; i < list->length(); ++i) {
        JSONObject* entry = list->getJSONObject(i, &r);
        key = IMString("message");
        JSONObject* item = entry != nullptr ? entry->getJSONObject(&key, &r) : nullptr;
        if (item == nullptr) break;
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
        if (text == nullptr) break;
        std::unique_ptr<Message> message;
        std::unique_ptr<Contact> contact;
        Stored stored = Store(c, *sender, *text, true, time, message, contact);
        if (stored == Stored::kUnusable) break;
        if (stored == Stored::kRefused) {
            // The entry comes again whole: none of it stays stored meanwhile.
            for (auto& [done, _] : kept) c.messages->DeleteMessageByMessageId(done->GetMessageId());
            notification->setStored(false);
            return;
        }
        kept.emplace_back(std::move(message), std::move(contact));
    }
    for (auto& [message, contact] : kept) Show(c, message, contact);
}
