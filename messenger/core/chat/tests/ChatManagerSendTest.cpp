// Sending through the chat client against the emulator: the first message
// of a room opens its session, later ones use it; the reply table; the
// refusals while something waits; sends the frame format cannot carry.
#include <memory>
#include <string>

#include "ChatTestFixture.h"

using Qel::Base::String;
using namespace chattest;

namespace {

// Sends texts through the client and follows each one to its end: the 4100 event on the screen,
// the status and session in the store, and the frame the emulator recorded. Session reads back the
// session id stored for a room, which shows whether a reply's session was taken over. A room
// without a session sends request 0 and a room with one sends request 4, so the tests choose the
// path by storing a session beforehand or not. SendChatMessage returns the message number before
// the loop has delivered anything, and that number ties the later event to the text.
std::string Session(DbManager& db, int chatNo) {
    int type = 0;
    String session, receivers;
    db.GetChatSessionInfo(chatNo, type, session, receivers);
    return session.ToUtf8();
}

class ChatSendTest : public ChatTest {};

TEST_F(ChatSendTest, AFirstTextOpensTheSessionAndLaterTextsUseIt) {
    ChatServer server(Root());
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        int room = client.MakeChatRoom(String(std::to_string(bea).c_str()), 0);
        ASSERT_GT(room, 0);
        // Room number 0 is refused with -1 and leaves no trace: the records at the end hold only
        // the two later texts.
        EXPECT_EQ(client.SendChatMessage(0, "nothing"), -1);
        int first = client.SendChatMessage(room, "hello");
        ASSERT_GT(first, 0);
        // Checked before the loop runs again, so the request is still pending and the state has
        // not yet moved on to waiting for the reply.
        EXPECT_EQ(client.GetProtocolState(), ChatManager::INIT_CHAT_REQUEST);
        const std::string r = std::to_string(room);
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4100 " + r + "," + std::to_string(first) + ",0"); }))
            << screen.All();
        EXPECT_TRUE(screen.Saw("4116 " + r));
        EXPECT_TRUE(screen.Saw("4115 " + r));
        EXPECT_EQ(MessageStatus(db, first), "2");
        // S1 is the session id the emulator gave in its answer; the second text must carry it.
        EXPECT_EQ(Session(db, room), "S1");
        EXPECT_EQ(client.GetProtocolState(), -1);

        int second = client.SendChatMessage(room, "again \xc3\xa4");
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4100 " + r + "," + std::to_string(second) + ",0"); }));
        EXPECT_EQ(MessageStatus(db, second), "2");
    });
    // The first text opens the session (0) and the second uses it (4).
    EXPECT_EQ(server.Types(), "0 4");
    // The last column shows the difference: None for the opening request, S1 for the later one.
    // The \xc3\xa4 bytes check that text outside ASCII arrives unchanged as UTF-8.
    EXPECT_EQ(server.Records("r[\"uid\"], r[\"flags\"], m.get(\"sender\"), m.get(\"receiver\"), m.get(\"chatmsg\"), "
                             "m.get(\"chattype\"), m.get(\"msgtype\"), m.get(\"imei\"), m.get(\"sessionid\")"),
              "user-0001 0 491700000001 ['b1'] hello 0 0 356938035643809 None\n"
              "user-0001 0 491700000001 ['b1'] again \xc3\xa4 0 0 356938035643809 S1");
    // The server's message id is the one the store gave the message.
    EXPECT_EQ(server.Records("m[\"msgid\"] > 0"), "True\nTrue");
}

// Reply type x result code -> stored state, event status and whether the
// session was kept, for each kind of room.
TEST_F(ChatSendTest, ReplyCodesDecideTheOutcome) {
    struct Case {
        // The same code can end differently by room type: 6002 as an opening reply is a success
        // for type 2 and a failure for type 0.
        int chatType;
        // True sends from a room without a session and expects reply type 1; false stores a
        // session first and expects reply type 5.
        bool initReply;
        const char* result;   // the reply's result, JSON; "" for none
        const char* status;   // stored message status
        int event;            // status of the 4100 event
        bool session;         // the session was stored
    };
    // Code 6002 on a later text counts as sent in a room of type 1 but as failed in one of type 2.
    // A reply without any result also fails the text.
    const Case cases[] = {
        {0, true, "{\"resultcode\": 1000}", "2", 0, true},
        {0, true, "{\"resultcode\": 1001, \"resultmsg\": \"unregistered [x1, x2]\"}", "4", -1, false},
        {1, true, "{\"resultcode\": 1001, \"resultmsg\": \"unregistered [b1, x2]\"}", "2", 0, true},
        {2, true, "{\"resultcode\": 6002}", "2", 0, true},
        {0, true, "{\"resultcode\": 6002}", "4", -1, false},
        {0, true, "{\"resultcode\": 5000}", "4", -1, false},
        {0, true, "", "4", -1, false},
        {1, false, "{\"resultcode\": 6002}", "2", 0, true},
        {2, false, "{\"resultcode\": 6002}", "4", -1, false},
        {0, false, "{\"resultcode\": 1000}", "2", 0, true},
    };
    // The emulator's answers are listed by request type, so the cases are split over two lists:
    // the first seven fill "0", the last three fill "4". Within each list the order must be that
    // of the table.
    std::string init = "[", chat = "[";
    for (const Case& c : cases) {
        // Every answer offers session "N", also the failing ones, so finding "N" in the store
        // afterwards means that the client accepted it.
        std::string message = std::string("{\"msgid\": \"$msgid\", \"sessionid\": \"N\"") +
                              (*c.result ? std::string(", \"result\": ") + c.result : "") + "}";
        std::string answer = "[{\"type\": " + std::string(c.initReply ? "1" : "5") + ", \"message\": " + message + "}]";
        if (c.initReply) {
            // A size above 1 means that an answer already follows the opening bracket, so a comma
            // is needed before the next.
            if (init.size() > 1) init += ",";
            init += answer;
        } else {
            if (chat.size() > 1) chat += ",";
            chat += answer;
        }
    }
    ChatServer server(Root(), "{\"replies\": {\"0\": " + init + "], \"4\": " + chat + "]}}");
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        db.InsertBuddyInfoForNonBuddy("x9", "Xan");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.result) + (c.initReply ? " init" : " chat") + std::to_string(c.chatType));
            String members = String(std::to_string(bea).c_str());
            int room = c.chatType == 0 ? db.StartChat(bea)
                                       : client.MakeChatRoom(members, c.chatType);
            ASSERT_GT(room, 0);
            // A room with a session already: the message goes as ChatRequest.
            if (!c.initReply) db.UpdateChatSession(room, String("OLD"), String("127.0.0.1"), server.port);
            int msgNo = client.SendChatMessage(room, "m");
            ASSERT_GT(msgNo, 0);
            std::string event = "4100 " + std::to_string(room) + "," + std::to_string(msgNo) + ",";
            // Waits for the event with any status and compares the status afterwards, so a wrong
            // outcome shows as a failed comparison and not as a time-out.
            ASSERT_TRUE(WaitFor([&] { return screen.Count(event) > 0; })) << screen.All();
            EXPECT_TRUE(screen.Saw(event + std::to_string(c.event)));
            EXPECT_EQ(MessageStatus(db, msgNo), c.status);
            // Failed later texts leave "OLD" in place and failed opening texts store nothing;
            // neither equals "N".
            EXPECT_EQ(Session(db, room) == "N", c.session);
            // Each case uses the same buddy, so the room is ended before the next case starts its
            // own.
            db.EndChat(room);
        }
    });
}

TEST_F(ChatSendTest, ASecondSendWhileTheFirstWaitsIsRefused) {
    // The third argument makes silence the answer to requests without a script, so the first text
    // keeps waiting during the whole test.
    ChatServer server(Root(), "", "silent");
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
        int first = client.SendChatMessage(room, "one");
        int second = client.SendChatMessage(room, "two");
        // The refused text still gets a number of its own, higher than the first; the refusal
        // comes later as its 4100 event with -1.
        EXPECT_GT(second, first);
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4100 " + std::to_string(room) + "," +
                                                    std::to_string(second) + ",-1"); }));
        // Refusing the second text must not fail the one that is still waiting.
        EXPECT_FALSE(screen.Saw("4100 " + std::to_string(room) + "," + std::to_string(first) + ",-1"));
    });
}

TEST_F(ChatSendTest, MessagesTheFrameCannotCarryFail) {
    ChatServer server(Root());
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
        // Beyond the 16-bit payload length: refused as a failed send.
        int big = client.SendChatMessage(room, String(std::string(70000, 'a').c_str()));
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4100 " + std::to_string(room) + "," +
                                                    std::to_string(big) + ",-1"); }));
        // Without a session key the screen is told to leave the room.
        SMSConst::VM_KEY = String();
        client.SendChatMessage(room, "no key");
        // The event must come without arguments, since Saw compares the whole line and any
        // argument would follow the id.
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4112"); }));
    });
    // Both texts were stopped in the client; no frame reached the server.
    EXPECT_EQ(server.Types(), "");
}

}  // namespace
