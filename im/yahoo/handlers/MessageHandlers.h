#pragma once
// Handlers of incoming chat: a message received while online and the ones
// the service kept while the user was away. Both store the message and
// show it; a sender who is not a contact becomes one, off the buddy list.
// Both stamp messages in UTC. The messages of a run of channel entries
// (MessageRun: one entry's, or the consecutive entries of one answer that
// bring messages) are stored in one transaction, with their senders not
// stored yet before them, as the run's last entry is handled, and shown
// once stored; a run the store refuses is not shown and is reported not
// stored, so that the channel asks for it again whole. A message the
// service hands again after it was taken (ChannelRepeats) is taken again
// but neither stored nor shown.

#include <memory>

#include "handlers/NotificationHandler.h"
#include "runtime/IMValues.h"

class Contact;
class MessageRun;

class TextMessageHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;

protected:
    bool Ready(YahooNotification* notification, HandlerContext& context) const;
    // Stages the message in the run with the mark of the channel entry it
    // came with, and its sender; false when no record can be made.
    bool Stage(const HandlerContext& context, YahooNotification* notification, const IMString& sender,
               const IMString& text, bool offline, IMDateTime& time, MessageRun& run);
    // The message is one the channel took before, handed again (the run
    // keeps the candidate it matched).
    bool HandedAgain(YahooNotification* notification, const IMString& sender, const IMString& text, MessageRun& run);
    // Run by the run's last entry: stores the run (the new senders, then
    // the messages in one transaction) and shows each message, or gives
    // the repeats back and reports the run refused.
    void StoreRun(const HandlerContext& context, YahooNotification* notification, MessageRun& run);

private:
    // The sender's contact: a copy of the stored one, or a new one (off the
    // buddy list) staged to be stored with the run.
    Contact* SenderContact(const HandlerContext& context, const IMString& sender, MessageRun& run);
    IMString Session() const;
};

class OfflineTextMessageHandler : public TextMessageHandler {
public:
    void handle(YahooNotification* notification) override;
};
