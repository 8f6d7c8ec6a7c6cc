// Receiving through the chat client: deliveries ordered and stored with
// date rows, acknowledged at once or after the background, read receipts,
// membership changes and disconnect requests answered; frames split,
// merged, plain, of unknown type, or that do not decipher.
#include <memory>
#include <string>

#include <filesystem>

#include "ChatTestFixture.h"
#include "FullStore.h"
#include "Qel/App/NotificationManager.h"

using Qel::Base::String;
using namespace chattest;

namespace {

constexpr long long kDay1 = 1772359200000LL;   // 2026-03-01 10:00 UTC
// One day is 24 * 60 * 60 * 1000 = 86400000 ms, so a message at this time falls under the date row
// 20260302 where one at kDay1 falls under 20260301.
constexpr long long kDay2 = kDay1 + 86400000LL;

// Gives the room's stored rows as "type:text " in the order of their message numbers, with "|path"
// added only where there is a media path. Sorting is by number and not by time, so the result
// shows the order in which the client stored them. A query that fails gives an empty string.
std::string Rows(DbManager& db, int chatNo) {
    std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String(
        ("SELECT msgType, IFNULL(message, ''), IFNULL(mediaPath, '') FROM CHAT_MESSAGE WHERE chatNO = " +
         std::to_string(chatNo) + " ORDER BY chatMsgNO")
            .c_str())));
    std::string out;
    while (rows && rows->MoveNext() == E_SUCCESS) {
        String type, text, path;
        rows->GetStringAt(0, type);
        rows->GetStringAt(1, text);
        rows->GetStringAt(2, path);
        out += type.ToUtf8() + ":" + text.ToUtf8() + (path.IsEmpty() ? "" : "|" + path.ToUtf8()) + " ";
    }
    return out;
}

// The text goes into the JSON as it is; a quote or backslash in it would have to be escaped by the
// caller.
std::string Message(long long id, long long time, const std::string& text, int type = 0,
                    const std::string& sender = "b1") {
    return "{\"sender\": \"" + sender + "\", \"receivers\": [\"491700000001\"], \"msgid\": " + std::to_string(id) +
           ", \"senttime\": " + std::to_string(time) + ", \"chatmsg\": \"" + text +
           "\", \"msgtype\": " + std::to_string(type) + ", \"chattype\": 0}";
}

// Wraps the messages in a type 6 frame for session S7, the session EnterRoom gives its room.
std::string Delivery(const std::string& messages, bool more = false) {
    return "{\"type\": 6, \"message\": {\"sessionid\": \"S7\", \"chattype\": 0, \"hasmoreresult\": " +
           std::string(more ? "true" : "false") + ", \"inboxmessage\": [" + messages + "]}}";
}

class ChatReceiveTest : public ChatTest {
protected:
    // A one-to-one room with Bea holding session S7 on the emulator, entered
    // and admitted; its number.
    int EnterRoom(ChatManager& client, Screen& screen, DbManager& db, const ChatServer& server) {
        int bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        int room = db.StartChat(bea);
        // Session and server have to be stored before EnterChatRoom, which takes the address to
        // connect to from the room.
        db.UpdateChatSession(room, String("S7"), String("127.0.0.1"), server.port);
        // Checks here are EXPECT, since ASSERT returns without a value and cannot stand in a
        // function that returns int.
        EXPECT_EQ(client.EnterChatRoom(room, 0, false), 0);
        // The admission ends with an empty last delivery, which enables input.
        EXPECT_TRUE(WaitFor([&] { return screen.Saw("4115 " + std::to_string(room)); })) << screen.All();
        return room;
    }
};

TEST_F(ChatReceiveTest, DeliveriesAreStoredInTimeOrderWithDateRowsAndAcknowledged) {
    ChatServer server(Root());
    UseServer(server, 1);   // the room's own server is used, not the configured one
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int room = EnterRoom(client, screen, db, server);
        // Ids arrive as 3, 1, 2, 4. Sorted by time they become 1, 2, 4, 3: ids 2 and 4 share kDay1
        // + 60000 and keep the order they came in.
        ASSERT_TRUE(server.Push("[" +
                                Delivery(Message(3, kDay2, "third") + "," + Message(1, kDay1, "first") + "," +
                                         Message(2, kDay1 + 60000, "second") + "," +
                                         Message(4, kDay1 + 60000, "tie")) +
                                "]"));
        // The screen is told once per message; the two date rows stored along with them add
        // nothing to the count.
        ASSERT_TRUE(WaitFor([&] { return screen.Count("4098 ") == 4; })) << screen.All();
        EXPECT_EQ(Rows(db, room), "D:20260301 T:first T:second T:tie D:20260302 T:third ");
        // The acknowledgement has to be seen while the client still runs, before the lambda ends.
        ASSERT_TRUE(WaitFor([&] { return server.Types().find("7") != std::string::npos; }));
    });
    EXPECT_EQ(server.Types(), "2 7");
    // The expression is evaluated for each recorded frame. The type 2 frame has no reply items and
    // gives the leading "[]"; the four messages share one acknowledgement, listed in stored order.
    EXPECT_EQ(ChatServer::Flatten(server.Records("[i[\"msgid\"] for i in m.get(\"deliverychatreplyitems\", [])]")),
              "[] [1, 2, 4, 3]");
}

TEST_F(ChatReceiveTest, AcknowledgementsWaitForTheForeground) {
    ChatServer server(Root());
    UseServer(server);
    Qel::App::NotificationManager::Reset();
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int room = EnterRoom(client, screen, db, server);
        // Set only after the room is entered and before the push, so both deliveries are handled
        // as background ones.
        InitConst::IS_BACKGROUND = true;
        ASSERT_TRUE(server.Push("[" + Delivery(Message(11, kDay1, "a") + "," + Message(12, kDay1 + 1, "b") + "," +
                                               Message(13, kDay1 + 2, "c")) +
                                "," + Delivery(Message(14, kDay1 + 3, "d") + "," + Message(15, kDay1 + 4, "e")) +
                                "]"));
        ASSERT_TRUE(WaitFor([&] { return screen.Count("4098 ") == 5; })) << screen.All();
        // That something is not sent can only be seen by waiting: an acknowledgement going out
        // late would still be recorded within these 200 ms.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(server.Types(), "2");   // nothing acknowledged in the background
        auto notes = Qel::App::NotificationManager::GetRecords();
        // One notification per delivery, not per message: five messages in two deliveries make
        // two. The last carries the newest text of the second delivery, and the badge grows by one
        // between them.
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes.back().text.ToUtf8(), "Bea : e");
        EXPECT_EQ(notes.back().launchArguments.ToUtf8(), "Parlo:PUSH");
        EXPECT_EQ(notes.back().badgeNumber, notes.front().badgeNumber + 1);
        EXPECT_FALSE(client.NotifyStatus(false));   // the flag and the call disagree
        // The flag is cleared before the call; NotifyStatus(true) then releases what was held
        // back, and the five messages of both deliveries go out in a single type 7 frame.
        InitConst::IS_BACKGROUND = false;
        EXPECT_TRUE(client.NotifyStatus(true));
        ASSERT_TRUE(WaitFor([&] { return server.Types() == "2 7"; }));
        (void)room;
    });
    EXPECT_EQ(ChatServer::Flatten(server.Records("[i[\"msgid\"] for i in m.get(\"deliverychatreplyitems\", [])]")),
              "[] [11, 12, 13, 14, 15]");
    Qel::App::NotificationManager::Reset();
}

// A delivery is stored as one and acknowledged only once stored: one the
// full store refuses (a file-size limit, a really full disk) is neither
// shown nor acknowledged, and the server's next delivery of it is stored
// once.
class ChatReceiveFullStoreTest : public ChatReceiveTest,
                                 public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

// Pushes the same batch twice, first against a full store and then with room again, and compares
// screen, server and table after each push.
TEST_P(ChatReceiveFullStoreTest, ADeliveryTheStoreRefusesIsNotAcknowledged) {
    ChatServer server(Root());
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int room = EnterRoom(client, screen, db, server);
        std::string texts;
        // Sixty texts of more than 300 characters come to over 18,000, which the database file
        // cannot take in without room to grow.
        for (int i = 0; i < 60; ++i)
            texts += (i ? "," : "") + Message(100 + i, kDay1 + i, "line " + std::to_string(i) + std::string(300, 'x'));
        const std::string batch = "[" + Delivery(texts) + "]";
        {
            // The limit is the size qmr.db has at this moment. It holds until the end of the
            // block, so the second push below meets a store that can grow again.
            parlotest::FullStore full(GetParam(), HostPath("Home"), std::filesystem::file_size(HostPath("Home/qmr.db")), 0);
            // The batch handled ends with input enabled, stored or not.
            const int handled = screen.Count("4115 ");
            ASSERT_TRUE(server.Push(batch));
            ASSERT_TRUE(WaitFor([&] { return screen.Count("4115 ") > handled; })) << screen.All();
            qeltest::RunLoopFor(std::chrono::milliseconds(200));
        }
        // Nothing may be left from the refused batch: no line shown, no type 7 frame, and no
        // received row, not even for messages that might have fitted before the store ran full.
        EXPECT_EQ(screen.Count("4098 "), 0);
        EXPECT_EQ(server.Types(), "2");
        EXPECT_EQ(db.ExecuteSqlCount(String("SELECT count(*) FROM CHAT_MESSAGE WHERE receivedFlag = 'Y'")), 0);
        ASSERT_TRUE(server.Push(batch));
        ASSERT_TRUE(WaitFor([&] { return screen.Count("4098 ") == 60; })) << screen.All();
        ASSERT_TRUE(WaitFor([&] { return server.Types() == "2 7"; }));
        // Exactly 60 rows after two pushes of the same ids: the refused attempt left none behind
        // to double them.
        EXPECT_EQ(db.ExecuteSqlCount(String("SELECT count(*) FROM CHAT_MESSAGE WHERE receivedFlag = 'Y'")), 60);
        (void)room;
    });
}

QELTEST_ON_EACH_FULL_STORAGE(ChatReceiveFullStoreTest);

TEST_F(ChatReceiveTest, ReceiptsMemberChangesAndDisconnectRequestsAreAnswered) {
    ChatServer server(Root());
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int room = EnterRoom(client, screen, db, server);
        int sent = db.SaveChatMessage(room, "mine", String());
        // Receipts name a message by its msgid while the screen is told its message number, so the
        // test needs both.
        long long id = db.GetMsgID(sent);
        db.UpdateMessageStatus(id, 0);
        const std::string r = std::to_string(room);
        // Four frames in one push: a receipt for the sent message and one for the id 999, two
        // disconnect requests that differ in their type, and a membership change.
        ASSERT_TRUE(server.Push(
            "[{\"type\": 10, \"message\": {\"answerbackitems\": [{\"receiver\": \"b1\", \"msgid\": " +
            std::to_string(id) +
            "}, {\"receiver\": \"b1\", \"msgid\": 999}]}},"
            " {\"type\": 14, \"message\": {\"msgid\": 41, \"disconnecttype\": 0, \"sessionid\": \"S7\"}},"
            " {\"type\": 14, \"message\": {\"msgid\": 42, \"disconnecttype\": 1}},"
            " {\"type\": 16, \"message\": {\"msgid\": 43, \"sessionid\": \"S7\", \"senttime\": " +
            std::to_string(kDay1) +
            ", \"changememberlist\": [{\"status\": 0, \"member\": \"x9\", \"name\": \"Xan\"}]}}]"));
        // After the type 2 frame of the admission, the answers follow the order of the requests:
        // 10 is answered by 11, each 14 by 15, and 16 by 17.
        ASSERT_TRUE(WaitFor([&] { return server.Types() == "2 11 15 15 17"; })) << server.Types();
        EXPECT_TRUE(screen.Saw("4099 " + r + "," + std::to_string(sent) + ",0")) << screen.All();
        // Only the receipt for the stored message changes a line on the screen; the one for 999
        // matches none.
        EXPECT_EQ(screen.Count("4099 "), 1);
        EXPECT_TRUE(client.IsConnected());   // disconnect requests leave the connection up
    });
    // Disconnect type 0 is answered with action 1 and HOLD_ON, type 1 with action 0 and CLOSE.
    // Other frames show just their type.
    EXPECT_EQ(ChatServer::Flatten(server.Records(
                  "\" \".join([str(m[\"disconnectactiontype\"]), m[\"result\"][\"resultmsg\"]]) "
                  "if r[\"type\"] == 15 else r[\"type\"]")),
              "2 11 1 HOLD_ON 0 CLOSE 17");
    // The second frame confirms both receipts, the unmatched 999 included.
    EXPECT_EQ(ChatServer::Flatten(server.Records("len(m.get(\"answerbackitems\", []))")), "0 2 0 0 0");
}

TEST_F(ChatReceiveTest, FramesInPiecesTogetherPlainOrUnknown) {
    ChatServer server(Root());
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int room = EnterRoom(client, screen, db, server);
        // A payload split across writes, header cut in two.
        ASSERT_TRUE(server.Push("[" + Delivery(Message(21, kDay1, std::string(300, 'p'))) + "]", "split"));
        ASSERT_TRUE(WaitFor([&] { return screen.Count("4098 ") == 1; })) << screen.All();
        // An unknown type, then two frames in one write; one of them plain.
        ASSERT_TRUE(server.Push("[{\"type\": 21, \"message\": {}, \"raw\": \"0801\"}, " +
                                    Delivery(Message(22, kDay1 + 1, "two")) + ", {\"type\": 6, \"plain\": true, "
                                    "\"message\": {\"sessionid\": \"S7\", \"inboxmessage\": [" +
                                    Message(23, kDay1 + 2, "plain") + "]}}]",
                                "merged"));
        // The count runs on from the first push: one line from there and two from here. The
        // unknown frame adds none and does not keep the frames behind it from being read.
        ASSERT_TRUE(WaitFor([&] { return screen.Count("4098 ") == 3; })) << screen.All();
        // All three messages lie within 2 ms of the same day, so a single date row stands before
        // them.
        EXPECT_EQ(Rows(db, room), "D:20260301 T:" + std::string(300, 'p') + " T:two T:plain ");
        // A payload that does not decipher sends the screen out of the room.
        ASSERT_TRUE(server.Push("[{\"type\": 6, \"payload\": \"0102030405060708090a0b0c0d0e0f10\"}]"));
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4112"); }));
        EXPECT_EQ(screen.Count("4098 "), 3);
    });
}

}  // namespace
