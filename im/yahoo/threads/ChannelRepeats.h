#pragma once
// The messages the channel took that the service may not know were taken,
// to know them when the service hands them again. A poll from a sequence
// tells the service that every entry before it was taken; until one has,
// the service hands the entry again, to the next poll of the session or to
// a new session. A client stopped or killed between storing a message and
// its next poll reaching the service would otherwise show it twice.
//
// Each message the channel takes is stored with a mark in its protocol id,
// in the same write as the message: the session (a digest of its id), the
// entry's sequence and the sequence its poll asked from (the service knew
// every entry before that one was taken). The candidates for a repeat are
// the messages of the last answer that brought any, until the poll that
// tells the service of them (the next of their session, or the one a clean
// stop sends) is about to go: then they are candidates no longer and their
// marks are cleared, before it goes. A message handed again is known in its
// own session by its sequence, sender and text (a rejoined session asking
// from an older sequence), and in another session by its sender and text,
// the candidates in the order they were taken and only among the first
// messages that session hands: the first that is not the next candidate
// ends them. A repeat is taken from the service (acknowledged) but not
// stored or shown again.
//
// The service gives a message no id, so sender and text are all another
// session can go by, and a buddy may well send the same text again: a
// message is taken for a repeat only while the service cannot have heard
// that it was taken. A kill between the marks' clearing and the poll
// reaching the service, or a poll that never reaches it, leaves the
// message to be shown again in a new session, which is better than a new
// message lost.
//
// Owned by the request controller for the process; its marks are read
// from the message store (the controller's, passed to each call) at the
// first use. Called from the response thread (IsRepeat, Taken) and the
// channel (Acknowledging, Answered, Outstanding); one lock.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/IMString.h"

class MessageDAO;

class ChannelRepeats {
public:
    struct Candidate {
        std::string session;
        int sequence = 0;
        std::string sender, text;
    };

    // The protocol id of a message taken from entry `sequence` of the
    // session's channel, whose poll asked from `polledFrom`.
    static IMString Mark(const IMString& sessionId, int sequence, int polledFrom);
    // Whether the message of this entry is a candidate handed again (then
    // it is one no longer; matched, when given, gets it).
    bool IsRepeat(MessageDAO* store, const IMString& sessionId, int sequence, const IMString& sender,
                  const IMString& text, Candidate* matched = nullptr);
    // Candidates IsRepeat matched, in that order, candidates again first:
    // the entries that brought them are to be handed again.
    void GiveBack(const std::vector<Candidate>& matched);
    // A message stored with its mark.
    void Taken(MessageDAO* store, const IMString& sessionId, int sequence, const IMString& sender,
               const IMString& text);
    // A poll of the session from `sequence` is about to go: the messages
    // before it are no repeats from now on, their marks cleared first.
    void Acknowledging(MessageDAO* store, const IMString& sessionId, int sequence);
    // A poll of the session from `sequence` was answered: the service knows
    // every entry before it was taken. With messages in the answer, the
    // marks they are stored with say as much (none is cleared meanwhile).
    void Answered(MessageDAO* store, const IMString& sessionId, int sequence, bool bringsMessages);
    // Whether a message of the session was taken that the service may not
    // know was taken (a candidate, or one whose poll went unanswered).
    bool Outstanding(MessageDAO* store, const IMString& sessionId);

private:
    static std::string Tag(const IMString& sessionId);
    // The candidates the stored marks leave (once); under the lock.
    void Load(MessageDAO* store);
    // No candidate left: the marks go too. Under the lock.
    void ClearWhenNone(MessageDAO* store);

    std::mutex lock_;
    bool loaded_ = false;
    bool marksStored_ = false;
    std::deque<Candidate> candidates_;   // in the order taken
    std::vector<Candidate> polled_;      // no candidates: their poll went, unanswered so far
};
