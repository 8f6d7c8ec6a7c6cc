// The selection screen: select all and clear, one row, the select bar's
// text and the Delete button, an empty category, delete after the
// confirmation back to the content box, and a delete the storage refuses.

#include <algorithm>
#include <vector>

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContent.h"
#include "contentbox/FormContentBox.h"
#include "select/FormContentSelect.h"

#include "qeltest/FullStorage.h"

using Qel::Base::String;

// Exercises the selection screen against real stored contents. The selection sits in the static
// FormContentSelect::selectedcontents, which the rows and the select-all button change and which
// decides whether Delete is enabled. A test saves contents through the manager, refreshes its
// categories and usually goes by way of the content box, so that the screen has a form to return
// to. It then looks at the screen and at the database, because a delete has to agree in both.
TEST_F(PelagoUiTest, SelectionSelectAllOneRowAndDelete)
{
    Screens([&](Pelago&, FormMain& main) {
        String a = Save(L"T", L"one"), b = Save(L"T", L"two"), c = Save(L"T", L"three");
        // The contents were saved behind the forms' backs, so the category lists are brought up to
        // date before a form reads them.
        PelagoContentManager::GetInstance()->RefreshCategories();
        ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::ContentSelect, nullptr, 1, -1), E_SUCCESS);
        auto* select = Shown<FormContentSelect>(main);
        ASSERT_NE(select, nullptr);
        // This is where the screen returns after a delete, so it must hold the form shown just
        // before.
        EXPECT_EQ(FormContentSelect::prevform, FormId::ContentBox);
        EXPECT_EQ(select->GetItemCount(), 3);
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        Qel::Ui::UiDriver driver;
        // "Select all" keeps off the screen's left edge.
        int selectAllAt = -1;
        for (const Qel::Ui::TextFinding& f : driver.TextReport())
            if (f.text == String(L"Select all")) selectAllAt = f.box.x;
        // The position starts at -1, so a text that isn't found at all fails here too.
        EXPECT_GE(selectAllAt, 16) << driver.TextReportLines();
        auto* footer = select->GetFooter();
        // Each step starts from the state the one before it left: 3 selected, then 0, then 1.
        // Delete is on whenever something is selected, while "everything" needs all three rows.
        struct Step { const char* what; size_t selected; bool everything; bool deleteOn; };
        // Select all, select all again, then the first row alone.
        const Step steps[] = {{"all", 3, true, true}, {"all", 0, false, false}, {"row", 1, false, true}};
        for (const Step& step : steps) {
            if (std::string(step.what) == "all") ASSERT_EQ(driver.Tap(*select->GetSelectAllButton()), E_SUCCESS);
            else ASSERT_EQ(driver.ChooseListItem(*select->GetList(), 0, PelagoContent::kSelectElement), E_SUCCESS);
            qeltest::RunLoopFor(std::chrono::milliseconds(20));
            EXPECT_EQ(FormContentSelect::selectedcontents.size(), step.selected) << step.what;
            EXPECT_EQ(select->IsEverythingSelected(), step.everything) << step.what;
            EXPECT_EQ(footer->IsItemEnabled(0), step.deleteOn) << step.what;
        }
        // The count is passed in, so these lines test the wording for none, one and several
        // whatever is selected at the moment.
        EXPECT_EQ(select->SelectBarText(0), String(L"No items selected"));
        EXPECT_EQ(select->SelectBarText(1), String(L"1 item selected"));
        EXPECT_EQ(select->SelectBarText(3), String(L"3 items selected"));
        SaveScreen("content_select");
        // The newest row is the first: "three".
        ASSERT_EQ(FormContentSelect::selectedcontents.size(), 1u);
        // Contents are saved in the order one, two, three and listed newest first, so row 0 is c.
        EXPECT_EQ(FormContentSelect::selectedcontents[0], c);

        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Delete, answered OK
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
        // Only the selected content may go; the other two show that the delete didn't take the
        // whole category.
        EXPECT_FALSE(PelagoContentManager::GetInstance()->IsContentExistInContentDB(c));
        EXPECT_TRUE(PelagoContentManager::GetInstance()->IsContentExistInContentDB(a));
        EXPECT_TRUE(PelagoContentManager::GetInstance()->IsContentExistInContentDB(b));
        // Searches all the boxes shown, as the message need not be the last of them.
        bool deletedShown = false;
        for (const auto& box : main.MsgBoxes()) deletedShown |= box.text == "Content deleted";
        EXPECT_TRUE(deletedShown);
        // The list has changed, so the content box starts at its top again and not at a stale
        // position.
        EXPECT_EQ(main.GetSavedListPosition(FormId::ContentBox), 0);
    });
}

// A delete the storage refuses (a file-size limit, a really full disk):
// told so, never "Content deleted", and nothing changes: the content stays,
// the screen and its selection too, so that Delete works once there is room.
class SelectionStorageTest : public PelagoUiTest,
                             public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

// Runs once for each way of filling the storage. The same Delete is tapped twice, first with no
// room and then with room, and the second must work without ticking the row again.
TEST_P(SelectionStorageTest, ADeleteTheStorageRefusesIsToldAndChangesNothing)
{
    Screens([&](Pelago&, FormMain& main) {
        String kept = Save(L"T", L"kept"), chosen = Save(L"T", L"chosen");
        PelagoContentManager* manager = PelagoContentManager::GetInstance();
        manager->RefreshCategories();
        ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::ContentSelect, nullptr, 1, -1), E_SUCCESS);
        auto* select = Shown<FormContentSelect>(main);
        ASSERT_NE(select, nullptr);
        Qel::Ui::UiDriver driver;
        // Tries until the list can take the tap. It stops at the first success, which matters
        // because a second tap would untick the row.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return driver.ChooseListItem(*select->GetList(), 0, PelagoContent::kSelectElement) == E_SUCCESS;
        }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return FormContentSelect::selectedcontents.size() == 1; }));
        ASSERT_EQ(FormContentSelect::selectedcontents[0], chosen);
        const std::string refused = "The content was not deleted. The phone's storage may be full: free some space and try again.";
        // Covers every box since the start, so the later check that "Content deleted" is absent
        // holds for the whole run up to that point.
        auto told = [&](const std::string& text) {
            return std::any_of(main.MsgBoxes().begin(), main.MsgBoxes().end(),
                               [&](const FormMain::MsgBoxCall& box) { return box.text == text; });
        };
        {
            // The storage is full only inside this block. The refusal and the closing of its box
            // are awaited before the block ends, so the delete can't succeed late on freed space.
            qeltest::FullStorage storage(GetParam(), Root() + "/Home");
            storage.Fill();
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Delete, answered OK
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return told(refused) && Qel::Ui::Controls::MessageBox::GetOpenBox() == nullptr;
            }));
        }
        EXPECT_FALSE(told("Content deleted"));
        EXPECT_EQ(main.GetCurrentFormId(), FormId::ContentSelect);
        // The same pointer shows that the screen stayed as it was and wasn't built again.
        EXPECT_EQ(Shown<FormContentSelect>(main), select);
        // The selection must outlast the failure, or the second Delete would have nothing to work
        // on.
        EXPECT_EQ(FormContentSelect::selectedcontents, std::vector<String>{chosen});
        EXPECT_TRUE(manager->IsContentExistInContentDB(chosen));
        EXPECT_TRUE(manager->IsContentExistInContentDB(kept));
        // With room the same Delete goes through.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
        EXPECT_TRUE(told("Content deleted"));
        EXPECT_FALSE(manager->IsContentExistInContentDB(chosen));
        EXPECT_TRUE(manager->IsContentExistInContentDB(kept));
    });
}
// Supplies the storage kinds; a TEST_P that is never instantiated runs no case at all.
QELTEST_ON_EACH_FULL_STORAGE(SelectionStorageTest);

TEST_F(PelagoUiTest, SelectionOfAnEmptyCategoryShowsTheMessageAndNoCheckBox)
{
    Screens([&](Pelago&, FormMain& main) {
        ASSERT_EQ(main.SwitchForm(FormId::ContentSelect, nullptr, 1, -1), E_SUCCESS);
        auto* select = Shown<FormContentSelect>(main);
        ASSERT_NE(select, nullptr);
        // With no rows there is nothing to select, so the button hides and its label carries the
        // message instead.
        EXPECT_FALSE(select->GetSelectAllButton()->GetShowState());
        std::string text = select->GetSelectAllLabel()->GetText().ToUtf8();
        // The message has two parts in one label: the first ends with a full stop and the second
        // starts on a new line.
        EXPECT_NE(text.find(".\n"), std::string::npos) << text;
        EXPECT_FALSE(select->GetFooter()->IsItemEnabled(0));
        // Cancel goes back to the content box.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::ContentBox; }));
    });
}

// A text on two lines shows on one line in the selection rows and the
// compact rows of a category: its line break a blank, nothing run together.
TEST_F(PelagoUiTest, LineBreaksShowAsBlanksInOneLineRows)
{
    Screens([&](Pelago&, FormMain& main) {
        String id;
        PelagoContentManager* manager = PelagoContentManager::GetInstance();
        // Both the title and the text contain a line break, so each of the two is checked on its
        // own.
        ASSERT_EQ(manager->SaveContent(id, String(L"T"), String(), String(), String(L"Shopping\nlist"),
                                       String(L"friend"), String(L"Bread\nand tea")),
                  E_SUCCESS);
        manager->RefreshCategories();
        Qel::Ui::UiDriver driver;
        // Compares a whole piece of displayed text. "Breadand tea", or two separate lines, would
        // therefore not match "Bread and tea".
        auto shows = [&](const std::string& text) {
            for (const auto& f : driver.TextReport())
                if (f.text.ToUtf8() == text) return true;
            return false;
        };
        // The selection screen, then the content box showing texts only.
        ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS);
        ASSERT_EQ(main.SwitchForm(FormId::ContentSelect, nullptr, 1, -1), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shows("Bread and tea"); })) << driver.TextReportLines();
        // No further wait is needed, because the title belongs to the same row as the text just
        // found.
        EXPECT_TRUE(shows("Shopping list")) << driver.TextReportLines();
        qeltest::ExpectScreenReadable(driver, "selection");
        ASSERT_EQ(main.SwitchForm(FormId::ContentBox, nullptr, -1, -1), E_SUCCESS);
        auto* box = Shown<FormContentBox>(main);
        ASSERT_NE(box, nullptr);
        manager->currentCategory = 3;
        // Setting currentCategory alone doesn't change the screen; this call makes the box show
        // category 3, the texts.
        box->OnCategoryChanged(true);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return shows("Bread and tea"); })) << driver.TextReportLines();
        EXPECT_TRUE(shows("Shopping list")) << driver.TextReportLines();
        qeltest::ExpectScreenReadable(driver, "the texts category");
        // The manager is shared, so the category goes back to 0, which shows all contents.
        manager->currentCategory = 0;
    });
}
