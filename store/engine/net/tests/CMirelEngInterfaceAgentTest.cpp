// The engine's download road against the download agent peer: a download
// completes as an application completion once installed, a failed download
// or install as an error, and the
// agent's pending jobs reach every callback as copies under new
// transaction ids (an empty list too).

#include "CMirelEngInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "net/tests/MirelNetTestSupport.h"
#include "protocol/CMirelReqAppBase.h"
#include "protocol/CMirelReqUpgradeBase.h"

#include "QelPeer/DownloadAgentPeer.h"
#include "qeltest/QelTest.h"

#include "agent/CMirelNetBdConnection.h"

#include "Qel/Base/Collection/ArrayList.h"

using Qel::Base::String;
using QelPeer::DownloadAgentPeer;

namespace {

class JobsCallback : public IMirelEngInterfaceCb {
public:
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override {
        types.push_back(type);
        tIds.push_back(response->GetTransactionId());
        if (auto* app = dynamic_cast<CMirelRespAppBase*>(response)) appIds.push_back(app->GetAppId().ToUtf8());
        if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) codes.push_back(error->GetErrCode());
        if (onComplete) onComplete();
    }
    void ReportPendingJobs(Qel::Base::Collection::ArrayList* jobs) override {
        std::vector<std::pair<std::string, int>> report;
        for (int i = 0; i < jobs->GetCount(); ++i) {
            auto* job = dynamic_cast<CMirelReqAppBase*>(jobs->GetAt(i));
            report.push_back({job->GetProductId().ToUtf8(), job->GetTransactionId()});
        }
        reports.push_back(report);
    }
    std::vector<EMirelInterfaceType> types;
    std::vector<int> tIds;
    std::vector<std::string> appIds;
    std::vector<unsigned> codes;
    std::vector<std::vector<std::pair<std::string, int>>> reports;
    std::function<void()> onComplete;
};

class EngineAgentTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        WriteFile("Res/MirelConfig.ini", std::string(kShippedSettings) +
                                             "MirelC5=/Home/Img/\nMirelC6=/Home/App/\nMirelC8=/Home/Temp/\n");
        // The client takes a free port of its own, which the peer learns
        // from its datagrams.
        peer.reset(new DownloadAgentPeer(0, 0));
    }

    void WithEngine(const std::function<void(CMirelEngInterface&)>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop(&MirelNetTestApp::CreateInstance, [&] {
            CMirelEngInterface engine;
            engine.GetBDConnection()->SetPorts(0, peer->Port());
            ASSERT_EQ(engine.Construct(), E_SUCCESS);
            ASSERT_EQ(engine.AppendInterfaceCb(&callback), E_SUCCESS);
            body(engine);
            qeltest::RunLoopFor(std::chrono::milliseconds(30));
        }), E_SUCCESS);
    }

    std::unique_ptr<DownloadAgentPeer> peer;
    JobsCallback callback;
};

TEST_F(EngineAgentTest, DownloadsCompleteThroughTheAgent) {
    WithEngine([&](CMirelEngInterface& engine) {
        for (int i = 0; i < 2; ++i) {
            CMirelReqAppBase request;
            String pid(i == 0 ? "P1" : "P2"), name("a.oap"), appId("app"), uri("http://x/a.oap");
            request.SetProductId(pid);
            request.SetAppName(name);
            request.SetAppId(appId);
            request.SetAppUri(uri);
            request.SetTransactionId(50 + i);
            ASSERT_EQ(engine.SendRequest(EMirelInterface_App, &request), E_SUCCESS);
        }
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return peer->Received().size() >= 2; }));
        peer->Send(DownloadAgentPeer::DownloadResponse(0, u"P1", u"/Home/App/a.oap"));
        peer->Send(DownloadAgentPeer::DownloadResponse(0, u"P2", u"/Home/App/a.oap"));
        peer->Send(DownloadAgentPeer::InstallResponse(0, u"P1", u"app"));
        peer->Send(DownloadAgentPeer::InstallResponse(1, u"P2", u""));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return callback.types.size() == 2; }));
        EXPECT_EQ(engine.GetPendingCount(), 0);
    });
    EXPECT_EQ(callback.types[0], EMirelInterface_App);
    EXPECT_EQ(callback.tIds[0], 50);
    EXPECT_EQ(callback.appIds, std::vector<std::string>{"app"});
    // A failed install is no success.
    EXPECT_EQ(callback.types[1], EMirelInterface_Error);
    EXPECT_EQ(callback.tIds[1], 51);
    EXPECT_EQ(callback.codes, std::vector<unsigned>{0xFF01});
}

TEST_F(EngineAgentTest, UpgradeHandOffReportsWhetherTheAgentWasHandedIt) {
    WithEngine([&](CMirelEngInterface& engine) {
        CMirelReqUpgradeBase upgrade;
        String bd("http://x/agent.oap"), mirel("http://x/store.oap");
        upgrade.SetBdUrl(bd);
        upgrade.SetMirelUrl(mirel);
        EXPECT_EQ(engine.SendRequest(EMirelInterface_Upgrade, &upgrade), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return peer->Received().size() >= 1; }));
        EXPECT_EQ(peer->Received()[0][0], 6);
        // An address no datagram can carry: the hand-off fails, and says so.
        String huge(std::string(40000, 'a').c_str());
        upgrade.SetBdUrl(huge);
        EXPECT_NE(engine.SendRequest(EMirelInterface_Upgrade, &upgrade), E_SUCCESS);
    });
}

TEST_F(EngineAgentTest, PendingJobsReachTheCallbacksUnderNewTransactionIds) {
    peer->SetPendingJobs({DownloadAgentPeer::PendingJobRecord(u"J1", u"one.oap", u"http://x/1", 10)});
    int assigned = 0;
    WithEngine([&](CMirelEngInterface& engine) {
        engine.RequestBdPendingJobs();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return callback.reports.size() == 1; }));
        ASSERT_EQ(callback.reports[0].size(), 1u);
        assigned = callback.reports[0][0].second;
        EXPECT_NE(assigned, 0);
        EXPECT_NE(engine.FindPending(assigned), nullptr);
        // The job's later answer completes under the new id.
        peer->Send(DownloadAgentPeer::InstallResponse(0, u"J1", u"one"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return callback.types.size() == 1; }));
    });
    EXPECT_EQ(callback.reports[0][0].first, "J1");
    EXPECT_EQ(callback.tIds, std::vector<int>{assigned});

    peer->SetPendingJobs({});
    callback.reports.clear();
    WithEngine([&](CMirelEngInterface& engine) {
        engine.RequestBdPendingJobs();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return callback.reports.size() == 1; }));
    });
    EXPECT_TRUE(callback.reports[0].empty());
}

int DownloadRequests(const DownloadAgentPeer& agent, const std::u16string& productId) {
    int count = 0;
    for (const std::string& datagram : agent.Received())
        if (DownloadAgentPeer::DownloadProductId(datagram) == productId) ++count;
    return count;
}

// A download the agent took and then went quiet about is checked with the
// agent's pending jobs and fails when the agent does not have it or does not
// answer; one it still has goes on. Asked again, the download goes out once.
TEST_F(EngineAgentTest, ADownloadNothingIsHeardOfIsCheckedAndFailsUnlessTheAgentHasIt) {
    enum class Shape { ProgressThenSilence, AckThenGarbage, AgentKilled, AgentStillHasIt };
    const struct {
        const char* name;
        Shape shape;
    } cases[] = {
        {"progress, then silence", Shape::ProgressThenSilence},
        {"acknowledged, then garbage", Shape::AckThenGarbage},
        {"agent killed", Shape::AgentKilled},
        {"agent still has it", Shape::AgentStillHasIt},
    };
    const auto quiet = std::chrono::milliseconds(1500);
    CMirelNetBdConnection::SetDownloadQuietBound(quiet.count());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.reset(new DownloadAgentPeer(0, 0));
        if (c.shape == Shape::AgentStillHasIt)
            peer->SetPendingJobs({DownloadAgentPeer::PendingJobRecord(u"P1", u"a.oap", u"http://x/a.oap", 10)});
        callback = JobsCallback();
        const int agentPort = peer->Port();
        WithEngine([&](CMirelEngInterface& engine) {
            auto get = [&](int tId) {
                CMirelReqAppBase request;
                String pid("P1"), name("a.oap"), appId("app"), uri("http://x/a.oap");
                request.SetProductId(pid);
                request.SetAppName(name);
                request.SetAppId(appId);
                request.SetAppUri(uri);
                request.SetTransactionId(tId);
                return engine.SendRequest(EMirelInterface_App, &request);
            };
            // The quiet time runs from the last word heard of the download,
            // which comes after the mark: it ends no sooner than the mark.
            std::optional<qeltest::TimerMark> quietTime;
            quietTime.emplace(quiet);
            bool pastTheQuietTime = false;
            callback.onComplete = [&] { pastTheQuietTime = quietTime->Passed(); };
            struct Unhook {
                JobsCallback& callback;
                ~Unhook() { callback.onComplete = nullptr; }
            } unhook{callback};
            ASSERT_EQ(get(60), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return DownloadRequests(*peer, u"P1") == 1; }));
            if (c.shape == Shape::ProgressThenSilence || c.shape == Shape::AgentStillHasIt) {
                quietTime.emplace(quiet);
                peer->Send(DownloadAgentPeer::Progress(0, u"P1", 40));
            }
            if (c.shape == Shape::AgentKilled) peer.reset();
            bool ended = qeltest::RunLoopUntil([&] {
                if (c.shape == Shape::AckThenGarbage) peer->Send(std::string("\x05\x01garbage", 9));
                qeltest::RunLoopFor(std::chrono::milliseconds(100));
                return !callback.types.empty();
            }, c.shape == Shape::AgentStillHasIt ? quiet * 3 : quiet + std::chrono::seconds(15));
            if (c.shape == Shape::AgentStillHasIt) {
                // Checked and still listed: it goes on, and ends as the agent says.
                EXPECT_FALSE(ended);
                peer->Send(DownloadAgentPeer::InstallResponse(0, u"P1", u"app"));
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !callback.types.empty(); }));
                EXPECT_EQ(callback.types[0], EMirelInterface_App);
                return;
            }
            ASSERT_TRUE(ended);
            EXPECT_TRUE(pastTheQuietTime) << "failed before the quiet time";
            EXPECT_EQ(callback.types[0], EMirelInterface_Error);
            EXPECT_EQ(callback.codes, std::vector<unsigned>{0xFF01});
            EXPECT_EQ(engine.GetPendingCount(), 0);
            if (!peer) peer.reset(new DownloadAgentPeer(agentPort, 0));
            peer->ClearReceived();
            ASSERT_EQ(get(61), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return DownloadRequests(*peer, u"P1") == 1; }));
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
            EXPECT_EQ(DownloadRequests(*peer, u"P1"), 1);
        });
    }
    CMirelNetBdConnection::SetDownloadQuietBound(0);
}

}  // namespace
