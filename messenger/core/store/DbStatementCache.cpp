#include "DbStatementCache.h"

#include "Qel/Io/Database.h"
#include "Qel/Io/DbStatement.h"

using Qel::Base::String;
using Qel::Io::DbStatement;

DbStatementCache::~DbStatementCache() { Clear(); }

DbStatement* DbStatementCache::Take(Qel::Io::Database& database, const String& sql) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = byText_.find(sql.ToStdString());
        if (found != byText_.end()) {
            DbStatement* statement = found->second->statement;
            idle_.erase(found->second);
            byText_.erase(found);
            handedOut_.insert(statement);
            SetLastResult(E_SUCCESS);
            return statement;
        }
    }
    DbStatement* statement = database.CreateStatementN(sql);
    if (statement == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    handedOut_.insert(statement);
    return statement;
}

void DbStatementCache::GiveBack(const String& sql, DbStatement* statement) {
    if (statement == nullptr) return;
    std::unique_lock<std::mutex> guard(lock_);
    std::u16string text = sql.ToStdString();
    // A statement without parameters cannot be reset through a binding:
    // it is not kept (such statements are few and cheap).
    bool keep = handedOut_.erase(statement) == 1 && byText_.count(text) == 0 && statement->GetParameterCount() > 0;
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
    idle_.push_front({std::move(text), statement});
    byText_[idle_.front().sql] = idle_.begin();
    if (idle_.size() <= CAPACITY) return;
    DbStatement* dropped = idle_.back().statement;
    byText_.erase(idle_.back().sql);
    idle_.pop_back();
    guard.unlock();
    delete dropped;
}

void DbStatementCache::Clear() {
    std::list<Idle> idle;
    {
        std::lock_guard<std::mutex> guard(lock_);
        idle.swap(idle_);
        byText_.clear();
        handedOut_.clear();
    }
    for (Idle& entry : idle) delete entry.statement;
}

std::size_t DbStatementCache::IdleCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return idle_.size();
}
