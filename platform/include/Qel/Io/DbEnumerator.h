#pragma once
// The rows of a query (Database::QueryN, Database::ExecuteStatementN). The
// first MoveNext moves to the first row; past the last row MoveNext gives
// E_OUT_OF_RANGE. Columns are numbered from 0. Reading a NULL column gives
// 0, an empty text, an empty blob or the minimum date-time, with success;
// GetColumnType tells NULL apart. Owned by the caller, who deletes it
// before the statement that produced it; deleting or re-running that
// statement first leaves this enumerator empty (E_INVALID_STATE). Runs on
// the calling thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

struct sqlite3_stmt;

namespace Qel { namespace Base {
class ByteBuffer;
class DateTime;
}}

namespace Qel { namespace Io {

class DbStatement;

// Column types; integers that fit 32 bits are INT, larger ones INT64.
enum DbColumnType {
    DB_COLUMNTYPE_INT = 0,
    DB_COLUMNTYPE_INT64 = 1,
    DB_COLUMNTYPE_DOUBLE = 2,
    DB_COLUMNTYPE_TEXT = 3,
    DB_COLUMNTYPE_BLOB = 4,
    DB_COLUMNTYPE_NULL = 5,
    DB_COLUMNTYPE_UNDEFINED = -1,
};

class DbEnumerator : public Base::Object {
public:
    ~DbEnumerator() override;
    DbEnumerator(const DbEnumerator&) = delete;
    DbEnumerator& operator=(const DbEnumerator&) = delete;

    result MoveNext();
    // Back before the first row; the query runs again.
    result Reset();

    int GetColumnCount() const;
    // DB_COLUMNTYPE_UNDEFINED with the last result set when there is no
    // current row or no such column.
    DbColumnType GetColumnType(int columnIndex) const;
    Base::String GetColumnName(int columnIndex) const;
    // Bytes of a text (UTF-8) or blob column; -1 with the last result set on
    // a failure.
    int GetColumnSize(int columnIndex) const;

    // E_OUT_OF_RANGE for an integer that does not fit 32 bits.
    result GetIntAt(int columnIndex, int& value) const;
    result GetInt64At(int columnIndex, long long& value) const;
    result GetDoubleAt(int columnIndex, double& value) const;
    result GetStringAt(int columnIndex, Base::String& value) const;
    // Copies the blob to the buffer's position, which advances; a buffer
    // without room for all of it gives E_OUT_OF_RANGE and is left alone.
    result GetBlobAt(int columnIndex, Base::ByteBuffer& value) const;
    // Reads what DbStatement::BindDateTime stores; E_INVALID_FORMAT for a
    // text that is not a date-time.
    result GetDateTimeAt(int columnIndex, Base::DateTime& value) const;

private:
    friend class Database;
    friend class DbStatement;

    // takes the statement: finalizes it when owner is null; otherwise the
    // owner keeps it and is told when this enumerator goes away.
    DbEnumerator(sqlite3_stmt* statement, DbStatement* owner);
    result CheckColumn(int columnIndex) const;
    void Detach();   // the owning statement is going away or runs again

    sqlite3_stmt* statement_ = nullptr;
    DbStatement* owner_ = nullptr;
    bool onFirstRow_ = true;   // the first row is already stepped to, not yet handed out
    bool onRow_ = false;
    bool atEnd_ = false;
};

}}  // namespace Qel::Io
