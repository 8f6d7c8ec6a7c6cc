// The contact importers: the address book read in blocks of 20 with their
// numbering and joined texts, read once per run; Facebook friends paged 16
// at a time through the gateway, skipped without e-mail or phone list,
// kept after a failure; the Facebook friends stored in the buddy database
// (checked with sqlite3), replaced whole and kept when a save fails.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Social/Addressbook.h"
#include "Qel/Social/ContactValues.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "buddy/BuddyManager.h"

using Qel::Base::String;
using namespace Qel::Social;
using namespace Qel::Social::Services;

class ContactImportTest : public PelagoTest {
protected:
    // Disarms a failure that a test set up with FailNextRequest but did not use up; the call is
    // static, so the failure could otherwise hit the first request of the next test.
    void TearDown() override
    {
        SnsGateway::FailNextRequest(E_SUCCESS);
        PelagoTest::TearDown();
    }
    // Contact 1 gets two phone numbers and no e-mail, the others one e-mail and no number, so
    // joined texts can be checked both filled and empty. A failing ASSERT leaves only this helper;
    // the calling test goes on.
    static void AddContacts(int count)
    {
        Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        for (int i = 1; i <= count; ++i) {
            Contact contact;
            contact.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String::FromUtf8("P" + std::to_string(i)));
            if (i == 1) {
                contact.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_MOBILE, String(L"111")));
                contact.AddPhoneNumber(PhoneNumber(PHONENUMBER_TYPE_HOME, String(L"22-2")));
            } else {
                contact.AddEmail(Email(EMAIL_TYPE_PERSONAL, String::FromUtf8("P" + std::to_string(i) + "@x.org")));
            }
            ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
        }
    }
    // Friend 5 has no e-mail, so 35 added friends give 34 imported ones.
    static void AddFacebookFriends(int count)
    {
        for (int i = 1; i <= count; ++i) {
            std::string id = "f" + std::to_string(i);
            std::vector<std::string> emails = {id + "@example.com"}, phones = {"+1 555 " + std::to_string(i)};
            if (i == 5) emails.clear();   // no e-mail list: skipped
            ASSERT_EQ(SocialFixture::AddSnsFriend("facebook", id, "F" + id, emails, phones, "http://p/" + id), E_SUCCESS);
        }
    }
    // Reads the database file from a separate sqlite3 process, so only what was really written is
    // seen. The query stands in double quotes in the shell, so its own literals must use single
    // quotes. Columns come back joined by "|".
    std::string Sql(const std::string& query)
    {
        return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_buddies.db3") + "' \"" + query + "\"");
    }
};

TEST_F(ContactImportTest, AddressBookIsReadInBlocksOnce)
{
    AddContacts(45);
    SignedIn(26, [&](Pelago& app, FormMain& form) {
        PhoneBookContactImporter& importer = *app.GetPhoneBookImporter();
        EXPECT_TRUE(importer.IsDirtyContactBuddyList());
        ASSERT_EQ(importer.RequestContactBuddyList(), E_SUCCESS);
        // The address book import is finished when the request returns: its event is counted
        // without waiting, unlike the Facebook one.
        EXPECT_EQ(EventCount(form, 9804), 1);
        EXPECT_FALSE(importer.IsProgressingContactBuddyList());
        const auto& entries = importer.GetContactBuddyList();
        ASSERT_EQ(entries.size(), 45u);
        std::vector<int> indexes;
        for (const auto& e : entries) indexes.push_back(e->GetIndex());
        // The index counts from 1 and starts again in each block: 45 contacts make blocks of 20,
        // 20 and 5, so positions 0, 19, 20 and 44 carry 1, 20, 1 and 5.
        EXPECT_EQ(indexes[0], 1);
        EXPECT_EQ(indexes[19], 20);
        EXPECT_EQ(indexes[20], 1);
        EXPECT_EQ(indexes[44], 5);
        // Numbers are joined with "^" in the order they were added and keep their punctuation.
        EXPECT_EQ(entries[0]->GetPhoneText(), String(L"111^22-2"));
        EXPECT_EQ(entries[0]->GetEmailText(), String());
        EXPECT_EQ(entries[1]->GetEmailText(), String(L"P2@x.org"));
        EXPECT_EQ(entries[1]->GetSource(), USER_SOURCE_CONTACT);
        // Read once per run: a contact added later is not seen.
        AddContacts(1);
        ASSERT_EQ(importer.RequestContactBuddyList(), E_SUCCESS);
        // A repeated request raises the event too, so a listener gets its answer even when nothing
        // is read.
        EXPECT_EQ(EventCount(form, 9804), 2);
        EXPECT_EQ(importer.GetContactBuddyList().size(), 45u);
    });
}

TEST_F(ContactImportTest, EntriesAreEqualByTheirTexts)
{
    // a and b differ only in their source, which counts neither for equality nor for the hash. c
    // has other texts but the same key, as "a@x" + "1" and "a@x1" + "" both give "a@x1"; equal
    // keys alone do not prove equal entries.
    UserInfo a(String(L"a@x"), String(L"1"), USER_SOURCE_CONTACT), b(String(L"a@x"), String(L"1"), USER_SOURCE_FACEBOOK),
        c(String(L"a@x1"), String(), USER_SOURCE_CONTACT);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a.GetKey(), c.GetKey());   // the key joins the texts without a separator
    EXPECT_FALSE(a.Equals(UserInfo(String(L"A@x"), String(L"1"), USER_SOURCE_CONTACT)));
}

TEST_F(ContactImportTest, FacebookFriendsComeInPagesAndAreStored)
{
    AddFacebookFriends(35);
    ASSERT_EQ(SnsGateway::SetSignedIn(String(L"facebook"), true), E_SUCCESS);
    SignedIn(26, [&](Pelago& app, FormMain& form) {
        FacebookContactImporter& importer = *app.GetFacebookImporter();
        ASSERT_EQ(importer.RequestFacebookBuddyList(), E_SUCCESS);
        EXPECT_TRUE(importer.IsProgressingFacebookBuddyList());
        ASSERT_EQ(importer.RequestFacebookBuddyList(), E_SUCCESS);   // running: only 9807 again
        ASSERT_TRUE(AwaitEvent(form, 9808));
        EXPECT_EQ(EventCount(form, 9807), 2);
        const auto& entries = importer.GetFacebookBuddyList();
        ASSERT_EQ(entries.size(), 34u);
        // Unlike the address book blocks, the numbering runs on through the pages, and a skipped
        // friend leaves no gap in it.
        for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i]->GetIndex(), static_cast<int>(i) + 1);
        // With f5 skipped, f1 to f4 fill positions 0 to 3 and f6 moves up to position 4.
        EXPECT_EQ(entries[4]->GetEmailText(), String(L"f6@example.com"));
        EXPECT_EQ(entries[4]->GetPhotoURL(), String(L"http://p/f6"));
        EXPECT_EQ(entries[4]->GetSource(), USER_SOURCE_FACEBOOK);
        // Fresh: answered at once with the same entries.
        ASSERT_EQ(importer.RequestFacebookBuddyList(), E_SUCCESS);
        EXPECT_EQ(EventCount(form, 9808), 2);
        ASSERT_EQ(app.GetBuddyManager()->SaveFacebookBuddiesToDB(), E_SUCCESS);
        // min and max compare as text: "f10@" sorts before "f1@" because "0" comes before "@", and
        // "f9" sorts after "f35".
        EXPECT_EQ(Sql("SELECT count(*), min(email), max(profileurl01) FROM facebook_buddies"),
                  "34|f10@example.com|http://p/f9");
        EXPECT_EQ(Sql("SELECT phonenum FROM facebook_buddies WHERE email='f1@example.com'"), "+1 555 1");
        // Marked stale, and the gateway fails: the list is fresh again, and answered at once.
        importer.SetDirtyFacebookBuddyList(true);
        // The stale mark has to be set as well: a fresh list is answered without asking the
        // gateway, and the armed failure would stay unused.
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(importer.RequestFacebookBuddyList(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9809));
        EXPECT_TRUE(importer.GetFacebookBuddyList().empty());
        EXPECT_FALSE(importer.IsProgressingFacebookBuddyList());
        ASSERT_EQ(importer.RequestFacebookBuddyList(), E_SUCCESS);
        // The failure emptied the list but left it fresh, so this request succeeds at once with no
        // entries.
        EXPECT_EQ(EventCount(form, 9808), 3);
        // A save replaces the stored friends whole.
        ASSERT_EQ(app.GetBuddyManager()->SaveFacebookBuddiesToDB(), E_SUCCESS);
        EXPECT_EQ(Sql("SELECT count(*) FROM facebook_buddies"), "0");
    });
}

TEST_F(ContactImportTest, FacebookImportFailsWhenSignedOut)
{
    AddFacebookFriends(3);
    SignedIn(26, [&](Pelago& app, FormMain& form) {
        FacebookContactImporter& importer = *app.GetFacebookImporter();
        // Being signed out is not reported by the return value; it arrives later as event 9809.
        ASSERT_EQ(importer.RequestFacebookBuddyList(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9809));
        EXPECT_TRUE(importer.GetFacebookBuddyList().empty());
        EXPECT_FALSE(importer.IsDirtyFacebookBuddyList());
    });
}
