// Friend recommendation: the reply parser on a table of buddyListRes
// documents, each also counted with xmllint's XPath; the request text the
// content-service emulator received (read with python3's xml.etree); the
// adapter end to end in contact and Facebook mode with the user, known
// users, sent requests and sorting; an error page, a busy exchange and
// nothing to upload.

#include "content/tests/PelagoServiceTestSupport.h"

#include "Qel/Social/Addressbook.h"
#include "Qel/Social/ContactValues.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "buddy/BuddyListXmlPageParser.h"
#include "buddy/BuddyManager.h"
#include "buddy/BuddyServiceAdapter.h"

using Qel::Base::String;
using namespace Qel::Social;
using namespace Qel::Social::Services;

namespace {

std::string Info(const std::string& inner) { return "<buddyInfo>" + inner + "</buddyInfo>"; }

std::string Reply(const std::string& infos)
{
    return "<buddyListRes><pageNo>1</pageNo><countPerPage>32</countPerPage><buddyList>" + infos +
           "</buddyList></buddyListRes>";
}

}  // namespace

class BuddyRecommendationTest : public PelagoServiceTest {
protected:
    // The adapter's users as "id:name:index:sent" texts, in list order.
    static std::vector<std::string> Users(BuddyServiceAdapter& adapter)
    {
        std::vector<std::string> out;
        for (const auto& u : adapter.GetBuddyRecommendationList())
            out.push_back(u->GetUserId().ToUtf8() + ":" + u->GetUserName().ToUtf8() + ":" +
                          std::to_string(u->GetIndex()) + (u->IsRequestSent() ? ":sent" : ""));
        return out;
    }
    // One exchange: request, reply text handed back as the request screen does.
    static void Exchange(BuddyServiceAdapter& adapter, FormMain& form)
    {
        int replies = EventCount(form, 9961), ready = EventCount(form, 9813);
        ASSERT_EQ(adapter.RequestBuddyRecommendationList(), E_SUCCESS);
        ASSERT_TRUE(WaitFor(form, 9961, replies + 1));
        String text;
        adapter.GetHttpCommandManager().GetResponseString(text);
        adapter.LoadBuddyRecommendationLIstFromString(text);
        EXPECT_EQ(EventCount(form, 9813), ready + 1);
        EXPECT_FALSE(adapter.IsProgressingBuddyRecommendationList());
    }
    static void AddContacts(int count)
    {
        Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        for (int i = 1; i <= count; ++i) {
            Contact contact;
            contact.AddEmail(Email(EMAIL_TYPE_PERSONAL, String::FromUtf8("p" + std::to_string(i) + "@x.org")));
            if (i == 1) contact.AddEmail(Email(EMAIL_TYPE_WORK, String(L"a&b<c>@x.org")));
            ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
        }
    }
};

TEST_F(BuddyRecommendationTest, ParserReadsEveryFixtureAsXPathDoes)
{
    // dropped: buddyInfo elements the parser leaves out (not app users, bad indexes).
    struct Case { std::string name, document; std::vector<std::string> users; int dropped; bool parsed; };
    const std::vector<Case> cases = {
        {"plain", Reply(Info("<userID>u1</userID><userName>Ann</userName><index>3</index><loginID>a@x</loginID>")),
         {"u1:Ann:3"}, 0, true},
        {"not app users", Reply(Info("<userID>u1</userID><isAppUser>N</isAppUser>") +
                                Info("<userID>u2</userID><isAppUser>n</isAppUser>") +
                                Info("<userID>u3</userID><isAppUser>Y</isAppUser>") + Info("<userID>u4</userID>")),
         {"u3::0", "u4::0"}, 2, true},
        {"indexes", Reply(Info("<userID>u1</userID><index>x1</index>") + Info("<userID>u2</userID><index>-7</index>") +
                          Info("<userID>u3</userID>")),
         {"u2::-7", "u3::0"}, 1, true},
        {"names twice, comments, other children",
         Reply(Info("<userID>u</userID><!-- c --><userName>A</userName><photoImgURL>http://p</photoImgURL>"
                    "<userName>B</userName><extra>x</extra>")),
         {"u:AB:0"}, 0, true},
        {"nested root", "<wrap>" + Reply(Info("<userID>w</userID>")) + "</wrap>", {"w::0"}, 0, true},
        {"empty list", Reply(""), {}, 0, true},
        {"other root", "<other><buddyList>" + Info("<userID>x</userID>") + "</buddyList></other>", {}, 0, true},
        {"escaped", Reply(Info("<userID>u&amp;1</userID><userName><![CDATA[a<b]]></userName>")), {"u&1:a<b:0"}, 0,
         true},
        {"html", "<html><body>Internal error</body></html>", {}, 0, true},
        {"broken", "<buddyListRes><buddyList>", {}, 0, false},
        {"dtd", "<!DOCTYPE buddyListRes [<!ENTITY e \"x\">]>" + Reply(Info("<userID>&e;</userID>")), {}, 0, false},
    };
    BuddyListXmlPageParser parser;
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<BuddyX>> users;
        String error;
        EXPECT_EQ(parser.GetBuddyXList(String::FromUtf8(c.document), USER_SOURCE_CONTACT, users, error), c.parsed)
            << c.name;
        EXPECT_EQ(error.IsEmpty(), c.parsed) << c.name;
        std::vector<std::string> got;
        for (const auto& u : users)
            got.push_back(u->GetUserId().ToUtf8() + ":" + u->GetUserName().ToUtf8() + ":" + std::to_string(u->GetIndex()));
        EXPECT_EQ(got, c.users) << c.name;
        if (!c.parsed) continue;
        // The oracle: xmllint selects as many entries as the parser kept and dropped.
        WriteFile("reply.xml", c.document);
        std::string count = qeltest::RunShell("xmllint --nonet --xpath 'count(//buddyListRes/buddyList/buddyInfo)' '" +
                                              HostPath("reply.xml") + "'");
        EXPECT_EQ(count, std::to_string(c.users.size() + c.dropped)) << c.name;
    }
}

TEST_F(BuddyRecommendationTest, ContactsAreUploadedAndUsersRecommended)
{
    AddContacts(40);
    ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddUser("u3", "Cy"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddUser("u9", "Known"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddBuddy("u9"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddSentRequest("u3"), E_SUCCESS);
    StartService();
    ASSERT_TRUE(service->Control(
        "{\"buddies\": [{\"userID\": \"u2\", \"userName\": \"bob\", \"emails\": [\"p2@x.org\"]},"
        " {\"userID\": \"u3\", \"userName\": \"Alice\", \"emails\": [\"p3@x.org\"]},"
        " {\"userID\": \"user-1\", \"userName\": \"Me\", \"emails\": [\"p4@x.org\"]},"
        " {\"userID\": \"u5\", \"emails\": [\"p5@x.org\"]},"
        " {\"userID\": \"u9\", \"userName\": \"Known\", \"emails\": [\"p6@x.org\"]},"
        " {\"userID\": \"u40\", \"emails\": [\"p40@x.org\"]}]}"));
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(26, nullptr, -1, -1);
        BuddyManager& buddies = *app.GetBuddyManager();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return buddies.GetBuddies(String()).size() == 1; }));
        ASSERT_EQ(buddies.RequestSentBuddyRequestList(), E_SUCCESS);
        ASSERT_TRUE(WaitFor(form, 9800));
        ASSERT_EQ(app.GetPhoneBookImporter()->RequestContactBuddyList(), E_SUCCESS);
        BuddyServiceAdapter& adapter = *buddies.GetRecommendationAdapter();
        Exchange(adapter, form);
        EXPECT_EQ(EventCount(form, 9811), 1);
        // The user never appears; the sent request is marked; sorted by lower-cased name, id without one.
        EXPECT_EQ(Users(adapter), (std::vector<std::string>{"u3:Alice:3:sent", "u2:bob:2", "u9:Known:6", "u5::5"}));
        adapter.RemoveMyBuddyListFromBuddyRecommendationList();
        EXPECT_EQ(Users(adapter), (std::vector<std::string>{"u3:Alice:3:sent", "u2:bob:2", "u5::5"}));
        EXPECT_EQ(adapter.GetIndexInRecommendationBuddyList(String(L"u5")), 2);
        EXPECT_EQ(adapter.GetIndexInRecommendationBuddyList(String(L"u40")), -1);   // entry 40 was not uploaded
        // A contact-based reply replaces the users.
        ASSERT_TRUE(service->Control("{\"buddy_reply\": \"" + Reply(Info("<userID>u7</userID>")) + "\"}"));
        Exchange(adapter, form);
        EXPECT_EQ(Users(adapter), (std::vector<std::string>{"u7::0"}));
        EXPECT_EQ(adapter.GetNewAddedFacebookBuddyBasedRecCount(), 0);
    });
    // What went out: 32 entries in order, indexes 1-20 then 1-12, the texts escaped.
    EXPECT_EQ(service->Query("len([q for q in r[\"requests\"] if q[\"path\"].endswith(\"/buddy/list\") and not q[\"refused\"]])"),
              "2");
    std::string parse = "__import__(\"xml.etree.ElementTree\").etree.ElementTree.fromstring([q for q in r[\"requests\"] "
                        "if q[\"path\"].endswith(\"/buddy/list\")][0][\"body\"])";
    EXPECT_EQ(service->Query("len(" + parse + ".findall(\"userList/userInfo\"))"), "32");
    EXPECT_EQ(service->Query("[i.findtext(\"index\") for i in " + parse + ".findall(\"userList/userInfo\")][19:22]"),
              "['20', '1', '2']");
    EXPECT_EQ(service->Query(parse + ".findtext(\"userList/userInfo/email\")"), "p1@x.org^a&b<c>@x.org");
    EXPECT_EQ(service->Query("[q for q in r[\"requests\"] if q[\"path\"].endswith(\"/buddy/list\")][0][\"body\"]"
                             ".endswith(\"</userInfo></userList> </buddyListReq>\")"),
              "True");
}

TEST_F(BuddyRecommendationTest, FacebookRepliesAccumulate)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(SocialFixture::AddSnsFriend("facebook", "f" + std::to_string(i), "F", {"f" + std::to_string(i) + "@x"},
                                              {"555"}, ""),
                  E_SUCCESS);
    ASSERT_EQ(SnsGateway::SetSignedIn(String(L"facebook"), true), E_SUCCESS);
    StartService();
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(26, nullptr, -1, -1);
        BuddyServiceAdapter& adapter = *app.GetBuddyManager()->GetRecommendationAdapter();
        adapter.SetRecommendationBasedOnContact(false);
        // Nothing imported yet: ready at once, nothing sent.
        ASSERT_EQ(adapter.RequestBuddyRecommendationList(), E_SUCCESS);
        EXPECT_EQ(EventCount(form, 9813), 1);
        ASSERT_EQ(app.GetFacebookImporter()->RequestFacebookBuddyList(), E_SUCCESS);
        ASSERT_TRUE(WaitFor(form, 9808));
        ASSERT_TRUE(service->Control("{\"buddy_reply\": \"" + Reply(Info("<userID>a</userID>") + Info("<userID>b</userID>")) +
                                     "\"}"));
        Exchange(adapter, form);
        EXPECT_EQ(adapter.GetNewAddedFacebookBuddyBasedRecCount(), 2);
        ASSERT_TRUE(service->Control("{\"buddy_reply\": \"" + Reply(Info("<userID>b</userID>") + Info("<userID>c</userID>")) +
                                     "\"}"));
        Exchange(adapter, form);
        EXPECT_EQ(Users(adapter), (std::vector<std::string>{"a::0", "b::0", "c::0"}));
        EXPECT_EQ(adapter.GetNewAddedFacebookBuddyBasedRecCount(), 1);
        EXPECT_EQ(adapter.GetBuddyRecommendationList()[0]->GetSource(), USER_SOURCE_FACEBOOK);
        // An error page is still a reply: no users added, 9813.
        ASSERT_TRUE(service->Control("{\"misbehave_on\": {\"/buddy/list\": [\"500\"]}}"));
        Exchange(adapter, form);
        EXPECT_EQ(Users(adapter).size(), 3u);
        EXPECT_EQ(adapter.GetHttpCommandManager().GetStatusCode(), 500);
        // A second post while one runs is refused and sends nothing.
        ASSERT_EQ(adapter.GetHttpCommandManager().SendHttpPost(String(L"<buddyListReq/>")), E_SUCCESS);
        EXPECT_NE(adapter.GetHttpCommandManager().SendHttpPost(String(L"<buddyListReq/>")), E_SUCCESS);
        ASSERT_TRUE(WaitFor(form, 9961, 4));
    });
    EXPECT_EQ(service->Query("len([q for q in r[\"requests\"] if q[\"path\"].endswith(\"/buddy/list\")])"), "4");
}

TEST_F(BuddyRecommendationTest, AFailedExchangeIsReported)
{
    AddContacts(1);
    StartService();
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(26, nullptr, -1, -1);
        ASSERT_EQ(app.GetPhoneBookImporter()->RequestContactBuddyList(), E_SUCCESS);
        BuddyServiceAdapter& adapter = *app.GetBuddyManager()->GetRecommendationAdapter();
        ASSERT_TRUE(service->Control("{\"misbehave_on\": {\"/buddy/list\": [\"close\"]}}"));
        ASSERT_EQ(adapter.RequestBuddyRecommendationList(), E_SUCCESS);
        EXPECT_TRUE(adapter.IsProgressingBuddyRecommendationList());
        ASSERT_EQ(adapter.RequestBuddyRecommendationList(), E_SUCCESS);   // running: 9811 again
        EXPECT_EQ(EventCount(form, 9811), 2);
        ASSERT_TRUE(WaitFor(form, 9960));
        EXPECT_FALSE(adapter.GetHttpCommandManager().IsBusy());
        // The screen clears the flag on the failure; contact mode with nothing to upload empties the users.
        adapter.SetProgressingBuddyRecommendationList(false);
        EXPECT_EQ(EventCount(form, 9961), 0);
    });
}
