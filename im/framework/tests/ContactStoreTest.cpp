// The contact store: the statements as case tables, list refreshes, the
// sign-in presence reset, LIKE searches with the user's own wildcards, and
// what a full disk refuses kept in memory.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullStorage.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/StoreDatabase.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

namespace {

struct Person {
    const char* id;
    const char* nick;
    int presence;
    const char* group;
    bool onList;
};

void Save(ContactModel& model, const Person& p)
{
    std::unique_ptr<Contact> c(model.CreateContact());
    c->SetContactId(IMString(p.id));
    c->SetUserName(IMString(p.id));
    c->SetNickName(IMString(p.nick));
    c->SetPresenceType(p.presence);
    c->SetGroupName(IMString(p.group));
    c->SetOnBuddyList(p.onList);
    model.SaveOrUpdate(c.get());
}

std::string Ids(ArrayList* list)
{
    std::unique_ptr<ArrayList> owned(list);
    if (!owned) return "null";
    std::string out;
    for (int i = 0; i < owned->GetCount(); ++i) {
        if (i) out += ",";
        out += static_cast<Contact*>(owned->GetAt(i))->GetContactId().ToUtf8();
    }
    owned->RemoveAll(true);
    return out;
}

}  // namespace

TEST_F(StoreTest, ContactRecordsRoundTrip)
{
    OpenStores();
    ContactModel& model = *ContactModel::GetInstance();
    std::unique_ptr<Contact> c(model.CreateContact());
    c->SetContactId(IMString("obrien"));
    c->SetUserName(IMString("O'Brien"));
    c->SetDeviceType(3);
    c->SetIsBlocked(true);
    c->SetCustomMessage(IMString("at work"));
    model.SaveOrUpdate(c.get());
    // An empty nickname is stored as the user name; a mobile device as 1.
    EXPECT_EQ("O'Brien|1|1", Sql("/Home/yahoocontacts.db", "SELECT displayname, isMobile, isblocked FROM ContactTable1"));
    std::unique_ptr<Contact> back(model.GetContactById(IMString("obrien")));
    ASSERT_TRUE(back);
    EXPECT_EQ("O'Brien", back->GetNickName().ToUtf8());
    EXPECT_EQ(1, back->GetDeviceType());
    EXPECT_TRUE(back->GetIsBlocked());
    EXPECT_EQ("at work", back->GetCustomMessage().ToUtf8());
    std::unique_ptr<Contact> byName(model.GetContactByUsername(IMString("O'Brien")));
    EXPECT_TRUE(byName);

    // Saving the same id again updates its row.
    c->SetNickName(IMString("Pat"));
    model.SaveOrUpdate(c.get());
    EXPECT_EQ("1|Pat", Sql("/Home/yahoocontacts.db", "SELECT COUNT(*), MAX(displayname) FROM ContactTable1"));
    EXPECT_EQ(nullptr, model.GetContactById(IMString("")));
}

TEST_F(StoreTest, ContactQueriesByPresenceAndGroup)
{
    OpenStores();
    ContactModel& model = *ContactModel::GetInstance();
    const Person people[] = {{"a", "Zed", 0, "work", true},    {"b", "Amy", 0, "work", true},  {"c", "Bob", 2, "work", true},
                             {"d", "Cat", 999, "work", true},  {"e", "Dan", -1, "work", true}, {"f", "Eve", -2, "work", true},
                             {"g", "Gus", 0, "home", true},    {"h", "Hal", 0, "work", false}};
    for (const Person& p : people) Save(model, p);
    EXPECT_EQ("b,a,c,d", Ids(model.GetAllSortedContactsInGroup(String("work"), false)));
    EXPECT_EQ("b,a,c,d,e,f", Ids(model.GetAllSortedContactsInGroup(String("work"), true)));
    EXPECT_EQ(6, model.GetNumOfContactsInGroup(String("work")));
    EXPECT_EQ(4, model.GetNumOfOnlineContactsInGroup(String("work")));
    EXPECT_EQ(7, model.GetNumContacts());
    EXPECT_EQ("", Ids(model.GetAllSortedContactsInGroup(String("nobody"), true)));
}

TEST_F(StoreTest, SearchMatchesUserNameOrDisplayNameAndEscapesWildcards)
{
    OpenStores();
    ContactModel& model = *ContactModel::GetInstance();
    const Person people[] = {{"joanna1", "Joanna", 0, "g", true}, {"ann_b", "Zoe", 2, "g", true},
                             {"pct", "100%", 0, "g", true},       {"under", "a_b", -1, "g", true},
                             {"plain", "axb", -1, "g", true}};
    for (const Person& p : people) Save(model, p);
    struct Case { const char* text; bool offline; const char* ids; };
    const Case cases[] = {{"ann", true, "joanna1,ann_b"}, {"%", true, "pct"},   {"_", true, "ann_b,under"},
                          {"a_b", true, "under"},         {"a_b", false, "null"}, {"nothing", true, "null"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.ids, Ids(model.GetAllContactsStartingWith(String(c.text), c.offline)));
    }
}

TEST_F(StoreTest, ListRefreshRemovesOnlyAfterACompletedRefresh)
{
    OpenStores();
    ContactModel& model = *ContactModel::GetInstance();
    for (const Person& p : {Person{"a", "A", 0, "g", true}, Person{"b", "B", 0, "g", true}, Person{"c", "C", 0, "g", true}})
        Save(model, p);

    // A failed refresh resets the marks: every contact stays.
    model.BeginContactListRefresh();
    EXPECT_TRUE(model.GetContactListRefreshing());
    EXPECT_TRUE(model.ReSetColumn(true, 1));
    Save(model, {"a", "A", 0, "g", true});
    model.OnContactListRefreshFailed(42, IMString("timeout"));
    EXPECT_FALSE(model.GetContactListRefreshing());
    EXPECT_EQ("a|0\nb|0\nc|0", Sql("/Home/yahoocontacts.db", "SELECT userid, isdeleted FROM ContactTable1 ORDER BY userid"));

    // A completed one removes the rows it did not see again.
    model.BeginContactListRefresh();
    model.ReSetColumn(true, 1);
    Save(model, {"a", "A", 0, "g", true});
    Save(model, {"b", "B", 0, "g", true});
    model.OnContactListRefreshed();
    EXPECT_EQ("a\nb", Sql("/Home/yahoocontacts.db", "SELECT userid FROM ContactTable1 ORDER BY userid"));

    // The blocked-list flags move alone.
    model.BeginBlockedListRefresh();
    EXPECT_TRUE(model.GetBlockedListRefreshing());
    EXPECT_FALSE(model.GetContactListRefreshing());
    model.OnBlockedListRefreshFailed(1, IMString());
    EXPECT_FALSE(model.GetBlockedListRefreshing());
}

TEST_F(StoreTest, SignInPresenceResetKeepsUnknownRows)
{
    OpenStores();
    ContactModel& model = *ContactModel::GetInstance();
    for (const Person& p : {Person{"a", "A", 0, "g", true}, Person{"b", "B", 2, "g", true},
                            Person{"c", "C", 999, "g", true}, Person{"d", "D", -2, "g", true}}) {
        Save(model, p);
    }
    Sql("/Home/yahoocontacts.db", "UPDATE ContactTable1 SET isbusy=1");
    model.ClearPresenceInfoForAllUsers();
    EXPECT_EQ("a|-1|0\nb|-1|0\nc|-1|0\nd|-2|1",
              Sql("/Home/yahoocontacts.db", "SELECT userid, presencetype, isbusy FROM ContactTable1 ORDER BY userid"));
}

TEST_F(StoreTest, UnavailableModelGivesItsUnavailableValues)
{
    OpenStores();
    ContactModel& model = *ContactModel::GetInstance();
    Save(model, {"a", "A", 0, "g", true});
    ContactModel::Lock().Drop();
    EXPECT_EQ(-1, model.GetNumContacts());
    EXPECT_EQ(nullptr, model.GetAllContacts());
    EXPECT_FALSE(model.DeleteDatabase());
    ContactModel::Lock().Create();
    EXPECT_EQ(1, model.GetNumContacts());
    std::unique_ptr<Contact> a(model.GetContactById(IMString("a")));
    EXPECT_TRUE(model.DeleteContactCascading(a.get()));
    EXPECT_EQ(0, model.GetNumContacts());
}

// Run on a file-size limit and on a really full disk.
class FullStorageStoreTest : public StoreTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

// The contacts and groups a full storage refuses are kept in memory (read
// and changed there, the user told once) and written to their files once
// there is room (asked by the owner, or by a change of the store's own once
// the pause after the last try went by, here none), whether the store was
// made before or not yet; a restart finds them stored.
TEST_P(FullStorageStoreTest, ContactsAndGroupsAFullStorageRefusesAreKeptAndStoredOnceThereIsRoom)
{
    qeltest::FullStorage storage(GetParam(), Root());
    struct Case {
        bool madeBefore;
        bool byOwnChange;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << (c.madeBefore ? "a store made before" : "a store not made yet")
                                        << (c.byOwnChange ? ", stored by its own change" : ", stored when asked"));
        StoreDatabase::SetHeldRetryPauseForTests(std::chrono::milliseconds(c.byOwnChange ? 0 : 30000));
        OpenStores();
        std::vector<bool> told;
        StoreDatabase::SetHeldListener([&](bool held) { told.push_back(held); });
        ContactModel& contacts = *ContactModel::GetInstance();
        GroupModel& groups = *GroupModel::GetInstance();
        if (c.madeBefore) Save(contacts, {"ann", "Ann", 0, "Friends", true});
        const std::string before = c.madeBefore ? "ann,bob,cyd" : "bob,cyd";
        {
            storage.Fill();
            Save(contacts, {"bob", "Bob", 0, "Friends", true});
            Save(contacts, {"cyd", "Cyd", -1, "Work", true});
            std::unique_ptr<Group> group(groups.CreateGroup());
            group->SetGroupId(IMString("Friends"));
            group->SetGroupName(IMString("Friends"));
            groups.SaveOrUpdate(group.get());
            // Shown from memory: every row, changes made there too.
            EXPECT_EQ(before, Ids(contacts.GetAllContacts()));
            Save(contacts, {"cyd", "Cyd W.", 0, "Work", true});
            std::unique_ptr<Contact> cyd(contacts.GetContactById(IMString("cyd")));
            ASSERT_TRUE(cyd);
            EXPECT_EQ("Cyd W.", cyd->GetNickName().ToUtf8());
            EXPECT_EQ(1, groups.GetNumGroups());
            contacts.StoreHeldRows();   // still no room: kept
            EXPECT_EQ(before, Ids(contacts.GetAllContacts()));
            storage.Empty();
        }
        EXPECT_EQ(c.madeBefore ? "1" : "", Sql("/Home/yahoocontacts.db", "SELECT count(*) FROM ContactTable1"));
        EXPECT_EQ((std::vector<bool>{true, true}), told) << "one report a store";
        if (c.byOwnChange) Save(contacts, {"dee", "Dee", 0, "Work", true});
        else contacts.StoreHeldRows();
        groups.StoreHeldRows();
        EXPECT_EQ((std::vector<bool>{true, true, false, false}), told);
        std::string all = c.madeBefore ? "ann|Ann\nbob|Bob\ncyd|Cyd W." : "bob|Bob\ncyd|Cyd W.";
        if (c.byOwnChange) all += "\ndee|Dee";
        EXPECT_EQ(all, Sql("/Home/yahoocontacts.db", "SELECT userid, displayname FROM ContactTable1 ORDER BY userid"));
        EXPECT_EQ("Friends", Sql("/Home/yahoogroups.db", "SELECT groupid FROM grouptable1"));
        // Stored: changes go to the file again; a restart finds every row.
        Save(contacts, {"eve", "Eve", 0, "Work", true});
        EXPECT_EQ("1", Sql("/Home/yahoocontacts.db", "SELECT count(*) FROM ContactTable1 WHERE userid='eve'"));
        StoreDatabase::SetHeldListener(nullptr);
        OpenStores();
        EXPECT_EQ(before + (c.byOwnChange ? ",dee,eve" : ",eve"), Ids(ContactModel::GetInstance()->GetAllContacts()));
        EXPECT_EQ(1, GroupModel::GetInstance()->GetNumGroups());
        ContactModel::GetInstance()->DeleteDatabase();
        GroupModel::GetInstance()->DeleteDatabase();
        CloseStores();
    }
    StoreDatabase::SetHeldRetryPauseForTests(std::chrono::milliseconds(30000));
}

// A list saved whole goes in one transaction; when the storage refuses it
// (at its first change: nothing can be written; or, under a file-size
// limit, at its commit: the file may not grow) every contact of it is kept
// in memory with its own values and the whole list is stored once there is
// room.
TEST_P(FullStorageStoreTest, AListSavedWholeIsKeptWholeWhenTheStorageRefusesIt)
{
    qeltest::FullStorage storage(GetParam(), Root());
    struct Case {
        const char* how;
        bool madeBefore;
        bool fileMayNotGrow;   // else nothing can be written
    };
    for (const Case& c : {Case{"a store not made yet, nothing written", false, false},
                          Case{"a store made, nothing written", true, false},
                          Case{"a store made, the file may not grow", true, true}}) {
        SCOPED_TRACE(c.how);
        // A full disk takes no byte anywhere: growth is a file-size limit's.
        if (c.fileMayNotGrow && GetParam() == qeltest::FullStorageKind::FULL_DISK) continue;
        OpenStores();
        ContactModel& contacts = *ContactModel::GetInstance();
        if (c.madeBefore) Save(contacts, {"ann", "Ann", 0, "Friends", true});
        std::vector<std::unique_ptr<Contact>> list;
        std::string expected = c.madeBefore ? "ann|Ann" : "";
        for (int i = 0; i < 40; ++i) {
            std::string id = "c" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            list.emplace_back(contacts.CreateContact());
            list.back()->SetContactId(IMString(id.c_str()));
            list.back()->SetUserName(IMString(id.c_str()));
            list.back()->SetNickName(IMString(("Nick " + id).c_str()));
            list.back()->SetOnBuddyList(true);
            expected += (expected.empty() ? "" : "\n") + id + "|Nick " + id;
        }
        std::vector<Contact*> rows;
        for (const auto& contact : list) rows.push_back(contact.get());
        const std::string query = "SELECT userid, displayname FROM ContactTable1 ORDER BY userid";
        {
            std::error_code ignored;
            std::unique_ptr<qeltest::FileSizeLimit> growth;
            if (c.fileMayNotGrow)
                growth = std::make_unique<qeltest::FileSizeLimit>(
                    std::filesystem::file_size(HomeFile("/Home/yahoocontacts.db"), ignored));
            else
                storage.Fill();
            contacts.SaveAll(rows);
            std::unique_ptr<Contact> last(contacts.GetContactById(IMString("c39")));
            ASSERT_TRUE(last) << "the list was lost";
            EXPECT_EQ("Nick c39", last->GetNickName().ToUtf8());
            EXPECT_EQ(c.madeBefore ? 41 : 40, contacts.GetNumContacts());
            storage.Empty();
        }
        EXPECT_EQ(c.madeBefore ? "ann|Ann" : "", Sql("/Home/yahoocontacts.db", query));
        contacts.StoreHeldRows();
        EXPECT_EQ(expected, Sql("/Home/yahoocontacts.db", query));
        contacts.DeleteDatabase();
        CloseStores();
    }
}

QELTEST_ON_EACH_FULL_STORAGE(FullStorageStoreTest);
