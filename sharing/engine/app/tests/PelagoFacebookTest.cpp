// Facebook sign-in and sign-out on the job worker: the stored account (the
// password only in protected form, opened again with python3-cryptography
// from the install's key), a sign-in while signed in, wrong passwords,
// failing log-outs, and the stored-account sign-in after the next start.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "app/AmbrelJobWorker.h"
#include "app/PelagoEvents.h"

using namespace PelagoEvent;
using Qel::Base::String;
using Qel::Social::Services::SnsGateway;

class PelagoFacebookTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        SetAccount("user-1", "one@example.com");
        SignInAnswers("Succeeded");
        SetRegistry("[String]\none@example.com:LASTLOGINDATE=2026-01-01\n");
        Qel::Social::Services::SocialFixture::SetSnsAccount("facebook", "ann@example.com", "pw;1&2");
    }
    void TearDown() override
    {
        SnsGateway::FailNextRequest(E_SUCCESS);
        PelagoTest::TearDown();
    }
    // Runs the body once signed in, with the settings form shown.
    void Signed(const std::function<void(Pelago&, FormMain&)>& body)
    {
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago& app, FormMain& form) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return app.IsSignedIn(); }));
            form.SwitchForm(24, nullptr, -1, -1);
            body(app, form);
        }), E_SUCCESS);
    }
    static int Count(const FormMain& form, long id)
    {
        int n = 0;
        for (const auto& e : form.FormEvents()) n += e.id == id;
        return n;
    }
    static bool Await(const FormMain& form, long id, int count = 1)
    {
        return qeltest::RunLoopUntil([&] { return Count(form, id) >= count; });
    }
    void Ask(Pelago& app, long job) { ASSERT_EQ(app.GetJobWorker()->SendUserEvent(job, nullptr), E_SUCCESS); }
    std::string Value(const std::string& key)
    {
        std::string reg = Registry(), prefix = "\n" + key + "=";
        size_t at = reg.find(prefix);
        return at == std::string::npos ? "" : reg.substr(at + prefix.size(), reg.find('\n', at + 1) - at - prefix.size());
    }
};

TEST_F(PelagoFacebookTest, SignInStoresTheAccountProtected)
{
    Signed([&](Pelago& app, FormMain& form) {
        // A wrong password: nothing is stored.
        app.SetSignInRequestedFacebookIdPwd(String(L"ann@example.com"), String(L"wrong"));
        Ask(app, RequestSignInFacebook);
        ASSERT_TRUE(Await(form, FailureSignInFacebook));
        EXPECT_FALSE(app.IsFacebookSignedIn());
        app.SetSignInRequestedFacebookIdPwd(String(L"ann@example.com"), String(L"pw;1&2"));
        Ask(app, RequestSignInFacebook);
        ASSERT_TRUE(Await(form, SuccessSignInFacebook));
        EXPECT_TRUE(app.IsFacebookSignedIn());
        EXPECT_FALSE(app.IsProgressingFacebookSignIn());
        String id, password;
        app.GetSignInRequestedFacebookIdPwd(id, password);
        EXPECT_TRUE(password.IsEmpty());   // cleared after the log-in
        // Signed in already: success without asking the gateway.
        SnsGateway::FailNextRequest(E_FAILURE);
        Ask(app, RequestSignInFacebook);
        ASSERT_TRUE(Await(form, SuccessSignInFacebook, 2));
        SnsGateway::FailNextRequest(E_SUCCESS);
        EXPECT_EQ(app.GetFacebookCredentials(id, password), E_SUCCESS);
        EXPECT_EQ(password, String(L"pw;1&2"));
    });
    EXPECT_EQ(Value("FACEBOOK_ID"), "ann@example.com");
    std::string stored = Value("FACEBOOK_PWD");
    EXPECT_EQ(stored.rfind("QK1:", 0), 0u) << stored;
    EXPECT_EQ(Registry().find("pw;1&2"), std::string::npos);
    // The install's key opens it: AES-128-GCM under HMAC-SHA-256(master, label), the seal's magic as associated data.
    std::string opened = qeltest::RunShell(
        "/usr/bin/python3 -c 'import sys,hmac,hashlib,base64; "
        "from cryptography.hazmat.primitives.ciphers.aead import AESGCM; "
        "m=open(sys.argv[1],\"rb\").read()[8:40]; "
        "k=hmac.new(m,b\"qel-keystore:Pelago.FACEBOOK_PWD\",hashlib.sha256).digest()[:16]; "
        "b=base64.b64decode(sys.argv[2][4:]); print(AESGCM(k).decrypt(b[:12],b[12:],b\"QELSEAL1\").decode())' '" +
        HostPath(".keystore") + "' '" + stored + "'");
    EXPECT_EQ(opened, "pw;1&2");
}

TEST_F(PelagoFacebookTest, SignOutClearsTheAccountOnlyWhenItWorked)
{
    Signed([&](Pelago& app, FormMain& form) {
        auto facebookFriends = [&] {
            return qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_buddies.db3") +
                                     "' 'SELECT count(*) FROM facebook_buddies'");
        };
        qeltest::RunShell("sqlite3 '" + HostPath("Home/ambrel_buddies.db3") +
                          "' \"INSERT INTO facebook_buddies (email) VALUES ('bo@example.com')\"");
        app.SetSignInRequestedFacebookIdPwd(String(L"ann@example.com"), String(L"pw;1&2"));
        Ask(app, RequestSignInFacebook);
        ASSERT_TRUE(Await(form, SuccessSignInFacebook));
        SnsGateway::FailNextRequest(E_FAILURE);
        Ask(app, RequestSignOutFacebook);
        ASSERT_TRUE(Await(form, FailureSignOutFacebook));
        EXPECT_TRUE(app.IsFacebookSignedIn());
        EXPECT_EQ(Value("FACEBOOK_ID"), "ann@example.com");
        EXPECT_EQ(facebookFriends(), "1");
        app.GetFacebookImporter()->SetDirtyFacebookBuddyList(false);
        Ask(app, RequestSignOutFacebook);
        ASSERT_TRUE(Await(form, SuccessSignOutFacebook));
        EXPECT_FALSE(app.IsFacebookSignedIn());
        EXPECT_EQ(facebookFriends(), "0");   // the imported Facebook friends go too
        EXPECT_TRUE(app.GetFacebookImporter()->IsDirtyFacebookBuddyList());
    });
    EXPECT_EQ(Value("FACEBOOK_ID"), "-");
    EXPECT_EQ(Value("FACEBOOK_PWD"), "-");
}

TEST_F(PelagoFacebookTest, TheStoredAccountSignsInAfterTheNextStart)
{
    Signed([&](Pelago& app, FormMain& form) {
        app.SetSignInRequestedFacebookIdPwd(String(L"ann@example.com"), String(L"pw;1&2"));
        Ask(app, RequestSignInFacebook);
        ASSERT_TRUE(Await(form, SuccessSignInFacebook));
    });
    SnsGateway::SetSignedIn(String(L"facebook"), false);
    Signed([&](Pelago& app, FormMain&) {
        // The hub asks the worker with the stored account after the sign-in.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return app.IsFacebookSignedIn(); }));
    });
}
