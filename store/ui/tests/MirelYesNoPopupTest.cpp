// The yes/no question popups opened through the view manager: the value
// each button reports (a table of popup, button and value), the layout
// computed from the question's measured height, and the delete-card popup
// that sends its request first.

#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelYesNoPopups.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Opens the popup, taps the button through the UI driver and gives the value
// the popup closed with; -1 when it stayed open.
int Answer(int popupId, const char* button, const MirelViewParam* params = nullptr)
{
    if (IsFailed(Manager().OpenPopup(popupId, params))) return -3;
    MirelPopupBase* popup = Manager().CurrentPopup();
    Qel::Ui::UiDriver driver;
    Qel::Ui::Control* control = driver.FindByText(String(button));
    if (control == nullptr || IsFailed(driver.Tap(*control))) return -2;
    if (Manager().CurrentPopup() == popup) return -1;
    return Manager().LastClosedPopupId() == popupId ? Manager().LastClosedPopupValue() : -4;
}

}  // namespace

TEST_F(MirelShellTest, EachYesNoPopupReportsTheValueOfItsButton)
{
    struct Case { int popup; const char* button; int value; };
    const std::vector<Case> cases = {
        {2006, "Yes", 7025}, {2006, "No", 7026}, {2007, "Yes", 7073}, {2007, "No", 7074},
        {2008, "No", 7000},  {2009, "Yes", 7068}, {2009, "No", 7069}, {2010, "Yes", 7024},
        {2010, "No", 7000},  {2015, "Yes", 7029}, {2015, "No", 7000}, {2019, "Yes", 7073},
        {2019, "No", 7074},  {2020, "Yes", 7073}, {2020, "No", 7074}, {2021, "Yes", 7073},
        {2021, "No", 7074},
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.popup) + " " + c.button);
            EXPECT_EQ(Answer(c.popup, c.button), c.value);
            qeltest::RunLoopFor(std::chrono::milliseconds(1));
        }
        // The opener's own labels.
        MirelViewParam params;
        params.AddParam(100076, "Sign in");
        params.AddParam(100077, "Cancel");
        EXPECT_EQ(Answer(2015, "Sign in", &params), 7029);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheYesNoLayoutFollowsTheQuestionsHeight)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // No key at all: an empty title and a 34-pixel empty text box.
        ASSERT_EQ(Manager().OpenPopup(2007), E_SUCCESS);
        auto* popup = dynamic_cast<MirelYesNoPopup*>(Manager().CurrentPopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ButtonRowY(), 64 + 68);
        EXPECT_EQ(popup->ContentSize().width, 466);
        EXPECT_EQ(popup->ContentSize().height, 154 + 88);
        ASSERT_EQ(Manager().ClosePopup(2007), E_SUCCESS);

        for (int lines : {2, 20}) {
            SCOPED_TRACE(lines);
            String question("Question");
            for (int i = 1; i < lines; ++i) question += String("\nMore");
            int h = 0;
            ASSERT_EQ(MirelViewUtil::GetTextHeight(352, 34, question, h), E_SUCCESS);
            MirelViewParam params;
            params.AddParam(100074, "Title");
            params.AddParam(100075, question);
            ASSERT_EQ(Manager().OpenPopup(2007, &params), E_SUCCESS);
            popup = dynamic_cast<MirelYesNoPopup*>(Manager().CurrentPopup());
            int grow = h < 267 ? h : 300;
            Qel::Ui::UiDriver driver;
            auto* box = dynamic_cast<Qel::Ui::Controls::TextBox*>(driver.FindByType("TextBox"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetBounds().height, h < 267 ? h + 34 : 300);
            EXPECT_EQ(box->GetBounds().y, 20);
            EXPECT_EQ(popup->ButtonRowY(), grow + 64 + 68);
            EXPECT_EQ(popup->ContentSize().height, grow + 154 + 88);
            EXPECT_EQ(popup->GetTitleText(), String("Title"));
            ASSERT_EQ(Manager().ClosePopup(2007), E_SUCCESS);
        }
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheDeleteCardPopupClosesWhenTheStoreHasAnswered)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        CMirelConfiguration& config = *CMirelUtil::GetInstance()->Config();
        config.SetCreditCardInfoNeeded(false);
        EXPECT_EQ(Answer(2008, "Yes"), -1);  // busy, waiting for the store
        MirelPopupBase* popup = Manager().CurrentPopup();
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.FindByText(String("Yes")), nullptr);  // only the animation shows
        // The request travels over HTTPS, which the shell's plain store
        // server does not speak: the answer is handed over as the engine would.
        EXPECT_EQ(popup->ExpectedTransactionCount(), 1);
        CMirelRespXmlBase other;
        other.SetFunctionId(EMirelXmlFunction_login);
        ASSERT_EQ(popup->FillForm(&other), E_SUCCESS);
        EXPECT_EQ(Manager().CurrentPopup(), popup);  // another function changes nothing
        CMirelRespXmlBase answer;
        answer.SetFunctionId(EMirelXmlFunction_resetEasybuySetting);
        ASSERT_EQ(popup->FillForm(&answer), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
        EXPECT_EQ(Manager().LastClosedPopupValue(), 7040);
        EXPECT_TRUE(config.GetCreditCardInfoNeeded());

        // A transport failure shows the error instead of removing the form.
        ASSERT_EQ(Manager().OpenPopup(2008), E_SUCCESS);
        CMirelRespErrorBase error;
        error.SetErrCode(static_cast<EMirelLocalErrorCode>(0xFF02));
        ASSERT_EQ(Manager().CurrentPopup()->FillError(&error), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), 2003);
        EXPECT_EQ(TopFormId(), 1003);
    }), E_SUCCESS);
}
