#pragma once
// The mail keyword index: an SQL file of its own with the distinct words
// (keywords) and one link row per occurrence of a word in a mail (messages),
// so that the mail search finds mails by the words of their subject and
// addresses without reading them. Words are stored as given: the index does
// not fold case. Apart from open and initialize, operations run their
// statements as they come, so that a caller's transaction covers them.
// Made by open, owned by the caller; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexSchemaDb.h"

// The mail ids that a search found, in the order found (duplicates kept).
class KeywordSearchResult {
 public:
  KeywordSearchResult() {}
  KeywordSearchResult(const KeywordSearchResult& other) = default;
  KeywordSearchResult& operator=(const KeywordSearchResult& other) = default;

  void add(int64_t id) { m_ids.push_back(id); }
  uint32_t getCount() const { return static_cast<uint32_t>(m_ids.size()); }
  int64_t getAt(uint32_t index) const { return m_ids[index]; }
  void clearResults() { m_ids.clear(); }
  // Whether an id equal to the given one by compare is in the result.
  bool contains(int64_t id) const;
  // The difference of the low 32-bit words of two ids.
  static int32_t compare(const int64_t* a, const int64_t* b);

 private:
  std::vector<int64_t> m_ids;
};

class JexCommonClientKeywordIndex {
 public:
  // The words of one mail at most; later words of a longer mail are not
  // indexed.
  static constexpr uint32_t kMaxMailWords = 3000;
  // A word is cut to this many characters.
  static constexpr uint32_t kMaxWordLength = 16;

  JexCommonClientKeywordIndex() {}
  virtual ~JexCommonClientKeywordIndex() {}
  JexCommonClientKeywordIndex(const JexCommonClientKeywordIndex&) = delete;
  JexCommonClientKeywordIndex& operator=(const JexCommonClientKeywordIndex&) = delete;

  // Opens the file, creating it when missing; every failure is
  // JEX_E_FAILED and leaves no index.
  static JexResult open(const JexString& path, bool create, JexCommonClientKeywordIndex** out);
  JexResult initialize(JexSchemaDb* database);

  JexResult beginTransaction();
  JexResult commitTransaction();
  JexResult rollbackTransaction();
  JexResult beginBatch() { return m_database->beginBatch(); }
  JexResult endBatch(bool keep) { return m_database->endBatch(keep); }

  bool addKeyword(const JexString& word, int64_t messageId, int64_t accountId);
  // The ids (Long) of the keywords equal to the word, or (not exact) that
  // start with it, ignoring the case of ASCII letters.
  JexObjectList hasKeyword(const JexString& word, bool exact);
  // The mail ids of every keyword that starts with the word.
  KeywordSearchResult findKeyword(const JexString& word);
  bool removeKeywords(int64_t messageId);
  bool removeKeywordsByAccount(int64_t accountId);
  JexResult removeUnreferencedKeywords();
  void dump();

  // The searchable words of a mail: every run of letters and digits of its
  // subject and the addresses and display names of its sender and its To
  // and Cc recipients, each cut to kMaxWordLength, at most kMaxMailWords.
  static JexObjectList getMailWords(const JexIntArrayMap& mail);
  // Indexes the words of a mail in one transaction of the index; rolls back
  // and fails when a word cannot be added.
  bool addMailKeywords(const JexIntArrayMap& mail, int64_t messageId, int64_t accountId);

 private:
  JexResult prepare(const JexString& sql, std::unique_ptr<JexSchemaDbStmt>& out);
  JexResult executeText(const char16_t* format, int64_t value);

  std::unique_ptr<JexSchemaDb> m_database;
};
