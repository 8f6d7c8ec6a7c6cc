// The buddy manager's requests against the platform's buddy and profile
// services (the social fixture) and the image host: the chains the hub
// starts at the sign-in (friends, their profiles and photos; requesters,
// their profiles and photos; responses and their deletion), read back with
// sqlite3 and djpeg; friend requests sent, answered, cancelled and friends
// deleted one at a time with failures among them; a failed refresh; the
// refresh refused before the sign-in; the friend-request alarm.

#include <filesystem>

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "app/PelagoEvents.h"
#include "app/tests/PythonPeer.h"
#include "buddy/BuddyManager.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

class BuddyRequestsTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        host = std::make_unique<PythonPeer>(PELAGO_IMAGE_HOST, Root() + "/image-host.port", std::vector<std::string>{});
        ASSERT_GT(host->Port(), 0);
        ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
        struct Person { const char* id; const char* name; const char* photo; };
        for (const Person& p : {Person{"u2", "Bob", "/jpeg/120x90"}, Person{"u3", "alice", ""},
                                Person{"u4", "Dee", "/jpeg/40x40"}, Person{"u5", "Eve", ""}, Person{"u6", "Fay", ""},
                                Person{"u7", "Gus", ""}}) {
            ASSERT_EQ(SocialFixture::AddUser(p.id, p.name), E_SUCCESS);
            if (*p.photo) ASSERT_EQ(SocialFixture::SetProfileValue(p.id, 1, 7, "http://" + host->Address() + p.photo), E_SUCCESS);
        }
        ASSERT_EQ(SocialFixture::AddPhoneNumber("u2", 2, "111"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddPhoneNumber("u2", 2, "222"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddBuddy("u2"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddBuddy("u3"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddReceivedRequest("u4"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddReceivedRequest("u7"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddSentRequest("u5"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddReceivedResponse("u6"), E_SUCCESS);
    }
    void TearDown() override
    {
        SnsGateway::FailNextRequest(E_SUCCESS);
        host.reset();
        PelagoTest::TearDown();
    }
    std::string Sql(const std::string& query)
    {
        return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_buddies.db3") + "' \"" + query + "\"");
    }
    // Runs the body once the start-up chains have ended.
    void Settled(const std::function<void(Pelago&, FormMain&, BuddyManager&)>& body)
    {
        SignedIn(21, [&](Pelago& app, FormMain& form) {
            ASSERT_TRUE(AwaitEvent(form, 9980));
            ASSERT_TRUE(AwaitEvent(form, 10006));
            ASSERT_TRUE(AwaitEvent(form, 9734));
            body(app, form, *app.GetBuddyManager());
        });
    }
    std::unique_ptr<PythonPeer> host;
};

TEST_F(BuddyRequestsTest, TheSignInChainsFillTheDatabaseAndPhotos)
{
    Settled([&](Pelago&, FormMain& form, BuddyManager& m) {
        for (long id : {9721L, 9723L, 9976L, 9979L, 9727L, 10002L, 10005L})
            EXPECT_GE(EventCount(form, id), 1) << id;
        EXPECT_EQ(m.GetReceivedBuddyRequestCount(), 2);
        EXPECT_TRUE(m.IsExistInReceivedBuddyRequestList(String(L" u4 ")));
        EXPECT_FALSE(m.IsExistInReceivedBuddyRequestList(String(L"  ")));
        EXPECT_TRUE(m.GetReceivedBuddyResponseList().empty());   // deleted after loading
        EXPECT_FALSE(m.IsDirtyBuddyList());
        EXPECT_FALSE(m.IsProgressingDownloadBuddyPhotoUrls());
        EXPECT_EQ(m.GetNewBuddyCount(), 2);   // both seen for the first time, until the application ends
    });
    std::string photo = "http://" + host->Address() + "/jpeg/120x90";
    EXPECT_EQ(Sql("SELECT userid, fullname, ucfullname, hrefthumb, filepath, phonenum, isnew FROM buddies ORDER BY userid"),
              "u2|Bob|BOB|" + photo + "|/Home/P/u2_qel.jpg|111;222;|0\nu3|alice|ALICE||/Home/P/u3_qel.jpg||0");
    EXPECT_EQ(Sql("SELECT userid, fullname FROM qel_members ORDER BY userid"), "u4|Dee\nu7|Gus");
    EXPECT_TRUE(SocialFixture::GetReceivedResponses().empty());
    // Photos scaled to fit 80 x 80, one file per user with a photo URL.
    EXPECT_EQ(qeltest::RunShell("djpeg -pnm '" + HostPath("Home/P/u2_qel.jpg") + "' | head -c 20 | sed -n 2p"), "80 60");
    EXPECT_EQ(qeltest::RunShell("djpeg -pnm '" + HostPath("Home/P/u4_qel.jpg") + "' | head -c 20 | sed -n 2p"), "80 80");
    EXPECT_FALSE(std::filesystem::exists(HostPath("Home/P/u3_qel.jpg")));
}

TEST_F(BuddyRequestsTest, RequestsGoOneAtATime)
{
    Settled([&](Pelago&, FormMain& form, BuddyManager& m) {
        // Three receivers, the second unknown: one 9817 at the end.
        m.GetBuddyRequestListToBeSent() = {String(L"u6"), String(L"nobody"), String(L"u7")};
        ASSERT_EQ(m.RequestBuddyRequest(), E_SUCCESS);
        ASSERT_EQ(m.RequestBuddyRequest(), E_SUCCESS);   // running: only 9816 again
        ASSERT_TRUE(AwaitEvent(form, 9817));
        EXPECT_EQ(EventCount(form, 9816), 2);
        EXPECT_EQ(m.GetBuddyRequestListSentSuccess(), (std::vector<String>{String(L"u6"), String(L"u7")}));
        EXPECT_EQ(m.GetBuddyRequestListSentFailure(), (std::vector<String>{String(L"nobody")}));
        m.GetBuddyRequestListToBeSent() = {String(L"nobody"), String(L"none")};
        ASSERT_EQ(m.RequestBuddyRequest(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9818));
        EXPECT_EQ(EventCount(form, 9817), 1);
        // The sent requests, then one cancelled.
        ASSERT_EQ(m.RequestSentBuddyRequestList(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9800));
        ASSERT_TRUE(m.IsAlreadySentBuddyRequest(String(L"u5")));
        ASSERT_EQ(m.RequestCancelBuddyRequest(*m.FindSentBuddyRequest(String(L"u5"))), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9821));
        ASSERT_EQ(m.RequestCancelBuddyRequest(SentBuddyRequest(String(L"u9"), String())), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9822));
        // Two answers in list order, then one 9825; a failing answer empties the rest.
        m.GetBuddyRequestListToBeResponded() = {ReceivedBuddyRequest(String(L"u4"), String()),
                                                ReceivedBuddyRequest(String(L"u7"), String())};
        ASSERT_EQ(m.RequestRespondToBuddyRequest(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9825));
        EXPECT_EQ(EventCount(form, 9824), 1);
        m.GetBuddyRequestListToBeResponded() = {ReceivedBuddyRequest(String(L"nobody"), String()),
                                                ReceivedBuddyRequest(String(L"u4"), String())};
        ASSERT_EQ(m.RequestRespondToBuddyRequest(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9826));
        EXPECT_TRUE(m.GetBuddyRequestListToBeResponded().empty());
        EXPECT_EQ(EventCount(form, 9825), 1);
        // A friend to delete given as blanks asks nothing; a real one goes.
        m.SetRequestDeleteBuddy(String(L"   "));
        ASSERT_EQ(m.RequestDeleteBuddy(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9829));
        m.SetRequestDeleteBuddy(String(L"u3"));
        ASSERT_EQ(m.RequestDeleteBuddy(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9829, 2));
        EXPECT_FALSE(m.IsProgressingDelBuddy());
    });
    std::vector<std::string> buddies = SocialFixture::GetBuddies();
    std::sort(buddies.begin(), buddies.end());
    EXPECT_EQ(buddies, (std::vector<std::string>{"u2", "u4", "u7"}));
    EXPECT_TRUE(SocialFixture::GetReceivedRequests().empty());
    std::vector<std::string> sent = SocialFixture::GetSentRequests();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"u6", "u7"}));
}

TEST_F(BuddyRequestsTest, AFailedRefreshKeepsTheFriendsNotNew)
{
    Settled([&](Pelago& app, FormMain& form, BuddyManager& m) {
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(m.RequestBuddyList(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9722));
        EXPECT_FALSE(m.IsProgressingGetBuddyList());
        // A friend-request push names a requester: the alarm once, after the next load.
        app.SetFriendRequesterUserIdFromPushMsg(String(L"u4"));
        ASSERT_EQ(m.RequestReceivedBuddyRequestList(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9727, 2));
        EXPECT_TRUE(app.GetFriendRequesterUserIdFromPushMsg().IsEmpty());
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(m.RequestReceivedBuddyRequestList(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9726));
        EXPECT_EQ(m.GetReceivedBuddyRequestCount(), 0);
    });
    EXPECT_EQ(Sql("SELECT userid, isnew FROM buddies ORDER BY userid"), "u2|0\nu3|0");
}

TEST_F(BuddyRequestsTest, NoRefreshBeforeTheSignIn)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        ASSERT_FALSE(app.IsSignedIn());
        EXPECT_EQ(app.GetBuddyManager()->RequestBuddyList(), E_FAILURE);
        EXPECT_FALSE(app.GetBuddyManager()->IsProgressingGetBuddyList());
    }), E_SUCCESS);
}
