#pragma once
// The changes sent to the catalogue whose outcome a run may never learn,
// kept in a file so that the next start knows them however this one ended
// (closed, killed, crashed): the items of purchases that may have gone
// through, and a basket change under way. The file is written aside and
// put in place in one step, so a kill or a full disk leaves the old marks
// or the new ones whole.
//
// A purchase's items are written down before it is sent (a purchase whose
// mark cannot be written must not go) and stay until the basket can no
// longer offer them unchecked: a refusal ends them, a purchase known to
// have gone through ends them once a basket reply no longer holds them,
// and one whose outcome is unknown stays until a check of the basket and
// the locker settles it (Remove). A basket change is marked while one is
// under way and until the basket was read whole after it. Writing the later
// states is done as well as the disk allows: a mark left behind by a full
// disk only makes the next start check once more. Owned by the data
// manager; main thread only.

#include <string>
#include <utility>
#include <vector>

#include "Qel/Base/String.h"

class ChangesInDoubt {
public:
    // A release id and a track id (empty for the whole album).
    using Item = std::pair<Qel::Base::String, Qel::Base::String>;
    enum class Outcome {
        REFUSED,   // known not made: the marks this purchase wrote go
        UNKNOWN,   // it may have gone through
        BOUGHT,    // made; the basket may still hold what it bought
    };

    explicit ChangesInDoubt(const Qel::Base::String& path) : path_(path) {}

    // Reads the marks a run left, from the file given from now on: a
    // purchase that was sent and never answered is unknown now. False
    // without a file (nothing in doubt); a file that cannot be read leaves
    // the basket in doubt.
    bool Load(const Qel::Base::String& path);

    // Purchases. MarkSent is false, with nothing marked, when the marks
    // could not be written; an item marked already keeps its mark.
    bool MarkSent(const std::vector<Item>& items);
    void Settle(const std::vector<Item>& items, Outcome outcome);
    // Ends the marks of the items (a check found what they bought).
    void Remove(const std::vector<Item>& items);
    // The basket holds the items given, whole: the marks of purchases known
    // made whose items it no longer holds go.
    void BasketHolds(const std::vector<Item>& held);
    bool Has(const Item& item) const;
    bool Any() const { return !marks_.empty(); }
    std::vector<Item> Items() const;

    // Basket changes: one is sent, one has ended; Settled once the basket
    // is no longer in doubt (read whole, or every change answered).
    void BasketChangeSent();
    void BasketChangeEnded(bool basketInDoubt);
    void BasketSettled();
    bool BasketMarked() const { return basketMarked_; }

private:
    enum class State { SENT, UNKNOWN, SOLD };
    struct Mark {
        Item item;
        State state;
    };
    std::vector<Mark>::iterator Find(const Item& item);
    // The file as the marks and the basket mark given would leave it; false
    // when it could not be written.
    bool Write(const std::vector<Mark>& marks, bool basketMarked) const;
    // Writes the marks as they are now (logged when the disk refuses).
    void Rewrite() const;
    static std::string StateName(State state);

    Qel::Base::String path_;
    std::vector<Mark> marks_;
    bool basketMarked_ = false;
    int basketChanges_ = 0;   // sent and not ended
};
