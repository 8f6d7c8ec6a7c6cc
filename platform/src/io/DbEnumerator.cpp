/*
 * Walks the rows of an SQLite statement and reads the current row's columns as platform types.
 * MoveNext decides whether there is a current row, and the value getters go through CheckColumn,
 * which refuses them until it has succeeded. The statement belongs either to a DbStatement, which
 * can withdraw it through Detach, or to the enumerator itself when there is no owner. Getters that
 * return a value directly report failure through SetLastResult; the others return the result and
 * fill an out parameter.
 */
#include "Qel/Io/DbEnumerator.h"

#include <climits>
#include <cstring>
#include <sqlcipher/sqlite3.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Io/DbStatement.h"
#include "io/SqlResult.h"

namespace Qel { namespace Io {

using Base::String;

DbEnumerator::DbEnumerator(sqlite3_stmt* statement, DbStatement* owner) : statement_(statement), owner_(owner) {}

DbEnumerator::~DbEnumerator() {
    // An owned statement is only reset, because the DbStatement finalizes it and may run it again;
    // the owner must also drop its pointer to this object. Without an owner the statement is
    // finalized here. After Detach both pointers are null, and sqlite3_finalize does nothing with
    // null.
    if (owner_ != nullptr) {
        owner_->ForgetEnumerator(this);
        if (statement_ != nullptr) sqlite3_reset(statement_);
    } else {
        sqlite3_finalize(statement_);
    }
}

// Called by DbStatement when it is deleted or a new value is bound. From then on calls that need
// the statement fail with E_INVALID_STATE instead of touching a statement that is gone or about to
// be reset.
void DbEnumerator::Detach() {
    statement_ = nullptr;
    owner_ = nullptr;
    onRow_ = false;
}

result DbEnumerator::MoveNext() {
    if (statement_ == nullptr) return E_INVALID_STATE;
    // The first row was already stepped to, so it is handed out without another sqlite3_step,
    // which would skip it.
    if (onFirstRow_) {
        onFirstRow_ = false;
        onRow_ = true;
        return E_SUCCESS;
    }
    // Stepping again after SQLITE_DONE could run the query from the start, so the end is
    // remembered until Reset.
    if (atEnd_) return E_OUT_OF_RANGE;
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        onRow_ = true;
        return E_SUCCESS;
    }
    onRow_ = false;
    atEnd_ = true;
    if (code == SQLITE_DONE) return E_OUT_OF_RANGE;
    return Internal::ResultFromSqlite(code, sqlite3_db_handle(statement_));
}

result DbEnumerator::Reset() {
    if (statement_ == nullptr) return E_INVALID_STATE;
    sqlite3_reset(statement_);
    // The new first row stays hidden from the getters until MoveNext is called, although the
    // statement already stands on it.
    onRow_ = false;
    atEnd_ = false;
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        onFirstRow_ = true;
        return E_SUCCESS;
    }
    onFirstRow_ = false;
    atEnd_ = true;   // the rows are gone since the query first ran
    return Internal::ResultFromSqlite(code, sqlite3_db_handle(statement_));
}

int DbEnumerator::GetColumnCount() const {
    return statement_ != nullptr ? sqlite3_column_count(statement_) : 0;
}

result DbEnumerator::CheckColumn(int columnIndex) const {
    if (statement_ == nullptr || !onRow_) return E_INVALID_STATE;
    if (columnIndex < 0 || columnIndex >= sqlite3_column_count(statement_)) return E_OUT_OF_RANGE;
    return E_SUCCESS;
}

DbColumnType DbEnumerator::GetColumnType(int columnIndex) const {
    result r = CheckColumn(columnIndex);
    SetLastResult(r);
    if (IsFailed(r)) return DB_COLUMNTYPE_UNDEFINED;
    switch (sqlite3_column_type(statement_, columnIndex)) {
    case SQLITE_INTEGER: {
        // SQLite has one integer type, so the value itself picks the result: 2147483647 gives INT,
        // 2147483648 gives INT64. The answer can therefore differ from row to row in the same
        // column.
        sqlite3_int64 value = sqlite3_column_int64(statement_, columnIndex);
        return value >= INT_MIN && value <= INT_MAX ? DB_COLUMNTYPE_INT : DB_COLUMNTYPE_INT64;
    }
    case SQLITE_FLOAT: return DB_COLUMNTYPE_DOUBLE;
    case SQLITE_TEXT: return DB_COLUMNTYPE_TEXT;
    case SQLITE_BLOB: return DB_COLUMNTYPE_BLOB;
    case SQLITE_NULL: return DB_COLUMNTYPE_NULL;
    default: return DB_COLUMNTYPE_UNDEFINED;
    }
}

String DbEnumerator::GetColumnName(int columnIndex) const {
    // Names belong to the query, not to a row, so this skips CheckColumn and works before the
    // first MoveNext.
    if (statement_ == nullptr || columnIndex < 0 || columnIndex >= sqlite3_column_count(statement_)) {
        SetLastResult(statement_ == nullptr ? E_INVALID_STATE : E_OUT_OF_RANGE);
        return String();
    }
    const char* name = sqlite3_column_name(statement_, columnIndex);
    SetLastResult(E_SUCCESS);
    return String::FromUtf8(name != nullptr ? name : "");
}

int DbEnumerator::GetColumnSize(int columnIndex) const {
    result r = CheckColumn(columnIndex);
    SetLastResult(r);
    if (IsFailed(r)) return -1;
    return sqlite3_column_bytes(statement_, columnIndex);
}

result DbEnumerator::GetIntAt(int columnIndex, int& value) const {
    result r = CheckColumn(columnIndex);
    if (IsFailed(r)) return r;
    // Read at full width first, since sqlite3_column_int would cut the value silently: 4294967297
    // would arrive as 1. Out of range leaves the caller's value unchanged.
    sqlite3_int64 wide = sqlite3_column_int64(statement_, columnIndex);
    if (wide < INT_MIN || wide > INT_MAX) return E_OUT_OF_RANGE;
    value = static_cast<int>(wide);
    return E_SUCCESS;
}

result DbEnumerator::GetInt64At(int columnIndex, long long& value) const {
    result r = CheckColumn(columnIndex);
    if (IsFailed(r)) return r;
    value = sqlite3_column_int64(statement_, columnIndex);
    return E_SUCCESS;
}

result DbEnumerator::GetDoubleAt(int columnIndex, double& value) const {
    result r = CheckColumn(columnIndex);
    if (IsFailed(r)) return r;
    value = sqlite3_column_double(statement_, columnIndex);
    return E_SUCCESS;
}

result DbEnumerator::GetStringAt(int columnIndex, String& value) const {
    result r = CheckColumn(columnIndex);
    if (IsFailed(r)) return r;
    // The text is fetched before its size, because the fetch may convert the value and the byte
    // count must describe the converted form. An SQL NULL gives a null pointer and ends as an
    // empty string with E_SUCCESS.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, columnIndex));
    const std::size_t size = text != nullptr ? static_cast<std::size_t>(sqlite3_column_bytes(statement_, columnIndex)) : 0;
    // Decoded into the string's own storage, so that a string read row
    // after row keeps its room; a text holding NUL characters is decoded
    // whole into a new one.
    value.Clear();
    if (size == 0) return E_SUCCESS;
    // A text of 4 bytes with a NUL at index 2 has strlen 2, so it takes the branch that passes the
    // size explicitly.
    if (std::strlen(text) == size) {
        value.Append(text);
    } else {
        value = String::FromUtf8(text, size);
    }
    return E_SUCCESS;
}

result DbEnumerator::GetBlobAt(int columnIndex, Base::ByteBuffer& value) const {
    result r = CheckColumn(columnIndex);
    if (IsFailed(r)) return r;
    const void* bytes = sqlite3_column_blob(statement_, columnIndex);
    int size = sqlite3_column_bytes(statement_, columnIndex);
    // NULL and an empty blob both succeed here and leave the buffer as it was.
    if (size == 0) return E_SUCCESS;
    if (size > value.GetRemaining()) return E_OUT_OF_RANGE;
    return value.SetArray(static_cast<const byte*>(bytes), 0, size);
}

result DbEnumerator::GetDateTimeAt(int columnIndex, Base::DateTime& value) const {
    result r = CheckColumn(columnIndex);
    if (IsFailed(r)) return r;
    // The type is asked before sqlite3_column_text, as SQLite leaves it undefined after a
    // conversion. NULL becomes the minimum date, so a caller cannot tell it from a stored minimum.
    if (sqlite3_column_type(statement_, columnIndex) == SQLITE_NULL) {
        value = Base::DateTime::GetMinValue();
        return E_SUCCESS;
    }
    const unsigned char* text = sqlite3_column_text(statement_, columnIndex);
    int size = sqlite3_column_bytes(statement_, columnIndex);
    return Internal::DateTimeFromSqlText(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)), value);
}

}}  // namespace Qel::Io
