// The back key on the forms that have a footer Back or Cancel: it does what
// that footer item does. Each form is opened twice on a fresh screen (a real
// store and the REST emulator), left once by the back key (a keypad open
// on it closed first, as the key does) and once by its footer item, and
// the screens after are compared.
#include <functional>
#include <string>
#include <vector>

#include "BuddiesAddBuddy.h"
#include "BuddiesEditGroup.h"
#include "BuddiesGroupNameForms.h"
#include "BuddiesView.h"
#include "ChatEditTitle.h"
#include "HideRelationshipView.h"
#include "InfoPrivacySettings.h"
#include "InitConst.h"
#include "ProfileFormFixture.h"
#include "Qel/Ui/UiDriver.h"
#include "RelationShipRankView.h"
#include "SettingInputEditForm.h"
#include "SettingsView.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

struct FormRow {
    const char* name;
    std::function<BaseForm*(DbManager&)> make;   // the form, set up to be shown
    const char* formName;
    int footerItem;   // the footer's Cancel; -1: its back button
    bool keypad;      // a keypad opens with the form
};

BaseForm* Editor(int kind) {
    auto* form = new SettingInputEditForm();
    form->SetTitleString(kind);
    return form;
}

class FormBackKeyTest : public profiletest::ProfileFormFixture {
protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        StringTable::ms_this.LoadStringTable();
        InitConst::MYNAME = "Sam Demo";
    }
    void TearDown() override {
        InitConst::MYNAME = String();
        StringTable::ms_this.Clear();
        ProfileFormFixture::TearDown();
    }
    // What the screen shows once the form was left: the current form, and
    // how many server calls went.
    std::string Leave(const FormRow& row, bool byBackKey) {
        std::string after;
        OnScreen([&](DbManager& db) {
            ASSERT_TRUE(Show(row.make(db), row.formName)) << row.name;
            Qel::Ui::UiDriver driver;
            if (byBackKey) {
                if (row.keypad) {
                    ASSERT_EQ(driver.PressBack(), E_SUCCESS);
                    ASSERT_EQ(profiletest::CurrentName(), row.formName) << row.name << ": the keypad's back key left";
                }
                ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            } else {
                ASSERT_EQ(row.footerItem < 0 ? driver.TapFooterBackButton() : driver.TapFooterItem(row.footerItem),
                          E_SUCCESS);
            }
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return profiletest::CurrentName() != row.formName; }))
                << row.name << (byBackKey ? ": the back key" : ": the footer item") << " left the form on screen";
            after = profiletest::CurrentName();
        });
        return after + " " + emulator_->Requests().substr(0, 2);
    }
};

TEST_F(FormBackKeyTest, TheBackKeyDoesWhatTheFootersBackOrCancelDoes) {
    const std::vector<FormRow> rows = {
        {"the settings", [](DbManager&) { return new SettingsView(); }, "SettingsView", -1, false},
        {"the privacy settings", [](DbManager&) { return new InfoPrivacySettings(); }, "PRIVACY", -1, false},
        {"the ranking", [](DbManager&) { return new RelationShipRankView(); }, RelationShipRankView::FORM_NAME, -1,
         false},
        {"the groups", [](DbManager&) { return new BuddiesEditGroup(); }, "BuddiesEditGroup", -1, false},
        {"adding a buddy", [](DbManager&) { return new BuddiesAddBuddy(); }, "BuddiesAddBuddy", 1, true},
        {"the own status", [](DbManager&) { return Editor(SettingInputEditForm::KIND_STATUS); }, "SettingInputEditForm",
         1, true},
        {"the own name", [](DbManager&) { return Editor(SettingInputEditForm::KIND_NAME); }, "SettingInputEditForm", 1,
         true},
        {"a new group's name", [](DbManager&) { return new BuddiesCreateGroup(); }, "BuddiesCreateGroup", 1, true},
        {"renaming a buddy group",
         [](DbManager& db) {
             auto* form = new BuddiesRenameGroup();
             form->SetGroupNo(db.ExecuteSqlCount(String("SELECT groupNO FROM BUDDY_GROUP WHERE name = "
                                                        "'IDS_GROUP_NAME_FAMILY'")),
                              String("Family"));
             return form;
         },
         "BuddiesRenameGroup", 1, true},
        {"renaming a group chat",
         [](DbManager&) {
             auto* form = new ChatEditTitle(String("Book club"), 0);
             form->SetName(String("ChatEditTitle"));
             return form;
         },
         "ChatEditTitle", 1, true},
        {"the buddies hidden from the ranking", [](DbManager&) { return new HideRelationshipView(); },
         HideRelationshipView::FORM_NAME, 1, false},
        {"choosing buddies to invite",
         [](DbManager& db) {
             AddPerson(db, {"b1", "Bea Holm"});
             auto* picker = new BuddiesView();
             picker->Start(BuddiesView::MODE_INVITE);
             return picker;
         },
         "BUDDY_SELECT", 1, false},
    };
    for (const FormRow& row : rows) {
        const std::string byKey = Leave(row, true), byFooter = Leave(row, false);
        EXPECT_EQ(byKey, byFooter) << row.name << ": the back key did otherwise than the footer's "
                                   << (row.footerItem < 0 ? "Back" : "Cancel");
    }
}

}  // namespace
