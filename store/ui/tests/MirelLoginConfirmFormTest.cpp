// The login confirmation form over the featured tab: the platform account's
// password is checked on the device; a match confirms the login and the tab
// below sends the store login over HTTPS, a mismatch opens the error popup
// and clears the field for the password to be typed again, the keypad's
// back button and the back key leave without a login.

#include <string>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelLoginConfirmForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

class MirelLoginConfirmFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo-pass");
    }
    // Opens the form over the featured tab and types the password.
    static MirelLoginConfirmForm* OpenAndType(const std::string& password, MirelViewParam* params = nullptr)
    {
        EXPECT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(Manager().StackForm(MIREL_FORM_LOGIN_CONFIRM, params), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(MIREL_FORM_LOGIN_CONFIRM));
        auto* form = dynamic_cast<MirelLoginConfirmForm*>(Manager().CurrentForm());
        if (form == nullptr || form->PasswordField() == nullptr) return nullptr;
        EXPECT_FALSE(Config().GetLoginConfirmed());
        if (!password.empty())
            EXPECT_EQ(Qel::Ui::UiDriver().Type(*form->PasswordField(), Qel::Base::String::FromUtf8(password)),
                      E_SUCCESS);
        return form;
    }
    int SecureLogins() const
    {
        int logins = 0;
        for (const auto& document : secureServer->Documents()) logins += document.function == "login";
        return logins;
    }
};

}  // namespace

TEST_F(MirelLoginConfirmFormTest, TheRightPasswordConfirmsAndTheTabBelowSignsIn)
{
    ASSERT_EQ(RunStore([&] {
        MirelLoginConfirmForm* form = OpenAndType("demo-pass");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->AccountLabel()->GetText().ToUtf8(), "demo@example.com");
        Qel::Ui::UiDriver().SavePng(HostPath("login-confirm.png"));
        // The overlay keypad's confirm button.
        ASSERT_EQ(form->PasswordField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_LEFT),
                  E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_TRUE(Config().GetLoginConfirmed());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetLoggedIn(); }));
        EXPECT_EQ(SecureLogins(), 1);
    }), E_SUCCESS);
}

TEST_F(MirelLoginConfirmFormTest, AWrongPasswordShowsTheErrorAndIsClearedFromItsField)
{
    // The host's keypad types lower case only in this field, so the other
    // letter case is set directly, as a keypad with a shift key would type it.
    struct Case {
        const char* typed;
        bool set;
    };
    for (const Case& c : {Case{"Demo-pass", true}, Case{"demo-pas", false}, Case{"", false}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(RunStore([&] {
            MirelLoginConfirmForm* form = OpenAndType(c.set ? "" : c.typed);
            ASSERT_NE(form, nullptr);
            if (c.set) form->PasswordField()->SetText(Qel::Base::String(c.typed));
            // The footer's confirm item, once the keypad is closed.
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_ERROR));
            EXPECT_TRUE(Shows("(3007)")) << Qel::Ui::UiDriver().DumpTree();
            PressPopupButton(MIREL_POPUP_ERROR, "OK");
            EXPECT_EQ(form->PasswordField()->GetText().ToUtf8(), "");
            EXPECT_TRUE(c.typed[0] == '\0' || !Shows(c.typed));
            EXPECT_EQ(TopFormId(), MIREL_FORM_LOGIN_CONFIRM);
            EXPECT_FALSE(Config().GetLoginConfirmed());
            // The right one typed next is taken.
            ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->PasswordField(), Qel::Base::String("demo-pass")), E_SUCCESS);
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1003));
            EXPECT_TRUE(Config().GetLoginConfirmed());
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Config().GetLoggedIn(); }));
        }), E_SUCCESS);
    }
    EXPECT_EQ(SecureLogins(), 3);
}

TEST_F(MirelLoginConfirmFormTest, LeavingWithBackSendsNoLogin)
{
    ASSERT_EQ(RunStore([&] {
        // The keypad's back button: 7037.
        MirelLoginConfirmForm* form = OpenAndType("demo-pass");
        ASSERT_NE(form, nullptr);
        form->PasswordField()->PressKeypadCommandButton(Qel::Ui::Controls::COMMAND_BUTTON_POSITION_RIGHT);
        // The removal is handled in a later turn of the loop.
        EXPECT_EQ(form->ReturnValue(), MirelLoginConfirmForm::RETURN_LEFT_WITH_BACK);
        ASSERT_TRUE(WaitForTopForm(1003));
        // The back key with the reload flag: the tab below is loaded again.
        MirelViewParam params;
        params.AddParam(100088, true);
        ASSERT_NE(OpenAndType("demo-pass", &params), nullptr);
        secureServer->ClearDocuments();
        server.ClearDocuments();
        // The first back closes the keypad, the second leaves.
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_TRUE(WaitForFunction("featuredProductList"));
        EXPECT_FALSE(Config().GetLoginConfirmed());
    }), E_SUCCESS);
    EXPECT_EQ(SecureLogins(), 0);
}
