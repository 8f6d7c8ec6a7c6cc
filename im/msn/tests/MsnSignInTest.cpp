// Signing in through the gateway emulator: provisioning over HTTPS, the
// secure session, the encrypted service connect, notifications enabled,
// credentials kept for the SIM, and the ways a sign-in fails.

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "MsnGatewayFixture.h"
#include "Qel/Base/Log.h"
#include "Qel/Host/DeviceProfile.h"
#include "qeltest/FaultProxy.h"
#include "session/MsnSettings.h"
#include "session/MsnIm.h"

using namespace msntest;

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

int CountOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(MsnGatewayTest, FirstSignInProvisionsThenConnects)
{
    Qel::Host::DeviceProfile::Set("sim.iccid", "8901260000000000042");
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn()) << ::testing::PrintToString(reports_.All());
    EXPECT_TRUE(reports_.WaitFor("OnClientPresenceUpdated 0 at work"));
    ASSERT_TRUE(WaitPosted("1011 "));
    std::vector<std::string> posted = Posted();
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(posted[0].rfind("2000 u=q1pat@lumora.example|cs=0|brand=norwend|ver=1.0.0|rid=NW_DIRECT|sku=", 0), 0u);
    EXPECT_EQ(posted[1], "2002 u=q1pat@lumora.example|eb=<" + posted[1].substr(posted[1].find('<') + 1));
    EXPECT_TRUE(Has(posted, "1011 cd=svc=121env="));
    EXPECT_EQ(Errors(), "");

    // The credentials are kept for this SIM, the PIN not in the clear, the
    // file owner-only.
    std::string settings = Settings();
    EXPECT_NE(settings.find("quarnid=q1pat@lumora.example"), std::string::npos);
    EXPECT_NE(settings.find("prov_imsi=8901260000000000042"), std::string::npos);
    EXPECT_NE(settings.find("quarnpin=QK1:"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(HostPath("Home/MSNTestClient.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A restart with the same SIM signs in without provisioning.
    StopController();
    reports_.Clear();
    Control(R"({"op":"clear"})");
    StartController();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(Control(R"({"op":"accounts"})").find("q2"), std::string::npos);
    posted = Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0].rfind("2000 u=q1pat@lumora.example|", 0), 0u);
    EXPECT_EQ(Errors(), "");

    // Another SIM provisions again.
    StopController();
    reports_.Clear();
    Qel::Host::DeviceProfile::Set("sim.iccid", "8901260000000000099");
    StartController();
    ASSERT_TRUE(SignIn());
    EXPECT_NE(Settings().find("quarnid=q2pat@lumora.example"), std::string::npos);
    EXPECT_NE(Settings().find("prov_imsi=8901260000000000099"), std::string::npos);
}

TEST_F(MsnGatewayTest, SignInFailuresEndTheSignIn)
{
    StartGateway();
    StartController();
    // The gateway refuses the password at provisioning.
    IMString user("pat@lumora.example"), wrong("wrong");
    controller_->SetUsername(&user);
    controller_->SetPassword(&wrong);
    PresenceStatus presence(0);
    controller_->SignIn(&presence);
    ASSERT_TRUE(reports_.WaitFor("OnSignInError 0 "));
    EXPECT_EQ(Posted().size(), 0u);

    // An empty password queues nothing.
    IMString empty("");
    controller_->SetPassword(&empty);
    EXPECT_FALSE(controller_->GetClient()->SignIn(&presence));

    // A 2000 answered without session id (also after provisioning again),
    // with a server that is not a bare host, or not with 200: the sign-in
    // error, and the next sign-in works.
    for (auto [mode, count] : {std::pair{"no-session-id", 2}, {"scheme", 1}, {"path", 1}, {"crlf", 1}, {"status", 1}}) {
        SCOPED_TRACE(mode);
        reports_.Clear();
        Control(std::string(R"({"op":"mode","mode":"secure","value":")") + mode + "\",\"count\":" +
                std::to_string(count) + "}");
        ASSERT_FALSE(SignIn());
        EXPECT_TRUE(reports_.WaitFor("OnSignInError 0 "));
        EXPECT_EQ(reports_.Count("OnSignInSuccess"), 0);
    }
    reports_.Clear();
    EXPECT_TRUE(SignIn()) << ::testing::PrintToString(reports_.All()) << Errors();
}

TEST_F(MsnGatewayTest, CredentialsTheGatewayRefusesAreDroppedAndProvisionedOnce)
{
    // Each case after a sign-in that provisioned: what the gateway does to
    // the stored credentials, the password typed, whether the sign-in
    // succeeds, the provisioning requests it makes and what is logged.
    struct Case {
        const char* name;
        const char* mode;
        const char* password;
        bool signsIn;
        int provisions;
        const char* logged;
    };
    const Case cases[] = {
        {"the gateway forgot the id (a restart of it)", R"({"op":"mode","mode":"forget"})", "secret", true, 1,
         "refused the stored credentials (status 200)"},
        {"forgotten, and the password is wrong", R"({"op":"mode","mode":"forget"})", "wrong", false, 1,
         "provisioning refused the user name or password"},
        {"refused again after provisioning", R"({"op":"mode","mode":"secure","value":"no-session-id","count":2})",
         "secret", false, 1, "refused the credentials it has just provisioned"},
        {"the key sealed under another PIN", R"({"op":"mode","mode":"secure","value":"other-pin"})", "secret", false, 0,
         "does not open with the stored credentials"},
    };
    StartGateway();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartController();
        ASSERT_TRUE(SignIn()) << ::testing::PrintToString(reports_.All());   // provisions when nothing is stored
        StopController();
        reports_.Clear();
        int before = Provisions();
        Control(c.mode);
        StartController();
        EXPECT_EQ(c.signsIn, SignIn(c.password)) << ::testing::PrintToString(reports_.All());
        EXPECT_EQ(c.provisions, Provisions() - before);
        // Credentials that failed are not kept for the next sign-in (those
        // provisioned anew for a refused password never came).
        if (!c.signsIn) EXPECT_NE(Settings().find("quarnid= \n"), std::string::npos) << Settings();
        std::ifstream file(Qel::Base::GetLogFilePath());
        std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("secret"), std::string::npos);
        StopController();
        reports_.Clear();
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(MsnGatewayTest, CancelledSignInReportsAnEmptyError)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn());   // provisioned
    StopController();
    reports_.Clear();
    StartController();
    // Cancelled before the secure-session reply is handled.
    IMString user("pat@lumora.example"), secret("secret");
    controller_->SetUsername(&user);
    controller_->SetPassword(&secret);
    PresenceStatus presence(0);
    controller_->SignIn(&presence);
    controller_->SetSignInCancel(true);
    ASSERT_TRUE(reports_.WaitFor("OnSignInError 0 "));
    EXPECT_EQ(reports_.All().back(), "OnSignInError 0 ");
    EXPECT_EQ(reports_.Count("OnSignInSuccess"), 0);
    // The next sign-in clears the flag.
    reports_.Clear();
    EXPECT_TRUE(SignIn());
}

TEST_F(MsnGatewayTest, SignOutEndsTheSession)
{
    StartGateway();
    StartController();
    ASSERT_TRUE(SignIn());
    controller_->SignOut();
    ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess"));
    // Nothing is sent after the sign-out.
    IMString id("alice@lumora.example");
    controller_->BlockContact(&id);
    std::vector<std::string> posted = Posted();
    EXPECT_EQ(CountOf(posted, "2004 dn=true|"), 1);
    EXPECT_EQ(CountOf(posted, "4033"), 0);
}

TEST_F(MsnGatewayTest, AProvisioningTheLinkFailsEndsTheSignInOnceAndTheNextOneProvisions)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 3000;
    // The provisioning host behind the proxy, one mode per TLS link.
    qeltest::FaultProxy proxy(gateway_->IntField("provision"), {.perConnection = true});
    ASSERT_TRUE(proxy.Started());
    MsnSettings::Get().provisionHost = "localhost:" + std::to_string(proxy.Port());
    StartController();
    // On the TLS link the proxy's faults fall on the handshake: reset once
    // the gateway answered, never answered, refused before anything went.
    // None reaches the gateway, none is tried again by itself.
    for (const char* mode : {"reset", "hold", "refuse"}) {
        SCOPED_TRACE(mode);
        controller_->ForgetSavedLogin();
        reports_.Clear();
        int before = Provisions();
        ASSERT_TRUE(proxy.Next(1, mode));
        EXPECT_FALSE(SignIn());
        EXPECT_TRUE(reports_.WaitFor("OnSignInError 0 ")) << ::testing::PrintToString(reports_.All());
        EXPECT_EQ(0, Provisions() - before) << "a provisioning went after the failure";
        // The next sign-in provisions once and goes on.
        reports_.Clear();
        EXPECT_TRUE(SignIn()) << ::testing::PrintToString(reports_.All()) << Errors();
        EXPECT_EQ(1, Provisions() - before);
    }
}
