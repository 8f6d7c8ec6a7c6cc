#pragma once
// A prepared SQL statement (Database::CreateStatementN) with parameters
// numbered from 0 in the order of the "?" marks. Bound values are copied,
// so a bound buffer or text may go away at once. Date-times are stored as
// text "YYYY-MM-DD HH:MM:SS.mmm", which keeps their order in comparisons
// and ORDER BY. Binding again after a run starts a fresh run with the other
// bindings kept. Owned by the caller, who deletes it before its Database;
// one thread at a time.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

#include <string>
#include <vector>

struct sqlite3_stmt;

namespace Qel { namespace Base {
class ByteBuffer;
class DateTime;
}}

namespace Qel { namespace Io {

class DbEnumerator;

class DbStatement : public Base::Object {
public:
    ~DbStatement() override;
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    // E_OUT_OF_RANGE for an index the statement does not have.
    result BindInt(int columnIndex, int value);
    result BindInt64(int columnIndex, long long value);
    result BindDouble(int columnIndex, double value);
    result BindString(int columnIndex, const Base::String& value);
    // The buffer's bytes from its position to its limit.
    result BindBlob(int columnIndex, const Base::ByteBuffer& value);
    result BindBlob(int columnIndex, const void* value, int size);
    result BindDateTime(int columnIndex, const Base::DateTime& value);
    result BindNull(int columnIndex);

    int GetParameterCount() const;

private:
    friend class Database;
    friend class DbEnumerator;

    explicit DbStatement(sqlite3_stmt* statement) : statement_(statement) {}
    result PrepareBind(int columnIndex);   // ends a previous run, checks the index
    void ForgetEnumerator(DbEnumerator* enumerator);
    std::string& TextRoom(int columnIndex);   // the parameter's own text, emptied
    result BindOwnText(int columnIndex, const std::string& text);

    sqlite3_stmt* statement_ = nullptr;
    DbEnumerator* enumerator_ = nullptr;   // rows of the current run, not owned
    std::vector<std::string> texts_;        // each parameter's last bound text, as UTF-8
};

}}  // namespace Qel::Io
