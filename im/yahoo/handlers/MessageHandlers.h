#pragma once
// Handlers of incoming chat: a message received while online and the ones
// the service kept while the user was away. Both store the message and
// show it; a sender who is not a contact becomes one, off the buddy list.
// Both stamp messages in UTC. A message the store refuses is not shown and
// the entry is reported not stored, so that the channel asks for it again;
// of the kept messages an entry brings, none is kept unless all are. A
// message the service hands again after it was taken (ChannelRepeats) is
// taken again but neither stored nor shown.

#include <memory>

#include "handlers/NotificationHandler.h"
#include "runtime/IMValues.h"

class Contact;
class Message;

class TextMessageHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;

protected:
    bool Ready(YahooNotification* notification, HandlerContext& context) const;
    // The sender's contact, made (off the buddy list) when not stored.
    Contact* SenderContact(const IMString& sender);
    enum class Stored { kYes, kRefused, kUnusable };
    // Stores the message (shown later by Show) with the mark of the channel
    // entry it came with; kUnusable when no record can be made.
    Stored Store(const HandlerContext& context, YahooNotification* notification, const IMString& sender,
                 const IMString& text, bool offline, IMDateTime& time, std::unique_ptr<Message>& message,
                 std::unique_ptr<Contact>& contact);
    // The message is one the channel took before, handed again.
    bool HandedAgain(YahooNotification* notification, const IMString& sender, const IMString& text);
    // The stored message is taken from its entry (a candidate for a repeat).
    void Taken(YahooNotification* notification, Message& message);
    IMString Session() const;
    static void Show(const HandlerContext& context, std::unique_ptr<Message>& message, std::unique_ptr<Contact>& contact);
};

class OfflineTextMessageHandler : public TextMessageHandler {
public:
    void handle(YahooNotification* notification) override;
};
