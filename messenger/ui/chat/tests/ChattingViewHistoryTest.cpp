// A long chat history in the chat room: the room opens on every stored
// message once, in order, under its days' separators, with the last one on
// the screen; what was still sending when the room was last left is failed
// in the store; a message arriving while the room is open goes to the end
// and is shown.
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
#include "DbManager.h"
#include "DbRowBeans.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Ui/Controls/ListView.h"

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

class ChattingViewHistoryTest : public chatroomtest::ChatRoomTest {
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
    // The model a fresh room makes of the whole stored history.
    static Rows WholeHistory(int chat) {
        ChattingView helper;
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

TEST_F(ChattingViewHistoryTest, TheRoomOpensOnTheWholeHistoryWithItsLastMessageShownAndArrivalsGoToTheEnd) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int chat = 0, sending = 0;
        ChattingView* room = OpenSeededRoom(db, server, chat, sending);
        // The text cut off last time is failed in the store and in the room.
        EXPECT_EQ(Status(db, sending), "4");
        const Rows opened = WholeHistory(chat);
        ASSERT_GT(static_cast<int>(opened.size()), kStored);
        EXPECT_EQ(StoredRows(*room), kStored);
        EXPECT_EQ(RowsOf(*room->GetMessages()), opened);
        EXPECT_EQ(room->GetMessageAt(1)->message.ToUtf8(), "text 0");
        EXPECT_EQ(room->GetMessageAt(room->GetItemCount() - 1)->message.ToUtf8(), "text 129");
        EXPECT_EQ(room->GetList()->GetBottomDrawnItemIndex(), room->GetItemCount() - 1);

        // A text arrives while the room is open, a day after the last one.
        ASSERT_TRUE(server.Push(
            "[{\"type\": 6, \"message\": {\"sessionid\": \"S7\", \"chattype\": 0, \"hasmoreresult\": false, "
            "\"inboxmessage\": [{\"sender\": \"b1\", \"receivers\": [\"491700000001\"], \"msgid\": 9001, "
            "\"senttime\": 1775000000000, \"chatmsg\": \"arrived\", \"msgtype\": 0, \"chattype\": 0}]}}]"));
        ASSERT_TRUE(WaitFor([&] {
            return room->GetMessageAt(room->GetItemCount() - 1)->message.ToUtf8() == "arrived";
        }));
        EXPECT_EQ(room->GetList()->GetBottomDrawnItemIndex(), room->GetItemCount() - 1);
        // The model is what the whole stored history makes, arrival included.
        EXPECT_EQ(RowsOf(*room->GetMessages()), WholeHistory(chat));
        Png("history");
    });
}

}  // namespace
