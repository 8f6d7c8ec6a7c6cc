// The chat room end to end through the UI driver against the chat-server
// emulator: opening a room of each type (header, admission, a blocked
// buddy), sending a text through its states (sending, sent, read by the
// receipt, failed on silence, failed after leaving), receiving, the more
// and message menus; and tables for date separators (days, the boundary,
// daylight saving) and bubble geometry. Screens are saved as PNG artifacts.
#include <memory>
#include <string>
#include <vector>

#include "../../../core/chat/tests/ChatTestFixture.h"
#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "ChatInfoBeans.h"
#include "ChatRoomFixture.h"
#include "ChatRoomInfo.h"
#include "ChattingView.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "InitConst.h"
#include "MediaFormFixture.h"
#include "QMRSystemUtil.h"
#include "Qel/Host/HostClock.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Ui/Clipboard.h"
#include "Qel/Ui/ClipboardItem.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/UiDriver.h"
#include "SMSConst.h"
#include "TurnCheck.h"

using Qel::Base::DateTime;
using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

// Drives real room forms and then compares four records of the same event: the rows of the room's
// model, the elements drawn in the list, the status in the store and what the server emulator
// received. A test that needs a room creates the server first, points the client at it with
// UseServer, then works inside WithStore, where buddies and chats are seeded before the room is
// opened. Sending and receiving finish later on the event loop, so their results are awaited with
// WaitFor. The date separators and the bubble size tables need no server and call ChattingView
// directly. The class adds nothing to its base, which supplies Open, Leave, Elements and Status.
class ChattingViewTest : public chatroomtest::ChatRoomTest {};

TEST_F(ChattingViewTest, EachKindOfRoomShowsItsHeader) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        int cy = db.InsertBuddyInfoForNonBuddy(String("c1"), String("Cy"));
        int dan = db.InsertBuddyInfoForNonBuddy(String("d1"), String("Dan"));
        // Several buddies are handed over as their numbers joined by commas, such as "1,2,3".
        String three((std::to_string(bea) + "," + std::to_string(cy) + "," + std::to_string(dan)).c_str());
        // Only the end of the description is compared, so the names before the count do not
        // matter. The group's count is one more than the buddies given, (4) for three, while the
        // broadcast room below counts just the three.
        struct Case {
            int chatNo;
            const char* title;
            const char* descriptionEnd;
        } cases[] = {
            {db.StartChat(bea), "Bea", ""},
            {db.StartGroupChat(three), "Group chat", " (4)"},
        };
        // A broadcast room's header, without entering it (entering asks the
        // REST server for its receipts).
        {
            ChattingView broadcast;
            ASSERT_EQ(broadcast.Init(db.StartBroadcastChat(three)), E_SUCCESS);
            // This form is initialised but never pushed, so the title is filled in by a direct
            // call.
            broadcast.UpdateChatTitle(1, false, true);
            EXPECT_EQ(broadcast.GetHeaderTitle().ToUtf8(), "Broadcast chat");
            // The count " (3)" is four characters long, so the last four are cut out and compared.
            EXPECT_EQ(broadcast.GetHeaderDescription().ToUtf8().substr(broadcast.GetHeaderDescription().ToUtf8().size() - 4),
                      " (3)");
        }
        for (const Case& c : cases) {
            ASSERT_GT(c.chatNo, 0);
            ChattingView* room = Open(c.chatNo);
            EXPECT_EQ(room->GetHeaderTitle().ToUtf8(), c.title) << c.chatNo;
            std::string description = room->GetHeaderDescription().ToUtf8();
            // The length is tested before the subtraction, which would wrap round for a
            // description shorter than the expected end. An empty expected end matches whatever
            // the description is.
            EXPECT_TRUE(description.size() >= strlen(c.descriptionEnd) &&
                        description.compare(description.size() - strlen(c.descriptionEnd), std::string::npos,
                                            c.descriptionEnd) == 0)
                << description;
            EXPECT_TRUE(room->IsInputEnabled());
            EXPECT_FALSE(room->GetSendButton()->IsEnabled());   // nothing typed yet
            if (c.chatNo == cases[1].chatNo) {
                // A room without a title shows the no-buddies text as its name.
                room->GetRoom()->roomBean->title = String();
                // The title was blanked in the room's bean only. The header takes it up when it is
                // built again by this call, and both the form's own text and the header control
                // must then agree.
                room->UpdateChatTitle(1, false, true);
                EXPECT_EQ(room->GetHeaderDescription().ToUtf8(), "No buddies (4)");
                EXPECT_EQ(room->GetHeader()->GetDescriptionText().ToUtf8(), "No buddies (4)");
            }
            Leave(room);
        }
        // Names too long for the header's line: shortened, the count kept.
        String many;
        for (const char* id : {"e1", "f1", "g1", "h1"}) {
            int no = db.InsertBuddyInfoForNonBuddy(String(id), String("Bartholomew Featherstonehaugh"));
            // The comma is left out while the list is still empty, so it never begins with one.
            many += (many.IsEmpty() ? String() : String(",")) + String(std::to_string(no).c_str());
        }
        // Four buddies make a count of (5). The room has to stay open until the screen has been
        // checked, so it is left last.
        ChattingView* crowded = Open(db.StartGroupChat(many));
        const std::string description = crowded->GetHeaderDescription().ToUtf8();
        EXPECT_EQ(description.substr(description.size() - 4), " (5)") << description;
        Qel::Ui::UiDriver driver;
        qeltest::ExpectScreenReadable(driver, "a group room of long names");
        Leave(crowded);
    });
}

TEST_F(ChattingViewTest, ARoomOfABlockedBuddyShowsTheNoticeAndIsNotEntered) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        // The watcher has to exist before the room opens, because the notice comes up as part of
        // opening.
        parlotest::BoxWatcher boxes;
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        int chat = db.StartChat(bea);
        // The room gets a session on this very server, so a request for admission would arrive
        // here. Without it the empty list of requests at the end would prove nothing.
        db.UpdateChatSession(chat, String("S7"), String("127.0.0.1"), server.port);
        // The block goes into the store before Open, since the room decides on entry whether its
        // input is enabled.
        ASSERT_EQ(db.BlockBuddy(bea, false), E_SUCCESS);
        ChattingView* room = Open(chat);
        EXPECT_FALSE(room->IsInputEnabled());
        ASSERT_TRUE(WaitFor([&] { return !boxes.boxes.empty(); }));
        // Waiting for the first box cannot show that no other follows, so the loop runs on for a
        // moment and then the exact number is checked.
        qeltest::RunLoopFor(std::chrono::milliseconds(300));   // no second box
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // A recorded box is one line with bars between its parts: an empty first part, the text,
        // and a number, 0 here and 3000 for the boxes of SendViaMessage.
        EXPECT_EQ(boxes.boxes[0], "|Messages cannot be sent to Bea, who is blocked.|0");
        // Typing enables nothing while the buddy is blocked.
        Qel::Ui::UiDriver driver;
        driver.Type(*room->GetInput(), String("hi"));
        EXPECT_FALSE(room->GetSendButton()->IsEnabled());
    });
    EXPECT_EQ(server.Types(), "");   // no admission asked for
}

TEST_F(ChattingViewTest, ATextGoesFromSendingToSentToRead) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        // The chat gets no session here, unlike the seeded rooms, so the first text also has to
        // open one.
        const int chat = db.StartChat(bea);
        ChattingView* room = Open(chat);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*room->GetInput(), String("hello")), E_SUCCESS);
        EXPECT_TRUE(room->GetSendButton()->IsEnabled());
        // The label holds what may still be typed: 2000 less the 5 characters of "hello".
        EXPECT_EQ(room->GetCountLabel()->GetText().ToUtf8(), "1995");
        EXPECT_FALSE(room->GetCountLabel()->GetShowState());   // only from the second line on
        ASSERT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
        EXPECT_TRUE(room->GetInput()->GetText().IsEmpty());
        EXPECT_FALSE(room->GetSendButton()->IsEnabled());
        // The text alone, animated while it waits: a message still sending
        // starts no day.
        ASSERT_EQ(room->GetItemCount(), 1);
        // The number is kept because the row will move: the text stands in row 0 now and in row 1
        // once the day's separator comes in above it.
        const int msgNo = room->GetMessageAt(0)->chatMsgNO;
        EXPECT_EQ(room->GetMessageAt(0)->msgType, 0);
        EXPECT_TRUE(room->IsSending(msgNo));
        // Elements tells which parts the row is drawn with. The sending mark and the time exclude
        // each other here: the first stands while the text waits, the second once it is sent.
        std::vector<int> sending = Elements(*room, 0);
        EXPECT_TRUE(Has(sending, ChattingView::ELEMENT_SENDING));
        EXPECT_FALSE(Has(sending, ChattingView::ELEMENT_TIME));
        Png("sending");
        // Sent: the list is reloaded with the day's separator above it.
        ASSERT_TRUE(WaitFor([&] { return room->GetItemCount() == 2 && room->GetMessageAt(1)->status == 2; }));
        EXPECT_EQ(room->GetMessageAt(0)->msgType, 13);
        EXPECT_FALSE(room->IsSending(msgNo));
        std::vector<int> sent = Elements(*room, 1);
        EXPECT_TRUE(Has(sent, ChattingView::ELEMENT_TIME));
        EXPECT_FALSE(Has(sent, ChattingView::ELEMENT_SENDING));
        EXPECT_EQ(Status(db, msgNo), "2");
        // The day, the text, its time and its count "(1)" all read.
        qeltest::ExpectScreenReadable(driver, "a sent text");
        // The receipt marks it read, in the row only (the client wrote the store).
        const long long id = db.GetMsgID(msgNo);
        ASSERT_TRUE(server.Push("[{\"type\": 10, \"message\": {\"answerbackitems\": [{\"receiver\": \"b1\", \"msgid\": " +
                                std::to_string(id) + "}]}}]"));
        ASSERT_TRUE(WaitFor([&] { return room->GetMessageAt(1)->status == 3; }));
        // The text had one receiver, so a single answer takes the count from 1 to 0.
        EXPECT_EQ(room->GetMessageAt(1)->unansweredCount, 0);
        Png("read");
        // Back keeps what is typed for the next visit.
        ASSERT_EQ(driver.Type(*room->GetInput(), String("draft")), E_SUCCESS);
        Leave(room);
        // Open returns the form to use from here on; the pointer from before Leave is not used
        // again.
        room = Open(chat);
        EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), "draft");
        EXPECT_TRUE(room->GetSendButton()->IsEnabled());
    });
    EXPECT_EQ(server.Records("m.get(\"chatmsg\")").substr(0, 5), "hello");
}

// The hardware back key, upright and turned: the keypad over the room and
// the emoticon picker close first and the room stays, with what is typed;
// then the key leaves the room for the screen the header's back button
// leads to, the text kept as a draft.
TEST_F(ChattingViewTest, TheBackKeyLeavesTheRoomAsTheHeadersBackButtonDoes) {
    // Each pass has its own server folder and starts from an empty database, so the two do not
    // influence each other.
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "upright");
        chattest::ChatServer server(CaseFolder(turned ? "turned" : "upright"));
        UseServer(server);
        WithStore([&](DbManager& db) {
            Qel::Ui::UiDriver driver;
            ChattingView* room = EnterBeasRoom(db, server);
            // The phone is turned before anything is typed, so in the second pass the keypad opens
            // in landscape.
            if (turned) ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
            ASSERT_EQ(driver.Type(*room->GetInput(), String("on my way")), E_SUCCESS);
            ASSERT_TRUE(room->GetInput()->IsKeypadOpen());
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            EXPECT_FALSE(room->GetInput()->IsKeypadOpen());
            EXPECT_EQ(Current(), "CHATTING");
            room->OnActionPerformed(*room, ChattingView::ACTION_EMOTICON);
            // The picker opens and closes with a delay, so its presence is awaited. The back key
            // must find it open, or it would leave the room instead.
            ASSERT_TRUE(WaitFor([&] { return room->GetPopup() != nullptr; }));
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            EXPECT_TRUE(WaitFor([&] { return room->GetPopup() == nullptr; }));
            EXPECT_EQ(Current(), "CHATTING");
            // The number is read while the form is still current, because the next press leaves
            // the room and the number is needed to open it again.
            const int chat = room->GetChatNo();
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(WaitFor([&] { return Current() != "CHATTING"; }));
            // The screen reached by the key is remembered, then the same room is opened once more
            // and left by the header's button. Comparing the two names checks that both ways lead
            // to the same place without fixing which screen that is.
            const std::string byKey = Current();
            room = Open(chat);
            EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), "on my way");
            Leave(room);   // the header's back button
            EXPECT_EQ(Current(), byKey);
            // The phone is put upright again, so the tests that follow do not start in landscape.
            if (turned) driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
        });
        // The file is removed only after DBDestruct. With it gone the second pass cannot find Bea,
        // her room or its messages from the first.
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
}

// A room without messages is dropped when left, unless something is typed
// in it: the draft and its room wait for the next visit.
TEST_F(ChattingViewTest, ADraftKeepsARoomWithoutMessages) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        const int chat = db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
        ChattingView* room = Open(chat);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*room->GetInput(), String("see you at 8")), E_SUCCESS);
        Leave(room);
        // The query runs anew on each call, so the same lambda shows the room's row kept after the
        // first visit and dropped after the second.
        auto rooms = [&] { return chatscreenQuery(db, "SELECT count(*) FROM CHAT_SESSION WHERE chatNO = " + std::to_string(chat)); };
        EXPECT_EQ(rooms(), "1");
        room = Open(chat);
        EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), "see you at 8");
        // Emptying the input takes away the one thing that kept this room, so the next Leave drops
        // it.
        room->GetInput()->SetText(String());
        Leave(room);
        EXPECT_EQ(rooms(), "0");   // nothing typed, nothing sent: gone
    });
    // Opening, typing and leaving send nothing to the server.
    EXPECT_EQ(server.Types(), "");
}

TEST_F(ChattingViewTest, ATextFailsOnSilenceAndWhenTheRoomIsLeftBeforeTheAnswer) {
    // This server takes requests and answers none of them, so a text can end only by leaving the
    // room or by the client giving up.
    chattest::ChatServer server(Root(), "", "silent");
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        int chat = db.StartChat(bea);
        ChattingView* room = Open(chat);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*room->GetInput(), String("anyone?")), E_SUCCESS);
        ASSERT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
        ASSERT_EQ(room->GetItemCount(), 1);
        // The number has to be read before the room is left, since afterwards the message can be
        // followed only in the store.
        const int msgNo = room->GetMessageAt(0)->chatMsgNO;
        // Leaving while it waits stores it as failed.
        Leave(room);
        // The failed status is written after Leave has returned, so the store is polled until it
        // shows 4.
        ASSERT_TRUE(WaitFor([&] { return Status(db, msgNo) == "4"; }));
        // Open again: shown failed, with the retry button on an own message.
        room = Open(chat);
        ASSERT_EQ(room->GetItemCount(), 1);   // a failed message starts no day either
        EXPECT_EQ(room->GetMessageAt(0)->status, 4);
        std::vector<int> failed = Elements(*room, 0);
        EXPECT_TRUE(Has(failed, ChattingView::ELEMENT_STATE));
        EXPECT_TRUE(Has(failed, ChattingView::ELEMENT_RETRY));
        Png("failed");
        // A second text meets silence: the client gives up, the row fails.
        ASSERT_EQ(driver.Type(*room->GetInput(), String("still there?")), E_SUCCESS);
        ASSERT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
        ChatMessageInfoBean* second = room->GetMessageAt(room->GetItemCount() - 1);
        // The number is kept rather than the pointer, because a reload of the list may replace the
        // beans.
        const int secondNo = second->chatMsgNO;
        // The client measures its wait for an answer by this clock. Every poll below moves it on
        // five seconds, so the limit is passed quickly and the test need not know how long it is.
        Qel::Host::HostClock::UseManual();
        ASSERT_TRUE(WaitFor([&] {
            Qel::Host::HostClock::Advance(std::chrono::seconds(5));
            // The last row is worked out afresh on each poll, and its message number is checked
            // before its status, so another row cannot be mistaken for this text.
            int row = room->GetItemCount() - 1;
            return room->GetMessageAt(row)->chatMsgNO == secondNo && room->GetMessageAt(row)->status == 4;
        }, 60));
        EXPECT_FALSE(room->IsSending(secondNo));
    });
}

TEST_F(ChattingViewTest, ReceivedTextsArriveWithTheirDaysAndTheMenusAct) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        // The room is entered before the push, which names the session S7 and must reach a client
        // already connected to it.
        ChattingView* room = EnterBeasRoom(db, server);
        // Builds one inbox entry as JSON. The text goes in as it is, so it must not hold a quote
        // or a backslash.
        auto message = [](int id, long long time, const std::string& text) {
            return "{\"sender\": \"b1\", \"receivers\": [\"491700000001\"], \"msgid\": " + std::to_string(id) +
                   ", \"senttime\": " + std::to_string(time) + ", \"chatmsg\": \"" + text +
                   "\", \"msgtype\": 0, \"chattype\": 0}";
        };
        // The second message is sent 86400000 ms later, exactly 24 hours, so it falls on 2 March
        // at the same local time and needs a separator of its own.
        const long long day1 = 1772359200000LL;   // 2026-03-01 10:00 UTC
        ASSERT_TRUE(server.Push("[{\"type\": 6, \"message\": {\"sessionid\": \"S7\", \"chattype\": 0, "
                                "\"hasmoreresult\": false, \"inboxmessage\": [" +
                                message(1, day1, "morning [^^]") + "," + message(2, day1 + 86400000LL, "next day") +
                                "]}}]"));
        // The count is tested first, so the last row is never asked of a list too short to have
        // it.
        ASSERT_TRUE(WaitFor([&] {
            int n = room->GetItemCount();
            return n >= 2 && room->GetMessageAt(n - 1)->message.ToUtf8() == "next day";
        })) << room->GetItemCount();
        int separators = 0;
        // Each comparison adds 1 for a separator row, type 13, and 0 for a message.
        for (int row = 0; row < room->GetItemCount(); ++row) separators += room->GetMessageAt(row)->msgType == 13;
        EXPECT_EQ(separators, 2);
        std::vector<int> received = Elements(*room, room->GetItemCount() - 1);
        for (int id : {7421, 7422, 7425, 7428, 7429, 7435}) EXPECT_TRUE(Has(received, id)) << id;
        Png("received");
        // The more menu while the room is ready.
        Qel::Ui::UiDriver driver;
        room->OnActionPerformed(*room, ChatBase::ACTION_MORE);
        ContextMenu* more = room->GetMoreMenu();
        ASSERT_NE(more, nullptr);
        std::vector<int> actions;
        for (int i = 0; i < more->GetItemCount(); ++i) actions.push_back(more->GetItemActionIdAt(i));
        // Comparing whole vectors checks the order of the entries as well as their presence.
        EXPECT_EQ(actions, (std::vector<int>{7450, 7441, 7442, 7443, 7446}));
        // Each menu is hidden before the next is opened, so that two never stand over the room at
        // once.
        more->SetShowState(false);
        // Busy: only Delete.
        room->SetTitleLoading(true);
        room->OnActionPerformed(*room, ChatBase::ACTION_MORE);
        // The menu is asked for again instead of using the earlier pointer, since each opening
        // makes its entries from the state of the room: five when ready, one when busy.
        ASSERT_EQ(room->GetMoreMenu()->GetItemCount(), 1);
        EXPECT_EQ(room->GetMoreMenu()->GetItemActionIdAt(0), 7443);
        room->GetMoreMenu()->SetShowState(false);
        room->SetTitleLoading(false);
        // Copy the last text, then delete it: the day's separator goes too.
        const int last = room->GetItemCount() - 1;
        room->SelectedMessageContextMenu(Qel::Graphics::Point(100, 300), last);
        ASSERT_NE(room->GetMessageMenu(), nullptr);
        EXPECT_EQ(room->GetMessageMenu()->GetItemCount(), 2);
        room->GetMessageMenu()->SetShowState(false);
        room->SetClipBoard(last);
        // The item retrieved belongs to the caller, hence the unique_ptr.
        std::unique_ptr<Qel::Ui::ClipboardItem> copied(
            Qel::Ui::Clipboard::GetInstance()->RetrieveLatestItemN(Qel::Ui::CLIPBOARD_DATA_TYPE_TEXT));
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(static_cast<String*>(copied->GetData())->ToUtf8(), "next day");
        const int before = room->GetItemCount();
        ASSERT_EQ(room->DeleteOneMessage(last, true, true), E_SUCCESS);
        // Two rows go for one message. The list ended in separator, "morning", separator, "next
        // day", and the last separator has no message left under it, so "morning" becomes the last
        // row.
        EXPECT_EQ(room->GetItemCount(), before - 2);
        EXPECT_EQ(room->GetMessageAt(room->GetItemCount() - 1)->message.ToUtf8(), "morning [^^]");
    });
}

TEST_F(ChattingViewTest, DateSeparatorsFollowLocalDays) {
    // SetValue stops at minutes here, so the millisecond that decides the boundary case is added
    // afterwards.
    auto at = [](int y, int mo, int d, int h, int mi, int ms = 0) {
        DateTime t;
        t.SetValue(y, mo, d, h, mi);
        t.AddMilliseconds(ms);
        return t;
    };
    // What matters to a separator is the time, who sent the message and its status: own messages
    // still sending (1) or failed (4) are passed over.
    struct Row {
        DateTime time;
        bool received;
        int status;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int separators;
    };
    // A day ends just after midnight: a message exactly 24 hours after 00:00 still belongs to the
    // earlier day, and one a millisecond later starts the next. Elapsed time alone does not
    // decide: in the last case only four hours on the clock separate the rows, yet midnight lies
    // between them, so two separators are wanted.
    const Case cases[] = {
        {"three days", {{at(2026, 3, 1, 9, 0), true, 0}, {at(2026, 3, 2, 9, 0), true, 0}, {at(2026, 3, 3, 9, 0), false, 3}},
         3},
        {"exactly a day after midnight", {{at(2026, 3, 1, 0, 0), true, 0}, {at(2026, 3, 2, 0, 0), true, 0}}, 1},
        {"a millisecond later", {{at(2026, 3, 1, 0, 0), true, 0}, {at(2026, 3, 2, 0, 0, 1), true, 0}}, 2},
        {"own sending and failed start no day",
         {{at(2026, 3, 1, 9, 0), true, 0}, {at(2026, 3, 2, 9, 0), false, 1}, {at(2026, 3, 3, 9, 0), false, 4}},
         1},
        // The clock moves at 02:00 on 29 March (Europe): one day still.
        {"across the daylight-saving change", {{at(2026, 3, 29, 0, 30), true, 0}, {at(2026, 3, 29, 23, 30), true, 0}},
         1},
        {"the night of the change", {{at(2026, 3, 28, 23, 30), true, 0}, {at(2026, 3, 29, 3, 30), true, 0}}, 2},
    };
    for (const Case& c : cases) {
        // The form is never opened. It serves only to call CreateMessageBeanArrayN, so neither a
        // store nor a server is needed.
        ChattingView room;
        ArrayListBean rows;
        int number = 1;
        for (const Row& r : c.rows) {
            auto* bean = new ChatMessageInfoBean();
            bean->chatMsgNO = number++;
            bean->regDate = r.time;
            bean->isReceived = r.received;
            bean->status = r.status;
            rows.Add(bean);
        }
        // The returned model is the caller's to delete. It holds the given rows with the
        // separators put in between.
        std::unique_ptr<ArrayListBean> model(room.CreateMessageBeanArrayN(&rows));
        int separators = 0;
        for (int i = 0; i < model->GetCount(); ++i)
            separators += static_cast<ChatMessageInfoBean*>(model->GetAt(i))->msgType == 13;
        EXPECT_EQ(separators, c.separators) << c.what;
        // The first row in every case is a received message, so the model has to begin with its
        // separator.
        EXPECT_EQ(static_cast<ChatMessageInfoBean*>(model->GetAt(0))->msgType, 13) << c.what;
        // No message may be lost or doubled: the case with own unsent texts has 3 rows and 1
        // separator, which makes 4.
        EXPECT_EQ(model->GetCount(), static_cast<int>(c.rows.size()) + c.separators) << c.what;
    }
}

TEST_F(ChattingViewTest, BubblesFollowFontSizeLengthAndState) {
    // Font sizes per setting and the measured text widths.
    const int sizes[][2] = {{0, 15}, {1, 22}, {2, 30}, {3, 37}, {4, 45}, {5, 0}, {-1, 0}};
    // Settings 0 to 4 have a size; a value outside them, such as 5 or -1, gives 0.
    for (const auto& s : sizes) EXPECT_EQ(ChattingView::GetBubbleFontSize(s[0]), s[1]) << s[0];
    // The bubble's text width is the measured width plus 5, held between 27 and 245: 22 gives 27,
    // 23 gives 28, 240 gives 245, and from there on it stays at 245.
    const int widths[][2] = {{0, 27}, {22, 27}, {23, 28}, {100, 105}, {240, 245}, {241, 245}, {400, 245}};
    for (const auto& w : widths) EXPECT_EQ(ChattingView::BubbleTextWidth(w[0]), w[1]) << w[0];
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        ChattingView* room = Open(db.StartChat(bea));
        const int W = room->GetClientRect().width;
        struct Case {
            const char* text;
            bool received;
            int status;
            int unanswered;
            int fontSize;
            int bubbleWidth;   // 0: wider than the minimum
            int mark;          // the state element, or 0
            bool beforeTime;   // the mark (a sent count) ends just left of the time
        } cases[] = {
            {"a", false, 0, 0, 2, 68, 0, false},
            {"a", true, 0, 0, 2, 68, 0, false},
            {"a much longer text that wraps over more than one line of the bubble", false, 2, 9, 2, 0,
             ChattingView::ELEMENT_STATE, true},
            {"sent", false, 2, 99, 0, 68, ChattingView::ELEMENT_STATE, true},
            {"sent", false, 2, 100, 4, 0, ChattingView::ELEMENT_STATE, true},
            {"wait", false, 1, 0, 2, 0, ChattingView::ELEMENT_SENDING, false},
            {"lost", false, 4, 0, 2, 0, ChattingView::ELEMENT_RETRY, false},
            {"lost", true, 4, 0, 2, 0, ChattingView::ELEMENT_STATE, false},
        };
        for (const Case& c : cases) {
            // The font size is a setting shared by the whole program and is read while the row is
            // built, so it must be set before SetListViewItem.
            InitConst::FONTSIZE = c.fontSize;
            ChatMessageInfoBean bean;
            bean.chatMsgNO = 1;
            bean.message = c.text;
            bean.isReceived = c.received;
            bean.status = c.status;
            bean.unansweredCount = c.unanswered;
            bean.timeText = "10:00";
            bean.buddyName = "Bea";
            // The row is built straight from a bean and never put in the list, so the test owns
            // the item and deletes it.
            std::unique_ptr<CustomItem> item(room->SetListViewItem(bean));
            Qel::Graphics::Rectangle bubble = item->GetElementBounds(ChattingView::ELEMENT_BUBBLE);
            Qel::Graphics::Rectangle time = item->GetElementBounds(ChattingView::ELEMENT_TIME);
            // A width in the table is wanted exactly; a 0 there asks only for more than the
            // minimum of 68.
            if (c.bubbleWidth) EXPECT_EQ(bubble.width, c.bubbleWidth) << c.text;
            else EXPECT_GT(bubble.width, 68) << c.text;
            EXPECT_GE(bubble.height, 50) << c.text;
            // A received bubble starts at a fixed 72 from the left. An own bubble ends 6 before
            // the right edge, so one 68 wide starts at W - 74.
            EXPECT_EQ(bubble.x, c.received ? 72 : W - 6 - bubble.width) << c.text;
            // The row adds 40 to a received bubble and 12 to an own one, and is never lower than
            // 60. The lowest bubble, 50, gives rows of 90 and 62.
            EXPECT_EQ(item->GetSize().height, std::max(bubble.height + (c.received ? 40 : 12), 60)) << c.text;
            if (c.mark) EXPECT_GT(item->GetElementBounds(c.mark).width, 0) << c.text;
            if (c.beforeTime) {
                const Qel::Graphics::Rectangle mark = item->GetElementBounds(c.mark);
                // The count stands to the left of the time with a gap of 3, whatever its width.
                EXPECT_EQ(mark.x + mark.width, time.x - 3) << c.text;
                // The room kept for the count grows with its digits: at least 34 for "(9)", 46 for
                // "(99)" and 60 for "(100)".
                EXPECT_GE(mark.width, c.unanswered > 99 ? 60 : c.unanswered > 9 ? 46 : 34) << c.text;   // "(100)" whole
            }
            // A received message shows its time in any state, even 4. An own one hides it while
            // sending (1) and after failing (4), where the mark stands instead. A hidden element
            // is expected to have no width.
            bool timeShown = c.received || c.status == 0 || c.status == 2 || c.status == 3;
            EXPECT_EQ(time.width > 0, timeShown) << c.text;
        }
    });
}

TEST_F(ChattingViewTest, ALaterTextTheServerLeavesUnansweredFailsWithItsRetry) {
    // The first text opens the session; the server keeps still on the next.
    chattest::ChatServer server(Root(), "{\"replies\": {\"4\": [\"silent\"]}}");
    // The reply table is keyed by the type of request, so only type 4 goes unanswered and the
    // first text, sent as type 0, succeeds.
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        ChattingView* room = Open(db.StartChat(bea));
        Qel::Ui::UiDriver driver;
        // The new message is in the last row as soon as the tap returns, so its number can be read
        // at once. The checks here are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        auto send = [&](const char* text) {
            EXPECT_EQ(driver.Type(*room->GetInput(), String(text)), E_SUCCESS);
            EXPECT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
            return room->GetMessageAt(room->GetItemCount() - 1)->chatMsgNO;
        };
        // Finds a message by its number, because rows shift when a reload puts in a separator. It
        // gives -1 when the message is not there, which callers test before using the row.
        auto row = [&](int msgNo) {
            for (int i = 0; i < room->GetItemCount(); ++i)
                if (room->GetMessageAt(i)->chatMsgNO == msgNo) return i;
            return -1;
        };
        const int first = send("first");
        ASSERT_TRUE(WaitFor([&] { return Status(db, first) == "2"; }));
        // The manual clock starts only after the first text is through, so that exchange still
        // runs in real time.
        qeltest::ManualClock clock;
        const int second = send("second");
        // The clock may be moved only when the second request has arrived. Moved earlier, the time
        // could pass before the client has begun to wait for the answer.
        ASSERT_TRUE(WaitFor([&] { return server.Types() == "0 4"; }));
        clock.Advance(std::chrono::seconds(20));
        ASSERT_TRUE(WaitFor([&] { return row(second) >= 0 && room->GetMessageAt(row(second))->status == 4; }));
        EXPECT_FALSE(room->IsSending(second));
        EXPECT_EQ(Status(db, second), "4");
        std::vector<int> failed = Elements(*room, row(second));
        EXPECT_TRUE(Has(failed, ChattingView::ELEMENT_STATE));
        EXPECT_TRUE(Has(failed, ChattingView::ELEMENT_RETRY));
        Png("later-text-failed");
    });
}

TEST_F(ChattingViewTest, TheInputStaysWithinTheFormWithTheKeypadOpenAndOnRotation) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        ChattingView* room = Open(db.StartChat(bea));
        ExpandableEditArea* input = room->GetInput();
        Qel::Ui::UiDriver driver;
        std::string text;
        // Twelve lines are more than the input shows: it stops growing at ten, which makes it as
        // tall as it gets for the checks below.
        for (int line = 0; line < 12; ++line) text += "line " + std::to_string(line) + "\n";
        ASSERT_EQ(driver.Type(*input, String(text.c_str())), E_SUCCESS);
        ASSERT_TRUE(input->IsKeypadOpen());
        EXPECT_EQ(input->GetTextLineCount(), 10);
        // Checks the layout against the client area, which is read again on each call because the
        // keypad and a rotation change it. For an area of 480 by 400 the input may be at most 480
        // by 388, and after a rotation it is 318 wide.
        auto within = [&](const char* when, bool rotated) {
            Qel::Graphics::Rectangle area = room->GetClientRect();
            EXPECT_EQ(input->GetMaximumSize(), Qel::Graphics::Dimension(area.width, area.height - 12)) << when;
            EXPECT_LE(input->GetHeight(), area.height - 12) << when;
            // The width is compared only once the phone has been turned, so the first call leaves
            // it out and the return to portrait includes it.
            if (rotated) EXPECT_EQ(input->GetWidth(), area.width - 162) << when;
            const Qel::Ui::Control* panel = room->GetInputPanel();
            EXPECT_GE(panel->GetY(), 0) << when;
            // The panel ends at the bottom of the area and the list ends where the panel begins,
            // so the two fill the height without a gap or an overlap.
            EXPECT_EQ(panel->GetY() + panel->GetHeight(), area.height) << when;
            EXPECT_EQ(room->GetList()->GetHeight(), panel->GetY()) << when;
        };
        within("portrait", false);
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
        within("landscape", true);
        Png("landscape-keypad");
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
        within("portrait again", true);
    });
}

// Typing in a room: the input with the typed text and Send stand above the
// open keypad, in portrait and both landscapes; the report finds neither
// covered by the keypad, and the text's glyphs are in the PNG.
TEST_F(ChattingViewTest, TheTypedTextAndSendStandAboveTheKeypad) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        ChattingView* room = Open(db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"))));
        Qel::Ui::UiDriver driver;
        // Two lines: the count of what may still be typed shows too.
        const String typed("Hello Bea,\non my way");
        ASSERT_EQ(driver.Type(*room->GetInput(), typed), E_SUCCESS);
        EXPECT_TRUE(room->GetCountLabel()->GetShowState());
        ASSERT_TRUE(room->GetInput()->IsKeypadOpen());

        // The lambda runs once for each way the phone is held, with the keypad open and the same
        // text in the input; turn names the position in the messages.
        parlotest::ExpectTurnsWithThePhone(driver, "room-typing", [&](const std::string& turn) {
            // The input is found by its text and Send by its path. If either is not reported its
            // string stays empty, and the test for a leading "ok " then fails.
            std::string input, send;
            for (const auto& finding : driver.TextReport()) {
                if (finding.text == typed) input = finding.ToLine();
                if (finding.path.find("Button:SendButton") != std::string::npos) send = finding.ToLine();
            }
            EXPECT_EQ(input.rfind("ok ", 0), 0u) << turn << ": " << input << "\n" << driver.TextReportLines();
            // The finding was picked by its text alone, so its path is checked to be sure it is
            // the input and not another control showing the same words.
            EXPECT_NE(input.find("ExpandableEditArea:Input"), std::string::npos) << turn << ": " << input;
            EXPECT_EQ(send.rfind("ok ", 0), 0u) << turn << ": " << send;
            // This covers the whole screen: no text on it may be reported as hidden by the keypad.
            EXPECT_EQ(driver.TextReportLines().find("by=keypad"), std::string::npos) << turn;
            // The glyphs are there in the picture: dark pixels in the input's
            // box (the picture read back is this run's own, in its root).
            const std::string png = Root() + "/room-typing.png";
            ASSERT_EQ(driver.SavePng(png), E_SUCCESS);
            // The picture is of the whole screen, so the box has to be in screen coordinates
            // rather than relative to the panel.
            const Qel::Graphics::Rectangle box = room->GetInput()->GetAbsoluteBounds();
            // The script turns the picture grey, cuts out the input's box and counts the pixels
            // darker than 80 out of 255. The crop takes left, top, right and bottom, hence the
            // sums of position and size.
            const std::string dark = qeltest::RunShell(
                "/usr/bin/python3 -c 'import sys; from PIL import Image; "
                "i=Image.open(sys.argv[1]).convert(\"L\").crop((" + std::to_string(box.x) + "," + std::to_string(box.y) +
                "," + std::to_string(box.x + box.width) + "," + std::to_string(box.y + box.height) +
                ")); print(sum(1 for p in i.getdata() if p < 80))' " + png);
            // Output that is not a number, as from a script that did not run, becomes 0 and fails
            // the check.
            EXPECT_GT(std::atoi(dark.c_str()), 200) << turn;
        });
        // The text is sent only after all the turns, which shows that turning the phone has
        // neither lost it nor disabled Send.
        EXPECT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
        EXPECT_TRUE(room->GetInput()->GetText().IsEmpty());
        // The room first reaches the server: the text goes once the server
        // has taken it, below its day.
        ASSERT_TRUE(WaitFor([&] { return room->GetItemCount() == 2 && room->GetMessageAt(1)->status == 2; }));
    });
    // The whole record is compared, so the line break must have arrived and the text must have
    // been sent just once.
    EXPECT_EQ(server.Records("m.get(\"chatmsg\")"), "Hello Bea,\non my way");
}

TEST_F(ChattingViewTest, AFailedMessageGoesAgainOrThroughThePhonesMessaging) {
    qeltest::AppControlProviders providers;
    // The provider stands in for the phone's messaging and records each start with its arguments,
    // so nothing leaves the test.
    providers.Silent(String("qel.appcontrol.MESSAGE"), String("qel.appcontrol.operation.EDIT"));
    chattest::ChatServer server(Root());
    UseServer(server);
    // The files hold only zero bytes, since their size is all that counts here: 302079 still goes
    // as MMS and 302080 is refused. The room knows them by the paths under /Home.
    const std::string small = Root() + "/Home/small.jpg", large = Root() + "/Home/large.jpg";
    qeltest::RunShell("mkdir -p '" + Root() + "/Home' && head -c 302079 /dev/zero > '" + small +
                      "' && head -c 302080 /dev/zero > '" + large + "'");
    WithStore([&](DbManager& db) {
        parlotest::BoxWatcher boxes;
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        int chat = db.StartChat(bea);
        // Failed own messages: texts of 80, 81 and 1001 characters, pictures
        // of the MMS limit and one byte more.
        std::vector<int> numbers;
        for (int length : {80, 81, 1001})
            numbers.push_back(db.SaveChatMessage(chat, String(std::string(length, 'x').c_str()), String()));
        numbers.push_back(db.SaveMediaMessage(chat, 1, String("/Home/small.jpg")));
        numbers.push_back(db.SaveMediaMessage(chat, 1, String("/Home/large.jpg")));
        // The rows are marked failed before the room opens, because it loads their status then.
        // The unique_ptr deletes the returned enumerator at once.
        std::unique_ptr<Qel::Io::DbEnumerator>(db.ExecuteSqlWithQuery(
            String(("UPDATE CHAT_MESSAGE SET status = 4 WHERE chatNO = " + std::to_string(chat)).c_str())));
        ChattingView* room = Open(chat);
        // Five messages and no separator, as own failed messages start no day.
        ASSERT_EQ(room->GetItemCount(), 5);
        const String buddies(std::to_string(bea).c_str());
        // The five rows take different ways: 80 characters go as SMS, 81 as MMS, 1001 bring up a
        // box, the small picture goes as MMS and the large one brings up a box. That makes three
        // starts and two boxes, each in the order of the rows.
        for (int row = 0; row < 5; ++row) room->SendViaMessage(row, buddies);
        ASSERT_TRUE(WaitFor([&] { return providers.Started().size() >= 3; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));   // and no more
        auto started = providers.Started();
        ASSERT_EQ(started.size(), 3u);
        EXPECT_EQ(started[0].arguments[0].ToUtf8(), "type:SMS");
        EXPECT_EQ(started[1].arguments[0].ToUtf8(), "type:MMS");
        EXPECT_EQ(started[2].arguments[0].ToUtf8(), "type:MMS");
        // The fourth argument carries the picture; only its beginning is compared, since the path
        // after it depends on the run.
        EXPECT_EQ(started[2].arguments[3].ToUtf8().rfind("attachImage:", 0), 0u);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0], "|" + ChatBase::GetString(String("IDS_CHATVIEW_EXCEED_TEXT_LIMIT")).ToUtf8() + "|3000");
        EXPECT_EQ(boxes.boxes[1], "|" + ChatBase::GetString(String("IDS_CHATVIEW_FILE_SIZE_TOO_LARGE")).ToUtf8() + "|3000");
        // Sending the first text again: a new message at the end, sent.
        const int old = room->GetMessageAt(0)->chatMsgNO;
        room->ReSendMessage(0);
        // One row goes and one comes, so the count stays at five and the new message is in row 4.
        // This is checked before the answer arrives, since a sent message also brings in its day's
        // separator.
        ASSERT_EQ(room->GetItemCount(), 5);
        const int renewed = room->GetMessageAt(4)->chatMsgNO;
        EXPECT_NE(renewed, old);
        // Status gives an empty string for a message no longer stored.
        EXPECT_EQ(Status(db, old), "");   // gone from the store
        ASSERT_TRUE(WaitFor([&] { return Status(db, renewed) == "2"; }));
    });
}

TEST_F(ChattingViewTest, InvitingFromThePickerIntoAOneToOneRoomOpensAGroupRoomAndDeletingLeaves) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        int cy = db.InsertBuddyInfoForNonBuddy(String("c1"), String("Cy"));
        ChattingView* room = Open(db.StartChat(bea));
        // The buddies picker in invite mode hands the ticked friend over.
        delete db.ExecuteSqlWithQuery(
            String(("UPDATE BUDDY SET friendStatus = 'F' WHERE buddyNO = " + std::to_string(cy)).c_str()));
        auto* picker = new BuddiesView();
        picker->Start(BuddiesView::MODE_INVITE);
        // The room itself receives the choice, so it has to be set before the picker is shown.
        picker->SetCallBackForInvite(room);
        BaseForm::PushForm(picker);
        ASSERT_TRUE(WaitFor([&] { return Current() == "BUDDY_SELECT"; })) << Current();
        Qel::Ui::UiDriver driver;
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(driver.FindByName(String("IDC_BUDDY_LIST")));
        ASSERT_NE(list, nullptr);
        // Choosing the row only ticks Cy; the footer button then hands the choice to the room.
        ASSERT_EQ(driver.ChooseListItemByText(*list, String("Cy")), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ChattingView* group = nullptr;
        // The first room is a ChattingView too, so the cast alone would accept it. The wait ends
        // only when another room is in front.
        ASSERT_TRUE(WaitFor([&] {
            group = dynamic_cast<ChattingView*>(parlotest::TheFrame()->GetCurrentForm());
            return group && group != room;
        }));
        EXPECT_EQ(group->GetChatType(), 1);
        // Bea and Cy are the two: the participant count leaves the user out, while the number in a
        // group's header is one higher.
        EXPECT_EQ(group->GetRoom()->roomBean->participantCount, 2);
        EXPECT_EQ(group->GetHeaderTitle().ToUtf8(), "Group chat");
        // Deleting the chat: confirmed, the room is left for the chats tab.
        const int chat = group->GetChatNo();
        // The answer is laid ready before the action, because the confirmation box takes it as
        // soon as it opens.
        Qel::Ui::Controls::MessageBox::ScriptAnswer(MSGBOX_RESULT_OK);
        group->OnActionPerformed(*group, ChattingView::ACTION_MORE_DELETE_CHAT);
        ASSERT_TRUE(WaitFor([&] { return Current() == "CHAT"; })) << Current();
        EXPECT_EQ(chatscreenQuery(db, "SELECT COUNT(*) FROM CHAT_SESSION WHERE chatNO = " + std::to_string(chat)), "0");
    });
}

}  // namespace
