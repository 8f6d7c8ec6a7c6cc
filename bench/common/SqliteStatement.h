#pragma once
// A prepared SQLite statement, finalized with its holder, for the anchors
// that ask a database file directly.

#include <sqlcipher/sqlite3.h>

#include <utility>

namespace qelbench {

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
  ~Statement() { sqlite3_finalize(m_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&& other) noexcept {
    std::swap(m_statement, other.m_statement);
    return *this;
  }
  operator sqlite3_stmt*() const { return m_statement; }

 private:
  sqlite3_stmt* m_statement = nullptr;
};

}  // namespace qelbench
