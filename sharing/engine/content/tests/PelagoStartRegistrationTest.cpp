// The registration every start sends, failing through the fault proxy (held,
// reset before and after the service read it, a 500, a port that refuses):
// the notification setting is kept, on or off, the user told once; the next
// content is alarmed as the setting says, the registration goes again as
// soon as the service answers another request, and the next start registers
// as the setting says.

#include "content/tests/PelagoServiceTestSupport.h"

#include "Qel/Messaging/PushManager.h"
#include "app/PelagoEvents.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"

using Qel::Base::String;

namespace {

constexpr int kSettingsForm = 4;
constexpr long kFailureNotificationChange = 9964;
constexpr long kSuccessNotificationChange = 9965;

struct Fault {
    const char* name;
    const char* proxyMode;   // the proxy's mode for the registrations; null: the service's own fault
    const char* serviceFault;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

const Fault kFaults[] = {
    {"held", "hold", nullptr},
    {"reset_before_read", "refuse", nullptr},
    {"reset_after_read", "reset", nullptr},
    {"answered_500", nullptr, "500"},
    {"refused", nullptr, nullptr},   // nothing listens at the address
};

}  // namespace

class PelagoStartRegistrationTest : public PelagoServiceTest,
                                    public ::testing::WithParamInterface<std::tuple<Fault, bool>> {
protected:
    void SetUp() override
    {
        PelagoServiceTest::SetUp();
        // A held answer ends after a second here, not after the 15 s a person waits.
        Qel::Net::NetConnectionHost::SetHttpTimeouts(5000, 1000);
    }
    void TearDown() override
    {
        Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);
        PelagoServiceTest::TearDown();
    }
    // The actionType of every tokenReq the service read, in order.
    std::string Registered()
    {
        return service->Query("[__import__(\"xml.etree.ElementTree\").etree.ElementTree.fromstring(q[\"body\"])"
                              ".findtext(\"actionType\") for q in r[\"requests\"] if q[\"kind\"]==\"registry\"]");
    }
    static int NotificationBoxes(const FormMain& form)
    {
        int n = 0;
        for (const auto& b : form.MsgBoxes()) n += b.title == "IDS_AMBR_BODY_NOTIFICATIONS_ABB";
        return n;
    }
    int Setting()
    {
        const std::string reg = Registry();
        if (reg.find("NOTIFICATION=0") != std::string::npos) return 0;
        return reg.find("NOTIFICATION=1") != std::string::npos ? 1 : -1;
    }
    void PointAt(const std::string& address)
    {
        std::string reg = Registry();
        const std::size_t at = reg.find("SERVICE_ADDRESS=");
        ASSERT_NE(at, std::string::npos) << reg;
        reg.replace(at, reg.find('\n', at) - at, "SERVICE_ADDRESS=" + address);
        SetRegistry(reg);
    }
    // The application reaches the service through the proxy.
    void ThroughProxy(qeltest::FaultProxy& proxy)
    {
        ASSERT_TRUE(proxy.Started());
        const std::string proxied = "127.0.0.1:" + std::to_string(proxy.Port());
        ASSERT_TRUE(service->Control("{\"public_authority\": \"" + proxied + "\"}"));
        PointAt(proxied);
    }
};

TEST_P(PelagoStartRegistrationTest, KeepsTheSettingAndGoesAgainOnceTheServiceAnswers)
{
    const Fault fault = std::get<0>(GetParam());
    const bool on = std::get<1>(GetParam());
    const std::string setting = on ? "alert" : "silent";
    StartService("", "", std::string("[Integer]\nNOTIFICATION=") + (on ? "1" : "0") + "\n");
    qeltest::FaultProxy proxy(service->Port(), {.http = true});
    ASSERT_TRUE(proxy.Started());
    qeltest::ClosedPort closed;
    const std::string proxied = "127.0.0.1:" + std::to_string(proxy.Port());
    ASSERT_TRUE(service->Control("{\"public_authority\": \"" + proxied + "\"}"));
    PointAt(fault.proxyMode || fault.serviceFault ? proxied : "127.0.0.1:" + std::to_string(closed.Port()));
    if (fault.proxyMode) ASSERT_TRUE(proxy.Mode(fault.proxyMode));
    if (fault.serviceFault)
        ASSERT_TRUE(service->Control(std::string("{\"misbehave_on\": {\"/registry\": [\"") + fault.serviceFault +
                                     "\", \"" + fault.serviceFault + "\"]}}"));
    WriteFile("Res/strings.ini", "IDS_AMBR_POP_CONTENT_RECEIVED=New content\n");
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager& contents) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        // Both tries of the start's registration fail: told once, the
        // setting as it was.
        ASSERT_TRUE(WaitFor(form, kFailureNotificationChange));
        EXPECT_FALSE(app.IsProgressingNotificationChange());
        EXPECT_EQ(NotificationBoxes(form), 1);
        EXPECT_EQ(Setting(), on ? 1 : 0);
        EXPECT_TRUE(app.IsNotificationChangePossible());
        // The next content is alarmed as the setting says.
        ASSERT_EQ(Qel::Messaging::PushManager::InjectPushMessage(
                      String(L"action=e;cid=after-1;type=T;murl=https://example.com/n;surl=;title=After one;"
                             L"senderID=ann;senderName=Ann Lee;text=Hello")),
                  E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return contents.IsContentExistInContentDB(String(L"after-1")); }));
        EXPECT_EQ(ReadFile("notifications.jsonl").find("After one") != std::string::npos, on);
        // The service answers again: the next request it answers brings
        // the registration along, as the setting says, told nothing more.
        ASSERT_TRUE(proxy.Mode("pass"));
        if (!fault.proxyMode && !fault.serviceFault)
            ASSERT_EQ(app.GetAppRegistry()->Set(String(L"SERVICE_ADDRESS"), String::FromUtf8(proxied)), E_SUCCESS);
        ASSERT_EQ(app.AddProfileSyncPushMsgToBuffer(), E_SUCCESS);
        app.SendUserEvent(PelagoEvent::RequestSendSyncMsg, nullptr);
        ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange)) << service->Query("r");
        EXPECT_EQ(NotificationBoxes(form), 1);
        EXPECT_EQ(Setting(), on ? 1 : 0);
    });
    std::string registered = Registered();
    EXPECT_EQ(registered.substr(registered.rfind(',') + 2), "'" + setting + "']") << registered;
    // The next start registers as the setting says.
    PointAt(proxied);
    Signed([&](Pelago&, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange));
        EXPECT_EQ(NotificationBoxes(form), 0);
    });
    registered = Registered();
    EXPECT_EQ(registered.substr(registered.rfind(',') + 2), "'" + setting + "']") << registered;
    EXPECT_EQ(Setting(), on ? 1 : 0);
    EXPECT_EQ(service->Query("len([q for q in r[\"requests\"] if q[\"refused\"]])"), "0");
}

INSTANTIATE_TEST_SUITE_P(Faults, PelagoStartRegistrationTest,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Fault, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_on" : "_off");
                         });

// The user turns the switch while the start's registration is on its way:
// the change goes once that one is answered.
TEST_F(PelagoStartRegistrationTest, AChangeMadeWhileTheStartsRegistrationRunsGoesNext)
{
    Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);   // the late answer is waited for
    StartService();
    ASSERT_TRUE(service->Control("{\"misbehave_on\": {\"/registry\": [\"slow\"]}}"));   // a second late
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsProgressingNotificationChange(); }));
        app.ChangeNotification(false);
        ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange, 2));
        EXPECT_FALSE(app.IsProgressingNotificationChange());
        EXPECT_EQ(NotificationBoxes(form), 0);
    });
    EXPECT_EQ(Registered(), "['alert', 'silent']");
    EXPECT_EQ(Setting(), 0);
}

// A change the user made that the service never takes is undone and told,
// though the start's failure was told already; the setting as it was goes
// once the service answers.
TEST_F(PelagoStartRegistrationTest, AChangeTheServiceNeverTakesIsUndoneAndTold)
{
    StartService();
    qeltest::FaultProxy proxy(service->Port(), {.http = true, .mode = "refuse"});
    ASSERT_NO_FATAL_FAILURE(ThroughProxy(proxy));
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, kFailureNotificationChange));
        EXPECT_EQ(NotificationBoxes(form), 1);
        app.ChangeNotification(false);
        EXPECT_EQ(Setting(), 0);
        ASSERT_TRUE(WaitFor(form, kFailureNotificationChange, 2));
        EXPECT_EQ(NotificationBoxes(form), 2);
        EXPECT_EQ(Setting(), 1);
        ASSERT_TRUE(proxy.Mode("pass"));
        ASSERT_EQ(app.AddProfileSyncPushMsgToBuffer(), E_SUCCESS);
        app.SendUserEvent(PelagoEvent::RequestSendSyncMsg, nullptr);
        ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange));
        EXPECT_EQ(NotificationBoxes(form), 2);
    });
    EXPECT_EQ(Registered(), "['alert']");
    EXPECT_EQ(Setting(), 1);
}

// The start's registration failed and nothing else is asked of the service:
// the registration goes again by itself after 20 s, then after 40 s, told
// nothing more, until the service takes it. The host clock stands still
// between the steps.
TEST_F(PelagoStartRegistrationTest, AFailedRegistrationGoesAgainOnItsBackOff)
{
    StartService("", "", "[Integer]\nNOTIFICATION=0\n");
    qeltest::FaultProxy proxy(service->Port(), {.http = true, .mode = "refuse"});
    ASSERT_NO_FATAL_FAILURE(ThroughProxy(proxy));
    Signed([&](Pelago&, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, kFailureNotificationChange));
        EXPECT_EQ(NotificationBoxes(form), 1);
        EXPECT_EQ(proxy.Stats().Connections("refuse"), 2);
        qeltest::ManualClock clock;
        clock.Advance(std::chrono::seconds(23));
        ASSERT_TRUE(WaitFor(form, kFailureNotificationChange, 2));
        EXPECT_EQ(proxy.Stats().Connections("refuse"), 4);
        EXPECT_EQ(NotificationBoxes(form), 1);
        // The service is back; the next try comes 40 s after the last.
        ASSERT_TRUE(proxy.Mode("pass"));
        clock.Advance(std::chrono::seconds(43));
        ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange));
        EXPECT_EQ(NotificationBoxes(form), 1);
        EXPECT_EQ(Setting(), 0);
    });
    EXPECT_EQ(Registered(), "['silent']");
    EXPECT_EQ(proxy.Stats().Connections("refuse"), 4);
}

// A change the user made fails and is told; what goes again by itself
// afterwards (the setting as it was) is not told when it fails too.
TEST_F(PelagoStartRegistrationTest, TheRetriesOfAChangeToldFailedAreNotTold)
{
    StartService();
    qeltest::FaultProxy proxy(service->Port(), {.http = true});
    ASSERT_NO_FATAL_FAILURE(ThroughProxy(proxy));
    Signed([&](Pelago& app, FormMain& form, PelagoContentManager&) {
        form.SwitchForm(kSettingsForm, nullptr, -1, -1);
        ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange));
        ASSERT_TRUE(proxy.Mode("refuse"));
        app.ChangeNotification(false);
        ASSERT_TRUE(WaitFor(form, kFailureNotificationChange));
        EXPECT_EQ(NotificationBoxes(form), 1);
        EXPECT_EQ(Setting(), 1);
        qeltest::ManualClock clock;
        clock.Advance(std::chrono::seconds(23));
        ASSERT_TRUE(WaitFor(form, kFailureNotificationChange, 2));
        EXPECT_EQ(NotificationBoxes(form), 1);
        ASSERT_TRUE(proxy.Mode("pass"));
        clock.Advance(std::chrono::seconds(43));
        ASSERT_TRUE(WaitFor(form, kSuccessNotificationChange, 2));
        EXPECT_EQ(NotificationBoxes(form), 1);
    });
    EXPECT_EQ(Registered(), "['alert', 'alert']");
    EXPECT_EQ(Setting(), 1);
}

// The platform refuses the push registration at the start (each of its
// tries): nothing reaches the service. Once the platform takes it, the
// registration goes again in the same run on its back-off (the host clock
// stopped once it failed, then moved past the back-off), and the setting
// then reaches the content service. (The settings screen asks at once as it
// opens: FormSettingsTest.)
TEST_F(PelagoStartRegistrationTest, APushRegistrationRefusedAtTheStartGoesAgainOnItsBackOff)
{
    StartService();
    ASSERT_EQ(Qel::Messaging::PushManager::SetRegistrationOutcome("fail E_SYSTEM"), E_SUCCESS);
    Signed([&](Pelago& app, FormMain&, PelagoContentManager&) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsPushRegistrationFailed(); }));
        EXPECT_FALSE(app.IsNotificationChangePossible());
        EXPECT_EQ(Registered(), "[]");
        ASSERT_EQ(Qel::Messaging::PushManager::SetRegistrationOutcome("ok"), E_SUCCESS);
        qeltest::ManualClock clock;
        clock.Advance(std::chrono::seconds(25));
        // The platform answers a little later, on the host clock.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            clock.Advance(std::chrono::milliseconds(50));
            return Registered() == "['alert']";
        })) << Registered();
        EXPECT_TRUE(app.IsNotificationChangePossible());
        EXPECT_FALSE(app.IsPushRegistrationFailed());
    });
    EXPECT_EQ(Setting(), 1);
}

// The device profile's silent registration: the platform takes the push
// registration and never answers. Past its bound (30 s on the host clock)
// it counts as refused: the settings say so, nothing reaches the service,
// and it goes again on its back-off; once the platform answers, the
// setting reaches the service.
TEST_F(PelagoStartRegistrationTest, APushRegistrationThePlatformNeverAnswersEndsAndGoesAgain)
{
    StartService();
    Qel::Host::DeviceProfile::Set("push.register", "silent");
    qeltest::ManualClock clock;
    Signed([&](Pelago& app, FormMain&, PelagoContentManager&) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsProgressingPushRegistering(); }));
        clock.Advance(std::chrono::seconds(20));
        qeltest::TimerMark turned(std::chrono::milliseconds(0));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return turned.Passed(); }));
        EXPECT_TRUE(app.IsProgressingPushRegistering());   // within its bound
        clock.Advance(std::chrono::seconds(12));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsPushRegistrationFailed(); }));
        EXPECT_FALSE(app.IsProgressingPushRegistering());
        EXPECT_FALSE(app.IsNotificationChangePossible());
        EXPECT_EQ(Registered(), "[]");
        // The back-off asks again; the platform is silent once more, then
        // given up again, and answers the third time.
        clock.Advance(std::chrono::seconds(22));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsProgressingPushRegistering(); }));
        clock.Advance(std::chrono::seconds(32));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsPushRegistrationFailed() && !app.IsProgressingPushRegistering(); }));
        Qel::Host::DeviceProfile::Set("push.register", "ok");
        clock.Advance(std::chrono::seconds(42));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            clock.Advance(std::chrono::milliseconds(50));
            return Registered() == "['alert']";
        })) << Registered();
        EXPECT_TRUE(app.IsNotificationChangePossible());
        EXPECT_FALSE(app.IsPushRegistrationFailed());
    });
    EXPECT_EQ(Setting(), 1);
}

// The platform answers a registration after its wait was given up: the
// token it brings is taken and the setting reaches the service; a late
// refusal changes nothing.
TEST_F(PelagoStartRegistrationTest, ALateAnswerOfAGivenUpPushRegistrationIsTaken)
{
    StartService();
    Qel::Host::DeviceProfile::Set("push.register", "silent");
    qeltest::ManualClock clock;
    Signed([&](Pelago& app, FormMain&, PelagoContentManager&) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsProgressingPushRegistering(); }));
        clock.Advance(std::chrono::seconds(32));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsPushRegistrationFailed(); }));
        app.OnPushServiceRegistered(0, String(), E_SYSTEM, String(), String());
        qeltest::TimerMark turned(std::chrono::milliseconds(0));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return turned.Passed(); }));
        EXPECT_TRUE(app.IsPushRegistrationFailed());   // no new registration of its own
        EXPECT_FALSE(app.IsProgressingPushRegistering());
        const String token(L"late-platform-token-0123456789");
        app.OnPushServiceRegistered(0, token, E_SUCCESS, String(), String());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Registered() == "['alert']"; })) << Registered();
        EXPECT_TRUE(app.IsNotificationChangePossible());
        EXPECT_FALSE(app.IsPushRegistrationFailed());
        EXPECT_EQ(app.GetPushToken(), token);
    });
}

// Another user signed in: the platform is asked to unregister the push
// registration of the one before, and with the device profile's silent
// unregistration never answers; that held every registration for the run.
// Past the bound it counts as refused and the new user's registration goes
// on: the setting reaches the service.
TEST_F(PelagoStartRegistrationTest, APushUnregistrationThePlatformNeverAnswersEndsAtItsBound)
{
    StartService("", "", "SSOUID=user-0\n");
    Qel::Host::DeviceProfile::Set("push.unregister", "silent");
    qeltest::ManualClock clock;
    Signed([&](Pelago& app, FormMain&, PelagoContentManager&) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsProgressingPushUnregistering(); }));
        clock.Advance(std::chrono::seconds(20));
        qeltest::TimerMark turned(std::chrono::milliseconds(0));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return turned.Passed(); }));
        EXPECT_TRUE(app.IsProgressingPushUnregistering());   // within its bound
        EXPECT_EQ(Registered(), "[]");
        clock.Advance(std::chrono::seconds(12));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            clock.Advance(std::chrono::milliseconds(50));
            return Registered() == "['alert']";
        })) << Registered();
        EXPECT_FALSE(app.IsProgressingPushUnregistering());
        EXPECT_TRUE(app.IsNotificationChangePossible());
    });
}
