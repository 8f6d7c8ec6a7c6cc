// Push registration after the sign-in, its retries, unregistration when
// another user signed in, the notification setting and sync-message texts.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Messaging/PushManager.h"
#include "app/PelagoEvents.h"

using Qel::Base::String;

class PelagoPushTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        SetAccount("user-1", "one@example.com");
        SignInAnswers("Succeeded");
    }
    static int MsgBoxesTitled(const FormMain& form, const std::string& title)
    {
        int n = 0;
        for (const auto& b : form.MsgBoxes()) n += b.title == title;
        return n;
    }
};

TEST_F(PelagoPushTest, RegistrationStoresTheToken)
{
    Qel::Host::DeviceProfile::Set("push.register", "ok");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsNotificationChangePossible(); }));
        EXPECT_GT(app.GetPushToken().GetLength(), 10);
        EXPECT_FALSE(app.IsProgressingPushRegistering());
        // The token cannot reach the content service here: after one retry
        // the user is told, and the setting nobody touched stays as it is.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return MsgBoxesTitled(form, "IDS_AMBR_BODY_NOTIFICATIONS_ABB") == 1; }));
        EXPECT_FALSE(app.IsProgressingNotificationChange());
        int notification = -1;
        EXPECT_TRUE(app.GetNotificationFromReg(notification));
        EXPECT_EQ(notification, 1);
    }), E_SUCCESS);
    std::string reg = Registry();
    EXPECT_EQ(reg.find("PUSHTKN=-"), std::string::npos) << reg;
    EXPECT_NE(reg.find("PUSHTKN="), std::string::npos) << reg;
}

TEST_F(PelagoTest, FailingRegistrationRetriesThenGivesUp)
{
    // No sign-in here: the registration is asked for by hand.
    Qel::Host::DeviceProfile::Set("push.register", "fail 0xA0000001");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
        form.SwitchForm(4, nullptr, -1, -1);   // the settings form hears the outcome
        app.SendUserEvent(PelagoEvent::RegisterPushService, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return FormGot(form, 9712); }));
        EXPECT_FALSE(app.IsNotificationChangePossible());
        EXPECT_FALSE(app.IsProgressingPushRegistering());
    }), E_SUCCESS);
}

TEST_F(PelagoPushTest, AnotherUserUnregistersAndRegistersAgain)
{
    SetRegistry("[String]\nSSOUID=someone-else\nPUSHTKN=old-token-of-other\n");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsNotificationChangePossible(); }));
        EXPECT_EQ(app.GetPreviousUserId(), String(L"-"));
        EXPECT_FALSE(app.IsProgressingPushUnregistering());
    }), E_SUCCESS);
    EXPECT_EQ(Registry().find("old-token-of-other"), std::string::npos);
}

TEST_F(PelagoPushTest, NewFriendRequestsRaiseTheNotification)
{
    WriteFile("Res/strings.ini", "IDS_WGT_BODY_NEW_FRIEND_REQUESTS=Friends are asking\n");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain&) {
        app.SendUserEvent(9983, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return ReadFile("notifications.jsonl").find("Friends are asking") != std::string::npos;
        }));
    }), E_SUCCESS);
}

TEST(PelagoPushText, SyncMessageKinds)
{
    struct Case { const wchar_t* text; bool friends; bool profile; bool inbox; };
    const Case cases[] = {
        {L"action=n;cid=7;type=X", false, false, true},
        {L"cid=7;type=X", false, false, false},
        {L"anything;cid=;type=F;more", true, false, false},
        {L"a;cid=1;type=E", false, true, false},
        {L"a;id=1;type=E", false, false, false},
        {L"a\\;cid=1;type=E;x", false, false, false},   // an escaped ";" joins the first two fields
        {L"a;cid=\\;1;type=F", true, false, false},
        {L"a;cid=1", false, false, false},
        {L"", true, true, true},
    };
    for (const Case& c : cases) {
        String text(c.text);
        EXPECT_EQ(Pelago::IsPushMsgOfSyncFriendList(text), c.friends) << text.ToUtf8();
        EXPECT_EQ(Pelago::IsPushMsgOfSyncMyProfile(text), c.profile) << text.ToUtf8();
        EXPECT_EQ(Pelago::IsPushMsgOfSyncInbox(text), c.inbox) << text.ToUtf8();
        EXPECT_EQ(Pelago::IsPushMsgOfSync(text), c.friends || c.profile || c.inbox) << text.ToUtf8();
    }
}
