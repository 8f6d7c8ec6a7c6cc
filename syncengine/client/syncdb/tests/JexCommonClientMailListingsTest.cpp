// Mail listings, summaries, searches, senders and counts as tables of cases
// over one seeded store of two accounts.

#include "JexSyncDbTestSupport.h"

using namespace syncdbtest;

namespace {
// Milliseconds in a day. Seed times are whole multiples of it, so a seed's day number alone
// decides its place when sorted by delivery time.
constexpr int64_t kDay = 86400000;

// Builds a key path of one or two keys. A second key of 0 means "no second key", so the path
// length becomes 1 and the 0 in the array is not read as a key.
JexKeyPath Path(uint32_t a, uint32_t b = 0) {
  const uint32_t keys[] = {a, b};
  return JexKeyPath(b ? 2 : 1, keys);
}

// Fixture that fills the store afresh for each test with eight mails: 1 to 5 in folder 1 and 6 and
// 7 in folder 7 of the first account, and 8 in folder 1 of account 2. The expected lists below are
// written as seed numbers, so they do not depend on the ids the database hands out.
class JexCommonClientMailListingsTest : public MailDbTest {
 protected:
  void SetUp() override {
    MailDbTest::SetUp();
    // The base class must have set up the first account's database before a second one can be
    // opened beside it, and both must exist before the seed table takes their pointers.
    other = OtherAccountDb(2);
    struct Seed {
      TestMailDatabase* db;
      long folder;
      const char16_t* subject;
      const char16_t* from;
      const char16_t* name;
      // The days are all different, so sorting by time has one possible result: 4, 2, 5, 1, 6, 3,
      // 7, 8. A new seed that reuses a day would leave its place in the listings open.
      int64_t day;
      bool unread;
      const char16_t* to;
    } seeds[] = {
        {db.get(), 1, u"Budget review", u"ann@corp.example", u"Ann", 3, true, u"bob@corp.example"},
        {db.get(), 1, u"Lunch", u"bob@corp.example", u"Bob", 1, false, u"ann@corp.example"},
        {db.get(), 1, u"Budget final", u"ann@corp.example", u"Ann", 5, true, u"cy@corp.example"},
        {db.get(), 1, u"Old note", u"ann@corp.example", u"Ann", 0, false, u"bob@corp.example"},
        {db.get(), 1, u"Release plan", u"dee@corp.example", u"Dee", 2, false, u"zed@elsewhere.example"},
        {db.get(), 7, u"Saved budget", u"ann@corp.example", u"Ann", 4, false, u"bob@corp.example"},
        {db.get(), 7, u"Receipt", u"shop@store.example", nullptr, 6, true, u"ann@corp.example"},
        {other, 1, u"Budget elsewhere", u"ann@corp.example", u"Ann", 7, true, u"x@y.example"},
    };
    // The mails are added in table order and their ids are kept in the same order. Seeds() relies
    // on this: the id at index i belongs to seed i + 1.
    for (const Seed& s : seeds) {
      JexMail mail = Mail(s.subject, s.from, s.day * kDay, s.unread, s.name);
      JexMailAddress to;
      to.put(JEX_KEY_MAIL_ADDRESS, JexString(s.to));
      // Recipient kind 0 is the "to" list; the search over JEX_KEY_MAIL_RECIPIENT_TO further down
      // finds seed 5 by this address.
      mail.addRecipient(0, to);
      ids.push_back(Add(*s.db, s.folder, mail));
    }
  }
  // Ids as seed numbers (1-based).
  std::vector<int64_t> Seeds(const JexSyncItemIdentifierList& list) {
    std::vector<int64_t> out;
    // The outer loop runs over the listing, so the result keeps the listing's order and the tests
    // check sorting as well as membership. An id that belongs to no seed adds nothing to the
    // result.
    for (int64_t value : Values(list))
      for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == value) out.push_back(static_cast<int64_t>(i + 1));
    return out;
  }
  // Builds a folder filter for the calls under test. The empty list is used as "no restriction",
  // which gives the mails of every folder.
  static JexSyncItemIdentifierList Folders(std::initializer_list<long> folders) {
    JexSyncItemIdentifierList list;
    for (long f : folders) {
      auto* id = new JexCommonClientSyncFolderIdentifier(f);
      list.add(id);
      // Drops the reference taken by new. The list has to hold one of its own for the identifier
      // to live on after this.
      id->release();
    }
    return list;
  }
  // Builds an account filter of short values. As with Folders(), an empty list stands for all
  // accounts, not for none.
  static JexObjectList Accounts(std::initializer_list<uint16_t> accounts) {
    JexObjectList list;
    for (uint16_t a : accounts) list.addShort(a);
    return list;
  }
  // Database of account 2 over the same store. It is null until SetUp() has run.
  TestMailDatabase* other = nullptr;
  // Ids of the seeds in table order. Mails that a test adds later are not entered here, so Seeds()
  // does not know them.
  std::vector<int64_t> ids;
};
}  // namespace

// Runs the overloads of getItemList for one folder: the default order, a chosen sort key, a
// condition, a page and a keyword. Seed 8 also lies in folder 1, yet it appears only when the
// second account's database is asked.
TEST_F(JexCommonClientMailListingsTest, FolderListings) {
  JexCommonClientSyncFolderIdentifier inbox(1), saved(7);
  JexCondition unread(JexKeyPath(JEX_KEY_MAIL_UNREAD), JEX_COMPARE_EQUAL, JexBoolean(true), JEX_LOGICAL_NONE);
  // Compares the body with a null object. The seeds are stored without a body, so this condition
  // keeps all five mails of the folder and only the page limits the result.
  JexCondition withBody(JexKeyPath(JEX_KEY_MAIL_BODY), JEX_COMPARE_EQUAL, JexObject(), JEX_LOGICAL_NONE);
  // The lists are filled while this table is being built, so the queries have already run before
  // the loop starts. The page case starts at 1 and takes 2 out of 4, 2, 5, 1, 3, which leaves 2
  // and 5. The keyword form answers newest first: "budg" gives 3 (day 5) before 1 (day 3), and
  // seed 6 is missing because it lies in folder 7.
  struct Case {
    const char* name;
    JexSyncItemIdentifierList list;
    std::vector<int64_t> seeds;
  } cases[] = {
      {"oldest first", db->getItemList(&inbox), {4, 2, 5, 1, 3}},
      {"by subject, descending", db->getItemList(&inbox, JEX_KEY_MAIL_SUBJECT, false, nullptr, 0, -1), {5, 4, 2, 1, 3}},
      {"unread of the folder", db->getItemList(&inbox, JEX_KEY_MAIL_DELIVERY_TIME, true, &unread, 0, -1), {1, 3}},
      // A key without a column takes the generic path with the same result.
      {"generic path", db->getItemList(&inbox, JEX_KEY_MAIL_DELIVERY_TIME, true, &withBody, 1, 2), {2, 5}},
      {"other folder", db->getItemList(&saved), {6, 7}},
      {"other account", other->getItemList(&inbox), {8}},
      {"keyword prefix", db->getItemList(&inbox, JEX_KEY_MAIL_DELIVERY_TIME, JexString(u"budg")), {3, 1}},
      {"keyword of an address", db->getItemList(&inbox, JEX_KEY_MAIL_DELIVERY_TIME, JexString(u"zed")), {5}},
      {"keyword wildcard is a letter", db->getItemList(&inbox, JEX_KEY_MAIL_DELIVERY_TIME, JexString(u"B%")), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Seeds(c.list), c.seeds) << c.name;
}

// Checks that several ways of listing across accounts and folders agree on order, paging and the
// owner of each row: the indexed data call, the condition form and the generic forms.
TEST_F(JexCommonClientMailListingsTest, IndexedDataAcrossAccountsFoldersAndPages) {
  JexKeyPathList subject;
  // Only the subject is asked for. The loop relies on this when it expects each row to hold
  // exactly one entry.
  subject.add(JexKeyPath(JEX_KEY_MAIL_SUBJECT));
  struct Case {
    const char* name;
    JexObjectList accounts;
    JexSyncItemIdentifierList folders;
    // The start is a zero-based offset into the sorted result and a count of -1 means no limit.
    // With eight mails in all, start 5 and count 10 yield the last three (3, 7, 8), and start 8
    // yields an empty list with JEX_S_OK, not an error.
    long start, count;
    std::vector<int64_t> seeds;
  } cases[] = {
      {"everything by time", Accounts({}), Folders({}), 0, -1, {4, 2, 5, 1, 6, 3, 7, 8}},
      {"a page", Accounts({}), Folders({}), 5, 10, {3, 7, 8}},
      {"to the end", Accounts({}), Folders({}), 5, -1, {3, 7, 8}},
      {"past the end", Accounts({}), Folders({}), 8, -1, {}},
      {"one account, two folders", Accounts({1}), Folders({1, 7}), 0, -1, {4, 2, 5, 1, 6, 3, 7}},
      {"two accounts, one folder", Accounts({1, 2}), Folders({1}), 0, 2, {4, 2}},
      {"the other account", Accounts({2}), Folders({}), 0, -1, {8}},
  };
  for (const Case& c : cases) {
    // Fresh output lists for each case, so that the sizes checked below come from this call alone.
    JexObjectList rows, accountIds;
    JexSyncItemIdentifierList itemIds, folderIds;
    ASSERT_EQ(db->getIndexedItemData(c.accounts, c.folders, subject, rows, &itemIds, &folderIds, &accountIds,
                                     JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), true, nullptr, c.start, c.count),
              JEX_S_OK)
        << c.name;
    EXPECT_EQ(Seeds(itemIds), c.seeds) << c.name;
    // The size has to be right before the loop below indexes the rows, hence an assertion that
    // stops the test.
    ASSERT_EQ(rows.getSize(), c.seeds.size()) << c.name;
    ASSERT_EQ(static_cast<size_t>(folderIds.getCount()), c.seeds.size());
    for (size_t i = 0; i < c.seeds.size(); ++i) {
      // The rows hold what was asked, the folder and account come apart.
      JexIntArrayMap row(rows.getAt(static_cast<uint32_t>(i)));
      EXPECT_EQ(row.getSize(), 1) << c.name;
      // Seed 8 is the only one of the second account, so any other seed must report account 1.
      EXPECT_EQ(accountIds.getShortAt(static_cast<uint32_t>(i), 0), c.seeds[i] == 8 ? 2 : 1);
      // Seeds 6 and 7 were put into folder 7 and the others into folder 1. The three output lists
      // run in parallel: index i means the same mail in each.
      EXPECT_EQ(RecordingContentHandler::value(folderIds.getAt(static_cast<int32_t>(i))), c.seeds[i] >= 6 && c.seeds[i] <= 7 ? 7 : 1);
    }
  }
  JexObjectList rows;
  // A call that asks for no fields and names no sort key is refused, although the account and
  // folder filters are valid. The three optional output lists may be null.
  EXPECT_EQ(db->getIndexedItemData(Accounts({}), Folders({}), JexKeyPathList(), rows, nullptr, nullptr, nullptr,
                                   JexKeyPath(), true, nullptr, 0, -1),
            JEX_E_INVALID_PARAMETER);

  // The condition-array form with a page (the store's like is a contains
  // test).
  JexCondition budget(JexKeyPath(JEX_KEY_MAIL_SUBJECT), JEX_COMPARE_LIKE, JexString(u"Budget"), JEX_LOGICAL_NONE);
  JexSyncItemIdentifierList paged;
  // Newest first, the subjects with "budget" are 8, 3, 6, 1. Skipping one and taking two leaves 3
  // and 6. Seed 6 is "Saved budget" in lower case, so the match ignores case and is not tied to
  // the start of the subject.
  ASSERT_EQ(db->getItemList(paged, nullptr, nullptr, Accounts({}), Folders({}), JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME),
                            false, &budget, 1, 2),
            JEX_S_OK);
  EXPECT_EQ(Seeds(paged), (std::vector<int64_t>{3, 6}));

  // The generic forms answer the same: the page with folders and accounts,
  // the indexed listing of a folder of one account or of every account.
  JexSyncItemIdentifierList generic, folderIds;
  JexObjectList accountIds;
  // Same filter, order and page as above, so the same two mails are expected. The folder and
  // account lists must be filled for the page only, not for all four matches.
  ASSERT_EQ(db->getItemList(generic, folderIds, accountIds, Accounts({}), Folders({}), JEX_KEY_MAIL_DELIVERY_TIME,
                            false, nullptr, &budget, 1, 2),
            JEX_S_OK);
  EXPECT_EQ(Seeds(generic), (std::vector<int64_t>{3, 6}));
  EXPECT_EQ(folderIds.getCount(), 2);
  EXPECT_EQ(accountIds.getSize(), 2u);
  JexCommonClientSyncFolderIdentifier inbox(1);
  // Account 0 stands for every account here. Only then does the owners list get an entry per mail,
  // six in this case; for a single account it stays empty, since the caller already knows the
  // owner.
  for (uint8_t account : {1, 0}) {
    JexSyncItemIdentifierList listed;
    JexObjectList owners;
    ASSERT_EQ(db->getItemList(listed, owners, account, &inbox, JEX_KEY_MAIL_DELIVERY_TIME, nullptr, true, nullptr, 0, -1),
              JEX_S_OK);
    EXPECT_EQ(Seeds(listed), account ? (std::vector<int64_t>{4, 2, 5, 1, 3}) : (std::vector<int64_t>{4, 2, 5, 1, 3, 8}))
        << int(account);
    EXPECT_EQ(owners.getSize(), account ? 0u : 6u);
  }
  // This overload takes an account list but still answers for the database's own account: seed 8,
  // "Budget elsewhere", would otherwise come last in descending subject order.
  JexSyncItemIdentifierList sorted = db->getItemList(&inbox, JEX_KEY_MAIL_SUBJECT, &accountIds, false, nullptr, 0, -1);
  EXPECT_EQ(Seeds(sorted), (std::vector<int64_t>{5, 4, 2, 1, 3}));
}

// Each searchable field is turned into the column or columns that hold its text. The search is
// limited to account 1 and to no folder, so Ann's mail in the second account is missing from the
// "an" case while seed 6 from folder 7 is there.
TEST_F(JexCommonClientMailListingsTest, TextSearchMapsFieldsToColumns) {
  struct Case {
    const char* name;
    // The depth of the path matters: the sender key alone covers address and display name, while
    // sender plus display name key narrows the search to the name.
    std::vector<JexKeyPath> fields;
    const char16_t* text;
    JexResult result;
    std::vector<int64_t> seeds;
  } cases[] = {
      {"sender address or name", {Path(JEX_KEY_MAIL_SENDER)}, u"de", JEX_S_OK, {5}},
      {"sender name only", {Path(JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME)}, u"an", JEX_S_OK, {4, 1, 6, 3}},
      {"to recipients", {Path(JEX_KEY_MAIL_RECIPIENT_TO)}, u"ZED", JEX_S_OK, {5}},
      {"subject", {Path(JEX_KEY_MAIL_SUBJECT)}, u"re", JEX_S_OK, {5, 1, 7}},
      {"two fields", {Path(JEX_KEY_MAIL_SUBJECT), Path(JEX_KEY_MAIL_SENDER)}, u"sh", JEX_S_OK, {7}},
      {"a wildcard matches itself only", {Path(JEX_KEY_MAIL_SUBJECT)}, u"%", JEX_S_OK, {}},
      {"bcc is not searchable", {Path(JEX_KEY_MAIL_RECIPIENT_BCC)}, u"a", JEX_E_INVALID_PARAMETER, {}},
  };
  for (const Case& c : cases) {
    JexKeyPathList fields;
    // Several fields widen the search, since a match in one of them is enough: "sh" occurs in no
    // subject but in the sender of seed 7.
    for (const JexKeyPath& f : c.fields) fields.add(f);
    JexSyncItemIdentifierList found, folders;
    JexObjectList accounts;
    EXPECT_EQ(db->getItemList(1, JexSyncItemIdentifierList(), JexString(c.text), fields, found, folders, accounts,
                              JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), true, nullptr),
              c.result)
        << c.name;
    // Checked for the refused field as well: a call that ends in an error must leave the result
    // list empty.
    EXPECT_EQ(Seeds(found), c.seeds) << c.name;
  }
}

TEST_F(JexCommonClientMailListingsTest, SummariesSendersAndCounts) {
  // Indexed fields only: served by one query, one record per message.
  JexMail indexed;
  indexed.setSubject(JexString(u""));
  indexed.setUnread(true);
  JexObjectList summaries;
  JexSyncItemIdentifierList listed, folders;
  ASSERT_EQ(db->getItemSummaries(Folders({7}), indexed, summaries, &listed, &folders,
                                 JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), true, nullptr),
            JEX_S_OK);
  // Folder 7 holds seeds 6 and 7, which come in time order because of the ascending delivery time
  // asked for.
  ASSERT_EQ(summaries.getSize(), 2u);
  EXPECT_EQ(Narrow(JexIntArrayMap(summaries.getAt(0)).getString(JEX_KEY_MAIL_SUBJECT)), "Saved budget");
  // Just the two requested keys; ids and folders come back in their own lists and do not leak into
  // the record.
  EXPECT_EQ(JexIntArrayMap(summaries.getAt(0)).getSize(), 2);
  // The body is not a column: each message is read.
  JexMail withBody(indexed.deepClone());
  withBody.setBody(JexString(u""));
  JexObjectList read;
  // The id and folder lists may be null when the caller wants only the summaries. The order must
  // be the same as on the indexed way, so "Receipt" (day 6) is the second record.
  ASSERT_EQ(db->getItemSummaries(Folders({7}), withBody, read, nullptr, nullptr, JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME),
                                 true, nullptr),
            JEX_S_OK);
  ASSERT_EQ(read.getSize(), 2u);
  EXPECT_EQ(Narrow(JexIntArrayMap(read.getAt(1)).getString(JEX_KEY_MAIL_SUBJECT)), "Receipt");

  JexObjectList senders;
  // Each sender is listed once, although Ann sent four of these seven mails. The expected order is
  // not by date: the nameless shop comes first, then Ann, Bob and Dee, even though Dee's mail is
  // newer than Bob's.
  ASSERT_EQ(db->getSenderList(Accounts({1}), Folders({1, 7}), senders), JEX_S_OK);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < senders.getSize(); ++i)
    names.push_back(Narrow(JexMailAddress(senders.getAt(i)).getAddress()));
  EXPECT_EQ(names, (std::vector<std::string>{"shop@store.example", "ann@corp.example", "bob@corp.example",
                                             "dee@corp.example"}));

  struct Count {
    const char* name;
    JexObjectList accounts;
    JexSyncItemIdentifierList folders;
    const char16_t* address;
    const char16_t* display;
    int total, unread;
  } counts[] = {
      {"ann in the inbox", Accounts({1}), Folders({1}), u"ann@corp.example", u"Ann", 3, 2},
      {"ann everywhere", Accounts({}), Folders({}), u"ann@corp.example", u"Ann", 5, 3},
      {"a sender without a name", Accounts({1}), Folders({}), u"shop@store.example", nullptr, 1, 1},
      {"nobody", Accounts({1}), Folders({}), u"none@x.example", u"None", 0, 0},
  };
  // For Ann everywhere the mails are 1, 3, 4, 6 and 8, of which 1, 3 and 8 are unread, hence 5 and
  // 3.
  for (const Count& c : counts) {
    JexMailAddress sender;
    sender.put(JEX_KEY_MAIL_ADDRESS, JexString(c.address));
    // Without a display name the key is left out altogether instead of being set to an empty text.
    // The count then looks for senders stored without a name.
    if (c.display) sender.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(c.display));
    // Starting from -1 shows that the call writes both numbers even when the answer is 0.
    int total = -1, unread = -1;
    ASSERT_EQ(db->getCountBySender(total, unread, c.accounts, c.folders, sender), JEX_S_OK) << c.name;
    EXPECT_EQ(total, c.total) << c.name;
    EXPECT_EQ(unread, c.unread) << c.name;
  }
  int total = 0, unread = 0;
  // A null map as sender means no sender filter. The seven mails of account 1 are counted, with 1,
  // 3 and 7 unread.
  ASSERT_EQ(db->getCountBySender(total, unread, Accounts({1}), Folders({}), JexIntArrayMap(JexObject())), JEX_S_OK);
  EXPECT_EQ(total, 7);
  EXPECT_EQ(unread, 3);
  EXPECT_EQ(db->getAllItems().getCount(), 7);
  EXPECT_EQ(other->getAllItems().getCount(), 1);
}

// Crosses the three filters of getCountBySender with mails that strain them: a missing unread
// flag, a sender without a name and one address under two names. The eight seeds are still in the
// store, so each expectation adds the new mails to the old ones.
TEST_F(JexCommonClientMailListingsTest, CountsBySenderOverAccountsFoldersAndSenders) {
  // 9: a mail without the unread field, which counts as read; 10: the
  // nameless sender in the second account; 11: Ann's address under another
  // name.
  JexMail noFlag = Mail(u"No flag", u"bob@corp.example", 8 * kDay, false, u"Bob");
  // Mail() sets the flag even when it is false, so the key has to be removed to get a mail that
  // has no value at all.
  noFlag.remove(JEX_KEY_MAIL_UNREAD);
  Add(*db, 7, noFlag);
  Add(*other, 7, Mail(u"Receipt two", u"shop@store.example", 9 * kDay, true));
  Add(*db, 1, Mail(u"Other name", u"ann@corp.example", 10 * kDay, true, u"Annie"));
  // The file holds no unread value for mail 9 (the column is NULL).
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1079497, count(*) FROM maildb_table0 WHERE key_1054724 IS NULL"), "1|1\n");

  struct Count {
    const char* name;
    JexObjectList accounts;
    JexSyncItemIdentifierList folders;
    // Selects the null sender, which counts mail from anyone; address and display are not used
    // then.
    bool everyone;
    const char16_t* address;
    const char16_t* display;
    // Name and address must both agree: "Ann" does not count mail 11, "Annie" counts only that
    // one, and the bare address finds neither. For everyone in account 1 the total is 7 seeds plus
    // mails 9 and 11, with 1, 3, 7 and 11 unread, so 9 and 4. Over both accounts mails 8 and 10
    // join, which makes 11 and 6.
    int total, unread;
  } counts[] = {
      {"ann in the first inbox", Accounts({1}), Folders({1}), false, u"ann@corp.example", u"Ann", 3, 2},
      {"ann in every account", Accounts({}), Folders({}), false, u"ann@corp.example", u"Ann", 5, 3},
      {"ann in the second account", Accounts({2}), Folders({}), false, u"ann@corp.example", u"Ann", 1, 1},
      {"ann saved in both accounts", Accounts({1, 2}), Folders({7}), false, u"ann@corp.example", u"Ann", 1, 0},
      {"ann in two folders", Accounts({1}), Folders({1, 7}), false, u"ann@corp.example", u"Ann", 4, 2},
      {"ann's address under another name", Accounts({1}), Folders({}), false, u"ann@corp.example", u"Annie", 1, 1},
      {"ann's address without a name", Accounts({1}), Folders({}), false, u"ann@corp.example", nullptr, 0, 0},
      {"the nameless sender everywhere", Accounts({}), Folders({}), false, u"shop@store.example", nullptr, 2, 2},
      {"the nameless sender saved", Accounts({1}), Folders({7}), false, u"shop@store.example", nullptr, 1, 1},
      {"bob, one mail without the flag", Accounts({1}), Folders({}), false, u"bob@corp.example", u"Bob", 2, 0},
      {"bob saved", Accounts({1}), Folders({7}), false, u"bob@corp.example", u"Bob", 1, 0},
      {"a sender without mail", Accounts({1}), Folders({}), false, u"none@x.example", u"None", 0, 0},
      {"an account without mail", Accounts({3}), Folders({}), false, u"ann@corp.example", u"Ann", 0, 0},
      {"a folder without mail", Accounts({1}), Folders({5}), false, u"ann@corp.example", u"Ann", 0, 0},
      {"everyone in the first account", Accounts({1}), Folders({}), true, nullptr, nullptr, 9, 4},
      {"everyone everywhere", Accounts({}), Folders({}), true, nullptr, nullptr, 11, 6},
      {"everyone saved in the second account", Accounts({2}), Folders({7}), true, nullptr, nullptr, 1, 1},
      {"everyone saved in the first account", Accounts({1}), Folders({7}), true, nullptr, nullptr, 3, 1},
      {"everyone in a folder without mail", Accounts({}), Folders({5}), true, nullptr, nullptr, 0, 0},
  };
  for (const Count& c : counts) {
    JexMailAddress sender;
    if (!c.everyone) {
      sender.put(JEX_KEY_MAIL_ADDRESS, JexString(c.address));
      if (c.display) sender.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(c.display));
    }
    // Several cases expect 0, so the variables start from a value that no count can have.
    int total = -1, unread = -1;
    ASSERT_EQ(db->getCountBySender(total, unread, c.accounts, c.folders,
                                   c.everyone ? JexIntArrayMap(JexObject()) : JexIntArrayMap(sender)),
              JEX_S_OK)
        << c.name;
    EXPECT_EQ(total, c.total) << c.name;
    EXPECT_EQ(unread, c.unread) << c.name;
  }
}
