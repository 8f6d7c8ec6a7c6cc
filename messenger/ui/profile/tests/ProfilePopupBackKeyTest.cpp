// The back key on the popups of the buddies tab, the profiles, the own
// picture and the settings that have a Back, Cancel or No button, or only
// OK: each closes as that button does (the table of qeltest/PopupBackKeyCheck.h), on
// a real store with the REST emulator.
#include <string>
#include <vector>

#include "BuddiesView.h"
#include "BuddyProfileView.h"
#include "InitConst.h"
#include "qeltest/PopupBackKeyCheck.h"
#include "PreViewImage.h"
#include "ProfileFormFixture.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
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
             view->SetWriteOutcomeUnknown(true);
             view->OnBlockDone(BuddiesView::BLOCK_CONTEXT, 0, 1, false);
         },
         "OK"},
        {"the block's unknown outcome on the picker",
         [this] {
             BuddiesView* view = Buddies(BuddiesView::MODE_CHOOSE_BLOCK);
             view->SetWriteOutcomeUnknown(true);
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

}  // namespace
