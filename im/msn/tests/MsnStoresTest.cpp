// The MSN build's stores, read back with sqlite3: the properties table of
// 13 columns without a token, written in one transaction (a write that
// fails between the delete and the insert keeps the old row); the contact
// lists that know the away presence (9) and leave out contacts marked
// deleted, with group names bound as values; and the push sender, kept
// whole in this build.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qel/Base/Collection/ArrayList.h"
#include "app/IMManager.h"
#include "build/BuildProfile.h"
#include "qeltest/QelTest.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

class MsnStoresTest : public qeltest::HostRootTest {
protected:
    void SetUp() override
    {
        HostRootTest::SetUp();
        SelectImBuild(kMsnBuild, nullptr);
    }
    void TearDown() override
    {
        ContactModel::DestroyInstance();
        PropertiesModel::DestroyInstance();
        SelectImBuild(kYahooBuild, nullptr);
        HostRootTest::TearDown();
    }
    std::string Sql(const char* file, const std::string& sql)
    {
        std::string out = qeltest::RunShell("sqlite3 '" + HostPath(std::string("Home/") + file) + "' \"" + sql + "\"");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    void Add(const char* id, const char* name, int presence, const char* group, bool deleted = false)
    {
        std::unique_ptr<Contact> c(ContactModel::GetInstance()->CreateContact());
        c->SetContactId(IMString(id));
        c->SetUserName(IMString(id));
        c->SetNickName(IMString(name));
        c->SetPresenceType(presence);
        c->SetGroupName(IMString(group));
        c->SetOnBuddyList(true);
        c->SetIsDeleted(deleted);
        ContactModel::GetInstance()->SaveOrUpdate(c.get());
    }
    std::string Names(Qel::Base::Collection::ArrayList* list)
    {
        std::string out;
        if (list == nullptr) return "null";
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* c = static_cast<Contact*>(list->GetAt(i));
            out += (out.empty() ? "" : ",") + c->GetUserName().ToUtf8();
        }
        list->RemoveAll(true);
        delete list;
        return out;
    }
};

TEST_F(MsnStoresTest, PropertiesHaveThirteenColumnsInOneTransaction)
{
    PropertiesModel& p = *PropertiesModel::GetInstance();
    String user("pat@lumora.example");
    p.SetUserName(user);
    String first("first"), second("second");
    p.SetCustomMessage(first);
    EXPECT_EQ(Sql("msnprop.db", "SELECT group_concat(name, ',') FROM pragma_table_info('PropertiesTable1')"),
              "username,password,isautosignin,isinvisible,issavepassword,showpicsorcontacts,alertsettings,"
              "isresetrequired,myprofilestate,isavailablestate,custommessage,ispushenabled,isappexited");
    EXPECT_EQ(Sql("msnprop.db", "SELECT COUNT(*), username, password, custommessage FROM PropertiesTable1"),
              "1|pat@lumora.example||first");   // no password while saving it is off
    Sql("msnprop.db", "CREATE TRIGGER refuse BEFORE INSERT ON PropertiesTable1 BEGIN SELECT RAISE(ABORT, 'full'); END;");
    p.SetCustomMessage(second);
    EXPECT_EQ(Sql("msnprop.db", "SELECT COUNT(*), custommessage FROM PropertiesTable1"), "1|first");
    Sql("msnprop.db", "DROP TRIGGER refuse;");
    // Read back whole after a restart.
    PropertiesModel::DestroyInstance();
    EXPECT_EQ(PropertiesModel::GetInstance()->GetUserName().ToUtf8(), "pat@lumora.example");
    EXPECT_EQ(PropertiesModel::GetInstance()->GetCustomMessage().ToUtf8(), "first");
}

TEST_F(MsnStoresTest, ListsKnowTheAwayPresenceAndHideDeletedContacts)
{
    Add("a@x", "Ann", -1, "friends");
    Add("b@x", "Bea", 9, "friends");
    Add("c@x", "Cid", 2, "friends");
    Add("d@x", "Dan", 0, "friends");
    Add("e@x", "Eve", 0, "friends", true);
    Add("q@x", "Quo", 9, "o'brien \"x\"");
    ContactModel& m = *ContactModel::GetInstance();
    EXPECT_EQ(Names(m.GetAllSortedContactsInGroup(String("friends"), false)), "d@x,c@x,b@x");
    EXPECT_EQ(Names(m.GetAllSortedContactsInGroup(String("friends"), true)), "d@x,c@x,b@x,a@x");
    // The deleted contact still counts as online; away counts too.
    EXPECT_EQ(m.GetNumOfOnlineContactsInGroup(String("friends")), 4);
    EXPECT_EQ(m.GetNumOfOnlineContactsInGroup(String("o'brien \"x\"")), 1);
    EXPECT_EQ(Names(m.GetAllSortedContactsInGroup(String("o'brien \"x\""), false)), "q@x");
    // The search lists away contacts between busy and offline ones.
    EXPECT_EQ(Names(m.GetAllContactsStartingWith(String(""), true)), "d@x,e@x,c@x,b@x,q@x,a@x");
}

}  // namespace

namespace {

TEST_F(MsnStoresTest, PushSenderKeepsItsWholeAddress)
{
    EXPECT_TRUE(IMManager::SetPushMessage(String("fr=alice@lumora.example\x01" "b=hello\x01")));
    EXPECT_EQ(IMManager::GetPushMessageUser().ToUtf8(), "alice@lumora.example");
    EXPECT_EQ(IMManager::GetPushMessage().ToUtf8(), "hello");
    // Without a sender or a message nothing is kept; an empty text clears.
    EXPECT_FALSE(IMManager::SetPushMessage(String("b=hello\x01")));
    EXPECT_FALSE(IMManager::SetPushMessage(String()));
    EXPECT_EQ(IMManager::GetPushMessageUser().ToUtf8(), "");
}

}  // namespace
