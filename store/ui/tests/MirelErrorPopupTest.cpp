// The error popup: the text of each kind of code through its one table, the
// code line under the message, the title, and the value its OK reports to
// the form below, opened through the view manager and pressed through the
// UI driver.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelCommonPopups.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

std::string ShownMessage()
{
    Qel::Ui::UiDriver driver;
    auto* label = dynamic_cast<Qel::Ui::Controls::Label*>(driver.FindByType("Label"));
    return label ? label->GetText().ToUtf8() : "";
}

}  // namespace

TEST_F(MirelShellTest, EachCodeShowsItsTextAndItsCodeLine)
{
    struct Case {
        int code;
        const char* text;  // 100042, or null
        std::string message;
        const char* title;
    };
    const std::vector<Case> cases = {
        {0, "Saved.", "Saved.", "Information"},
        {0, nullptr, "Service unavailable.", "Information"},
        {0xFF1E, nullptr, "Network error occurred try later.\n(0xff1e)", "Error"},
        {3008, nullptr, "Invalid date.  (Date of birth)\n(3008)", "Error"},
        {5050, nullptr, "Credit card error\n(5050)", "Error"},
        {5101, nullptr, "Service unavailable.\n(5101)", "Error"},  // unknown: the generic text with the code
        {0xFF15, nullptr, "At least 10 MB is required to run.\n(0xff15)", "Error"},
        {0xFF1D, nullptr, "\n(0xff1d)", "Error"},
        {-3, nullptr, "Service unavailable.\n(-3)", "Error"},
        {3004, "Try again.", "Try again.\n(3004)", "Error"},
        {0xFF2D, nullptr, "Not enough storage on the phone. Delete some items and try again.\n(0xff2d)", "Error"},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            ASSERT_EQ(Manager().OpenErrorMessageBox(c.code, c.text ? String(c.text) : String()), E_SUCCESS);
            ASSERT_EQ(CurrentPopupId(), 2003);
            EXPECT_EQ(ShownMessage(), c.message);
            EXPECT_EQ(Manager().CurrentPopup()->GetTitleText().ToUtf8(), c.title);
            ASSERT_EQ(Manager().ClosePopup(2003), E_SUCCESS);
        }
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, OkReportsTheOpenersValue)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (int value : {-1, 7016}) {
            SCOPED_TRACE(value);
            MirelViewParam params;
            params.AddParam(100041, 0);
            if (value != -1) params.AddParam(100040, value);
            ASSERT_EQ(Manager().OpenPopup(2003, &params), E_SUCCESS);
            EXPECT_EQ(Manager().CurrentPopup()->ReturnValue(), value == -1 ? 7000 : value);
            // 7016 brings the stack back to its first form; stack one on it.
            if (value == 7016) {
                ASSERT_EQ(Manager().ClosePopup(2003), E_SUCCESS);
                ASSERT_EQ(Manager().StackForm(1034), E_SUCCESS);
                ASSERT_TRUE(WaitForTopForm(1034));
                ASSERT_EQ(Manager().OpenPopup(2003, &params), E_SUCCESS);
            }
            Qel::Ui::UiDriver driver;
            Qel::Ui::Control* ok = driver.FindByText(String("OK"));
            ASSERT_NE(ok, nullptr);
            ASSERT_EQ(driver.Tap(*ok), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentPopupId() == -1; }));
            if (value == 7016) EXPECT_TRUE(WaitForTopForm(1003));
        }
        // A key that does not read as a number keeps the popup from opening.
        MirelViewParam bad;
        bad.AddParam(100041, "many");
        EXPECT_NE(Manager().OpenPopup(2003, &bad), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
}

// The boxes of a purchase or change whose outcome is not known and of a
// phone without room: whole and readable with the phone upright and turned
// (the store keeps its screens upright).
TEST_F(MirelShellTest, TheUnknownOutcomeAndStorageBoxesReadInBothOrientations)
{
    using namespace Qel::Ui;
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        UiDriver driver;
        for (int code : {0xFF2C, 0xFF1B, 0xFF2D, 0xFF2E, 0xFF2F, 0xFF30}) {
            for (OrientationStatus turn : {ORIENTATION_STATUS_PORTRAIT, ORIENTATION_STATUS_LANDSCAPE}) {
                SCOPED_TRACE(std::to_string(code) + (turn == ORIENTATION_STATUS_LANDSCAPE ? " turned" : ""));
                ASSERT_EQ(driver.Rotate(turn), E_SUCCESS);
                ASSERT_EQ(Manager().OpenErrorMessageBox(code, String()), E_SUCCESS);
                qeltest::RunLoopFor(std::chrono::milliseconds(100));
                ASSERT_EQ(CurrentPopupId(), 2003);
                qeltest::ExpectScreenReadable(driver, "the box of code " + std::to_string(code));
                MirelProductDetailFixtures::SaveScreen("box-" + std::to_string(code) +
                                                       (turn == ORIENTATION_STATUS_LANDSCAPE ? "-landscape" : "") + ".png");
                ASSERT_EQ(Manager().ClosePopup(2003), E_SUCCESS);
            }
            ASSERT_EQ(driver.Rotate(ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
        }
    }), E_SUCCESS);
}
