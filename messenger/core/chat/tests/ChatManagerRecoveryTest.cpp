// The chat client after trouble: refused connections move it to the
// secondary server; replies that do not come, closes and Wi-Fi changes
// report the waiting send instead of leaving it waiting.
#include <string>

#include "ChatTestFixture.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "qeltest/Loopback.h"

using Qel::Base::String;
using namespace chattest;

namespace {

// Runs the chat client on the test loop against an emulator scripted to stay silent, hang up or be
// out of reach, and checks that a waiting text ends in a definite event. Send opens a room, sends
// its first text and returns the room and message numbers; Failed turns that pair into the event
// line the screen records for a failed send. Most tests wait until the client is in
// INIT_CHAT_REPLY before they cause the trouble, so that a send is really waiting for its answer.
class ChatRecoveryTest : public ChatTest {
protected:
    // A one-to-one room with Bea and a first text sent into it; its numbers.
    static std::pair<int, int> Send(ChatManager& client, DbManager& db, const char* text = "hello") {
        // The new room has no session yet, so its first text goes out as request type 0; that is
        // why the scripts in these tests put their answers under "0".
        int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
        return {room, client.SendChatMessage(room, text)};
    }
    // Room 3 and message 7 give "4100 3,7,-1". Screen::Saw compares whole lines, so the text must
    // match the event exactly.
    static std::string Failed(std::pair<int, int> sent) {
        return "4100 " + std::to_string(sent.first) + "," + std::to_string(sent.second) + ",-1";
    }
};

TEST_F(ChatRecoveryTest, RefusedConnectionsMoveToTheSecondaryServer) {
    ChatServer server(Root());
    qeltest::ClosedPort refused;
    // Only the primary port is replaced by the closed one; UseServer still points the secondary
    // address at server.port2.
    UseServer(server, refused.Port());
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        auto sent = Send(client, db);
        ASSERT_TRUE(WaitFor([&] {
            return screen.Saw("4100 " + std::to_string(sent.first) + "," + std::to_string(sent.second) + ",0");
        })) << screen.All();
    });
    // One record in all: listener 1 is the secondary and 0 is the type of the opening request, so
    // the text was delivered once. The emulator's own primary listener saw no connection.
    EXPECT_EQ(server.Records("r[\"listener\"], r[\"type\"]"), "1 0");
    EXPECT_EQ(server.Accepted(0), 0);
}

TEST_F(ChatRecoveryTest, AReplyThatDoesNotComeFailsTheSendOnTheClock) {
    ChatServer server(Root(), "{\"replies\": {\"0\": [\"silent\"]}}");
    UseServer(server);
    // Declared outside WithClient, so the manual clock is in place before the client exists and
    // outlives it.
    qeltest::ManualClock clock;
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        auto sent = Send(client, db);
        // The clock must not move before the client waits for the reply, or the 19 seconds below
        // would not count against the reply time.
        ASSERT_TRUE(WaitFor([&] { return client.GetProtocolState() == ChatManager::INIT_CHAT_REPLY; }));
        clock.Advance(std::chrono::seconds(19));
        // With 19 seconds gone nothing may have failed. The short loop run gives an event that
        // comes too early the chance to show; one second more makes 20 and the send fails.
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(screen.Saw(Failed(sent)));
        clock.Advance(std::chrono::seconds(1));
        ASSERT_TRUE(WaitFor([&] { return screen.Saw(Failed(sent)); })) << screen.All();
        EXPECT_EQ(client.GetProtocolState(), -1);
        EXPECT_FALSE(client.HasSocket());   // a reply time-out closes the silent link
        // A timer with nothing waiting only logs.
        client.TimerSet(1);
        clock.Advance(std::chrono::seconds(1));
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        // Counts by prefix, so a second report for any message, with any status, would be noticed.
        EXPECT_EQ(screen.Count("4100 "), 1);
    });
}

TEST_F(ChatRecoveryTest, ClosesReportTheWaitingSend) {
    // Each round has its own emulator, clock and client, so no round meets a connection or a
    // waiting send of the one before.
    for (int reason : {1, 3, 4}) {
        SCOPED_TRACE(reason);
        ChatServer server(Root(), "{\"replies\": {\"0\": [\"silent\"]}}");
        UseServer(server);
        qeltest::ManualClock clock;
        WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
            auto sent = Send(client, db);
            ASSERT_TRUE(WaitFor([&] { return client.GetProtocolState() == ChatManager::INIT_CHAT_REPLY; }));
            // The peer is named by address and port, which must be the primary that UseServer gave
            // the client.
            Qel::Net::NetConnectionHost::ClosePeerSockets(
                "127.0.0.1:" + std::to_string(server.port), static_cast<Qel::Net::Sockets::NetSocketClosedReason>(reason));
            ASSERT_TRUE(WaitFor([&] { return !client.HasSocket(); }));
            // An unavailable network waits a second before it gives up.
            if (reason == 3) {
                // The manual clock stands still here, so the missing event shows that the report
                // hangs on the timer. For reasons 1 and 4 the event must come without any advance.
                qeltest::RunLoopFor(std::chrono::milliseconds(50));
                EXPECT_FALSE(screen.Saw(Failed(sent)));
                clock.Advance(std::chrono::seconds(1));
            }
            ASSERT_TRUE(WaitFor([&] { return screen.Saw(Failed(sent)); })) << screen.All();
            EXPECT_EQ(client.GetProtocolState(), -1);
        });
    }
}

TEST_F(ChatRecoveryTest, APeerThatHangsUpMidOperationFailsIt) {
    // The list holds a single "close", which the first request uses up; the resend then gets an
    // ordinary answer.
    ChatServer server(Root(), "{\"replies\": {\"0\": [\"close\"]}}");
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        auto sent = Send(client, db);
        ASSERT_TRUE(WaitFor([&] { return screen.Saw(Failed(sent)); })) << screen.All();
        EXPECT_FALSE(client.HasSocket());
        // The next send connects again and goes through.
        int again = client.ResendChatMessage(sent.first, sent.second, "hello");
        // A resend keeps the message number, so its result is reported for the same stored
        // message.
        EXPECT_EQ(again, sent.second);
        // Cuts the "-1" off the failed line and appends "0": "4100 3,7,-1" becomes "4100 3,7,0".
        ASSERT_TRUE(WaitFor([&] { return screen.Saw(Failed(sent).substr(0, Failed(sent).size() - 2) + "0"); }))
            << screen.All();
    });
    EXPECT_EQ(server.Accepted(0), 2);
}

TEST_F(ChatRecoveryTest, LosingWifiReportsTheSendAndAdmitsTheRoomAgain) {
    ChatServer server(Root(), "{\"replies\": {\"0\": [\"silent\"]}}");
    UseServer(server);
    Qel::Net::Wifi::WifiHost::SetDisconnected();
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        auto sent = Send(client, db);
        ASSERT_TRUE(WaitFor([&] { return client.GetProtocolState() == ChatManager::INIT_CHAT_REPLY; }));
        Qel::Net::Wifi::WifiHost::SetConnected("lab");
        // A second accepted connection shows that the client reconnected when Wi-Fi came up. Wi-Fi
        // must not drop before that, or the loss would hit the first connection instead.
        ASSERT_TRUE(WaitFor([&] { return server.Accepted(0) == 2; }));
        Qel::Net::Wifi::WifiHost::SetDisconnected();
        ASSERT_TRUE(WaitFor([&] { return screen.Saw(Failed(sent)); })) << screen.All();
        // Frames of two connections are recorded in either order.
        ASSERT_TRUE(WaitFor([&] {
            std::string types = server.Types();
            return types == "0 2" || types == "2 0";
        })) << server.Types() << "\n" << screen.All();
    });
    // The Wi-Fi state is set through static calls and is not tied to this test's objects, so it is
    // switched off again at the end.
    Qel::Net::Wifi::WifiHost::SetActivated(false);
}

}  // namespace
