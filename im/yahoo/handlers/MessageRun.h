#pragma once
// The messages of consecutive channel entries that bring messages (one
// entry's or several of one answer's), stored in one transaction. The
// channel hands the entries of a run one after another and waits once, for
// the word of the last; the response thread stages what each entry brings
// here (each message with its mark, the senders not stored yet) and stores
// the run as it handles the last entry: all of it, or none, when the whole
// run is asked for again. Shared by the run's notifications; staged and
// stored on the response thread only. A notification of the run dropped
// unhandled (deleted on any thread) leaves the run to be refused.

#include <atomic>
#include <memory>
#include <vector>

#include "runtime/IMString.h"
#include "store/Contact.h"
#include "store/Message.h"
#include "threads/ChannelRepeats.h"

class MessageRun {
public:
    struct Staged {
        std::unique_ptr<Message> message;
        std::unique_ptr<Contact> contact;   // the sender, shown with it
        int sequence = -1;                  // of its channel entry
    };

    std::vector<Staged>& Messages() { return messages_; }
    // Senders not stored yet, stored with the run (the run owns them).
    std::vector<std::unique_ptr<Contact>>& NewSenders() { return senders_; }
    // The sender staged as a new contact, or none.
    Contact* NewSender(const IMString& id) const;
    // Repeats its entries matched, given back when the run is refused.
    std::vector<ChannelRepeats::Candidate>& Repeats() { return repeats_; }
    void Drop() { dropped_ = true; }
    bool Dropped() const { return dropped_; }

private:
    std::vector<Staged> messages_;
    std::vector<std::unique_ptr<Contact>> senders_;
    std::vector<ChannelRepeats::Candidate> repeats_;
    std::atomic<bool> dropped_{false};
};
