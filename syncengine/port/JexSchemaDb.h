#pragma once
// The engine's SQL interface: a database (transactions, execution, prepared
// statements, last row id), a prepared statement with typed binds, and a
// cursor over result rows. Parameter and column positions start at 0. The
// SQL text comes only from the engine's own code; every value travels as a
// bound parameter, never inside the text. Engine objects are stored as
// blobs in the engine's serialisation. Owned by their creators (statements
// and cursors before their database); main thread only.

#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexSchemaDbStmt {
 public:
  virtual ~JexSchemaDbStmt() {}
  virtual JexResult bindInt(long index, long value) = 0;
  virtual JexResult bindInt64(long index, long long value) = 0;
  virtual JexResult bindString(long index, const JexString& value) = 0;
  virtual JexResult bindObject(long index, const JexObject& value) = 0;
  virtual JexResult bindNull(long index) = 0;
};

// Column type codes: 0 INT, 1 INT64, 2 DOUBLE, 3 TEXT, 4 BLOB, 5 NULL, 6 other.
class JexSchemaDbCursor {
 public:
  virtual ~JexSchemaDbCursor() {}
  virtual int getColumnCount() = 0;
  virtual JexString getColumnName(long index) = 0;
  virtual int getColumnType(long index) = 0;
  virtual JexResult getAt(long index, JexObject& out) = 0;
  virtual JexResult getAt(long index, JexString& out) = 0;
  virtual JexResult getAt(long index, long& out) = 0;
  virtual JexResult getAt(long index, long long& out) = 0;
  // A failure past the last row.
  virtual JexResult next() = 0;

  // Reads a column as a value of an object type: Boolean, Integer, Long,
  // DateTime (milliseconds) and String from their SQL forms, any other type
  // as a serialised object. Type 0 or a negative column fails.
  static JexResult getAtByType(JexSchemaDbCursor* cursor, long column, int type, JexObject& out);
};

class JexSchemaDb {
 public:
  virtual ~JexSchemaDb() {}
  // One transaction at a time: nesting is refused with JEX_E_INVALID_STATE.
  virtual JexResult beginTransaction() = 0;
  virtual JexResult commitTransaction() = 0;
  virtual JexResult rollbackTransaction() = 0;
  // A batch holds one transaction around many: inside it, the transactions
  // above become steps that commit into the batch or roll back alone, and
  // endBatch commits (keep) or rolls back the whole. Batches nest (the
  // outermost counts). A database without batches answers JEX_E_UNSUPPORTED
  // and its transactions stay as they are.
  virtual JexResult beginBatch() { return JEX_E_UNSUPPORTED; }
  virtual JexResult endBatch(bool keep) {
    (void)keep;
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult execute(const JexString& sql) = 0;
  virtual JexResult execute(const JexSchemaDbStmt* statement) = 0;
  // The cursor (owned by the caller) is null for a statement without rows.
  virtual JexResult execute(const JexSchemaDbStmt* statement, JexSchemaDbCursor** cursor) = 0;
  virtual JexResult createStatement(const JexString& sql, JexSchemaDbStmt** statement) = 0;
  virtual JexResult getLastInsertRowId(long long& out) = 0;
  // The number of rows the handle's last INSERT, UPDATE or DELETE changed.
  virtual JexResult getChangedRowCount(long long& out) {
    out = 0;
    return JEX_E_UNSUPPORTED;
  }

  // The database (owned by the caller) or a failure; a failed open leaves no
  // new file behind.
  static JexResult open(const JexString& path, bool create, JexSchemaDb** out);
  static bool exists(const JexString& path);
  static JexResult dlete(const JexString& path);
};
