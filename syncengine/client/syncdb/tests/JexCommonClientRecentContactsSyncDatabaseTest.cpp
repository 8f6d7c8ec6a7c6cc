// Recent contacts over the real "rcdb" file: entries stamped and merged by
// name or address, 50 kept newest first, the filtered listing by contact
// keys, reset.

#include "JexCommonClientRecentContactsSyncDatabase.h"
#include "JexContact.h"
#include "JexSyncDbTestSupport.h"

using namespace syncdbtest;

namespace {
// With a null name the contact carries an address alone, so an entry made from it can only be
// matched by address.
JexContact Recipient(const char16_t* address, const char16_t* name) {
  JexContact contact;
  contact.forceDefaultValue(JEX_VCARD_EMAIL, JexString(address));
  if (name) contact.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, JexString(name));
  return contact;
}

// Each test gets its own context, service and database, built in that order because each takes raw
// pointers to the ones before.
class JexCommonClientRecentContactsSyncDatabaseTest : public clientcore::ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    context = std::make_unique<clientcore::TestContext>();
    // The ids 254 and 279 reappear in the path that Sqlite() opens, as a254 and s279, so both
    // places have to change together.
    service = std::make_unique<JexClientService>(context->addTestAccount(254), 279);
    db = std::make_unique<JexCommonClientRecentContactsSyncDatabase>(context.get(), service.get());
    ASSERT_EQ(db->initialize(JexString(u"")), JEX_S_OK);
  }
  void TearDown() override {
    // Released in reverse order of construction, so the database goes while the context and
    // service it was given still exist.
    db.reset();
    service.reset();
    context.reset();
    ClientCoreTest::TearDown();
  }
  int64_t Send(const char16_t* address, const char16_t* name) {
    // Moving the test clock one second per call gives every entry its own stamp. Without it the
    // newest-first order, and which entries drop out past 50, would not be determined.
    clock->Advance(std::chrono::milliseconds(1000));
    Held<JexSyncItemIdentifier> item;
    EXPECT_EQ(db->addItem(nullptr, Recipient(address, name), item.out(), nullptr), JEX_S_OK);
    return item.value();
  }
  // Joins the addresses in list order with a space after each one, the last included, so one
  // string comparison checks content and order together.
  std::string Addresses() {
    std::string out;
    JexSyncItemIdentifierList ids = db->getItemList(nullptr);
    for (int32_t i = 0; i < ids.getCount(); ++i) {
      JexSyncItemData data;
      EXPECT_EQ(db->getItem(nullptr, ids.getAt(i), data, JexSyncItemData(JexObject())), JEX_S_OK);
      out += Narrow(JexString(JexContact(data).getDefaultValue(JEX_VCARD_EMAIL))) + " ";
    }
    return out;
  }
  // Rows of the file, asked of the sqlite3 tool.
  std::string Sqlite() {
    // A separate process reads the file, so the count shows what was really written and not what
    // the database object holds in memory. The tool ends its answer with a newline, which the
    // expected strings include.
    std::string command = "sqlite3 '" + HostPath("Home/data/a254/s279/rcdb") + "' 'SELECT count(*) FROM rcdb_table0'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[64];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
  std::unique_ptr<clientcore::TestContext> context;
  std::unique_ptr<JexClientService> service;
  std::unique_ptr<JexCommonClientRecentContactsSyncDatabase> db;
};
}  // namespace

TEST_F(JexCommonClientRecentContactsSyncDatabaseTest, KnownRecipientsMergeAndTheNewestFiftyStay) {
  const int64_t ann = Send(u"ann@example.org", u"Ann");
  Send(u"bob@example.org", nullptr);
  EXPECT_EQ(Addresses(), "bob@example.org ann@example.org ");
  // Ann again under another address and Bob by address alone: the entries
  // are refreshed and keep what they were first stored with.
  EXPECT_EQ(Send(u"ann@other.example", u"Ann"), ann);
  // Bob's entry has no name, so only the address can match here. He is refreshed after Ann, which
  // puts him first again.
  Send(u"bob@example.org", u"Robert");
  EXPECT_EQ(Addresses(), "bob@example.org ann@example.org ");
  JexCommonClientSyncItemIdentifier annId(ann);
  JexSyncItemData data;
  ASSERT_EQ(db->getItem(nullptr, &annId, data, JexSyncItemData(JexObject())), JEX_S_OK);
  EXPECT_EQ(Narrow(JexString(JexContact(data).getDefaultValue(JEX_VCARD_EMAIL))), "ann@example.org");

  for (int i = 0; i < 51; ++i) {
    // Gives 51 distinct addresses: i = 0 makes rAa, 25 makes rZa, 26 makes rAb and 50 makes rYb.
    // With Ann and Bob that is 53 entries, so the three oldest, Ann, Bob and rAa, must go.
    std::u16string address = u"r" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                             std::u16string(1, static_cast<char16_t>(u'a' + i / 26)) + u"@example.org";
    Send(address.c_str(), nullptr);
  }
  JexSyncItemIdentifierList all = db->getItemList(nullptr);
  EXPECT_EQ(all.getCount(), 50);
  EXPECT_EQ(Addresses().find("ann@"), std::string::npos);
  EXPECT_EQ(Addresses().find("rAa@"), std::string::npos);
  // The first 16 characters are the 15 of the newest address and its trailing space.
  EXPECT_EQ(Addresses().substr(0, 16), "rYb@example.org ");
  // The entries past the limit are gone from the table too, not just left out of the listing.
  EXPECT_EQ(Sqlite(), "50\n");
  // Stamps are UTC in the file, both when added and when refreshed.
  JexObjectList rows;
  JexCondition byEmail(JexKeyPath(0x102005), JEX_COMPARE_EQUAL, JexString(u"rYb@example.org"), JEX_LOGICAL_NONE);
  JexSyncItemIdentifierList found = db->getItemList(nullptr, 0, true, &byEmail, 0, 0);
  ASSERT_EQ(found.getCount(), 1);
  ASSERT_EQ(db->getItem(nullptr, found.getAt(0), data, JexSyncItemData(JexObject())), JEX_S_OK);
  // Exact equality works because nothing moves the test clock after the last Send, which stored
  // rYb.
  EXPECT_EQ(JexDateTime(data.get(JEX_KEY_CONT_LAST_USED)).getValue(), JexDateTime::now(false).getValue());
}

TEST_F(JexCommonClientRecentContactsSyncDatabaseTest, ResetForgetsEveryEntry) {
  JexCommonClientSyncItemIdentifier first(Send(u"a@example.org", u"A"));
  ASSERT_TRUE(db->hasItem(nullptr, &first));
  ASSERT_EQ(db->resetData(), JEX_S_OK);
  JexSyncItemData data;
  // The identifier object outlives the entry it names, so the same one can show that lookup, read
  // and delete all miss after the reset.
  EXPECT_FALSE(db->hasItem(nullptr, &first));
  EXPECT_EQ(db->getItem(nullptr, &first, data, JexSyncItemData(JexObject())), JEX_E_NOT_FOUND);
  EXPECT_EQ(db->deleteItem(nullptr, &first), JEX_E_NOT_FOUND);
  // A count of 0, and not empty output, means the table itself still exists after the reset.
  EXPECT_EQ(Sqlite(), "0\n");
}
