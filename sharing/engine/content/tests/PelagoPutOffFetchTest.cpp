// A fetch put off by a failure goes again as soon as the service answers
// another request (a sync message, the notification setting, a friend
// recommendation), however long its doubled back-off, and so does one that
// was in flight when the service answered. The host clock stands still, so
// only the service's answer can bring the fetch.

#include "content/tests/PelagoServiceTestSupport.h"

#include "Qel/Messaging/PushManager.h"
#include "app/PelagoEvents.h"
#include "buddy/BuddyManager.h"
#include "buddy/BuddyServiceAdapter.h"

using Qel::Base::String;

namespace {

constexpr int kSettingsForm = 4;
constexpr long kSuccessNotificationChange = 9965;
constexpr long kRawContentDownloadFailed = 9969;

std::string Content(const std::string& id)
{
    return "<contentRes><contentID>" + id + "</contentID><userName>Ann</userName><type>T</type><title>Title " + id +
           "</title><mainURL>http://m/" + id + "</mainURL><subURL></subURL><text>t</text></contentRes>";
}

// A request of another kind that the service answers.
struct Success {
    const char* name;
    void (*send)(Pelago& app);
};

const Success kSuccesses[] = {
    {"sync_message",
     [](Pelago& app) {
         ASSERT_EQ(app.AddProfileSyncPushMsgToBuffer(), E_SUCCESS);
         app.SendUserEvent(PelagoEvent::RequestSendSyncMsg, nullptr);
     }},
    {"notification_setting", [](Pelago& app) { app.ChangeNotification(false); }},
    {"friend_recommendation",
     [](Pelago& app) {
         ASSERT_EQ(app.GetBuddyManager()->GetRecommendationAdapter()->GetHttpCommandManager().SendHttpPost(
                       String(L"<buddyListReq><userList/></buddyListReq>")),
                   E_SUCCESS);
     }},
};

void PrintTo(const Success& success, std::ostream* out) { *out << success.name; }

}  // namespace

class PelagoPutOffFetchTest : public PelagoServiceTest {
protected:
    void TearDown() override
    {
        Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);
        PelagoServiceTest::TearDown();
    }
    int Fetches(const std::string& id)
    {
        return std::stoi(service->Query("len([q for q in r[\"requests\"] if q[\"kind\"]==\"retrieval\" and "
                                        "q[\"path\"].endswith(\"/" + id + "\")])"));
    }
    // Signed in with the start's registration through, the clock stopped.
    void Stopped(const std::function<void(Pelago&, FormMain&, PelagoContentManager&, qeltest::ManualClock&)>& body)
    {
        Signed([&](Pelago& app, FormMain& form, PelagoContentManager& contents) {
            form.SwitchForm(kSettingsForm, nullptr, -1, -1);
            ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange));
            qeltest::ManualClock clock;
            body(app, form, contents, clock);
        });
    }
    static result Announce(const wchar_t* id)
    {
        return Qel::Messaging::PushManager::InjectPushMessage(String(L"action=n;cid=") + String(id) + String(L";type=T"));
    }
};

class PelagoPutOffFetchAnswerTest : public PelagoPutOffFetchTest, public ::testing::WithParamInterface<Success> {};

TEST_P(PelagoPutOffFetchAnswerTest, GoesAgainAtTheServicesNextAnswer)
{
    StartService();
    Fixture("c-1", Content("c-1"));
    ASSERT_TRUE(service->Control("{\"misbehave_on\": {\"/c-1\": [\"500\", \"500\", \"500\"]}}"));
    Stopped([&](Pelago& app, FormMain& form, PelagoContentManager& contents, qeltest::ManualClock& clock) {
        ASSERT_EQ(Announce(L"c-1"), E_SUCCESS);
        ASSERT_TRUE(WaitFor(form, kRawContentDownloadFailed));
        // Twice more after its back-off, 20 s and then 40 s: put off for
        // 80 s now.
        for (int tries = 2, delay = 20; tries <= 3; ++tries, delay *= 2) {
            clock.Advance(std::chrono::seconds(delay + 3));
            ASSERT_TRUE(WaitFor(form, kRawContentDownloadFailed, tries)) << tries;
        }
        EXPECT_EQ(Fetches("c-1"), 3);
        GetParam().send(app);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return contents.IsContentExistInContentDB(String(L"c-1")); }))
            << service->Query("[(q[\"kind\"], q[\"path\"]) for q in r[\"requests\"]]");
    });
    EXPECT_EQ(Fetches("c-1"), 4);
    EXPECT_EQ(Sql("SELECT cntid FROM contents"), "c-1");
}

INSTANTIATE_TEST_SUITE_P(Answers, PelagoPutOffFetchAnswerTest, ::testing::ValuesIn(kSuccesses),
                         [](const ::testing::TestParamInfo<Success>& info) { return std::string(info.param.name); });

TEST_F(PelagoPutOffFetchTest, OneInFlightWhenTheServiceAnsweredGoesAgainSoon)
{
    // The fetch waits three seconds for an answer that never comes; the
    // sync message is answered meanwhile.
    Qel::Net::NetConnectionHost::SetHttpTimeouts(5000, 3000);
    StartService();
    Fixture("c-2", Content("c-2"));
    ASSERT_TRUE(service->Control("{\"misbehave_on\": {\"/c-2\": [\"stall\"]}}"));
    Stopped([&](Pelago& app, FormMain& form, PelagoContentManager& contents, qeltest::ManualClock& clock) {
        ASSERT_EQ(Announce(L"c-2"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Fetches("c-2") == 1; }));
        ASSERT_TRUE(contents.IsProgressingRawContents());
        ASSERT_EQ(app.AddProfileSyncPushMsgToBuffer(), E_SUCCESS);
        app.SendUserEvent(PelagoEvent::RequestSendSyncMsg, nullptr);
        ASSERT_TRUE(WaitFor(form, kRawContentDownloadFailed));
        EXPECT_EQ(service->Query("[q[\"kind\"] for q in r[\"requests\"] if q[\"kind\"]==\"sync\"]"), "['sync']");
        // The next tick of the clock, not the 20 s back-off.
        clock.Advance(std::chrono::seconds(3));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return contents.IsContentExistInContentDB(String(L"c-2")); }));
    });
    EXPECT_EQ(Fetches("c-2"), 2);
}
