// The settings tab: its items with and without debug mode, the notice and
// the disabled switch without a push registration, the way back to the
// content box through the footer.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/TextFinding.h"
#include "common/ScreenEvents.h"
#include "contentbox/FormContentBox.h"
#include "settings/FormSettings.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

TEST_F(PelagoUiTest, SettingsItemsFollowDebugMode)
{
    Screens([&](Pelago& app, FormMain& main) {
        struct Case { bool debug; int items; const char* title; };
        for (const Case& c : {Case{false, 6, "Settings"}, Case{true, 7, "Settings(Debug)"}}) {
            app.SetDebugMode(c.debug);
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
            ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
            auto* settings = Shown<FormSettings>(main);
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(main.GetPreviousFormId(), FormId::ContentBox);
            ASSERT_NE(settings->GetList(), nullptr);
            EXPECT_EQ(settings->GetList()->GetItemCount(), c.items) << c.debug;
            EXPECT_EQ(settings->GetHeader()->GetTitleText().ToUtf8(), c.title);
            EXPECT_EQ(settings->GetFooter()->GetSelectedItemIndex(), 2);
            SaveScreen(c.debug ? "settings_debug" : "settings");
        }
        app.SetDebugMode(false);
    });
}

TEST_F(PelagoUiTest, SettingsNotificationSwitchNeedsAPushRegistration)
{
    Screens([&](Pelago& app, FormMain& main) {
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        auto* settings = Shown<FormSettings>(main);
        ASSERT_NE(settings, nullptr);
        ListView* list = settings->GetList();
        Qel::Ui::UiDriver driver;
        driver.SavePng("/dev/null");
        EXPECT_FALSE(list->IsItemEnabled(FormSettings::kNoticeItem));
        if (!app.IsNotificationChangePossible() && !app.IsProgressingPushRegistering()) {
            EXPECT_FALSE(list->IsItemEnabled(FormSettings::kNotificationItem));
            EXPECT_EQ(FormSettings::NoticeText().ToUtf8(), "Connect to a network. Notifications are set up again by themselves.");
        }
        // The first item opens the about page, whose back key returns here.
        ASSERT_EQ(driver.ChooseListItem(*list, 0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::AboutAmbrel; }));
        ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Settings; }));
        // The my-content tab goes back to the content box.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
        EXPECT_NE(Shown<FormContentBox>(main), nullptr);
    });
}

// The notice shows once and whole below the switch, every text readable, and
// the list keeps to its panel, so a drag scrolls the Facebook row into view.
TEST_F(PelagoUiTest, SettingsNoticeShowsOnceAndTheListScrolls)
{
    Screens([&](Pelago&, FormMain& main) {
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        auto* settings = Shown<FormSettings>(main);
        ASSERT_NE(settings, nullptr);
        ListView* list = settings->GetList();
        auto* panel = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(
            settings->GetControl(String(L"IDC_SCROLLPANEL_SETTINGS"), false));
        ASSERT_NE(panel, nullptr);
        Qel::Ui::UiDriver driver;
        const std::string notice = FormSettings::NoticeText().ToUtf8();
        auto findings = [&](const std::string& text) {
            std::vector<Qel::Ui::TextFinding> found;
            for (const auto& f : driver.TextReport())
                if (f.text.ToUtf8() == text) found.push_back(f);
            return found;
        };
        auto shown = findings(notice);
        ASSERT_EQ(shown.size(), 1u) << driver.TextReportLines();
        EXPECT_TRUE(shown[0].IsReadable()) << shown[0].ToLine();
        qeltest::ExpectScreenReadable(driver, "settings");
        EXPECT_LE(list->GetY() + list->GetHeight(), panel->GetHeight());
        EXPECT_TRUE(findings("Facebook account").empty());   // below the list's end for now
        ASSERT_EQ(driver.Drag(Qel::Graphics::Point(240, 650), Qel::Graphics::Point(240, 300)), E_SUCCESS);
        auto facebook = findings("Facebook account");
        ASSERT_EQ(facebook.size(), 1u) << driver.TextReportLines();
        EXPECT_TRUE(facebook[0].IsReadable()) << facebook[0].ToLine();
        qeltest::ExpectScreenReadable(driver, "settings scrolled");
    });
}

// The platform refused the push registration: the switch stays off and the
// notice says what the user can do, readable upright and turned. Opening
// the settings asks the platform again at once (its back-off is 40 s by
// then, far beyond the wait): once it takes it, the switch can be turned.
TEST_F(PelagoUiTest, SettingsOpenedAskAgainForAPushRegistrationThePlatformRefused)
{
    ASSERT_EQ(Qel::Messaging::PushManager::SetRegistrationOutcome("fail E_SYSTEM"), E_SUCCESS);
    // No registration reaches the content service, so no start-up box comes.
    answering_ = true;
    SignedIn(FormMain::kFormContentBox, [&](Pelago& app, FormMain& main) {
        AnswerBoxes();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsPushRegistrationFailed(); }));
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        auto* settings = Shown<FormSettings>(main);
        ASSERT_NE(settings, nullptr);
        // Opening asked again; the platform refuses again.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsProgressingPushRegistering(); }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsPushRegistrationFailed(); }));
        Qel::Ui::UiDriver driver;
        const String notice(L"Connect to a network. Notifications are set up again by themselves.");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (const auto& f : driver.TextReport())
                if (f.text == notice) return true;
            return false;
        })) << driver.TextReportLines();
        EXPECT_FALSE(settings->GetList()->IsItemEnabled(FormSettings::kNotificationItem));   // drawn by the report
        qeltest::ExpectScreenReadable(driver, "settings without a push registration");
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
        qeltest::ExpectScreenReadable(driver, "settings without a push registration, turned");
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);

        ASSERT_EQ(Qel::Messaging::PushManager::SetRegistrationOutcome("ok"), E_SUCCESS);
        main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        settings = Shown<FormSettings>(main);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsNotificationChangePossible(); }));
        EXPECT_FALSE(app.IsPushRegistrationFailed());
        ASSERT_TRUE(qeltest::RunLoopUntil(
            [&] { return settings->GetList()->IsItemEnabled(FormSettings::kNotificationItem); }));
        StopAnsweringBoxes();
    });
}

// The device profile's silent registration: the platform takes the push
// registration and never answers. The settings show "Initialising..." with
// the spinner only until its bound (30 s on the host clock); then the
// registration counts as refused: the spinner stops, the switch stays off
// and the notice says what is going on, readable upright and turned.
TEST_F(PelagoUiTest, SettingsEndTheWaitForAPushRegistrationThePlatformNeverAnswers)
{
    Qel::Host::DeviceProfile::Set("push.register", "silent");
    qeltest::ManualClock clock;
    answering_ = true;
    SignedIn(FormMain::kFormContentBox, [&](Pelago& app, FormMain& main) {
        AnswerBoxes();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsProgressingPushRegistering(); }));
        ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
        auto* settings = Shown<FormSettings>(main);
        ASSERT_NE(settings, nullptr);
        Qel::Ui::UiDriver driver;
        auto shows = [&](const String& text) {
            for (const auto& f : driver.TextReport())
                if (f.text == text) return true;
            return false;
        };
        auto spinning = [&] {
            return settings->GetHeader()->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) ==
                   HEADER_ANIMATION_STATUS_PLAYING;
        };
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shows(String(L"Initialising...")) && spinning(); }))
            << driver.TextReportLines();
        clock.Advance(std::chrono::seconds(32));
        const String notice(L"Connect to a network. Notifications are set up again by themselves.");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shows(notice) && !spinning(); })) << driver.TextReportLines();
        EXPECT_TRUE(app.IsPushRegistrationFailed());
        EXPECT_FALSE(shows(String(L"Initialising...")));
        EXPECT_FALSE(settings->GetList()->IsItemEnabled(FormSettings::kNotificationItem));
        qeltest::ExpectScreenReadable(driver, "settings after a push registration never answered");
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
        qeltest::ExpectScreenReadable(driver, "settings after a push registration never answered, turned");
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
        StopAnsweringBoxes();
    });
}
