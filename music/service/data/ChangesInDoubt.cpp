/*
 * Keeps a list of purchase items, each with a state, and one basket mark, and mirrors both in a
 * small XML file. A purchase passes through MarkSent, which writes the file before memory changes,
 * and then Settle, which drops the items or moves them to sold or unknown. Sold items go once
 * BasketHolds no longer finds them in the basket, while Remove ends marks whatever their state.
 * Basket changes are counted separately, and the basket mark can go only when that count is back
 * at zero. Load turns what an earlier run left into the starting state.
 */
#include "data/ChangesInDoubt.h"

#include <tinyxml.h>

#include <algorithm>

#include "Qel/Io/File.h"
#include "util/Log.h"
#include "util/UtilFile.h"
#include "util/UtilXml.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "ChangesInDoubt", __VA_ARGS__)

namespace {

// An id as an attribute value: markup characters and quotes escaped, so
// that any id reads back as written.
std::string Attribute(const String& text) {
    std::string out;
    for (char c : text.ToUtf8()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

String Text(const char* text) { return String::FromUtf8(text ? text : ""); }

}  // namespace

// Load singles out only the word for SOLD, so the other two states both come back from the file as
// UNKNOWN.
std::string ChangesInDoubt::StateName(State state) {
    switch (state) {
    case State::SENT: return "sent";
    case State::SOLD: return "sold";
    default: return "unknown";
    }
}

bool ChangesInDoubt::Load(const String& path) {
    path_ = path;
    marks_.clear();
    basketMarked_ = false;
    std::string content;
    if (!Qel::Io::File::IsFileExist(path)) return false;
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (Util::ReadWholeFile(path, content) && Util::ParseXml(document, content) && !document.Error())
        root = document.FirstChildElement("ChangesInDoubt");
    // With no readable root the purchase items are lost, so marks_ stays empty and the basket mark
    // stands in for them. The result is true because something is in doubt, unlike the missing
    // file above.
    if (!root) {
        LOG(LOG_TYPE_ERROR, "The changes in doubt cannot be read: the basket is read again");
        basketMarked_ = true;
        return true;
    }
    basketMarked_ = root->FirstChildElement("Basket") != nullptr;
    for (const TiXmlElement* p = root->FirstChildElement("Purchase"); p; p = p->NextSiblingElement("Purchase")) {
        Item item{Text(p->Attribute("release")), Text(p->Attribute("track"))};
        // An item without a release id cannot be matched to anything and is dropped. Of two
        // entries for the same item the first one read keeps its state.
        if (item.first.IsEmpty() || Has(item)) continue;
        // Sent and never answered: the run ended before its outcome came.
        const char* state = p->Attribute("state");
        marks_.push_back({item, state && std::string(state) == "sold" ? State::SOLD : State::UNKNOWN});
    }
    LOG(LOG_TYPE_INFO, "Changes in doubt: %d purchase items%s", static_cast<int>(marks_.size()),
        basketMarked_ ? ", the basket" : "");
    return true;
}

std::vector<ChangesInDoubt::Mark>::iterator ChangesInDoubt::Find(const Item& item) {
    return std::find_if(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.item == item; });
}

bool ChangesInDoubt::Has(const Item& item) const {
    return std::any_of(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.item == item; });
}

std::vector<ChangesInDoubt::Item> ChangesInDoubt::Items() const {
    std::vector<Item> items;
    for (const Mark& m : marks_) items.push_back(m.item);
    return items;
}

bool ChangesInDoubt::MarkSent(const std::vector<Item>& items) {
    // The new marks are built in a copy and adopted only after the write succeeds, so a failed
    // write leaves memory as it was and the caller knows not to send.
    std::vector<Mark> next = marks_;
    for (const Item& item : items)
        if (std::none_of(next.begin(), next.end(), [&](const Mark& m) { return m.item == item; }))
            next.push_back({item, State::SENT});
    if (!Write(next, basketMarked_)) {
        LOG(LOG_TYPE_ERROR, "The purchase could not be written down: it is not sent");
        return false;
    }
    marks_ = std::move(next);
    return true;
}

void ChangesInDoubt::Settle(const std::vector<Item>& items, Outcome outcome) {
    bool changed = false;
    for (const Item& item : items) {
        // Looked up afresh on each pass, because erasing a mark invalidates iterators into the
        // vector. Example: A is UNKNOWN from an earlier run and a purchase buys A and B. MarkSent
        // adds only B as SENT, so a refusal erases B and A stays UNKNOWN.
        auto at = Find(item);
        // Only what this purchase marked: an earlier doubt of the item stays.
        if (at == marks_.end() || at->state != State::SENT) continue;
        changed = true;
        if (outcome == Outcome::REFUSED) marks_.erase(at);
        else at->state = outcome == Outcome::BOUGHT ? State::SOLD : State::UNKNOWN;
    }
    if (changed) Rewrite();
}

void ChangesInDoubt::Remove(const std::vector<Item>& items) {
    const size_t before = marks_.size();
    std::erase_if(marks_, [&](const Mark& m) { return std::find(items.begin(), items.end(), m.item) != items.end(); });
    if (marks_.size() != before) Rewrite();
}

void ChangesInDoubt::BasketHolds(const std::vector<Item>& held) {
    const size_t before = marks_.size();
    // SENT and UNKNOWN marks stay even when the basket lacks the item, since its absence alone
    // does not tell how those purchases ended.
    std::erase_if(marks_, [&](const Mark& m) {
        return m.state == State::SOLD && std::find(held.begin(), held.end(), m.item) == held.end();
    });
    if (marks_.size() != before) Rewrite();
}

void ChangesInDoubt::BasketChangeSent() {
    // Counted before the early return, so that overlapping changes are all known. With two sent
    // and one ended the count is 1, and BasketSettled still refuses to clear the mark.
    ++basketChanges_;
    if (basketMarked_) return;
    // Not written: the change still goes, as every start reads the basket
    // whole before a screen offers it.
    if (!Write(marks_, true)) LOG(LOG_TYPE_ERROR, "The basket change could not be written down");
    // Set even after a failed write: BasketSettled acts only on a set mark, and its rewrite then
    // brings the file in line with memory.
    basketMarked_ = true;
}

void ChangesInDoubt::BasketChangeEnded(bool basketInDoubt) {
    // The check keeps an end without a matching start from taking the count below zero, which
    // would let a later change go uncounted.
    if (basketChanges_ > 0) --basketChanges_;
    if (!basketInDoubt) BasketSettled();
}

void ChangesInDoubt::BasketSettled() {
    if (basketChanges_ > 0 || !basketMarked_) return;
    basketMarked_ = false;
    Rewrite();
}

void ChangesInDoubt::Rewrite() const {
    if (!Write(marks_, basketMarked_)) LOG(LOG_TYPE_ERROR, "The changes in doubt could not be written");
}

bool ChangesInDoubt::Write(const std::vector<Mark>& marks, bool basketMarked) const {
    // Nothing in doubt is stored as no file at all, which is what Load reports as false. A removal
    // that fails because the file was never there still counts as success.
    if (marks.empty() && !basketMarked) {
        result r = Qel::Io::File::Remove(path_);
        return r == E_SUCCESS || !Qel::Io::File::IsFileExist(path_);
    }
    std::string content = "<ChangesInDoubt>\n";
    if (basketMarked) content += "\t<Basket/>\n";
    for (const Mark& m : marks)
        content += "\t<Purchase release=\"" + Attribute(m.item.first) + "\" track=\"" + Attribute(m.item.second) +
                   "\" state=\"" + StateName(m.state) + "\"/>\n";
    content += "</ChangesInDoubt>\n";
    return Util::ReplaceFile(path_, content) == E_SUCCESS;
}
