// The object store: opening, the catalogue of indexes, and reading and
// writing rows.

#include "JexSimpleDb.h"

#include <new>

#include "JexAbstractFile.h"
#include "JexDateTime.h"
#include "JexNumbers.h"

namespace {
// The store name: the file name up to its first full stop.
JexString storeNameOf(const JexString& path) {
  // The parent folder is created along the way, so a new store's file has somewhere to go. A path
  // that yields no file object comes back whole, and one with separators in it is then refused by
  // isValidStoreName.
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  if (!file) return path;
  JexString name = file->getFileName();
  // For a file named mail.v2.db the result is mail. A name that starts with the full stop gives an
  // empty string, which isValidStoreName turns down.
  int32_t dot = name.find(u'.');
  if (dot >= 0) name = name.substring(0, static_cast<uint32_t>(dot));
  std::unique_ptr<JexAbstractFile> parent(file->getParentFolder());
  if (parent) parent->createDir();
  return name;
}

// Store names become table and index names: letters, digits and '_' only.
bool isValidStoreName(const JexString& name) {
  // The name is pasted unquoted into SQL text, where table names cannot be bound as parameters, so
  // this check must run before any statement is built. Only ASCII passes: my-store or an accented
  // letter fails open with JEX_E_INVALID_PARAMETER.
  if (name.isNull() || name.isEmpty()) return false;
  for (uint32_t i = 0; i < name.getLength(); ++i) {
    const char16_t c = name.c_str()[i];
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')) return false;
  }
  return true;
}

}  // namespace

// Takes the result of the work done so far and hands back the first failure, be it that work's or
// the commit's. The outcome of the rollback is dropped, so callers see why the change failed.
JexResult JexSimpleDb::endTransaction(JexSchemaDb* database, JexResult result) {
  if (JexSucceeded(result)) {
    result = database->commitTransaction();
    if (JexSucceeded(result)) return result;
  }
  database->rollbackTransaction();
  return result;
}

JexSimpleDb::JexSimpleDb()
    : m_indexTypes{},
      m_indexCount(0),
      m_idBase(0) {}

JexSimpleDb::~JexSimpleDb() {
  // The kept statements were prepared on the database handle, so they go before it.
  m_fieldCache.removeAllRecordData();
  forgetStatements();
  m_database.reset();
}

JexResult JexSimpleDb::open(const JexString& path, bool create, int64_t idBase, JexSimpleDb** out,
                            const std::function<bool(JexSimpleDb&)>& setUp) {
  JexString name = storeNameOf(path);
  *out = nullptr;
  if (!isValidStoreName(name)) return JEX_E_INVALID_PARAMETER;
  // Must be asked before JexSchemaDb::open, which may itself create the file. The answer decides
  // whether a failed open may delete it.
  bool existed = JexSchemaDb::exists(path);
  JexSchemaDb* database = nullptr;
  JexResult result = JexSchemaDb::open(path, create, &database);
  if (JexFailed(result)) return result;
  JexSimpleDb* store = new (std::nothrow) JexSimpleDb();
  result = store ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
  // With setUp, the tables and what it makes are one transaction.
  const bool batched = JexSucceeded(result) && setUp;
  // The batch begins before initialize, so that the transactions initialize and addIndex start for
  // themselves fall inside it.
  if (batched) result = database->beginBatch();
  const bool began = batched && JexSucceeded(result);
  if (JexSucceeded(result)) result = store->initialize(name, idBase, database);
  // setUp runs after initialize because only then does the store hold its database, without which
  // addIndex returns false.
  if (JexSucceeded(result) && setUp && !setUp(*store)) result = JEX_E_FAILED;
  if (began) {
    // The batch is ended on both paths, kept or dropped. A failed end turns a success into a
    // failure, but does not replace an earlier error.
    const JexResult ended = database->endBatch(JexSucceeded(result));
    if (JexSucceeded(result)) result = ended;
  }
  if (JexFailed(result)) {
    // The store may have taken the database: it goes once, after the store.
    if (store) store->m_database.release();
    // The store is deleted while the database still lives, since setUp may have left prepared
    // statements in it. The file can be deleted only after both, when its handle is closed.
    delete store;
    delete database;
    // A half-initialised new file goes; an existing file may hold mail and
    // is left for a later open.
    if (create && !existed) JexSchemaDb::dlete(path);
    return result;
  }
  *out = store;
  return JEX_S_OK;
}

bool JexSimpleDb::exists(const JexString& path) { return JexSchemaDb::exists(path); }

JexResult JexSimpleDb::dlete(const JexString& path) { return JexSchemaDb::dlete(path); }

// Works on the handle passed in and stores it in m_database as the last step. Until then the
// caller still owns it, and the other methods see a store without a database.
JexResult JexSimpleDb::initialize(const JexString& name, int64_t idBase, JexSchemaDb* database) {
  // The table names are derived from m_name, so it is set before any SQL is formatted.
  m_name = name;
  forgetStatements();
  JexResult result = database->beginTransaction();
  if (JexFailed(result)) return result;
  JexString sql;
  // The column x is SQLite's rowid under another name, which is why the other statements can
  // address rows by rowid. AUTOINCREMENT keeps the number of a deleted row from being given out
  // again; without it the highest one could return and an old id would name a new object.
  sql.format(u"CREATE TABLE IF NOT EXISTS %ws ( x INTEGER PRIMARY KEY AUTOINCREMENT, object BLOB )",
             getMainTableName().c_str());
  result = database->execute(sql);
  if (JexSucceeded(result)) {
    sql.format(u"CREATE TABLE IF NOT EXISTS %ws ( jex_key_path TEXT, jex_type INTEGER )", getInfoTableName().c_str());
    result = database->execute(sql);
  }
  if (JexSucceeded(result)) result = reloadIndexInfo(database);
  result = endTransaction(database, result);
  if (JexFailed(result)) return result;
  m_database.reset(database);
  m_idBase = idBase;
  return JEX_S_OK;
}

// Fills the slots in the order the rows are read. A slot's number also fixes the place of its
// column in the insert and update texts, so statements prepared against the former slots are
// dropped first.
JexResult JexSimpleDb::reloadIndexInfo(JexSchemaDb* database) {
  forgetStatements();
  JexString sql;
  sql.format(u"SELECT jex_key_path, jex_type FROM %ws", getInfoTableName().c_str());
  JexSchemaDbStmt* rawStatement = nullptr;
  JexResult result = database->createStatement(sql, &rawStatement);
  std::unique_ptr<JexSchemaDbStmt> statement(rawStatement);
  if (JexFailed(result)) return result;
  JexSchemaDbCursor* rawCursor = nullptr;
  result = database->execute(statement.get(), &rawCursor);
  // Declared after the statement, so that it is destroyed before the statement it reads from.
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  if (JexFailed(result)) return result;
  if (!cursor) {
    m_indexCount = 0;
    return JEX_S_OK;
  }
  int32_t count = 0;
  while (true) {
    result = cursor->next();
    if (result == JEX_E_END_OF_FILE) break;
    if (JexFailed(result)) return result;
    JexString text;
    long type = 0;
    result = cursor->getAt(0, text);
    if (JexSucceeded(result)) result = cursor->getAt(1, type);
    if (JexFailed(result)) return result;
    // A catalogue cannot grow past the slots through addIndex; further rows
    // of a damaged one are left out.
    if (count < kMaxIndexes) {
      m_indexPaths[count] = JexKeyPath::createFromString(text);
      // The type is kept in one byte, and getIndexType turns it back into a JexObjectType.
      m_indexTypes[count] = static_cast<uint8_t>(type & 0xFF);
      ++count;
    }
  }
  // The count is set only once the whole catalogue has been read.
  m_indexCount = count;
  return JEX_S_OK;
}

JexString JexSimpleDb::getMainTableName() const {
  JexString name;
  name.format(u"%ws_table0", m_name.c_str());
  return name;
}

JexString JexSimpleDb::getInfoTableName() const {
  JexString name;
  name.format(u"%ws_info0", m_name.c_str());
  return name;
}

// In a store named mail, a key path whose text is 5 gets the index mail_index5, over the column
// key5.
JexString JexSimpleDb::getIndexName(const JexKeyPath& keyPath) const {
  JexString name;
  name.format(u"%ws_index%ws", m_name.c_str(), keyPath.toString().c_str());
  return name;
}

// The column types match what bindValue binds: a DateTime goes in as a 64-bit integer, so its
// column sorts and compares as a number. Types without a case here are stored as serialised blobs.
JexString JexSimpleDb::getColumnTypeString(JexObjectType type) {
  switch (type) {
    case JEX_TYPE_BOOLEAN:
    case JEX_TYPE_INT:
    case JEX_TYPE_LONG:
    case JEX_TYPE_DATE_TIME:
      return JexString(u"INTEGER");
    case JEX_TYPE_STRING:
      return JexString(u"TEXT");
    default:
      return JexString(u"BLOB");
  }
}

int32_t JexSimpleDb::findIndexSlot(const JexKeyPath& keyPath) const {
  for (int32_t i = 0; i < m_indexCount; ++i)
    if (m_indexPaths[i] == keyPath) return i;
  return -1;
}

bool JexSimpleDb::hasIndex(const JexKeyPath& keyPath) const { return findIndexSlot(keyPath) >= 0; }

// Replaces whatever out held, with null if no statement was made. It fails with
// JEX_E_INVALID_STATE when there is no database, so callers may use m_database without a check of
// their own after a success.
JexResult JexSimpleDb::prepare(const JexString& sql, std::unique_ptr<JexSchemaDbStmt>& out) {
  JexSchemaDbStmt* raw = nullptr;
  JexResult result = m_database ? m_database->createStatement(sql, &raw) : JEX_E_INVALID_STATE;
  out.reset(raw);
  return result;
}

// The column, its index and the catalogue row are made in one transaction, so the catalogue does
// not list a column that was never added. Rows already in the table hold NULL in the new column.
// Adding a path twice fails at ALTER TABLE, since the column exists, and returns false.
bool JexSimpleDb::addIndex(const JexKeyPath& keyPath, JexObjectType type) {
  if (m_indexCount >= kMaxIndexes || !m_database) return false;
  JexString pathText = keyPath.toString();
  JexResult result = m_database->beginTransaction();
  if (JexFailed(result)) return false;
  JexString sql;
  sql.format(u"ALTER TABLE %ws ADD COLUMN key%ws %ws", getMainTableName().c_str(), pathText.c_str(),
             getColumnTypeString(type).c_str());
  result = m_database->execute(sql);
  if (JexSucceeded(result)) {
    sql.format(u"CREATE INDEX IF NOT EXISTS %ws ON %ws ( key%ws ASC )", getIndexName(keyPath).c_str(),
               getMainTableName().c_str(), pathText.c_str());
    result = m_database->execute(sql);
  }
  std::unique_ptr<JexSchemaDbStmt> insert;
  if (JexSucceeded(result)) {
    sql.format(u"INSERT INTO %ws ( jex_key_path, jex_type ) VALUES ( ?, ? )", getInfoTableName().c_str());
    result = prepare(sql, insert);
  }
  if (JexSucceeded(result)) result = insert->bindString(0, pathText);
  if (JexSucceeded(result)) result = insert->bindInt(1, static_cast<long>(type));
  if (JexSucceeded(result)) result = m_database->execute(insert.get());
  // The statement is released before the transaction ends.
  insert.reset();
  if (JexFailed(endTransaction(m_database.get(), result))) return false;
  // The slot is filled only after the commit, so a failed call leaves the list in memory as it
  // was.
  m_indexPaths[m_indexCount] = keyPath;
  m_indexTypes[m_indexCount] = static_cast<uint8_t>(type);
  ++m_indexCount;
  // The kept statements have one placeholder too few now. Going from two indexes to three, bindRow
  // would bind positions 0 to 3 while the old insert text has room for 0 to 2 only.
  forgetStatements();
  return true;
}

// The value's own type decides, not the type the index was declared with: a String in an index
// declared as Integer is still bound as text.
JexResult JexSimpleDb::bindValue(JexSchemaDbStmt* statement, long position, const JexObject& value) {
  switch (value.getType()) {
    case JEX_TYPE_NULL:
      return statement->bindNull(position);
    case JEX_TYPE_BOOLEAN:
      return statement->bindInt(position, JexBoolean(value).getValue() ? 1 : 0);
    case JEX_TYPE_INT:
      return statement->bindInt(position, JexInteger(value).getValue());
    case JEX_TYPE_LONG:
      return statement->bindInt64(position, JexLong(value).getValue());
    case JEX_TYPE_STRING:
      return statement->bindString(position, JexString(value));
    case JEX_TYPE_DATE_TIME:
      return statement->bindInt64(position, JexDateTime(value).getValue());
    default:
      return statement->bindObject(position, value);
  }
}

// With two indexes whose path texts are 1 and 7, the columns are object, key1 and key7, followed
// by three placeholders. The order must stay that of bindRow.
JexString JexSimpleDb::insertSql() const {
  JexString sql;
  sql.format(u"INSERT INTO %ws ( object ", getMainTableName().c_str());
  for (int32_t i = 0; i < m_indexCount; ++i) sql.formatAppend(u", key%ws ", m_indexPaths[i].toString().c_str());
  sql.append(u") VALUES ( ? ");
  for (int32_t i = 0; i < m_indexCount; ++i) sql.append(u", ? ");
  sql.append(u" )");
  return sql;
}

// The row number is the last parameter, after the object and the keys. With two indexes it sits at
// position 3, which is the m_indexCount + 1 the callers bind.
JexString JexSimpleDb::updateSql() const {
  JexString sql;
  sql.format(u"UPDATE %ws SET object = ?", getMainTableName().c_str());
  for (int32_t i = 0; i < m_indexCount; ++i) sql.formatAppend(u", key%ws = ?", m_indexPaths[i].toString().c_str());
  sql.append(u" WHERE rowid = ?");
  return sql;
}

void JexSimpleDb::forgetStatements() {
  m_insert.reset();
  m_update.reset();
}

// The key columns are extracted from the object being written, so they cannot drift from the blob
// beside them. Once there is an index, only int-keyed maps are accepted; a store without indexes
// takes an object of any type.
JexResult JexSimpleDb::bindRow(JexSchemaDbStmt* statement, const JexObject& object) {
  JexResult result = statement->bindObject(0, object);
  if (JexSucceeded(result) && m_indexCount > 0 && object.getType() != JEX_TYPE_INT_MAP)
    result = JEX_E_INVALID_PARAMETER;
  for (int32_t i = 0; i < m_indexCount && JexSucceeded(result); ++i)
    result = bindValue(statement, i + 1, JexKeyPath::extract(object, m_indexPaths[i]));
  return result;
}

// Makes a fresh statement that the caller owns, apart from the one addRecord keeps. On failure out
// stays null.
JexResult JexSimpleDb::createInsertStatement(JexSchemaDbStmt** out, const JexObject& object) {
  *out = nullptr;
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(insertSql(), statement);
  if (JexSucceeded(result)) result = bindRow(statement.get(), object);
  if (JexSucceeded(result)) *out = statement.release();
  return result;
}

JexResult JexSimpleDb::createUpdateStatement(JexSchemaDbStmt** out, int64_t row, const JexObject& object) {
  *out = nullptr;
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(updateSql(), statement);
  if (JexSucceeded(result)) result = bindRow(statement.get(), object);
  if (JexSucceeded(result)) result = statement->bindInt64(m_indexCount + 1, row);
  if (JexSucceeded(result)) *out = statement.release();
  return result;
}

bool JexSimpleDb::addRecord(int64_t& id, const JexObject& object) {
  id = 0;
  // The statement is prepared at the first call and reused afterwards. Binding comes before the
  // transaction, so an object that cannot be bound never opens one.
  JexResult result = !m_database ? JEX_E_INVALID_STATE : m_insert ? JEX_S_OK : prepare(insertSql(), m_insert);
  if (JexSucceeded(result)) result = bindRow(m_insert.get(), object);
  if (JexSucceeded(result)) result = m_database->beginTransaction();
  long long row = 0;
  if (JexSucceeded(result)) {
    result = m_database->execute(m_insert.get());
    // Read inside the transaction, before another insert can change the last row number.
    if (JexSucceeded(result)) result = m_database->getLastInsertRowId(row);
    result = endTransaction(m_database.get(), result);
  }
  // The record's serialisation is not kept with the statement.
  if (m_insert) m_insert->bindNull(0);
  if (JexFailed(result)) return false;
  // With an id base of 1000, row 7 gets the id 1007. The id stays 0 on failure, and the cache is
  // touched only after the commit, so it never takes an object whose insert failed here.
  id = m_idBase + row;
  m_fieldCache.updateRecordData(static_cast<int32_t>(row), object);
  return true;
}

bool JexSimpleDb::updateRecord(int64_t id, const JexObject& object) {
  int64_t row = id - m_idBase;
  JexResult result = !m_database ? JEX_E_INVALID_STATE : m_update ? JEX_S_OK : prepare(updateSql(), m_update);
  if (JexSucceeded(result)) result = bindRow(m_update.get(), object);
  if (JexSucceeded(result)) result = m_update->bindInt64(m_indexCount + 1, row);
  if (JexSucceeded(result)) result = m_database->beginTransaction();
  if (JexSucceeded(result)) {
    result = m_database->execute(m_update.get());
    // An id without a row changes nothing and is refused.
    long long changed = 0;
    if (JexSucceeded(result)) result = m_database->getChangedRowCount(changed);
    // SQL counts an update that matches no row as a success, so the changed row count is what
    // tells a missing id apart. The error sends endTransaction to the rollback.
    if (JexSucceeded(result) && changed == 0) result = JEX_E_NOT_FOUND;
    result = endTransaction(m_database.get(), result);
  }
  if (m_update) m_update->bindNull(0);
  if (JexFailed(result)) return false;
  m_fieldCache.updateRecordData(static_cast<int32_t>(row), object);
  return true;
}

// Tries the field cache first, but only when a template is given: a null template asks for the
// whole object, which the cache does not hold.
JexObject JexSimpleDb::getRecord(int64_t id, const JexObject& fieldTemplate) {
  int32_t row = static_cast<int32_t>(id - m_idBase);
  if (!fieldTemplate.isNull()) {
    JexIntArrayMap missing;
    JexObject cached = m_fieldCache.getRecordData(row, fieldTemplate, missing);
    // One template key that is not a cached field is enough to read the row from the table. With
    // fields 1 and 2 cached, a template of 1 and 3 goes to SQL.
    if (!cached.isNull() && missing.getSize() == 0) return cached;
  }
  JexObject object;
  JexString sql;
  sql.format(u"SELECT object FROM %ws WHERE rowid = ?", getMainTableName().c_str());
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(sql, statement);
  if (JexSucceeded(result)) result = statement->bindInt64(0, id - m_idBase);
  JexSchemaDbCursor* rawCursor = nullptr;
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  if (JexSucceeded(result) && cursor && JexSucceeded(cursor->next())) {
    JexObject read;
    if (JexSucceeded(cursor->getAt(0, read))) object = read;
  }
  if (object.isNull()) return object;
  // The whole object goes to the cache before it is cut down to the template, so every cached
  // field is taken and not just those asked for now.
  m_fieldCache.updateRecordData(row, object);
  if (fieldTemplate.getType() != JEX_TYPE_INT_MAP || object.getType() != JEX_TYPE_INT_MAP) return object;
  JexIntArrayMap wanted(fieldTemplate);
  JexIntArrayMap source(object);
  JexIntArrayMap part;
  // Template keys the object lacks are left out of the result, not added as nulls.
  for (int32_t i = 0; i < source.getSize(); ++i)
    if (wanted.containsKey(source.getKeyAt(i))) part.put(source.getKeyAt(i), source.getAt(i));
  return part;
}

bool JexSimpleDb::hasRecord(int64_t id) {
  JexString sql;
  sql.format(u"SELECT rowid FROM %ws WHERE rowid == ?", getMainTableName().c_str());
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(sql, statement);
  if (JexSucceeded(result)) result = statement->bindInt64(0, id - m_idBase);
  JexSchemaDbCursor* rawCursor = nullptr;
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  // A failed query also answers false, so false does not prove that the row is absent.
  if (JexFailed(result) || !cursor) return false;
  int64_t rows = 0;
  while (JexSucceeded(cursor->next())) ++rows;
  return rows > 0;
}

// Steps through every row, so the cost grows with the table. A failure returns 0 as well, the same
// as an empty store.
int64_t JexSimpleDb::numRecords() {
  JexString sql;
  sql.format(u"SELECT rowid FROM %ws", getMainTableName().c_str());
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexSchemaDbCursor* rawCursor = nullptr;
  JexResult result = prepare(sql, statement);
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  if (JexFailed(result) || !cursor) return 0;
  int64_t rows = 0;
  while (JexSucceeded(cursor->next())) ++rows;
  return rows;
}

bool JexSimpleDb::removeRecord(int64_t id) {
  JexObjectList ids;
  // The list stores Long values as unsigned; the cast keeps the bits.
  ids.addLong(static_cast<uint64_t>(id));
  return removeRecords(ids);
}

bool JexSimpleDb::removeRecords(const JexObjectList& ids) {
  if (!m_database || JexFailed(m_database->beginTransaction())) return false;
  JexString sql;
  sql.format(u"DELETE FROM %ws WHERE rowid = ?", getMainTableName().c_str());
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(sql, statement);
  // One statement is bound anew for each id, and the first failure ends the loop and rolls back
  // the earlier deletions. An id without a row is no failure, and an empty list returns true.
  for (uint32_t i = 0; i < ids.getSize() && JexSucceeded(result); ++i) {
    result = statement->bindInt64(0, ids.getLongAt(i, 0) - m_idBase);
    if (JexSucceeded(result)) result = m_database->execute(statement.get());
  }
  statement.reset();
  if (JexFailed(endTransaction(m_database.get(), result))) return false;
  // The cache is cleaned in a second pass, after the commit, so a rollback leaves the cached rows
  // in place.
  for (uint32_t i = 0; i < ids.getSize(); ++i)
    m_fieldCache.removeRecordData(static_cast<int32_t>(ids.getLongAt(i, 0) - m_idBase));
  return true;
}

bool JexSimpleDb::clear() {
  if (!m_database || JexFailed(m_database->beginTransaction())) return false;
  JexString sql;
  // Deleting all rows does not restart the AUTOINCREMENT counter, so later records still get new
  // ids.
  sql.format(u"DELETE FROM %ws", getMainTableName().c_str());
  if (JexFailed(endTransaction(m_database.get(), m_database->execute(sql)))) return false;
  m_fieldCache.removeAllRecordData();
  return true;
}
