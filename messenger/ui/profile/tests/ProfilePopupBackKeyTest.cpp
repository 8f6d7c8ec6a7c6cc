// The back key on the popups of the buddies tab, the profiles, the own
// picture and the settings that have a Back, Cancel or No button, or only
// OK: each closes as that button does (the table of qeltest/PopupBackKeyCheck.h), on
// a real store with the REST emulator.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuddiesView.h"
#include "BuddyProfileView.h"
#include "InitConst.h"
#include "qeltest/PopupBackKeyCheck.h"
#include "PreViewImage.h"
#include "ProfileFormFixture.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "SettingSelectItemForm.h"
#include "SettingsView.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

class ProfilePopupBackKeyTest : public profiletest::ProfileFormFixture {
protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        StringTable::ms_this.LoadStringTable();
        InitConst::MYIMAGE = "/setting/parlo_message_photo_id.png";
    }
    void TearDown() override {
        InitConst::MYIMAGE = String();
        StringTable::ms_this.Clear();
        ProfileFormFixture::TearDown();
    }
    // The buddies tab with two buddies.
    BuddiesView* Buddies(int mode = 0) {
        AddPerson(*db, {"b1", "Bea Holm"});
        AddPerson(*db, {"d1", "Dmitri Haas"});
        auto* view = new BuddiesView();
        if (mode != 0) view->Start(mode);
        EXPECT_TRUE(Show(view, mode != 0 ? "BUDDY_SELECT" : "BUDDY"));
        return view;
    }
    DbManager* db = nullptr;
};

TEST_F(ProfilePopupBackKeyTest, TheBackKeyClosesEachPopupAsItsBackCancelOrNoButton) {
    const std::vector<qeltest::PopupBackKeyRow> rows = {
        {"the list-by chooser",
         [this] {
             BuddiesView* view = Buddies();
             view->OnActionPerformed(*view, BuddiesView::ACTION_LIST_BY);
         },
         "Back"},
        {"the block question of the ticked buddies",
         [this] {
             Buddies(BuddiesView::MODE_CHOOSE_BLOCK);
             Qel::Ui::UiDriver driver;
             auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(driver.FindByName(String("IDC_BUDDY_LIST")));
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(driver.ChooseListItem(*list, 1), E_SUCCESS);
             ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
         },
         "No"},
        // The warning after a block whose outcome is not known: on the tab,
        // and on the block picker, which OK closes.
        {"the block's unknown outcome on the tab",
         [this] {
             BuddiesView* view = Buddies();
             view->SetWriteOutcome(static_cast<unsigned long>(E_TIMEOUT));
             view->OnBlockDone(BuddiesView::BLOCK_CONTEXT, 0, 1, false);
         },
         "OK"},
        {"the block's unknown outcome on the picker",
         [this] {
             BuddiesView* view = Buddies(BuddiesView::MODE_CHOOSE_BLOCK);
             view->SetWriteOutcome(static_cast<unsigned long>(E_TIMEOUT));
             view->OnBlockDone(BuddiesView::BLOCK_ONE, 0, 1, false);
         },
         "OK"},
        {"a buddy's block question",
         [this] {
             auto* form = new BuddyProfileView();
             form->SetProfileNo(AddPerson(*db, {"b1", "Bea Holm"}), BuddyProfileView::OPENER_BUDDIES, true, false, false);
             form->GetPreFormOrientationStatus(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
             ASSERT_TRUE(Show(form, BuddyProfileView::FORM_NAME));
             ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
         },
         "No"},
        {"the own picture's choices",
         [] {
             auto* form = new PreViewImage();
             form->StartForm(PreViewImage::MODE_OWN);
             form->SetImagePath(InitConst::MYIMAGE, String());
             ASSERT_TRUE(Show(form, PreViewImage::FORM_NAME));
             ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
         },
         "Back"},
        {"the account's deletion question",
         [] {
             auto* settings = new SettingsView();
             ASSERT_TRUE(Show(settings, "SettingsView"));
             settings->ShowMessageBox(0);
         },
         "No"},
    };
    for (const qeltest::PopupBackKeyRow& row : rows) {
        std::string after[2];
        for (bool byBackKey : {true, false})
            OnScreen([&](DbManager& store) {
                db = &store;
                after[byBackKey] = qeltest::CloseAndNote(row, byBackKey);
            });
        EXPECT_EQ(after[true], after[false]) << row.name << ": the back key did otherwise than \"" << row.button << "\"";
    }
}

// After a change of who sees the number or of the own picture whose
// outcome is not known, the box says so until the user closes it (no time
// of its own); the back key closes it as its OK: the form then goes on
// alike (the privacy choice closes, the picture stays).
TEST_F(ProfilePopupBackKeyTest, ANotKnownChangesBoxStaysUntilClosedAndTheBackKeyActsAsItsOk) {
    const struct {
        const char* name;
        std::function<CommonPopup*()> open;
        const char* after;   // the form on screen once the box is closed
    } rows[] = {
        {"who sees the number",
         [] {
             auto* form = new SettingSelectItemForm();
             form->SetTitleString(SettingSelectItemForm::MODE_PHONE_NUMBER);
             EXPECT_TRUE(Show(form, "SettingSelectItemForm"));
             return form;
         },
         "Below"},
        {"the own picture",
         [] {
             auto* form = new PreViewImage();
             form->StartForm(PreViewImage::MODE_OWN);
             form->SetImagePath(InitConst::MYIMAGE, String());
             EXPECT_TRUE(Show(form, PreViewImage::FORM_NAME));
             return form;
         },
         PreViewImage::FORM_NAME},
    };
    const std::string unknown = Qel::Base::String(StringTable::ms_this.GetString("IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN")).ToUtf8();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string screens[2];
        for (bool byBackKey : {true, false})
            OnScreen([&](DbManager&) {
                CommonPopup* form = row.open();
                std::vector<std::string> boxes;
                auto alive = std::make_shared<bool>(true);
                std::function<void()> arm = [&, alive] {
                    Qel::Host::EventLoop::Current()->AddRealTimer(std::chrono::milliseconds(2), [&, alive] {
                        if (!*alive) return;
                        if (auto* box = Qel::Ui::Controls::MessageBox::GetOpenBox()) {
                            boxes.push_back(box->GetText().ToUtf8() + "|" + std::to_string(box->GetTimeout()));
                            if (byBackKey) Qel::Ui::UiDriver().PressBack();
                            else Qel::Ui::Controls::MessageBox::AnswerOpenBox(Qel::Ui::Controls::MSGBOX_RESULT_OK);
                        }
                        arm();
                    });
                };
                arm();
                form->SetWriteOutcome(static_cast<unsigned long>(E_TIMEOUT));
                form->OnCallBack(true, false);
                EXPECT_EQ(boxes, std::vector<std::string>{unknown + "|0"});
                EXPECT_EQ(Qel::Ui::Controls::MessageBox::GetOpenBox(), nullptr);
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return profiletest::CurrentName() == row.after; }));
                screens[byBackKey] = qeltest::ScreenNow();
                *alive = false;
            });
        EXPECT_EQ(screens[true], screens[false]);
    }
}

}  // namespace
