// The chat room when its link misbehaves, end to end through the UI driver
// against the chat-server emulator: a link that goes silent is dropped and
// the next text and Send again go on a new one; a room whose first text
// gets no answer, a reset or half an answer takes input again at once; a
// read receipt without its reply keeps the text read; Send again of a text
// whose answer was cut goes with the same id. The faults come from the
// chat-server emulator's scripts and from the fault proxy between the room
// and the emulator.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../../../core/chat/tests/ChatTestFixture.h"
#include "ChatInfoBeans.h"
#include "ChatRoomFixture.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "QMRChatMessagePopup.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/FaultProxy.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

class ChattingViewLinkFaultTest : public chatroomtest::ChatRoomTest {
protected:
    // Types the text and taps Send; the new row's message number.
    static int Send(ChattingView& room, const char* text) {
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.Type(*room.GetInput(), String(text)), E_SUCCESS);
        EXPECT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
        ChatMessageInfoBean* last = room.GetMessageAt(room.GetItemCount() - 1);
        return last ? last->chatMsgNO : -1;
    }
    static int Row(ChattingView& room, int msgNo) {
        for (int i = 0; i < room.GetItemCount(); ++i)
            if (room.GetMessageAt(i)->chatMsgNO == msgNo) return i;
        return -1;
    }
    // The room's rows that carry the text.
    static int Shown(ChattingView& room, const char* text) {
        int n = 0;
        for (int i = 0; i < room.GetItemCount(); ++i) n += room.GetMessageAt(i)->message.ToUtf8() == text;
        return n;
    }
    static bool Spinning(ChattingView& room) {
        return room.GetHeader()->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) ==
               HEADER_ANIMATION_STATUS_PLAYING;
    }
    // The failed row's menu, opened from its retry mark: its rows.
    static std::string FailedMenu(ChattingView& room, int row) {
        EXPECT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room.GetList(), row, ChattingView::ELEMENT_RETRY), E_SUCCESS);
        QMRChatMessagePopup* popup = room.GetPopup();
        ListView* list = popup && popup->GetPopup() ? dynamic_cast<ListView*>(popup->GetPopup()->GetControl(0)) : nullptr;
        std::string rows;
        for (int i = 0; list && i < list->GetItemCount(); ++i) rows += list->GetRowItem(i, true)->GetText().ToUtf8() + ";";
        return rows;
    }
    // Send again from the failed row's menu (its rows in menu), tapped on
    // its text or at the row's left edge beside it; the row at the end after it.
    static int SendAgain(ChattingView& room, int row, std::string* menu = nullptr, bool onText = true) {
        const std::string rows = FailedMenu(room, row);
        if (menu) *menu = rows;
        if (rows.rfind("Send again;", 0) != 0) return -1;
        ListView* list = dynamic_cast<ListView*>(room.GetPopup()->GetPopup()->GetControl(0));
        EXPECT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 0, onText ? QMRChatMessagePopup::ELEMENT_SEND_AGAIN : -1),
                  E_SUCCESS);
        qeltest::RunLoopUntil([&] { return room.GetPopup() == nullptr; });
        return room.GetMessageAt(room.GetItemCount() - 1)->chatMsgNO;
    }
    // "msgid connection repeat" of each recorded text request carrying the text.
    static std::vector<std::string> Copies(const chattest::ChatServer& server, const char* text) {
        std::string lines = server.Records("m.get(\"msgid\"), r.get(\"connection\"), r.get(\"repeat\", False), "
                                           "m.get(\"chatmsg\")");
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < lines.size()) {
            std::size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            std::string line = lines.substr(start, end - start);
            const std::string suffix = std::string(" ") + text;
            if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(line.substr(0, line.size() - suffix.size()));
            start = end + 1;
        }
        return out;
    }
    static std::set<std::string> Ids(const std::vector<std::string>& copies) {
        std::set<std::string> ids;
        for (const std::string& copy : copies) ids.insert(copy.substr(0, copy.find(' ')));
        return ids;
    }
    // Send again on the failed row of the text: sent, shown once, and the
    // server holds one id of it; the copy sent again came on the connection
    // `connection`, a repeat when the first copy had reached the server.
    static void ExpectSentAgainOnce(ChattingView& room, DbManager& db, const chattest::ChatServer& server,
                                    int msgNo, const char* text, const std::string& connection, bool onText = true) {
        const std::size_t before = Copies(server, text).size();
        const int again = SendAgain(room, Row(room, msgNo), nullptr, onText);
        ASSERT_GT(again, 0);
        ASSERT_TRUE(WaitFor([&] { return Status(db, again) == "2"; }));
        EXPECT_EQ(Shown(room, text), 1);
        std::vector<std::string> copies = Copies(server, text);
        ASSERT_EQ(copies.size(), before + 1);
        EXPECT_EQ(Ids(copies).size(), 1u);
        EXPECT_EQ(copies.back().substr(copies.back().find(' ')),
                  " " + connection + (before > 0 ? " True" : " False"));
    }
    // The client's chat servers (primary and secondary) at the port.
    static void UsePort(int port) {
        SMSConst::MU_URL = SMSConst::MUS_URL = "127.0.0.1";
        SMSConst::MU_URL_PORT = SMSConst::MUS_URL_PORT = String(std::to_string(port).c_str());
    }
    // Bea's room with the session S7 on the port (the emulator's or the
    // proxy's), opened and admitted.
    static ChattingView* EnterRoomAt(DbManager& db, const chattest::ChatServer& server, int port) {
        int chat = db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
        db.UpdateChatSession(chat, String("S7"), String("127.0.0.1"), port);
        ChattingView* room = Open(chat);
        EXPECT_TRUE(WaitFor([&] { return room->IsInputEnabled() && server.Types().find('2') != std::string::npos; }));
        return room;
    }
};

// The link answers the room's admission and then nothing, while it stays
// open (the emulator's script; the proxy's "silent existing", which passes
// nothing more on the open link); a new connection is answered.
TEST_F(ChattingViewLinkFaultTest, ALinkGoneSilentIsDroppedAndTheNextTextAndSendAgainGoOnANewOne) {
    for (bool proxied : {false, true}) {
        SCOPED_TRACE(proxied ? "through the fault proxy" : "the emulator's script");
        const std::string folder = Root() + (proxied ? "/proxied" : "/scripted");
        std::filesystem::create_directories(folder);
        chattest::ChatServer server(folder, proxied ? "" : "{\"silent_from\": {\"1\": 1}}");
        qeltest::FaultProxy proxy(server.port);
        const int port = proxied ? proxy.Port() : server.port;
        UsePort(port);
        WithStore([&](DbManager& db) {
            ChattingView* room = EnterRoomAt(db, server, port);
            if (proxied) ASSERT_TRUE(proxy.Mode("silent existing"));
            qeltest::ManualClock clock;
            const int lost = Send(*room, "lost");
            if (proxied)
                ASSERT_TRUE(proxy.WaitRequests(2));
            else
                ASSERT_TRUE(WaitFor([&] { return Copies(server, "lost").size() == 1; }));
            clock.Advance(std::chrono::seconds(19));
            qeltest::RunLoopFor(std::chrono::milliseconds(50));
            EXPECT_EQ(Status(db, lost), "1");
            // Within 25 s of the send: failed, and the silent link is gone.
            clock.Advance(std::chrono::seconds(3));
            ASSERT_TRUE(WaitFor([&] { return Row(*room, lost) >= 0 && room->GetMessageAt(Row(*room, lost))->status == 4; }));
            EXPECT_FALSE(room->IsSending(lost));
            ASSERT_TRUE(WaitFor([&] { return !server.Open(0) && (!proxied || proxy.Stats().open == 0); }));
            if (proxied) ASSERT_TRUE(proxy.Mode("pass"));
            // The next text, in the same room: a new link, delivered once.
            const int next = Send(*room, "next");
            ASSERT_TRUE(WaitFor([&] { return Status(db, next) == "2"; }));
            std::vector<std::string> copies = Copies(server, "next");
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].substr(copies[0].find(' ')), " 2 False");
            // Send again on the failed one: its id, once at the server; the
            // room shows it once, sent.
            ExpectSentAgainOnce(*room, db, server, lost, "lost", "2");
            EXPECT_EQ(server.Accepted(0), 2);
            if (proxied) EXPECT_EQ(proxy.Stats().connectionsTotal, 2);
            Png(proxied ? "silent-link-proxied" : "silent-link");
        });
    }
}

// A new room's first text meets each fault: 21 s after the send the room
// waits no more (spinner off, title shown, Send enabled, Send again on the
// failed row, which goes), and the next text goes once.
TEST_F(ChattingViewLinkFaultTest, ARoomWhoseFirstTextFailsTakesInputAgain) {
    struct Case {
        const char* name;
        const char* answer;   // the script's answer to the InitChatRequest, or null
        const char* proxy;    // else the proxy's mode for it
    };
    const Case cases[] = {
        {"no answer", "\"silent\"", nullptr},
        {"the link reset", "\"reset\"", nullptr},
        {"the answer cut half-way",
         "[{\"type\": 1, \"message\": {\"msgid\": \"$msgid\", \"sessionid\": \"S9\", \"result\": {\"resultcode\": 1000}}, "
         "\"cut\": 30}]",
         nullptr},
        {"the proxy holds it", nullptr, "hold"},
        {"the proxy resets the link", nullptr, "reset"},
        {"the proxy cuts the answer half-way", nullptr, "cut 30"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Root() + "/case" + std::to_string(++index);
        std::filesystem::create_directories(folder);
        chattest::ChatServer server(folder, c.answer ? std::string("{\"replies\": {\"0\": [") + c.answer + "]}}" : "");
        qeltest::FaultProxy proxy(server.port);
        UsePort(c.proxy ? proxy.Port() : server.port);
        if (c.proxy) ASSERT_TRUE(proxy.Next(1, c.proxy));
        WithStore([&](DbManager& db) {
            ChattingView* room = Open(db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"))));
            qeltest::ManualClock clock;
            const int first = Send(*room, "first");
            EXPECT_TRUE(Spinning(*room));
            EXPECT_FALSE(room->IsInputEnabled());
            ASSERT_TRUE(WaitFor([&] { return Copies(server, "first").size() == 1; }));
            clock.Advance(std::chrono::seconds(21));
            ASSERT_TRUE(WaitFor([&] { return room->IsInputEnabled(); }));
            EXPECT_FALSE(Spinning(*room));
            EXPECT_EQ(room->GetHeaderTitle().ToUtf8(), "Bea");
            ASSERT_TRUE(WaitFor([&] { return Status(db, first) == "4"; }));
            EXPECT_EQ(room->GetMessageAt(Row(*room, first))->status, 4);
            std::string menu;
            const int again = SendAgain(*room, Row(*room, first), &menu);
            EXPECT_EQ(menu, "Send again;Send via message;Delete;");
            ASSERT_GT(again, 0);
            ASSERT_TRUE(WaitFor([&] { return Status(db, again) == "2"; }));
            EXPECT_EQ(Shown(*room, "first"), 1);
            EXPECT_EQ(Ids(Copies(server, "first")).size(), 1u);
            ASSERT_EQ(Qel::Ui::UiDriver().Type(*room->GetInput(), String("second")), E_SUCCESS);
            EXPECT_TRUE(room->GetSendButton()->IsEnabled());
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(String("SendButton")), E_SUCCESS);
            const int second = room->GetMessageAt(room->GetItemCount() - 1)->chatMsgNO;
            ASSERT_TRUE(WaitFor([&] { return Status(db, second) == "2"; }));
            EXPECT_EQ(Copies(server, "second").size(), 1u);
            EXPECT_TRUE(room->IsInputEnabled());
            Png(std::string("first-text-") + std::to_string(index));
        });
        if (c.proxy) EXPECT_EQ(proxy.Stats().Requests(std::string(c.proxy).substr(0, std::string(c.proxy).find(' '))), 1);
    }
}

// A room whose idle link the server closed: the next text goes out on a
// new link, whose answer is cut, reset or held, or the new link is refused.
// The text fails, and the room takes input again without waiting for any
// other time-out (a held answer at its reply time): the title shows, a text
// typed meanwhile can be sent and goes once, and the failed row offers Send
// again, which goes once with the first copy's id.
TEST_F(ChattingViewLinkFaultTest, ATextFailedOnAReopenedLinkGivesTheRoomItsInputBack) {
    struct Case {
        const char* name;
        const char* mode;   // the proxy's, for the new link's first request (refuse: the link)
        bool reaches;       // whether the text reaches the server
    };
    const Case cases[] = {
        {"the answer cut half-way", "cut 30", true},
        {"the link reset as the answer comes", "reset", true},
        {"the answer held", "hold", true},
        {"the new link refused", "refuse", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Root() + "/reopened" + std::to_string(++index);
        std::filesystem::create_directories(folder);
        chattest::ChatServer server(folder);
        qeltest::FaultProxy proxy(server.port);
        UsePort(proxy.Port());
        WithStore([&](DbManager& db) {
            ChattingView* room = EnterRoomAt(db, server, proxy.Port());
            // The server closes the idle link while the user stays in the room.
            ASSERT_TRUE(server.CloseConnection(0));
            ASSERT_TRUE(WaitFor([&] { return !room->GetChatManager()->HasSocket(); }));
            EXPECT_TRUE(room->IsInputEnabled());
            ASSERT_TRUE(proxy.Next(1, c.mode));
            qeltest::ManualClock clock;
            const int lost = Send(*room, "lost");
            ASSERT_EQ(Qel::Ui::UiDriver().Type(*room->GetInput(), String("typed")), E_SUCCESS);
            if (c.reaches) ASSERT_TRUE(WaitFor([&] { return Copies(server, "lost").size() == 1; }));
            if (std::string(c.mode) == "hold") {
                qeltest::RunLoopFor(std::chrono::milliseconds(100));
                EXPECT_EQ(Status(db, lost), "1");
                clock.Advance(std::chrono::seconds(21));
            }
            // No other time runs out: the failure gives the input back.
            ASSERT_TRUE(WaitFor([&] { return Status(db, lost) == "4"; }));
            ASSERT_TRUE(WaitFor([&] { return room->IsInputEnabled(); }));
            EXPECT_FALSE(Spinning(*room));
            EXPECT_EQ(room->GetHeaderTitle().ToUtf8(), "Bea");
            EXPECT_EQ(room->GetMessageAt(Row(*room, lost))->status, 4);
            EXPECT_TRUE(room->GetSendButton()->IsEnabled());
            Png(std::string("reopened-failed-") + std::to_string(index));
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(String("SendButton")), E_SUCCESS);
            const int typed = room->GetMessageAt(room->GetItemCount() - 1)->chatMsgNO;
            ASSERT_TRUE(WaitFor([&] { return Status(db, typed) == "2"; }));
            EXPECT_EQ(Copies(server, "typed").size(), 1u);
            EXPECT_TRUE(room->IsInputEnabled());
            // Send again is offered and goes on the open link.
            ExpectSentAgainOnce(*room, db, server, lost, "lost", std::to_string(server.Accepted(0)));
        });
        const std::string taken = std::string(c.mode).substr(0, std::string(c.mode).find(' '));
        if (std::string(c.mode) == "refuse") EXPECT_EQ(proxy.Stats().Connections("refuse"), 1);
        else EXPECT_EQ(proxy.Stats().Requests(taken), 1);
    }
}

// A room with a session is admitted again as it opens; the admission's
// answer is held or its link reset: the room waits no longer than the reply
// time (a held answer) and takes input again, and the next text goes once.
TEST_F(ChattingViewLinkFaultTest, ARoomWhoseAdmissionIsNotAnsweredTakesInputAgain) {
    int index = 0;
    for (const char* mode : {"hold", "reset"}) {
        SCOPED_TRACE(mode);
        const std::string folder = Root() + "/opening" + std::to_string(++index);
        std::filesystem::create_directories(folder);
        chattest::ChatServer server(folder);
        qeltest::FaultProxy proxy(server.port);
        UsePort(proxy.Port());
        ASSERT_TRUE(proxy.Next(1, mode));
        WithStore([&](DbManager& db) {
            int chat = db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
            db.UpdateChatSession(chat, String("S7"), String("127.0.0.1"), proxy.Port());
            qeltest::ManualClock clock;
            ChattingView* room = Open(chat);
            ASSERT_TRUE(WaitFor([&] { return proxy.Stats().requestsTotal >= 1; }));
            if (std::string(mode) == "hold") {
                qeltest::RunLoopFor(std::chrono::milliseconds(100));
                EXPECT_FALSE(room->IsInputEnabled());
                clock.Advance(std::chrono::seconds(21));
            }
            ASSERT_TRUE(WaitFor([&] { return room->IsInputEnabled(); }));
            EXPECT_FALSE(Spinning(*room));
            EXPECT_EQ(room->GetHeaderTitle().ToUtf8(), "Bea");
            const int next = Send(*room, "after");
            ASSERT_TRUE(WaitFor([&] { return Status(db, next) == "2"; }));
            EXPECT_EQ(Copies(server, "after").size(), 1u);
        });
        EXPECT_EQ(proxy.Stats().Requests(mode), 1);
    }
}

// A receipt that names a text before (or instead of) its reply: read at
// once and still read 25 s later, never marked failed, at the server once;
// for a room's first text and a later one.
TEST_F(ChattingViewLinkFaultTest, AReceiptEndsTheReplyWaitAndTheTextStaysRead) {
    const std::string receipt =
        "{\"type\": 10, \"message\": {\"answerbackitems\": [{\"receiver\": \"b1\", \"msgid\": \"$msgid\"}]}}";
    struct Case {
        const char* name;
        std::string after;   // what follows the receipt, %d the reply's type
    };
    const Case kinds[] = {
        {"a receipt without a reply", ""},
        {"a receipt before a cut reply",
         ", {\"type\": %d, \"message\": {\"msgid\": \"$msgid\", \"sessionid\": \"S9\", \"result\": {\"resultcode\": "
         "1000}}, \"cut\": 30}"},
        {"a receipt before a reply naming another text",
         ", {\"type\": %d, \"message\": {\"msgid\": 77, \"sessionid\": \"S9\", \"result\": {\"resultcode\": 1000}}}"},
    };
    int index = 0;
    for (bool firstText : {false, true}) {
        for (const Case& c : kinds) {
            SCOPED_TRACE(std::string(c.name) + (firstText ? " (first text)" : " (later text)"));
            const std::string folder = Root() + "/case" + std::to_string(++index);
            std::filesystem::create_directories(folder);
            std::string after = c.after;
            if (std::size_t at = after.find("%d"); at != std::string::npos) after.replace(at, 2, firstText ? "1" : "5");
            chattest::ChatServer server(folder, std::string("{\"replies\": {\"") + (firstText ? "0" : "4") + "\": [[" +
                                                    receipt + after + "]]}}");
            UseServer(server);
            WithStore([&](DbManager& db) {
                ChattingView* room =
                    firstText ? Open(db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"))))
                              : EnterBeasRoom(db, server);
                qeltest::ManualClock clock;
                const int text = Send(*room, "seen");
                ASSERT_TRUE(WaitFor([&] { return Row(*room, text) >= 0 && room->GetMessageAt(Row(*room, text))->status == 3; }));
                EXPECT_EQ(Status(db, text), "3");
                EXPECT_FALSE(room->IsSending(text));
                EXPECT_TRUE(room->IsInputEnabled());
                clock.Advance(std::chrono::seconds(25));
                qeltest::RunLoopFor(std::chrono::milliseconds(200));
                EXPECT_EQ(Status(db, text), "3");
                EXPECT_EQ(room->GetMessageAt(Row(*room, text))->status, 3);
                EXPECT_FALSE(ChattingViewLinkFaultTest::Has(Elements(*room, Row(*room, text)), ChattingView::ELEMENT_RETRY));
                EXPECT_EQ(Copies(server, "seen").size(), 1u);
            });
        }
    }
}

// The answer to a text is cut half-way (by the emulator's script, by the
// proxy): it fails, and Send again goes with its id; the room shows the
// text once and the server holds one id.
TEST_F(ChattingViewLinkFaultTest, SendAgainOfATextWhoseAnswerWasCutKeepsItsId) {
    for (bool proxied : {false, true}) {
        SCOPED_TRACE(proxied ? "through the fault proxy" : "the emulator's script");
        const std::string folder = Root() + (proxied ? "/proxied" : "/scripted");
        std::filesystem::create_directories(folder);
        chattest::ChatServer server(
            folder, proxied ? ""
                            : "{\"replies\": {\"4\": [[{\"type\": 5, \"message\": {\"msgid\": \"$msgid\", \"sessionid\": "
                              "\"S7\", \"result\": {\"resultcode\": 1000}}, \"cut\": 30}]]}}");
        qeltest::FaultProxy proxy(server.port);
        const int port = proxied ? proxy.Port() : server.port;
        UsePort(port);
        WithStore([&](DbManager& db) {
            ChattingView* room = EnterRoomAt(db, server, port);
            if (proxied) ASSERT_TRUE(proxy.Next(1, "cut 30"));
            const int cut = Send(*room, "maybe");
            ASSERT_TRUE(WaitFor([&] { return Row(*room, cut) >= 0 && room->GetMessageAt(Row(*room, cut))->status == 4; }));
            // The cut closed the first link: the copy goes on the second
            // (Send again tapped on its text, then beside it at the row's edge).
            ExpectSentAgainOnce(*room, db, server, cut, "maybe", "2", !proxied);
        });
        if (proxied) EXPECT_EQ(proxy.Stats().Requests("cut"), 1);
    }
}

}  // namespace
