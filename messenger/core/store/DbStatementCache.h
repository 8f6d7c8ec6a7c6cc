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
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // A kept text: its idle statement (null while it is handed out) and its
    // place in the order of use. A text stays kept while its statement is
    // out, so that a statement run again and again costs no allocation.
    struct Slot {
        Qel::Io::DbStatement* idle = nullptr;
        std::list<std::u16string_view>::iterator place;
    };
    // The length and the first and last 32 units: texts of the store that
    // differ elsewhere only are few and still told apart by comparison, and
    // a long text is not read whole at every look-up.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const;
    };
    // Whole texts compared as bytes (a unit-by-unit comparison of a long
    // text costs more than the statement's look-up itself).
    struct TextEqual {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const;
    };
    using Slots = std::unordered_map<std::u16string, Slot, TextHash, TextEqual>;

    // Drops the least recently given back text past CAPACITY.
    void DropOldest(std::vector<Qel::Io::DbStatement*>& doomed);

    mutable std::mutex lock_;
    Slots slots_;
    std::list<std::u16string_view> order_;   // the slots' texts, most recently given back first
    std::vector<Qel::Io::DbStatement*> handedOut_;   // few at a time
};
