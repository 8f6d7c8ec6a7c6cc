#pragma once
// An object store: engine objects (int-keyed map records, in practice) kept
// one per row of an SQL table in their binary serialisation, plus one key
// column (and index) per declared key path so that queries select, filter
// and sort in the SQL engine. A row's id is the store's id base plus its row
// number; row numbers only grow, so an id never names two objects. Selected
// fields of recent rows are served from the field cache. Every write runs in
// its own transaction. Made by open, owned by the caller; main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "JexKeyPath.h"
#include "JexObjectList.h"
#include "JexObjectTestCondition.h"
#include "JexSchemaDb.h"
#include "JexSimpleDbDataStoreFieldCache.h"

// The fields form of query: no field and no id list asked for, or a field
// without an index.
constexpr JexResult JEX_E_DB_QUERY_FIELD = 0xC00C0006u;

class JexSimpleDb {
 public:
  static constexpr int32_t kMaxIndexes = 32;

  JexSimpleDb();
  virtual ~JexSimpleDb();
  JexSimpleDb(const JexSimpleDb&) = delete;
  JexSimpleDb& operator=(const JexSimpleDb&) = delete;

  // Opens (with create: creates when missing) the database file; on success
  // out holds a store the caller owns, else null. setUp, when given, makes
  // what the caller's store needs beyond the tables (its indexes, say;
  // false when it could not): it runs with them in one transaction, so a
  // new file is made in one commit, and a failure leaves no store.
  static JexResult open(const JexString& path, bool create, int64_t idBase, JexSimpleDb** out,
                        const std::function<bool(JexSimpleDb&)>& setUp = nullptr);
  static bool exists(const JexString& path);
  static JexResult dlete(const JexString& path);

  // Creates the tables when missing and loads the catalogue; takes the
  // handle only on success. Called by open.
  virtual JexResult initialize(const JexString& name, int64_t idBase, JexSchemaDb* database);

  // One transaction around many changes (JexSchemaDb::beginBatch).
  JexResult beginBatch() { return m_database ? m_database->beginBatch() : JEX_E_INVALID_STATE; }
  JexResult endBatch(bool keep) { return m_database ? m_database->endBatch(keep) : JEX_E_INVALID_STATE; }
  // The handle, for stores that keep their tables in the same file.
  JexSchemaDb* getSchemaDb() const { return m_database.get(); }

  bool hasIndex(const JexKeyPath& keyPath) const;
  bool addIndex(const JexKeyPath& keyPath, JexObjectType type);

  bool addRecord(int64_t& id, const JexObject& object);
  // Fails when no row has the id.
  bool updateRecord(int64_t id, const JexObject& object);
  // The stored object, or the part of it whose keys the template names; a
  // null object when the row is missing or unreadable.
  JexObject getRecord(int64_t id, const JexObject& fieldTemplate);
  bool hasRecord(int64_t id);
  int64_t numRecords();
  bool removeRecord(int64_t id);
  // All of the listed ids (Long values) or none.
  bool removeRecords(const JexObjectList& ids);
  bool clear();

  // Per matching row, a record of the requested indexed fields (appended to
  // records) and, when ids is given, its id; sorted on sortKey when it is
  // not empty.
  JexResult query(const JexKeyPathList& fields, JexObjectList& records, JexObjectList* ids, const JexKeyPath& sortKey,
                  bool ascending, bool distinct, const JexObjectTestCondition* condition);
  // The same for the rows start to start + count - 1 of the result (count
  // -1: to the last row).
  JexResult query(const JexKeyPathList& fields, JexObjectList& records, JexObjectList* ids, const JexKeyPath& sortKey,
                  bool ascending, bool distinct, const JexObjectTestCondition* condition, int64_t start,
                  int64_t count);
  // How many rows satisfy the condition (all rows for null) and how many of
  // them hold true (a non-zero value) in the indexed field flag, counted by
  // the SQL engine over the rows query would select;
  // JEX_E_DB_QUERY_FIELD when flag has no index.
  JexResult count(int64_t& rows, int64_t& flagged, const JexKeyPath& flag, const JexObjectTestCondition* condition);
  // The ids of the rows that satisfy the condition array (all rows for
  // null), sorted on the one-level key sortKey unless it is 0; replaces ids.
  void query(JexObjectList& ids, uint32_t sortKey, bool ascending, const JexCondition* conditions);
  // Deletes the rows that satisfy the condition array (all rows for null).
  bool removeRecords(const JexCondition* conditions);

  JexString getMainTableName() const;
  JexString getInfoTableName() const;
  JexString getIndexName(const JexKeyPath& keyPath) const;
  static JexString getColumnTypeString(JexObjectType type);

  JexResult createInsertStatement(JexSchemaDbStmt** out, const JexObject& object);
  JexResult createUpdateStatement(JexSchemaDbStmt** out, int64_t row, const JexObject& object);
  JexResult reloadIndexInfo(JexSchemaDb* database);

  // Binds a value by its own type: null as NULL, Boolean and Integer as
  // 32-bit integers, Long and DateTime as 64-bit integers, String as text,
  // anything else as a serialised blob.
  static JexResult bindValue(JexSchemaDbStmt* statement, long position, const JexObject& value);
  // The SQL operator of a comparison for the value; a like value becomes its
  // contains pattern. Empty for an unknown operator.
  static JexString convertToSqlComparisonOpTypeAndParam(JexComparisonOperatorType op, JexObject& value);
  // The operator followed by " ?" (and the escape clause for LIKE).
  static JexString convertToSqlComparisonStatement(JexComparisonOperatorType op, JexObject& value);

  JexSimpleDbDataStoreFieldCache& getFieldCache() { return m_fieldCache; }
  int32_t getIndexCount() const { return m_indexCount; }
  const JexKeyPath& getIndexKeyPath(int32_t slot) const { return m_indexPaths[slot]; }
  JexObjectType getIndexType(int32_t slot) const { return static_cast<JexObjectType>(m_indexTypes[slot]); }
  int64_t getIdBase() const { return m_idBase; }
  const JexString& getName() const { return m_name; }

 private:
  // Commits after a success, else (or when the commit fails) rolls back.
  static JexResult endTransaction(JexSchemaDb* database, JexResult result);
  JexResult prepare(const JexString& sql, std::unique_ptr<JexSchemaDbStmt>& out);
  int32_t findIndexSlot(const JexKeyPath& keyPath) const;
  // " WHERE ..." of a condition array, with its parameters.
  static void appendConditionArray(JexString& sql, JexObjectList& parameters, const JexCondition* conditions);
  static JexResult bindParameters(JexSchemaDbStmt* statement, const JexObjectList& parameters);
  // The texts of the insert and update statements of a row. The statements
  // addRecord and updateRecord run are prepared at their first use and kept
  // until the name or the indexes change (forgetStatements drops them).
  JexString insertSql() const;
  JexString updateSql() const;
  void forgetStatements();
  // Binds the object (parameter 0) and its indexed fields (1 on).
  JexResult bindRow(JexSchemaDbStmt* statement, const JexObject& object);

  JexString m_name;
  std::unique_ptr<JexSchemaDb> m_database;
  JexKeyPath m_indexPaths[kMaxIndexes];
  uint8_t m_indexTypes[kMaxIndexes];
  int32_t m_indexCount;
  std::unique_ptr<JexSchemaDbStmt> m_insert;
  std::unique_ptr<JexSchemaDbStmt> m_update;
  JexSimpleDbDataStoreFieldCache m_fieldCache;
  int64_t m_idBase;
};
