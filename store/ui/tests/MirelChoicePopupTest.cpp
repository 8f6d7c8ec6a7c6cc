// The install-place and operator popups opened through the view manager:
// the question each key value shows, the value of each button pressed
// through the UI driver, and their sizes.

#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelPopupBase.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

// Opens popups 2018 and 2024 over form 1003 in a running store, presses a button through the UI
// and compares the number that comes back. Both tests walk a table of cases inside one store run,
// so a case starts from whatever state the previous button press left in the view manager. The
// manager pointer is dereferenced unchecked, so this helper is used only inside RunStore, once the
// form is up.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

}  // namespace

TEST_F(MirelShellTest, TheInstallPlacePopupAsksAboutTheFullPlace)
{
    struct Case { int key; const char* question; const char* button; int value; };
    const std::vector<Case> cases = {
        {-1, "Not enough memory in the phone", "Yes", 7058},
        {0, "Not enough memory in the phone", "No", 7059},
        {1, "Not enough memory in the memory card", "Yes", 7058},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            MirelViewParam params;
            // Key -1 leaves parameter 100099 out altogether and must ask the same question as
            // false. Key 0 passes false and key 1 passes true.
            if (c.key != -1) params.AddParam(100099, c.key == 1);
            ASSERT_EQ(Manager().OpenPopup(2018, &params), E_SUCCESS);
            EXPECT_TRUE(Shows(c.question));
            EXPECT_EQ(Manager().CurrentPopup()->GetTitleText(), String("Information"));
            // One-line labels: both buttons 80 high.
            Qel::Ui::Control* yes = Qel::Ui::UiDriver().FindByText(String("Yes"));
            ASSERT_NE(yes, nullptr);
            EXPECT_EQ(yes->GetBounds().height, 80);
            // The value follows the button and not the question: Yes gives 7058 for the phone and
            // for the memory card.
            EXPECT_EQ(PressPopupButton(2018, c.button), c.value);
        }
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheOperatorPopupReportsTheChosenOperator)
{
    struct Case { const char* button; int value; };
    const std::vector<Case> cases = {{"SKT", 7080}, {"KT", 7081}, {"LGT", 7082}, {"Cancel", 7000}};
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            ASSERT_EQ(Manager().OpenPopup(2024), E_SUCCESS);
            MirelPopupBase* popup = Manager().CurrentPopup();
            EXPECT_EQ(popup->ContentSize().width, 406);
            EXPECT_EQ(popup->ContentSize().height, 378);
            EXPECT_EQ(popup->GetTitleText(), String("Select operator"));
            EXPECT_EQ(PressPopupButton(2024, c.button), c.value);
        }
    }), E_SUCCESS);
}
