// The ad opt-in preference against the loopback opt-in server over HTTPS:
// the three requests with the device id, and the answers the observer gets.

#include "net/MirelAdPrefManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/tests/MirelRequestFixture.h"

#include "QelPeer/AdOptInServer.h"

#include "Qel/Net/NetConnectionHost.h"

using Qel::Base::String;

namespace {

class Answers : public IMirelCheckAdPrefEnableObserver {
public:
    void NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool result) override {
        got.push_back({step, result});
    }
    std::vector<std::pair<AdPrefStep, bool>> got;
};

class AdPrefTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        ca.reset(new QelPeer::TestCa(Root()));
        server.reset(new QelPeer::AdOptInServer(*ca));
        server->Start();
        Qel::Net::NetConnectionHost::SetCaFile(ca->CaFile());
    }
    void TearDown() override {
        server->Stop();
        Qel::Net::NetConnectionHost::SetCaFile("");
        MirelRequestFixture::TearDown();
    }

    // Runs the requests one after the other, each waiting for its answer.
    void Run(const std::vector<std::function<MIResult(MirelAdPrefManager&)>>& requests) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
            MirelAdPrefManager manager;
            ASSERT_EQ(manager.Construct(&answers), E_SUCCESS);
            manager.SetServerUrl(String::FromUtf8(server->BaseUrl()));
            for (const auto& request : requests) {
                std::size_t before = answers.got.size();
                ASSERT_EQ(request(manager), E_SUCCESS);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answers.got.size() == before + 1; }));
            }
        }), E_SUCCESS);
    }

    std::unique_ptr<QelPeer::TestCa> ca;
    std::unique_ptr<QelPeer::AdOptInServer> server;
    Answers answers;
};

TEST_F(AdPrefTest, OptInOptOutAndStatus) {
    auto check = [](MirelAdPrefManager& m) { return m.MakeSendReqeustForCheckAdPref(); };
    Run({check, [](MirelAdPrefManager& m) { return m.MakeSendReqeustForOPT(6000); }, check,
         [](MirelAdPrefManager& m) { return m.MakeSendReqeustForOPT(0); }, check});
    std::vector<std::pair<AdPrefStep, bool>> expected = {
        {ADPREF_STEP_CHECK, false}, {ADPREF_STEP_OPT, true}, {ADPREF_STEP_CHECK, true},
        {ADPREF_STEP_OPT, true},    {ADPREF_STEP_CHECK, false}};
    EXPECT_EQ(answers.got, expected);
    std::vector<QelPeer::Request> requests = server->Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[1].path, "/api/optin");
    EXPECT_EQ(requests[3].path, "/api/optout");
    EXPECT_EQ(requests[0].path, "/api/checkoptin");
    EXPECT_EQ(requests[0].query.rfind("did=", 0), 0u);
    EXPECT_NE(requests[0].query.find("&mcc="), std::string::npos);
}

// The server took the choice and the link broke before its answer: the
// choice is not sent again, and the server's state is the answer.
TEST_F(AdPrefTest, AChoiceWhoseAnswerIsLostIsAnsweredByTheServersState) {
    server->ResetNextChoice();
    Run({[](MirelAdPrefManager& m) { return m.MakeSendReqeustForOPT(6000); }});
    EXPECT_EQ(answers.got, (std::vector<std::pair<AdPrefStep, bool>>{{ADPREF_STEP_CHECK, true}}));
    std::vector<QelPeer::Request> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/optin");
    EXPECT_EQ(requests[1].path, "/api/checkoptin");
    EXPECT_TRUE(server->OptedIn());
}

TEST_F(AdPrefTest, StatusAnswersThatDoNotSayTrue) {
    struct Case {
        int status;
        std::string body;
        bool result;
    } cases[] = {
        {200, "<r><optin>true</optin></r>", true},
        {500, "<r><optin>true</optin></r>", false},
        {200, "<r><optin> true</optin></r>", false},
        {200, "<r>nothing</r>", false},
    };
    for (const Case& c : cases) {
        server->SetCheckAnswer(c.status, c.body);
        answers.got.clear();
        Run({[](MirelAdPrefManager& m) { return m.MakeSendReqeustForCheckAdPref(); }});
        ASSERT_EQ(answers.got.size(), 1u) << c.body;
        EXPECT_EQ(answers.got[0].second, c.result) << c.status << c.body;
    }
}

TEST_F(AdPrefTest, UntrustedCertificateAnswersFalse) {
    Qel::Net::NetConnectionHost::SetCaFile("");
    Run({[](MirelAdPrefManager& m) { return m.MakeSendReqeustForOPT(6000); }});
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_FALSE(answers.got[0].second);
    EXPECT_FALSE(server->OptedIn());
}

}  // namespace
