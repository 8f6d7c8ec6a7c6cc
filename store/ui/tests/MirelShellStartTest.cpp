// The store client end to end against the loopback store server and the
// download agent peer: start-up on the splash form, the store host, the
// check-up in its main branches and the agent's installation.

#include <fstream>
#include <set>
#include <string>

#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppManager.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/TextFinding.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

// A text that isn't on the screen gives E_OBJ_NOT_FOUND, so an assertion on E_SUCCESS covers both
// finding the control and tapping it.
result TapText(const char* text)
{
    Qel::Ui::UiDriver driver;
    Qel::Ui::Control* control = driver.FindByText(String(text));
    return control ? driver.Tap(*control) : E_OBJ_NOT_FOUND;
}

CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// The parameters are the answers that decide the check-up's branch; the other values stay the same
// in each test. By the tests below, upgrade "1" offers an upgrade, a disclaimer version newer than
// the accepted one raises the terms question, and a configuration id takes the place of both
// questions.
std::string CheckUp(const std::string& upgrade, const std::string& disclaimer, const std::string& configId = "",
                    const std::string& notifications = "0")
{
    return MirelShellTest::Reply("checkAppUpgrade", {{"upgrade", upgrade},
                                                     {"freeStoreClsf", "Y"},
                                                     {"clientType", "uxb"},
                                                     {"uxbUrl", "http://127.0.0.1:9/m.oap"},
                                                     {"uxbSize", "1.5"},
                                                     {"bdUrl", "http://127.0.0.1:9/d.oap"},
                                                     {"bdSize", "2"},
                                                     {"disclaimerVer", disclaimer},
                                                     {"notificationType", notifications},
                                                     {"uxbConfigurationId", configId},
                                                     {"flexibleTabName", "Picks"}});
}

}  // namespace

TEST_F(MirelShellTest, StartsOnTheSplashFindsTheStoreAndOpensTheFeaturedTab)
{
    std::string firstTree;
    ASSERT_EQ(RunStore([&] {
        Qel::Ui::UiDriver driver;
        // Taken before the loop has run on, so it shows the first form. It is kept outside the
        // body to be checked after the run.
        firstTree = driver.DumpTree();
        EXPECT_EQ(TopFormId(), 1000);
        EXPECT_EQ(driver.SavePng(HostPath("splash.png")), E_SUCCESS);
        // The tabs' captions over the picture are seen by the text report and
        // can be read (the bag's white reaches the bottom edge).
        std::set<std::string> captions;
        for (const Qel::Ui::TextFinding& text : driver.TextReport()) captions.insert(text.text.ToUtf8());
        for (const char* caption : {"Hot", "New", "Smart", "Featured", "Top", "Categories", "My page"})
            EXPECT_EQ(captions.count(caption), 1u) << caption;
        EXPECT_SCREEN_READABLE(driver);
        // The wait indicator (ten decoded frames) is made when first shown,
        // not for the first form, and then lies above the splash picture.
        auto* splash = dynamic_cast<MirelFormBase*>(Manager().CurrentForm());
        ASSERT_NE(splash, nullptr);
        // The splash may already be waiting for an answer here. Only while nothing is being
        // retrieved must the indicator not exist yet.
        if (splash->RetrievingCount() == 0) EXPECT_EQ(splash->RetrievingAnimation(), nullptr);
        // Start-up may leave the splash before a wait is ever seen, so either event ends the loop.
        // The form id is tested first: once another form is on top, the splash pointer may be
        // stale and must not be read.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return TopFormId() != 1000 || splash->RetrievingCount() > 0; }));
        // Asked again because the loop may have ended by leaving the splash, and then the pointer
        // must be left alone.
        if (TopFormId() == 1000) {
            ASSERT_NE(splash->RetrievingAnimation(), nullptr);
            // Later controls are drawn over earlier ones, so the last index is the topmost
            // control.
            EXPECT_EQ(splash->GetControl(splash->GetControlCount() - 1),
                      static_cast<Qel::Ui::Control*>(splash->RetrievingAnimation()));
            EXPECT_TRUE(splash->RetrievingAnimation()->GetShowState());
        }
        ASSERT_TRUE(WaitForTopForm(1003));
        // The splash was replaced, not left beneath the tab, so Back has no splash to return to.
        EXPECT_EQ(Manager().FormCount(), 1);
        EXPECT_TRUE(Manager().ReadyToUse());
        EXPECT_TRUE(WaitForFunction("checkAppUpgrade"));
        // The store's address came from the hub and is kept for the next start.
        EXPECT_EQ(Config().GetHostAddr(), String::FromUtf8(server.Url("/store")));
        EXPECT_EQ(Config().GetCachedHostAddr(), String::FromUtf8(server.Url("/store")));
        EXPECT_EQ(Config().GetLastCountryCode(), String("GBR"));
        EXPECT_FALSE(Manager().IsNavigationBlocked());
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    EXPECT_NE(firstTree.find("MirelSplashForm"), std::string::npos) << firstTree;
    // rfind from position 0 tests only the start of the file, here the PNG signature.
    EXPECT_EQ(ReadFile("splash.png").rfind("\x89PNG", 0), 0u);
    std::vector<std::string> functions = Functions();
    // Guards the iterator range below, which takes the first two names and would run past the end
    // of a shorter list. The names are compared as a set because either request may arrive first.
    ASSERT_GE(functions.size(), 3u);
    // The country search and the terms go out together; the first tab and
    // the check-up follow once both are answered.
    EXPECT_EQ(std::set<std::string>(functions.begin(), functions.begin() + 2),
              (std::set<std::string>{"countrySearchEx", "termInformation"}));
    std::string checkUp;
    // Keeps the body of the last check-up, should there be more than one.
    for (const auto& document : server.Documents())
        if (document.function == "checkAppUpgrade") checkUp = document.body;
    // The agent is not installed: its version goes as 0.0.9.
    EXPECT_NE(checkUp.find("q4mz7rk2wd@2.1.0@1||t9vx3hn6pa@0.0.9@4||"), std::string::npos) << checkUp;
    // Both start-up requests go to the hub, the store's address being unknown.
    EXPECT_EQ(server.Requests()[0].path, "/hub");
    EXPECT_EQ(server.Requests()[1].path, "/hub");
}

TEST_F(MirelShellTest, ACachedStoreAddressSkipsTheHub)
{
    // Setting 16 holds the store address kept from an earlier start. With it in place the first
    // request can go straight to the store.
    SetSetting(16, server.Url("/store"));
    // The last start's SIM numbers then equal the present ones, so the start is not taken for one
    // in another country.
    KeepSim();
    // The check-up comes after the point where a country search would have been sent, so once it
    // has arrived the absence of the search is certain.
    ASSERT_EQ(RunStore([&] { ASSERT_TRUE(WaitForFunction("checkAppUpgrade")); }), E_SUCCESS);
    for (const std::string& f : Functions()) EXPECT_NE(f, "countrySearchEx");
}

TEST_F(MirelShellTest, AnUnreachableStoreShowsTheErrorBoxAndOkEndsTheApplication)
{
    // SetUp has already written this server's address into the settings, so the store still calls
    // it and finds nobody there.
    server.Stop();
    bool ended = false;
    // The run's result is not checked, because here the application ends itself from inside the
    // body. The flag carries the outcome out.
    RunStore([&] {
        ASSERT_TRUE(WaitForPopup(2003));
        Qel::Ui::UiDriver driver;
        std::string tree = driver.DumpTree();
        EXPECT_NE(tree.find("\"Error\""), std::string::npos) << tree;
        EXPECT_NE(tree.find("(0xff"), std::string::npos) << tree;
        ASSERT_EQ(TapText("OK"), E_SUCCESS);
        ended = WaitForTheEnd();
    });
    EXPECT_TRUE(ended);
}

TEST_F(MirelShellTest, AnOfferedUpgradeBlocksNavigationUntilOkStartsIt)
{
    // The agent is listed as installed, so the upgrade can be handed to it instead of the agent
    // having to be installed first.
    InstallAgent("1.0.0");
    SetReplyText("checkAppUpgrade", CheckUp("1", "1.0"));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(Manager().IsNavigationBlocked());
        // The value the box returns on closing tells which question it asks: 7013 for the upgrade,
        // 7019 for the terms in the next test.
        EXPECT_EQ(Manager().CurrentPopup()->ReturnValue(), 7013);
        // While the question is open, stacking any form has to fail. 1034 stands for an ordinary
        // move to another form.
        EXPECT_NE(Manager().StackForm(1034), E_SUCCESS);
        // Start-up already exchanged messages with the agent. They are dropped so that the count
        // of one below can only be met by what follows OK.
        agent->ClearReceived();
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(TapText("OK"), E_SUCCESS);
        EXPECT_FALSE(Manager().IsNavigationBlocked());
        ASSERT_TRUE(WaitForTopForm(1001));
        // The client and agent packages go to the agent as one upgrade command.
        EXPECT_TRUE(agent->WaitForCount(1, std::chrono::milliseconds(3000)));
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, NewerTermsAskAndOkStacksTheDisclaimer)
{
    KeepSim();
    // Setting 25 is the terms version accepted before. The reply's 2.0 is newer than 1.0, and with
    // upgrade "0" no other question comes first.
    SetSetting(25, "1.0");
    SetReplyText("checkAppUpgrade", CheckUp("0", "2.0"));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_EQ(Manager().CurrentPopup()->ReturnValue(), 7019);
        EXPECT_EQ(Config().GetDisclaimerVersion(), String(""));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(TapText("OK"), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1032));
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, NewerTermsWithTheTermsNotificationFlagAskTheServerInstead)
{
    KeepSim();
    SetSetting(25, "1.0");
    // The same newer terms as above, but notification type "8" turns the question into a
    // getNotification request and leaves navigation open.
    SetReplyText("checkAppUpgrade", CheckUp("0", "2.0", "", "8"));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForFunction("getNotification"));
        EXPECT_FALSE(Manager().IsNavigationBlocked());
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ANamedSettingsFileIsAskedForAndNothingElseIsAsked)
{
    // Upgrade "1" and terms 9.0 would each raise a question on their own, so their silence shows
    // that the configuration id goes before both.
    SetReplyText("checkAppUpgrade", CheckUp("1", "9.0", "CFG9"));
    ASSERT_EQ(RunStore([&] {
        // Without this wait the checks below would pass simply because the answer had not come in
        // yet.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().CheckUpResponse() != nullptr; }));
        // The settings file's address is asked for over HTTPS (this server
        // is plain HTTP, so it never gets the request); no question appears.
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(CurrentPopupId(), -1);
        EXPECT_FALSE(Manager().IsNavigationBlocked());
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ARunningAgentReportsItsPendingJobsIntoTheBookkeeping)
{
    // Set before the store starts, so the agent has the job at hand when the store first asks.
    // P-77 is the transaction id the store files it under, and 4096 is its size.
    agent->SetPendingJobs({QelPeer::DownloadAgentPeer::PendingJobRecord(u"P-77", u"game.oap", u"http://x/g.oap", 4096)});
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().ContainsProductIdByTransactionId(String("P-77")); }));
        // -1 would mean that no request is known under this id.
        EXPECT_NE(Manager().RequestStatus(String("P-77")), -1);
        long long total = 0, max = 0;
        EXPECT_EQ(Manager().GetTotalAndMaxContentSize(total, max), E_SUCCESS);
        // There is just one pending job, so the largest size is its 4096.
        EXPECT_EQ(max, 4096);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheEmergencyAgentPackageIsInstalledStartedAndTheStoreEnds)
{
    // The package has to lie in the shared upgrade folder before the notice is reported, since the
    // notice itself carries no path.
    WriteFile("Home/Share/Upgrade/Dravik.oap", "agent package");
    bool ended = false;
    RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        String none;
        // Notice 257 starts the installation from that folder. Notice 256, in the last test,
        // reports a failed download instead.
        Manager().ReportAppDownloadProgress(EMirelProgress_AgentNotice, none, 257);
        ended = WaitForTheEnd();
    });
    EXPECT_TRUE(ended);
    EXPECT_NE(ReadFile("packages.txt").find("t9vx3hn6pa|1|"), std::string::npos);
    // The package is removed once installed, so that a later start doesn't find it and install it
    // again.
    EXPECT_FALSE(std::ifstream(HostPath("Home/Share/Upgrade/Dravik.oap")).good());
    // The installed agent was started.
    bool launched = false;
    // The application manager outlives the run and keeps its launches until the next SetUp resets
    // it, so they can be read here.
    for (const auto& launch : Qel::App::AppManager::GetInstance()->GetLaunches())
        if (launch.appId == String("t9vx3hn6pa")) launched = true;
    EXPECT_TRUE(launched);
}

TEST_F(MirelShellTest, AFailedAgentDownloadShowsItsErrorBox)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        String none;
        Manager().ReportAppDownloadProgress(EMirelProgress_AgentNotice, none, 256);
        // Checked without a wait: the box must be open by the time the report returns.
        ASSERT_EQ(CurrentPopupId(), 2003);
        Qel::Ui::UiDriver driver;
        EXPECT_NE(driver.DumpTree().find("(0xff02)"), std::string::npos);
    }), E_SUCCESS);
}
