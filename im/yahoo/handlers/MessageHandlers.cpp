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
#include "threads/ChannelRepeats.h"
#include "threads/YahooNotification.h"
#include "transport/YahooTransportProperties.h"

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

IMString TextMessageHandler::Session() const
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    return props != nullptr ? props->getsessionId() : IMString();
}

bool TextMessageHandler::HandedAgain(YahooNotification* notification, const IMString& sender, const IMString& text)
{
    return notification->getSequence() >= 0 &&
           Yahoo()->Repeats().IsRepeat(Yahoo()->GetMessageDAO(), Session(), notification->getSequence(), sender, text);
}

TextMessageHandler::Stored TextMessageHandler::Store(const HandlerContext& c, YahooNotification* notification,
                                                     const IMString& sender, const IMString& text, bool offline,
                                                     IMDateTime& time, std::unique_ptr<Message>& message,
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
    // The entry it came with, stored with it: known if handed again.
    IMString session = Session();
    int sequence = notification->getSequence();
    if (sequence >= 0) message->SetProtocolId(ChannelRepeats::Mark(session, sequence, notification->getPolledFrom()));
    return c.messages->SaveOrUpdate(message.get()) ? Stored::kYes : Stored::kRefused;
}

void TextMessageHandler::Taken(YahooNotification* notification, Message& message)
{
    if (notification->getSequence() >= 0)
        Yahoo()->Repeats().Taken(Yahoo()->GetMessageDAO(), Session(), notification->getSequence(),
                                 message.GetOtherUserId(), message.GetMessage());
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
    // Taken before the service heard of it: taken again, not shown twice.
    if (HandedAgain(notification, *c.sender, *text)) return;
    IMDateTime now;
    IMSystemTime::GetCurrentTime(Qel::System::TimeMode(2), now);
    std::unique_ptr<Message> message;
    std::unique_ptr<Contact> contact;
    Stored stored = Store(c, notification, *c.sender, *text, false, now, message, contact);
    if (stored == Stored::kRefused) notification->setStored(false);
    if (stored != Stored::kYes) return;
    Taken(notification, *message);
    Show(c, message, contact);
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
        if (HandedAgain(notification, *sender, *text)) continue;
        std::unique_ptr<Message> message;
        std::unique_ptr<Contact> contact;
        Stored stored = Store(c, notification, *sender, *text, true, time, message, contact);
        if (stored == Stored::kUnusable) break;
        if (stored == Stored::kRefused) {
            // The entry comes again whole: none of it stays stored meanwhile.
            for (auto& [done, _] : kept) c.messages->DeleteMessageByMessageId(done->GetMessageId());
            notification->setStored(false);
            return;
        }
        kept.emplace_back(std::move(message), std::move(contact));
    }
    for (auto& [message, contact] : kept) {
        Taken(notification, *message);
        Show(c, message, contact);
    }
}
