// The form base's sign-in, sign-out and response-error handling against the
// store server peer: which form or popup each server error code leads to,
// what a login and a logout answer leave in the settings, and engine errors
// shown once and only on the form on top.

#include <memory>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelRespSpecLogin.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

// A login answer as the engine hands it over. Logins travel over HTTPS,
// which the shell's plain store server does not speak, so these answers go
// straight to the form; logout and the timed-out answer come from the server.
std::unique_ptr<CMirelRespSpecLogin> LoginAnswer(int errorCode, int realAge = 30)
{
    auto response = std::make_unique<CMirelRespSpecLogin>();
    response->SetFunctionId(EMirelXmlFunction_login);
    response->SetErrorCode(errorCode);
    response->SetReturnCode(errorCode ? 1 : 0);
    response->SetUserId(String("U-7"));
    response->SetRealAge(realAge);
    response->SetGender(1);
    return response;
}

}  // namespace

class MirelFormBaseAccountTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        SetProfile("account.login_id", "buyer@example.com");
        SetProfile("account.password", "p<w");
        SetProfile("account.birth_date", "19840215");
    }
};

TEST_F(MirelFormBaseAccountTest, EachLoginErrorCodeLeadsToItsFormOrPopup)
{
    struct Case { int code; int form; int popup; bool signedIn; };
    const std::vector<Case> cases = {
        {3001, 1035, -1, false},  // unknown account: the terms form of the registration
        {3002, 1024, -1, false},  // account registration
        {3006, 1024, -1, false},
        {3003, 1003, 2003, false},  // the error popup with the server's code
        {3004, 1003, 2003, false},
        {5000, 1003, 2003, false},  // on a login: the plain error popup
        {3010, 1003, -1, true},     // card data needed: signed in all the same
        {0, 1003, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            Config().SetLoggedIn(false);
            Config().SetLastLoginId(String());
            MirelFormBase* form = Manager().CurrentForm();
            auto answer = LoginAnswer(c.code);
            if (c.code == 0) EXPECT_EQ(form->FillForm(answer.get()), E_SUCCESS);
            else EXPECT_EQ(form->FillFormError(answer.get()), E_SUCCESS);
            if (c.popup != -1) ASSERT_TRUE(WaitForPopup(c.popup));
            else ASSERT_TRUE(WaitForTopForm(c.form));
            EXPECT_EQ(TopFormId(), c.form);
            EXPECT_EQ(Config().GetLoggedIn(), c.signedIn);
            if (c.code == 3010) EXPECT_TRUE(Config().GetCreditCardInfoNeeded());
            if (c.code == 3001) EXPECT_EQ(Config().GetLastLoginId(), String("buyer@example.com"));
        }), E_SUCCESS);
    }
}

TEST_F(MirelFormBaseAccountTest, ALoginAnswerSignsInAndALogoutAnswerSignsOut)
{
    // The special models keep the platform account on sign-out, so no
    // account screen is started here.
    SetProfile("device.model_name", "VK-T350X");
    SetReplyText("logOut", Reply("logOut", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase* form = Manager().CurrentForm();
        ASSERT_EQ(form->FillForm(LoginAnswer(0).get()), E_SUCCESS);
        EXPECT_TRUE(Config().GetLoggedIn());
        EXPECT_EQ(Config().GetUserId(), String("U-7"));
        EXPECT_TRUE(Config().GetAutoLogin());
        EXPECT_EQ(Config().GetRealAge(), 30);
        EXPECT_EQ(Config().GetLastLoginId(), String("buyer@example.com"));
        // Signed in on both sides: signing in again does nothing.
        EXPECT_EQ(form->Login(), E_SUCCESS);
        EXPECT_EQ(TopFormId(), 1003);

        ASSERT_EQ(form->Logout(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !Config().GetLoggedIn(); }));
        EXPECT_EQ(Config().GetUserId(), String());
        EXPECT_FALSE(Config().GetAutoLogin());
        EXPECT_EQ(Config().GetRealAge(), -1);
        EXPECT_EQ(Config().GetGender(), 2);
        EXPECT_EQ(Config().GetLastLoginId(), String());
    }), E_SUCCESS);
}

TEST_F(MirelFormBaseAccountTest, NoAgeMeansNoLastLoginAndNoPasswordMeansNoRequest)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastLoginId(String("before"));
        MirelFormBase* form = Manager().CurrentForm();
        ASSERT_EQ(form->FillForm(LoginAnswer(0, -1).get()), E_SUCCESS);
        EXPECT_TRUE(Config().GetLoggedIn());
        EXPECT_EQ(Config().GetRealAge(), -1);
        EXPECT_EQ(Config().GetLastLoginId(), String("before"));
    }), E_SUCCESS);

    SetProfile("account.password", "");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_NE(Manager().CurrentForm()->SendLoginRequest(), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
}

TEST_F(MirelFormBaseAccountTest, ASignInTimeOutOnAnyOtherFunctionSignsOutAndReturnsToTheFirstForm)
{
    SetReplyText("logOut", Reply("logOut", {}, 5000));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLoggedIn(true);
        Config().SetLoginConfirmed(true);
        ASSERT_EQ(Manager().CurrentForm()->SendLogoutRequest(), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_FALSE(Config().GetLoggedIn());
        EXPECT_FALSE(Config().GetLoginConfirmed());
        EXPECT_EQ(Manager().CurrentPopup()->ReturnValue(), 7016);
    }), E_SUCCESS);
}

TEST_F(MirelFormBaseAccountTest, EngineErrorsShowOnceAndOnlyOnTheFormOnTop)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase* bottom = Manager().CurrentForm();
        CMirelRespErrorBase error;
        error.SetErrCode(static_cast<EMirelLocalErrorCode>(0xFF02));
        ASSERT_EQ(bottom->FillError(&error), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        ASSERT_EQ(Manager().ClosePopup(2003), E_SUCCESS);
        // The second error on the same form shows nothing.
        ASSERT_EQ(bottom->FillError(&error), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);

        ASSERT_EQ(Manager().StackForm(1034), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1034));
        bottom->Clean();
        ASSERT_EQ(bottom->FillError(&error), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
}
