// The buddy database: its schema (read with sqlite3), pages of friends with
// their new marks against the snapshot, unknown names, letter groups in a
// Korean and another locale, group members, profile writes, photo files
// and ids.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/Services/Buddy.h"
#include "Qel/Social/Services/Profile.h"
#include "buddy/BuddyManager.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

class BuddyManagerTest : public PelagoTest {
protected:
    void WithManager(const std::function<void(BuddyManager&)>& body)
    {
        WriteFile("Res/strings.ini", "IDS_COM_BODY_UNKNOWN=Unknown one\nIDS_COM_BODY_NEW=New\n");
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain&) {
            BuddyManager manager;
            body(manager);
        }), E_SUCCESS);
    }
    std::string Sql(const std::string& query)
    {
        return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_buddies.db3") + "' \"" + query + "\"");
    }
    static void Store(BuddyManager& m, const std::vector<std::pair<std::string, std::string>>& people)
    {
        std::vector<Buddy> buddies;
        for (const auto& p : people) buddies.emplace_back(String::FromUtf8(p.first), String::FromUtf8(p.second));
        BuddyManager::Profiles list;
        for (const Buddy& b : buddies) list.push_back(&b);
        list.push_back(nullptr);   // an empty slot is skipped
        EXPECT_EQ(m.InsertOrReplaceBuddiesToDB(list), E_SUCCESS);
    }
    static std::vector<std::string> Titles(BuddyManager& m)
    {
        std::vector<String> titles;
        m.GetBuddyCategory(titles);
        std::vector<std::string> out;
        for (const String& t : titles) out.push_back(t.ToUtf8());
        return out;
    }
};

TEST_F(BuddyManagerTest, FriendsPagesAndNewMarks)
{
    WithManager([&](BuddyManager& m) {
        Store(m, {{"u1", "Ann"}, {"u2", ""}, {"u3", "N/A N/A"}});
        // The snapshot of a refresh decides who stays or becomes new.
        m.SetAllBuddiesNotNew();
        ASSERT_EQ(m.LoadBuddyItemModelsFromDB(m.Snapshot()), E_SUCCESS);
        ASSERT_EQ(m.Snapshot().size(), 3u);
        Store(m, {{"u1", "Ann"}, {"u4", "Dee"}});
        EXPECT_EQ(m.GetExistenceValue(String(L"u1")), 1);
        EXPECT_EQ(m.GetExistenceValue(String(L"u9")), 0);
        EXPECT_EQ(m.RefreshNewBuddyIdList(), E_SUCCESS);
        EXPECT_EQ(m.GetNewBuddyCount(), 1);
        EXPECT_TRUE(m.IsNewBuddy(String(L"u4")));
        String name;
        EXPECT_TRUE(m.UserIDtoUserName(String(L"u2"), name));
        EXPECT_EQ(name, String(L"Unknown one"));
        EXPECT_FALSE(m.UserIDtoUserName(String(L"x' OR '1'='1"), name));
        std::vector<String> ids;
        m.GetAllBuddyIds(ids);
        EXPECT_EQ(ids.size(), 4u);
        // Friends the refresh did not bring back are put back from the snapshot.
        m.DelBuddiesFromDB();
        EXPECT_EQ(m.SaveBuddyItemModelsToDB(m.Snapshot()), E_SUCCESS);
    });
    EXPECT_EQ(Sql("SELECT userid, appbuddy, fullname, ucfullname, isnew FROM buddies ORDER BY userid"),
              "u1|Y|Ann|ANN|0\nu2|Y|Unknown one|UNKNOWN ONE|0\nu3|Y|Unknown one|UNKNOWN ONE|0");
    std::string schema = Sql(".schema");
    for (const char* part : {"CREATE TABLE buddies", "buddies_ln", "buddies_ti", "CREATE TABLE qel_members",
                             "qel_members_ln", "CREATE TABLE facebook_buddies", "facebook_buddies_ln"})
        EXPECT_NE(schema.find(part), std::string::npos) << part;
}

TEST_F(BuddyManagerTest, LetterGroupsPerLocale)
{
    struct Case { std::string language; std::vector<std::string> titles; } cases[] = {
        {"kor", {"New", "\xE1\x84\x80", "A", "B", "#"}},
        {"eng", {"New", "A", "B", "#"}},
    };
    for (const Case& c : cases) {
        Qel::Host::DeviceProfile::Set("settings.Language", c.language);
        WithManager([&](BuddyManager& m) {
            m.DelBuddiesFromDB();
            // U+AE4C is a syllable of the initial consonant U+1101, folded to U+1100.
            Store(m, {{"k1", "\xEA\xB9\x8C\xEB\xA7\x88"}, {"a1", "alice"}, {"b1", "Bob"}, {"n1", "1st"}, {"x1", "&x"}});
            m.RefreshNewBuddyIdList();
            EXPECT_EQ(Titles(m), c.titles) << c.language;
            EXPECT_EQ(m.GetBuddies(String()).size(), 5u);
            auto b = m.GetBuddies(String(L"B"));
            ASSERT_EQ(b.size(), 1u);
            EXPECT_EQ(b[0]->userId, String(L"b1"));
            EXPECT_EQ(m.GetBuddies(String(L"New")).size(), 5u);   // everyone is new here
            m.SetAllBuddiesNotNew();
            m.RefreshNewBuddyIdList();
            EXPECT_TRUE(m.GetBuddies(String(L"New")).empty());
        });
    }
    Qel::Host::DeviceProfile::Set("settings.Language", "eng");
}

TEST_F(BuddyManagerTest, ProfilesPhotosAndMembers)
{
    WithManager([&](BuddyManager& m) {
        Store(m, {{"u1", "Ann"}});
        BasicProfile basic;
        basic.SetUserId(String(L"u1"));
        basic.SetValue(0, String(L"Ann Lee"));
        basic.SetValue(7, String(L"http://photos.example/u1.jpg"));
        ContactProfile contact;
        contact.SetUserId(String(L"u1"));
        contact.AddValue(CONTACT_PROFILE_PHONE_NUMBER, Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, String(L"111")));
        contact.AddValue(CONTACT_PROFILE_PHONE_NUMBER, Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, String(L"222")));
        EXPECT_EQ(m.UpdateBuddyProfilesToDB(&basic, nullptr, &contact, nullptr, nullptr), E_SUCCESS);
        basic.SetUserId(String(L"r1"));
        contact.SetUserId(String(L"r1"));
        EXPECT_EQ(m.InsertOrReplaceQelMemberProfilesToDB(&basic, nullptr, &contact, nullptr, nullptr), E_SUCCESS);
        EXPECT_EQ(m.InsertOrReplaceQelMemberProfilesToDB(nullptr, nullptr, nullptr, nullptr, nullptr), E_FAILURE);
        String url;
        m.GetBuddyProfilePhotoUrlFromDB(String(L"u1"), url);
        EXPECT_EQ(url, String(L"http://photos.example/u1.jpg"));
        m.GetQelMemberProfilePhotoUrlFromDB(String(L"nobody"), url);
        EXPECT_TRUE(url.IsEmpty());
        std::vector<String> members;
        m.GetAllQelMemberIds(members);
        EXPECT_EQ(members.size(), 1u);
        // The member photo comes before the contact photo; no file, no photo file read.
        std::unique_ptr<Qel::Graphics::Bitmap> none(m.GetBuddyOrQelMemberProfileImage(String(L"../u1")));
        EXPECT_EQ(none, nullptr);   // no default picture in this test's resources
    });
    EXPECT_EQ(Sql("SELECT fullname, ucfullname, hrefthumb, filepath, phonenum FROM buddies"),
              "Ann Lee|ANN LEE|http://photos.example/u1.jpg|/Home/P/u1_qel.jpg|111;222;");
    EXPECT_EQ(Sql("SELECT userid, phonenum FROM qel_members"), "r1|111;222");
}

TEST_F(BuddyManagerTest, TheApplicationMarksFriendsNotNewWhenItEnds)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        ASSERT_NE(app.GetBuddyManager(), nullptr);
        Store(*app.GetBuddyManager(), {{"u1", "Ann"}});
        EXPECT_EQ(Sql("SELECT isnew FROM buddies"), "1");
    }), E_SUCCESS);
    EXPECT_EQ(Sql("SELECT isnew FROM buddies"), "0");
}
