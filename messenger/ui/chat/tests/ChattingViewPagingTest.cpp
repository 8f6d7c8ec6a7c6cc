// A long chat history in the chat room, page by page: the room opens on its
// newest messages with the last one shown, older pages come in front as the
// list reaches its top (by the scroll position and by a finger's drag) with
// the rows on the screen kept in place, a message arriving while the room is
// open goes to the end, and whatever was loaded in between the model ends
// as the whole history would have made it: every stored message once, in
// order, with the same date separators. The deletion form gets the whole
// history, and what was still sending fails in the pages not loaded too.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../../core/chat/tests/ChatTestFixture.h"
#include "ArrayListBean.h"
#include "ChatInfoBeans.h"
#include "ChatRoomFixture.h"
#include "ChatRoomInfo.h"
#include "ChattingView.h"
#include "ChattingViewDelete.h"
#include "DbManager.h"
#include "DbRowBeans.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "RoomLineSweep.h"
#include "SingleTone.h"

using Qel::Base::DateTime;
using Qel::Base::String;

namespace {

// (message type, message number) of every row: a separator is (13, 0).
using Rows = std::vector<std::pair<int, int>>;

Rows RowsOf(ArrayListBean& model) {
    Rows rows;
    for (int i = 0; i < model.GetCount(); ++i) {
        auto* bean = static_cast<ChatMessageInfoBean*>(model.GetAt(i));
        rows.emplace_back(bean->msgType, bean->msgType == ChatDBAdapter::MSG_TYPE_DATE ? 0 : bean->chatMsgNO);
    }
    return rows;
}

class ChattingViewPagingTest : public chatroomtest::ChatRoomTest {
protected:
    static constexpr int kStored = 130;

    // Bea's room with kStored texts five hours apart from 1 March 2026 (a
    // day every four or five texts), hers and the user's in turn; the
    // user's eighth text was still sending when the room was last left.
    static int SeedRoom(DbManager& db, const chattest::ChatServer& server, int& sending) {
        const int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        const int chat = db.StartChat(bea);
        db.UpdateChatSession(chat, String("S7"), String("127.0.0.1"), server.port);
        for (int n = 0; n < kStored; ++n) {
            ChatMessageBean row;
            row.chatNO = chat;
            row.msgType = 'T';
            row.regDate.SetValue(2026, 3, 1, 9, 0);
            row.regDate.AddHours(5 * n);
            row.message = String(("text " + std::to_string(n)).c_str());
            row.mediaType = '0';
            const bool hers = n % 2 == 0;
            row.buddyNO = hers ? bea : 0;
            row.receivedFlag = hers ? 'Y' : 'N';
            row.readFlag = 'Y';
            row.status = hers ? '0' : n == 15 ? '1' : '3';
            int number = db.SaveMessage(row);
            if (n == 15) sending = number;
        }
        return chat;
    }
    // The model the room would make of the whole stored history at once.
    static Rows WholeHistory(ChattingView& helper, int chat) {
        std::unique_ptr<ArrayListBean> all(helper.LoadAllMessage(chat));
        if (!all) return {};
        std::unique_ptr<ArrayListBean> model(helper.CreateMessageBeanArrayN(all.get()));
        return RowsOf(*model);
    }
    // The seeded room opened and admitted by the chat server.
    static ChattingView* OpenSeededRoom(DbManager& db, const chattest::ChatServer& server, int& chat, int& sending) {
        chat = SeedRoom(db, server, sending);
        ChattingView* room = Open(chat);
        EXPECT_TRUE(WaitFor([&] { return room->IsInputEnabled() && server.Types().find('2') != std::string::npos; }));
        return room;
    }
    static int StoredRows(ChattingView& room) {
        int n = 0;
        for (int row = 0; row < room.GetItemCount(); ++row) n += room.GetMessageAt(row)->msgType != 13;
        return n;
    }
};

TEST_F(ChattingViewPagingTest, TheRoomOpensOnItsNewestPageAndScrollingUpBringsTheRestOnceInOrder) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int chat = 0, sending = 0;
        ChattingView* room = OpenSeededRoom(db, server, chat, sending);
        // The newest page, its last message on the screen.
        ASSERT_EQ(StoredRows(*room), ChattingView::HISTORY_PAGE);
        EXPECT_EQ(room->GetMessageAt(room->GetItemCount() - 1)->message.ToUtf8(), "text 129");
        EXPECT_EQ(room->GetList()->GetBottomDrawnItemIndex(), room->GetItemCount() - 1);
        EXPECT_TRUE(room->HasOlderMessages());
        EXPECT_EQ(room->GetMessageAt(0)->msgType, 13);
        // The text cut off last time is failed in the store though not
        // loaded, once the older lines are settled after the drawing.
        ASSERT_TRUE(WaitFor([] { return SingleTone::GetInstance()->GetRoomLineSweep().IsIdle(); }));
        EXPECT_EQ(Status(db, sending), "4");

        // A text arrives while the room is open, a day after the last one.
        ASSERT_TRUE(server.Push(
            "[{\"type\": 6, \"message\": {\"sessionid\": \"S7\", \"chattype\": 0, \"hasmoreresult\": false, "
            "\"inboxmessage\": [{\"sender\": \"b1\", \"receivers\": [\"491700000001\"], \"msgid\": 9001, "
            "\"senttime\": 1775000000000, \"chatmsg\": \"arrived\", \"msgtype\": 0, \"chattype\": 0}]}}]"));
        ASSERT_TRUE(WaitFor([&] {
            return room->GetMessageAt(room->GetItemCount() - 1)->message.ToUtf8() == "arrived";
        }));
        EXPECT_EQ(room->GetList()->GetBottomDrawnItemIndex(), room->GetItemCount() - 1);
        ChattingView helper;
        const Rows whole = WholeHistory(helper, chat);
        ASSERT_GT(static_cast<int>(whole.size()), kStored + 1);

        // The top reached by the scroll position: the next page comes in
        // front, and the first message (under its day's separator at the
        // top) stays one row below the top.
        const int oldest = room->GetMessageAt(1)->chatMsgNO;
        ASSERT_EQ(room->GetList()->SetScrollPosition(0), E_SUCCESS);
        EXPECT_EQ(StoredRows(*room), 2 * ChattingView::HISTORY_PAGE + 1);
        EXPECT_EQ(room->GetMessageAt(room->GetList()->GetTopDrawnItemIndex() + 1)->chatMsgNO, oldest);
        EXPECT_NE(room->GetList()->GetScrollPosition(), 0);
        // A reload keeps what was loaded.
        room->ReInitialize(nullptr);
        EXPECT_EQ(StoredRows(*room), 2 * ChattingView::HISTORY_PAGE + 1);

        // A finger drags the list down until nothing older is left.
        Qel::Ui::UiDriver driver;
        const Qel::Graphics::Rectangle list = room->GetList()->GetAbsoluteBounds();
        const int x = list.x + list.width / 2;
        for (int drag = 0; drag < 200 && room->HasOlderMessages(); ++drag)
            ASSERT_EQ(driver.Drag(Qel::Graphics::Point(x, list.y + 40), Qel::Graphics::Point(x, list.y + list.height - 40)),
                      E_SUCCESS);
        EXPECT_FALSE(room->HasOlderMessages());
        EXPECT_EQ(room->GetMessageAt(1)->message.ToUtf8(), "text 0");
        // Every stored message once, in order, with the whole history's days.
        EXPECT_EQ(RowsOf(*room->GetMessages()), whole);
        EXPECT_EQ(room->LoadOlderMessages(ChattingView::HISTORY_PAGE), 0);
        Png("paged");
    });
}

TEST_F(ChattingViewPagingTest, TheDeletionFormGetsTheWholeHistory) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int chat = 0, sending = 0;
        ChattingView* room = OpenSeededRoom(db, server, chat, sending);
        ASSERT_TRUE(room->HasOlderMessages());
        room->OnActionPerformed(*room, ChattingView::ACTION_MORE_DELETE);
        ChattingViewDelete* form = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            form = dynamic_cast<ChattingViewDelete*>(
                Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm());
            return form != nullptr;
        }));
        EXPECT_FALSE(room->HasOlderMessages());
        ChattingView helper;
        EXPECT_EQ(RowsOf(*room->GetMessages()), WholeHistory(helper, chat));
        // The select-all row and every row of the room.
        EXPECT_EQ(form->GetMessages()->GetCount(), room->GetItemCount() + 1);
    });
}

}  // namespace
