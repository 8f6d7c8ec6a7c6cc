#include "Qel/Io/DbStatement.h"

#include <sqlcipher/sqlite3.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Io/DbEnumerator.h"
#include "base/UnicodeText.h"
#include "io/SqlResult.h"

namespace Qel { namespace Io {

using Internal::ResultFromSqlite;

DbStatement::~DbStatement() {
    if (enumerator_ != nullptr) enumerator_->Detach();
    sqlite3_finalize(statement_);
}

void DbStatement::ForgetEnumerator(DbEnumerator* enumerator) {
    if (enumerator_ == enumerator) enumerator_ = nullptr;
}

result DbStatement::PrepareBind(int columnIndex) {
    if (statement_ == nullptr) return E_INVALID_STATE;
    // A run ends reset unless its rows are still held (a run that gave no
    // row is reset as it ends, an enumerator resets it as it goes): only
    // then is there a run to end before a value may be bound.
    if (enumerator_ != nullptr) {
        enumerator_->Detach();
        enumerator_ = nullptr;
        sqlite3_reset(statement_);
    }
    if (columnIndex < 0 || columnIndex >= sqlite3_bind_parameter_count(statement_)) return E_OUT_OF_RANGE;
    return E_SUCCESS;
}

result DbStatement::BindInt(int columnIndex, int value) {
    result r = PrepareBind(columnIndex);
    if (IsFailed(r)) return r;
    return ResultFromSqlite(sqlite3_bind_int(statement_, columnIndex + 1, value), nullptr);
}

result DbStatement::BindInt64(int columnIndex, long long value) {
    result r = PrepareBind(columnIndex);
    if (IsFailed(r)) return r;
    return ResultFromSqlite(sqlite3_bind_int64(statement_, columnIndex + 1, value), nullptr);
}

result DbStatement::BindDouble(int columnIndex, double value) {
    result r = PrepareBind(columnIndex);
    if (IsFailed(r)) return r;
    return ResultFromSqlite(sqlite3_bind_double(statement_, columnIndex + 1, value), nullptr);
}

result DbStatement::BindString(int columnIndex, const Base::String& value) {
    result r = PrepareBind(columnIndex);
    if (IsFailed(r)) return r;
    // An empty text needs no copy of its own.
    if (value.IsEmpty())
        return ResultFromSqlite(sqlite3_bind_text(statement_, columnIndex + 1, "", 0, SQLITE_STATIC), nullptr);
    std::string& text = TextRoom(columnIndex);
    const std::u16string& units = value.ToStdString();
    Base::Text::AppendUtf16AsUtf8(text, units.data(), units.size());
    return BindOwnText(columnIndex, text);
}

std::string& DbStatement::TextRoom(int columnIndex) {
    if (texts_.empty()) texts_.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(statement_)));
    std::string& text = texts_[static_cast<std::size_t>(columnIndex)];
    text.clear();
    return text;
}

result DbStatement::BindOwnText(int columnIndex, const std::string& text) {
    // The bytes stay in the statement's own room for the parameter until it
    // is bound again or the statement is deleted, so SQLite needs no copy.
    return ResultFromSqlite(
        sqlite3_bind_text(statement_, columnIndex + 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC),
        nullptr);
}

result DbStatement::BindBlob(int columnIndex, const Base::ByteBuffer& value) {
    const byte* bytes = value.GetPointer();
    if (bytes == nullptr) return E_INVALID_ARG;
    return BindBlob(columnIndex, bytes + value.GetPosition(), value.GetRemaining());
}

result DbStatement::BindBlob(int columnIndex, const void* value, int size) {
    if (size < 0 || (value == nullptr && size > 0)) return E_INVALID_ARG;
    result r = PrepareBind(columnIndex);
    if (IsFailed(r)) return r;
    // A zero-length blob is an empty blob, not NULL.
    static const char kEmpty = 0;
    return ResultFromSqlite(sqlite3_bind_blob(statement_, columnIndex + 1, size > 0 ? value : &kEmpty, size,
                                              SQLITE_TRANSIENT),
                            nullptr);
}

result DbStatement::BindDateTime(int columnIndex, const Base::DateTime& value) {
    result r = PrepareBind(columnIndex);
    if (IsFailed(r)) return r;
    std::string& text = TextRoom(columnIndex);
    text = Internal::DateTimeToSqlText(value);
    return BindOwnText(columnIndex, text);
}

result DbStatement::BindNull(int columnIndex) {
    result r = PrepareBind(columnIndex);
    if (IsFailed(r)) return r;
    return ResultFromSqlite(sqlite3_bind_null(statement_, columnIndex + 1), nullptr);
}

int DbStatement::GetParameterCount() const {
    return statement_ != nullptr ? sqlite3_bind_parameter_count(statement_) : 0;
}

}}  // namespace Qel::Io
