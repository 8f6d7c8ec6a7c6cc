/*
 * Turns the state of live screens into strings, numbers and lists that a test can compare, and
 * walks a multi-select screen with them. The walk taps one row per step, then checks the marks,
 * the count in the bar, the controller's own count and the footer's first item against that step.
 */
#include "ScreenProbe.h"

#include <gtest/gtest.h>

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/ListItemBase.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "mvc/IMController.h"
#include "screens/ItemSelected.h"

namespace probe {

// Action ids in order, then b for a back button: ids 5 and 6 with one give "5,6,b".
std::string FooterItems(IMScreen& screen)
{
    std::string out;
    Qel::Ui::Controls::Footer* footer = screen.GetFooter();
    for (int i = 0; i < footer->GetItemCount(); ++i) out += (i ? "," : "") + std::to_string(footer->GetItemActionId(i));
    if (footer->IsBackButtonSet()) out += ",b";
    return out;
}

std::vector<std::string> RowTexts(Qel::Ui::Controls::ListView& list)
{
    std::vector<std::string> texts;
    list.EnsureLayout();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        Qel::Ui::Controls::ListItemBase* item = list.GetRowItem(i, true);
        // A missing row adds an empty text, so positions in the result still match row numbers.
        texts.push_back(item ? item->GetText().ToUtf8() : std::string());
    }
    return texts;
}

std::vector<bool> Marks(MultiSelectScreen& screen)
{
    std::vector<bool> marks;
    Qel::Ui::Controls::ListView* list = screen.GetList();
    for (int row = 0; row < list->GetItemCount(); ++row) marks.push_back(list->IsItemChecked(row));
    return marks;
}

// Gives -1 when the bar has no draw yet, which differs from a drawn count of 0.
int BarCount(MultiSelectScreen& screen)
{
    screen.GetCountList()->GetItemCount();   // lays the bar out
    DeleteItemSelectedDraw* draw = screen.GetCountListener()->GetLastDraw();
    return draw ? draw->GetCount() : -1;
}

bool ActionEnabled(MultiSelectScreen& screen) { return screen.GetFooter()->IsItemEnabled(0); }

void Walk(MultiSelectScreen& screen, const std::vector<Step>& steps)
{
    Qel::Ui::UiDriver ui(IMManager::getFrame());
    auto* selected = dynamic_cast<ItemSelected*>(screen.getController());
    ASSERT_NE(nullptr, selected);
    // Taps add up: each step's marks and count describe the screen after all taps so far.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*screen.GetList(), step.row));
        EXPECT_EQ(step.marks, Marks(screen));
        EXPECT_EQ(step.count, BarCount(screen));
        EXPECT_EQ(step.count, selected->getitemSelectedCount());
        EXPECT_EQ(step.enabled, ActionEnabled(screen));
    }
}

}  // namespace probe
