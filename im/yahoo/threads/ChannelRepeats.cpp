#include "threads/ChannelRepeats.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "store/Message.h"
#include "store/MessageModel.h"

namespace {
constexpr char kPrefix[] = "ych:";

// A mark read back: false when it is not one of ours whole.
bool ParseMark(const std::string& mark, std::string& tag, int& sequence, int& polledFrom)
{
    char hex[9] = {};
    int used = 0;
    if (std::sscanf(mark.c_str(), "ych:%8[0-9a-f]:%d:%d%n", hex, &sequence, &polledFrom, &used) != 3 ||
        used != static_cast<int>(mark.size()))
        return false;
    tag = hex;
    return true;
}
}  // namespace

std::string ChannelRepeats::Tag(const IMString& sessionId)
{
    // A digest tells the sessions apart without keeping the id itself.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : sessionId.ToUtf8()) {
        hash ^= c;
        hash *= 16777619u;
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

IMString ChannelRepeats::Mark(const IMString& sessionId, int sequence, int polledFrom)
{
    std::string mark = kPrefix + Tag(sessionId) + ":" + std::to_string(sequence) + ":" + std::to_string(polledFrom);
    return IMString(mark.c_str());
}

void ChannelRepeats::Load(MessageDAO* store)
{
    if (loaded_) return;
    loaded_ = true;
    auto* messages = dynamic_cast<MessageModel*>(store);
    Qel::Base::Collection::ArrayList* marked =
        messages != nullptr ? messages->GetMessagesMarked(Qel::Base::String(kPrefix)) : nullptr;
    if (marked == nullptr) return;
    marksStored_ = true;
    std::vector<Candidate> rows;
    std::vector<int> polled;
    for (int i = 0; i < marked->GetCount(); ++i) {
        auto* message = static_cast<Message*>(marked->GetAt(i));
        Candidate row;
        int from = 0;
        if (!ParseMark(message->GetProtocolId().ToUtf8(), row.session, row.sequence, from)) continue;
        row.sender = message->GetOtherUserId().ToUtf8();
        row.text = message->GetMessage().ToUtf8();
        rows.push_back(row);
        polled.push_back(from);
    }
    marked->RemoveAll(true);
    delete marked;
    if (rows.empty()) return;
    // The last answer that brought messages: the service knew of every
    // entry of its session before the one its poll asked from.
    const std::string session = rows.back().session;
    const int from = polled.back();
    for (const Candidate& row : rows)
        if (row.session == session && row.sequence >= from) candidates_.push_back(row);
}

void ChannelRepeats::ClearWhenNone(MessageDAO* store)
{
    if (!candidates_.empty() || !marksStored_) return;
    auto* messages = dynamic_cast<MessageModel*>(store);
    if (messages != nullptr && messages->ClearMarks(Qel::Base::String(kPrefix))) marksStored_ = false;
}

bool ChannelRepeats::IsRepeat(MessageDAO* store, const IMString& sessionId, int sequence, const IMString& sender,
                              const IMString& text, Candidate* matched)
{
    std::lock_guard<std::mutex> hold(lock_);
    Load(store);
    const std::string tag = Tag(sessionId), from = sender.ToUtf8(), said = text.ToUtf8();
    auto same = std::find_if(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
        return c.session == tag && c.sequence == sequence && c.sender == from && c.text == said;
    });
    if (same != candidates_.end()) {
        if (matched != nullptr) *matched = *same;
        candidates_.erase(same);
        return true;
    }
    auto other = std::find_if(candidates_.begin(), candidates_.end(), [&](const Candidate& c) { return c.session != tag; });
    if (other == candidates_.end()) return false;
    if (other->sender == from && other->text == said) {
        if (matched != nullptr) *matched = *other;
        candidates_.erase(other);
        return true;
    }
    // Another session's messages come first, in order, or not at all.
    candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                     [&](const Candidate& c) { return c.session != tag; }),
                      candidates_.end());
    ClearWhenNone(store);
    return false;
}

void ChannelRepeats::GiveBack(const std::vector<Candidate>& matched)
{
    std::lock_guard<std::mutex> hold(lock_);
    candidates_.insert(candidates_.begin(), matched.begin(), matched.end());
}

void ChannelRepeats::Taken(MessageDAO* store, const IMString& sessionId, int sequence, const IMString& sender,
                           const IMString& text)
{
    std::lock_guard<std::mutex> hold(lock_);
    Load(store);
    candidates_.push_back({Tag(sessionId), sequence, sender.ToUtf8(), text.ToUtf8()});
    marksStored_ = true;
}

void ChannelRepeats::Acknowledging(MessageDAO* store, const IMString& sessionId, int sequence)
{
    std::lock_guard<std::mutex> hold(lock_);
    Load(store);
    const std::string tag = Tag(sessionId);
    auto before = [&](const Candidate& c) { return c.session == tag && c.sequence < sequence; };
    // Another session's polls are over.
    polled_.erase(std::remove_if(polled_.begin(), polled_.end(), [&](const Candidate& c) { return c.session != tag; }),
                  polled_.end());
    std::copy_if(candidates_.begin(), candidates_.end(), std::back_inserter(polled_), before);
    candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(), before), candidates_.end());
    ClearWhenNone(store);
}

void ChannelRepeats::Answered(MessageDAO* store, const IMString& sessionId, int sequence, bool bringsMessages)
{
    std::lock_guard<std::mutex> hold(lock_);
    Load(store);
    const std::string tag = Tag(sessionId);
    auto before = [&](const Candidate& c) { return c.session == tag && c.sequence < sequence; };
    candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(), before), candidates_.end());
    polled_.erase(std::remove_if(polled_.begin(), polled_.end(), before), polled_.end());
    if (!bringsMessages) ClearWhenNone(store);
}

bool ChannelRepeats::Outstanding(MessageDAO* store, const IMString& sessionId)
{
    std::lock_guard<std::mutex> hold(lock_);
    Load(store);
    const std::string tag = Tag(sessionId);
    auto of = [&](const Candidate& c) { return c.session == tag; };
    return std::any_of(candidates_.begin(), candidates_.end(), of) || std::any_of(polled_.begin(), polled_.end(), of);
}
