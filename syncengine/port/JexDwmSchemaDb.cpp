// SQL over the platform's databases.

#include "JexDwmSchemaDb.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <string_view>

#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "Qel/Base/ByteBuffer.h"
#include "QelObject.h"

using Qel::Base::ByteBuffer;
using Qel::Io::Database;

namespace {
// Runs the engine's SQL on a platform database and turns platform results into JexResult.
// createStatement hands out statements that return to an idle cache when they are deleted and are
// reused for the same text; execute can give a cursor over the rows. A transaction normally goes
// straight to the database, but inside a batch it becomes a savepoint within the batch's single
// transaction. Statements share m_self, a cell holding the database object's address; the
// destructor nulls it, so a statement deleted later does not call into a dead object.
constexpr int kOpenReadWrite = 2;

// Texts compared as bytes (the units' own comparison goes a unit at a time).
bool sameText(const std::u16string& kept, std::u16string_view text) {
  return kept.size() == text.size() && std::memcmp(kept.data(), text.data(), text.size() * sizeof(char16_t)) == 0;
}
constexpr int kCreateReadWrite = 6;
constexpr int kNullColumn = 5;

int columnType(Qel::Io::DbColumnType type) {
  int code = static_cast<int>(type);
  // Codes 0 to 5 pass through unchanged and anything else, negative values included, becomes 6.
  // The NULL checks rely on 5 staying 5.
  return code >= 0 && code <= 5 ? code : 6;
}
}  // namespace

JexResult JexSchemaDb::open(const JexString& path, bool create, JexSchemaDb** out) {
  *out = nullptr;
  std::unique_ptr<JexDwmSchemaDb> database(new (std::nothrow) JexDwmSchemaDb());
  if (!database) return JEX_E_OUT_OF_MEMORY;
  // Noted before initialize, which may create the file, so that a failed open deletes only a file
  // it brought into being itself.
  bool existed = exists(path);
  JexResult result = database->initialize(path, create);
  if (JexFailed(result)) {
    // The database object goes first, so that it no longer holds the file when the file is
    // deleted.
    database.reset();
    if (!existed && exists(path)) dlete(path);
    return result;
  }
  *out = database.release();
  return JEX_S_OK;
}

bool JexSchemaDb::exists(const JexString& path) { return Database::Exists(jexStringToQelString(path)); }

JexResult JexSchemaDb::dlete(const JexString& path) {
  // Nothing to delete is no failure.
  if (!exists(path)) return JEX_S_OK;
  return qelResultToJexResult(Database::Delete(jexStringToQelString(path)));
}

JexDwmSchemaDb::JexDwmSchemaDb() : m_inTransaction(false), m_self(std::make_shared<JexDwmSchemaDb*>(this)) {}

JexDwmSchemaDb::~JexDwmSchemaDb() {
  *m_self = nullptr;
  m_closing = true;
  // Everything prepared on the database goes before the database itself. m_changesStatement finds
  // m_self already nulled and so does not try to return to the cache being emptied.
  m_idle.clear();
  m_changesStatement.reset();
  for (auto& step : m_steps) step.reset();
  m_database.reset();
}

JexResult JexDwmSchemaDb::initialize(const JexString& path, bool create) {
  m_database.reset(new (std::nothrow) QelObject<Database>());
  if (!m_database) return JEX_E_OUT_OF_MEMORY;
  Qel::Base::String platformPath = jexStringToQelString(path);
  result r = m_database->Construct(platformPath, create ? kCreateReadWrite : kOpenReadWrite);
  // With create set, a file that already exists is no failure: it is opened for reading and
  // writing as it stands.
  if (create && r == E_FILE_ALREADY_EXIST) r = m_database->Construct(platformPath, kOpenReadWrite);
  if (r != E_SUCCESS) {
    if (JexLogger* log = JexLogger::getLogger("qxapi.dwm"))
      log->error("Database::Construct() failed, result(%d, %s)", static_cast<int>(r), GetErrorMessage(r));
    m_database.reset();
    return qelResultToJexResult(r);
  }
  JexSchemaDbStmt* statement = nullptr;
  // Prepared once and kept for getChangedRowCount; if it cannot be prepared, the whole initialize
  // fails.
  JexResult result = createStatement(JexString(u"SELECT changes()"), &statement);
  m_changesStatement.reset(statement);
  return result;
}

JexResult JexDwmSchemaDb::beginTransaction() {
  if (m_inTransaction) return JEX_E_INVALID_STATE;
  if (m_batchDepth > 0) {
    // Nothing may run outside the batch once SQLite has ended it.
    if (m_batchLost) return JEX_E_FAILED;
    // The batch already holds the database's transaction and SQLite does not nest BEGIN, so this
    // step is a savepoint that can be undone alone.
    JexResult r = executeStep(Step::kBegin);
    if (r == JEX_S_OK) m_inTransaction = true;
    return r;
  }
  result r = m_database->BeginTransaction();
  if (r == E_SUCCESS) m_inTransaction = true;
  return qelResultToJexResult(r);
}

JexResult JexDwmSchemaDb::commitTransaction() {
  if (!m_inTransaction) return JEX_E_INVALID_STATE;
  if (m_batchDepth > 0) {
    // Releasing the savepoint only merges its changes into the batch; they become permanent when
    // endBatch commits. After a failure m_inTransaction stays set, so the caller can still roll
    // back.
    JexResult r = executeStep(Step::kRelease);
    if (r == JEX_S_OK) m_inTransaction = false;
    return r;
  }
  result r = m_database->CommitTransaction();
  if (r == E_SUCCESS) m_inTransaction = false;
  return qelResultToJexResult(r);
}

JexResult JexDwmSchemaDb::rollbackTransaction() {
  if (!m_inTransaction) return JEX_E_INVALID_STATE;
  if (m_batchDepth > 0) {
    m_inTransaction = false;
    // ROLLBACK TO undoes the changes but leaves the savepoint in place, so a RELEASE has to
    // follow. If either fails, the batch counts as lost: beginTransaction refuses further steps
    // and endBatch rolls everything back.
    JexResult r = executeStep(Step::kRollBack);
    if (r == JEX_S_OK) r = executeStep(Step::kRelease);
    if (JexFailed(r)) m_batchLost = true;
    return r;
  }
  // A transaction SQLite ended itself (a full storage rolls the statement's
  // transaction back) is over too: nothing stays open for the next change.
  m_inTransaction = false;
  const result r = m_database->RollbackTransaction();
  return r == E_INVALID_STATE ? JEX_S_OK : qelResultToJexResult(r);
}

JexResult JexDwmSchemaDb::beginBatch() {
  // Nested batches are only counted: two calls bring the depth to 2, the first endBatch lowers it
  // to 1 and returns, and the second ends the transaction. Only the keep of that outermost call
  // has an effect.
  if (m_batchDepth > 0) {
    ++m_batchDepth;
    return JEX_S_OK;
  }
  // A plain transaction already occupies the database, and a batch needs to open its own.
  if (m_inTransaction) return JEX_E_INVALID_STATE;
  result r = m_database->BeginTransaction();
  if (r != E_SUCCESS) return qelResultToJexResult(r);
  m_batchDepth = 1;
  m_batchLost = false;
  return JEX_S_OK;
}

JexResult JexDwmSchemaDb::endBatch(bool keep) {
  if (m_batchDepth == 0) return JEX_E_INVALID_STATE;
  if (--m_batchDepth > 0) return JEX_S_OK;
  if (m_inTransaction) {
    // A step left open goes with the batch.
    m_inTransaction = false;
    keep = false;
  }
  const bool lost = m_batchLost;
  m_batchLost = false;
  result r = keep && !lost ? m_database->CommitTransaction() : m_database->RollbackTransaction();
  // A lost batch reports failure even when its rollback went well, so the caller learns that its
  // changes are gone.
  if (lost) return JEX_E_FAILED;
  // A failed commit can leave the transaction open, which would block the next begin. r still
  // carries the commit's error.
  if (r != E_SUCCESS && keep) m_database->RollbackTransaction();
  return qelResultToJexResult(r);
}

JexResult JexDwmSchemaDb::executeStep(Step step) {
  // Never destroyed: a thread may still end a step while the process exits.
  static const Qel::Base::String* const kTexts =
      new Qel::Base::String[3]{Qel::Base::String("SAVEPOINT jex_step"), Qel::Base::String("RELEASE jex_step"),
                               Qel::Base::String("ROLLBACK TO jex_step")};
  // The value indexes both kTexts and m_steps, so the order of the Step values and that of the
  // texts have to agree.
  const int which = static_cast<int>(step);
  std::unique_ptr<Qel::Io::DbStatement>& prepared = m_steps[which];
  if (!prepared) prepared.reset(m_database->CreateStatementN(kTexts[which]));
  // A step that could not be prepared runs from its text, which reports why.
  if (!prepared) return qelResultToJexResult(m_database->ExecuteSql(kTexts[which], false));
  // The steps yield no rows to read; the enumerator is taken only to tell success from failure and
  // is deleted on return.
  std::unique_ptr<Qel::Io::DbEnumerator> rows(m_database->ExecuteStatementN(*prepared));
  return rows ? JEX_S_OK : qelResultToJexResult(GetLastResult());
}

JexResult JexDwmSchemaDb::execute(const JexString& sql) {
  return qelResultToJexResult(m_database->ExecuteSql(jexStringToQelString(sql), false));
}

JexResult JexDwmSchemaDb::execute(const JexSchemaDbStmt* statement) {
  // The cast gives null both for a null pointer and for a statement of another class, so either is
  // refused.
  auto* own = dynamic_cast<const JexDwmSchemaDbStmt*>(statement);
  if (!own) return JEX_E_INVALID_PARAMETER;
  std::unique_ptr<Qel::Io::DbEnumerator> rows(m_database->ExecuteStatementN(own->platformStatement()));
  return rows ? JEX_S_OK : qelResultToJexResult(GetLastResult());
}

JexResult JexDwmSchemaDb::execute(const JexSchemaDbStmt* statement, JexSchemaDbCursor** cursor) {
  *cursor = nullptr;
  auto* own = dynamic_cast<const JexDwmSchemaDbStmt*>(statement);
  if (!own) return JEX_E_INVALID_PARAMETER;
  Qel::Io::DbEnumerator* rows = m_database->ExecuteStatementN(own->platformStatement());
  if (!rows) return qelResultToJexResult(GetLastResult());
  *cursor = new (std::nothrow) JexDwmSchemaDbCursor(rows);
  // The cursor would have taken over rows; without a cursor they still belong to this method.
  if (!*cursor) {
    delete rows;
    return JEX_E_OUT_OF_MEMORY;
  }
  return JEX_S_OK;
}

JexResult JexDwmSchemaDb::createStatement(const JexString& sql, JexSchemaDbStmt** out) {
  *out = nullptr;
  const char16_t* chars = sql.c_str();
  const std::u16string_view text(chars != nullptr ? chars : u"", sql.getLength());
  const size_t hash = std::hash<std::u16string_view>{}(text);
  Qel::Io::DbStatement* platform = nullptr;
  std::u16string kept;
  // Searches from the most recently returned statement. The hash is compared first, so a text
  // comparison is usually made only for a real match.
  for (auto idle = m_idle.rbegin(); idle != m_idle.rend(); ++idle) {
    if (idle->hash != hash || !sameText(idle->sql, text)) continue;
    platform = idle->statement.release();
    kept.swap(idle->sql);
    // base() of a reverse iterator points one past its element, hence the step: with three entries
    // and idle at the last, idle.base() is the end and std::next(idle).base() is entry 2. The
    // erase invalidates the loop's iterators, so the break must follow.
    m_idle.erase(std::next(idle).base());
    break;
  }
  if (!platform) {
    platform = m_database->CreateStatementN(jexStringToQelString(sql));
    if (platform) kept.assign(text);
  }
  if (!platform) return qelResultToJexResult(GetLastResult());
  auto* statement = new (std::nothrow) JexDwmSchemaDbStmt(platform, std::move(kept), hash, m_self);
  if (!statement) {
    // No statement object took the platform statement over, so it has to be freed here.
    delete platform;
    return JEX_E_OUT_OF_MEMORY;
  }
  JexResult result = statement->initialize();
  if (JexFailed(result)) {
    delete statement;
    return result;
  }
  *out = statement;
  return JEX_S_OK;
}

JexResult JexDwmSchemaDb::getLastInsertRowId(long long& out) {
  const long long row = m_database->GetLastInsertRowId();
  // The row id comes back as a plain value, so success shows only in GetLastResult, which must be
  // read before another platform call replaces it. On failure out is left alone.
  const result r = GetLastResult();
  if (r != E_SUCCESS) return qelResultToJexResult(r);
  out = row;
  return JEX_S_OK;
}

JexResult JexDwmSchemaDb::getChangedRowCount(long long& out) { return readInteger(m_changesStatement.get(), out); }

JexResult JexDwmSchemaDb::readInteger(JexSchemaDbStmt* statement, long long& out) {
  JexSchemaDbCursor* raw = nullptr;
  JexResult result = execute(statement, &raw);
  // Takes the cursor before the result is looked at, so that it is freed on every return.
  std::unique_ptr<JexSchemaDbCursor> cursor(raw);
  if (JexFailed(result)) return result;
  if (!cursor) return JEX_E_FAILED;
  // A new cursor stands before its first row, so it has to advance once before a column can be
  // read.
  result = cursor->next();
  if (JexSucceeded(result)) result = cursor->getAt(0, out);
  return result;
}

JexDwmSchemaDbStmt::JexDwmSchemaDbStmt(Qel::Io::DbStatement* statement, std::u16string sql, size_t hash,
                                       std::shared_ptr<JexDwmSchemaDb*> owner)
    : m_statement(statement), m_sql(std::move(sql)), m_hash(hash), m_owner(std::move(owner)) {}

JexDwmSchemaDbStmt::~JexDwmSchemaDbStmt() {
  // While the database object lives, the statement is offered back to it together with its text.
  // If recycle turns it down, it is deleted there when the parameter goes out of scope.
  if (m_owner && *m_owner && m_statement) (*m_owner)->recycle(std::move(m_statement), m_sql, m_hash);
  m_statement.reset();
}

// Binding ends the statement's last run (and its read of the database);
// a statement without parameters could not be ended so and is not kept.
void JexDwmSchemaDb::recycle(std::unique_ptr<Qel::Io::DbStatement> statement, std::u16string& sql, size_t hash) {
  const int parameters = statement->GetParameterCount();
  if (m_closing || parameters == 0) return;
  // Parameters count from 0. Setting each to NULL also drops the old values, so the next user does
  // not inherit them; a statement that refuses is deleted instead of kept.
  for (int i = 0; i < parameters; ++i)
    if (statement->BindNull(i) != E_SUCCESS) return;
  // A full cache is emptied as a whole, not entry by entry.
  if (m_idle.size() >= kMaxIdleStatements) m_idle.clear();
  int same = 0;
  for (const Idle& idle : m_idle) same += idle.hash == hash && sameText(idle.sql, sql);
  // Two idle copies of one text are enough to keep; a third coming back is deleted.
  if (same >= 2) return;
  m_idle.push_back(Idle{hash, std::move(sql), std::move(statement)});
}

JexResult JexDwmSchemaDbStmt::bindInt(long index, long value) {
  return qelResultToJexResult(m_statement->BindInt(static_cast<int>(index), static_cast<int>(value)));
}

JexResult JexDwmSchemaDbStmt::bindInt64(long index, long long value) {
  return qelResultToJexResult(m_statement->BindInt64(static_cast<int>(index), value));
}

JexResult JexDwmSchemaDbStmt::bindString(long index, const JexString& value) {
  return qelResultToJexResult(m_statement->BindString(static_cast<int>(index), jexStringToQelString(value)));
}

JexResult JexDwmSchemaDbStmt::bindNull(long index) {
  return qelResultToJexResult(m_statement->BindNull(static_cast<int>(index)));
}

JexResult JexDwmSchemaDbStmt::bindObject(long index, const JexObject& value) {
  JexDynamicBufferOutputStream out;
  JexResult result = value.serializeAll(&out);
  // A failed serialization leaves the parameter's earlier binding in place.
  if (JexFailed(result)) return result;
  return qelResultToJexResult(
      m_statement->BindBlob(static_cast<int>(index), out.getBuffer(), static_cast<int>(out.getCount())));
}

int JexDwmSchemaDbCursor::getColumnCount() { return m_rows->GetColumnCount(); }

JexString JexDwmSchemaDbCursor::getColumnName(long index) {
  return qelStringToJexString(m_rows->GetColumnName(static_cast<int>(index)));
}

int JexDwmSchemaDbCursor::getColumnType(long index) { return columnType(m_rows->GetColumnType(static_cast<int>(index))); }

JexResult JexDwmSchemaDbCursor::next() { return qelResultToJexResult(m_rows->MoveNext()); }

// A NULL column reads as 0 from the platform, so numbers need no look at
// the column's type; a text does when it reads empty (NULL is the null
// string, an empty text an empty one).
JexResult JexDwmSchemaDbCursor::getAt(long index, long long& out) {
  long long value = 0;
  result r = m_rows->GetInt64At(static_cast<int>(index), value);
  // On failure out keeps its old value, so a default set by the caller survives.
  if (r == E_SUCCESS) out = value;
  return qelResultToJexResult(r);
}

JexResult JexDwmSchemaDbCursor::getAt(long index, long& out) {
  int value = 0;
  result r = m_rows->GetIntAt(static_cast<int>(index), value);
  if (r == E_SUCCESS) out = value;
  return qelResultToJexResult(r);
}

JexResult JexDwmSchemaDbCursor::getAt(long index, JexString& out) {
  // m_text belongs to the cursor and is overwritten by each text read, so the result is converted
  // into a string of its own.
  result r = m_rows->GetStringAt(static_cast<int>(index), m_text);
  if (r != E_SUCCESS) return qelResultToJexResult(r);
  JexString text = m_text.IsEmpty() && getColumnType(index) == kNullColumn ? JexString(JexObject())
                                                                            : qelStringToJexString(m_text);
  out.swap(text);
  return JEX_S_OK;
}

JexResult JexDwmSchemaDbCursor::getAt(long index, JexObject& out) {
  // Asked first, so that a NULL column gives an empty object and no blob is read.
  if (getColumnType(index) == kNullColumn) {
    out = JexObject();
    return JEX_S_OK;
  }
  int size = m_rows->GetColumnSize(static_cast<int>(index));
  ByteBuffer buffer;
  // The buffer gets at least one byte: an empty blob of size 0 asks for 1, a blob of 40 bytes for
  // 40.
  result r = buffer.Construct(size > 0 ? size : 1);
  if (r == E_SUCCESS) r = m_rows->GetBlobAt(static_cast<int>(index), buffer);
  if (r != E_SUCCESS) return qelResultToJexResult(r);
  // Puts the position back to 0, so that the conversion reads from the first byte.
  buffer.Rewind();
  return byteBufferToJexObject(buffer, out);
}
