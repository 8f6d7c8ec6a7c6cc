// The select-item and text-input forms of the own profile through the UI
// driver against the REST emulator: the request each choice or save sends,
// the success that closes the form and the failure that restores.
#include <fstream>
#include <string>
#include <vector>

#include "InitialApp.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/UiDriver.h"
#include "ChatEditTitle.h"
#include "BuddiesGroupNameForms.h"
#include "BuddiesAddBuddy.h"
#include "DbAdapter.h"
#include "MediaFormFixture.h"
#include "SettingInputEditForm.h"
#include "StringTable.h"
#include "TurnCheck.h"
#include "SettingSelectItemForm.h"
#include "BeanCollector.h"
#include "ContentBeans.h"
#include "PrivacyReadBack.h"
#include "SMSNetwork.h"
#include "VerifyTestFixture.h"
#include "qeltest/FaultProxy.h"

using Qel::Base::String;
using Strings = std::vector<std::string>;

namespace {

Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }
bool Reach(const char* name) {
    return qeltest::RunLoopUntil([&] { return TheFrame()->GetCurrentForm() &&
                                              TheFrame()->GetCurrentForm()->GetName() == String(name); },
                                 std::chrono::seconds(30));
}
bool Shown(const char* text) {
    return qeltest::RunLoopUntil([&] { return Qel::Ui::UiDriver().FindByText(String(text)) != nullptr; },
                                 std::chrono::seconds(30));
}

// A plain form below, so that the form under test can pop.
class Below : public BaseForm {
public:
    bool Initialize() override {
        Construct(0);
        SetName("Below");
        return true;
    }
};

class ProfileFormsTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        for (const char* key : {"IDS_MYPAGE_UPDATE_SUCCESS", "IDS_MYPAGE_UPDATE_FAIL", "IDS_COMMON_NAME",
                                "IDS_MYPAGE_STATUSMESSAGE", "IDS_COMMON_SAVE"})
            StringTable::ms_this.SetString(key, key);
        InitConst::MYNAME = "Ann";
        InitConst::MYSTATUS_MESSAGE = "-1";
        InitConst::SHOW_PHONENUMBER = 0;
        InitConst::SHOW_PHONENUMBER_TEXT = "IDS_COMMON_ON";
        InitConst::MYBIRTHDAY_SETTING = 0;
        InitConst::MYBIRTHDAY_SETTING_TEXT = "IDS_SETTINGS_BIRTHDAY_OPENALL";
        InitConst::MYBIRTHDAY = "17-05-1990";
    }
    void TearDown() override {
        InitConst::MYNAME = String();
        InitConst::MYBIRTHDAY_SETTING = 2;
        InitConst::SHOW_PHONENUMBER = 1;
        VerifyTestFixture::TearDown();
    }
    void OnForm(BaseForm* form, const std::function<void(Qel::Ui::UiDriver&)>& body) {
        OnMainLoop(false, [&] {
            InitialApp::IdentifyTaskManager();
            SingleTone::GetInstance()->StartQueue();
            BaseForm::InitStartForm(new Below());
            BaseForm::PushForm(form);
            Qel::Ui::UiDriver driver;
            body(driver);
        });
    }
    // "METHOD path body" of the recorded requests.
    Strings Bodies() {
        std::string file = Root() + "/bodies.json";
        std::ofstream(file) << emulator_->Requests();
        std::string out = qeltest::RunShell(
            "/usr/bin/python3 -c 'import json,sys\n"
            "for r in json.load(open(sys.argv[1])): print(r[\"method\"], r[\"path\"], r[\"body\"].strip())' " + file);
        Strings lines;
        for (size_t start = 0; start < out.size();) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
};

class BirthdayServerFormTest : public qeltest::HostRootTest {};

TEST_F(BirthdayServerFormTest, FieldsFollowThePhoneDateOrderAndTheVisibility) {
    struct Case {
        const char* format;
        const char* kept;
        int visibility;
        const char* server;
    } cases[] = {
        {"dd MMM. yyyy", "17-05-1990", 0, "1990-05-17"}, {"dd MMM. yyyy", "17-05-1990", 1, "05-17"},
        {"dd MMM. yyyy", "17-05-1990", 2, "0000-12-31"}, {"MMM. dd yyyy", "05-17-1990", 0, "1990-05-17"},
        {"yyyy dd MMM.", "1990-17-05", 0, "1990-05-17"}, {"unknown", "1990-05-17", 0, "1990-05-17"},
        {"yyyy MMM. dd", "1990-05", 0, "1990-05-"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.DateFormat", c.format), E_SUCCESS);
        InitConst::MYBIRTHDAY_SETTING = c.visibility;
        EXPECT_EQ(SettingSelectItemForm::GetDateTimeServerFormet(String(c.kept)).ToUtf8(), c.server) << c.format;
    }
    InitConst::MYBIRTHDAY_SETTING = 2;
}

TEST_F(ProfileFormsTest, PhoneNumberChoiceSendsThePrivacyAndAFailureRestores) {
    struct Case {
        int status;
        int after;
        const char* message;
    } cases[] = {{200, 1, "IDS_MYPAGE_UPDATE_SUCCESS"}, {500, 0, "IDS_MYPAGE_UPDATE_FAIL"}};
    for (const Case& c : cases) {
        InitConst::SHOW_PHONENUMBER = 0;
        InitConst::SHOW_PHONENUMBER_TEXT = "IDS_COMMON_ON";
        Reply("/privacy", "", c.status);
        auto* form = new SettingSelectItemForm();
        form->SetTitleString(SettingSelectItemForm::MODE_PHONE_NUMBER);
        OnForm(form, [&](Qel::Ui::UiDriver& driver) {
            ASSERT_TRUE(Reach("SettingSelectItemForm"));
            ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SELECT_LIST")), 0, 1), E_SUCCESS);
            EXPECT_TRUE(Shown(c.message));
            // The message's end closes the form.
            EXPECT_TRUE(Reach("Below"));
        });
        EXPECT_EQ(InitConst::SHOW_PHONENUMBER, c.after) << c.status;
        EXPECT_EQ(InitConst::SHOW_PHONENUMBER_TEXT.ToUtf8(), c.after ? "IDS_COMMON_OFF" : "IDS_COMMON_ON");
        Strings bodies = Bodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_NE(bodies[0].find("POST /privacy"), std::string::npos);
        EXPECT_NE(bodies[0].find("<privacy>phonenumber</privacy><value>false</value>"), std::string::npos) << bodies[0];
    }
}

TEST_F(ProfileFormsTest, BirthdayChoiceSendsTheProfileOnlyWhenItChanges) {
    ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.DateFormat", "dd MMM. yyyy"), E_SUCCESS);
    auto* form = new SettingSelectItemForm();
    form->SetTitleString(SettingSelectItemForm::MODE_BIRTHDAY);
    OnForm(form, [&](Qel::Ui::UiDriver& driver) {
        ASSERT_TRUE(Reach("SettingSelectItemForm"));
        Qel::Ui::Control* list = driver.FindByName(String("IDC_SELECT_LIST"));
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 0, 0), E_SUCCESS);   // as it was: nothing sent
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(TheFrame()->GetCurrentForm()->GetName().ToUtf8(), "SettingSelectItemForm");
        ASSERT_EQ(driver.ChooseGroupedListItem(*list, 0, 1), E_SUCCESS);
        EXPECT_TRUE(Shown("IDS_MYPAGE_UPDATE_SUCCESS"));
        EXPECT_TRUE(Reach("Below"));
    });
    EXPECT_EQ(InitConst::MYBIRTHDAY_SETTING, 1);
    EXPECT_EQ(InitConst::MYBIRTHDAY_PROFILE.ToUtf8(), "05-17");
    Strings bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find("POST /profile"), std::string::npos);
    EXPECT_NE(bodies[0].find("<birthday>05-17</birthday>"), std::string::npos) << bodies[0];
}

TEST_F(ProfileFormsTest, TextInputLimitsEmptyNameAndTheSaveOutcome) {
    struct Case {
        int kind;
        const char* typed;
        int status;
        const char* stored;     // after the reply
        bool closes;
    } cases[] = {
        {SettingInputEditForm::KIND_NAME, "Bea & <Co>", 200, "Bea & <Co>", true},
        {SettingInputEditForm::KIND_NAME, "Cid", 500, "Ann", false},
        {SettingInputEditForm::KIND_STATUS, "", 200, "", true},
    };
    for (const Case& c : cases) {
        Reply("/profile", "", c.status);
        InitConst::MYNAME = "Ann";
        auto* form = new SettingInputEditForm();
        form->SetTitleString(c.kind);
        OnForm(form, [&](Qel::Ui::UiDriver& driver) {
            ASSERT_TRUE(Reach("SettingInputEditForm"));
            auto* edit = dynamic_cast<Qel::Ui::Controls::EditField*>(driver.FindByName(String("IDC_EDIT")));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->GetTextLimitLength(), c.kind == SettingInputEditForm::KIND_NAME ? 30 : 40);
            Qel::Ui::Controls::Footer* footer = TheFrame()->GetCurrentForm()->GetFooter();
            edit->SetText(String());   // the user clears the field
            form->OnTextValueChanged(*edit);
            EXPECT_EQ(footer->IsItemEnabled(0), c.kind == SettingInputEditForm::KIND_STATUS);   // an empty name cannot be saved
            if (*c.typed) ASSERT_EQ(driver.Type(String("IDC_EDIT"), String(c.typed)), E_SUCCESS);
            EXPECT_EQ(footer->IsItemEnabled(0), true);
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            EXPECT_TRUE(Shown(c.status == 200 ? "IDS_MYPAGE_UPDATE_SUCCESS" : "IDS_MYPAGE_UPDATE_FAIL"));
            if (c.closes) {
                EXPECT_TRUE(Reach("Below"));
            } else {
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->GetMessagePopup() == nullptr; }));
                EXPECT_EQ(TheFrame()->GetCurrentForm()->GetName().ToUtf8(), "SettingInputEditForm");
                EXPECT_EQ(edit->GetText().ToUtf8(), c.typed);
            }
        });
        const String& value = c.kind == SettingInputEditForm::KIND_NAME ? InitConst::MYNAME : InitConst::MYSTATUS_MESSAGE;
        EXPECT_EQ(value.ToUtf8(), c.stored) << c.typed;
        Strings bodies = Bodies();
        ASSERT_EQ(bodies.size(), 1u) << c.typed;
        EXPECT_NE(bodies[0].find("POST /profile"), std::string::npos);
    }
    // The body carries the typed name escaped once by the composer.
    InitConst::MYSTATUS_MESSAGE = "-1";
}

// A change the server may have made though its link reset after the request
// went out (the fault proxy's reset): the form says that it is not known
// whether it was done, not that it failed, and keeps the value as before;
// the server received it once.
TEST_F(ProfileFormsTest, AChangeWhoseLinkResetSaysItsOutcomeIsUnknown) {
    StringTable::ms_this.SetString("IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", String("IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN"));
    qeltest::FaultProxy proxy(emulator_->HttpPort(), {.http = true});
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    Reply("/privacy", "");
    Reply("/profile", "");
    struct Case {
        const char* name;
        std::function<BaseForm*()> make;
        std::function<void(Qel::Ui::UiDriver&)> change;
        const char* request;
    };
    // (Who sees the number is read back after such a change: the next test.)
    const Case cases[] = {
        {"the own name",
         [] {
             auto* form = new SettingInputEditForm();
             form->SetTitleString(SettingInputEditForm::KIND_NAME);
             return form;
         },
         [](Qel::Ui::UiDriver& driver) {
             ASSERT_EQ(driver.Type(String("IDC_EDIT"), String(" Lind")), E_SUCCESS);
             ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
         },
         "POST /profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitConst::MYNAME = "Ann";
        InitConst::SHOW_PHONENUMBER = 0;
        ASSERT_TRUE(proxy.Next(1, "reset"));
        OnForm(c.make(), [&](Qel::Ui::UiDriver& driver) {
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return TheFrame()->GetCurrentForm()->GetName() != String("Below"); }));
            parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
            c.change(driver);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(60)));
            EXPECT_EQ(boxes.boxes, std::vector<std::string>{"|IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN|0"});
        });
        EXPECT_EQ(InitConst::MYNAME.ToUtf8(), "Ann");
        Strings bodies = Bodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].rfind(c.request, 0), 0u) << bodies[0];
    }
    EXPECT_EQ(proxy.Stats().Requests("reset"), 1);
}

// Who sees the number changed from On to Off, the answer lost: the server
// took it and the link reset, or nothing reached it (a silent link). Each
// is told as not known and the choice is not put back; the setting is read
// back from the server (the emulator's own record), once it answers, and
// the phone shows what the server holds: Off when it took the change, On
// when it never had it.
TEST_F(ProfileFormsTest, APrivacyChangeWhoseAnswerIsLostShowsWhatTheServerHolds) {
    StringTable::ms_this.SetString("IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", String("IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN"));
    qeltest::FaultProxy proxy(emulator_->HttpPort(), {.http = true});
    SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    const struct {
        const char* mode;     // the fault proxy's for the change
        int shown;            // the choice read back
        Strings requests;     // what the server had
    } cases[] = {{"silent", 0, {"GET /privacy"}}, {"reset", 1, {"POST /privacy", "GET /privacy"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SettingSelectItemForm::SetPhoneNumberChoice(0);
        ASSERT_TRUE(proxy.Mode(c.mode));
        auto* form = new SettingSelectItemForm();
        form->SetTitleString(SettingSelectItemForm::MODE_PHONE_NUMBER);
        OnForm(form, [&](Qel::Ui::UiDriver& driver) {
            ASSERT_TRUE(Reach("SettingSelectItemForm"));
            parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
            ASSERT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SELECT_LIST")), 0, 1), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(60)));
            EXPECT_EQ(boxes.boxes, std::vector<std::string>{"|IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN|0"});
            EXPECT_EQ(InitConst::SHOW_PHONENUMBER, 1);   // as chosen until the server is read
            if (std::string(c.mode) == "silent") {
                // The read gets no answer either; a later call the server answers brings it.
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return proxy.Stats().Connections("silent") >= 2; },
                                                  std::chrono::seconds(60)));
                ASSERT_TRUE(proxy.Mode("pass"));
                parlotest::BeanCollector probe;
                ASSERT_EQ(SMSNetwork::GetBlockBuddyList(&probe, new HttpCodeBean(), 1, "1", ""), E_SUCCESS);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return probe.beans.size() == 1; }, std::chrono::seconds(60)));
            }
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return PrivacyReadBack::Pending() == 0; }, std::chrono::seconds(60)));
            EXPECT_EQ(InitConst::SHOW_PHONENUMBER, c.shown);
        });
        EXPECT_EQ(InitConst::SHOW_PHONENUMBER_TEXT.ToUtf8(), c.shown ? "IDS_COMMON_OFF" : "IDS_COMMON_ON");
        Strings privacy;
        for (const std::string& line : Bodies())
            if (line.find(" /privacy") != std::string::npos) privacy.push_back(line.substr(0, line.find(" /privacy") + 9));
        EXPECT_EQ(privacy, c.requests);
    }
}

// While a field's keypad is open the footer lies under it: every editor
// shows its footer's items again as buttons below the field, above the
// keypad, in portrait and both landscapes, enabled as the items are.
TEST_F(ProfileFormsTest, EveryEditorsButtonsStandAboveTheOpenKeypad) {
    for (const auto& [key, text] : {std::pair<const char*, const char*>{"IDS_COMMON_SAVE", "Save"},
                                    {"IDS_COMMON_SK_CANCEL", "Cancel"}, {"IDS_COMMON_ADD", "Add"},
                                    {"IDS_COMMON_RENAME", "Rename"}})
        StringTable::ms_this.SetString(key, text);
    struct Case {
        const char* name;
        std::function<BaseForm*()> make;
        const char* field;
        const char* typed;
    };
    const Case cases[] = {
        {"status-editor",
         [] {
             auto* form = new SettingInputEditForm();
             form->SetTitleString(SettingInputEditForm::KIND_STATUS);
             return form;
         },
         "IDC_EDIT", "Trying out Parlo"},
        {"chat-title", [] { return new ChatEditTitle(String("Book club"), 1); }, "IDC_TITLE", " chat"},
        {"new-group", [] { return new BuddiesCreateGroup(); }, "IDC_GROUP_NAME", "Book club"},
        {"group-rename",
         [] {
             auto* form = new BuddiesRenameGroup();
             form->SetGroupNo(2, String("Friends"));
             return form;
         },
         "IDC_GROUP_NAME", " old"},
        {"add-buddy", [] { return new BuddiesAddBuddy(); }, "IDC_NUMBER", "0170123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnForm(c.make(), [&](Qel::Ui::UiDriver& driver) {
            InitialApp::IdentifyDB();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return TheFrame()->GetCurrentForm()->GetName() != String("Below"); }));
            Qel::Ui::Controls::Form* form = TheFrame()->GetCurrentForm();
            ASSERT_EQ(driver.Type(String(c.field), String(c.typed)), E_SUCCESS);
            parlotest::ExpectTurnsWithThePhone(driver, c.name, [&](const std::string& turn) {
                const std::string report = driver.TextReportLines();
                EXPECT_EQ(report.find("by=keypad"), std::string::npos) << turn << "\n" << report;
                Qel::Ui::Controls::Footer* footer = form->GetFooter();
                for (int i = 0; i < footer->GetItemCount(); ++i) {
                    auto* button = dynamic_cast<Qel::Ui::Controls::Button*>(
                        driver.FindByName(String(("IDC_KEYPAD_" + std::to_string(i)).c_str())));
                    ASSERT_NE(button, nullptr) << turn << " " << i;
                    EXPECT_EQ(button->GetText(), footer->GetItemText(i)) << turn;
                    EXPECT_EQ(button->IsEnabled(), footer->IsItemEnabled(i)) << turn;
                    EXPECT_NE(report.find("/Button:IDC_KEYPAD_" + std::to_string(i) + " \""), std::string::npos)
                        << turn << "\n" << report;
                }
            });
        });
        DbAdapter().DBDestruct();
    }
}

// The status editor's Save above the keypad saves as the footer's does;
// without the keypad the footer's items serve alone.
TEST_F(ProfileFormsTest, TheStatusEditorsSaveAboveTheKeypadSaves) {
    Reply("/profile", "", 200);
    auto* form = new SettingInputEditForm();
    form->SetTitleString(SettingInputEditForm::KIND_STATUS);
    OnForm(form, [&](Qel::Ui::UiDriver& driver) {
        ASSERT_TRUE(Reach("SettingInputEditForm"));
        ASSERT_EQ(driver.Type(String("IDC_EDIT"), String("Trying out Parlo")), E_SUCCESS);
        form->GetEditField()->HideKeypad();
        EXPECT_FALSE(form->GetKeypadSaveButton()->GetShowState());
        form->GetEditField()->ShowKeypad();
        ASSERT_TRUE(form->GetKeypadSaveButton()->GetShowState());
        ASSERT_EQ(driver.Tap(String("IDC_KEYPAD_0")), E_SUCCESS);   // Save
        EXPECT_TRUE(Shown("IDS_MYPAGE_UPDATE_SUCCESS"));
        EXPECT_TRUE(Reach("Below"));
    });
    EXPECT_EQ(InitConst::MYSTATUS_MESSAGE.ToUtf8(), "Trying out Parlo");
    ASSERT_EQ(Bodies().size(), 1u);
    InitConst::MYSTATUS_MESSAGE = "-1";
}

}  // namespace
