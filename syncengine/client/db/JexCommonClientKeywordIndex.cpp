// The mail keyword index.

#include "JexCommonClientKeywordIndex.h"

#include <new>

#include "JexLogger.h"
#include "JexMail.h"
#include "JexMailAddress.h"
#include "JexPortStrings.h"

namespace {
// IF NOT EXISTS lets initialize run these on every open. A row of messages links one mail to one
// keyword and repeats the account, so an account can be removed without knowing its mails. The
// keyword column is not declared unique; addKeyword looks a word up before it inserts one.
const char16_t* const kCreateStatements[] = {
    u"CREATE TABLE IF NOT EXISTS keywords ( keyword_id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT )",
    u"CREATE INDEX IF NOT EXISTS keywords_idx ON keywords ( keyword ASC )",
    u"CREATE TABLE IF NOT EXISTS messages ( message_id INTEGER, account_id INTEGER, keyword_id INTEGER )",
    u"CREATE INDEX IF NOT EXISTS messages_idx_keyword_id ON messages ( keyword_id ASC )",
    u"CREATE INDEX IF NOT EXISTS messages_idx_message_id ON messages ( message_id ASC )",
};

// The prefix pattern of a word: its LIKE wildcards and the escape character
// taken literally, then "%".
JexString prefixPattern(const JexString& word) {
  JexString pattern;
  const char16_t* chars = word.c_str();
  for (uint32_t i = 0; i < word.getLength(); ++i) {
    // The backslash goes in before the character, matching the ESCAPE clause in hasKeyword. The
    // word a_b becomes a\_b% and matches only words that begin with a_b, not axb.
    if (chars[i] == u'\\' || chars[i] == u'%' || chars[i] == u'_') pattern.append(u'\\');
    pattern.append(chars[i]);
  }
  pattern.append(u'%');
  return pattern;
}

bool isWordCharacter(char16_t c) { return dwm_iswalnum(c); }

// The ", " after each part keeps neighbours from joining into one word: an address ending in "org"
// followed by the name "Ann" would otherwise yield "orgAnn". A value that is not an integer-keyed
// record adds nothing.
void appendAddress(JexString& text, const JexObject& value) {
  if (value.getType() != JEX_TYPE_INT_MAP) return;
  JexMailAddress address(value);
  text.append(address.getAddress());
  text.append(u", ");
  text.append(address.getDisplayName());
  text.append(u", ");
}
}  // namespace

bool KeywordSearchResult::contains(int64_t id) const {
  for (const int64_t& found : m_ids)
    if (compare(&found, &id) == 0) return true;
  return false;
}

int32_t KeywordSearchResult::compare(const int64_t* a, const int64_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(*a) - static_cast<uint32_t>(*b));
}

JexResult JexCommonClientKeywordIndex::open(const JexString& path, bool, JexCommonClientKeywordIndex** out) {
  *out = nullptr;
  JexSchemaDb* database = nullptr;
  if (JexFailed(JexSchemaDb::open(path, true, &database))) return JEX_E_FAILED;
  JexCommonClientKeywordIndex* index = new (std::nothrow) JexCommonClientKeywordIndex();
  // The index takes the database over only at the end of a successful initialize. On failure it
  // does not own it yet, so both are deleted here and neither twice.
  if (!index || JexFailed(index->initialize(database))) {
    delete index;
    delete database;
    return JEX_E_FAILED;
  }
  *out = index;
  return JEX_S_OK;
}

JexResult JexCommonClientKeywordIndex::initialize(JexSchemaDb* database) {
  JexResult result = database->beginTransaction();
  if (JexFailed(result)) return result;
  // All statements run in one transaction, so a failure part way leaves no half-made schema.
  for (const char16_t* sql : kCreateStatements) {
    result = database->execute(JexString(sql));
    if (JexFailed(result)) break;
  }
  if (JexSucceeded(result)) result = database->commitTransaction();
  // Reached by a failed statement and by a failed commit; both are rolled back.
  if (JexFailed(result)) {
    database->rollbackTransaction();
    return result;
  }
  // Last step on purpose of ownership: any earlier return leaves the database with open, which
  // deletes it.
  m_database.reset(database);
  return JEX_S_OK;
}

// These three need m_database, which only a successful initialize sets.
JexResult JexCommonClientKeywordIndex::beginTransaction() { return m_database->beginTransaction(); }
JexResult JexCommonClientKeywordIndex::commitTransaction() { return m_database->commitTransaction(); }
JexResult JexCommonClientKeywordIndex::rollbackTransaction() { return m_database->rollbackTransaction(); }

// Moves the raw statement into out whatever the result, so it is freed on failure too. Callers
// test the result before they use out.
JexResult JexCommonClientKeywordIndex::prepare(const JexString& sql, std::unique_ptr<JexSchemaDbStmt>& out) {
  JexSchemaDbStmt* raw = nullptr;
  JexResult result = m_database->createStatement(sql, &raw);
  out.reset(raw);
  return result;
}

// The format must hold one %lld. Only integers are put into SQL text this way; words are bound as
// parameters.
JexResult JexCommonClientKeywordIndex::executeText(const char16_t* format, int64_t value) {
  JexString sql;
  sql.format(format, static_cast<long long>(value));
  return m_database->execute(sql);
}

// Returns the ids of the keywords equal to the word, or of those that begin with it. With SQLite's
// defaults, = minds case and LIKE ignores it for ASCII letters: "Budget" and "budget" are stored
// as two keywords, and a search for "bud" finds both. A failed query gives an empty list, the same
// as no match.
JexObjectList JexCommonClientKeywordIndex::hasKeyword(const JexString& word, bool exact) {
  JexObjectList ids;
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result = prepare(JexString(exact ? u"SELECT keyword_id, keyword FROM keywords WHERE keyword = ?"
                                             : u"SELECT keyword_id, keyword FROM keywords WHERE keyword LIKE ? "
                                               u"ESCAPE '\\'"),
                             statement);
  if (JexSucceeded(result)) result = statement->bindString(0, exact ? word : prefixPattern(word));
  JexSchemaDbCursor* raw = nullptr;
  if (JexSucceeded(result)) result = m_database->execute(statement.get(), &raw);
  // Declared after the statement, so the cursor is released before the statement it reads from.
  std::unique_ptr<JexSchemaDbCursor> cursor(raw);
  if (JexFailed(result) || !cursor) return ids;
  while (JexSucceeded(cursor->next())) {
    long long id = 0;
    if (JexSucceeded(cursor->getAt(0, id))) ids.addLong(static_cast<uint64_t>(id));
  }
  return ids;
}

// Reuses the keyword's row if there is one, otherwise inserts it, then links it to the mail. It
// opens no transaction itself; addMailKeywords puts one around all the words of a mail.
bool JexCommonClientKeywordIndex::addKeyword(const JexString& word, int64_t messageId, int64_t accountId) {
  JexObjectList existing = hasKeyword(word, true);
  long long keywordId = 0;
  JexResult result = JEX_S_OK;
  if (!existing.isEmpty()) {
    keywordId = existing.getLongAt(0, 0);
  } else {
    std::unique_ptr<JexSchemaDbStmt> insert;
    result = prepare(JexString(u"INSERT INTO keywords ( keyword ) VALUES ( ? )"), insert);
    if (JexSucceeded(result)) result = insert->bindString(0, word);
    if (JexSucceeded(result)) result = m_database->execute(insert.get());
    // Must come before the insert into messages below, which would make the last row id that of
    // the link.
    if (JexSucceeded(result)) result = m_database->getLastInsertRowId(keywordId);
  }
  if (JexFailed(result)) return false;
  // AUTOINCREMENT ids start at 1, so 0 means no keyword id was obtained; no link is made and the
  // call counts as done.
  if (keywordId == 0) return true;
  std::unique_ptr<JexSchemaDbStmt> link;
  // Adds a row for each call, so a word that occurs twice in a mail is linked twice.
  result = prepare(JexString(u"INSERT INTO messages ( message_id, account_id, keyword_id) VALUES ( ?, ?, ? )"), link);
  if (JexSucceeded(result)) result = link->bindInt64(0, static_cast<long long>(messageId));
  if (JexSucceeded(result)) result = link->bindInt64(1, static_cast<long long>(accountId));
  if (JexSucceeded(result)) result = link->bindInt64(2, keywordId);
  if (JexSucceeded(result)) result = m_database->execute(link.get());
  return JexSucceeded(result);
}

// Two steps: the keywords that begin with the word, then the mails linked to each. "bud" may lead
// through "budget" and "buddy", and the ids from both go into one result.
KeywordSearchResult JexCommonClientKeywordIndex::findKeyword(const JexString& word) {
  KeywordSearchResult found;
  JexObjectList keywordIds = hasKeyword(word, false);
  for (uint32_t i = 0; i < keywordIds.getSize(); ++i) {
    std::unique_ptr<JexSchemaDbStmt> statement;
    JexResult result = prepare(JexString(u"SELECT message_id FROM messages WHERE keyword_id = ?"), statement);
    if (JexSucceeded(result)) result = statement->bindInt64(0, keywordIds.getLongAt(i, 0));
    JexSchemaDbCursor* raw = nullptr;
    if (JexSucceeded(result)) result = m_database->execute(statement.get(), &raw);
    std::unique_ptr<JexSchemaDbCursor> cursor(raw);
    // A query that fails for one keyword is passed over, so the result may hold only the mails of
    // the others.
    if (JexFailed(result) || !cursor) continue;
    while (JexSucceeded(cursor->next())) {
      long long id = 0;
      if (JexSucceeded(cursor->getAt(0, id))) found.add(id);
    }
  }
  return found;
}

// The links go first, because the second step drops only keywords that no link uses any more.
// False can therefore also mean that the links were deleted but the clean-up failed.
bool JexCommonClientKeywordIndex::removeKeywords(int64_t messageId) {
  if (JexFailed(executeText(u"DELETE FROM messages WHERE message_id = %lld", messageId))) return false;
  return JexSucceeded(removeUnreferencedKeywords());
}

// Same two steps, choosing the links by the account id that addKeyword stored in each.
bool JexCommonClientKeywordIndex::removeKeywordsByAccount(int64_t accountId) {
  if (JexFailed(executeText(u"DELETE FROM messages WHERE account_id = %lld", accountId))) return false;
  return JexSucceeded(removeUnreferencedKeywords());
}

JexResult JexCommonClientKeywordIndex::removeUnreferencedKeywords() {
  std::unique_ptr<JexSchemaDbStmt> statement;
  JexResult result =
      prepare(JexString(u"DELETE FROM keywords WHERE keyword_id NOT IN ( SELECT keyword_id FROM messages )"), statement);
  if (JexSucceeded(result)) result = m_database->execute(statement.get());
  return result;
}

void JexCommonClientKeywordIndex::dump() {
  JexLogger* log = JexLogger::getLogger("keyword");
  // Returns early because the dump reads both tables in full, which is worth it only when the
  // trace is written.
  if (!log || !log->isTraceEnabled()) return;
  // The total is used as the format string itself, so it must hold one %ld to fit the long row
  // count. The rowid read for keywords is the keyword_id, since SQLite makes an INTEGER PRIMARY
  // KEY column an alias of it.
  struct Block {
    const char* title;
    const char16_t* sql;
    bool secondIsText;
    const char* total;
  } blocks[] = {
      {"------ KEYWORDS ------", u"SELECT rowid, keyword FROM keywords", true, "%ld total keywords"},
      {"------ MESSAGES ------", u"SELECT message_id, keyword_id FROM messages", false, "%ld total messages"},
  };
  for (const Block& block : blocks) {
    std::unique_ptr<JexSchemaDbStmt> statement;
    JexSchemaDbCursor* raw = nullptr;
    JexResult result = prepare(JexString(block.sql), statement);
    if (JexSucceeded(result)) result = m_database->execute(statement.get(), &raw);
    std::unique_ptr<JexSchemaDbCursor> cursor(raw);
    if (JexFailed(result)) continue;
    log->trace("%s", block.title);
    long rows = 0;
    while (cursor && JexSucceeded(cursor->next())) {
      long long first = 0, second = 0;
      JexString word;
      // A column that cannot be read is shown as 0, or as an empty word below, so the row still
      // appears and is counted.
      if (JexFailed(cursor->getAt(0, first))) first = 0;
      if (block.secondIsText) {
        if (JexFailed(cursor->getAt(1, word)) || word.isNull()) word = JexString();
        log->trace("%lld: %ws", first, word.c_str());
      } else {
        if (JexFailed(cursor->getAt(1, second))) second = 0;
        log->trace("message:%lld  keyword:%lld", first, second);
      }
      ++rows;
    }
    log->trace(block.total, rows);
    log->trace("----------------------");
  }
}

// Joins subject, sender, To and Cc into one text and cuts it into runs of letters and digits: "Re:
// Q3-plan" gives "Re", "Q3" and "plan". Case and repeats are kept as they are. The mail's body is
// not read.
JexObjectList JexCommonClientKeywordIndex::getMailWords(const JexIntArrayMap& mail) {
  JexString text;
  if (!mail.getString(JEX_KEY_MAIL_SUBJECT).isNull()) text.append(mail.getString(JEX_KEY_MAIL_SUBJECT));
  text.append(u", ");
  appendAddress(text, mail.get(JEX_KEY_MAIL_SENDER));
  for (int32_t key : {JEX_KEY_MAIL_RECIPIENT_TO, JEX_KEY_MAIL_RECIPIENT_CC}) {
    JexObject recipients = mail.get(key);
    // Recipients that are absent or not a list are skipped, so the other fields are still indexed.
    if (recipients.getType() != JEX_TYPE_LIST) continue;
    JexObjectList list(recipients);
    for (uint32_t i = 0; i < list.getSize(); ++i) appendAddress(text, list.getAt(i));
  }
  JexObjectList words;
  const char16_t* chars = text.c_str();
  uint32_t length = text.getLength();
  // Stops at kMaxMailWords. The subject and sender come first in the text, so a long list of
  // recipients loses its own tail and not those.
  for (uint32_t i = 0; i < length && words.getSize() < kMaxMailWords;) {
    if (!isWordCharacter(chars[i])) {
      ++i;
      continue;
    }
    uint32_t start = i;
    while (i < length && isWordCharacter(chars[i])) ++i;
    // Only the stored part is shortened. i already stands behind the whole run, so the rest of an
    // overlong word does not turn up as a word of its own.
    uint32_t count = i - start < kMaxWordLength ? i - start : kMaxWordLength;
    words.add(JexString(chars + start, static_cast<int32_t>(count)));
  }
  return words;
}

// Indexes all words of the mail or none. Links from an earlier call for the same messageId are not
// cleared, so a changed mail needs removeKeywords first, or its old words still find it. A mail
// without words commits an empty transaction and returns true.
bool JexCommonClientKeywordIndex::addMailKeywords(const JexIntArrayMap& mail, int64_t messageId, int64_t accountId) {
  JexObjectList words = getMailWords(mail);
  if (JexFailed(beginTransaction())) return false;
  for (uint32_t i = 0; i < words.getSize(); ++i) {
    if (!addKeyword(JexString(words.getAt(i)), messageId, accountId)) {
      // Takes back the links and new keywords of the words already added.
      rollbackTransaction();
      return false;
    }
  }
  if (JexSucceeded(commitTransaction())) return true;
  // A failed commit is rolled back too, so that the transaction does not stay open for the next
  // caller.
  rollbackTransaction();
  return false;
}
