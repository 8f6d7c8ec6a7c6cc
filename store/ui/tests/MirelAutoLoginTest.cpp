// Automatic sign-in with the device account: only answers to its own
// requests count, a successful login signs in and keeps the switch on, a
// refused one switches it off, the two special models sign up an unknown
// account, and no more than two logins are sent.

#include <memory>

#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "response/CMirelRespXmlLogin.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"
#include "webota/MirelAutoLogin.h"

using Qel::Base::String;

namespace {

CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

// The transaction id the last request took.
int LastTransactionId() { return CMirelUtil::GetInstance()->GenerateUniqueTransactionId() - 1; }

void Answer(MirelAutoLogin& login, int transactionId, int errorCode, EMirelXmlFunctionId function = EMirelXmlFunction_login)
{
    CMirelRespXmlLogin response;
    response.SetFunctionId(function);
    response.SetTransactionId(transactionId);
    response.SetErrorCode(errorCode);
    response.SetUserId(String("U-1"));
    response.SetRealAge(-1);
    response.SetPushSvcYn(3);
    login.RequestComplete(EMirelInterface_Xml, &response);
}

}  // namespace

class MirelAutoLoginTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        SetProfile("account.login_id", "buyer@example.com");
        SetProfile("account.password", "a&b");
    }
    void WithLogin(const std::function<void(MirelAutoLogin&)>& body)
    {
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            Config().SetAutoLogin(true, true);
            MirelAutoLogin login;
            ASSERT_EQ(login.Construct(MirelViewManager::Existing()->EngInterface()), E_SUCCESS);
            body(login);
        }), E_SUCCESS);
    }
};

TEST_F(MirelAutoLoginTest, OnlyAnswersToItsOwnLoginCount)
{
    WithLogin([&](MirelAutoLogin& login) {
        ASSERT_EQ(login.SignIn(), E_SUCCESS);
        int own = LastTransactionId();
        EXPECT_EQ(login.LoginAttempts(), 1);
        // A manual sign-in's refusal is not this object's business.
        Answer(login, own + 100, 3001);
        EXPECT_TRUE(Config().GetAutoLogin());
        EXPECT_FALSE(login.IsSigned());
        Answer(login, own, 0);
        EXPECT_TRUE(login.IsSigned());
        EXPECT_TRUE(Config().GetLoggedIn());
        EXPECT_EQ(Config().GetUserId(), String("U-1"));
        EXPECT_TRUE(Config().GetAutoLogin());
        EXPECT_EQ(login.GetRetrievedEmail(), String("buyer@example.com"));
        // The same answer again is not taken twice.
        Config().SetLoggedIn(false);
        Answer(login, own, 0);
        EXPECT_FALSE(Config().GetLoggedIn());
    });
}

TEST_F(MirelAutoLoginTest, ARefusedLoginSwitchesAutomaticSignInOff)
{
    WithLogin([&](MirelAutoLogin& login) {
        ASSERT_EQ(login.SignIn(), E_SUCCESS);
        Answer(login, LastTransactionId(), 3001);   // an ordinary model: no sign-up
        EXPECT_FALSE(Config().GetAutoLogin());
        EXPECT_FALSE(login.IsSigned());
    });
}

TEST_F(MirelAutoLoginTest, CardInformationNeededStillSignsIn)
{
    WithLogin([&](MirelAutoLogin& login) {
        ASSERT_EQ(login.SignIn(), E_SUCCESS);
        Answer(login, LastTransactionId(), 3010);
        EXPECT_TRUE(login.IsSigned());
        EXPECT_TRUE(Config().GetCreditCardInfoNeeded());
    });
}

TEST_F(MirelAutoLoginTest, TheSpecialModelsSignUpAnUnknownAccountAndLogInOnceMore)
{
    SetProfile("device.model_name", "VK-T350X");
    SetProfile("account.birth_date", "19850412");
    WithLogin([&](MirelAutoLogin& login) {
        ASSERT_EQ(login.SignIn(), E_SUCCESS);
        Answer(login, LastTransactionId(), 3001);
        EXPECT_TRUE(Config().GetAutoLogin());
        int join = LastTransactionId();
        Answer(login, join, 0, EMirelXmlFunction_joinRegister);
        EXPECT_EQ(login.LoginAttempts(), 2);
        // A third login is refused.
        EXPECT_NE(login.SendLoginRequest(), E_SUCCESS);
        EXPECT_EQ(login.LoginAttempts(), 2);
    });
}

TEST_F(MirelAutoLoginTest, NoDeviceAccountSendsNothing)
{
    SetProfile("account.password", "");
    WithLogin([&](MirelAutoLogin& login) {
        EXPECT_EQ(login.SignIn(), E_FAILURE);
        EXPECT_EQ(login.LoginAttempts(), 0);
    });
}

TEST(MirelAutoLoginWipeTest, SecretsAreOverwrittenAndEmptied)
{
    String secret("p4ss");
    MirelAutoLogin::Wipe(secret);
    EXPECT_TRUE(secret.IsEmpty());
}
