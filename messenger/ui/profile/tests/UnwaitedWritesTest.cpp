// The writes of a buddy's profile, the own picture and the settings with
// their wait ended by Back, through the UI driver on a real store and the
// REST emulator holding each request: the popup goes at once, the form can
// go while the answer is due, the late answer lands in the store and the
// settings (a refusal put back; who sees the number, not known, read back
// from the server), and a form still on screen is told how it ended: done,
// failed or not known.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BuddyProfileView.h"
#include "InitConst.h"
#include "MediaFormFixture.h"
#include "MypageDataManager.h"
#include "MypageView.h"
#include "PreViewImage.h"
#include "PrivacyReadBack.h"
#include "ProfileFormFixture.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "qeltest/FaultProxy.h"
#include "SettingBlockListView.h"
#include "SettingInputEditForm.h"
#include "SettingSelectItemForm.h"

using Qel::Base::String;
using namespace profiletest;
using Strings = std::vector<std::string>;

namespace {

class UnwaitedWritesTest : public ProfileFormFixture {
protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        Texts({{"IDS_POPUP_BLOCK_PS_BUDDY", "Block %ls?"}, {"IDS_COMMON_WAITING", "Waiting"},
               {"IDS_COMMON_UPDATING", "Updating"}, {"IDS_MYPAGE_UPDATE_FAIL", "IDS_MYPAGE_UPDATE_FAIL"},
               {"IDS_MYPAGE_UPDATE_SUCCESS", "IDS_MYPAGE_UPDATE_SUCCESS"},
               {"IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN"}});
        InitConst::MYNAME = "Ann";
        InitConst::MYSTATUS_MESSAGE = "-1";
        InitConst::MYBIRTHDAY = InitConst::MYBIRTHDAY_PROFILE = "0000-12-31";
        InitConst::MYBIRTHDAY_TICK = "0";
        InitConst::MYBIRTHDAY_SETTING = 0;
        InitConst::SHOW_PHONENUMBER = 0;
        InitConst::SHOW_PHONENUMBER_TEXT = "IDS_COMMON_ON";
        InitConst::MYIMAGE = PreViewImage::CROP_IMAGE_PATH;
        MypageDataManager::SetMyInfo(false);
    }
    void TearDown() override {
        InitConst::MYNAME = InitConst::MYBIRTHDAY = InitConst::MYBIRTHDAY_PROFILE = String();
        InitConst::MYBIRTHDAY_SETTING = 2;
        InitConst::SHOW_PHONENUMBER = 1;
        ProfileFormFixture::TearDown();
    }
    // The calls of the path the server had since the last Forget.
    int Calls(const std::string& path) {
        seen_ += emulator_->Requests();
        int count = 0;
        for (size_t at = seen_.find("\"" + path + "\""); at != std::string::npos; at = seen_.find("\"" + path + "\"", at + 1))
            ++count;
        return count;
    }
    void Forget() {
        emulator_->Requests();
        seen_.clear();
    }
    std::string seen_;
};

struct Write {
    const char* name;
    const char* path;
    const char* reply;   // the held answer's status, or "reset": the link resets while the server holds it
    bool leave;          // Back leaves the form while the answer is due
    // Opens the form over "Below" and starts the write; the form.
    std::function<CommonPopup*(DbManager&, Qel::Ui::UiDriver&)> start;
    // What the answer left in the store and the settings.
    std::function<bool(DbManager&)> landed;
    const char* told;   // what the form on screen then says, or "" when it left
    int calls = 1;      // of the path at the server: the write, and a read of what it changed
};

struct Shown : ProfileFormFixture {
    using ProfileFormFixture::Show;
};

template <class Form>
Form* Open(Form* form, const char* name) {
    return Shown::Show(form, name) ? form : nullptr;
}

SettingSelectItemForm* Choice(int mode, int row, Qel::Ui::UiDriver& driver) {
    auto* form = new SettingSelectItemForm();
    form->SetTitleString(mode);
    if (!Open(form, "SettingSelectItemForm")) return nullptr;
    EXPECT_EQ(driver.ChooseGroupedListItem(*driver.FindByName(String("IDC_SELECT_LIST")), 0, row), E_SUCCESS);
    return form;
}

bool Blocked(DbManager& db) {
    return db.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY WHERE buddyID = 'b1' AND friendStatus = 'B'")) == 1;
}

}  // namespace

TEST_F(UnwaitedWritesTest, BackEndsTheWaitAndTheLateAnswerIsKeptAndToldWhereTheFormStays) {
    const Write writes[] = {
        {"who sees the number, refused", "/privacy", "500", false,
         [](DbManager&, Qel::Ui::UiDriver& driver) { return Choice(SettingSelectItemForm::MODE_PHONE_NUMBER, 1, driver); },
         [](DbManager&) { return InitConst::SHOW_PHONENUMBER == 0 && MypageDataManager::UpdatesUnderWay() == 0; },
         "IDS_MYPAGE_UPDATE_FAIL"},
        // Not known: the choice stays as made and the setting is read back
        // (the server holds that read too, its answer unusable).
        {"who sees the number, its link reset", "/privacy", "reset", false,
         [](DbManager&, Qel::Ui::UiDriver& driver) { return Choice(SettingSelectItemForm::MODE_PHONE_NUMBER, 1, driver); },
         [](DbManager&) { return InitConst::SHOW_PHONENUMBER == 1 && PrivacyReadBack::Pending() == 1; },
         "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN", 2},
        {"who sees the birthday, taken after the form went", "/profile", "200", true,
         [](DbManager&, Qel::Ui::UiDriver& driver) { return Choice(SettingSelectItemForm::MODE_BIRTHDAY, 1, driver); },
         [](DbManager&) {
             return MypageDataManager::UpdatesUnderWay() == 0 && InitConst::MYBIRTHDAY_SETTING == 1;
         },
         ""},
        {"a block from the profile, taken after the form went", "/block/b1", "200", true,
         [](DbManager& db, Qel::Ui::UiDriver& driver) -> CommonPopup* {
             auto* form = new BuddyProfileView();
             form->SetProfileNo(AddPerson(db, {"b1", "Ann"}), BuddyProfileView::OPENER_BUDDIES, true, false, false);
             form->GetPreFormOrientationStatus(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
             if (!Open(form, BuddyProfileView::FORM_NAME)) return nullptr;
             EXPECT_EQ(driver.TapFooterItem(0), E_SUCCESS);
             EXPECT_EQ(driver.Tap(String("IDC_PROFILE_BLOCK_YES")), E_SUCCESS);
             return form;
         },
         Blocked, ""},
        {"the own picture's removal", "/delprofileimage", "200", false,
         [](DbManager&, Qel::Ui::UiDriver& driver) -> CommonPopup* {
             auto* form = new PreViewImage();
             form->StartForm(PreViewImage::MODE_OWN);
             form->SetImagePath(InitConst::MYIMAGE, String());
             if (!Open(form, PreViewImage::FORM_NAME)) return nullptr;
             EXPECT_EQ(driver.TapFooterItem(0), E_SUCCESS);
             EXPECT_EQ(driver.ChooseListItem(*driver.FindByName(String("IDC_PREVIEW_OPTIONS")), 0), E_SUCCESS);
             return form;
         },
         [](DbManager&) { return InitConst::MYIMAGE == String("/setting/parlo_message_photo_id.png"); },
         "IDS_MYPAGE_UPDATE_SUCCESS"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        InitConst::SHOW_PHONENUMBER = InitConst::MYBIRTHDAY_SETTING = 0;
        InitConst::MYIMAGE = PreViewImage::CROP_IMAGE_PATH;
        Forget();
        const bool reset = std::string(w.reply) == "reset";
        emulator_->Behave(std::string("{\"path\": \"") + w.path + "\", \"hold\": true, \"status\": " +
                          (reset ? "200" : w.reply) + "}");
        // A reset comes through the fault proxy a second after the request
        // reached the server, which holds it.
        const String direct = SMSConst::CU_URL;
        std::optional<qeltest::FaultProxy> proxy;
        if (reset) {
            proxy.emplace(emulator_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
            ASSERT_TRUE(proxy->Started());
            ASSERT_TRUE(proxy->Next(1, "reset"));
            SMSConst::CU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy->Port()));
        }
        OnScreen([&](DbManager& db) {
            Qel::Ui::UiDriver driver;
            parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});   // a not-known outcome's
            const auto told = [&] {
                for (const std::string& box : boxes.boxes)
                    if (box.find(w.told) != std::string::npos) return true;
                return driver.FindByText(String(w.told)) != nullptr;
            };
            CommonPopup* form = w.start(db, driver);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Calls(w.path) > 0; }, std::chrono::seconds(30)));
            ASSERT_NE(form->GetProcessingPopup(), nullptr);
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            EXPECT_EQ(form->GetProcessingPopup(), nullptr);
            EXPECT_EQ(driver.FindByText(String("Updating")), nullptr);
            EXPECT_EQ(driver.FindByText(String("Waiting")), nullptr);
            if (w.leave) {
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
                ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "Below"; }));
            }
            if (!reset) emulator_->Release(w.path);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return w.landed(db); }, std::chrono::seconds(30)));
            if (*w.told) {
                EXPECT_TRUE(qeltest::RunLoopUntil(told));
            } else {
                qeltest::RunLoopFor(std::chrono::milliseconds(200));
                EXPECT_EQ(CurrentName(), "Below");
                EXPECT_EQ(TheFrame()->GetTopWindow(), nullptr);
            }
            if (reset) emulator_->Release(w.path);
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return PrivacyReadBack::Pending() == 0; }, std::chrono::seconds(30)));
        });
        if (reset) {
            EXPECT_EQ(proxy->Stats().Requests("reset"), 1);
            SMSConst::CU_URL = direct;
        }
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(Calls(w.path), w.calls);
    }
}
