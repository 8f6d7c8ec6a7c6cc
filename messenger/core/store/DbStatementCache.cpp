#include "DbStatementCache.h"

#include <algorithm>
#include <cstring>

#include "Qel/Io/Database.h"
#include "Qel/Io/DbStatement.h"

using Qel::Base::String;
using Qel::Io::DbStatement;

std::size_t DbStatementCache::TextHash::operator()(std::u16string_view text) const {
    constexpr std::size_t kEnds = 32;
    if (text.size() <= 2 * kEnds) return std::hash<std::u16string_view>()(text);
    const std::size_t head = std::hash<std::u16string_view>()(text.substr(0, kEnds));
    const std::size_t tail = std::hash<std::u16string_view>()(text.substr(text.size() - kEnds));
    return head ^ (tail * 0x9E3779B97F4A7C15ull) ^ text.size();
}

bool DbStatementCache::TextEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

DbStatementCache::~DbStatementCache() { Clear(); }

DbStatement* DbStatementCache::Take(Qel::Io::Database& database, const String& sql) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = slots_.find(std::u16string_view(sql.ToStdString()));
        if (found != slots_.end() && found->second.idle != nullptr) {
            DbStatement* statement = found->second.idle;
            found->second.idle = nullptr;
            handedOut_.push_back(statement);
            SetLastResult(E_SUCCESS);
            return statement;
        }
    }
    DbStatement* statement = database.CreateStatementN(sql);
    if (statement == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    handedOut_.push_back(statement);
    return statement;
}

void DbStatementCache::GiveBack(const String& sql, DbStatement* statement) {
    if (statement == nullptr) return;
    std::unique_lock<std::mutex> guard(lock_);
    const std::u16string_view text(sql.ToStdString());
    auto out = std::find(handedOut_.begin(), handedOut_.end(), statement);
    const bool ours = out != handedOut_.end();
    if (ours) {
        *out = handedOut_.back();
        handedOut_.pop_back();
    }
    auto found = slots_.find(text);
    // A statement without parameters cannot be reset through a binding:
    // it is not kept (such statements are few and cheap).
    const bool keep = ours && (found == slots_.end() || found->second.idle == nullptr) && statement->GetParameterCount() > 0;
    if (!keep) {
        guard.unlock();
        delete statement;
        return;
    }
    // A binding ends the last run: rows still held are detached and the
    // statement is reset, so no read stays open while it waits.
    result last = GetLastResult();
    statement->BindNull(0);
    SetLastResult(last);
    if (found != slots_.end()) {
        found->second.idle = statement;
        order_.splice(order_.begin(), order_, found->second.place);
        return;
    }
    auto made = slots_.emplace(std::u16string(text), Slot{statement, {}}).first;
    order_.push_front(made->first);
    made->second.place = order_.begin();
    std::vector<DbStatement*> doomed;
    DropOldest(doomed);
    guard.unlock();
    for (DbStatement* dropped : doomed) delete dropped;
}

void DbStatementCache::DropOldest(std::vector<DbStatement*>& doomed) {
    while (slots_.size() > CAPACITY) {
        auto oldest = slots_.find(order_.back());
        if (oldest->second.idle != nullptr) doomed.push_back(oldest->second.idle);
        order_.pop_back();
        slots_.erase(oldest);
    }
}

void DbStatementCache::Clear() {
    std::vector<DbStatement*> idle;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& [text, slot] : slots_)
            if (slot.idle != nullptr) idle.push_back(slot.idle);
        order_.clear();
        slots_.clear();
        handedOut_.clear();
    }
    for (DbStatement* statement : idle) delete statement;
}

std::size_t DbStatementCache::IdleCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& entry) { return entry.second.idle != nullptr; }));
}
