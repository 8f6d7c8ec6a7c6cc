// The form base's sign-in, sign-out and response-error handling against the
// store server peer (sign-in over TLS): which form or popup each server error code leads to,
// what a login and a logout answer leave in the settings, and engine errors
// shown once and only on the form on top.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelRespXmlLogin.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

// The login reply of the secure store for a server error code (0: signed in).
std::string LoginReply(int errorCode, int realAge = 30)
{
    return MirelShellTest::Reply("login", {{"userID", "U-7"}, {"realAge", std::to_string(realAge)}, {"gender", "1"}},
                                 errorCode);
}

}  // namespace

class MirelFormBaseAccountTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        SetProfile("account.login_id", "buyer@example.com");
        SetProfile("account.password", "p<w&x");
        SetProfile("account.birth_date", "19840215");
        UseSecureStore();
    }

    // Sends the login from the form on top and turns the loop until its
    // answer has been handled (the wait popup is gone).
    static void SignIn()
    {
        MirelFormBase* form = Manager().CurrentForm();
        // The featured tab's own requests are answered first, so that the
        // login's answer is the one that ends the wait.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        ASSERT_EQ(form->SendLoginRequest(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return Manager().CurrentForm() != form || (form->ProcessingCount() == 0 && form->ExpectedTransactionCount() == 0);
        }));
    }
    std::vector<QelPeer::StoreServer::Document> SecureDocuments(const std::string& function) const
    {
        std::vector<QelPeer::StoreServer::Document> found;
        for (const auto& document : secureServer->Documents())
            if (document.function == function) found.push_back(document);
        return found;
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
        secureServer->SetReply("login", LoginReply(c.code));
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            Config().SetLoggedIn(false);
            Config().SetLastLoginId(String());
            SignIn();
            if (c.popup != -1) ASSERT_TRUE(WaitForPopup(c.popup));
            else ASSERT_TRUE(WaitForTopForm(c.form));
            EXPECT_EQ(TopFormId(), c.form);
            EXPECT_EQ(Config().GetLoggedIn(), c.signedIn);
            if (c.popup == 2003) EXPECT_NE(Qel::Ui::UiDriver().DumpTree().find(std::to_string(c.code)), std::string::npos);
            if (c.code == 3010) EXPECT_TRUE(Config().GetCreditCardInfoNeeded());
            if (c.code == 3001) EXPECT_EQ(Config().GetLastLoginId(), String("buyer@example.com"));
        }), E_SUCCESS);
    }
    // Every login went over TLS with the store's own headers; none in the clear.
    EXPECT_EQ(SecureDocuments("login").size(), cases.size());
    for (const auto& document : SecureDocuments("login")) EXPECT_EQ(document.headerProblem, "");
    for (const std::string& function : Functions()) EXPECT_NE(function, "login");
}

TEST_F(MirelFormBaseAccountTest, ThePasswordReachesTheServerEscapedOnce)
{
    secureServer->SetReply("login", LoginReply(0));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignIn();
    }), E_SUCCESS);
    std::vector<QelPeer::StoreServer::Document> logins = SecureDocuments("login");
    ASSERT_EQ(logins.size(), 1u);
    // Read back by an XML parser of its own, the document holds the password
    // as the account has it.
    std::string file = Root() + "/login-request.xml";
    std::ofstream(file) << logins[0].body;
    std::string command = "xmllint --xpath 'string(//*[@name=\"password\"])' " + file + " 2>/dev/null";
    std::string value;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) value += buffer;
        pclose(pipe);
    }
    if (!value.empty() && value.back() == '\n') value.pop_back();
    EXPECT_EQ(value, "p<w&x");
    EXPECT_NE(logins[0].body.find("p&lt;w&amp;x"), std::string::npos);
    EXPECT_EQ(logins[0].body.find("&amp;lt;"), std::string::npos);
}

TEST_F(MirelFormBaseAccountTest, ALoginAnswerSignsInAndALogoutAnswerSignsOut)
{
    // The special models keep the platform account on sign-out, so no
    // account screen is started here.
    SetProfile("device.model_name", "VK-T350X");
    secureServer->SetReply("login", LoginReply(0));
    SetReplyText("logOut", Reply("logOut", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase* form = Manager().CurrentForm();
        SignIn();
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
    secureServer->SetReply("login", LoginReply(0, -1));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastLoginId(String("before"));
        SignIn();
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
