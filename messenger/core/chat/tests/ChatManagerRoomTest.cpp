// Rooms through the chat client: leaving and inviting while the connection
// comes up (finished once the room is admitted), leaving a broadcast room
// locally, inviting into a room the server does not know yet, the user
// check and its invalid users, and the invitation reply table.
#include <string>

#include "ChatTestFixture.h"

using Qel::Base::String;
using namespace chattest;

namespace {

// Drives rooms through leaving, inviting and the user check, and compares three views of each
// step: the events on the screen, the participants or room in the store, and the requests the
// emulator recorded. GroupRoom prepares a room that already has a session, so the client has to be
// admitted (request 2) before anything else goes out. Tests that need a room without a session
// call MakeChatRoom instead. Calls such as ExitChatRoom and InviteChatBuddy return at once, and
// the result arrives later as an event, so each test runs the loop until it appears.
class ChatRoomTest : public ChatTest {
protected:
    // A group room with Bea and Cy holding session G7 on the emulator.
    static int GroupRoom(DbManager& db, const ChatServer& server, int& bea, int& cy) {
        bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        cy = db.InsertBuddyInfoForNonBuddy("c1", "Cy");
        int room = db.StartGroupChat(String((std::to_string(bea) + "," + std::to_string(cy)).c_str()));
        // The stored session, with the emulator's own address and port, makes the client ask for
        // admission to G7 rather than open a new session.
        db.UpdateChatSession(room, String("G7"), String("127.0.0.1"), server.port);
        return room;
    }
};

TEST_F(ChatRoomTest, LeavingWithoutConnectionFinishesOnceAdmitted) {
    // The first round takes the emulator's usual answer to the admission request, the second
    // answers it with code 3003. The room must be left in both.
    for (const char* allowAnswer : {"", "3003"}) {
        SCOPED_TRACE(allowAnswer);
        std::string script = *allowAnswer
                                 ? "{\"replies\": {\"2\": [[{\"type\": 3, \"message\": {\"msgid\": \"$msgid\", "
                                   "\"result\": {\"resultcode\": 3003}}}]]}}"
                                 : "";
        ChatServer server(Root(), script);
        UseServer(server);
        WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
            int bea = 0, cy = 0;
            int room = GroupRoom(db, server, bea, cy);
            // The 0 only says that the leave was accepted; nothing is connected yet, and the
            // request waits until the admission is answered.
            EXPECT_EQ(client.ExitChatRoom(room, 1), 0);
            ASSERT_TRUE(WaitFor([&] { return screen.Saw("4105 " + std::to_string(room) + ",0"); })) << screen.All();
            EXPECT_EQ(db.GetChatType(room), -1);   // deleted with its messages
        });
        // Admission (2) comes first and the leave (8) after it, each once, also when the admission
        // was answered with 3003.
        EXPECT_EQ(server.Types(), "2 8");
        // Both rounds share Root(), so the records are removed; otherwise the second round could
        // read "2 8 2 8".
        std::remove((Root() + "/records.jsonl").c_str());
    }
}

TEST_F(ChatRoomTest, InvitingWithoutConnectionFinishesOnceAdmitted) {
    ChatServer server(Root());
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int bea = 0, cy = 0;
        int room = GroupRoom(db, server, bea, cy);
        int dan = db.InsertBuddyInfoForNonBuddy("d1", "Dan");
        String invited(std::to_string(dan).c_str());
        EXPECT_EQ(client.InviteChatBuddy(room, invited), 0);
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4102 " + std::to_string(room) + "," + invited.ToUtf8()); }))
            << screen.All();
        EXPECT_NE(db.GetParticipantsNO(room).ToUtf8().find(invited.ToUtf8()), std::string::npos);
    });
    // The invitation (12) follows the admission (2) and is not sent ahead of it.
    EXPECT_EQ(server.Types(), "2 12");
    // The Python expression picks a field by request type: the admission shows its session G7, the
    // invitation shows the invited user id d1, not the local buddy number.
    EXPECT_EQ(server.Records("m.get(\"invitingmembers\") if r[\"type\"] == 12 else m.get(\"sessionid\")"),
              "G7\n['d1']");
}

TEST_F(ChatRoomTest, InvitationRepliesDecideWhoIsAdded) {
    struct Case {
        // The result object as JSON; an empty text leaves the field out of the reply altogether.
        const char* result;
        const char* added;   // the buddies reported added; "" none
        int unreachable;     // -1 member events
    };
    // In the second case the message names d1 in brackets, so only Eve is reported added and Dan
    // gets the one -1 event. With 5011 nobody is added and both get one. A reply without a result
    // adds nobody and reports nobody.
    const Case cases[] = {
        {"{\"resultcode\": 1000}", "both", 0},
        {"{\"resultcode\": 1001, \"resultmsg\": \"not registered [d1]\"}", "e", 1},
        {"{\"resultcode\": 5011}", "", 2},
        {"", "", 0},
    };
    // The answers to request 12 are listed in the order of the cases, and the loop below sends one
    // invitation for each case, so the two orders must stay the same.
    std::string answers;
    for (const Case& c : cases) {
        if (!answers.empty()) answers += ",";
        answers += "[{\"type\": 13, \"message\": {\"msgid\": \"$msgid\"" +
                   (*c.result ? std::string(", \"result\": ") + c.result : "") + "}}]";
    }
    ChatServer server(Root(), "{\"replies\": {\"12\": [" + answers + "]}}");
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int bea = 0, cy = 0;
        int room = GroupRoom(db, server, bea, cy);
        int dan = db.InsertBuddyInfoForNonBuddy("d1", "Dan");
        int eve = db.InsertBuddyInfoForNonBuddy("e1", "Eve");
        std::string both = std::to_string(dan) + "," + std::to_string(eve);
        // The room is admitted once before the loop, so each invitation goes out on a standing
        // connection and the protocol state shows that invitation alone.
        client.EnterChatRoom(room, 0, false);
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4115 " + std::to_string(room)); }));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.result);
            // The counts below are for one case only, so events of earlier cases must go first.
            screen.events.clear();
            client.InviteChatBuddy(room, String(both.c_str()));
            // The state may still be -1 before the invitation is sent. Waiting for the reply state
            // first keeps the next wait from ending too early.
            ASSERT_TRUE(WaitFor([&] { return client.GetProtocolState() == ChatManager::INVITE_CHAT_REPLY; }));
            ASSERT_TRUE(WaitFor([&] { return client.GetProtocolState() == -1; }));
            // Lets events still in the queue reach the screen before they are counted; the cases
            // that expect none depend on it.
            qeltest::RunLoopFor(std::chrono::milliseconds(50));
            // The table can only hold the marks "both" and "e", since buddy numbers are known at
            // run time; here they become the number list that the 4102 event carries.
            std::string expected = std::string(c.added) == "both" ? both
                                   : std::string(c.added) == "e"  ? std::to_string(eve)
                                                                  : "";
            EXPECT_EQ(screen.Count("4102 "), expected.empty() ? 0 : 1) << screen.All();
            if (!expected.empty()) EXPECT_TRUE(screen.Saw("4102 " + std::to_string(room) + "," + expected));
            EXPECT_EQ(screen.Count("4101 "), c.unreachable) << screen.All();
        }
    });
}

TEST_F(ChatRoomTest, BroadcastRoomsAreLeftLocally) {
    ChatServer server(Root());
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        int room = client.MakeChatRoom(String(std::to_string(bea).c_str()), 2);
        ASSERT_GT(room, 0);
        // The room was made with type 2, and the same type is passed here. The leave is reported
        // with 0 although no connection was made.
        EXPECT_EQ(client.ExitChatRoom(room, 2), 0);
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4105 " + std::to_string(room) + ",0"); }));
        EXPECT_FALSE(client.HasSocket());
        EXPECT_EQ(db.GetChatType(room), -1);
    });
    // Neither making nor leaving the room may reach the server.
    EXPECT_EQ(server.Accepted(0), 0);
}

TEST_F(ChatRoomTest, NewRoomsAddInviteesLocallyAndCheckThemWithTheServer) {
    ChatServer server(Root(), "{\"replies\": {\"22\": [[{\"type\": 23, \"message\": {\"msgid\": \"$msgid\", "
                              "\"invalidusers\": [\"d1\", \"zz\"], \"result\": {\"resultcode\": 1000}}}]]}}");
    UseServer(server);
    WithClient([&](ChatManager& client, Screen& screen, DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        int dan = db.InsertBuddyInfoForNonBuddy("d1", "Dan");
        // The new room has no session, so the invitee is added in the store and the server is only
        // asked whether the users are valid (request 22).
        int room = client.MakeChatRoom(String(std::to_string(bea).c_str()), 1);
        String invited(std::to_string(dan).c_str());
        EXPECT_EQ(client.InviteChatBuddy(room, invited), 0);
        // The server names d1 invalid: it leaves the room again; zz is no buddy.
        ASSERT_TRUE(WaitFor([&] { return screen.Saw("4115 " + std::to_string(room)); })) << screen.All();
        EXPECT_TRUE(screen.Saw("4102 " + std::to_string(room) + "," + invited.ToUtf8())) << screen.All();
        // Dan is reported added first and then once with -1. The prefix stops after the status, as
        // the event goes on with a field not compared here.
        EXPECT_EQ(screen.Count("4101 " + std::to_string(room) + "," + invited.ToUtf8() + ",-1,"), 1) << screen.All();
        // Only Bea is left in the store, so the invalid user was taken out of the room and not
        // merely reported.
        EXPECT_EQ(db.GetParticipantsNO(room).ToUtf8(), std::to_string(bea));
    });
    // Only the start of the first record is compared, which shows that the user check was the
    // first request; the message id after it varies.
    EXPECT_EQ(server.Records("r[\"type\"], m.get(\"msgid\"), m.get(\"users\")").substr(0, 3), "22 ");
}

}  // namespace
