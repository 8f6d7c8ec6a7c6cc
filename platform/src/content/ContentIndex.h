#pragma once
// Internal: the media store's index, one SQLite file per host root
// ("<root>/content-index.db", mode 0600). Every value is bound; every
// change is one transaction. A file that exists and cannot be opened as the
// index is reported (E_IO), never replaced. Process-wide, any thread (one
// connection behind a lock, reopened when the host root changes).

#include <string>
#include <vector>

#include "Qel/Base/Result.h"
#include "content/ContentRecord.h"

namespace Qel { namespace Content { namespace Internal {

// One comparison of a search condition: column (a checked name), operator
// ("=", "<>", "LIKE") and the text to bind.
struct SearchTerm {
    std::string column;
    std::string op;
    std::string value;
};

struct SearchQuery {
    ContentType type = CONTENT_TYPE_ALL;
    std::vector<SearchTerm> terms;
    std::string sortColumn;   // a checked column name, or empty
    bool descending = false;
    int offset = 0;
    int limit = 0;
};

class ContentIndex {
public:
    static result Open();   // opens (creating) the index of the current root
    // Inserts or, for a key already held, keeps the old id and refreshes the row.
    static result Put(ContentRecord& record);
    static result FindById(const ContentId& id, ContentRecord& record);
    static result FindByKey(const std::string& key, ContentRecord& record);
    static result Update(const ContentRecord& record);
    static result Remove(const ContentId& id);
    static result AddFolder(const std::string& key, const std::string& path);
    static result Search(const SearchQuery& query, int& total, std::vector<ContentRecord>& rows);
    // Keys of the rows whose key starts with the prefix.
    static result KeysUnder(const std::string& prefix, std::vector<std::pair<ContentId, std::string>>& rows);
    // Closes the connection (tests that remove the root).
    static void Close();

    // Column names a condition or sort may use, mapped to the table's.
    static bool ColumnOf(const std::string& name, std::string& column);
};

}}}  // namespace Qel::Content::Internal
