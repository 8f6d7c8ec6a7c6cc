/*
 * Checks how buddy profiles get into the store and how they are read back. Profiles are built by
 * Profile, written one at a time through UpdateBuddyInfo or InsertBuddyInfo, or as a list through
 * PutBuddies, and then verified with Column, which reads the table directly. Two rules run through
 * the tests: a profile writes only the fields marked as sent, and updateStatus records whether a
 * buddy is new (R), changed (S) or settled (N). The last test ties the two ways of writing
 * together by comparing complete dumps of the tables.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "BuddyListInfoBean.h"
#include "BuddyNOList.h"
#include "BuddyServerInfoBean.h"
#include "DbAdapter.h"
#include "DbTables.h"
#include "StoreTestFixture.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

class BuddyTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
    }
    void TearDown() override {
        // The used manager has to end before the base fixture's cleanup; the new one is there for
        // the member's destructor.
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    // The caller owns the returned profile. A null status leaves the setter uncalled, so the
    // profile does not carry that field.
    static BuddyServerInfoBean* Profile(const char* id, const char* name, const char* status = nullptr) {
        auto* p = new BuddyServerInfoBean();
        p->SetBuddyID(id);
        p->SetName(name);
        if (status) p->SetStatusMessage(status);
        return p;
    }
    // The column text goes into the statement as it stands, so an SQL expression works as well as
    // a name. A missing row and an empty value both give an empty string.
    String Column(const char* column, int buddyNO) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db_.ExecuteSqlWithQuery(
            String("SELECT ") + String(column) + String(" FROM BUDDY WHERE buddyNO = ") + String(std::to_string(buddyNO).c_str())));
        String value;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, value);
        return value;
    }
    DbManager db_;
};

TEST_F(BuddyTest, ServerProfilesInsertUpdateAndMarkChanges) {
    std::unique_ptr<BuddyServerInfoBean> ann(Profile("ann", "Ann", "hello"));
    // An id the store does not know is inserted, marked R and put into group 1.
    ASSERT_EQ(db_.UpdateBuddyInfo("ann", ann.get()), E_SUCCESS);
    int annNO = db_.GetBuddyNO("ann");
    ASSERT_GT(annNO, 0);
    EXPECT_EQ(Column("updateStatus", annNO), String("R"));
    EXPECT_EQ(db_.GetNewBuddyCount(), 1);
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY_GROUP_RELATION WHERE groupNO = 1")), 1);

    // Resets the mark to N; otherwise the R from the insert would hide whether the next update
    // touches it.
    db_.SetBuddyUpdateToNormal(annNO);
    std::unique_ptr<BuddyServerInfoBean> same(Profile("ann", "Ann", "hello"));
    ASSERT_EQ(db_.UpdateBuddyInfo("ann", same.get()), E_SUCCESS);
    EXPECT_EQ(Column("updateStatus", annNO), String("N"));
    std::unique_ptr<BuddyServerInfoBean> changed(Profile("ann", "Anna", "busy"));
    ASSERT_EQ(db_.UpdateBuddyInfo("ann", changed.get()), E_SUCCESS);
    EXPECT_EQ(Column("updateStatus", annNO), String("S"));
    EXPECT_EQ(Column("name", annNO), String("Anna"));

    // Strangers share the number range with friends but do not count as buddies.
    int strangerNO = db_.InsertBuddyInfoForNonBuddy("zed", "");
    ASSERT_GT(strangerNO, annNO);
    EXPECT_FALSE(db_.IsMyBuddy(strangerNO));
    db_.SetBuddyUpdateToNormal(strangerNO);
    std::unique_ptr<BuddyServerInfoBean> zed(Profile("zed", "Zed"));
    // sentBlocked says that the blocked field was carried; with blocked at false this turns the
    // stranger into a friend, and he is marked R like a new one.
    zed->sentBlocked = true;   // the server names him a buddy (not blocked)
    ASSERT_EQ(db_.UpdateBuddyInfo("zed", zed.get()), E_SUCCESS);
    EXPECT_TRUE(db_.IsMyBuddy(String("zed")));
    EXPECT_EQ(Column("updateStatus", strangerNO), String("R"));

    std::unique_ptr<BuddyServerInfoBean> blocked(Profile("bob", "Bob"));
    blocked->blocked = true;
    db_.InsertBuddyInfo(blocked.get());
    EXPECT_EQ(Column("friendStatus", db_.GetBuddyNO("bob")), String("B"));
    // The two are ann and zed; bob was stored as blocked and is not counted.
    EXPECT_EQ(db_.GetBuddyCount(), 2);
    EXPECT_EQ(db_.SetFavorite(annNO, true), E_SUCCESS);
    EXPECT_EQ(db_.GetFavoriteCount(), 1);
    // Deleting keeps the row: further down the number still leads back to the id "ann".
    EXPECT_TRUE(db_.DeleteBuddy(annNO));
    std::unique_ptr<Qel::Base::Collection::ArrayList> deleted(db_.GetDeletedBuddyList());
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->GetCount(), 1);
    deleted->RemoveAll(true);

    EXPECT_EQ(db_.GetBuddyNO("nobody"), 0);
    EXPECT_EQ(db_.GetBuddyID(999), String(""));
    EXPECT_EQ(db_.GetBuddyID(annNO), String("ann"));
    // An empty name is accepted without an error; the name is checked only after the second call.
    EXPECT_TRUE(db_.UpdateBuddyName("zed", ""));
    EXPECT_TRUE(db_.UpdateBuddyName("zed", "Zedd"));
    EXPECT_EQ(Column("name", strangerNO), String("Zedd"));
}

// An update writes only the fields its caller sent: a picture or a name
// alone leaves the friend status (a blocked buddy stays blocked, a
// deleted one deleted) and the other fields as they were.
TEST_F(BuddyTest, AnUpdateWritesOnlyTheFieldsItCarries) {
    struct Case {
        char stored;           // friendStatus before
        const char* sent;      // what the update carries
        const char* expected;  // friendStatus|name|profilePath|statusMsg after
    } cases[] = {
        {'B', "picture", "B|Bob|bob|hi"},
        {'D', "picture", "D|Bob|bob|hi"},
        {'B', "name", "B|Robert||hi"},
        {'F', "nothing", "F|Bob||hi"},
        {'B', "friend", "F|Bob||hi"},
        {'F', "blocked", "B|Bob||hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.stored) + " " + c.sent);
        // Each case starts from an empty table, so the row and its fields come from this round
        // alone.
        DbAdapter().ExecuteSql(String("DELETE FROM BUDDY"), true);
        std::unique_ptr<BuddyServerInfoBean> bob(Profile("bob", "Bob", "hi"));
        db_.InsertBuddyInfo(bob.get());
        const int bobNO = db_.GetBuddyNO("bob");
        // The status is forced by SQL, so that each update starts from exactly the stored letter
        // of its case, whatever the insert wrote.
        DbAdapter().ExecuteSql(String(("UPDATE BUDDY SET friendStatus = '" + std::string(1, c.stored) +
                                       "' WHERE buddyNO = " + std::to_string(bobNO)).c_str()),
                               true);
        BuddyServerInfoBean update;
        update.SetBuddyID("bob");
        const std::string sent(c.sent);
        if (sent == "picture") update.SetImagePath("bob");
        if (sent == "name") update.SetName("Robert");
        // Without sentBlocked the default blocked=false would be no news at all, which is what
        // keeps 'B' and 'D' in the picture and name cases. "friend" and "blocked" both set the
        // mark and differ only in the value.
        if (sent == "friend" || sent == "blocked") update.sentBlocked = true;
        update.blocked = sent == "blocked";
        ASSERT_EQ(db_.UpdateBuddyInfo("bob", &update), E_SUCCESS);
        // In SQL, joining with NULL gives NULL, so an unset profilePath would wipe out the whole
        // text without ifnull.
        EXPECT_EQ(Column("friendStatus || '|' || name || '|' || ifnull(profilePath, '') || '|' || statusMsg", bobNO),
                  String(c.expected));
    }
}

TEST_F(BuddyTest, NumberListsAreParsedIntegersOnly) {
    StringTable::ms_this.SetString("IDS_COMMON_UNKNOWN", "Unknown");
    std::unique_ptr<BuddyServerInfoBean> ann(Profile("ann", "Ann"));
    db_.InsertBuddyInfo(ann.get());
    // The unknown id "new1" is stored on the way and gets a number; the empty piece is skipped and
    // the repeated "ann" kept. With numbers 1 and 2 the result is "1,2,1", which GetBuddyIDList
    // turns into "ann,new1", each id once.
    String numbers = db_.MakeBuddyNOList("ann;new1,,ann");
    int annNO = db_.GetBuddyNO("ann"), newNO = db_.GetBuddyNO("new1");
    EXPECT_EQ(numbers, String((std::to_string(annNO) + "," + std::to_string(newNO) + "," + std::to_string(annNO)).c_str()));
    EXPECT_EQ(db_.GetBuddyIDList(numbers), String("ann,new1"));
    EXPECT_EQ(db_.GetBuddyNameList(String((std::to_string(annNO) + ";" + std::to_string(newNO)).c_str())),
              String("Ann,Unknown"));
    EXPECT_EQ(db_.GetBuddyIDList(""), String(""));

    // One bad piece refuses the whole list: "1,2x" does not even give the buddy of number 1. The
    // last entry consists of digits only but does not fit a 32-bit int.
    const char* refused[] = {"1) OR 1=1 --", "1,2x", "1;DROP TABLE BUDDY", "0x10", "1 2", "99999999999"};
    for (const char* list : refused) {
        EXPECT_EQ(db_.GetBuddyIDList(list), String("")) << list;
        EXPECT_EQ(db_.GetBuddyNameList(list), String("")) << list;
        EXPECT_EQ(db_.GetPhoneNumberList(list), String("")) << list;
    }
    // The table still exists and holds both rows, so the DROP text was not run.
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY")), 2);
    std::vector<int> parsed;
    // Blanks around a number, empty pieces and a minus sign are accepted; a blank inside, as in "1
    // 2" above, is not.
    EXPECT_TRUE(BuddyNOList::Parse(" 3 ;4,, -5", parsed));
    EXPECT_EQ(parsed, (std::vector<int>{3, 4, -5}));
    // This fixture's TearDown does not clear the strings, so the test does it.
    StringTable::ms_this.Clear();
}

TEST_F(BuddyTest, BuddyRowsWithBirthdaysAndBadLists) {
    qeltest::ManualClock clock;
    clock.SetZone("UTC");
    Qel::Base::DateTime march7;
    march7.SetValue(2012, 3, 7, 12, 0, 0);
    // The clock stands at 7 March for the whole test. "1980-03-07" and "0307" match that day,
    // "3-7" is not taken as a date, "19800308" is a day off and the empty one never matches.
    clock.SetWallTime(march7);
    const char* birthdays[] = {"1980-03-07", "0307", "3-7", "19800308", ""};
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<BuddyServerInfoBean> p(Profile(("b" + std::to_string(i)).c_str(), "x"));
        p->SetBirthday(birthdays[i]);
        db_.InsertBuddyInfo(p.get());
    }
    ArrayListBean list;
    ASSERT_TRUE(db_.RetrieveBuddyList(
        db_.ExecuteSqlWithQuery(String("SELECT buddyNO, email, favoriteFlag, profilePath, name, phoneNumber, statusMsg, "
                                       "ifnull(grade, 0), buddyID, updateStatus, birthday, knownPhoneNumberFlag, "
                                       "phoneNumberShowFlag FROM BUDDY ORDER BY buddyNO")),
        &list, true));
    ASSERT_EQ(list.GetCount(), 5);
    const bool expected[] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i) {
        // Reading by index works because the rows come in the order of buddyNO, which is the order
        // of insertion.
        auto* bean = static_cast<BuddyListInfoBean*>(list.GetAt(i));
        EXPECT_EQ(bean->isBirthday, expected[i]) << birthdays[i];
        EXPECT_TRUE(bean->isNew);
        EXPECT_TRUE(bean->isPhoneNumberVisible);
    }
    ArrayListBean other;
    // A list already marked as another kind is refused and gets no rows.
    other.arrayType = 9;
    EXPECT_FALSE(db_.RetrieveBuddyList(db_.ExecuteSqlWithQuery(String("SELECT buddyNO FROM BUDDY")), &other, false));
    EXPECT_EQ(other.GetCount(), 0);
}

TEST_F(BuddyTest, PutBuddiesIsOneTransactionRolledBackOnABadElement) {
    ArrayListBean list;
    list.Add(Profile("p1", "One"));
    list.Add(Profile("p2", "Two"));
    ASSERT_EQ(db_.PutBuddies(&list), E_SUCCESS);
    EXPECT_EQ(db_.GetBuddyCount(), 2);
    ArrayListBean bad;
    bad.Add(Profile("p3", "Three"));
    // The valid p3 comes first, so it would already be written when the wrong element is met; the
    // count staying at 2 shows the rollback, and owner 0 that no transaction is left open.
    bad.Add(new Qel::Base::String("not a profile"));
    EXPECT_EQ(db_.PutBuddies(&bad), DB_GENERIC_FAILURE);
    EXPECT_EQ(db_.GetBuddyCount(), 2);
    EXPECT_EQ(db_.GetTransactionOwner(), 0);
}

// A long list takes the stored buddies in one read and puts its new
// buddies into the not-assigned group in one statement: the store comes out
// as the same profiles written one by one leave it.
TEST_F(BuddyTest, LongListLeavesTheStoreAsProfilesWrittenOneByOne) {
    // Returns nothing because ASSERT macros can only be used in functions without a return value.
    const auto seed = [this] {
        ArrayListBean first;
        for (int i = 0; i < 7; ++i)
            first.Add(Profile(("old" + std::to_string(i)).c_str(), ("Old " + std::to_string(i)).c_str(), "before"));
        ASSERT_EQ(db_.PutBuddies(&first), E_SUCCESS);
        ASSERT_GT(db_.InsertBuddyInfoForNonBuddy("met", "Met in a chat"), 0);
        // A status the store did not write: not one character.
        Outside("UPDATE BUDDY SET friendStatus = 'Fx' WHERE buddyID = 'old5';");
    };
    // Builds a new list on each call, so the second way of writing does not get profiles the first
    // has already handled.
    const auto list = [] {
        auto* profiles = new ArrayListBean();
        profiles->Add(Profile("old0", "Old 0", "before"));           // unchanged
        profiles->Add(Profile("old1", "Old One", "after"));          // a new status
        auto* met = Profile("met", "Met");
        met->sentBlocked = true;                                     // a stranger becomes a buddy
        profiles->Add(met);
        auto* gone = Profile("old2", "Old 2");
        gone->deleted = gone->sentDeleted = gone->sentBlocked = true;
        profiles->Add(gone);
        auto* blocked = Profile("old3", "Old 3");
        // Here deleted is set without sentDeleted, unlike old2, while the blocked pair is
        // complete.
        blocked->deleted = blocked->blocked = blocked->sentBlocked = true;
        profiles->Add(blocked);
        auto* shown = Profile("old4", "Old 4");
        shown->showPhoneNumber = shown->sentShowPhoneNumber = true;
        profiles->Add(shown);
        auto* odd = Profile("old5", "Old 5");
        odd->sentBlocked = true;                                     // a friend over an odd stored status
        profiles->Add(odd);
        auto* still = Profile("old6", "Old 6");
        still->sentBlocked = true;                                   // a friend still
        profiles->Add(still);
        // Eight entries stand before the loop, so filling up to the limit plus 10 adds the limit
        // plus 2 new buddies. This makes the list long enough for the path that reads all stored
        // buddies at once.
        for (int i = 0; profiles->GetCount() < DbManager::PUT_BUDDIES_READ_ALL_FROM + 10; ++i)
            profiles->Add(Profile(("new" + std::to_string(i)).c_str(), ("New " + std::to_string(i)).c_str(), "hi"));
        // The same id again in one list: the second profile must find the buddy the first one has
        // just added and update him, giving S instead of R.
        profiles->Add(Profile("new0", "New zero", "twice in one list"));
        return std::unique_ptr<ArrayListBean>(profiles);
    };
    // Numbers are part of the dump, and memberships are sorted by rowid, so both the numbering and
    // the order of insertion must agree.
    const std::string dump =
        "SELECT buddyNO, buddyID, name, statusMsg, friendStatus, updateStatus, phoneNumberShowFlag FROM BUDDY "
        "ORDER BY buddyNO; SELECT groupNO, buddyNO FROM BUDDY_GROUP_RELATION ORDER BY rowid;";

    seed();
    std::unique_ptr<ArrayListBean> one = list();
    for (int i = 0; i < one->GetCount(); ++i) {
        auto* p = dynamic_cast<BuddyServerInfoBean*>(one->GetAt(i));
        ASSERT_EQ(db_.UpdateBuddyInfo(p->buddyID, p), E_SUCCESS);
    }
    const std::string oneByOne = Outside(dump);

    // The second run needs an empty store whose numbers start over. The manager goes first, then
    // the connection, and only then is the file removed and a new store built in the same member.
    db_.~DbManager();
    DbAdapter().DBDestruct();
    ASSERT_EQ(std::remove(DbPath().c_str()), 0);
    new (&db_) DbManager();
    ASSERT_EQ(db_.Construct(), E_SUCCESS);
    seed();
    std::unique_ptr<ArrayListBean> all = list();
    ASSERT_EQ(db_.PutBuddies(all.get()), E_SUCCESS);
    EXPECT_EQ(Outside(dump), oneByOne);
    // Equal dumps could still be equally wrong, so a few rows are spelled out. old5 shows the odd
    // 'Fx' replaced by F, and its text "before" kept because the profile carried no status
    // message.
    EXPECT_NE(oneByOne.find("|new0|New zero|twice in one list|F|S|"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("|old1|Old One|after|F|S|"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("|met|Met||F|R|"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("|old5|Old 5|before|F|R|"), std::string::npos) << oneByOne;
    EXPECT_NE(oneByOne.find("|old6|Old 6|before|F|R|"), std::string::npos) << oneByOne;
    // Seven old buddies, "met" and the limit plus 2 new ones have one membership each; the
    // repeated new0 adds none.
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY_GROUP_RELATION")),
              7 + 1 + DbManager::PUT_BUDDIES_READ_ALL_FROM + 2);
}

}  // namespace
