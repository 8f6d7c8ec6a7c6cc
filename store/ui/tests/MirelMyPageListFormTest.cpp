// The my page against the demo store: its rows signed out and signed in,
// the sign-in popup of a row that needs an account, the sign-in through the
// login confirmation and the tapped row opening afterwards, sign-out.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelLoginConfirmForm.h"
#include "forms/MirelMyPageListForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/EditField.h"

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

class MirelMyPageListFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
    }
    static MirelMyPageListForm* OpenMyPage()
    {
        EXPECT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(Qel::Ui::UiDriver().TapFooterItem(3), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        return dynamic_cast<MirelMyPageListForm*>(Manager().CurrentForm());
    }
    static std::vector<int> Rows(const MirelMyPageListForm& page)
    {
        std::vector<int> rows;
        for (int i = 0; i < page.RowCount(); ++i) rows.push_back(page.RowAction(i));
        return rows;
    }
    static result TapText(const char* text)
    {
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* control = driver.FindByText(Qel::Base::String(text));
        return control != nullptr ? driver.Tap(*control) : E_OBJ_NOT_FOUND;
    }
    static void ConfirmPassword()
    {
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* confirm = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*confirm->PasswordField(), Qel::Base::String("demo")), E_SUCCESS);
        ASSERT_EQ(confirm->PasswordField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT),
                  E_SUCCESS);
    }
};

}  // namespace

TEST_F(MirelMyPageListFormTest, ARowThatNeedsAnAccountOpensAfterTheSignIn)
{
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = OpenMyPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Rows(*page), (std::vector<int>{MYPAGE_ITEM_DOWNLOADS, MYPAGE_ITEM_WISH_LIST, MYPAGE_ITEM_MY_VOUCHERS,
                                                 MYPAGE_ITEM_SMART_RECOMMENDATIONS, MYPAGE_ITEM_ABOUT}));
        EXPECT_TRUE(Shows("\"Sign in\""));
        MirelProductDetailFixtures::SaveScreen("my-page-signed-out.png");

        // Cancelled: nothing opens and nothing is pending.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*page->GetListView(), 1), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2015));
        EXPECT_EQ(PressPopupButton(2015, "Cancel"), 7000);
        EXPECT_EQ(page->PendingIndex(), -1);
        EXPECT_EQ(TopFormId(), MIREL_FORM_MY_PAGE);

        // Signed in through the popup: the wish list opens without a second tap.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*page->GetListView(), 1), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2015));
        EXPECT_EQ(PressPopupButton(2015, "Sign in"), 7029);
        ConfirmPassword();
        ASSERT_TRUE(WaitForTopForm(1044));
        EXPECT_TRUE(Config().GetLoggedIn());
        EXPECT_EQ(page->PendingIndex(), -1);
    }), E_SUCCESS);
}

TEST_F(MirelMyPageListFormTest, SignedInRowsAndSignOut)
{
    ASSERT_EQ(RunStore([&] {
        MirelMyPageListForm* page = OpenMyPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(TapText("Sign in"), E_SUCCESS);
        ConfirmPassword();
        ASSERT_TRUE(WaitForTopForm(MIREL_FORM_MY_PAGE));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetLoggedIn(); }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows("\"Sign out\""); }));
        const int card = Config().GetCreditCardInfoNeeded() ? MYPAGE_ITEM_REGISTER_CREDIT_CARD
                                                             : MYPAGE_ITEM_CHANGE_CREDIT_CARD;
        EXPECT_EQ(Rows(*page),
                  (std::vector<int>{MYPAGE_ITEM_DOWNLOADS, MYPAGE_ITEM_WISH_LIST, MYPAGE_ITEM_MY_VOUCHERS, card,
                                    MYPAGE_ITEM_PUSH_NOTIFICATION, MYPAGE_ITEM_SMART_RECOMMENDATIONS, MYPAGE_ITEM_ABOUT}));
        EXPECT_TRUE(Shows("\"demo@example.com\""));
        MirelProductDetailFixtures::SaveScreen("my-page-signed-in.png");

        ASSERT_EQ(TapText("Sign out"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Config().GetLoggedIn() && page->RowCount() == 5; }));
        EXPECT_TRUE(Shows("\"Sign in\""));
    }), E_SUCCESS);
}
