// The my page's switch rows against the demo store: descriptions that
// expand and collapse without touching the switch, smart recommendations
// sent and reverted on a refused change, push notification off and on
// through the platform's push service and the store (a refused change
// leaving the phone's push registration as it was), both kept by the
// demo store across a restart, a change whose answer is lost drawn as the
// store holds it, ad preferences back off while the ad service is
// unreachable, and the social-network error popups.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "forms/MirelLoginConfirmForm.h"
#include "forms/MirelMyPageListForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "QelPeer/DemoLedger.h"
#include "qeltest/FaultProxy.h"

#include "Qel/Net/NetConnectionHost.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/ListView.h"

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

class MirelMyPageSwitchesTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
    }
    // The my page of a signed-in user, with the ad preferences row; the
    // sign-in is over once push is registered with the store, or, when the
    // account has it off, once the sign-in's answer is taken.
    static MirelMyPageListForm* SignedInMyPage(bool pushOn = true)
    {
        EXPECT_TRUE(WaitForTopForm(1003));
        Config().SetAddMobEnable(true);
        EXPECT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        auto* page = dynamic_cast<MirelMyPageListForm*>(Manager().CurrentForm());
        if (page == nullptr) return nullptr;
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* signIn = driver.FindByText(Qel::Base::String("Sign in"));
        EXPECT_NE(signIn, nullptr);
        if (signIn == nullptr || IsFailed(driver.Tap(*signIn))) return nullptr;
        EXPECT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        if (confirm == nullptr) return nullptr;
        driver.Type(*confirm->PasswordField(), Qel::Base::String("demo"));
        confirm->PasswordField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT);
        EXPECT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetLoggedIn() && page->RowCount() > 5; }));
        if (pushOn) EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetWebOTADownloadEnabled(); }));
        return page;
    }
    static bool Checked(MirelMyPageListForm& page, MyPageItemActionId row)
    {
        return page.GetListView()->IsItemChecked(page.GetSpecificItemIndex(row));
    }
    // The row drawn again, in view, from what the page holds: whether it is on.
    static bool DrawnChecked(MirelMyPageListForm& page, MyPageItemActionId row)
    {
        EXPECT_EQ(page.RefreshList(), E_SUCCESS);
        page.GetListView()->ScrollToItem(page.GetSpecificItemIndex(row));
        Qel::Ui::UiDriver().Settle();
        return Checked(page, row);
    }
    // Taps the row (or its element) once nothing covers it any more, as a
    // person waits for a busy indicator to go.
    static result Tap(MirelMyPageListForm& page, MyPageItemActionId row, int element = -1)
    {
        result r = E_FAILURE;
        qeltest::RunLoopUntil([&] {
            r = Qel::Ui::UiDriver().ChooseListItem(*page.GetListView(), page.GetSpecificItemIndex(row), element);
            return r != E_INVALID_OPERATION;
        });
        return r;
    }
};

}  // namespace

TEST_F(MirelMyPageSwitchesTest, DescriptionsExpandWithoutTouchingTheSwitch)
{
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = SignedInMyPage();
        ASSERT_NE(page, nullptr);
        ASSERT_GE(page->GetSpecificItemIndex(MYPAGE_ITEM_AD_PREFERENCES), 0);
        // The unreachable service's check has answered (off), and the row shows it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !page->AdPrefState(); }));
        const bool before = DrawnChecked(*page, MYPAGE_ITEM_AD_PREFERENCES);
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_AD_PREFERENCES, MYPAGE_ELEMENT_AD_TITLE), E_SUCCESS);
        EXPECT_TRUE(page->IsExpanded(MYPAGE_ITEM_AD_PREFERENCES));
        EXPECT_EQ(Checked(*page, MYPAGE_ITEM_AD_PREFERENCES), before);
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS, MYPAGE_ELEMENT_RECOMMEND_EXPANDER), E_SUCCESS);
        EXPECT_TRUE(page->IsExpanded(MYPAGE_ITEM_SMART_RECOMMENDATIONS));
        MirelProductDetailFixtures::SaveScreen("my-page-switches-expanded.png");
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_AD_PREFERENCES, MYPAGE_ELEMENT_AD_EXPANDER), E_SUCCESS);
        EXPECT_FALSE(page->IsExpanded(MYPAGE_ITEM_AD_PREFERENCES));
        // Collapsed, the push row has no description to tap.
        EXPECT_NE(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION, MYPAGE_ELEMENT_PUSH_DESCRIPTION), E_SUCCESS);
        EXPECT_FALSE(page->IsExpanded(MYPAGE_ITEM_PUSH_NOTIFICATION));
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION, MYPAGE_ELEMENT_PUSH_TITLE), E_SUCCESS);
        EXPECT_TRUE(page->IsExpanded(MYPAGE_ITEM_PUSH_NOTIFICATION));
    }), E_SUCCESS);
}

// Each row's title whole, the long ones beside their switch and expander too.
TEST_F(MirelMyPageSwitchesTest, EveryRowReadsWhole)
{
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = SignedInMyPage();
        ASSERT_NE(page, nullptr);
        for (int row = 0; row < page->RowCount(); ++row) {
            ASSERT_EQ(page->GetListView()->ScrollToItem(row), E_SUCCESS);
            Qel::Ui::UiDriver().Settle();
            for (const Qel::Ui::TextFinding& f : Qel::Ui::UiDriver().TextReport())
                EXPECT_TRUE(f.IsReadable() && !f.ellipsis) << f.ToLine();
        }
        MirelProductDetailFixtures::SaveScreen("my-page-last-rows.png");
    }), E_SUCCESS);
}

TEST_F(MirelMyPageSwitchesTest, SwitchesAskTheServerAndRevertWhenRefused)
{
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = SignedInMyPage();
        ASSERT_NE(page, nullptr);
        // The ad service is not reachable here: its check shows the switch off.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !page->AdPrefState(); }));
        ASSERT_FALSE(DrawnChecked(*page, MYPAGE_ITEM_AD_PREFERENCES));

        // Smart recommendations: on, accepted by the store.
        ASSERT_FALSE(Checked(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS));
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS), E_SUCCESS);
        // Drawn again while the change is out, the row keeps what was asked.
        ASSERT_EQ(page->RefreshList(), E_SUCCESS);
        MirelProductDetailFixtures::SaveScreen("my-page-smart-asked.png");
        EXPECT_TRUE(page->SmartRecommendState());
        ASSERT_TRUE(WaitForFunction("enableSmart"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetSmartEnable(); }));
        EXPECT_TRUE(page->SmartRecommendState());
        EXPECT_TRUE(Checked(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS));
        // Off, refused: back on.
        SetReplyText("enableSmart", Reply("enableSmart", {}, 9100));
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS), E_SUCCESS);
        EXPECT_FALSE(page->SmartRecommendState());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->SmartRecommendState(); }));
        EXPECT_TRUE(Checked(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS));
        EXPECT_TRUE(Config().GetSmartEnable());
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));  // the server's refusal is shown
        PressPopupButton(MIREL_POPUP_ERROR, "OK");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return CurrentPopupId() == -1; }));

        // Ad preferences on while the service is unreachable: back off.
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_AD_PREFERENCES), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !page->AdPrefState() && !Checked(*page, MYPAGE_ITEM_AD_PREFERENCES); }));
        EXPECT_FALSE(Config().GetAdPrefEnableSelected());

        // Push notification: registered after the sign-in, which the row
        // shows once drawn again; off (deregistered), then on (registered).
        auto sent = [&](const char* function) {
            int n = 0;
            for (const std::string& name : Functions()) n += name == function;
            return n;
        };
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetWebOTADownloadEnabled(); }));
        ASSERT_EQ(page->RefreshList(), E_SUCCESS);
        page->GetListView()->ScrollToItem(page->GetSpecificItemIndex(MYPAGE_ITEM_PUSH_NOTIFICATION));
        MirelProductDetailFixtures::SaveScreen("my-page-push-on.png");  // draws the rows again
        EXPECT_TRUE(Checked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION));
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION), E_SUCCESS);
        ASSERT_TRUE(WaitForFunction("deregisterWebOTAService"));
        // Off at the store, then the phone's push registration gone.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return !Config().GetWebOTADownloadEnabled() && CurrentPopupId() == -1 &&
                   ReadFile("Messaging/Push/registration-id").empty();
        }));
        EXPECT_FALSE(Checked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION));
        const int registered = sent("registerWebOTAService");
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return sent("registerWebOTAService") > registered; }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetWebOTADownloadEnabled() && CurrentPopupId() == -1; }));
        EXPECT_TRUE(Checked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION));

        // Off, refused by the store: back on, and the phone's push
        // registration is the one the store still holds.
        const std::string registration = ReadFile("Messaging/Push/registration-id");
        ASSERT_FALSE(registration.empty());
        SetReplyText("deregisterWebOTAService", Reply("deregisterWebOTAService", {}, 9100));
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, "OK");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return CurrentPopupId() == -1; }));
        EXPECT_TRUE(Config().GetWebOTADownloadEnabled());
        EXPECT_TRUE(Checked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION)) << "as drawn after the answer";
        EXPECT_TRUE(DrawnChecked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION));
        EXPECT_EQ(ReadFile("Messaging/Push/registration-id"), registration);
        // Off, then on refused by the store: back off, and the phone's push
        // registration made for it goes again.
        SetDemoReply("deregisterWebOTAService");
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return !Config().GetWebOTADownloadEnabled() && CurrentPopupId() == -1 &&
                   ReadFile("Messaging/Push/registration-id").empty();
        }));
        SetReplyText("registerWebOTAService", Reply("registerWebOTAService", {}, 9100));
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
        PressPopupButton(MIREL_POPUP_ERROR, "OK");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return CurrentPopupId() == -1 && ReadFile("Messaging/Push/registration-id").empty();
        }));
        EXPECT_FALSE(Config().GetWebOTADownloadEnabled());
        EXPECT_FALSE(DrawnChecked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION));
    }), E_SUCCESS);
}

// Smart recommendations turned on and push notification off stay so after a
// restart: the demo store (its ledger on a state file in the root, started
// again with the store) answers the next sign-in with them, and the rows
// show them; nothing registers push again.
TEST_F(MirelMyPageSwitchesTest, TheSwitchesStaySetAcrossARestart)
{
    const std::string replies = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo/replies";
    auto ledger = std::make_unique<QelPeer::DemoLedger>(replies, "http://store.example", HostPath("demo-store.txt"));
    ledger->Attach({&server, secureServer.get()});
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = SignedInMyPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetSmartEnable() && CurrentPopupId() == -1; }));
        ASSERT_TRUE(DrawnChecked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION));
        ASSERT_EQ(Tap(*page, MYPAGE_ITEM_PUSH_NOTIFICATION), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Config().GetWebOTADownloadEnabled() && CurrentPopupId() == -1; }));
    }), E_SUCCESS);
    ledger = std::make_unique<QelPeer::DemoLedger>(replies, "http://store.example", HostPath("demo-store.txt"));
    ledger->Attach({&server, secureServer.get()});
    server.ClearDocuments();
    secureServer->ClearDocuments();
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = SignedInMyPage(false);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetSmartEnable(); }));
        EXPECT_FALSE(Config().GetWebOTADownloadEnabled());
        EXPECT_TRUE(DrawnChecked(*page, MYPAGE_ITEM_SMART_RECOMMENDATIONS));
        EXPECT_FALSE(DrawnChecked(*page, MYPAGE_ITEM_PUSH_NOTIFICATION));
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("login"), 1);
    EXPECT_EQ(SentToStore("registerWebOTAService"), 0);
}

// A switch change the store took whose answer was lost (the link reset after
// the request, or the user pressing Back on the wait while the answer is
// held): told that it may have been done, sent once, and the page reads the
// store's state back and draws it, also when opened again. The demo store's
// ledger holds the switches as the requests set them; each case starts from
// the demo account's own (smart recommendations off, push notification on).
TEST_F(MirelMyPageSwitchesTest, ASwitchWhoseAnswerIsLostShowsWhatTheStoreHolds)
{
    const std::string replies = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo/replies";
    std::unique_ptr<QelPeer::DemoLedger> ledger;
    qeltest::FaultProxyOptions http;
    http.http = true;
    qeltest::FaultProxy plain(server.Port(), http);
    ASSERT_TRUE(plain.Started());
    Qel::Net::NetConnectionHost::MapEndpoint("store.example", 80, plain.Port());
    struct Case {
        MyPageItemActionId row;
        const char* function;
        bool heldAfter;     // what the store holds once it took the change
        const char* kept;   // the ledger's line for it
        bool backOnWait;    // the answer held and Back pressed, else the link reset
    };
    const Case cases[] = {
        {MYPAGE_ITEM_SMART_RECOMMENDATIONS, "enableSmart", true, "smart\tY\n", false},
        {MYPAGE_ITEM_PUSH_NOTIFICATION, "deregisterWebOTAService", false, "push\t0\n", false},
        {MYPAGE_ITEM_SMART_RECOMMENDATIONS, "enableSmart", true, "smart\tY\n", true},
        {MYPAGE_ITEM_PUSH_NOTIFICATION, "deregisterWebOTAService", false, "push\t0\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + (c.backOnWait ? ", Back on the wait" : ", reset"));
        ledger.reset();
        std::remove(HostPath("demo-store.txt").c_str());
        ledger = std::make_unique<QelPeer::DemoLedger>(replies, "http://store.example", HostPath("demo-store.txt"));
        ledger->Attach({&server, secureServer.get()});
        std::string hex;
        for (unsigned char ch : std::string(c.function)) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", ch);
            hex += two;
        }
        ASSERT_TRUE(plain.Match(hex) && plain.Mode("pass"));
        const int sentBefore = SentToStore(c.function);
        const int registered = SentToStore("registerWebOTAService");
        auto state = [&] {
            return c.row == MYPAGE_ITEM_SMART_RECOMMENDATIONS ? Config().GetSmartEnable()
                                                              : Config().GetWebOTADownloadEnabled();
        };
        ASSERT_EQ(RunStore([&] {
            MirelMyPageListForm* page = SignedInMyPage();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !page->AdPrefState(); }));
            // The sign-in's push registration is through, its answer taken.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return SentToStore("registerWebOTAService") > registered && Manager().EngInterface()->GetPendingCount() == 0;
            }));
            Qel::Ui::UiDriver().Settle();
            ASSERT_EQ(DrawnChecked(*page, c.row), !c.heldAfter);
            ASSERT_TRUE(c.backOnWait ? plain.Mode("hold") : plain.Next(1, "reset"));
            ASSERT_EQ(Tap(*page, c.row), E_SUCCESS);
            if (c.backOnWait) {
                // The store took the change; its answer does not come.
                ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                    return ReadFile("demo-store.txt").find(c.kept) != std::string::npos;
                }));
                ASSERT_EQ(CurrentPopupId(), MIREL_POPUP_WAIT);
                ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            }
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
            EXPECT_TRUE(Shows(c.backOnWait ? "(0xff30)" : "(0xff2c)"));
            PressPopupButton(MIREL_POPUP_ERROR, "OK");
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return state() == c.heldAfter && page->ExpectedTransactionCount() == 0 && CurrentPopupId() == -1;
            }));
            EXPECT_EQ(Checked(*page, c.row), c.heldAfter) << "as drawn after the answer";
            EXPECT_EQ(DrawnChecked(*page, c.row), c.heldAfter);
            // Push off at the store: the phone's push registration follows.
            if (c.row == MYPAGE_ITEM_PUSH_NOTIFICATION)
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return ReadFile("Messaging/Push/registration-id").empty(); }));
            // My page opened again from another tab.
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1003));
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
            page = dynamic_cast<MirelMyPageListForm*>(Manager().CurrentForm());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(DrawnChecked(*page, c.row), c.heldAfter);
        }), E_SUCCESS);
        EXPECT_EQ(SentToStore(c.function), sentBefore + 1) << "sent once";
        // The demo store's state file: the change was taken.
        const std::string kept = ReadFile("demo-store.txt");
        EXPECT_NE(kept.find(c.kept), std::string::npos) << kept;
    }
}

TEST_F(MirelMyPageSwitchesTest, SocialNetworkFailuresShowTheirPopup)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        auto* page = dynamic_cast<MirelMyPageListForm*>(Manager().CurrentForm());
        ASSERT_NE(page, nullptr);
        struct Case {
            unsigned code;
            const char* text;
        };
        for (const Case& c : {Case{0xA0000516u, "Network error"}, Case{0xA0000B56u, "Server error"},
                              Case{0xA0000A29u, "Server error"}}) {
            ASSERT_EQ(page->OpenSNSErrorPopup(static_cast<MIResult>(c.code)), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR)) << std::hex << c.code;
            EXPECT_TRUE(Shows(c.text)) << std::hex << c.code;
            PressPopupButton(MIREL_POPUP_ERROR, "OK");
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return CurrentPopupId() != MIREL_POPUP_ERROR; }));
        }
        EXPECT_EQ(page->OpenSNSErrorPopup(static_cast<MIResult>(0xA0000001u)), E_SUCCESS);
        EXPECT_NE(CurrentPopupId(), MIREL_POPUP_ERROR);
    }), E_SUCCESS);
}
