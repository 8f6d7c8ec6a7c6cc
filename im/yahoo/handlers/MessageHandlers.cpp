/*
 * Turns chat notices into stored messages and hands them to the delegate, one MessageRun at a
 * time. Both handlers take their run from the notification, skip texts that HandedAgain
 * recognises, and put the rest into the run with Stage. The notification marked last calls
 * StoreRun, which saves new senders, then messages, then shows them. If the run is refused, its
 * repeats are given back and the notification is marked not stored. Earlier notifications of a run
 * store nothing themselves.
 */
#include "handlers/MessageHandlers.h"

#include <memory>
#include <utility>
#include <vector>

#include "Qel/Locales/LocaleManager.h"
#include "Qel/Locales/TimeZone.h"
#include "YahooRequestController.h"
#include "handlers/MessageRun.h"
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

// Staged senders are looked up first because the store does not hold them yet. When a stranger
// sends two messages in one run, the first stages a new contact and the second gets a copy of it,
// so one contact is saved, not two. The caller owns the returned contact.
Contact* TextMessageHandler::SenderContact(const HandlerContext& c, const IMString& sender, MessageRun& run)
{
    if (Contact* staged = run.NewSender(sender)) return c.contacts->CreateContact(staged);
    if (Contact* stored = c.contacts->GetContactById(sender)) return stored;
    std::unique_ptr<Contact> made(NewContact(sender, true, false));
    if (!made) return nullptr;
    made->SetOnBuddyList(false);
    // Copied before made moves into the run: the run's contact is for saving, the copy for
    // showing.
    Contact* shown = c.contacts->CreateContact(made.get());
    run.NewSenders().push_back(std::move(made));
    return shown;
}

IMString TextMessageHandler::Session() const
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    return props != nullptr ? props->getsessionId() : IMString();
}

bool TextMessageHandler::HandedAgain(YahooNotification* notification, const IMString& sender, const IMString& text,
                                     MessageRun& run)
{
    ChannelRepeats::Candidate matched;
    // A negative sequence means the notice has no channel entry to match, so its text counts as
    // new.
    if (notification->getSequence() < 0 ||
        !Yahoo()->Repeats().IsRepeat(Yahoo()->GetMessageDAO(), Session(), notification->getSequence(), sender, text,
                                     &matched))
        return false;
    run.Repeats().push_back(matched);
    return true;
}

bool TextMessageHandler::Stage(const HandlerContext& c, YahooNotification* notification, const IMString& sender,
                               const IMString& text, bool offline, IMDateTime& time, MessageRun& run)
{
    std::unique_ptr<Contact> contact(SenderContact(c, sender, run));
    std::unique_ptr<Message> message(c.messages->CreateMessage());
    if (!contact || !message) return false;
    message->SetOtherUserId(sender);
    message->SetMessageType(0);
    message->SetMessage(text);
    message->SetOfflineMessage(offline);
    message->SetTimeStamp(time);
    // The entry it came with, stored with it: known if handed again.
    int sequence = notification->getSequence();
    if (sequence >= 0) message->SetProtocolId(ChannelRepeats::Mark(Session(), sequence, notification->getPolledFrom()));
    run.Messages().push_back({std::move(message), std::move(contact), sequence});
    return true;
}

void TextMessageHandler::StoreRun(const HandlerContext& c, YahooNotification* notification, MessageRun& run)
{
    // Nothing staged: its entries are taken (repeats, or nothing usable).
    if (run.Messages().empty() && !run.Dropped()) return;
    // The pointers are checked here as well because the last notification gets this far even when
    // Ready turned it down.
    bool stored = !run.Dropped() && c.messages != nullptr && c.contacts != nullptr && c.delegate != nullptr;
    if (stored) {
        std::vector<Contact*> senders;
        for (const auto& sender : run.NewSenders()) senders.push_back(sender.get());
        if (!senders.empty()) c.contacts->SaveAll(senders);
        std::vector<Message*> messages;
        for (const auto& staged : run.Messages()) messages.push_back(staged.message.get());
        stored = c.messages->SaveAll(messages);
    }
    if (!stored) {
        // Asked for again whole: its repeats are known again then.
        if (c.yahoo != nullptr) c.yahoo->Repeats().GiveBack(run.Repeats());
        notification->setStored(false);
        return;
    }
    for (MessageRun::Staged& staged : run.Messages()) {
        // Taken reads the message's sender and text, so it has to run before release() gives the
        // message away.
        if (staged.sequence >= 0)
            c.yahoo->Repeats().Taken(c.messages, Session(), staged.sequence, staged.message->GetOtherUserId(),
                                     staged.message->GetMessage());
        c.delegate->OnMessageReceivedToChat(staged.message.release(), staged.contact.release());
    }
}

bool TextMessageHandler::Ready(YahooNotification* notification, HandlerContext& c) const
{
    // c.sender is not required, since offline messages name their senders inside the list; the
    // online handler checks it itself.
    return Take(notification, c) && c.delegate != nullptr && c.messages != nullptr && c.contacts != nullptr &&
           c.payload != nullptr;
}

void TextMessageHandler::handle(YahooNotification* notification)
{
    if (notification == nullptr) return;
    bool last = false;
    // Called before the payload is checked: were an unusable last notice to return early, the
    // messages staged by earlier ones would not be stored.
    std::shared_ptr<MessageRun> run = notification->TakeMessageRun(last);
    HandlerContext c;
    IMString* text = nullptr;
    if (Ready(notification, c) && c.sender != nullptr) {
        unsigned long r = 0;
        IMString key("msg");
        text = c.payload->getString(&key, &r);
    }
    // Taken before the service heard of it: taken again, not shown twice.
    if (text != nullptr && !HandedAgain(notification, *c.sender, *text, *run)) {
        IMDateTime now;
        IMSystemTime::GetCurrentTime(Qel::System::TimeMode(2), now);
        Stage(c, notification, *c.sender, *text, false, now, *run);
    }
    if (last) StoreRun(c, notification, *run);
}

void OfflineTextMessageHandler::handle(YahooNotification* notification)
{
    if (notification == nullptr) return;
    bool last = false;
    std::shared_ptr<MessageRun> run = notification->TakeMessageRun(last);
    HandlerContext c;
    unsigned long r = 0;
    IMString key("messages");
    JSONArray* list = Ready(notification, c) ? c.payload->getJSONArray(&key, &r) : nullptr;
    // One notice can bring several messages, each with its own sender, and they all carry the
    // notice's sequence. A malformed item ends the loop, but messages already staged stay in the
    // run.
    for (int i = 0; list != nullptr && i < list->length(); ++i) {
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
            // The default date is in year 1, so 1969 more years give 1970, where the seconds
            // start. A timeStamp of 86400 becomes 2 January 1970, 00:00 UTC, and is then moved to
            // the phone's time zone.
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
        // A repeat is passed over without ending the loop: of three messages with the second a
        // repeat, the first and third are staged.
        if (HandedAgain(notification, *sender, *text, *run)) continue;
        // The entry's messages go with the run: all of them stored, or none.
        if (!Stage(c, notification, *sender, *text, true, time, *run)) break;
    }
    if (last) StoreRun(c, notification, *run);
}
