// The group forms through the UI driver on a real store: creating (commas
// removed with a notice, a taken name refused, a name differing in case
// taken, the 30-character limit), renaming, deleting by swipe menu and in
// the delete mode under its select-all row, the placeholder of no groups;
// a group's members (the remove mode, renaming from its footer) and one
// buddy's groups with the not-assigned row standing alone.
#include <string>
#include <vector>

#include "BuddiesEachGroup.h"
#include "BuddiesEditGroup.h"
#include "BuddiesGroupNameForms.h"
#include "ProfileFormFixture.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;
using namespace profiletest;

namespace {

// Drives the real forms by taps and typing, then checks both what the screen shows and what the
// BUDDY_GROUP tables hold. Each test runs its body through OnScreen, shows a first form with Show,
// and fetches the form it expects after each step with Current, which waits for the form's name.
// Footer items are tapped by index, and an index means something else on each form: item 0 opens
// the create form from the group list, but saves or confirms on the forms and modes opened from
// there. Pointers to forms are fetched anew after most changes of screen, since a tap can put
// another form in front.
class BuddiesGroupFormsTest : public ProfileFormFixture {
protected:
    void SetUp() override {
        ProfileFormFixture::SetUp();
        // The first three keys are also the names under which the default groups are stored, so
        // the screen shows "Family" while the table holds IDS_GROUP_NAME_FAMILY until that group
        // is renamed. The selection texts come as none, one and a %d pattern, so two ticks would
        // read "2 selected".
        Texts({{"IDS_GROUP_NAME_FAMILY", "Family"},
               {"IDS_GROUP_NAME_FRIENDS", "Friends"},
               {"IDS_GROUP_NAME_CO_WORKERS", "Co-workers"},
               {"IDS_PARLO_POP_COMMAS_WILL_BE_DELETED_AUTOMATICALLY", "commas go"},
               {"IDS_BUDDY_GROUP_NAME_ALREADY", "name taken"},
               {"IDS_BUDDY_NO_GROUPS", "No groups"},
               {"IDS_COMMON_NOBUDDIES", "No buddies"},
               {"IDS_BUDDY_NO_GROUPS_SELECTED", "none selected"},
               {"IDS_BUDDY_GROUP_SELECTED", "one selected"},
               {"IDS_BUDDY_D_GROUPS_SELECTED", "%d selected"},
               {"IDS_COMMON_NO_ITEM_SELECTED", "no buddy selected"},
               {"IDS_COMMON_BUDDY_SELECTED", "one buddy selected"},
               {"IDS_COMMON_NUMBER_ITEM_SELECTED", "%d buddies selected"}});
    }
    // The name is waited for first because a tap may change the form only on a later turn of the
    // loop. Gives null when the wait fails or the form is of another class, so callers assert on
    // it before use.
    template <class Form>
    static Form* Current(const char* name) {
        if (!qeltest::RunLoopUntil([&] { return CurrentName() == name; })) return nullptr;
        return dynamic_cast<Form*>(TheFrame()->GetCurrentForm());
    }
    // Leaves out the not-assigned group, which is a row of the same table marked with
    // nullGroupFlag 'Y'.
    static int GroupCount(DbManager& db) { return Count(db, "SELECT count(*) FROM BUDDY_GROUP WHERE nullGroupFlag = 'N'"); }
    // Counts by the stored name, not the shown one. The name is put into the SQL text as it is, so
    // it must hold no single quote.
    static int Named(DbManager& db, const std::string& name) {
        return Count(db, "SELECT count(*) FROM BUDDY_GROUP WHERE name = '" + name + "'");
    }
    // Opens the row's swipe menu and taps the element.
    static bool Swipe(BuddiesEditGroup& form, int row, int element) {
        // The sweep has to succeed before the element is tapped; the && skips the tap when it does
        // not.
        return Qel::Ui::UiDriver().SweepListItem(*form.GetList(), row) == E_SUCCESS &&
               form.GetList()->TapContextElement(row, element);
    }
    // Item 0 is Save on the name forms and the confirming action in the delete mode, so this
    // serves both.
    static bool SaveEnabled(BaseForm& form) { return form.GetFooter()->IsItemEnabled(0); }
    // Types the name into the open create form and presses Save.
    static void TypeAndSave(BuddiesGroupNameForm& form, const char* name) {
        Qel::Ui::UiDriver driver;
        // Copied before the tap, since saving may replace the form. The wait below compares names
        // first, so it does not ask the old form for its notice once another form is current.
        const std::string formName = form.GetName().ToUtf8();
        // Emptied so that the typed name is the whole text, whatever an earlier refused attempt
        // left behind.
        form.GetNameField()->SetText(String());
        ASSERT_EQ(driver.Type(*form.GetNameField(), String(name)), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // A notice, when one shows, goes by itself.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return CurrentName() != formName || !form.NoticeShown(); }));
    }
};

TEST_F(BuddiesGroupFormsTest, GroupsAreCreatedRenamedAndDeleted) {
    OnScreen([&](DbManager& db) {
        ASSERT_TRUE(Show(new BuddiesEditGroup(), "BuddiesEditGroup"));
        auto* groups = Current<BuddiesEditGroup>("BuddiesEditGroup");
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(groups->GetList()->GetItemCount(), 3);  // the default groups, not the not-assigned one
        Qel::Ui::UiDriver driver;

        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        auto* create = Current<BuddiesCreateGroup>("BuddiesCreateGroup");
        ASSERT_NE(create, nullptr);
        EXPECT_FALSE(SaveEnabled(*create));
        // Commas go with a notice, and nothing is made until Save again.
        TypeAndSave(*create, "a,b");
        // The notice has closed by now, as TypeAndSave waited for that; its last text can still be
        // read.
        EXPECT_EQ(create->GetNoticeText().ToUtf8(), "commas go");
        EXPECT_EQ(create->GetNameField()->GetText().ToUtf8(), "ab");
        EXPECT_EQ(Named(db, "ab"), 0);
        EXPECT_EQ(CurrentName(), "BuddiesCreateGroup");
        create->GetNameField()->SetText(String());
        // Typed and tapped by hand here, because TypeAndSave would return after the notice had
        // gone and NoticeShown could not be seen true. Removing the comma leaves an empty name,
        // which turns Save off again.
        ASSERT_EQ(driver.Type(*create->GetNameField(), String(",")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(create->NoticeShown());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !create->NoticeShown(); }));
        EXPECT_EQ(create->GetNameField()->GetTextLength(), 0);
        EXPECT_FALSE(SaveEnabled(*create));
        // A shown name is taken; the same in other letters is not.
        TypeAndSave(*create, "Family");
        EXPECT_EQ(create->GetNoticeText().ToUtf8(), "name taken");
        EXPECT_EQ(CurrentName(), "BuddiesCreateGroup");
        TypeAndSave(*create, "family");
        groups = Current<BuddiesEditGroup>("BuddiesEditGroup");
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(Named(db, "family"), 1);
        // The three default groups and "family".
        EXPECT_EQ(groups->GetList()->GetItemCount(), 4);

        // 30 characters fit, a 31st does not.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        create = Current<BuddiesCreateGroup>("BuddiesCreateGroup");
        ASSERT_NE(create, nullptr);
        const std::string thirty(30, 'g');
        // The driver reports the overflow, yet the first 30 letters stay in the field: the "x" is
        // dropped and the Save below stores exactly thirty.
        EXPECT_EQ(driver.Type(*create->GetNameField(), String((thirty + "x").c_str())), E_MAX_EXCEEDED);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        groups = Current<BuddiesEditGroup>("BuddiesEditGroup");
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(Named(db, thirty), 1);

        // Rename through the swipe menu: unchanged, then to a taken name.
        ASSERT_TRUE(Swipe(*groups, 0, BuddiesEditGroup::CONTEXT_RENAME));
        auto* rename = Current<BuddiesRenameGroup>("BuddiesRenameGroup");
        ASSERT_NE(rename, nullptr);
        // The rename form starts with the shown name, so Save is on at once, unlike in the empty
        // create form.
        EXPECT_EQ(rename->GetNameField()->GetText().ToUtf8(), "Family");
        EXPECT_TRUE(SaveEnabled(*rename));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        groups = Current<BuddiesEditGroup>("BuddiesEditGroup");
        ASSERT_NE(groups, nullptr);
        // Saving an unchanged name still writes: the stored key gives way to the shown text
        // "Family" and initGroupFlag becomes 'N'.
        EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY_GROUP WHERE name = 'Family' AND initGroupFlag = 'N'"), 1);
        ASSERT_TRUE(Swipe(*groups, 1, BuddiesEditGroup::CONTEXT_RENAME));
        rename = Current<BuddiesRenameGroup>("BuddiesRenameGroup");
        ASSERT_NE(rename, nullptr);
        TypeAndSave(*rename, "family");
        ASSERT_NE(Current<BuddiesEditGroup>("BuddiesEditGroup"), nullptr);
        // Unlike creating, renaming accepts a name already in use, so two groups are now called
        // "family".
        EXPECT_EQ(Named(db, "family"), 2);

        // Swipe-menu deletes, down to the placeholder.
        const int before = GroupCount(db);
        // Row 0 is deleted each time because the rows below move up. The count is taken
        // beforehand, as GroupCount shrinks with every pass: three defaults, "family" and the
        // 30-letter group make five.
        for (int i = 0; i < before; ++i) ASSERT_TRUE(Swipe(*groups, 0, BuddiesEditGroup::CONTEXT_DELETE));
        EXPECT_EQ(GroupCount(db), 0);
        EXPECT_EQ(groups->GetList()->GetItemCount(), 0);
        EXPECT_TRUE(groups->PlaceholderShown());
    });
}

TEST_F(BuddiesGroupFormsTest, TheDeleteModeFollowsItsSelectAllRow) {
    OnScreen([&](DbManager& db) {
        ASSERT_TRUE(Show(new BuddiesEditGroup(), "BuddiesEditGroup"));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        // The delete mode is the same class under another form name, so the name tells the modes
        // apart.
        auto* deleting = Current<BuddiesEditGroup>("BuddiesEditGroupDelete");
        ASSERT_NE(deleting, nullptr);
        Qel::Ui::Controls::ListView& list = *deleting->GetList();
        // Row 0 is the select-all row, and the three default groups follow at 1 to 3.
        ASSERT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(deleting->GetSelectionText().ToUtf8(), "none selected");
        EXPECT_FALSE(SaveEnabled(*deleting));
        for (int row : {1, 2, 3}) ASSERT_EQ(driver.ChooseListItem(list, row), E_SUCCESS);
        // Ticking the last open group ticks row 0 by itself, and the text counts groups without
        // that row: 3, not 4.
        EXPECT_TRUE(list.IsItemChecked(0));
        EXPECT_EQ(deleting->GetSelectionText().ToUtf8(), "3 selected");
        ASSERT_EQ(driver.ChooseListItem(list, 2), E_SUCCESS);
        EXPECT_FALSE(list.IsItemChecked(0));
        // With rows 1 and 3 ticked, row 0 is clear, so tapping it fills the gap at row 2; a second
        // tap clears all three.
        ASSERT_EQ(driver.ChooseListItem(list, 0), E_SUCCESS);
        for (int row : {1, 2, 3}) EXPECT_TRUE(list.IsItemChecked(row));
        ASSERT_EQ(driver.ChooseListItem(list, 0), E_SUCCESS);
        for (int row : {1, 2, 3}) EXPECT_FALSE(list.IsItemChecked(row));
        EXPECT_FALSE(SaveEnabled(*deleting));
        ASSERT_EQ(driver.ChooseListItem(list, 1), E_SUCCESS);
        EXPECT_EQ(deleting->GetSelectionText().ToUtf8(), "one selected");
        // Rows 1 and 3 are now ticked, so the delete spares row 2, Friends, still stored under its
        // key.
        ASSERT_EQ(driver.ChooseListItem(list, 3), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        auto* groups = Current<BuddiesEditGroup>("BuddiesEditGroup");
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(GroupCount(db), 1);
        EXPECT_EQ(Named(db, "IDS_GROUP_NAME_FRIENDS"), 1);
        EXPECT_EQ(groups->GetList()->GetItemCount(), 1);
    });
}

TEST_F(BuddiesGroupFormsTest, MembersLeaveTheGroupAndABuddysGroupsKeepTheNotAssignedRowAlone) {
    OnScreen([&](DbManager& db) {
        const int ann = AddPerson(db, {"b1", "Ann", 'F', "", false, "", "hello"});
        const int bo = AddPerson(db, {"b2", "Bo"});
        // The count helper is used here to read a single number, the key of the Family group.
        const int family = db.ExecuteSqlCount(String("SELECT groupNO FROM BUDDY_GROUP WHERE name = 'IDS_GROUP_NAME_FAMILY'"));
        Qel::Base::Collection::ArrayList numbers(Qel::Base::Collection::ElementOwnership::Owned);
        numbers.Construct(2);
        numbers.Add(new Qel::Base::Integer(ann));
        numbers.Add(new Qel::Base::Integer(bo));
        ASSERT_TRUE(db.AddBuddyToGroup(family, &numbers));
        numbers.RemoveAll(true);

        auto* members = new BuddiesEachGroup();
        // The group's number and title are handed over before the form is shown.
        members->SetGroupNo(family, String("Family"));
        ASSERT_TRUE(Show(members, "BuddiesEachGroup"));
        EXPECT_EQ(members->GetMemberCount(), 2);
        EXPECT_FALSE(members->PlaceholderShown());
        Qel::Ui::UiDriver driver;

        // One buddy's groups: Family checked; unchecking it checks the not-assigned row.
        ASSERT_EQ(driver.ChooseListItem(*members->GetList(), 0), E_SUCCESS);
        auto* assign = Current<BuddiesAssignGroup>("BuddiesAssignGroup");
        ASSERT_NE(assign, nullptr);
        Qel::Ui::Controls::ListView& rows = *assign->GetList();
        // The not-assigned row at 0, then the three default groups, with Family at 1.
        ASSERT_EQ(rows.GetItemCount(), 4);
        EXPECT_FALSE(rows.IsItemChecked(0));
        EXPECT_TRUE(rows.IsItemChecked(1));
        // A second group may be ticked beside Family while row 0 stays clear; choosing row 0 then
        // clears both.
        ASSERT_EQ(driver.ChooseListItem(rows, 2), E_SUCCESS);
        EXPECT_FALSE(rows.IsItemChecked(0));
        ASSERT_EQ(driver.ChooseListItem(rows, 0), E_SUCCESS);
        EXPECT_FALSE(rows.IsItemChecked(1));
        EXPECT_FALSE(rows.IsItemChecked(2));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        members = Current<BuddiesEachGroup>("BuddiesEachGroup");
        ASSERT_NE(members, nullptr);
        EXPECT_EQ(members->GetMemberCount(), 1);
        // Being in no group is stored as a relation to the nullGroupFlag 'Y' group, so a row is
        // expected here rather than none.
        EXPECT_EQ(Count(db, "SELECT count(*) FROM BUDDY_GROUP_RELATION r JOIN BUDDY_GROUP g ON r.groupNO = g.groupNO "
                            "WHERE r.buddyNO = " + std::to_string(ann) + " AND g.nullGroupFlag = 'Y'"),
                  1);

        // The remove mode takes the last member out; the group shows its placeholder.
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        auto* removing = Current<BuddiesEachGroup>("BuddiesEachGroupRemove");
        ASSERT_NE(removing, nullptr);
        EXPECT_EQ(removing->GetSelectionText().ToUtf8(), "no buddy selected");
        // Row 0 is again select-all and row 1 is Bo, the one member left, so ticking him ticks row
        // 0 too.
        ASSERT_EQ(driver.ChooseListItem(*removing->GetList(), 1), E_SUCCESS);
        EXPECT_TRUE(removing->GetList()->IsItemChecked(0));
        EXPECT_EQ(removing->GetSelectionText().ToUtf8(), "one buddy selected");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        members = Current<BuddiesEachGroup>("BuddiesEachGroup");
        ASSERT_NE(members, nullptr);
        EXPECT_EQ(members->GetMemberCount(), 0);
        EXPECT_TRUE(members->PlaceholderShown());

        // Renamed from the footer, the header shows the new name on return.
        ASSERT_EQ(driver.TapFooterItem(2), E_SUCCESS);
        auto* rename = Current<BuddiesRenameGroup>("BuddiesRenameGroup");
        ASSERT_NE(rename, nullptr);
        TypeAndSave(*rename, "Kin");
        members = Current<BuddiesEachGroup>("BuddiesEachGroup");
        ASSERT_NE(members, nullptr);
        // The title was given as "Family" through SetGroupNo, so the form must have taken up the
        // new name after the rename.
        EXPECT_EQ(members->GetHeader()->GetTitleText().ToUtf8(), "Kin");
    });
}

}  // namespace
