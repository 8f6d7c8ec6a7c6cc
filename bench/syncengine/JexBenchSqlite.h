#pragma once
// The SQLite anchor of the sync-core benchmarks: rows inserted through one
// prepared statement inside one transaction.

#include <sqlcipher/sqlite3.h>

#include <functional>

// bind fills the statement's parameters for row i; true when the commit held.
inline bool jexBenchInsertRows(sqlite3* db, const char* sql, int rows, const std::function<void(sqlite3_stmt*, int)>& bind) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &insert, nullptr);
  for (int i = 0; i < rows; ++i) {
    bind(insert, i);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}
