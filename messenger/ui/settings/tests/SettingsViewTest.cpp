// The settings screens through the UI driver against the REST emulator:
// each entry's screen, the push switch against the push service's answers,
// the account deletion with its wipe checked on disk and with sqlcipher,
// unblocking, and the tell-friends composers.
#include <string>
#include <vector>

#include <algorithm>

#include "ArrayListBean.h"
#include "BuddyServerInfoBean.h"
#include "DbManager.h"
#include "InitialApp.h"
#include "PushHandler.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "Qel/Web/Controls/Web.h"
#include "SettingDataManager.h"
#include "SettingTellFriends.h"
#include "SettingWebView.h"
#include "SettingsView.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kKeyHex = "5061726c6f546573744b657930303031";   // "ParloTestKey0001"

Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }
std::string Current() { return TheFrame()->GetCurrentForm()->GetName().ToUtf8(); }
bool Reach(const char* name) {
    return qeltest::RunLoopUntil([&] { return TheFrame()->GetCurrentForm() && Current() == name; },
                                 std::chrono::seconds(30));
}
bool Shown(const char* text) {
    return qeltest::RunLoopUntil([&] { return Qel::Ui::UiDriver().FindByText(String(text)) != nullptr; },
                                 std::chrono::seconds(30));
}

class SettingsViewTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        SMSConst::SetSecretKeyHex(kKeyHex);
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        // The shipped English texts (for the screen dumps); the texts the
        // checks look for are their keys.
        StringTable::ms_this.SetLocale(Qel::Locales::Locale(Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA));
        StringTable::ms_this.LoadStringTable();
        for (const char* key : {"IDS_COMMON_TIME_OUT", "IDS_COMMON_FAIL_PUSH_NOTI", "IDS_COMMON_SYSTEM_ERROR",
                                "IDS_SETTINGS_DELETEACCOUNT_FAIL", "IDS_SETTINGS_DELETEACCOUNT_SUCCESS",
                                "IDS_COMMON_YES", "IDS_COMMON_NO", "IDS_CAHTVIEW_MESSAGE_STATUS"})
            StringTable::ms_this.SetString(key, key);
        Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
        Qel::Messaging::PushManager::SetUnregistrationOutcome("ok");
        InitConst::MSISDN = "+491701234567";
    }
    void TearDown() override {
        Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
        Qel::Messaging::PushManager::SetUnregistrationOutcome("ok");
        InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
        InitConst::NOTIFICATION = 1;
        InitConst::MSISDN = String();
        SMSConst::ResetSecretKey();
        VerifyTestFixture::TearDown();
    }
    // The settings screen alone above the form manager, with the services.
    void OnSettings(const std::function<void(Qel::Ui::UiDriver&, SettingsView&)>& body) {
        OnMainLoop(false, [&] {
            InitialApp::IdentifyTaskManager();
            InitialApp::IdentifyDB();
            InitialApp::IdentifyPush();
            SingleTone::GetInstance()->StartQueue();   // as after the start-up chain
            auto* view = new SettingsView();
            BaseForm::InitStartForm(view);
            Qel::Ui::UiDriver driver;
            body(driver, *view);
        });
    }
    std::string Outside(const std::string& sql) {
        return qeltest::RunShell("printf \"%s\\n\" \"PRAGMA key='ParloTestKey0001';\" \"" + sql + "\" | sqlcipher '" +
                                 HostPath("Home/qmr.db") + "' 2>&1");
    }
};

TEST_F(SettingsViewTest, EachEntryOpensItsScreen) {
    struct Case {
        int group, item;
        const char* screen;
    } cases[] = {
        {0, 0, "SettingChangeSkin"}, {1, 0, "SettingAboutQMRView"}, {1, 1, "SettingWebView"},
        {2, 0, "SettingBlockList"},  {2, 2, "SettingBlockList"},
    };
    InitConst::LANGUAGE = "en";
    SMSConst::ResetSecretKey();   // the stored addresses are enciphered under the built-in key
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView&) {
        Qel::Ui::Control* list = driver.FindByName(String("IDC_SETTINGS_LIST"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(driver.SavePng(::testing::TempDir() + "parlo-settings.png"), E_SUCCESS);   // an artifact
        for (const Case& c : cases) {
            ASSERT_EQ(driver.ChooseGroupedListItem(*list, c.group, c.item), E_SUCCESS);
            ASSERT_TRUE(Reach(c.screen)) << c.group << c.item;
            EXPECT_EQ(driver.SavePng(::testing::TempDir() + "parlo-" + c.screen + std::to_string(c.group) +
                                     std::to_string(c.item) + ".png"),
                      E_SUCCESS);   // an artifact
            if (std::string(c.screen) == "SettingWebView") {
                auto* web = dynamic_cast<Qel::Web::Controls::Web*>(driver.FindByName(String("IDC_WEB")));
                ASSERT_NE(web, nullptr);
                EXPECT_EQ(SettingWebView::PageUrl(SettingWebView::PAGE_HELP).ToUtf8(),
                          "http://help.parlo.example/mwv/faq.html?l=en");
            }
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach("SettingsView"));
        }
        // The deletion entry asks first; No changes nothing.
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 2, 1), E_SUCCESS);
        ASSERT_TRUE(Shown("IDS_COMMON_NO"));
        EXPECT_EQ(driver.SavePng(::testing::TempDir() + "parlo-delete-account.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("IDS_COMMON_NO"))), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return SettingsView::inst && !SettingsView::inst->GetDeletePopup(); }));
    });
    EXPECT_EQ(Requests(), Strings{});
    InitConst::LANGUAGE = String();
}

TEST_F(SettingsViewTest, EachTabsSettingsButtonOpensTheSettings) {
    OnMainLoop(false, [&] {
        InitialApp::IdentifyTaskManager();
        InitialApp::IdentifyDB();
        BaseForm::AppStartForm(0);
        Qel::Ui::UiDriver driver;
        for (int tab = 0; tab < 3; ++tab) {
            const char* names[3] = {"BUDDY", "CHAT", "MYPAGE"};
            if (tab > 0) ASSERT_EQ(driver.TapFooterItem(tab), E_SUCCESS);
            ASSERT_TRUE(Reach(names[tab]));
            Qel::Graphics::Rectangle button =
                TheFrame()->GetCurrentForm()->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
            ASSERT_FALSE(button.IsEmpty()) << names[tab];
            ASSERT_EQ(driver.Tap(Qel::Graphics::Point(button.x + button.width / 2, button.y + button.height / 2)), E_SUCCESS);
            ASSERT_TRUE(Reach("SettingsView")) << names[tab];
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach(names[tab]));
        }
    });
}

TEST_F(SettingsViewTest, PushSwitchFollowsThePushServiceAnswer) {
    struct Case {
        bool registered;          // a token before
        const char* outcome;      // the service's answer to the request
        const char* message;      // shown afterwards; "" for none
        int notification;
    } cases[] = {
        {false, "ok", "", 1},
        {false, "fail 0xA0000B5A", "IDS_COMMON_FAIL_PUSH_NOTI", 0},
        {false, "fail 0xA0000B61", "IDS_COMMON_SYSTEM_ERROR", 0},
        {false, "fail 0xA0000784", "IDS_CAHTVIEW_MESSAGE_STATUS", 0},
        {true, "ok", "", 0},
        {true, "fail 0xA0000B61", "IDS_COMMON_SYSTEM_ERROR", 1},
    };
    for (const Case& c : cases) {
        InitConst::PUSH_TOKEN = c.registered ? String("token-1") : InitConst::NOTFOUND;
        InitConst::NOTIFICATION = c.registered ? 1 : 0;
        (c.registered ? Qel::Messaging::PushManager::SetUnregistrationOutcome(c.outcome)
                      : Qel::Messaging::PushManager::SetRegistrationOutcome(c.outcome));
        OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
            EXPECT_EQ(view.GetPushState(), c.registered ? 1 : 0);
            ASSERT_EQ(driver.ChooseGroupedListItem(*view.GetList(), 3, 0), E_SUCCESS);
            if (*c.message) {
                EXPECT_TRUE(Shown(c.message)) << c.outcome;
            } else {
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return InitConst::NOTIFICATION == c.notification; }));
            }
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return InitConst::NOTIFICATION == c.notification; })) << c.outcome;
            EXPECT_EQ(view.GetPushState(), c.notification);
            EXPECT_EQ(view.GetList()->IsItemChecked(3, 0), c.notification == 1) << c.outcome;
        });
    }
}

TEST_F(SettingsViewTest, PushRequestWithoutAnswerTimesOut) {
    InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
    Qel::Messaging::PushManager::SetRegistrationOutcome("silent");
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
        qeltest::ManualClock clock;
        ASSERT_EQ(driver.ChooseGroupedListItem(*view.GetList(), 3, 0), E_SUCCESS);
        clock.Advance(std::chrono::milliseconds(PushHandler::REGISTER_GUARD_MS));
        EXPECT_TRUE(Shown("IDS_COMMON_TIME_OUT"));
        EXPECT_EQ(InitConst::NOTIFICATION, 0);
        EXPECT_FALSE(view.GetList()->IsItemChecked(3, 0));
    });
}

TEST_F(SettingsViewTest, AccountDeletionWipesOnlyAfterTheServerAgrees) {
    struct Case {
        int status;
        bool wiped;
    } cases[] = {{200, true}, {401, true}, {500, false}};
    for (const Case& c : cases) {
        // A reset of the case before loaded the registry's defaults.
        SMSConst::CU_URL = String::FromUtf8(emulator_->HttpBase());
        InitConst::UID = "u1";
        Reply("/dereg", "", c.status);
        WriteFile("Home/junk.txt", "x");
        WriteFile("Home/profileImage/a.jpg", "x");
        WriteFile("Home/qeltest", "kept");   // named like the application id
        OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
            DbManager* db = SingleTone::GetInstance()->__pDbManager;
            BuddyServerInfoBean buddy;
            buddy.SetBuddyID("u2");
            db->InsertBuddyInfo(&buddy);
            ASSERT_GT(db->JoinChat(0, "s1", "u2", "Bea", "", 0, "u2", 1), 0);
            ASSERT_EQ(driver.ChooseGroupedListItem(*view.GetList(), 2, 1), E_SUCCESS);
            ASSERT_TRUE(Shown("IDS_COMMON_YES"));
            ASSERT_EQ(driver.Tap(*driver.FindByText(String("IDS_COMMON_YES"))), E_SUCCESS);
            if (c.wiped) {
                // After the success message: registration from the start.
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return TheFrame()->GetCurrentForm() &&
                                                              TheFrame()->GetCurrentForm()->GetControl(String("IDC_TERMS")); },
                                                  std::chrono::seconds(30)))
                    << c.status;
                EXPECT_EQ(InitConst::UID.ToUtf8(), "-1");
            } else {
                EXPECT_TRUE(Shown("IDS_SETTINGS_DELETEACCOUNT_FAIL"));
                EXPECT_TRUE(qeltest::RunLoopUntil([] { return SettingsView::inst && !SettingsView::inst->GetMessagePopup(); }));
                EXPECT_EQ(Current(), "SettingsView");
            }
        });
        EXPECT_EQ(qeltest::RunShell("test -e '" + HostPath("Home/junk.txt") + "' && echo there || echo gone"),
                  c.wiped ? "gone" : "there") << c.status;
        EXPECT_EQ(qeltest::RunShell("test -e '" + HostPath("Home/profileImage") + "' && echo there || echo gone"),
                  c.wiped ? "gone" : "there");
        EXPECT_EQ(ReadFile("Home/qeltest"), "kept");
        EXPECT_EQ(Outside("SELECT count(*) FROM CHAT_SESSION;"), c.wiped ? "0" : "1") << c.status;
        Strings seen = Requests();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "GET /dereg"), 1) << c.status;
    }
}

// Records the one report of a data manager.
class Recorder : public CommonPopup {
public:
    void OnCallBack(bool failed, bool flag) override { reports.push_back({failed, flag}); }
    std::vector<std::pair<bool, bool>> reports;
};

TEST_F(SettingsViewTest, UnblockReportsOnceWhenEveryReplyIsIn) {
    struct Case {
        Strings ids;
        const char* failing;
        bool failed, single;
        Strings stillBlocked;
    } cases[] = {
        {{"b1"}, "", false, true, {}},
        {{"b1", "b2", "b3"}, "/unblock/b2", true, false, {"b2"}},
    };
    for (const Case& c : cases) {
        Reply("/unblock/b2", "", *c.failing ? 500 : 200);
        OnMainLoop(false, [&] {
            InitialApp::IdentifyDB();
            SingleTone::GetInstance()->StartQueue();
            DbManager* db = SingleTone::GetInstance()->__pDbManager;
            for (const char* id : {"b1", "b2", "b3"}) {
                BuddyServerInfoBean buddy;
                buddy.SetBuddyID(id);
                db->InsertBuddyInfo(&buddy);
                db->BlockBuddy(db->GetBuddyNO(id), false);
            }
            Recorder recorder;
            auto* ids = new Qel::Base::Collection::ArrayList();
            ids->Construct(10);
            for (const auto& id : c.ids) ids->Add(new String(String::FromUtf8(id)));
            auto* manager = new SettingDataManager();
            manager->SetCommonPopupInstance(&recorder);
            manager->SetValueUnBlockBuddy(ids);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.reports.empty(); }));
            qeltest::RunLoopFor(std::chrono::milliseconds(100));
            ASSERT_EQ(recorder.reports.size(), 1u);
            EXPECT_EQ(recorder.reports[0], std::make_pair(c.failed, c.single));
            ArrayListBean blocked;
            db->GetBlockedBuddy(&blocked);
            EXPECT_EQ(blocked.GetCount(), static_cast<int>(c.stillBlocked.size()) + (c.ids.size() == 1 ? 2 : 0));
        });
        Strings seen = Requests();
        EXPECT_EQ(seen.size(), c.ids.size());
    }
}

TEST_F(SettingsViewTest, TellFriendsStartsTheComposers) {
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.provider.email"), String("qel.appcontrol.operation.compose"));
    providers.Silent(String("qel.appcontrol.provider.message"), String("qel.appcontrol.operation.compose"));
    OnMainLoop(false, [&] {
        InitialApp::IdentifyTaskManager();
        BaseForm::InitStartForm(new SettingTellFriends());
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* list = driver.FindByName(String("IDC_TELL_LIST"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 0, 0), E_SUCCESS);
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 0, 1), E_SUCCESS);
    });
    auto started = providers.Started();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].appControlId.ToUtf8(), "qel.appcontrol.provider.email");
    ASSERT_EQ(started[0].arguments.size(), 3u);
    EXPECT_EQ(started[0].arguments[0].ToUtf8(), "subject: Get parlofor your phone");
    EXPECT_EQ(started[0].arguments[2].ToUtf8(), "to:");
    ASSERT_EQ(started[1].arguments.size(), 4u);
    EXPECT_EQ(started[1].arguments[0].ToUtf8(), "type:MMS");
    EXPECT_NE(started[1].arguments[2].ToUtf8().find("http://www.parlo.example/download"), std::string::npos);
}

}  // namespace
