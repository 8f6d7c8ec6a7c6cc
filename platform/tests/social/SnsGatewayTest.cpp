// The social-network stand-in: sign-in state from the accounts file, posts
// to the log, scripted failures in answers and returns, the authenticator's
// generated tokens, and no answer after the object is gone.

#include "Qel/Social/Services/SnsAuthenticator.h"
#include "Qel/Social/Services/SnsGateway.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "qeltest/QelTest.h"

using Qel::Base::RequestId;
using Qel::Base::String;
using namespace Qel::Social::Services;

namespace {

// One row for each OnSnsLoggedInStatusReceived call. The strings are held as std::string copies,
// so a row can be read after the callback's references are gone.
struct LoggedIn {
    RequestId reqId;
    std::string provider;
    bool isLoggedIn;
    result r;
    std::string errorCode;
};

// One object takes the callbacks of both services and just records them; the expectations stay in
// the tests. A test declares it outside the RunOnMainLoop lambda, so it outlives the gateway and
// authenticator built inside and can still be read after the loop ends.
class Listener : public ISnsGatewayListener, public ISnsAuthenticatorListener {
public:
    void OnSnsLoggedInStatusReceived(RequestId reqId, String& providerText, bool isLoggedIn, result r,
                                     const String& errorCode, const String&) override {
        loggedIn.push_back({reqId, providerText.ToUtf8(), isLoggedIn, r, errorCode.ToUtf8()});
    }
    // The request id is dropped here, so the tests tell status answers apart by their place in the
    // vector and by the text handed back.
    void OnMySnsStatusTextUpdated(RequestId, String& statusText, result r, const String&, const String&) override {
        updated.emplace_back(statusText.ToUtf8(), r);
    }
    // A failed answer carries a result object too: AScriptedAuthenticationFailureHasNoToken reads
    // the provider out of the copy made here. Copying the object keeps it readable after the
    // callback returns.
    void OnSnsAuthenticated(SnsAuthResult* authResult, result r, const String& errorCode, const String&) override {
        auth = *authResult;
        authResult_ = r;
        authCode = errorCode.ToUtf8();
    }
    std::vector<LoggedIn> loggedIn;
    std::vector<std::pair<std::string, result>> updated;
    // Empty until an authentication answer of either outcome arrives. Tests wait on has_value(),
    // and NoAnswerAfterTheObjectsAreDeleted expects it to stay empty.
    std::optional<SnsAuthResult> auth;
    result authResult_ = E_SUCCESS;
    std::string authCode;
};

class SnsGatewayTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        // The scripted failure is static to SnsGateway and belongs to no object. One that a test
        // set but did not use up would hit the first request of the next test in the same process;
        // E_SUCCESS clears it.
        SnsGateway::FailNextRequest(E_SUCCESS);
        qeltest::HostRootTest::TearDown();
    }
    // Every file below the root, concatenated.
    std::string AllFiles(const std::string& dir) const {
        // Walks the tree depth first, with one recursive call per subdirectory. A directory that
        // cannot be opened adds an empty string and does not fail the test.
        std::string all;
        DIR* d = opendir(dir.c_str());
        if (d == nullptr) return all;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // Without this skip the recursion would enter the same directory, or its parent, again
            // and again.
            if (name == "." || name == "..") continue;
            std::string path = dir + "/" + name;
            if (e->d_type == DT_DIR) {
                all += AllFiles(path);
            } else {
                std::ifstream in(path, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                // An empty file puts no characters into the stream, so it adds nothing to the
                // result.
                all += text.str();
            }
        }
        closedir(d);
        return all;
    }
};

TEST_F(SnsGatewayTest, SignedInStatusFollowsTheAccountsFile) {
    Listener listener;
    // An ASSERT that fails inside the lambda returns from the lambda alone. The expectations after
    // the loop still run.
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        SnsGateway gateway;
        ASSERT_EQ(gateway.Construct(listener, nullptr, nullptr, nullptr), E_SUCCESS);
        // A second Construct is refused, and the later requests show that the refusal leaves the
        // first construction working.
        EXPECT_EQ(gateway.Construct(listener, nullptr, nullptr, nullptr), E_INVALID_STATE);
        ASSERT_EQ(SnsGateway::SetSignedIn("twitter", true), E_SUCCESS);
        RequestId facebookId = 0, twitterId = 0, unused = 0;
        ASSERT_EQ(gateway.IsLoggedIn("facebook", facebookId), E_SUCCESS);
        ASSERT_EQ(gateway.IsLoggedIn("twitter", twitterId), E_SUCCESS);
        // Provider names are matched with case, so "Facebook" is as unknown as "myspace". Both are
        // refused by the call itself and bring no answer, which is why the wait below expects two
        // answers from four calls.
        EXPECT_EQ(gateway.IsLoggedIn("Facebook", unused), E_INVALID_ARG);
        EXPECT_EQ(gateway.IsLoggedIn("myspace", unused), E_INVALID_ARG);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.loggedIn.size() == 2; }));
        // Answers arrive in the order of the requests, so index 0 belongs to the facebook request
        // and index 1 to the twitter one.
        EXPECT_EQ(listener.loggedIn[0].reqId, facebookId);
        EXPECT_EQ(listener.loggedIn[0].provider, "facebook");
        EXPECT_FALSE(listener.loggedIn[0].isLoggedIn);
        EXPECT_EQ(listener.loggedIn[1].reqId, twitterId);
        EXPECT_TRUE(listener.loggedIn[1].isLoggedIn);
        EXPECT_EQ(listener.loggedIn[1].r, E_SUCCESS);
        EXPECT_EQ(listener.loggedIn[1].errorCode, "");
    }), E_SUCCESS);
    // Asking about a provider leaves no trace in the file: facebook was queried but not signed in,
    // so no entry for it may appear.
    EXPECT_NE(ReadFile("sns-accounts.ini").find("twitter="), std::string::npos);
    EXPECT_EQ(ReadFile("sns-accounts.ini").find("facebook="), std::string::npos);
}

// The accounts file is written only when a sign-in changes: a start that
// signs out providers never signed in, or signs in one signed in already,
// leaves it (and the disk's sync) alone. Seen from outside by its inode, which
// a written file (renamed over the old one) changes.
TEST_F(SnsGatewayTest, TheAccountsFileIsWrittenOnlyWhenASignInChanges) {
    // The field written says whether this step must replace the file. The steps share one file and
    // build on each other, so reordering them changes which ones are real changes.
    struct Step {
        const char* provider;
        bool signedIn;
        bool written;
    };
    const Step steps[] = {
        {"facebook", false, false},   // no file, nobody signed in: none made
        {"twitter", true, true},
        {"twitter", true, false},
        {"facebook", false, false},
        {"twitter", false, true},
        {"twitter", false, false},
    };
    const std::string path = HostPath("sns-accounts.ini");
    // Gives 0 when there is no file, so "no file before and none after" compares equal, as the
    // first step needs.
    auto inode = [&path]() -> ino_t {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.provider) + (step.signedIn ? " signed in" : " signed out"));
        const ino_t before = inode();
        const std::string content = before ? ReadFile("sns-accounts.ini") : std::string();
        ASSERT_EQ(SnsGateway::SetSignedIn(step.provider, step.signedIn), E_SUCCESS);
        EXPECT_EQ(SnsGateway::IsSignedIn(step.provider), step.signedIn);
        if (step.written) {
            // The first check rules out a file that was removed, since that would also differ from
            // the earlier inode. The second needs a new file; the old one keeps its inode until
            // the rename, so the new one cannot be given the same number.
            EXPECT_NE(inode(), 0u);
            EXPECT_NE(inode(), before);
        } else {
            EXPECT_EQ(inode(), before);
            // With no file before the step there is no content to compare, and the inode check has
            // already shown that none was made.
            if (before) EXPECT_EQ(ReadFile("sns-accounts.ini"), content);
        }
    }
}

TEST_F(SnsGatewayTest, StatusTextsGoToThePostsLogOnlyWhenSignedIn) {
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        SnsGateway gateway;
        ASSERT_EQ(gateway.Construct(listener, nullptr, nullptr, nullptr), E_SUCCESS);
        ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
        RequestId id = 0;
        // An empty text is refused by the call, so it brings no answer and no log line.
        EXPECT_EQ(gateway.UpdateMyStatusText("facebook", "", id), E_INVALID_ARG);
        ASSERT_EQ(gateway.UpdateMyStatusText("facebook", "new app\nC:\\x", id), E_SUCCESS);
        // A missing sign-in does not fail the call. It shows up in the answer as E_INVALID_STATE,
        // together with the text that was not posted.
        ASSERT_EQ(gateway.UpdateMyStatusText("twitter", "not signed in", id), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.updated.size() == 2; }));
        EXPECT_EQ(listener.updated[0], std::make_pair(std::string("new app\nC:\\x"), E_SUCCESS));
        EXPECT_EQ(listener.updated[1], std::make_pair(std::string("not signed in"), E_INVALID_STATE));
    }), E_SUCCESS);
    // The posted text holds a real line break and one backslash. In the log the break becomes a
    // backslash and an n, and the backslash is doubled, so each post stays on one line, after its
    // provider and a tab. Comparing the whole file also shows that the twitter text was not
    // logged.
    EXPECT_EQ(ReadFile("sns-posts.log"), "facebook\tnew app\\nC:\\\\x\n");
}

TEST_F(SnsGatewayTest, AScriptedFailureReachesTheNextAnswerOnly) {
    // Each code gets a fresh Listener, so indexes 0 and 1 refer to this round's two answers.
    for (result failure : {0xA0000786u, 0xA0000516u, 0xA0000B56u, 0xA0000A29u}) {
        Listener listener;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            SnsGateway gateway;
            ASSERT_EQ(gateway.Construct(listener, nullptr, nullptr, nullptr), E_SUCCESS);
            ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
            // Set before two identical requests: the first must use the failure up, and the second
            // must then see the true sign-in state.
            SnsGateway::FailNextRequest(failure);
            RequestId id = 0;
            ASSERT_EQ(gateway.IsLoggedIn("facebook", id), E_SUCCESS);
            ASSERT_EQ(gateway.IsLoggedIn("facebook", id), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.loggedIn.size() == 2; }));
        }), E_SUCCESS);
        char code[16];
        // The error code text is the result as "0x" and eight uppercase hex digits, ten characters
        // in all, for example "0xA0000786".
        std::snprintf(code, sizeof code, "0x%08X", failure);
        EXPECT_EQ(listener.loggedIn[0].r, failure);
        // The provider is signed in, yet a failed answer must report false and not the stored
        // state.
        EXPECT_FALSE(listener.loggedIn[0].isLoggedIn);
        EXPECT_EQ(listener.loggedIn[0].errorCode, code);
        EXPECT_EQ(listener.loggedIn[1].r, E_SUCCESS);
        EXPECT_TRUE(listener.loggedIn[1].isLoggedIn);
    }
}

TEST_F(SnsGatewayTest, AuthenticationGivesATokenThatSignsIn) {
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        SnsAuthenticator authenticator;
        SnsGateway gateway;
        ASSERT_EQ(authenticator.Construct(listener), E_SUCCESS);
        ASSERT_EQ(gateway.Construct(listener, nullptr, nullptr, nullptr), E_SUCCESS);
        // An empty secret is enough for a refusal. Neither refused call sets listener.auth, so the
        // wait below ends on the answer to the third call.
        EXPECT_EQ(authenticator.Authenticate("twitter", "key", ""), E_INVALID_ARG);
        EXPECT_EQ(authenticator.Authenticate("", "", ""), E_INVALID_ARG);
        ASSERT_EQ(authenticator.Authenticate("twitter", "consumer-key-1", "consumer-secret-1"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.auth.has_value(); }));
        EXPECT_EQ(listener.authResult_, E_SUCCESS);
        EXPECT_EQ(listener.auth->GetServiceProvider(), String("twitter"));
        EXPECT_EQ(listener.auth->GetTokenKey().GetLength(), 32);
        EXPECT_FALSE(listener.auth->GetTokenSecret().IsEmpty());
        SnsAuthResult empty;
        EXPECT_EQ(gateway.AddAuthResult("twitter", empty), E_INVALID_ARG);
        // Two things are shown here: authenticating alone does not sign the user in, and a refused
        // empty result leaves the state as it was.
        EXPECT_FALSE(SnsGateway::IsSignedIn("twitter"));
        // AddAuthResult and LogOut take effect before they return, so the state is checked right
        // after each without turning the loop.
        ASSERT_EQ(gateway.AddAuthResult("twitter", *listener.auth), E_SUCCESS);
        EXPECT_TRUE(SnsGateway::IsSignedIn("twitter"));
        EXPECT_EQ(gateway.LogOut("twitter"), E_SUCCESS);
        EXPECT_FALSE(SnsGateway::IsSignedIn("twitter"));
    }), E_SUCCESS);
    // Searches what the whole sequence left on disk: neither the consumer key nor the consumer
    // secret may have been stored in a file below the root.
    std::string everything = AllFiles(Root());
    EXPECT_EQ(everything.find("consumer-secret-1"), std::string::npos);
    EXPECT_EQ(everything.find("consumer-key-1"), std::string::npos);
}

TEST_F(SnsGatewayTest, AScriptedAuthenticationFailureHasNoToken) {
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        SnsAuthenticator authenticator;
        ASSERT_EQ(authenticator.Construct(listener), E_SUCCESS);
        // The failure is set through SnsGateway but used up by an SnsAuthenticator, so both
        // classes share the one scripted failure.
        SnsGateway::FailNextRequest(0xA0000516);
        ASSERT_EQ(authenticator.Authenticate("facebook", "k", "s"), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.auth.has_value(); }));
    }), E_SUCCESS);
    EXPECT_EQ(listener.authResult_, 0xA0000516u);
    EXPECT_EQ(listener.authCode, "0xA0000516");
    // On failure the provider is still filled in while the token key stays empty.
    EXPECT_TRUE(listener.auth->GetTokenKey().IsEmpty());
    EXPECT_EQ(listener.auth->GetServiceProvider(), String("facebook"));
}

TEST_F(SnsGatewayTest, ASynchronousRequestReturnsTheScriptedFailure) {
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        SnsGateway gateway;
        ASSERT_EQ(gateway.Construct(listener, nullptr, nullptr, nullptr), E_SUCCESS);
        ASSERT_EQ(SnsGateway::SetSignedIn("facebook", true), E_SUCCESS);
        SnsGateway::FailNextRequest(0xA0000B56);
        // RemoveAuthResult takes no request id, so the scripted failure comes back as the return
        // value. The sign-in must survive it, and the repeated call shows that the failure was
        // used up.
        EXPECT_EQ(gateway.RemoveAuthResult("facebook"), 0xA0000B56u);
        EXPECT_TRUE(SnsGateway::IsSignedIn("facebook"));
        EXPECT_EQ(gateway.RemoveAuthResult("facebook"), E_SUCCESS);
        EXPECT_FALSE(SnsGateway::IsSignedIn("facebook"));
        EXPECT_EQ(gateway.RemoveAuthResult("facebook"), E_SUCCESS);   // nothing stored
    }), E_SUCCESS);
}

TEST_F(SnsGatewayTest, NoAnswerAfterTheObjectsAreDeleted) {
    Listener listener;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        // Created with new so that both can be deleted inside the loop while their requests are
        // still waiting for answers.
        auto* gateway = new SnsGateway();
        auto* authenticator = new SnsAuthenticator();
        ASSERT_EQ(gateway->Construct(listener, nullptr, nullptr, nullptr), E_SUCCESS);
        ASSERT_EQ(authenticator->Construct(listener), E_SUCCESS);
        RequestId id = 0;
        ASSERT_EQ(gateway->IsLoggedIn("facebook", id), E_SUCCESS);
        ASSERT_EQ(authenticator->Authenticate("facebook", "k", "s"), E_SUCCESS);
        // The loop does not turn between the requests and these deletes, so both answers are still
        // outstanding when the objects go.
        delete gateway;
        delete authenticator;
        // Gives an answer that was wrongly left queued the time to arrive; without this turn of
        // the loop the empty checks would prove nothing.
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
    }), E_SUCCESS);
    EXPECT_TRUE(listener.loggedIn.empty());
    EXPECT_FALSE(listener.auth.has_value());
}

// The arguments are valid throughout, so the missing Construct is the one reason left for
// E_INVALID_STATE.
TEST_F(SnsGatewayTest, RequestsNeedAConstructedGateway) {
    SnsGateway gateway;
    SnsAuthenticator authenticator;
    RequestId id = 0;
    EXPECT_EQ(gateway.IsLoggedIn("facebook", id), E_INVALID_STATE);
    EXPECT_EQ(gateway.UpdateMyStatusText("facebook", "x", id), E_INVALID_STATE);
    EXPECT_EQ(gateway.RemoveAuthResult("facebook"), E_INVALID_STATE);
    EXPECT_EQ(authenticator.Authenticate("facebook", "k", "s"), E_INVALID_STATE);
}

}  // namespace
