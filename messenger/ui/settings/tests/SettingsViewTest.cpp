// The settings screens through the UI driver against the REST emulator:
// each entry's screen, the push switch against the push service's answers,
// the account deletion with its wipe checked on disk and with sqlcipher,
// unblocking, and the tell-friends composers.
#include <string>
#include <vector>

#include <algorithm>

#include "ArrayListBean.h"
#include "BuddyServerInfoBean.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "InitialApp.h"
#include "PushHandler.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Io/Database.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "Qel/Web/Controls/Web.h"
#include "SettingDataManager.h"
#include "StubUpdate.h"
#include "SettingTellFriends.h"
#include "SettingWebView.h"
#include "Qel/Ui/TextFinding.h"
#include "SettingsView.h"
#include "SettingInputEditForm.h"
#include "TurnCheck.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "BuddiesView.h"
#include "VerifyTestFixture.h"
#include "qeltest/Sqlcipher.h"
#include "StoreKeyAccess.h"

using Qel::Base::String;
using Strings = std::vector<std::string>;

namespace {

// SetUp installs this key before each test and TearDown takes it out. The tests that walk through
// kEntries or load the help page take it out earlier themselves.
constexpr const char* kKeyHex = "5061726c6f546573744b657930303031";   // "ParloTestKey0001"

// Looks the frame up at each call and keeps no pointer. It needs a running application with its
// frame in place, so the tests call it, and the helpers built on it, only inside the bodies given
// to OnMainLoop.
Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }
// Dereferences the current form without asking whether there is one. Reach asks first, because it
// polls while forms are being exchanged.
std::string Current() { return TheFrame()->GetCurrentForm()->GetName().ToUtf8(); }
// Runs the event loop until the current form has this name, or gives false after 30 seconds. A
// name tells the kind of a form and not the object: the entries {2, 0} and {2, 2} both end on
// "SettingBlockList". Where the object itself matters, the tests compare pointers instead.
bool Reach(const char* name) {
    return qeltest::RunLoopUntil([&] { return TheFrame()->GetCurrentForm() && Current() == name; },
                                 std::chrono::seconds(30));
}
// Waits up to 30 seconds for a control with this text. Since FindByText gives null when it finds
// nothing, the tests call Shown before they dereference its result to tap a popup's button.
bool Shown(const char* text) {
    return qeltest::RunLoopUntil([&] { return Qel::Ui::UiDriver().FindByText(String(text)) != nullptr; },
                                 std::chrono::seconds(30));
}

// A text the readable-text report finds on the screen (list elements too).
bool OnScreen(Qel::Ui::UiDriver& driver, const String& text) {
    // Takes the report once and does not run the loop, so the caller first waits for the screen to
    // settle. The whole text must be equal; a part of a longer text does not count.
    for (const auto& finding : driver.TextReport())
        if (finding.text == text) return true;
    return false;
}

// Adds the settings screens' needs to the common fixture: the key, the resources, texts that can
// be searched for, and a push service that says yes. Much of this state is static and outlives a
// test, so whatever a test changes must be put back by TearDown or by the test's own last lines.
class SettingsViewTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        // The base comes first: Root(), used two lines further down, belongs to the prepared
        // fixture.
        VerifyTestFixture::SetUp();
        SMSConst::SetSecretKeyHex(kKeyHex);
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        // The shipped English texts (for the screen dumps); the texts the
        // checks look for are their keys.
        StringTable::ms_this.SetLocale(Qel::Locales::Locale(Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA));
        StringTable::ms_this.LoadStringTable();
        // Each listed id becomes its own text, so Shown("IDS_COMMON_NO") finds the button whatever
        // the shipped wording is. This has to come after LoadStringTable, which would otherwise
        // load the shipped texts over them. Ids not in the list keep their English text, which the
        // about screen's checks rely on ("Current version 1.0").
        for (const char* key : {"IDS_COMMON_TIME_OUT", "IDS_COMMON_FAIL_PUSH_NOTI", "IDS_COMMON_SYSTEM_ERROR",
                                "IDS_SETTINGS_DELETEACCOUNT_FAIL", "IDS_SETTINGS_DELETEACCOUNT_SUCCESS",
                                "IDS_COMMON_YES", "IDS_COMMON_NO", "IDS_CAHTVIEW_MESSAGE_STATUS"})
            StringTable::ms_this.SetString(key, key);
        // Both outcomes are static in PushManager. A test that wants a refusal or no answer sets
        // its own outcome afterwards.
        Qel::Messaging::PushManager::SetRegistrationOutcome("ok");
        Qel::Messaging::PushManager::SetUnregistrationOutcome("ok");
        InitConst::MSISDN = "+491701234567";
    }
    // Puts the static settings back so that the next test does not inherit a token, a switched-off
    // notification or a failing push service. The base is torn down last, the reverse of SetUp.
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
        // The body runs inside the main loop, and the driver and view it receives are meant for
        // use there only. A failing ASSERT in the body returns from that lambda alone: the test
        // function goes on after OnSettings, so its closing checks and its resetting of statics
        // still run.
        OnMainLoop(false, [&] {
            // The services are in place before the queue starts and before the view is built,
            // since the bodies reach the database through SingleTone and the push entry through
            // the push service.
            InitialApp::IdentifyTaskManager();
            InitialApp::IdentifyDB();
            InitialApp::IdentifyPush();
            SingleTone::GetInstance()->StartQueue();   // as after the start-up chain
            // The view becomes the start form and is not deleted here. A body must not use its
            // reference once the screen has been left, as after a successful account deletion;
            // SettingsView::inst tells whether a view exists.
            auto* view = new SettingsView();
            BaseForm::InitStartForm(view);
            Qel::Ui::UiDriver driver;
            body(driver, *view);
        });
    }
    // A number in the book, for the sync to upload.
    static void AddNumberToBook() {
        // An ASSERT here only leaves this helper, so the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. The number is not the phone's own from
        // SetUp: it has one digit more.
        Qel::Social::Addressbook book;
        ASSERT_EQ(book.Construct(), E_SUCCESS);
        Qel::Social::Contact contact;
        contact.AddPhoneNumber(Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, "+4917012345678"));
        ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
    }
    // Reads the store file with sqlcipher and the store's key instead of through DbManager, so a
    // check sees what was really written to disk. The answer comes back as text, with a row's
    // columns parted by a bar, as in "h1|N".
    std::string Outside(const std::string& sql) {
        return qeltest::SqlcipherOutside(HostPath("Home/qmr.db"), parlotest::StoreKeyBytes(), sql);
    }
};

// The settings entries (group, item) and the screen each opens.
const struct Entry {
    // Both count from 0. The entries that open no screen are left out: {2, 1} asks about the
    // account deletion, {3, 0} is the push switch and {4, 0} starts the contact sync. They have
    // tests of their own.
    int group, item;
    const char* screen;
} kEntries[] = {
    {0, 0, "SettingChangeSkin"}, {1, 0, "SettingAboutQMRView"}, {1, 1, "SettingWebView"},
    {2, 0, "SettingBlockList"},  {2, 2, "SettingBlockList"},
};

TEST_F(SettingsViewTest, EachEntryOpensItsScreen) {
    // The language ends up in the help page's address as its l parameter, which is compared
    // further down.
    InitConst::LANGUAGE = "en";
    SMSConst::ResetSecretKey();   // the stored addresses are enciphered under the built-in key
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView&) {
        // The pointer is fetched once and used for all entries. That works because each screen is
        // pushed above the settings form, which stays alive beneath it and comes back with Back.
        Qel::Ui::Control* list = driver.FindByName(String("IDC_SETTINGS_LIST"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-settings.png"), E_SUCCESS);   // an artifact
        for (const Entry& c : kEntries) {
            ASSERT_EQ(driver.ChooseGroupedListItem(*list, c.group, c.item), E_SUCCESS);
            ASSERT_TRUE(Reach(c.screen)) << c.group << c.item;
            // Group and item are part of the file name because two entries share a form name: the
            // blocked and the hidden list become parlo-SettingBlockList20.png and
            // parlo-SettingBlockList22.png instead of one overwriting the other.
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-" + c.screen + std::to_string(c.group) +
                                     std::to_string(c.item) + ".png"),
                      E_SUCCESS);   // an artifact
            if (std::string(c.screen) == "SettingWebView") {
                auto* web = dynamic_cast<Qel::Web::Controls::Web*>(driver.FindByName(String("IDC_WEB")));
                ASSERT_NE(web, nullptr);
                EXPECT_EQ(SettingWebView::PageUrl(SettingWebView::PAGE_HELP).ToUtf8(),
                          "http://help.parlo.example/mwv/faq.html?l=en");
                // Nothing answers for the help host here: the page says so.
                auto* form = dynamic_cast<SettingWebView*>(TheFrame()->GetCurrentForm());
                ASSERT_NE(form, nullptr);
                // The load fails asynchronously, so the failure is waited for. Only then is the
                // page in the state whose readability is checked.
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->IsFailureShown(); }));
                qeltest::ExpectScreenReadable(driver, "help without its host");
            }
            // Back must have returned to the settings before the next round, because the list that
            // is tapped belongs to that screen.
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach("SettingsView"));
        }
        // The deletion entry asks first; No changes nothing.
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 2, 1), E_SUCCESS);
        ASSERT_TRUE(Shown("IDS_COMMON_NO"));
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-delete-account.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.Tap(*driver.FindByText(String("IDS_COMMON_NO"))), E_SUCCESS);
        // The popup closes through the event loop, not within the tap. The instance is tested
        // first so that the poll never goes through a null pointer.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return SettingsView::inst && !SettingsView::inst->GetDeletePopup(); }));
    });
    // Checked after the loop has ended: neither opening the screens nor answering No sent a call
    // to the REST emulator.
    EXPECT_EQ(Requests(), Strings{});
    InitConst::LANGUAGE = String();
}

// The help page from the REST emulator's page host, readable.
TEST_F(SettingsViewTest, TheHelpPageLoadsFromItsHost) {
    InitConst::LANGUAGE = "en";
    SMSConst::ResetSecretKey();
    // Sends connections for the help host's port 80 to the emulator's own port, so the address in
    // the settings stays as it is while the emulator answers. Without this mapping the page would
    // show its failure text, as in the test before.
    Qel::Net::NetConnectionHost::MapEndpoint("help.parlo.example", 80, emulator_->HttpPort());
    emulator_->Behave("{\"path\": \"/mwv/faq.html\", \"content_type\": \"text/html\", \"body\": "
                      "\"<html><body><h1>Help</h1><p>Tap a failed message to send it again.</p></body></html>\"}");
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView&) {
        ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SETTINGS_LIST")), 1, 1), E_SUCCESS);
        ASSERT_TRUE(Reach("SettingWebView"));
        // Waits for a sentence of the scripted body to be in the text report. That proves the page
        // was laid out and not only requested, and it makes the failure check below meaningful.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] {
            for (const auto& finding : driver.TextReport())
                if (finding.text == String("Tap a failed message to send it again.")) return true;
            return false;
        }));
        auto* form = dynamic_cast<SettingWebView*>(TheFrame()->GetCurrentForm());
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->IsFailureShown());
        qeltest::ExpectScreenReadable(driver, "the help page");
    });
    // Exactly one request, listed by method and path: the l parameter of the address is not part
    // of the entry.
    EXPECT_EQ(Requests(), Strings{"GET /mwv/faq.html"});
    InitConst::LANGUAGE = String();
}

TEST_F(SettingsViewTest, EachTabsSettingsButtonOpensTheSettings) {
    OnMainLoop(false, [&] {
        InitialApp::IdentifyTaskManager();
        InitialApp::IdentifyDB();
        // Starts the application's own tab screens instead of a lone settings view, since the way
        // from each tab to the settings is what is tested here.
        BaseForm::AppStartForm(0);
        Qel::Ui::UiDriver driver;
        for (int tab = 0; tab < 3; ++tab) {
            const char* names[3] = {"BUDDY", "CHAT", "MYPAGE"};
            // Tab 0 is already showing after the start, so only the other two are tapped in the
            // footer.
            if (tab > 0) ASSERT_EQ(driver.TapFooterItem(tab), E_SUCCESS);
            ASSERT_TRUE(Reach(names[tab]));
            Qel::Graphics::Rectangle button =
                TheFrame()->GetCurrentForm()->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_RIGHT);
            // An empty rectangle means that the header has no right button. Without this check the
            // tap would land on a meaningless point.
            ASSERT_FALSE(button.IsEmpty()) << names[tab];
            // Taps the middle of the button: a button at x 400 that is 60 wide is tapped at x 430.
            ASSERT_EQ(driver.Tap(Qel::Graphics::Point(button.x + button.width / 2, button.y + button.height / 2)), E_SUCCESS);
            if (tab == 0) {
                // The buddies tab's button opens its menu; the settings are one of its items.
                auto* menu = dynamic_cast<Qel::Ui::Controls::ContextMenu*>(driver.FindByType("ContextMenu"));
                ASSERT_NE(menu, nullptr);
                // The item is looked up by its action id, so the test holds even if the menu's
                // order changes.
                ASSERT_EQ(menu->ChooseItem(menu->GetItemIndexFromActionId(BuddiesView::ACTION_SETTINGS)), E_SUCCESS);
            }
            ASSERT_TRUE(Reach("SettingsView")) << names[tab];
            // The next round taps the footer of a tab screen, so the settings must be closed
            // first. That the same tab comes back is checked as well.
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach(names[tab]));
        }
    });
}

// The settings screens and the three tabs turn with the phone: each within
// its client area and readable in both landscapes and back in portrait.
TEST_F(SettingsViewTest, EveryScreenTurnsWithThePhone) {
    InitConst::LANGUAGE = "en";
    SMSConst::ResetSecretKey();
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView&) {
        // The settings screen itself is turned first, before anything has been opened above it.
        parlotest::ExpectTurnsWithThePhone(driver, "settings");
        Qel::Ui::Control* list = driver.FindByName(String("IDC_SETTINGS_LIST"));
        ASSERT_NE(list, nullptr);
        for (const Entry& c : kEntries) {
            ASSERT_EQ(driver.ChooseGroupedListItem(*list, c.group, c.item), E_SUCCESS);
            ASSERT_TRUE(Reach(c.screen)) << c.group << c.item;
            if (std::string(c.screen) == "SettingWebView") {
                auto* form = dynamic_cast<SettingWebView*>(TheFrame()->GetCurrentForm());
                ASSERT_NE(form, nullptr);
                // Turning waits for the failure text, so that the page does not change its content
                // between two orientations.
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->IsFailureShown(); }));
            }
            parlotest::ExpectTurnsWithThePhone(driver, std::string(c.screen) + std::to_string(c.group) +
                                                           std::to_string(c.item));
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach("SettingsView"));
        }
        // No entry in kEntries leads to this form or to the status input below, so they are pushed
        // directly. The pointer is compared instead of the name, to be sure that this very form is
        // on top before it is turned.
        auto* tell = new SettingTellFriends();
        BaseForm::PushForm(tell);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return TheFrame()->GetCurrentForm() == tell; }));
        parlotest::ExpectTurnsWithThePhone(driver, "tell friends");
        // The form was pushed by hand and is popped by hand. The tell pointer is not used after
        // this.
        BaseForm::Pop();
        ASSERT_TRUE(Reach("SettingsView"));
        auto* status = new SettingInputEditForm();
        // The form serves several kinds of input; the kind is chosen before the form is pushed.
        status->SetTitleString(SettingInputEditForm::KIND_STATUS);
        BaseForm::PushForm(status);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return TheFrame()->GetCurrentForm() == status; }));
        parlotest::ExpectTurnsWithThePhone(driver, "status input");
        BaseForm::Pop();
        ASSERT_TRUE(Reach("SettingsView"));
    });
    InitConst::LANGUAGE = String();
}

// The tabs of an empty store and of one with buddies (their count row) and
// a chat, each readable before it turns.
TEST_F(SettingsViewTest, TheTabsTurnWithThePhone) {
    // Two full runs of the application: the first with an empty store, the second with three
    // buddies and one chat.
    for (bool filled : {false, true}) {
        OnMainLoop(false, [&] {
            InitialApp::IdentifyTaskManager();
            InitialApp::IdentifyDB();
            DbManager& db = *SingleTone::GetInstance()->__pDbManager;
            const char* buddies[][2] = {{"a1", "Anna Lindqvist"}, {"b1", "Bruno Carvalho"}, {"c1", "Chiara Esposito"}};
            for (const auto& [id, name] : buddies) {
                // Leaves the loop at its first step in the empty round, so no buddy is inserted.
                if (!filled) break;
                BuddyServerInfoBean bean;
                bean.SetBuddyID(String(id));
                bean.SetName(String(name));
                bean.SetStatusMessage(String("Back on Monday"));
                db.InsertBuddyInfo(&bean);
            }
            // GetBuddyNO turns the id "a1" into the store's number, StartChat turns that into a
            // chat, and the message goes into this chat. The buddies must therefore be inserted
            // first. It all happens before AppStartForm, so the tabs find the data when they are
            // built.
            if (filled) db.SaveChatMessage(db.StartChat(db.GetBuddyNO(String("a1"))), String("At eight"), String());
            BaseForm::AppStartForm(0);
            Qel::Ui::UiDriver driver;
            const char* names[3] = {"BUDDY", "CHAT", "MYPAGE"};
            for (int tab = 0; tab < 3; ++tab) {
                const std::string screen = std::string(names[tab]) + (filled ? " filled" : "");
                if (tab > 0) ASSERT_EQ(driver.TapFooterItem(tab), E_SUCCESS);
                ASSERT_TRUE(Reach(names[tab]));
                qeltest::ExpectScreenReadable(driver, screen);
                parlotest::ExpectTurnsWithThePhone(driver, screen);
                // Only the chat tab of the filled store has a row to measure; the other rounds end
                // here.
                if (!filled || tab != 1) continue;
                // The chat's row is laid out again for the landscape width
                // (its time at the right edge, beyond the portrait width).
                const int portraitWidth = TheFrame()->GetCurrentForm()->GetClientAreaBounds().width;
                ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
                // Finds the right edge of the text furthest to the right in the chat list. For
                // example, with a portrait width of 480, a time at x 700 that is 60 wide ends at
                // 760 and passes, while a row still laid out for portrait would end at 480 at most
                // and fail.
                int right = 0;
                for (const auto& finding : driver.TextReport())
                    if (finding.path.find("IDC_CHAT_LIST") != std::string::npos)
                        right = std::max(right, finding.box.x + finding.box.width);
                EXPECT_GT(right, portraitWidth);
                // Back to portrait, in which the next tab is expected to begin.
                ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
            }
        });
        // The adapter is taken down before the database is deleted, and both happen outside the
        // loop body, when no screen uses the store. The second round thus starts from a new
        // database and not from the first round's.
        DbAdapter().DBDestruct();
        Qel::Io::Database::Delete(DbBaseCreator::DATABASE_NAME);
    }
}

TEST_F(SettingsViewTest, PushSwitchFollowsThePushServiceAnswer) {
    struct Case {
        // Decides which request the tap makes: without a token the switch registers, with one it
        // unregisters.
        bool registered;          // a token before
        const char* outcome;      // the service's answer to the request
        const char* message;      // shown afterwards; "" for none
        // The value expected at the end, for the setting, the view's state and the check mark
        // alike. A refusal leaves the switch where it started: {false, "fail ..."} stays 0 and
        // {true, "fail ..."} stays 1, while "ok" turns it over.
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
        // Token and setting are made to agree before the view is built, because the view takes its
        // first state from them. After that only the outcome of the one request this case makes is
        // set.
        InitConst::PUSH_TOKEN = c.registered ? String("token-1") : InitConst::NOTFOUND;
        InitConst::NOTIFICATION = c.registered ? 1 : 0;
        (c.registered ? Qel::Messaging::PushManager::SetUnregistrationOutcome(c.outcome)
                      : Qel::Messaging::PushManager::SetRegistrationOutcome(c.outcome));
        OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
            // Checked before the tap, so that a wrong starting state is not mistaken for a wrong
            // reaction.
            EXPECT_EQ(view.GetPushState(), c.registered ? 1 : 0);
            ASSERT_EQ(driver.ChooseGroupedListItem(*view.GetList(), 3, 0), E_SUCCESS);
            // An empty message means that the answer is accepted without a popup; there is then
            // only the setting to wait for.
            if (*c.message) {
                EXPECT_TRUE(Shown(c.message)) << c.outcome;
            } else {
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return InitConst::NOTIFICATION == c.notification; }));
            }
            // Needed after a message too: seeing the popup does not prove that the setting already
            // has its final value.
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return InitConst::NOTIFICATION == c.notification; })) << c.outcome;
            EXPECT_EQ(view.GetPushState(), c.notification);
            // The list keeps its own check mark, which has to be put back after a refusal; the
            // setting alone would not show that.
            EXPECT_EQ(view.GetList()->IsItemChecked(3, 0), c.notification == 1) << c.outcome;
        });
    }
}

TEST_F(SettingsViewTest, PushRequestWithoutAnswerTimesOut) {
    // Without a token, the tap below asks for a registration, the request that is left unanswered
    // here.
    InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
    Qel::Messaging::PushManager::SetRegistrationOutcome("silent");
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
        // The manual clock exists before the tap, so the guard timer that the tap starts runs on
        // it. Advancing by REGISTER_GUARD_MS then lets the timer expire at once, without waiting
        // for that time in reality.
        qeltest::ManualClock clock;
        ASSERT_EQ(driver.ChooseGroupedListItem(*view.GetList(), 3, 0), E_SUCCESS);
        clock.Advance(std::chrono::milliseconds(PushHandler::REGISTER_GUARD_MS));
        EXPECT_TRUE(Shown("IDS_COMMON_TIME_OUT"));
        EXPECT_EQ(InitConst::NOTIFICATION, 0);
        EXPECT_FALSE(view.GetList()->IsItemChecked(3, 0));
    });
}

// Each case asks the server to end the account and then compares screen, files, database and
// requests. A 401 counts as agreement just as 200 does; on 500 everything must stay. That case is
// the last, so no later one starts with the files and rows it leaves behind.
TEST_F(SettingsViewTest, AccountDeletionWipesOnlyAfterTheServerAgrees) {
    struct Case {
        int status;
        bool wiped;
    } cases[] = {{200, true}, {401, true}, {500, false}};
    for (const Case& c : cases) {
        // A reset of the case before loaded the registry's defaults.
        SMSConst::CU_URL = String::FromUtf8(emulator_->HttpBase());
        // A real looking id, so that the "-1" after the wipe can be told from the starting value.
        InitConst::UID = "u1";
        Reply("/dereg", "", c.status);
        // Three kinds of content in the home folder: a plain file and a folder with a file, which
        // the wipe must remove, and a file that it must spare.
        WriteFile("Home/junk.txt", "x");
        WriteFile("Home/profileImage/a.jpg", "x");
        WriteFile("Home/qeltest", "kept");   // named like the application id
        OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
            DbManager* db = SingleTone::GetInstance()->__pDbManager;
            BuddyServerInfoBean buddy;
            buddy.SetBuddyID("u2");
            db->InsertBuddyInfo(&buddy);
            // Puts one row into CHAT_SESSION, the row counted from outside afterwards. Without
            // this check, a join that failed would let the wiped cases pass with nothing to wipe.
            ASSERT_GT(db->JoinChat(0, "s1", "u2", "Bea", "", 0, "u2", 1), 0);
            ASSERT_EQ(driver.ChooseGroupedListItem(*view.GetList(), 2, 1), E_SUCCESS);
            ASSERT_TRUE(Shown("IDS_COMMON_YES"));
            ASSERT_EQ(driver.Tap(*driver.FindByText(String("IDS_COMMON_YES"))), E_SUCCESS);
            // A wipe replaces the settings screen by the registration, recognised by its terms
            // control. From here on the view reference is no longer used; the poll asks for the
            // current form anew each time, and for null.
            if (c.wiped) {
                // After the success message: registration from the start.
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return TheFrame()->GetCurrentForm() &&
                                                              TheFrame()->GetCurrentForm()->GetControl(String("IDC_TERMS"), true); },
                                                  std::chrono::seconds(30)))
                    << c.status;
                EXPECT_EQ(InitConst::UID.ToUtf8(), "-1");
            } else {
                EXPECT_TRUE(Shown("IDS_SETTINGS_DELETEACCOUNT_FAIL"));
                // The failure message goes away without a tap. Only then is it certain that the
                // user is left on the settings screen.
                EXPECT_TRUE(qeltest::RunLoopUntil([] { return SettingsView::inst && !SettingsView::inst->GetMessagePopup(); }));
                EXPECT_EQ(Current(), "SettingsView");
            }
        });
        // The shell prints one word for either result, so a mismatch shows plainly in the test's
        // output.
        EXPECT_EQ(qeltest::RunShell("test -e '" + HostPath("Home/junk.txt") + "' && echo there || echo gone"),
                  c.wiped ? "gone" : "there") << c.status;
        EXPECT_EQ(qeltest::RunShell("test -e '" + HostPath("Home/profileImage") + "' && echo there || echo gone"),
                  c.wiped ? "gone" : "there");
        EXPECT_EQ(ReadFile("Home/qeltest"), "kept");
        // After a wipe the answer has to be "0", not an error: a store that opens with the same
        // key and has the table, but no rows, must be there again.
        EXPECT_EQ(Outside("SELECT count(*) FROM CHAT_SESSION;"), c.wiped ? "0" : "1") << c.status;
        Strings seen = Requests();
        // Counts this one call instead of comparing the whole list, so other calls made along the
        // way do not matter. Two would mean that the deletion was sent twice.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "GET /dereg"), 1) << c.status;
    }
}

// Records the one report of a data manager.
class Recorder : public CommonPopup {
public:
    // Appends instead of overwriting, so a second report shows up as a second element. The first
    // value tells whether something failed; the second is compared with the case's single, which
    // is true when one id was given.
    void OnCallBack(bool failed, bool flag) override { reports.push_back({failed, flag}); }
    std::vector<std::pair<bool, bool>> reports;
};

TEST_F(SettingsViewTest, UnblockReportsOnceWhenEveryReplyIsIn) {
    struct Case {
        // The buddies to unblock. Three are blocked in either case, so the first case also shows
        // that the ones not asked for stay blocked.
        Strings ids;
        const char* failing;
        bool failed, single;
        Strings stillBlocked;
    } cases[] = {
        {{"b1"}, "", false, true, {}},
        {{"b1", "b2", "b3"}, "/unblock/b2", true, false, {"b2"}},
    };
    for (const Case& c : cases) {
        // Only b2 ever gets a failing answer. In the first case the reply is set but not asked
        // for, since b1 alone is unblocked.
        Reply("/unblock/b2", "", *c.failing ? 500 : 200);
        OnMainLoop(false, [&] {
            InitialApp::IdentifyDB();
            SingleTone::GetInstance()->StartQueue();
            DbManager* db = SingleTone::GetInstance()->__pDbManager;
            for (const char* id : {"b1", "b2", "b3"}) {
                BuddyServerInfoBean buddy;
                buddy.SetBuddyID(id);
                db->InsertBuddyInfo(&buddy);
                // Blocking goes by the store's number, which exists only once the buddy has been
                // inserted. All three are blocked anew in each case.
                db->BlockBuddy(db->GetBuddyNO(id), false);
            }
            Recorder recorder;
            auto* ids = new Qel::Base::Collection::ArrayList();
            ids->Construct(10);
            for (const auto& id : c.ids) ids->Add(new String(String::FromUtf8(id)));
            auto* manager = new SettingDataManager();
            // The recorder is set before the work starts, because the report is delivered to it.
            // It is a local of this body and must live until the waiting below is over.
            manager->SetCommonPopupInstance(&recorder);
            manager->SetValueUnBlockBuddy(ids);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.reports.empty(); }));
            // Gives a surplus report 100 ms to arrive. Without this the size check would pass as
            // soon as the first one is in, and a report per reply would go unnoticed.
            qeltest::RunLoopFor(std::chrono::milliseconds(100));
            ASSERT_EQ(recorder.reports.size(), 1u);
            EXPECT_EQ(recorder.reports[0], std::make_pair(c.failed, c.single));
            ArrayListBean blocked;
            db->GetBlockedBuddy(&blocked);
            // The first case leaves b2 and b3, which were never asked for: 0 + 2 = 2. The second
            // asks for all three and only b2 fails: 1 + 0 = 1. So a failed reply does not hold
            // back the buddies whose replies were good.
            EXPECT_EQ(blocked.GetCount(), static_cast<int>(c.stillBlocked.size()) + (c.ids.size() == 1 ? 2 : 0));
        });
        Strings seen = Requests();
        // One request per id, 1 and then 3: the failure of b2 neither stops the others nor leads
        // to a second try.
        EXPECT_EQ(seen.size(), c.ids.size());
    }
}

// The about screen offers the upgrade only when a newer version is known,
// whose Upgrade asks the store and starts it.
TEST_F(SettingsViewTest, AboutWithAndWithoutAnUpdate) {
    // The id that the start of the store must carry at the end of the test.
    Qel::Host::DeviceProfile::Set("device.apps_app_id", "store0001");
    // Kept so that the static address can be put back after the last case.
    const String storeUrl = StubUpdate::UPGRADE_CHECK_URL;
    StubUpdate::UPGRADE_CHECK_URL = String::FromUtf8(emulator_->HttpBase() + "/product/appCheck.as");
    Reply("/product/appCheck.as", "<r><id>w2ej8fy5lc</id><resultCode>2</resultCode></r>");
    // The shipped English texts: the screen is checked for readability.
    InitConst::APP_VERSION = "1.0";
    InitConst::APP_NEWVERSION = "2.0";
    struct Case {
        // Either flag alone is enough for the screen to offer the update.
        bool upToDate, critical;
        const char* footer;
        // With neither flag set the screen gives the installed version as the latest, 1.0, even
        // though APP_NEWVERSION holds 2.0.
        const char* latest;
    } cases[] = {
        {false, false, "", "Latest version 1.0"},
        {true, false, "Update", "Latest version 2.0"},
        {false, true, "Update", "Latest version 2.0"},
    };
    for (const Case& c : cases) {
        // Empties the list of launches, so the count after the loop belongs to this case alone.
        Qel::App::AppManager::GetInstance()->Reset();
        SMSConst::VM_UPTODATE = c.upToDate;
        SMSConst::VM_CRITICAL = c.critical;
        OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView&) {
            ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SETTINGS_LIST")), 1, 0), E_SUCCESS);
            ASSERT_TRUE(Reach("SettingAboutQMRView"));
            Qel::Ui::Controls::Footer* footer = TheFrame()->GetCurrentForm()->GetFooter();
            // A footer without items is read as "", so the case without an update can be compared
            // in the same way.
            EXPECT_EQ(footer->GetItemCount() ? footer->GetItemText(0).ToUtf8() : "", c.footer);
            EXPECT_TRUE(footer->IsBackButtonSet());
            // Gives "-" when the label is missing or is no label, so the comparison fails with a
            // readable value instead of a null pointer being followed.
            auto text = [&](const char* name) {
                auto* label = dynamic_cast<Qel::Ui::Controls::Label*>(driver.FindByName(String(name)));
                return label ? label->GetText().ToUtf8() : std::string("-");
            };
            EXPECT_EQ(text("IDC_CURRENT_VERSION"), "Current version 1.0");
            EXPECT_EQ(text("IDC_LATEST_VERSION"), c.latest);
            qeltest::ExpectScreenReadable(driver, *c.footer ? "about with an update" : "about");
            // Leaves only the body. The checks below still run for this case and expect no launch
            // and no request.
            if (!*c.footer) return;
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-about-update.png"), E_SUCCESS);   // an artifact
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            // The launch follows the store's answer, which takes a request first, so it is waited
            // for before the loop may end.
            EXPECT_TRUE(qeltest::RunLoopUntil(
                [] { return !Qel::App::AppManager::GetInstance()->GetLaunches().empty(); }, std::chrono::seconds(30)));
        });
        auto launches = Qel::App::AppManager::GetInstance()->GetLaunches();
        ASSERT_EQ(launches.size(), *c.footer ? 1u : 0u);
        if (!launches.empty()) EXPECT_EQ(launches[0].appId.ToUtf8(), "store0001");
        EXPECT_EQ(Requests(), *c.footer ? Strings{"GET /product/appCheck.as"} : Strings{}) << c.upToDate;
    }
    // TearDown does not know these statics, so the test puts them back itself.
    SMSConst::VM_UPTODATE = SMSConst::VM_CRITICAL = false;
    InitConst::APP_VERSION = InitConst::APP_NEWVERSION = String();
    Qel::Host::DeviceProfile::Set("device.apps_app_id", "");
    StubUpdate::UPGRADE_CHECK_URL = storeUrl;
}

// A contact sync keeps running when the settings screen is left; the screen
// opened next shows it running and reports its end.
TEST_F(SettingsViewTest, ASyncLeftAndReopenedEndsOnTheNewScreen) {
    struct Case {
        // The status of the address upload, the first of the sync's two calls. It decides how the
        // sync ends.
        int status;
        const char* message;
        // Whether the sync leaves a new time behind: only a successful one may replace the "0" set
        // below.
        bool timeSet;
    } cases[] = {{200, "IDS_SETTINGS_SYNCFINISHED", true}, {500, "IDS_SETTINGS_SYNCFAIL", false}};
    for (const char* key : {"IDS_SETTINGS_SYNCFINISHED", "IDS_SETTINGS_SYNCFAIL"})
        StringTable::ms_this.SetString(key, key);
    ASSERT_NO_FATAL_FAILURE(AddNumberToBook());
    for (const Case& c : cases) {
        InitConst::SYNC_LASTTIME = "0";
        InitConst::ADDRESS_MODE = "new";
        // The answer is held back until Release is called. This keeps the sync running for as long
        // as the test needs to leave the screen and open it again.
        emulator_->Behave("{\"path\": \"/address\", \"hold\": true, \"status\": " + std::to_string(c.status) + "}");
        Reply("/v2/buddies", "<buddies><timestamp>5</timestamp></buddies>");
        OnMainLoop(false, [&] {
            InitialApp::IdentifyTaskManager();
            InitialApp::IdentifyDB();
            SingleTone::GetInstance()->StartQueue();
            // A form beneath the settings, so that Back has somewhere to go and the settings
            // screen is really closed. This is why OnSettings, which makes it the start form, is
            // not used here.
            BaseForm::InitStartForm(new SettingTellFriends());
            Qel::Ui::UiDriver driver;
            // Finds the list anew at each call, since the test replaces the settings screen
            // halfway and a kept pointer would belong to the old one. Without a settings list it
            // gives false.
            auto syncEntryEnabled = [&] {
                auto* list = dynamic_cast<Qel::Ui::Controls::GroupedListView*>(driver.FindByName(String("IDC_SETTINGS_LIST")));
                return list != nullptr && list->IsItemEnabled(4, 0);
            };
            BaseForm::PushForm(new SettingsView());
            ASSERT_TRUE(Reach("SettingsView"));
            ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SETTINGS_LIST")), 4, 0), E_SUCCESS);
            // Leaves the screen only after the upload has reached the emulator. Going back earlier
            // could test a sync that had not begun.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return emulator_->Requests().find("/address") != std::string::npos; }));
            EXPECT_FALSE(syncEntryEnabled());
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach("SettingTellFriends"));
            // The screen is gone, yet the two statics below still say that a sync is running. The
            // next screen can know of it only through state that outlives the view.
            EXPECT_EQ(SettingsView::inst, nullptr);
            EXPECT_TRUE(SettingsView::__aniDuring);
            EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 1);

            BaseForm::PushForm(new SettingsView());
            ASSERT_TRUE(Reach("SettingsView"));
            // Running again on the new screen: its animation keeps the entry off.
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !syncEntryEnabled(); }));
            EXPECT_EQ(SettingsView::inst->GetSyncState(), SettingsView::SYNC_RUNNING);
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-sync-reopened.png"), E_SUCCESS);   // an artifact
            // Lets the held answer go. The sync was started from the first screen, but its message
            // has to appear on the second.
            emulator_->Release("/address");
            EXPECT_TRUE(Shown(c.message)) << c.status;
            EXPECT_FALSE(SettingsView::__aniDuring);
            EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 0);
            // The entry takes taps again once the message has gone.
            EXPECT_TRUE(qeltest::RunLoopUntil(syncEntryEnabled, std::chrono::seconds(30)));
        });
        // For 200 the time is no longer "0"; for 500 it still is.
        EXPECT_EQ(InitConst::SYNC_LASTTIME != String("0"), c.timeSet) << c.status;
    }
    // These statics survive the views by design of the sync, and TearDown leaves them alone, so
    // they are cleared here for the next test.
    InitConst::SYNC_LASTTIME = String();
    InitConst::SYNC_LOADING_CHECK = 0;
    SettingsView::__aniDuring = false;
}

// A sync whose buddy list cannot be used (40 MB, over the receive buffer;
// cut; not parsing) says so, and the sync entry keeps saying it until a
// sync succeeds.
TEST_F(SettingsViewTest, ASyncWhoseAnswerCannotBeUsedSaysSo) {
    for (const char* key : {"IDS_SETTINGS_SYNCFINISHED", "IDS_SETTINGS_SYNCFAIL", "IDS_SETTINGS_LAST_SYNC_FAILED"})
        StringTable::ms_this.SetString(key, key);
    ASSERT_NO_FATAL_FAILURE(AddNumberToBook());
    const char* const answers[] = {
        "{\"path\": \"/v2/buddies\", \"oversize\": 40000000}",
        "{\"path\": \"/v2/buddies\", \"abort\": true, \"body\": \"<buddies><timestamp>5</timestamp></buddies>\"}",
        "{\"path\": \"/v2/buddies\", \"body\": \"<buddies><timestamp>5</timest\"}",
    };
    for (const char* answer : answers) {
        // Names the answer in each failure message, since all three rounds fail on the same lines.
        SCOPED_TRACE(answer);
        InitConst::SYNC_LASTTIME = "0";
        InitConst::ADDRESS_MODE = "new";
        // The upload itself succeeds, so the failure can only come from the buddy list that
        // follows.
        Reply("/address", "");
        emulator_->Behave(answer);
        OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
            ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SETTINGS_LIST")), 4, 0), E_SUCCESS);
            // Waits longer than the usual 30 seconds, because one of the answers is 40 MB long.
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByText(String("IDS_SETTINGS_SYNCFAIL")) != nullptr; },
                                              std::chrono::seconds(120)));
            EXPECT_EQ(view.GetSyncState(), SettingsView::SYNC_ENDED);
            EXPECT_EQ(InitConst::SYNC_LOADING_CHECK, 0);
            // The entry says so once the notice has gone.
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return view.GetMessagePopup() == nullptr; }));
            EXPECT_TRUE(OnScreen(driver, String("IDS_SETTINGS_LAST_SYNC_FAILED")));
            qeltest::ExpectScreenReadable(driver, "the failed sync's entry");
        });
        // A failed sync must not pass for a sync at some time, so the old value stays.
        EXPECT_EQ(InitConst::SYNC_LASTTIME, String("0"));
    }
    // A sync that succeeds shows its time again.
    Reply("/v2/buddies", "<buddies><timestamp>5</timestamp></buddies>");
    // A new settings view, opened with what the last failed round left behind. The entry must
    // change from the failure text to the time.
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView& view) {
        ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SETTINGS_LIST")), 4, 0), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return driver.FindByText(String("IDS_SETTINGS_SYNCFINISHED")) != nullptr; }));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return view.GetMessagePopup() == nullptr; }));
        EXPECT_FALSE(OnScreen(driver, String("IDS_SETTINGS_LAST_SYNC_FAILED")));
        // The entry shows SYNC_LASTTIME as it is stored, so the value itself serves as the
        // expected text.
        EXPECT_TRUE(OnScreen(driver, InitConst::SYNC_LASTTIME));
    });
    InitConst::SYNC_LASTTIME = String();
    InitConst::SYNC_LOADING_CHECK = 0;
    SettingsView::__aniDuring = false;
}

// The hidden list's Remove clears the checked buddies' hide flags in the
// database alone (no call, no message) and returns to the list, reloaded.
TEST_F(SettingsViewTest, UnhideClearsTheCheckedFlagsAndReloadsTheList) {
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView&) {
        DbManager* db = SingleTone::GetInstance()->__pDbManager;
        for (const char* id : {"h1", "h2", "h3"}) {
            BuddyServerInfoBean buddy;
            buddy.SetBuddyID(id);
            buddy.SetName(id);
            db->InsertBuddyInfo(&buddy);
            // Hiding takes the buddy's id directly, unlike BlockBuddy, which takes the store's
            // number.
            db->HideBuddy(String(id), true);
        }
        Qel::Ui::Control* settings = driver.FindByName(String("IDC_SETTINGS_LIST"));
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(driver.ChooseGroupedListItem(*settings, 2, 2), E_SUCCESS);   // hidden buddies
        ASSERT_TRUE(Reach("SettingBlockList"));
        qeltest::ExpectScreenReadable(driver, "the hidden buddies");
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);                       // Remove
        ASSERT_TRUE(Reach("SettingBlockRemove"));
        Qel::Ui::Control* rows = driver.FindByName(String("IDC_REMOVE_LIST"));
        ASSERT_NE(rows, nullptr);
        // The buddies are the rows of group 1. Ticking items 0 and 2 picks h1 and h3 and leaves h2
        // between them, so an error by one row would show in the flags below.
        ASSERT_EQ(driver.ChooseGroupedListItem(*rows, 1, 0), E_SUCCESS);
        ASSERT_EQ(driver.ChooseGroupedListItem(*rows, 1, 2), E_SUCCESS);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-unhide.png"), E_SUCCESS);   // an artifact
        qeltest::ExpectScreenReadable(driver, "the hidden buddies' remove list");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);                       // Remove the checked
        ASSERT_TRUE(Reach("SettingBlockList"));
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(driver.FindByName(String("IDC_BLOCK_LIST")));
        ASSERT_NE(list, nullptr);
        // Three rows less the two removed leaves one. The reload may come after the form is back,
        // hence the wait.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 1; })) << list->GetItemCount();
    });
    // Read from the file: h1 and h3 must have lost the flag, and h2 must have kept it. The one row
    // on the screen alone would not tell which buddy is left.
    std::string flags = Outside("SELECT buddyID, relationHideFlag FROM BUDDY ORDER BY buddyID;");
    EXPECT_NE(flags.find("h1|N"), std::string::npos) << flags;
    EXPECT_NE(flags.find("h2|Y"), std::string::npos) << flags;
    EXPECT_NE(flags.find("h3|N"), std::string::npos) << flags;
    EXPECT_EQ(Requests(), Strings{});
}

// The blocked buddies' removal form before anything is ticked: its Remove
// is off, and says so legibly (the bar's texts, off ones too, stand out
// from their items by 3:1 at least); everything reads in portrait and both
// landscapes.
TEST_F(SettingsViewTest, TheBlockedRemovalFormReadsWithItsRemoveOff) {
    // A real word in place of whatever the table holds, because the text is looked for and its
    // legibility is judged.
    StringTable::ms_this.SetString("IDS_COMMON_REMOVE", "Remove");
    OnSettings([&](Qel::Ui::UiDriver& driver, SettingsView&) {
        DbManager* db = SingleTone::GetInstance()->__pDbManager;
        // The first pair is written with its type to give the list its element type; the second
        // can then be plain braces.
        for (const auto& [id, name] : {std::pair<const char*, const char*>{"d1", "Dmitri Haas"}, {"f1", "Felix Brandt"}}) {
            BuddyServerInfoBean buddy;
            buddy.SetBuddyID(id);
            buddy.SetName(name);
            db->InsertBuddyInfo(&buddy);
            db->BlockBuddy(db->GetBuddyNO(String(id)), false);
        }
        ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SETTINGS_LIST")), 2, 0), E_SUCCESS);
        ASSERT_TRUE(Reach("SettingBlockList"));
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);   // Remove
        ASSERT_TRUE(Reach("SettingBlockRemove"));
        // Nothing has been ticked yet, so there is nothing to remove and item 0 must be off.
        EXPECT_FALSE(TheFrame()->GetCurrentForm()->GetFooter()->IsItemEnabled(0));
        EXPECT_TRUE(OnScreen(driver, String("Remove")));
        // The extra check is passed in so that it runs in each orientation. The bar's texts are
        // checked on their own there because the off item has to be legible too.
        parlotest::ExpectTurnsWithThePhone(driver, "blocked-removal", [&](const std::string& turn) {
            parlotest::ExpectBarTextsLegible(driver, turn);
        });
    });
}

TEST_F(SettingsViewTest, TellFriendsStartsTheComposers) {
    // Stands in for the two composers and keeps what was started. It is declared outside the loop
    // body because Started is read after the loop has ended.
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.provider.email"), String("qel.appcontrol.operation.compose"));
    providers.Silent(String("qel.appcontrol.provider.message"), String("qel.appcontrol.operation.compose"));
    OnMainLoop(false, [&] {
        InitialApp::IdentifyTaskManager();
        BaseForm::InitStartForm(new SettingTellFriends());
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* list = driver.FindByName(String("IDC_TELL_LIST"));
        ASSERT_NE(list, nullptr);
        // Item 0 is the mail and item 1 the message. The order of the taps is the order of the
        // started entries checked below.
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 0, 0), E_SUCCESS);
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 0, 1), E_SUCCESS);
    });
    auto started = providers.Started();
    // The sizes are asserted before elements are read by index, here and for the arguments, so
    // that a missing one ends the test and is not read past the end.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].appControlId.ToUtf8(), "qel.appcontrol.provider.email");
    ASSERT_EQ(started[0].arguments.size(), 3u);
    EXPECT_EQ(started[0].arguments[0].ToUtf8(), "subject: Get parlofor your phone");
    // Nothing follows the colon: the composer opens without a recipient, for the user to fill in.
    EXPECT_EQ(started[0].arguments[2].ToUtf8(), "to:");
    ASSERT_EQ(started[1].arguments.size(), 4u);
    EXPECT_EQ(started[1].arguments[0].ToUtf8(), "type:MMS");
    // Looks for the download address within the text, so the wording around it may change.
    EXPECT_NE(started[1].arguments[2].ToUtf8().find("http://www.parlo.example/download"), std::string::npos);
}

}  // namespace
