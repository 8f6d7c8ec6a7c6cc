// A message the client stored just before it stopped, when the service
// hands it again: the service knows an entry was taken only once a later
// poll (asking from a sequence past it) reached it, and hands what no poll
// acknowledged to the next poll of the session, or to a new session. The
// client is stopped cleanly 5, 20 and 50 ms after the message was stored,
// or killed (SIGKILL) as it reports it or 5 ms to 5 s after, and started
// again in the same root, rejoining the session or given a new one: each
// message is stored once, and the next message after the restart too, also
// when the buddy sends the same text again. Only a kill that fell before
// the poll telling the service of the message reached it may show the
// message again in a new session: it cannot be told from a new one then.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"
#include "YahooServiceFixture.h"
#include "qeltest/ChildProcesses.h"
#include "session/SessionModel.h"
#include "transport/YahooSettings.h"

using yahootest::YahooServiceTest;

namespace {

const char* kPat = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"],"presenceState":0}]})";

// How the run ends after storing the message: stopped after the pause, or
// killed after it (a pause below 0: killed as the message is reported,
// before the channel could poll again); whether the next start gets a new
// session; whether the service did not hear that it was taken before the
// kill (no poll after it reached the service); whether the stored sequence
// is still the message's, as a kill leaves it before the channel moved past
// it; and whether the buddy's next message has the same text.
struct Stop {
    const char* name;
    int pauseMs;
    bool kill;
    bool newSession;
    bool unacknowledged = false;
    bool staleSequence = false;
    bool sameText = false;
};

void PrintTo(const Stop& stop, std::ostream* os) { *os << stop.name; }

class RepeatsTest : public YahooServiceTest, public ::testing::WithParamInterface<Stop> {
protected:
    // As a new process would: the stores opened again (a store made by
    // another process meanwhile is read from its file).
    void ReopenStores()
    {
        CloseStores();
        OpenStores();
        reports_.Clear();
    }
    std::string Stored(const std::string& text)
    {
        return Sql("/Home/yahoomessage.db", "SELECT count(*) FROM messagetable WHERE message='" + text + "'");
    }
    // Signed in with the channel running, the service's message stored.
    void Receive(const std::string& text)
    {
        ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());
        std::string pushed =
            Control(R"({"op":"push","user":"pat","entries":[{"message":{"sender":"bob","msg":")" + text + "\"}}]}");
        ASSERT_NE(std::string::npos, pushed.find("\"ok\": true")) << pushed;
        ASSERT_TRUE(reports_.WaitFor("OnMessageReceivedToChat bob " + text))
            << ::testing::PrintToString(reports_.All()) << Control(R"({"op":"state","user":"pat"})");
    }
    // What the kill test's child needs of the service: hosts, control port, CA.
    std::string ServiceLine()
    {
        const YahooSettings& s = YahooSettings::Get();
        return s.loginHost + " " + s.messengerHost + " " + s.iconHost + " " + std::to_string(controlPort_) + " " +
               ca_->CaFile();
    }
    // In the child: the parent's root and service.
    void UseParents()
    {
        const char* root = std::getenv("YAHOO_REPEATS_ROOT");
        const char* service = std::getenv("YAHOO_REPEATS_SERVICE");
        ASSERT_TRUE(root != nullptr && service != nullptr);
        ASSERT_EQ(E_SUCCESS, Qel::Host::SetHostRoot(root));
        std::istringstream in(service);
        YahooSettings& s = YahooSettings::Get();
        std::string ca;
        in >> s.loginHost >> s.messengerHost >> s.iconHost >> controlPort_ >> ca;
        s.pushHost = s.iconHost;
        s.longPollIdleTimeoutMs = 20000;
        Qel::Net::NetConnectionHost::SetCaFile(ca);
    }
};

}  // namespace

// The kill test's child: signs pat in in the parent's root, has the message
// stored, and is killed the given milliseconds after.
TEST_F(RepeatsTest, DISABLED_KilledAfterStoring)
{
    ASSERT_NO_FATAL_FAILURE(UseParents());
    ReopenStores();
    StartController();
    const std::string text = std::getenv("YAHOO_REPEATS_TEXT");
    const int pause = std::atoi(std::getenv("YAHOO_REPEATS_PAUSE"));
    if (pause < 0)
        reports_.OnEach([text](const std::string& line) {
            if (line != "OnMessageReceivedToChat bob " + text) return;
            std::printf("stored\n");
            std::fflush(stdout);
            raise(SIGKILL);
        });
    ASSERT_NO_FATAL_FAILURE(Receive(text));
    std::printf("stored\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    raise(SIGKILL);
}

TEST_P(RepeatsTest, AMessageHandedAgainIsStoredOnceAndANewOneNeverDropped)
{
    const Stop& stop = GetParam();
    // A quiet chat: the poll after the message is held for the idle time.
    StartService(false, 60);
    AddUser(kPat);
    const std::string text = stop.sameText ? std::string("ok") : std::string("before ") + stop.name;
    if (stop.unacknowledged) Control(R"({"op":"mode","name":"unacknowledged","value":true})");
    if (stop.kill) {
        std::filesystem::create_directories(HostPath("child"));
        qeltest::ChildGroup child;
        child.Start(1, "RepeatsTest.DISABLED_KilledAfterStoring",
                    {{"TMPDIR", HostPath("child")}, {"YAHOO_REPEATS_ROOT", Root()},
                     {"YAHOO_REPEATS_SERVICE", ServiceLine()}, {"YAHOO_REPEATS_TEXT", text},
                     {"YAHOO_REPEATS_PAUSE", std::to_string(stop.pauseMs)}});
        std::vector<qeltest::ChildResult> ended = child.Wait();
        ASSERT_EQ(1u, ended.size());
        ASSERT_EQ(1u, ended[0].Lines("stored").size()) << ended[0].output;
        ASSERT_TRUE(WIFSIGNALED(ended[0].status) && WTERMSIG(ended[0].status) == SIGKILL) << ended[0].output;
    } else {
        StartController();
        ASSERT_NO_FATAL_FAILURE(Receive(text));
        std::this_thread::sleep_for(std::chrono::milliseconds(stop.pauseMs));
        StopController();
    }
    ASSERT_EQ("1", Stored(text));
    // Whether the service heard that the message was taken before the end.
    const bool heard = Control(R"({"op":"state","user":"pat"})").find("\"pending\": 0") != std::string::npos;
    // A kill after the marks were cleared for the poll that was to tell the
    // service, before that poll reached it: a new session brings the message
    // again and nothing tells it from a new one.
    const bool mayShowAgain = stop.kill && stop.pauseMs >= 0 && stop.newSession && !heard;
    if (stop.unacknowledged) {
        // The service holds the message untaken: it hands it again.
        ASSERT_EQ(std::string::npos, Control(R"({"op":"state","user":"pat"})").find("\"pending\": 0"));
        Control(R"({"op":"mode","name":"unacknowledged","value":false})");
    }
    if (stop.staleSequence) {
        std::unique_ptr<IMString> next(SessionModel::GetInstance()->GetCommetSequence());
        ASSERT_TRUE(next && !next->IsEmpty());
        SessionModel::GetInstance()->SetCommetSequence(Qel::Base::String(std::to_string(std::stoi(next->ToUtf8()) - 1).c_str()));
    }
    // A new session (the service forgot the one before) is handed what no
    // poll acknowledged; a rejoined one asks from the stored sequence.
    if (stop.newSession) Control(R"({"op":"expire_login","user":"pat"})");
    ReopenStores();
    StartController();
    const std::string next = stop.sameText ? text : std::string("after ") + stop.name;
    ASSERT_NO_FATAL_FAILURE(Receive(next));
    // Everything taken: the service has the poll past the last message.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         Control(R"({"op":"state","user":"pat"})").find("\"pending\": 0") == std::string::npos;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << Control(R"({"op":"state","user":"pat"})");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int shown = reports_.Count("OnMessageReceivedToChat bob " + text);
    const std::string stored = Stored(text);
    if (stop.sameText) {
        // The message before and the new one, none dropped.
        if (mayShowAgain) EXPECT_TRUE(stored == "2" || stored == "3") << stored;
        else EXPECT_EQ("2", stored) << (heard ? "the new one dropped" : "the first shown again");
        EXPECT_EQ(std::stoi(stored) - 1, shown);
        return;
    }
    if (mayShowAgain) EXPECT_TRUE(stored == "1" || stored == "2") << stored;
    else EXPECT_EQ("1", stored);
    EXPECT_EQ(std::stoi(stored) - 1, shown) << "shown again after the restart";
    EXPECT_EQ("1", Stored(next));
}

INSTANTIATE_TEST_SUITE_P(Stops, RepeatsTest,
                         ::testing::Values(Stop{"stopped5ms", 5, false, false}, Stop{"stopped20ms", 20, false, false},
                                           Stop{"stopped50ms", 50, false, false}, Stop{"killed", 0, true, false},
                                           Stop{"killed20ms", 20, true, false},
                                           Stop{"stopped5msNewSession", 5, false, true},
                                           Stop{"stopped20msNewSession", 20, false, true},
                                           Stop{"stopped50msNewSession", 50, false, true},
                                           Stop{"killedNewSession", 0, true, true},
                                           Stop{"killed20msNewSession", 20, true, true},
                                           Stop{"unacknowledgedKilledNewSession", -1, true, true, true},
                                           Stop{"unacknowledgedKilledStaleSequence", -1, true, false, true, true},
                                           Stop{"sameTextKilledAtOnceNewSession", -1, true, true, false, false, true},
                                           Stop{"sameTextKilled5msNewSession", 5, true, true, false, false, true},
                                           Stop{"sameTextKilled50msNewSession", 50, true, true, false, false, true},
                                           Stop{"sameTextKilled200msNewSession", 200, true, true, false, false, true},
                                           Stop{"sameTextKilled1sNewSession", 1000, true, true, false, false, true},
                                           Stop{"sameTextKilled5sNewSession", 5000, true, true, false, false, true},
                                           Stop{"sameTextKilled5ms", 5, true, false, false, false, true},
                                           Stop{"sameTextKilled50ms", 50, true, false, false, false, true},
                                           Stop{"sameTextKilled200ms", 200, true, false, false, false, true},
                                           Stop{"sameTextKilled1s", 1000, true, false, false, false, true},
                                           Stop{"sameTextKilled5s", 5000, true, false, false, false, true}),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });
