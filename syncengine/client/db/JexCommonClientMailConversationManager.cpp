// Mail conversations.

#include "JexCommonClientMailConversationManager.h"

#include <new>

namespace {
// Groups mails into conversations by one text criterion each, kept in two SQL tables. A new mail
// goes first to getConversation, which finds or inserts the conversation row, and the id it
// returns then goes to addConversationMessage, which stores the membership. Deleting works the
// other way round: the memberships go first, then the conversations left without any. The methods
// share the handle in m_database, which open or openShared sets once the tables exist. A
// conversation without members can be swept away by a later delete, so the two steps of adding
// belong together.
const char16_t* const kCreateStatements[] = {
    u"CREATE TABLE IF NOT EXISTS conversation (conv_id INTEGER PRIMARY KEY AUTOINCREMENT, conv_form INTEGER, "
    u"conv_criteria TEXT)",
    u"CREATE TABLE IF NOT EXISTS conversation_message (msg_id INTEGER, acct_id INTEGER, fld_id INTEGER, "
    u"conv_id INTEGER)",
    u"CREATE INDEX IF NOT EXISTS conv_form_idx ON conversation (conv_form ASC)",
    u"CREATE INDEX IF NOT EXISTS conv_criteria_idx ON conversation (conv_criteria ASC)",
    u"CREATE INDEX IF NOT EXISTS msg_id_idx ON conversation_message (msg_id ASC)",
    u"CREATE INDEX IF NOT EXISTS acct_id_idx ON conversation_message (acct_id ASC)",
    u"CREATE INDEX IF NOT EXISTS fld_id_idx ON conversation_message (fld_id ASC)",
    u"CREATE INDEX IF NOT EXISTS conv_id_idx ON conversation_message (conv_id ASC)",
};

// A null string and an empty one both count as a missing header field.
bool hasText(const JexString& text) { return !text.isNull() && !text.isEmpty(); }
}  // namespace

JexResult JexCommonClientMailConversationManager::open(const JexString& path, bool create,
                                                       JexCommonClientMailConversationManager** out) {
  *out = nullptr;
  JexSchemaDb* database = nullptr;
  if (JexFailed(JexSchemaDb::open(path, create, &database))) return JEX_E_FAILED;
  auto* manager = new (std::nothrow) JexCommonClientMailConversationManager();
  // initialize takes the handle only when it succeeds, so on failure the manager does not own it
  // yet and both are deleted here without a double delete.
  if (!manager || JexFailed(manager->initialize(database))) {
    delete manager;
    delete database;
    return JEX_E_FAILED;
  }
  *out = manager;
  return JEX_S_OK;
}

JexResult JexCommonClientMailConversationManager::openShared(JexSchemaDb* database,
                                                             JexCommonClientMailConversationManager** out) {
  *out = nullptr;
  if (!database) return JEX_E_FAILED;
  auto* manager = new (std::nothrow) JexCommonClientMailConversationManager();
  // The tables are made through the parameter, since m_database is still unset. m_owned stays
  // empty, so deleting this manager leaves the shared handle open.
  if (!manager || JexFailed(manager->createTables(database))) {
    delete manager;
    return JEX_E_FAILED;
  }
  manager->m_database = database;
  *out = manager;
  return JEX_S_OK;
}

JexResult JexCommonClientMailConversationManager::initialize(JexSchemaDb* database) {
  JexResult result = createTables(database);
  if (JexFailed(result)) return result;
  // Ownership passes last, after everything that can fail; open relies on this when it deletes the
  // handle itself.
  m_owned.reset(database);
  m_database = database;
  return JEX_S_OK;
}

// Makes the tables and indexes in one transaction, so a failure halfway leaves none of them
// behind. IF NOT EXISTS lets it run on each opening of an existing file.
JexResult JexCommonClientMailConversationManager::createTables(JexSchemaDb* database) {
  JexResult result = database->beginTransaction();
  if (JexFailed(result)) return result;
  for (const char16_t* sql : kCreateStatements) {
    result = database->execute(JexString(sql));
    if (JexFailed(result)) break;
  }
  if (JexSucceeded(result)) result = database->commitTransaction();
  // Reached after a failed statement and after a failed commit alike.
  if (JexFailed(result)) database->rollbackTransaction();
  return result;
}

// No row, or a first column that cannot be read, gives 0 with success; only a failure to prepare
// or run the statement is returned as an error.
JexResult JexCommonClientMailConversationManager::readFirst(const JexString& sql, long long& out) {
  out = 0;
  JexSchemaDbStmt* rawStatement = nullptr;
  JexResult result = m_database->createStatement(sql, &rawStatement);
  // Wrapped before the result is checked, so that each return path frees it. The cursor is
  // declared later and is therefore destroyed before its statement.
  std::unique_ptr<JexSchemaDbStmt> statement(rawStatement);
  JexSchemaDbCursor* rawCursor = nullptr;
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
  std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
  if (JexFailed(result)) return result;
  if (cursor && JexSucceeded(cursor->next()) && JexFailed(cursor->getAt(0, out))) out = 0;
  return JEX_S_OK;
}

// Picks the criterion, looks it up and, with create, inserts a row when nothing matches. Replies
// meet on the first reference: a mail with Message-ID A and no other field is stored under A, and
// later mails with References "A" or "A, B" both look up A and get the same id.
int64_t JexCommonClientMailConversationManager::getConversation(const JexString& internetMessageId,
                                                                const JexString& inReplyTo,
                                                                const JexObjectList* references,
                                                                const JexString& subject, bool create) {
  if (!m_database) return 0;
  JexString criterion;
  if (references && !references->isNull() && !references->isEmpty())
    criterion = references->getAt(0).getType() == JEX_TYPE_STRING ? JexString(references->getAt(0))
                                                                   : references->getAt(0).toString();
  else if (hasText(inReplyTo))
    criterion = inReplyTo;
  else if (hasText(internetMessageId))
    criterion = internetMessageId;

  int form = kFormMessageId;
  long long conversationId = 0;
  if (hasText(criterion)) {
    JexString sql;
    sql.format(u"SELECT conv_id FROM conversation WHERE (conv_form = %d) AND (conv_criteria = ?)", form);
    JexSchemaDbStmt* rawStatement = nullptr;
    JexResult result = m_database->createStatement(sql, &rawStatement);
    std::unique_ptr<JexSchemaDbStmt> statement(rawStatement);
    if (JexSucceeded(result)) result = statement->bindString(0, criterion);
    JexSchemaDbCursor* rawCursor = nullptr;
    if (JexSucceeded(result)) result = m_database->execute(statement.get(), &rawCursor);
    std::unique_ptr<JexSchemaDbCursor> cursor(rawCursor);
    // A failed lookup neither makes nor returns a conversation.
    if (JexFailed(result)) return 0;
    if (cursor && JexSucceeded(cursor->next()) && JexFailed(cursor->getAt(0, conversationId))) conversationId = 0;
    // An id of 0 means no match here; AUTOINCREMENT hands out ids from 1, so it cannot be mistaken
    // for a row. With create, control goes on to the insert with the form still kFormMessageId.
    if (conversationId != 0 || !create) return conversationId;
  } else {
    if (!create) return 0;
    // No lookup is made for a subject, so two mails with the subject "Hello" and no identifiers
    // get two conversations.
    form = kFormSubject;
    criterion = subject.isNull() ? JexString() : subject;
  }

  JexString sql;
  sql.format(u"INSERT INTO conversation (conv_form, conv_criteria) VALUES (%d, ?)", form);
  JexSchemaDbStmt* rawStatement = nullptr;
  JexResult result = m_database->createStatement(sql, &rawStatement);
  std::unique_ptr<JexSchemaDbStmt> statement(rawStatement);
  if (JexSucceeded(result)) result = statement->bindString(0, criterion);
  // Preparing and binding come before the transaction, so a failure up to here has nothing to roll
  // back.
  if (JexFailed(result) || JexFailed(m_database->beginTransaction())) return 0;
  result = m_database->execute(statement.get());
  // The row id is read before the commit, while the insert is still the last one on this handle.
  if (JexSucceeded(result)) result = m_database->getLastInsertRowId(conversationId);
  if (JexSucceeded(result)) result = m_database->commitTransaction();
  if (JexFailed(result)) {
    m_database->rollbackTransaction();
    return 0;
  }
  return conversationId;
}

// Inserts without looking for an existing row, and the table has no unique key: adding the same
// mail twice stores two memberships. Bind positions count from 0 in the order of the columns.
JexResult JexCommonClientMailConversationManager::addConversationMessage(int64_t conversationId, int64_t mailId,
                                                                         int32_t accountId, int64_t folderId) {
  // 0 is what getConversation returns for none, so its result can be passed on unchecked and is
  // refused here.
  if (conversationId == 0) return JEX_E_INVALID_PARAMETER;
  JexSchemaDbStmt* rawStatement = nullptr;
  JexResult result = m_database->createStatement(
      JexString(u"INSERT INTO conversation_message (msg_id, acct_id, fld_id, conv_id) VALUES (?, ?, ?, ?)"), &rawStatement);
  std::unique_ptr<JexSchemaDbStmt> statement(rawStatement);
  if (JexSucceeded(result)) result = statement->bindInt64(0, static_cast<long long>(mailId));
  if (JexSucceeded(result)) result = statement->bindInt(1, accountId);
  if (JexSucceeded(result)) result = statement->bindInt64(2, static_cast<long long>(folderId));
  if (JexSucceeded(result)) result = statement->bindInt64(3, static_cast<long long>(conversationId));
  if (JexSucceeded(result)) result = m_database->execute(statement.get());
  return result;
}

// Changes the folder in each membership row of the mail; the conversation stays the same, so
// nothing needs sweeping.
JexResult JexCommonClientMailConversationManager::moveConversationMessage(int64_t mailId, int64_t folderId) {
  JexString sql;
  sql.format(u"UPDATE conversation_message SET fld_id = %lld WHERE (msg_id = %lld)", static_cast<long long>(folderId),
             static_cast<long long>(mailId));
  return m_database->execute(sql);
}

// Runs inside the transaction of delConversationMessage. A mail id selects the rows by itself;
// account and folder are used only when it is -1.
JexResult JexCommonClientMailConversationManager::deleteMemberships(int64_t mailId, int32_t accountId,
                                                                    int64_t folderId) {
  long long conversationId = 0;
  JexString sql;
  if (mailId != -1) {
    // The conversation has to be read before the delete, which removes the row that names it.
    sql.format(u"SELECT conv_id FROM conversation_message WHERE (msg_id = %lld)", static_cast<long long>(mailId));
    JexResult result = readFirst(sql, conversationId);
    if (JexFailed(result)) return result;
  }
  sql = JexString(u"DELETE FROM conversation_message");
  if (mailId != -1) {
    sql.formatAppend(u" WHERE (msg_id = %lld)", static_cast<long long>(mailId));
  } else {
    // Joins the filters that are set: account 7 with folder -1 gives "WHERE (acct_id = 7)", and
    // with folder 42 adds "AND (fld_id = 42)". With neither set there is no WHERE, and all
    // memberships go.
    bool where = false;
    if (accountId != 0) {
      sql.formatAppend(u" WHERE (acct_id = %d)", accountId);
      where = true;
    }
    if (folderId != -1) sql.formatAppend(u"%ws(fld_id = %lld)", where ? u" AND " : u" WHERE ", static_cast<long long>(folderId));
  }
  JexResult result = m_database->execute(sql);
  if (JexFailed(result)) return result;
  // For one mail only its own conversation can have become empty, so counting its remaining
  // members avoids a sweep of the whole table.
  if (mailId != -1 && conversationId != 0) {
    long long members = 0;
    sql.format(u"SELECT COUNT(conv_id) FROM conversation_message WHERE (conv_id = %lld)", conversationId);
    result = readFirst(sql, members);
    if (JexFailed(result) || members != 0) return result;
    sql.format(u"DELETE FROM conversation WHERE (conv_id = %lld)", conversationId);
    return m_database->execute(sql);
  }
  // Sweeps all conversations without members, also when the given mail had no conversation. NOT IN
  // would match nothing if the subquery returned a NULL; addConversationMessage always binds an
  // id, so it stores none.
  return m_database->execute(
      JexString(u"DELETE FROM conversation WHERE conv_id NOT IN (SELECT DISTINCT conv_id FROM conversation_message)"));
}

// One transaction covers both deletes, so a failure between them cannot leave memberships removed
// and their empty conversation behind.
JexResult JexCommonClientMailConversationManager::delConversationMessage(int64_t mailId, int32_t accountId,
                                                                         int64_t folderId) {
  JexResult result = m_database->beginTransaction();
  if (JexFailed(result)) return result;
  result = deleteMemberships(mailId, accountId, folderId);
  if (JexSucceeded(result)) result = m_database->commitTransaction();
  if (JexFailed(result)) m_database->rollbackTransaction();
  return result;
}
