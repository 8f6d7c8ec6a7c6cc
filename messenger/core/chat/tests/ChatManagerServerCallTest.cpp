// The chat client's two server calls against the REST emulator: a frame
// flagged with a key error is handled and followed by a key fetch; a
// fall-back cycle whose address lookup fails reports the waiting send; one
// whose lookup succeeds reconnects to the primary it names.

#include <string>

#include "ChatTestFixture.h"
#include "ServerCallFixture.h"
#include "qeltest/Loopback.h"

using Qel::Base::String;

namespace {

// Runs the chat client with two peers at once: the REST emulator from the base fixture, which
// answers the address lookup and the key fetch, and a chat emulator or a closed port for the
// message connection. Each test fills the address slots itself before it calls WithClient, since
// the client takes its servers from there. What the client asked over REST is read with Seen, and
// what it sent as chat frames with the server's Records. The screen shows how the waiting send
// ended.
class ChatServerCallTest : public chattest::ServerCallTest {
protected:
    void SetUp() override {
        // The base set-up must run first, because the slots below are built from the addresses of
        // emulator_.
        ServerCallTest::SetUp();
        SMSConst::VM_KEY = chattest::kKey;
        InitConst::UID = "user-0001";
        // The lookup slots enciphered under the store key the tests use.
        SMSConst::GU_URL = Encipher(emulator_->HttpBase(), chattest::kDbKeyHex);
        SMSConst::GUS_URL = Encipher(emulator_->HttpsBase(), chattest::kDbKeyHex);
    }
    void WithClient(const std::function<void(ChatManager&, chattest::Screen&, DbManager&)>& body) {
        OnServerLoop([&] {
            auto* db = new DbManager();
            ASSERT_EQ(db->Construct(), E_SUCCESS);
            // The store is put into the singleton before the client is made, in the same order as
            // in the chat fixture.
            SingleTone::GetInstance()->__pDbManager = db;
            // Declared outside the client's lifetime: the client is bound to this screen and is
            // deleted before it goes out of scope.
            chattest::Screen screen;
            auto* client = new ChatManager();
            ASSERT_EQ(client->Initialize(&screen), 0);
            body(*client, screen, *db);
            // A failed ASSERT inside the body returns from the body only, so the client is still
            // shut down and deleted here.
            client->Uninitialize();
            delete client;
        });
    }
};

TEST_F(ChatServerCallTest, AKeyErrorIsHandledThenANewKeyIsFetched) {
    chattest::ChatServer server(Root());
    SMSConst::MU_URL = "127.0.0.1";
    SMSConst::MU_URL_PORT = String(std::to_string(server.port).c_str());
    WithClient([&](ChatManager& client, chattest::Screen& screen, DbManager& db) {
        int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
        // The pushed frame below names S7, so the room must hold that session for the message to
        // find it.
        db.UpdateChatSession(room, String("S7"), String("127.0.0.1"), server.port);
        client.EnterChatRoom(room, 0, false);
        // The server can push only over an open connection, so the test first waits until the room
        // is admitted.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen.Saw("4115 " + std::to_string(room)); }));
        ASSERT_TRUE(server.Push(
            "[{\"type\": 6, \"flags\": 2, \"message\": {\"sessionid\": \"S7\", \"inboxmessage\": [{\"sender\": "
            "\"b1\", \"msgid\": 5, \"senttime\": 1772359200000, \"chatmsg\": \"k\", \"msgtype\": 0}]}}]"));
        // The frame's flag must not cost the message: it is reported once, and the fetch from
        // /version is awaited as well.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen.Count("4098 ") == 1; })) << screen.All();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Seen().find("/version") != std::string::npos; }));
    });
}

TEST_F(ChatServerCallTest, AFailedAddressLookupEndsTheCycleAndTheSend) {
    qeltest::ClosedPort closed;
    int refused = closed.Port();
    // Primary and secondary share the closed port, so both connections are refused and the client
    // has to fall back to the address lookup.
    SMSConst::MU_URL = SMSConst::MUS_URL = "127.0.0.1";
    SMSConst::MU_URL_PORT = SMSConst::MUS_URL_PORT = String(std::to_string(refused).c_str());
    // Any REST path answers 500, so the lookup gives no new address.
    emulator_->Behave("{\"path\": \"*\", \"status\": 500}");
    WithClient([&](ChatManager& client, chattest::Screen& screen, DbManager& db) {
        int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
        int msgNo = client.SendChatMessage(room, "nobody hears");
        std::string failed = "4100 " + std::to_string(room) + "," + std::to_string(msgNo) + ",-1";
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen.Saw(failed); })) << screen.All();
        EXPECT_EQ(client.GetProtocolState(), -1);
        EXPECT_FALSE(client.HasSocket());
        // The room is reported with 4115 as well as the failed send, although no connection was
        // made.
        EXPECT_TRUE(screen.Saw("4115 " + std::to_string(room)));
    });
    // The lookup was tried, but the failed cycle did not go on to a key fetch.
    EXPECT_NE(Seen().find("\"/prov\""), std::string::npos);
    EXPECT_EQ(Seen().find("\"/version\""), std::string::npos);
}

TEST_F(ChatServerCallTest, ASuccessfulAddressLookupReconnectsToTheNamedPrimary) {
    chattest::ChatServer server(Root());
    qeltest::ClosedPort closed;
    int refused = closed.Port();
    SMSConst::MU_URL = SMSConst::MUS_URL = "127.0.0.1";
    SMSConst::MU_URL_PORT = SMSConst::MUS_URL_PORT = String(std::to_string(refused).c_str());
    // The lookup names the chat emulator's real port as the primary for messages, the only address
    // in this test where a connection can succeed.
    Reply("/prov", "<prov><expdate>77</expdate><primary name='message' address='127.0.0.1' port='" +
                       std::to_string(server.port) + "'/></prov>");
    WithClient([&](ChatManager& client, chattest::Screen& screen, DbManager& db) {
        int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
        int msgNo = client.SendChatMessage(room, "after the lookup");
        std::string sent = "4100 " + std::to_string(room) + "," + std::to_string(msgNo) + ",0";
        // This wait has a longer limit, as the text has to get through two refused connections,
        // the lookup and a new connection first.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen.Saw(sent); }, std::chrono::seconds(30)))
            << screen.All();
    });
    EXPECT_NE(Seen().find("\"/prov\""), std::string::npos);
    // The port from the lookup has replaced the refused one in the shared slot.
    EXPECT_EQ(SMSConst::MU_URL_PORT.ToUtf8(), std::to_string(server.port));
    // A single opening request: the text was kept through the cycle and sent once.
    EXPECT_EQ(server.Records("r[\"type\"]"), "0");
}

}  // namespace
