// The agent link against the download agent peer on loopback UDP: each
// command's datagram, the ACK before the answer is handled, the table from
// product to transaction until the install answer, the agent's ACKs retiring
// commands, the pending-job report (whole lists only), the watchdog with a
// silent agent, the agent's relaunch and the downloads failed when it stays
// silent, the settings copy for the agent, and the datagrams that must be
// dropped (foreign address, short or malformed, duplicates).

#include "agent/CMirelNetBdConnection.h"

#include <gtest/gtest.h>


#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "net/CMirelNetHttpParamApp.h"
#include "protocol/CMirelReqAppBase.h"
#include "protocol/tests/MirelRequestFixture.h"

#include "QelPeer/DownloadAgentPeer.h"
#include "qeltest/FileSizeLimit.h"
#include "qeltest/FullDisk.h"

#include "Qel/App/AppManager.h"

using Qel::Base::String;
using QelPeer::DownloadAgentPeer;

namespace {

class RecordingLink : public IMirelNetBdConnectionObserver {
public:
    struct Done {
        EMirelHttpStatus status;
        int tId;
    };
    void MirelBdTransactionCompleted(EMirelHttpStatus status, TransactionId tId) override { done.push_back({status, tId}); }
    void MirelBdTransactionProgress(EMirelProgressType type, int value, MIString& productId) override {
        progress.push_back(std::to_string(type) + ":" + productId.ToUtf8() + ":" + std::to_string(value));
    }
    void MirelBdReportPendingJobs(Qel::Base::Collection::LinkedList* jobs) override {
        std::vector<std::string> ids;
        for (int i = 0; i < jobs->GetCount(); ++i) {
            ids.push_back(dynamic_cast<const CMirelReqAppBase*>(jobs->GetAt(i))->GetProductId().ToUtf8());
        }
        reports.push_back(ids);
    }
    std::vector<Done> done;
    std::vector<std::string> progress;
    std::vector<std::vector<std::string>> reports;
};

std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

class BdConnectionTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        // The client takes a free port of its own; the peer answers the
        // port its datagrams come from, and is told it for what it sends
        // first.
        peer.reset(new DownloadAgentPeer(0, 0));
        Qel::App::AppManager::GetInstance()->Reset();
    }

    void WithLink(const std::function<void(CMirelNetBdConnection&)>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
            CMirelNetBdConnection link(&observer);
            link.SetPorts(0, peer->Port());
            ASSERT_EQ(link.Construct(), E_SUCCESS);
            ASSERT_TRUE(link.GetCommunicator()->IsBound());
            ASSERT_NE(link.GetCommunicator()->LocalPort(), 0);
            peer->SetClientPort(link.GetCommunicator()->LocalPort());
            body(link);
        }), E_SUCCESS);
    }

    void SendDownload(CMirelNetBdConnection& link, const char* productId, int tId) {
        CMirelReqAppBase request;
        String pid(productId), name("game.oap"), uri("http://127.0.0.1/app.oap");
        request.SetProductId(pid);
        request.SetAppName(name);
        request.SetAppUri(uri);
        request.SetTransactionId(tId);
        request.SetContentSize(1000.7);
        CMirelNetHttpParamApp param(request);
        ASSERT_EQ(link.SendDownloadRequest(&param), E_SUCCESS);
    }

    bool WaitPeer(std::size_t count) {
        return qeltest::RunLoopUntil([&] { return peer->Received().size() >= count; });
    }

    // For datagrams the client has already sent: the peer's thread may not
    // have taken them off its socket yet.
    bool PeerHas(std::size_t count) { return peer->WaitForCount(count, std::chrono::seconds(10)); }

    std::unique_ptr<DownloadAgentPeer> peer;
    RecordingLink observer;
};

TEST_F(BdConnectionTest, DownloadIsSentAndItsInstallAnswerCompletesTheTransaction) {
    WithLink([&](CMirelNetBdConnection& link) {
        SendDownload(link, "P", 7);
        ASSERT_TRUE(WaitPeer(1));
        std::string sent = peer->Received()[0];
        EXPECT_EQ(sent.substr(0, 2), B({0, 0}));
        EXPECT_EQ(sent.size(), 44u + 2 * (1 + 8 + 24));
        EXPECT_EQ(link.ControlTransactionID(CMirelNetBdConnection::TRID_GET, String("P"), 0), 7);
        // The agent's ACK 11 retires the download and stops the watchdog.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return link.GetQueuedCount() == 0; }));
        EXPECT_EQ(link.GetRequestedCmdCount(), 0);
        EXPECT_FALSE(link.IsWatchdogRunning());

        peer->Send(DownloadAgentPeer::DownloadResponse(0, u"P", u"/Home/App/game.oap"));
        ASSERT_TRUE(WaitPeer(2));
        // The ACK went out before the answer was handled.
        EXPECT_EQ(peer->Received()[1], B({3, 11, 0}));
        // Downloaded, not yet installed: the entry stays and install
        // progress reaches the engine.
        EXPECT_EQ(link.ControlTransactionID(CMirelNetBdConnection::TRID_GET, String("P"), 0), 7);
        peer->Send(DownloadAgentPeer::Progress(1, u"P", 60));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !observer.progress.empty(); }));
        EXPECT_TRUE(observer.done.empty());

        peer->Send(DownloadAgentPeer::InstallResponse(0, u"P", u"app"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !observer.done.empty(); }));
        ASSERT_TRUE(PeerHas(3));
        EXPECT_EQ(peer->Received()[2], B({3, 12, 0}));
        EXPECT_EQ(link.ControlTransactionID(CMirelNetBdConnection::TRID_GET, String("P"), 0), -1);
        peer->Send(DownloadAgentPeer::InstallResponse(0, u"P", u"app"));   // completes nothing
        ASSERT_TRUE(WaitPeer(4));
    });
    ASSERT_EQ(observer.done.size(), 1u);
    EXPECT_EQ(observer.done[0].status, EMirelHttpStatus_Success);
    EXPECT_EQ(observer.done[0].tId, 7);
    EXPECT_EQ(observer.progress, std::vector<std::string>{"1:P:60"});
    // Leaving tells the agent to stop: the last datagram is stop-Uxb.
    ASSERT_TRUE(PeerHas(5));
    EXPECT_EQ(peer->Received().back(), B({0, 6, 0}));
}

TEST_F(BdConnectionTest, FailedDownloadFailedInstallAndCancelEndAsFailures) {
    WithLink([&](CMirelNetBdConnection& link) {
        EXPECT_EQ(link.CancelRequest(3), E_FAILURE);   // empty table
        SendDownload(link, "Q", 8);
        SendDownload(link, "R", 9);
        SendDownload(link, "S", 10);
        ASSERT_TRUE(WaitPeer(3));
        EXPECT_EQ(link.CancelRequest(99), E_SUCCESS);   // nothing sent
        EXPECT_EQ(link.CancelRequest(9), E_SUCCESS);
        ASSERT_TRUE(WaitPeer(4));
        EXPECT_EQ(peer->Received()[3], B({0, 2, 1, 0, 0, 0}) + B({'R', 0}));
        peer->Send(DownloadAgentPeer::DownloadResponse(1, u"Q", u""));
        peer->Send(DownloadAgentPeer::CancelResponse(0, u"R", 512));
        peer->Send(DownloadAgentPeer::DownloadResponse(0, u"S", u"/Home/App/s.oap"));
        peer->Send(DownloadAgentPeer::InstallResponse(3, u"S", u""));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.done.size() == 3; }));
        EXPECT_EQ(link.GetQueuedCount(), 0);
    });
    EXPECT_EQ(observer.done[0].status, EMirelHttpStatus_SendFailed);
    EXPECT_EQ(observer.done[0].tId, 8);
    EXPECT_EQ(observer.done[1].status, EMirelHttpStatus_Aborted);
    EXPECT_EQ(observer.done[1].tId, 9);
    EXPECT_EQ(observer.done[2].status, EMirelHttpStatus_SendFailed);
    EXPECT_EQ(observer.done[2].tId, 10);
}

TEST_F(BdConnectionTest, AnswersRetireUnacknowledgedCommands) {
    peer->SetAckRequests(false);
    WithLink([&](CMirelNetBdConnection& link) {
        SendDownload(link, "P", 7);
        ASSERT_TRUE(WaitPeer(1));
        EXPECT_EQ(link.GetRequestedCmdCount(), 1);
        EXPECT_TRUE(link.IsWatchdogRunning());
        // An ACK of another type retires nothing.
        peer->Send(DownloadAgentPeer::Ack(13, 0));
        peer->Send(DownloadAgentPeer::DownloadResponse(0, u"P", u"/Home/App/p.oap"));
        ASSERT_TRUE(WaitPeer(2));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return link.GetQueuedCount() == 0; }));
        EXPECT_EQ(link.GetRequestedCmdCount(), 0);
        EXPECT_FALSE(link.IsWatchdogRunning());
        // So does the job's progress.
        SendDownload(link, "Q", 8);
        ASSERT_TRUE(WaitPeer(3));
        EXPECT_TRUE(link.IsWatchdogRunning());
        peer->Send(DownloadAgentPeer::Progress(0, u"Q", 5));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return link.GetQueuedCount() == 0; }));
        EXPECT_FALSE(link.IsWatchdogRunning());
    });
}

TEST_F(BdConnectionTest, PendingJobsArriveAsOneReport) {
    peer->SetPendingJobs({DownloadAgentPeer::PendingJobRecord(u"J1", u"one", u"http://x/1", 10),
                          DownloadAgentPeer::PendingJobRecord(u"J2", u"two", u"http://x/2", 20)});
    WithLink([&](CMirelNetBdConnection& link) {
        link.RequestPendingJobs();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !observer.reports.empty(); }));
        EXPECT_TRUE(link.IsStartAcknowledged());
        EXPECT_EQ(peer->Received()[0], B({0, 5, 1}));
    });
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0], (std::vector<std::string>{"J1", "J2"}));

    observer.reports.clear();
    peer->SetPendingJobs({});
    WithLink([&](CMirelNetBdConnection& link) {
        link.RequestPendingJobs();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !observer.reports.empty(); }));
    });
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_TRUE(observer.reports[0].empty());
}

TEST_F(BdConnectionTest, PendingJobListsAreDeliveredOnlyWhole) {
    auto job = [](const char16_t* id) { return DownloadAgentPeer::PendingJobRecord(id, u"n", u"http://x/", 1); };
    WithLink([&](CMirelNetBdConnection&) {
        // A list whose last page never comes, then a new list.
        peer->Send(DownloadAgentPeer::StartUxbResponse(3, 1, job(u"A1")));
        peer->Send(DownloadAgentPeer::StartUxbResponse(3, 2, job(u"A2")));
        peer->Send(DownloadAgentPeer::StartUxbResponse(2, 1, job(u"B1")));
        peer->Send(DownloadAgentPeer::StartUxbResponse(2, 2, job(u"B2")));
        // A page out of sequence, and a list with a page that cannot be read.
        peer->Send(DownloadAgentPeer::StartUxbResponse(2, 2, job(u"C2")));
        peer->Send(DownloadAgentPeer::StartUxbResponse(2, 1, job(u"D1")));
        peer->Send(DownloadAgentPeer::StartUxbResponse(2, 2, job(u"D2").substr(1)));
        // A list started, then an empty list.
        peer->Send(DownloadAgentPeer::StartUxbResponse(2, 1, job(u"E1")));
        peer->Send(DownloadAgentPeer::StartUxbResponse(0, 0, ""));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.reports.size() == 2; }));
        peer->Send(DownloadAgentPeer::StartUxbResponse(1, 1, job(u"F1")));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return observer.reports.size() == 3; }));
    });
    EXPECT_EQ(observer.reports[0], (std::vector<std::string>{"B1", "B2"}));
    EXPECT_TRUE(observer.reports[1].empty());
    EXPECT_EQ(observer.reports[2], std::vector<std::string>{"F1"});
}

TEST_F(BdConnectionTest, SilentAgentIsRelaunchedWhenTheWatchdogRunsOut) {
    peer->SetMode(DownloadAgentPeer::Mode::Silent);
    WithLink([&](CMirelNetBdConnection& link) {
        EXPECT_TRUE(link.IsDravikAlive());
        link.RequestPendingJobs();
        EXPECT_EQ(link.GetQueuedCount(), 1);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.IsDravikAlive(); }));
        // The run-out dropped the queue and launched the agent.
        EXPECT_EQ(link.GetQueuedCount(), 0);
        EXPECT_EQ(link.GetRequestedCmdCount(), 0);
        std::vector<Qel::App::AppLaunchRecord> launches = Qel::App::AppManager::GetInstance()->GetLaunches();
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].appId, String(CMirelUtil::DRAVIK_APP_ID));
        EXPECT_TRUE(link.IsStartAcknowledged());

        // The relaunched agent announces itself: pending jobs are asked for
        // again and, as the settings ask, the settings are handed over.
        WriteFile("Home/MirelConfig.ini", "[MirelConfigSection]\n");
        ASSERT_TRUE(Config().SetIsTransferMirelConfig(true, false));
        peer->ClearReceived();
        peer->Send(DownloadAgentPeer::Awake());
        ASSERT_TRUE(WaitPeer(2));
        EXPECT_EQ(peer->Received()[0], B({0, 5, 1}));
        EXPECT_EQ(peer->Received()[1], B({0, 4}));
        EXPECT_TRUE(std::ifstream(HostPath("Home/Share/MirelConfig.ini")).good());
        EXPECT_FALSE(Config().GetIsTransferMirelConfig());

        // Still silent: the second run-out finds the start acknowledged and
        // counts the agent as running.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return link.GetQueuedCount() == 0; }));
        EXPECT_TRUE(link.IsDravikAlive());
    });
}

TEST_F(BdConnectionTest, SilentAgentFailsItsDownloadsAfterTheRelaunch) {
    peer->SetMode(DownloadAgentPeer::Mode::Silent);
    WithLink([&](CMirelNetBdConnection& link) {
        SendDownload(link, "P", 7);
        ASSERT_TRUE(WaitPeer(1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.IsDravikAlive(); }, std::chrono::seconds(20)));
        EXPECT_EQ(Qel::App::AppManager::GetInstance()->GetLaunches().size(), 1u);
        EXPECT_TRUE(observer.done.empty());
        // Still silent one period after the relaunch: the download fails.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !observer.done.empty(); }, std::chrono::seconds(20)));
        EXPECT_EQ(link.ControlTransactionID(CMirelNetBdConnection::TRID_GET, String("P"), 0), -1);
    });
    ASSERT_EQ(observer.done.size(), 1u);
    EXPECT_EQ(observer.done[0].status, EMirelHttpStatus_SendFailed);
    EXPECT_EQ(observer.done[0].tId, 7);

    // An agent that speaks after its relaunch keeps the transaction open.
    observer.done.clear();
    WithLink([&](CMirelNetBdConnection& link) {
        SendDownload(link, "P", 8);
        ASSERT_TRUE(WaitPeer(1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.IsDravikAlive(); }, std::chrono::seconds(20)));
        peer->Send(DownloadAgentPeer::Progress(0, u"P", 10));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.IsWatchdogRunning(); }));
        EXPECT_EQ(link.ControlTransactionID(CMirelNetBdConnection::TRID_GET, String("P"), 0), 8);
    });
    EXPECT_TRUE(observer.done.empty());
}

// Another program on the client's port: nothing is sent (the agent would
// answer that program), a download is refused until the port is free, and
// an agent of its own is refused a port in use rather than sharing it.
TEST_F(BdConnectionTest, APortInUseIsNeitherSharedNorSentFrom) {
    EXPECT_THROW(DownloadAgentPeer(peer->Port(), 0), std::system_error);
    auto other = std::make_unique<DownloadAgentPeer>(0, peer->Port());
    const int clientPort = other->Port();
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        CMirelNetBdConnection link(&observer);
        link.SetPorts(clientPort, peer->Port());
        ASSERT_EQ(link.Construct(), E_SUCCESS);
        EXPECT_FALSE(link.IsLinkOpen());
        link.RequestPendingJobs();
        CMirelReqAppBase request;
        String pid("P"), uri("http://127.0.0.1/app.oap");
        request.SetProductId(pid);
        request.SetAppUri(uri);
        request.SetTransactionId(9);
        CMirelNetHttpParamApp param(request);
        EXPECT_EQ(link.SendDownloadRequest(&param), E_INVALID_STATE);
        EXPECT_EQ(link.ControlTransactionID(CMirelNetBdConnection::TRID_GET, pid, 0), -1);
        other.reset();
        ASSERT_EQ(link.SendDownloadRequest(&param), E_SUCCESS);
        EXPECT_TRUE(link.IsLinkOpen());
        // The first datagram to leave the link is the download.
        ASSERT_TRUE(WaitPeer(1));
        EXPECT_EQ(DownloadAgentPeer::DownloadProductId(peer->Received().front()), u"P");
    }), E_SUCCESS);
}

TEST_F(BdConnectionTest, SharedSettingsCopyHoldsOnlyWhatTheAgentReads) {
    peer->SetMode(DownloadAgentPeer::Mode::Silent);
    WithLink([&](CMirelNetBdConnection& link) {
        WriteFile("Home/MirelConfig.ini",
                  "[MirelConfigSection]\nMirelC0=https://hub.example/\nMirelC3=http://apps.example/\n"
                  "MirelC9=351234567890123\nMirelC26=1\nMirelC45=cfg-7\nMirelLoginId=someone\n"
                  "MirelC99=secret\n[Account]\npassword=hunter2\n");
        WriteFile("Home/Share/MirelConfig.ini", "[Account]\npassword=old\n");
        ASSERT_TRUE(Config().SetIsTransferMirelConfig(true, false));
        link.RequestPendingJobs();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.IsDravikAlive(); }));
        peer->Send(DownloadAgentPeer::Awake());
        ASSERT_TRUE(WaitPeer(3));
    });
    std::ifstream in(HostPath("Home/Share/MirelConfig.ini"));
    std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* kept : {"MirelC0=https://hub.example/", "MirelC3=http://apps.example/", "MirelC9=351234567890123",
                             "MirelC45=cfg-7"}) {
        EXPECT_NE(copy.find(kept), std::string::npos) << kept;
    }
    for (const char* gone : {"MirelC26", "MirelLoginId", "MirelC99", "password", "Account"}) {
        EXPECT_EQ(copy.find(gone), std::string::npos) << gone;
    }
    EXPECT_FALSE(std::ifstream(HostPath("Home/Share/MirelConfig.ini.part")).good());
}

// The copy for the agent is written beside the shared file and renamed over
// it: under a file-size limit and on a really full disk (nothing at all,
// part of the copy) the old file stays byte for byte with nothing beside it
// and the copy is asked again at the next wake-up; a write killed at any
// moment leaves the old file or the new one whole, and the next write
// clears what it left.
TEST_F(BdConnectionTest, TheSharedSettingsCopyIsReplacedWholeUnderAFullDiskOrAKill) {
    peer->SetMode(DownloadAgentPeer::Mode::Silent);
    const std::string old = "[MirelConfigSection]\nMirelC0=https://old.example/\n";
    const std::string copy = "[MirelConfigSection]\nMirelC0=https://hub.example/\nMirelC45=cfg-7\n";
    const std::string part = "Home/Share/MirelConfig.ini.part";
    auto exists = [&](const std::string& path) { return std::ifstream(HostPath(path)).good(); };
    // A new link whose agent went silent (the watchdog ran out, the agent
    // relaunched) and then wakes, which writes the copy while it is asked for.
    auto wake = [&](const std::function<void(CMirelNetBdConnection&)>& around) {
        ASSERT_TRUE(Config().SetIsTransferMirelConfig(true, false));
        WithLink([&](CMirelNetBdConnection& link) {
            Qel::Base::Runtime::Timer watchdog;
            link.OnTimerExpired(watchdog);
            ASSERT_FALSE(link.IsDravikAlive());
            around(link);
        });
    };
    WriteFile("Home/MirelConfig.ini", copy);
    WriteFile("Home/Share/MirelConfig.ini", old);
    qeltest::FullDisk disk(Root() + "/Home");
    for (bool fullDisk : {false, true}) {
        for (rlim_t room : {rlim_t(0), rlim_t(30)}) {
            SCOPED_TRACE(std::string(fullDisk ? "full disk, room " : "file-size limit ") + std::to_string(room));
            wake([&](CMirelNetBdConnection& link) {
                std::unique_ptr<qeltest::FileSizeLimit> limit;
                if (fullDisk) disk.Fill(room);
                else limit = std::make_unique<qeltest::FileSizeLimit>(room);
                link.OnBDCommBdAwakeCallback();
                disk.Empty();
            });
            EXPECT_EQ(ReadFile("Home/Share/MirelConfig.ini"), old);
            EXPECT_FALSE(exists(part));
            EXPECT_TRUE(Config().GetIsTransferMirelConfig());
        }
    }
    std::string outcomes;
    for (int delayUs : {0, 100, 300, 1000, 3000, 10000}) {
        WriteFile("Home/Share/MirelConfig.ini", old);
        wake([&](CMirelNetBdConnection& link) {
            pid_t child = ::fork();
            if (child == 0) {
                link.OnBDCommBdAwakeCallback();
                for (;;) ::pause();   // killed here at the latest
            }
            ::usleep(static_cast<useconds_t>(delayUs));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        });
        const std::string now = ReadFile("Home/Share/MirelConfig.ini");
        outcomes += now == old ? (exists(part) ? 'a' : 'o') : 'n';
        if (now != old) EXPECT_EQ(now, copy) << delayUs;
    }
    // (o: the old file, a: the old file and a part beside it, n: the new file)
    std::cout << "killed copies: " << outcomes << std::endl;
    WriteFile(part, "[MirelConfigSection]\nMirelC0=https://half");
    wake([&](CMirelNetBdConnection& link) { link.OnBDCommBdAwakeCallback(); });
    EXPECT_EQ(ReadFile("Home/Share/MirelConfig.ini"), copy);
    EXPECT_FALSE(exists(part));
}

TEST_F(BdConnectionTest, ForeignShortMalformedAndDuplicateDatagramsAreDropped) {
    WithLink([&](CMirelNetBdConnection& link) {
        SendDownload(link, "P", 7);
        ASSERT_TRUE(WaitPeer(1));
        std::string answer = DownloadAgentPeer::InstallResponse(0, u"P", u"f");
        peer->SendFromForeign(answer);
        peer->Send(answer.substr(0, answer.size() - 1));        // short
        peer->Send(B({1, 0, 0}) + B({0xFF, 0xFF, 0xFF, 0x7F}));  // count beyond the datagram
        peer->Send(B({}));                                      // empty
        peer->Send(B({9, 1, 2}));                               // unknown class
        peer->Send(DownloadAgentPeer::Progress(0, u"unmapped", 5));
        peer->Send(DownloadAgentPeer::Progress(2, u"", 255));
        // The agent may send from any port of the loopback address.
        peer->SendFromOtherPort(DownloadAgentPeer::Progress(0, u"P", 40));
        peer->Send(answer);
        peer->Send(answer);                                     // duplicate
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !observer.done.empty(); }));
        // Every response from the agent's address is acknowledged as its
        // handling begins (the short and the malformed one too), so the
        // fifth datagram marks the duplicate as handled.
        ASSERT_TRUE(WaitPeer(5));
    });
    ASSERT_EQ(observer.done.size(), 1u);
    EXPECT_EQ(observer.done[0].tId, 7);
    EXPECT_EQ(observer.progress, (std::vector<std::string>{"2::255", "0:P:40"}));
}

}  // namespace
