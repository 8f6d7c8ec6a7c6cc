#pragma once
// Reading screens as their user sees them: the footer's items, the rows'
// texts, and of a multi-select screen the check marks, the count bar and
// the action's state, with a table of taps walked through the UI driver.

#include <string>
#include <vector>

#include "screens/MultiSelect.h"

namespace probe {

// The footer's action ids, "b" for the back button ("408,b").
std::string FooterItems(IMScreen& screen);
// The texts of a list's rows.
std::vector<std::string> RowTexts(Qel::Ui::Controls::ListView& list);

// The checked rows, select-all row first.
std::vector<bool> Marks(MultiSelectScreen& screen);
// The count the bar shows (rebuilt on each change); -1 without a bar row.
int BarCount(MultiSelectScreen& screen);
bool ActionEnabled(MultiSelectScreen& screen);

// One tap and what it leaves.
struct Step {
    int row;
    std::vector<bool> marks;
    int count;
    bool enabled;
};
// Taps each row through the UI driver and checks what each leaves.
void Walk(MultiSelectScreen& screen, const std::vector<Step>& steps);

}  // namespace probe
