#pragma once
// The engine's SQL interface over the platform's SQLite databases.

#include <memory>
#include <string>
#include <vector>

#include "JexSchemaDb.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"

class JexDwmSchemaDb;

// A statement made by a database goes back to it when deleted, to be handed
// out again for the same text.
class JexDwmSchemaDbStmt : public JexSchemaDbStmt {
 public:
  // owner points to the database while it lives (null afterwards); sql is
  // the text the statement was prepared from, hash its hash (kept with it
  // in the database's idle statements).
  JexDwmSchemaDbStmt(Qel::Io::DbStatement* statement, std::u16string sql, size_t hash,
                     std::shared_ptr<JexDwmSchemaDb*> owner = nullptr);
  ~JexDwmSchemaDbStmt() override;
  JexResult initialize() { return JEX_S_OK; }

  JexResult bindInt(long index, long value) override;
  JexResult bindInt64(long index, long long value) override;
  JexResult bindString(long index, const JexString& value) override;
  // The object's serialisation as a blob (the platform copies it).
  JexResult bindObject(long index, const JexObject& value) override;
  JexResult bindNull(long index) override;

  const Qel::Io::DbStatement& platformStatement() const { return *m_statement; }

 private:
  std::unique_ptr<Qel::Io::DbStatement> m_statement;
  std::u16string m_sql;
  size_t m_hash;
  std::shared_ptr<JexDwmSchemaDb*> m_owner;
};

class JexDwmSchemaDbCursor : public JexSchemaDbCursor {
 public:
  explicit JexDwmSchemaDbCursor(Qel::Io::DbEnumerator* rows) : m_rows(rows) {}
  int getColumnCount() override;
  JexString getColumnName(long index) override;
  int getColumnType(long index) override;
  JexResult getAt(long index, JexObject& out) override;
  JexResult getAt(long index, JexString& out) override;
  JexResult getAt(long index, long& out) override;
  JexResult getAt(long index, long long& out) override;
  JexResult next() override;

 private:
  std::unique_ptr<Qel::Io::DbEnumerator> m_rows;
  Qel::Base::String m_text;   // each text column is read through it, keeping its room
};

class JexDwmSchemaDb : public JexSchemaDb {
 public:
  JexDwmSchemaDb();
  ~JexDwmSchemaDb() override;

  // Creates (or, when it exists, opens) the database with create, else
  // opens an existing one.
  JexResult initialize(const JexString& path, bool create);
  JexResult beginTransaction() override;
  JexResult commitTransaction() override;
  JexResult rollbackTransaction() override;
  JexResult beginBatch() override;
  JexResult endBatch(bool keep) override;
  JexResult execute(const JexString& sql) override;
  JexResult execute(const JexSchemaDbStmt* statement) override;
  JexResult execute(const JexSchemaDbStmt* statement, JexSchemaDbCursor** cursor) override;
  JexResult createStatement(const JexString& sql, JexSchemaDbStmt** statement) override;
  JexResult getLastInsertRowId(long long& out) override;
  JexResult getChangedRowCount(long long& out) override;
  // Takes back a statement its user is done with (its bindings cleared),
  // keeping a bounded number for createStatement of the same text.
  void recycle(std::unique_ptr<Qel::Io::DbStatement> statement, std::u16string& sql, size_t hash);

 private:
  static constexpr size_t kMaxIdleStatements = 48;
  std::unique_ptr<Qel::Io::Database> m_database;
  bool m_inTransaction;
  // Batch depth; a step that could not be rolled back alone loses the
  // batch (SQLite ended the whole transaction): its end then fails.
  uint32_t m_batchDepth = 0;
  bool m_batchLost = false;
  // The statements of a batch's step (a savepoint), their texts made once
  // and each prepared when first run.
  enum class Step { kBegin, kRelease, kRollBack };
  JexResult executeStep(Step step);
  std::unique_ptr<Qel::Io::DbStatement> m_steps[3];
  // Reads the single integer that a prepared query yields.
  JexResult readInteger(JexSchemaDbStmt* statement, long long& out);

  std::unique_ptr<JexSchemaDbStmt> m_changesStatement;
  // Statements given back, with the text each was prepared from and its
  // hash (worked out once when the statement is asked for): at most two of
  // a text, the latest last.
  struct Idle {
    size_t hash;
    std::u16string sql;
    std::unique_ptr<Qel::Io::DbStatement> statement;
  };
  std::vector<Idle> m_idle;
  bool m_closing = false;
  // What its statements know of the database: cleared when it goes.
  std::shared_ptr<JexDwmSchemaDb*> m_self;
};
