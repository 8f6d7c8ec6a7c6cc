#pragma once
// The idle prepared statements of the store's one database, kept by their
// SQL text so that a statement run again (a row saved per message, a buddy
// looked up per record) is compiled once instead of at every call. A
// statement is handed to one user at a time; the user gives it back when
// done and its run is ended then (its rows, if still held, detached and the
// statement reset). At most CAPACITY texts are kept, the least recently
// given back dropped first. Shared by the threads of the store: its own
// lock guards it.

#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Qel/Base/String.h"

namespace Qel { namespace Io { class Database; class DbStatement; } }

class DbStatementCache {
public:
    static constexpr std::size_t CAPACITY = 64;

    DbStatementCache() = default;
    ~DbStatementCache();
    DbStatementCache(const DbStatementCache&) = delete;
    DbStatementCache& operator=(const DbStatementCache&) = delete;

    // An idle statement of the text, or a new one prepared on the database;
    // null (with the last result) when it does not compile.
    Qel::Io::DbStatement* Take(Qel::Io::Database& database, const Qel::Base::String& sql);
    // Takes back a statement Take gave; one of another database (closed
    // since) or a second idle one of the same text is deleted.
    void GiveBack(const Qel::Base::String& sql, Qel::Io::DbStatement* statement);
    // Deletes every idle statement and forgets those handed out, before
    // their database closes.
    void Clear();
    std::size_t IdleCount() const;

private:
    struct Idle {
        std::u16string sql;
        Qel::Io::DbStatement* statement;
    };
    mutable std::mutex lock_;
    std::list<Idle> idle_;   // most recently given back first
    std::unordered_map<std::u16string, std::list<Idle>::iterator> byText_;
    std::unordered_set<Qel::Io::DbStatement*> handedOut_;
};
