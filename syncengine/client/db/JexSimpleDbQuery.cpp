// The object store's condition-driven operations: queries of indexed fields
// or ids, counts, and removal by condition. Every value is a bound parameter.

#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSimpleDb.h"
#include "JexSqlConditionVisitor.h"

namespace {
// Turns conditions into SQL text with a "?" per value and a parallel parameter list, then
// prepares, binds, executes and reads a cursor. A condition tree goes through
// JexSqlConditionVisitor and a chained array through appendConditionArray; both reach
// convertToSqlComparisonStatement for the operator. Marks and parameters pair up by position
// alone, so whatever adds a mark must add its value at the same point.
const char kLogger[] = "JexSimpleDb";

// The LIKE pattern of a contains test: backslash, "%" and "_" escaped with
// a backslash, then "%" on both ends.
JexString containsPattern(const JexString& text) {
  JexString pattern(u"%");
  const char16_t* chars = text.c_str();
  for (uint32_t i = 0; i < text.getLength(); ++i) {
    // For example "5%_a" becomes "%5\%\_a%", so signs in the searched text match as plain
    // characters.
    if (chars[i] == u'\\' || chars[i] == u'%' || chars[i] == u'_') pattern.append(u'\\');
    pattern.append(chars[i]);
  }
  pattern.append(u'%');
  return pattern;
}
}  // namespace

// The value is a result too: a LIKE on a string rewrites it to its pattern. Callers therefore pass
// a clone and bind it only after this call; a second call on the same value would wrap the pattern
// again.
JexString JexSimpleDb::convertToSqlComparisonOpTypeAndParam(JexComparisonOperatorType op, JexObject& value) {
  bool isNull = value.getType() == JEX_TYPE_NULL;
  switch (op) {
    case JEX_COMPARE_LESS_OR_EQUAL:
      return JexString(u"<=");
    case JEX_COMPARE_LESS:
      return JexString(u"<");
    case JEX_COMPARE_EQUAL:
      // In SQL "= NULL" is true for no row, so a null value needs IS to find the empty columns.
      return JexString(isNull ? u"IS" : u"=");
    case JEX_COMPARE_NOT_EQUAL:
      return JexString(isNull ? u"IS NOT" : u"<>");
    case JEX_COMPARE_GREATER:
      return JexString(u">");
    case JEX_COMPARE_GREATER_OR_EQUAL:
      return JexString(u">=");
    case JEX_COMPARE_LIKE:
      if (isNull) return JexString(u"IS");
      if (value.getType() == JEX_TYPE_STRING) value = containsPattern(JexString(value));
      return JexString(u"LIKE");
    default:
      return JexString();
  }
}

JexString JexSimpleDb::convertToSqlComparisonStatement(JexComparisonOperatorType op, JexObject& value) {
  JexString text = convertToSqlComparisonOpTypeAndParam(op, value);
  // Compared before " ?" is added. SQLite's LIKE has no escape character unless one is named, and
  // without the clause the backslashes from containsPattern would be matched as text.
  bool like = text.equals(JexString(u"LIKE"));
  text.append(u" ?");
  if (like) text.append(u" ESCAPE '\\'");
  return text;
}

JexResult JexSimpleDb::bindParameters(JexSchemaDbStmt* statement, const JexObjectList& parameters) {
  JexResult result = JEX_S_OK;
  for (uint32_t i = 0; i < parameters.getSize() && JexSucceeded(result); ++i)
    result = bindValue(statement, static_cast<long>(i), parameters.getAt(i));
  return result;
}

// A null array adds no WHERE, so the statement covers the whole table. No length is passed: the
// last element is the one whose logical is neither AND nor OR, and it is still rendered. No
// brackets are written, so a OR b AND c is read as a OR (b AND c).
void JexSimpleDb::appendConditionArray(JexString& sql, JexObjectList& parameters, const JexCondition* conditions) {
  if (!conditions) return;
  sql.append(u" WHERE ");
  for (const JexCondition* element = conditions;; ++element) {
    JexObject value = element->value.clone();
    JexString op = convertToSqlComparisonStatement(element->op, value);
    parameters.add(value);
    sql.formatAppend(u" key%ws %ws ", element->keyPath.toString().c_str(), op.c_str());
    if (element->logical == JEX_LOGICAL_AND)
      sql.append(u" AND ");
    else if (element->logical == JEX_LOGICAL_OR)
      sql.append(u" OR ");
    else
      break;
  }
}

JexResult JexSimpleDb::query(const JexKeyPathList& fields, JexObjectList& records, JexObjectList* ids,
                             const JexKeyPath& sortKey, bool ascending, bool distinct,
                             const JexObjectTestCondition* condition) {
  return query(fields, records, ids, sortKey, ascending, distinct, condition, 0, -1);
}

// Rows are appended to records, and their ids to ids in step, without clearing either list first.
// With ids given, fields may be empty.
JexResult JexSimpleDb::query(const JexKeyPathList& fields, JexObjectList& records, JexObjectList* ids,
                             const JexKeyPath& sortKey, bool ascending, bool distinct,
                             const JexObjectTestCondition* condition, int64_t start, int64_t count) {
  JexLogger* log = JexLogger::getLogger(kLogger);
  if (fields.getSize() == 0 && !ids) return JEX_E_DB_QUERY_FIELD;
  if (!m_database) return JEX_E_INVALID_STATE;
  JexString sql(u"SELECT");
  // A rowid differs in each row, so DISTINCT could merge nothing once ids are selected.
  if (distinct && !ids) sql.append(u" DISTINCT");
  std::vector<JexObjectType> types;
  for (uint32_t i = 0; i < fields.getSize(); ++i) {
    int32_t slot = findIndexSlot(fields.getAt(i));
    JexString pathText = fields.getAt(i).toString();
    if (slot < 0) {
      if (log) log->error("DB query: Field key%ws is not an index", pathText.c_str());
      return JEX_E_DB_QUERY_FIELD;
    }
    types.push_back(getIndexType(slot));
    sql.formatAppend(u"%ws key%ws", i == 0 ? u"" : u",", pathText.c_str());
  }
  // The rowid goes last: with two fields it is column 2, the idColumn used below.
  if (ids) sql.append(fields.getSize() > 0 ? u", rowid" : u" rowid");
  sql.formatAppend(u" FROM %ws", getMainTableName().c_str());
  JexSqlConditionVisitor visitor;
  if (condition) {
    condition->accept(visitor);
    if (!visitor.getSql().isEmpty()) sql.formatAppend(u" WHERE %ws", visitor.getSql().c_str());
  }
  if (!sortKey.isEmpty())
    sql.formatAppend(u" ORDER BY key%ws %ws", sortKey.toString().c_str(), ascending ? u"ASC" : u"DESC");
  // A page is cut by the SQL engine, so rows before it are never read out.
  JexObjectList parameters(visitor.getParameters().deepClone());
  // These two marks stand last in the text, so their values follow the condition's. SQLite takes a
  // negative LIMIT as none: start 20 with count -1 gives LIMIT -1 OFFSET 20. A count of 0 gives no
  // rows.
  if (start > 0 || count >= 0) {
    sql.append(u" LIMIT ? OFFSET ?");
    parameters.add(JexLong(count >= 0 ? count : -1));
    parameters.add(JexLong(start > 0 ? start : 0));
  }
  if (log && log->isTraceEnabled()) log->trace("sql:%ws", sql.c_str());

  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(sql, statement);
  if (JexSucceeded(result)) result = bindParameters(statement.get(), parameters);
  JexSchemaDbCursor* rawCursor = nullptr;
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
  // Owned before the result is checked, so each return below frees it; declared after the
  // statement, it is destroyed first.
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  if (JexFailed(result) || !cursor) return result;
  long idColumn = static_cast<long>(fields.getSize());
  while (JexSucceeded(cursor->next())) {
    JexIntArrayMap record;
    for (uint32_t i = 0; i < fields.getSize(); ++i) {
      JexObject value;
      result = JexSchemaDbCursor::getAtByType(cursor.get(), static_cast<long>(i), types[i], value);
      if (JexFailed(result)) {
        if (log) log->error("DB query: Failed to get record data");
        return result;
      }
      JexKeyPath::put(record, fields.getAt(i), value);
    }
    records.add(record);
    if (ids) {
      long long row = 0;
      result = cursor->getAt(idColumn, row);
      if (JexFailed(result)) return result;
      ids->addLong(static_cast<uint64_t>(m_idBase + row));
    }
  }
  return JEX_S_OK;
}

JexResult JexSimpleDb::count(int64_t& rows, int64_t& flagged, const JexKeyPath& flag,
                             const JexObjectTestCondition* condition) {
  if (!m_database) return JEX_E_INVALID_STATE;
  if (findIndexSlot(flag) < 0) return JEX_E_DB_QUERY_FIELD;
  JexString sql;
  // count(x) skips nulls and the CASE has no ELSE, so flags 1, 0 and NULL give 3 rows and 1
  // flagged.
  sql.format(u"SELECT count(*), count(CASE WHEN key%ws <> 0 THEN 1 END) FROM %ws", flag.toString().c_str(),
             getMainTableName().c_str());
  JexSqlConditionVisitor visitor;
  if (condition) {
    condition->accept(visitor);
    if (!visitor.getSql().isEmpty()) sql.formatAppend(u" WHERE %ws", visitor.getSql().c_str());
  }
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(sql, statement);
  if (JexSucceeded(result)) result = bindParameters(statement.get(), visitor.getParameters());
  JexSchemaDbCursor* rawCursor = nullptr;
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  if (JexFailed(result)) return result;
  // An aggregate without GROUP BY yields one row even for an empty table, so a missing row is an
  // error here.
  if (!cursor || JexFailed(cursor->next())) return JEX_E_FAILED;
  long long all = 0, set = 0;
  result = cursor->getAt(0, all);
  if (JexSucceeded(result)) result = cursor->getAt(1, set);
  if (JexFailed(result)) return result;
  // Written only after both reads succeed, so a failure leaves the caller's numbers alone.
  rows = all;
  flagged = set;
  return JEX_S_OK;
}

// Has no result to return: a failure before the first row leaves ids empty, not unchanged. The
// matches are gathered in found and replace the old content at the end.
void JexSimpleDb::query(JexObjectList& ids, uint32_t sortKey, bool ascending, const JexCondition* conditions) {
  JexObjectList found;
  JexString sql;
  sql.format(u"SELECT rowid FROM %ws", getMainTableName().c_str());
  JexObjectList parameters;
  appendConditionArray(sql, parameters, conditions);
  if (sortKey != 0) sql.formatAppend(u" ORDER BY key_%u %ws", sortKey, ascending ? u"ASC" : u"DESC");
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = m_database ? prepare(sql, statement) : JEX_E_INVALID_STATE;
  if (JexSucceeded(result)) result = bindParameters(statement.get(), parameters);
  JexSchemaDbCursor* rawCursor = nullptr;
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  if (JexSucceeded(result) && cursor) {
    while (JexSucceeded(cursor->next())) {
      long long row = 0;
      if (JexSucceeded(cursor->getAt(0, row))) found.addLong(static_cast<uint64_t>(m_idBase + row));
    }
  }
  ids.clear();
  for (uint32_t i = 0; i < found.getSize(); ++i) ids.add(found.getAt(i));
}

// Null conditions delete every row. Once the transaction has begun, each path has to reach
// endTransaction, which gets the result of the steps.
bool JexSimpleDb::removeRecords(const JexCondition* conditions) {
  if (!m_database) return false;
  JexString sql;
  sql.format(u"DELETE FROM %ws", getMainTableName().c_str());
  JexObjectList parameters;
  appendConditionArray(sql, parameters, conditions);
  if (JexFailed(m_database->beginTransaction())) return false;
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(sql, statement);
  if (JexSucceeded(result)) result = bindParameters(statement.get(), parameters);
  if (JexSucceeded(result)) result = m_database->execute(statement.get());
  // Released before the transaction ends, because SQLite refuses a commit while a write statement
  // is unfinished.
  statement.reset();
  if (JexFailed(endTransaction(m_database.get(), result))) return false;
  // Which rows matched is not known here: no removed row may be served from
  // the cache, so it starts afresh.
  m_fieldCache.removeAllRecordData();
  return true;
}
