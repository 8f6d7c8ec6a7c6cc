// The SNS manager against the host's social-network stand-in on a real
// application loop: signed-in status, sign-in with success and failure,
// status texts, forgetting sign-ins, the cookie folder, provider texts,
// the credentials settings and that no credential reaches the log.

#include "net/MirelSnsManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/MirelSnsCredentials.h"
#include "qeltest/QelTest.h"

#include "Qel/Base/Log.h"

using Qel::Social::Services::SnsAuthResult;
using Qel::Social::Services::SnsGateway;

namespace {

struct Answer {
    std::string kind;
    result r;
    bool flag;
    SnsProviderID provider;
};

class Observer : public ISnsManagerObserver {
public:
    void NotifySnsManagerLoggedInStatus(MIResult r, bool isLoggedIn, SnsProviderID provider) override {
        answers.push_back({"status", r, isLoggedIn, provider});
    }
    void NotifySnsManagerAuthenticated(MIResult r, bool authenticated, SnsProviderID provider) override {
        answers.push_back({"auth", r, authenticated, provider});
    }
    void NotifySnsManagerUpdateStatusText(MIResult r) override {
        answers.push_back({"text", r, false, SNS_PROVIDER_UNKNOWN});
    }
    std::vector<Answer> answers;
};

class MirelSnsManagerTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        SnsGateway::FailNextRequest(E_SUCCESS);
        qeltest::HostRootTest::TearDown();
    }
    bool Exists(const std::string& relative) const {
        struct stat st;
        return stat(HostPath(relative).c_str(), &st) == 0;
    }
    // Runs body with a constructed manager on the main loop.
    template <typename Body>
    void WithManager(ISnsManagerObserver* observer, Body body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            MirelSnsManager manager(observer);
            ASSERT_EQ(manager.Construct(), E_SUCCESS);
            body(manager);
        }), E_SUCCESS);
    }
    Observer observer;
};

TEST_F(MirelSnsManagerTest, SignedInStatusBothWays) {
    WithManager(&observer, [&](MirelSnsManager& manager) {
        ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
        ASSERT_EQ(manager.IsLoggedIn(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 1; }));
        ASSERT_EQ(manager.IsLoggedIn(SNS_PROVIDER_TWITTER), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 2; }));
        EXPECT_EQ(manager.IsLoggedIn(static_cast<SnsProviderID>(5)), E_FAILURE);
        SnsGateway::FailNextRequest(0xA0000516);
        ASSERT_EQ(manager.IsLoggedIn(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 3; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
    });
    ASSERT_EQ(observer.answers.size(), 3u);
    EXPECT_EQ(observer.answers[0].kind, "status");
    EXPECT_TRUE(observer.answers[0].flag);
    EXPECT_EQ(observer.answers[0].provider, SNS_PROVIDER_FACEBOOK);
    EXPECT_EQ(observer.answers[0].r, E_SUCCESS);
    EXPECT_FALSE(observer.answers[1].flag);
    EXPECT_EQ(observer.answers[1].provider, SNS_PROVIDER_TWITTER);
    EXPECT_EQ(observer.answers[2].r, 0xA0000516u);
}

TEST_F(MirelSnsManagerTest, AuthenticationSignsInAndClearsTheCookies) {
    WriteFile("Home/_WebPrivateData/Cookie/session.txt", "sid=1");
    WithManager(&observer, [&](MirelSnsManager& manager) {
        ASSERT_EQ(manager.Authenticate(SNS_PROVIDER_TWITTER), E_SUCCESS);
        EXPECT_FALSE(Exists("Home/_WebPrivateData/Cookie"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 1; }));
    });
    EXPECT_EQ(observer.answers[0].kind, "auth");
    EXPECT_EQ(observer.answers[0].r, E_SUCCESS);
    EXPECT_TRUE(observer.answers[0].flag);
    EXPECT_EQ(observer.answers[0].provider, SNS_PROVIDER_TWITTER);
    EXPECT_TRUE(SnsGateway::IsSignedIn("twitter"));
    EXPECT_FALSE(SnsGateway::IsSignedIn("facebook"));
}

TEST_F(MirelSnsManagerTest, AFailedAuthenticationReportsThePlatformResult) {
    WithManager(&observer, [&](MirelSnsManager& manager) {
        SnsGateway::FailNextRequest(0xA0000A29);
        ASSERT_EQ(manager.Authenticate(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 1; }));
        // An unknown id reaches the authenticator with empty texts, which refuses it.
        EXPECT_EQ(manager.Authenticate(static_cast<SnsProviderID>(7)), E_INVALID_ARG);
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
    });
    ASSERT_EQ(observer.answers.size(), 1u);
    EXPECT_EQ(observer.answers[0].r, 0xA0000A29u);
    EXPECT_FALSE(observer.answers[0].flag);
    EXPECT_EQ(observer.answers[0].provider, SNS_PROVIDER_FACEBOOK);
    EXPECT_FALSE(SnsGateway::IsSignedIn("facebook"));
}

TEST_F(MirelSnsManagerTest, StatusTextPostsOrIsRefused) {
    WithManager(&observer, [&](MirelSnsManager& manager) {
        ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
        EXPECT_EQ(manager.UpdateStatusText(SNS_PROVIDER_FACEBOOK, ""), E_FAILURE);
        EXPECT_EQ(manager.UpdateStatusText(SNS_PROVIDER_UNKNOWN, "hello"), E_FAILURE);
        ASSERT_EQ(manager.UpdateStatusText(SNS_PROVIDER_FACEBOOK, "Try this app"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 1; }));
        ASSERT_EQ(manager.UpdateStatusText(SNS_PROVIDER_TWITTER, "not signed in"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 2; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(20));
    });
    ASSERT_EQ(observer.answers.size(), 2u);
    EXPECT_EQ(observer.answers[0].kind, "text");
    EXPECT_EQ(observer.answers[0].r, E_SUCCESS);
    EXPECT_EQ(observer.answers[1].r, 0xA0000786u);
    EXPECT_EQ(ReadFile("sns-posts.log"), "facebook\tTry this app\n");
}

TEST_F(MirelSnsManagerTest, RemovingSignInsStopsAtAFacebookFailure) {
    WriteFile("Home/_WebPrivateData/Cookie/session.txt", "sid=1");
    WithManager(nullptr, [&](MirelSnsManager& manager) {
        ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
        ASSERT_EQ(SnsGateway::SetSignedIn("twitter", true), E_SUCCESS);
        SnsGateway::FailNextRequest(0xA0000B56);
        EXPECT_EQ(manager.RemoveAuthResult(), 0xA0000B56u);
        EXPECT_FALSE(Exists("Home/_WebPrivateData/Cookie"));
        EXPECT_TRUE(SnsGateway::IsSignedIn("facebook"));
        EXPECT_TRUE(SnsGateway::IsSignedIn("twitter"));
        EXPECT_EQ(manager.RemoveAuthResult(), E_SUCCESS);
        EXPECT_FALSE(SnsGateway::IsSignedIn("facebook"));
        EXPECT_FALSE(SnsGateway::IsSignedIn("twitter"));
        EXPECT_EQ(manager.RemoveAuthResult(MIString("myspace")), E_INVALID_ARG);
    });
}

TEST_F(MirelSnsManagerTest, ClearCookieSucceedsWithOrWithoutTheFolder) {
    WriteFile("Home/_WebPrivateData/Cookie/a/b.txt", "x");
    WriteFile("Home/_WebPrivateData/keep.txt", "y");
    MirelSnsManager manager(nullptr);
    EXPECT_EQ(manager.ClearCookie(), E_SUCCESS);
    EXPECT_FALSE(Exists("Home/_WebPrivateData/Cookie"));
    EXPECT_TRUE(Exists("Home/_WebPrivateData/keep.txt"));
    EXPECT_EQ(manager.ClearCookie(), E_SUCCESS);
}

TEST_F(MirelSnsManagerTest, AddAuthResultRefusesAnEmptyToken) {
    WithManager(nullptr, [&](MirelSnsManager& manager) {
        SnsAuthResult authResult;
        EXPECT_EQ(manager.AddAuthResult(SNS_PROVIDER_FACEBOOK, authResult), E_FAILURE);
        authResult.SetTokenKey("token");
        EXPECT_EQ(manager.AddAuthResult(SNS_PROVIDER_UNKNOWN, authResult), E_FAILURE);
        EXPECT_EQ(manager.AddAuthResult(SNS_PROVIDER_FACEBOOK, authResult), E_SUCCESS);
        EXPECT_TRUE(SnsGateway::IsSignedIn("facebook"));
    });
}

TEST_F(MirelSnsManagerTest, WithoutObserverAnswersAreDropped) {
    WithManager(nullptr, [&](MirelSnsManager& manager) {
        ASSERT_EQ(manager.IsLoggedIn(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
        ASSERT_EQ(manager.Authenticate(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
        SnsGateway::FailNextRequest(0xA0000516);
        ASSERT_EQ(manager.Authenticate(SNS_PROVIDER_TWITTER), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return SnsGateway::IsSignedIn("facebook"); }));
        qeltest::RunLoopFor(std::chrono::milliseconds(30));
    });
    EXPECT_FALSE(SnsGateway::IsSignedIn("twitter"));
}

TEST_F(MirelSnsManagerTest, RequestsBeforeConstructFail) {
    MirelSnsManager manager(&observer);
    EXPECT_EQ(manager.IsLoggedIn(SNS_PROVIDER_FACEBOOK), E_FAILURE);
    EXPECT_EQ(manager.Authenticate(SNS_PROVIDER_FACEBOOK), E_FAILURE);
    EXPECT_EQ(manager.UpdateStatusText(SNS_PROVIDER_FACEBOOK, "x"), E_FAILURE);
    EXPECT_EQ(manager.RemoveAuthResult(), E_FAILURE);
}

TEST(MirelSnsProviderText, ConvertsBothWays) {
    struct Case {
        int id;
        const char* text;
    };
    for (const Case& c : {Case{0, "facebook"}, Case{1, "twitter"}, Case{-2, ""}, Case{3, ""}}) {
        EXPECT_EQ(MirelSnsManager::GetSnsServiceProviderStringFromID(static_cast<SnsProviderID>(c.id)).ToUtf8(),
                  c.text);
    }
    for (const Case& c : {Case{0, "facebook"}, Case{1, "twitter"}, Case{-2, "Facebook"}, Case{-2, "TWITTER"},
                          Case{-2, ""}}) {
        EXPECT_EQ(MirelSnsManager::GetSnsServiceProviderIDFromString(MIString(c.text)), c.id) << c.text;
    }
}

class MirelSnsCredentialsTest : public qeltest::HostRootTest {};

TEST_F(MirelSnsCredentialsTest, DefaultsWithoutSettings) {
    MirelSnsCredentials credentials;
    credentials.Load();
    EXPECT_EQ(credentials.GetConsumerKey(SNS_PROVIDER_FACEBOOK).ToUtf8(), "7d3e91b04c5a28f6e0b9d47c13a5f820");
    EXPECT_EQ(credentials.GetConsumerSecret(SNS_PROVIDER_FACEBOOK).ToUtf8(), "c2f84a6019e7b35d8a0f6c2e94b17d53");
    EXPECT_EQ(credentials.GetConsumerKey(SNS_PROVIDER_TWITTER).ToUtf8(), "Qm7vR2xTf9Lp4WnB8cYs");
    EXPECT_EQ(credentials.GetConsumerSecret(SNS_PROVIDER_TWITTER).ToUtf8(), "Hb3kZq8Rv1NtW6yLc4Mp9XsGf2Dj7Ue5Ka0Po3Ti8V");
    EXPECT_TRUE(credentials.GetConsumerKey(SNS_PROVIDER_UNKNOWN).IsEmpty());
    EXPECT_TRUE(credentials.GetConsumerSecret(SNS_PROVIDER_UNKNOWN).IsEmpty());
}

TEST_F(MirelSnsCredentialsTest, SettingsFileOverridesWhatItSets) {
    WriteFile("Home/MirelSns.ini",
              "[MirelSnsSection]\nFacebookConsumerKey=fbkey0123\nFacebookConsumerSecret=\n"
              "TwitterConsumerSecret=twsecret4567\n");
    MirelSnsCredentials credentials;
    credentials.Load();
    EXPECT_EQ(credentials.GetConsumerKey(SNS_PROVIDER_FACEBOOK).ToUtf8(), "fbkey0123");
    EXPECT_EQ(credentials.GetConsumerSecret(SNS_PROVIDER_FACEBOOK).ToUtf8(), "c2f84a6019e7b35d8a0f6c2e94b17d53");
    EXPECT_EQ(credentials.GetConsumerKey(SNS_PROVIDER_TWITTER).ToUtf8(), "Qm7vR2xTf9Lp4WnB8cYs");
    EXPECT_EQ(credentials.GetConsumerSecret(SNS_PROVIDER_TWITTER).ToUtf8(), "twsecret4567");
}

TEST_F(MirelSnsManagerTest, NoCredentialReachesTheLog) {
    WriteFile("Home/MirelSns.ini", "[MirelSnsSection]\nTwitterConsumerKey=twkey0123\nTwitterConsumerSecret=twsecret4567\n");
    WithManager(&observer, [&](MirelSnsManager& manager) {
        ASSERT_EQ(manager.Authenticate(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
        ASSERT_EQ(manager.Authenticate(SNS_PROVIDER_TWITTER), E_SUCCESS);
        EXPECT_EQ(manager.Authenticate(SNS_PROVIDER_UNKNOWN), E_INVALID_ARG);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.answers.size() == 2; }));
    });
    std::string logPath = Qel::Base::GetLogFilePath();
    ASSERT_FALSE(logPath.empty());
    std::ifstream in(logPath);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find("[MIREL][SNS]"), std::string::npos);   // the manager did log
    for (const char* secret : {"7d3e91b04c5a28f6e0b9d47c13a5f820", "c2f84a6019e7b35d8a0f6c2e94b17d53", "twkey0123",
                               "twsecret4567"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

}  // namespace
