// The mail keyword index on its own SQLite file, checked with the sqlite3
// tool: distinct words and their links, exact and prefix lookups, searches,
// removals, and the words taken from a mail.

#include <memory>
#include <string>

#include "JexCommonClientKeywordIndex.h"
#include "JexDbTestSupport.h"
#include "JexMail.h"
#include "JexMailAddress.h"
#include "JexObjectList.h"

using namespace jexdbtest;

namespace {
// Changes a keyword index through its own calls, then compares its lookups with what the sqlite3
// tool reads from the file. The tool is a separate process with its own connection, so Db shows
// only committed data. TearDown closes the index before the base class takes down its part. Mail
// ids appear in decimal in the expected texts: 0x100001 is 1048577.
class JexCommonClientKeywordIndexTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    JexCommonClientKeywordIndex* raw = nullptr;
    // The file is created whatever the flag says.
    ASSERT_EQ(JexCommonClientKeywordIndex::open(JexString(u"/Home/keywords.db"), false, &raw), JEX_S_OK);
    index.reset(raw);
  }
  void TearDown() override {
    index.reset();
    DbTest::TearDown();
  }
  std::string Db(const std::string& query) { return Sqlite("Home/keywords.db", query); }
  static std::string Ids(const KeywordSearchResult& result) {
    std::string text;
    for (uint32_t i = 0; i < result.getCount(); ++i) text += (i ? "," : "") + std::to_string(result.getAt(i));
    return text;
  }
  void Add(const char16_t* word, int64_t mail, int64_t account) {
    // A failed ASSERT here leaves only Add; the calling test goes on.
    ASSERT_TRUE(index->addKeyword(JexString(word), mail, account)) << Narrow(JexString(word));
  }
  std::unique_ptr<JexCommonClientKeywordIndex> index;
};

JexIntArrayMap Address(const char16_t* address, const char16_t* name) {
  JexIntArrayMap a;
  a.put(JEX_KEY_MAIL_ADDRESS, JexString(address));
  if (name) a.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(name));
  return a;
}
}  // namespace

TEST_F(JexCommonClientKeywordIndexTest, WordsAreStoredOnceAndLinkedPerOccurrence) {
  Add(u"lunch", 0x100001, 1);
  Add(u"lunch", 0x100002, 1);
  Add(u"lunch", 0x100002, 1);  // twice in one mail
  Add(u"Lunch", 0x100003, 2);  // another word: the exact lookup counts case
  Add(u"o'brien", 0x100003, 2);
  // Ids follow the first use of each word: the repeated "lunch" keeps 1, and "Lunch" takes 2.
  EXPECT_EQ(Db("SELECT keyword_id, keyword FROM keywords"), "1|lunch\n2|Lunch\n3|o'brien\n");
  EXPECT_EQ(Db("SELECT message_id, account_id, keyword_id FROM messages"),
            "1048577|1|1\n1048578|1|1\n1048578|1|1\n1048579|2|2\n1048579|2|3\n");
  EXPECT_EQ(Db("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
            "keywords_idx\nmessages_idx_keyword_id\nmessages_idx_message_id\n");

  struct Case {
    const char16_t* word;
    bool exact;
    // Counts matching words, not mails: "lun" finds "lunch" and "Lunch", and the empty prefix all
    // three. "%" and "l_nch" find none, because wildcards in the input are taken literally.
    uint32_t ids;
  } cases[] = {
      {u"lunch", true, 1}, {u"LUNCH", true, 0}, {u"lun", false, 2}, {u"LUN", false, 2},
      {u"o'b", false, 1},  {u"", false, 3},     {u"x", false, 0},   {u"%", false, 0},  {u"l_nch", false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(index->hasKeyword(JexString(c.word), c.exact).getSize(), c.ids) << Narrow(JexString(c.word));

  // One id per link: 1048578 comes twice, and 1048579 is there because this lookup ignores case
  // and also takes "Lunch".
  EXPECT_EQ(Ids(index->findKeyword(JexString(u"lunch"))), "1048577,1048578,1048578,1048579");
  EXPECT_EQ(Ids(index->findKeyword(JexString(u"o'"))), "1048579");
  EXPECT_EQ(index->findKeyword(JexString(u"")).getCount(), 5u);
  // Inside "o'brien" but not at its start, so nothing matches.
  KeywordSearchResult found = index->findKeyword(JexString(u"brie"));
  EXPECT_EQ(found.getCount(), 0u);
  found = index->findKeyword(JexString(u"o"));
  EXPECT_TRUE(found.contains(0x100003));
  EXPECT_FALSE(found.contains(0x100001));
  // The copy has to hold its own ids, or clearing the original would empty it too.
  KeywordSearchResult copy(found);
  found.clearResults();
  EXPECT_EQ(copy.getCount(), 1u);
}

TEST_F(JexCommonClientKeywordIndexTest, RemovalsDropLinksAndTheWordsNoMailUses) {
  Add(u"alpha", 0x100001, 1);
  Add(u"shared", 0x100001, 1);
  Add(u"shared", 0x100002, 2);
  Add(u"beta", 0x100002, 2);
  ASSERT_TRUE(index->removeKeywords(0x100001));
  // "alpha" had its only link in the removed mail; "shared" is still linked from 0x100002.
  EXPECT_EQ(Db("SELECT keyword FROM keywords ORDER BY keyword"), "beta\nshared\n");
  Add(u"gamma", 0x100003, 3);
  ASSERT_TRUE(index->removeKeywordsByAccount(2));
  EXPECT_EQ(Db("SELECT keyword FROM keywords"), "gamma\n");
  EXPECT_EQ(Db("SELECT message_id, account_id FROM messages"), "1048579|3\n");
  // A removed word comes back under a new id.
  Add(u"alpha", 0x100004, 3);
  // Ids 1 to 4 went to alpha, shared, beta and gamma, so the returning word gets 5.
  EXPECT_EQ(Db("SELECT keyword_id FROM keywords WHERE keyword = 'alpha'"), "5\n");
}

TEST_F(JexCommonClientKeywordIndexTest, TransactionsAreTheCallersAndRollBackEveryWordOfAMail) {
  ASSERT_EQ(index->beginTransaction(), JEX_S_OK);
  // Transactions do not nest; the refused call leaves the first one open, as the rollback below
  // shows.
  EXPECT_EQ(index->beginTransaction(), JEX_E_INVALID_STATE);
  Add(u"draft", 0x100001, 1);
  ASSERT_EQ(index->rollbackTransaction(), JEX_S_OK);
  EXPECT_EQ(index->commitTransaction(), JEX_E_INVALID_STATE);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM keywords"), "0\n");

  // A link that cannot be written fails the mail: none of its words stay.
  ASSERT_EQ(Db("CREATE TRIGGER no_links BEFORE INSERT ON messages WHEN new.message_id = 7 "
               "BEGIN SELECT RAISE(ABORT, 'full'); END"),
            "");
  JexIntArrayMap mail;
  mail.put(JEX_KEY_MAIL_SUBJECT, JexString(u"never stored"));
  // Mail id 7 is the one the trigger refuses.
  EXPECT_FALSE(index->addMailKeywords(mail, 7, 1));
  EXPECT_EQ(Db("SELECT COUNT(*) FROM keywords"), "0\n");
  // Id 8 passes the trigger, which also shows that the index still works after the failed call.
  EXPECT_TRUE(index->addMailKeywords(mail, 8, 1));
  EXPECT_EQ(Db("SELECT keyword FROM keywords"), "never\nstored\n");
}

TEST_F(JexCommonClientKeywordIndexTest, AMailGivesTheWordsOfItsSubjectAndAddressesCutAndBounded) {
  JexIntArrayMap mail;
  // The hyphen, comma and spaces split words, the accented letter does not, and the long word is
  // cut to its first 16 characters.
  mail.put(JEX_KEY_MAIL_SUBJECT, JexString(u"Re: Caf\u00e9 plans-2024, supercalifragilisticexpialidocious!"));
  mail.put(JEX_KEY_MAIL_SENDER, Address(u"ann@ex.org", u"Ann Lee"));
  JexObjectList to;
  to.add(Address(u"bob@ex.org", nullptr));
  mail.put(JEX_KEY_MAIL_RECIPIENT_TO, to);
  JexObjectList cc;
  cc.add(Address(u"cy@ex.org", u"Cy"));
  mail.put(JEX_KEY_MAIL_RECIPIENT_CC, cc);
  mail.put(JEX_KEY_MAIL_RECIPIENT_BCC, to);  // blind copies are not indexed

  JexObjectList words = JexCommonClientKeywordIndex::getMailWords(mail);
  std::string joined;
  for (uint32_t i = 0; i < words.getSize(); ++i) joined += (i ? " " : "") + Narrow(JexString(words.getAt(i)));
  // Subject first, then sender, To and Cc, each address before its name; "ex" and "org" repeat
  // because words are not made unique. Narrow keeps the low byte of each character, hence the
  // single 0xE9.
  EXPECT_EQ(joined, std::string("Re Caf") + char(0xE9) +
                        " plans 2024 supercalifragili ann ex org Ann Lee bob ex org cy ex org Cy");

  ASSERT_TRUE(index->addMailKeywords(mail, 0x100001, 1));
  EXPECT_EQ(Ids(index->findKeyword(JexString(u"super"))), "1048577");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM messages"), std::to_string(words.getSize()) + "\n");

  // A mail with more words than the limit keeps its first ones searchable.
  JexString subject;
  // Gives w0 to w3099, 100 over the limit of 3000, so the sender's words, which come after the
  // subject, are cut as well.
  for (int i = 0; i < 3100; ++i) subject.formatAppend(u"w%d ", i);
  JexIntArrayMap longMail;
  longMail.put(JEX_KEY_MAIL_SUBJECT, subject);
  longMail.put(JEX_KEY_MAIL_SENDER, Address(u"tail@ex.org", nullptr));
  EXPECT_EQ(JexCommonClientKeywordIndex::getMailWords(longMail).getSize(), 3000u);
  ASSERT_TRUE(index->addMailKeywords(longMail, 0x100002, 1));
  EXPECT_EQ(Db("SELECT COUNT(*) FROM messages WHERE message_id = 1048578"), "3000\n");
  EXPECT_EQ(Ids(index->findKeyword(JexString(u"w2999"))), "1048578");
  EXPECT_EQ(index->findKeyword(JexString(u"w3000")).getCount(), 0u);
  EXPECT_EQ(index->findKeyword(JexString(u"tail")).getCount(), 0u);
}

TEST_F(JexCommonClientKeywordIndexTest, OpeningAFileThatIsNoDatabaseFails) {
  WriteFile("Home/broken.db", std::string(4096, 'x'));
  JexCommonClientKeywordIndex* raw = nullptr;
  // 4096 bytes of "x" carry no SQLite header, so the open has to fail even with the flag set.
  EXPECT_EQ(JexCommonClientKeywordIndex::open(JexString(u"/Home/broken.db"), true, &raw), JEX_E_FAILED);
  EXPECT_EQ(raw, nullptr);
  // Reopening a good file keeps its content.
  Add(u"kept", 1, 1);
  // Closed first, so that the word has to come from the file.
  index.reset();
  ASSERT_EQ(JexCommonClientKeywordIndex::open(JexString(u"/Home/keywords.db"), true, &raw), JEX_S_OK);
  index.reset(raw);
  EXPECT_EQ(index->hasKeyword(JexString(u"kept"), true).getSize(), 1u);
}
