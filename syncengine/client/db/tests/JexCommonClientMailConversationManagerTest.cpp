// Mail conversations in the message database file, checked with the sqlite3
// tool: grouping by references, reply-to and message id, subject fallback,
// memberships and their removal with the conversations left empty.

#include <memory>
#include <string>

#include "JexCommonClientMailConversationManager.h"
#include "JexDbTestSupport.h"
#include "JexObjectList.h"
#include "JexSimpleDb.h"

using namespace jexdbtest;

namespace {
// Runs the conversation manager on a file that the message store holds open as well; the two are
// closed in reverse order of opening. Tests ask for a conversation through Get, add, move or
// delete memberships, and read the tables back with the sqlite3 tool. Conversation ids count up
// from 1, so the expected numbers depend on the order of the calls within a test.
class JexCommonClientMailConversationManagerTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The message store makes the file; the manager opens it without create.
    JexSimpleDb* store = nullptr;
    ASSERT_EQ(JexSimpleDb::open(JexString(u"/Home/maildb.db"), true, 0x100000, &store), JEX_S_OK);
    messages.reset(store);
    JexCommonClientMailConversationManager* raw = nullptr;
    ASSERT_EQ(JexCommonClientMailConversationManager::open(JexString(u"/Home/maildb.db"), false, &raw), JEX_S_OK);
    manager.reset(raw);
  }
  void TearDown() override {
    manager.reset();
    messages.reset();
    DbTest::TearDown();
  }
  std::string Db(const std::string& query) { return Sqlite("Home/maildb.db", query); }
  int64_t Get(const char16_t* id, const char16_t* replyTo, std::initializer_list<const char16_t*> refs,
              const char16_t* subject, bool create = true) {
    JexObjectList references;
    // No refs give an empty list here, not a null one; the null case calls the manager directly.
    for (const char16_t* r : refs) references.add(JexString(r));
    return manager->getConversation(JexString(id), JexString(replyTo), &references, JexString(subject), create);
  }
  std::unique_ptr<JexSimpleDb> messages;
  std::unique_ptr<JexCommonClientMailConversationManager> manager;
};
}  // namespace

TEST_F(JexCommonClientMailConversationManagerTest, MailsAreGroupedByTheirMessageReferences) {
  // The rows run in order on one file and build on each other. The first reference decides, then
  // the reply-to, then the mail's own id: <D> lists <X> before <A>, so it starts conversation 2
  // though <A> is known.
  struct Case {
    const char* name;
    const char16_t* id;
    const char16_t* replyTo;
    std::initializer_list<const char16_t*> refs;
    const char16_t* subject;
    bool create;
    // 0 means no conversation was found and none was made.
    int64_t conversation;
  } cases[] = {
      {"a first mail starts conversation 1", u"<A>", u"", {}, u"Plans", true, 1},
      {"a reply listing A first", u"<B>", u"<A>", {u"<A>", u"<B0>"}, u"Re: Plans", true, 1},
      {"a reply with only In-Reply-To A", u"<C>", u"<A>", {}, u"Re: Plans", true, 1},
      {"references naming an unknown mail first", u"<D>", u"<A>", {u"<X>", u"<A>"}, u"Re: Plans", true, 2},
      {"the same mail again", u"<A>", u"", {}, u"Plans", false, 1},
      {"an unknown id without create", u"<Z>", u"", {}, u"Plans", false, 0},
      {"no identifiers: a new one per mail", u"", u"", {}, u"Same", true, 3},
      {"the same subject again", u"", u"", {}, u"Same", true, 4},
      {"no identifiers without create", u"", u"", {}, u"Same", false, 0},
      {"a quote in the identifier", u"<it's>", u"", {}, u"", true, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Get(c.id, c.replyTo, c.refs, c.subject, c.create), c.conversation) << c.name;
  // Form 0 stores the identifier that decided, so row 2 holds <X> and not <D>. Form 1 stores the
  // subject, which does not group mails: "Same" stands there twice.
  EXPECT_EQ(Db("SELECT conv_id, conv_form, conv_criteria FROM conversation"),
            "1|0|<A>\n2|0|<X>\n3|1|Same\n4|1|Same\n5|0|<it's>\n");
  // A null reference list and null texts count as absent.
  EXPECT_EQ(manager->getConversation(JexString(u"<A>"), JexString(JexObject()), nullptr, JexString(JexObject()), true),
            1);
  EXPECT_EQ(manager->getConversation(JexString(JexObject()), JexString(JexObject()), nullptr, JexString(JexObject()),
                                     true),
            6);
  // quote() tells an empty text, shown as '', from a NULL.
  EXPECT_EQ(Db("SELECT conv_form, quote(conv_criteria) FROM conversation WHERE conv_id = 6"), "1|''\n");
}

TEST_F(JexCommonClientMailConversationManagerTest, MembershipsMoveAndGoAndEmptyConversationsGoWithThem) {
  int64_t first = Get(u"<A>", u"", {}, u"one");
  int64_t second = Get(u"<B>", u"", {}, u"two");
  // Conversation 0 is the "none" answer, so nothing may join it.
  EXPECT_EQ(manager->addConversationMessage(0, 1, 1, 10), JEX_E_INVALID_PARAMETER);
  ASSERT_EQ(manager->addConversationMessage(first, 0x100001, 1, 10), JEX_S_OK);
  ASSERT_EQ(manager->addConversationMessage(first, 0x100002, 1, 10), JEX_S_OK);
  ASSERT_EQ(manager->addConversationMessage(second, 0x100003, 1, 11), JEX_S_OK);
  ASSERT_EQ(manager->addConversationMessage(second, 0x100004, 2, 11), JEX_S_OK);
  // Only the folder changes; the mail stays in conversation 1.
  ASSERT_EQ(manager->moveConversationMessage(0x100002, 11), JEX_S_OK);
  EXPECT_EQ(Db("SELECT msg_id, acct_id, fld_id, conv_id FROM conversation_message"),
            "1048577|1|10|1\n1048578|1|11|1\n1048579|1|11|2\n1048580|2|11|2\n");

  // One of two members: the conversation stays; the last: it goes.
  ASSERT_EQ(manager->delConversationMessage(0x100001, 0, -1), JEX_S_OK);
  // The arguments are mail, account and folder: account 0 and folder -1 leave those open, and a
  // mail of -1 selects by the other two.
  EXPECT_EQ(Db("SELECT conv_id FROM conversation"), "1\n2\n");
  ASSERT_EQ(manager->delConversationMessage(0x100002, 0, -1), JEX_S_OK);
  // Its last member had been moved to folder 11, yet conversation 1 goes: folders play no part in
  // the count.
  EXPECT_EQ(Db("SELECT conv_id FROM conversation"), "2\n");
  // By account and folder: only that account's rows in that folder.
  ASSERT_EQ(manager->delConversationMessage(-1, 1, 11), JEX_S_OK);
  // 0x100003 goes; 0x100004 is in folder 11 too but belongs to account 2, and keeps conversation 2
  // alive.
  EXPECT_EQ(Db("SELECT msg_id FROM conversation_message"), "1048580\n");
  EXPECT_EQ(Db("SELECT conv_id FROM conversation"), "2\n");
  ASSERT_EQ(manager->delConversationMessage(-1, 2, -1), JEX_S_OK);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM conversation_message"), "0\n");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM conversation"), "0\n");
  // Ids are never given out again.
  EXPECT_EQ(Get(u"<C>", u"", {}, u"three"), 3);

  // Everything at once; a failure leaves both tables as they were.
  ASSERT_EQ(manager->addConversationMessage(3, 0x100005, 1, 10), JEX_S_OK);
  // From here each delete of a conversation row is refused, which makes clearing conversation 3
  // fail halfway.
  ASSERT_EQ(Db("CREATE TRIGGER keep BEFORE DELETE ON conversation BEGIN SELECT RAISE(ABORT, 'kept'); END"), "");
  ASSERT_EQ(manager->addConversationMessage(3, 0x100006, 1, 10), JEX_S_OK);
  // One member of two goes without touching the conversation table.
  EXPECT_EQ(manager->delConversationMessage(0x100005, 0, -1), JEX_S_OK);
  EXPECT_TRUE(JexFailed(manager->delConversationMessage(-1, 0, -1)));
  // The membership delete is undone along with the refused one, so 0x100006 is still there.
  EXPECT_EQ(Db("SELECT COUNT(*) FROM conversation_message"), "1\n");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM conversation"), "1\n");
}

TEST_F(JexCommonClientMailConversationManagerTest, OpeningWithoutCreateNeedsTheMessageFile) {
  JexCommonClientMailConversationManager* raw = nullptr;
  EXPECT_EQ(JexCommonClientMailConversationManager::open(JexString(u"/Home/none.db"), false, &raw), JEX_E_FAILED);
  EXPECT_EQ(raw, nullptr);
  // The failed open must not leave a file behind.
  EXPECT_FALSE(JexSimpleDb::exists(JexString(u"/Home/none.db")));
  // Both handles work on the one file side by side.
  int64_t id = 0;
  // The store writes while the manager holds its own handle on the file.
  ASSERT_TRUE(messages->addRecord(id, Mail(u"s", 1, true, u"a@x")));
  EXPECT_EQ(Get(u"<A>", u"", {}, u"s"), 1);
  // SQLite's own tables start with "sqlite" and are filtered out, which leaves the four named
  // here.
  EXPECT_EQ(Db("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"),
            "conversation\nconversation_message\nmaildb_info0\nmaildb_table0\n");
}
