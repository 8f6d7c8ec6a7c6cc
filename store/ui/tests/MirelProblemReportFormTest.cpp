// The problem report 1020 from the product page: the two refusals, one
// ticked kind at a time, the report as the store receives it (read by an
// XML parser of its own: the text arrives as typed, escaped once), the
// header title while typing, and the ways out.

#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelProblemReportForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;

namespace {

// Dereferences the manager unchecked, so call it only while one exists; in these tests that is
// inside a RunStore body.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

}  // namespace

class MirelProblemReportFormTest : public MirelShellTest {
protected:
    // Returns nullptr when stacking fails, form 1020 does not come to the top, or the top form is
    // of another type, so a test asserts on the result before using it. The id under 100003 is the
    // one the report must carry as productID.
    static MirelProblemReportForm* OpenReport(bool reload)
    {
        MirelViewParam params;
        params.AddParam(100003, "P-4");
        params.AddParam(100088, reload);
        if (IsFailed(Manager().StackForm(1020, &params)) || !WaitForTopForm(1020)) return nullptr;
        return dynamic_cast<MirelProblemReportForm*>(Manager().CurrentForm());
    }
    // The -1 stands when no popup is open, so a refusal that never appeared fails the comparison
    // instead of matching a code.
    static int RefusalCode()
    {
        int code = -1;
        if (Manager().CurrentPopup() != nullptr) Manager().CurrentPopup()->ViewParam().GetParam(100041, code);
        return code;
    }
};

TEST_F(MirelProblemReportFormTest, TheReportIsRefusedUntilItHasAKindAndAText)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProblemReportForm* form = OpenReport(false);
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        // The text is filled in first, so the missing kind is the sole reason for refusal and must
        // give 0xFF26.
        form->TextField()->SetText(String("It stops"));
        form->HandleButtonAction(4081);
        EXPECT_EQ(CurrentPopupId(), 2003);
        EXPECT_EQ(RefusalCode(), 0xFF26);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_NO_ITEMS_CHECKED")));
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2003);

        // Row 3 is chosen after row 0 to show that a new tick clears the earlier one.
        ASSERT_EQ(driver.ChooseListItem(*form->KindList(), 0), E_SUCCESS);
        ASSERT_EQ(driver.ChooseListItem(*form->KindList(), 3), E_SUCCESS);
        EXPECT_EQ(form->SelectedKind(), 3);
        for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(form->KindList()->IsItemChecked(kind), kind == 3);
        // Now a kind is ticked and the text is gone, which changes the expected refusal to 0xFF27.
        form->TextField()->SetText(String());
        form->HandleButtonAction(4081);
        EXPECT_EQ(RefusalCode(), 0xFF27);
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2003);
        EXPECT_EQ(TopFormId(), 1020);
    }), E_SUCCESS);
    for (const std::string& function : Functions()) EXPECT_NE(function, "reportAppDefect");
}

TEST_F(MirelProblemReportFormTest, TheStoreGetsTheKindAndTheTextAsTypedAndTheFormCloses)
{
    SetReplyText("reportAppDefect", Reply("reportAppDefect", {}));
    // Quotes, an ampersand and angle brackets have a meaning in XML, so a wrong escape would
    // change the text read back.
    const std::string typed = "Crashes when \"Start\" & <Back> are pressed";
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProblemReportForm* form = OpenReport(false);
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        // Rows count from zero and the type sent is one higher here: row 1 is expected in the
        // request as type 2.
        ASSERT_EQ(driver.ChooseListItem(*form->KindList(), 1), E_SUCCESS);
        // While typing, the header names the ticked kind.
        form->OnKeypadOpened(*form->TextField());
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_COPYRIGHT_INFRINGEMENT")));
        form->OnKeypadClosed(*form->TextField());
        form->TextField()->SetText(String(typed.c_str()));
        MirelProductDetailFixtures::SaveScreen("problem-report.png");
        form->HandleButtonAction(4081);
        ASSERT_TRUE(WaitForFunction("reportAppDefect"));
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    // The last matching document wins; with none, body stays empty and ExpectRequestValues fails
    // on it.
    std::string body;
    for (const auto& document : server.Documents())
        if (document.function == "reportAppDefect") body = document.body;
    MirelProductDetailFixtures::ExpectRequestValues(body, {{"productID", "P-4"}, {"type", "2"}, {"comment", typed}});
    // Looks at the raw request: escaping the typed & once gives &amp;, and escaping that again
    // would give &amp;amp;.
    EXPECT_EQ(body.find("&amp;amp;"), std::string::npos);
}

TEST_F(MirelProblemReportFormTest, CancelLeavesWithoutSending)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProblemReportForm* form = OpenReport(true);
        ASSERT_NE(form, nullptr);
        // Waiting for 1003 afterwards shows that the form has closed before the requests are
        // checked.
        form->HandleButtonAction(4014);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    for (const std::string& function : Functions()) EXPECT_NE(function, "reportAppDefect");
}
