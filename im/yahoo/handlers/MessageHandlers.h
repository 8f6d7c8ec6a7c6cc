#pragma once
// Handlers of incoming chat: a message received while online and the ones
// the service kept while the user was away. Both store the message and
// show it; a sender who is not a contact becomes one, off the buddy list.
// Both stamp messages in UTC.

#include "handlers/NotificationHandler.h"
#include "runtime/IMValues.h"

class TextMessageHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;

protected:
    bool Ready(YahooNotification* notification, HandlerContext& context) const;
    // The sender's contact, made (off the buddy list) when not stored.
    Contact* SenderContact(const IMString& sender);
    // Stores the message and shows it; false when no record can be made.
    bool Deliver(const HandlerContext& context, const IMString& sender, const IMString& text, bool offline,
                 IMDateTime& time);
};

class OfflineTextMessageHandler : public TextMessageHandler {
public:
    void handle(YahooNotification* notification) override;
};
