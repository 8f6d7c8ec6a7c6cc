// The inbox puller against the REST emulator: the unread pull applied on
// its worker in time order and confirmed; the answer-back pull of a
// broadcast room through the chat client; replies that fail; the answer
// that the server no longer knows the user.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChatManager.h"
#include "DbManager.h"
#include "InBoxManager.h"
#include "Qel/Base/Integer.h"
#include "Qel/Host/EventLoop.h"
#include "ServerCallFixture.h"

using Qel::Base::String;

namespace {

constexpr long long kDay1 = 1772359200000LL;

class Listener : public IInBoxListener {
public:
    void OnInBoxCompleted(long requestId, Qel::Base::Collection::IList* list) override {
        std::string line = std::to_string(requestId);
        if (list) {
            line += ":";
            for (int i = 0; i < list->GetCount(); ++i)
                line += (i ? "," : "") + std::to_string(static_cast<Qel::Base::Integer*>(list->GetAt(i))->ToInt());
            list->RemoveAll(true);
            delete list;
        }
        reports.push_back(line);
    }
    void OnInBoxGone(const void* request) override { gone.push_back(request); }
    std::vector<std::string> reports;
    std::vector<const void*> gone;
};

class InBoxManagerTest : public chattest::ServerCallTest {
protected:
    static DbManager* OpenStore() {
        auto* db = new DbManager();
        EXPECT_EQ(db->Construct(), E_SUCCESS);
        SingleTone::GetInstance()->__pDbManager = db;
        return db;
    }
    static std::string Item(const std::string& type, const std::string& tid, const std::string& time,
                            const std::string& more) {
        return "<item type='" + type + "' tid='" + tid + "' time='" + time + "' " + more + "/>";
    }
};

TEST_F(InBoxManagerTest, AnUnreadPullIsAppliedInTimeOrderAndConfirmed) {
    std::string t9 = std::to_string(kDay1 + 9), t10 = std::to_string(kDay1 + 10);
    Reply("/inboxes", "<inboxes>" +
                          Item("msg", "m2", t10, "id='2' msg='later' chattype='0' sender='b1' sessionid='S1'") +
                          Item("media", "m3", t10, "id='3' msg='x' chattype='0' sender='c1' sessionid='S2'") +
                          Item("msg", "m1", t9, "id='1' msg='first' chattype='0' sender='b1' sessionid='S1'") +
                          Item("noti", "n1", t10, "msg='ENTER,u9,Ulla' sessionid='S1'") +
                          Item("ans", "a1", t10, "id='999' sender='b1'") + Item("odd", "o1", t10, "") +
                          "</inboxes>");
    OnServerLoop([&] {
        DbManager& db = *OpenStore();
        Listener listener;
        auto* pull = new InBoxManager();
        ASSERT_EQ(pull->Construct(&listener, false), E_SUCCESS);
        pull->SetValueGetAllUnreadMessages(String());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !listener.reports.empty(); }));
        int bea = db.GetChatNO(db.GetBuddyNO("b1"));
        int cyd = db.GetChatNO(db.GetBuddyNO("c1"));
        EXPECT_EQ(listener.reports.front(), "8450:" + std::to_string(bea) + "," + std::to_string(cyd));
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(
            String(("SELECT message FROM CHAT_MESSAGE WHERE msgType = 'T' AND chatNO = " + std::to_string(bea) +
                    " ORDER BY chatMsgNO").c_str())));
        std::string texts;
        while (rows && rows->MoveNext() == E_SUCCESS) {
            String text;
            rows->GetStringAt(0, text);
            texts += text.ToUtf8() + " ";
        }
        EXPECT_EQ(texts, "first later ");   // 9 before 10: times compare as numbers
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Seen().find("\"/inbox\"") != std::string::npos; }));
    });
    std::string calls = seen_;
    // Only the applied notice is confirmed: the receipt matched no message.
    EXPECT_NE(calls.find("n1"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("m1"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("a1"), std::string::npos) << calls;
}

TEST_F(InBoxManagerTest, ABroadcastRoomPullsItsReceiptsWhenEntered) {
    OnServerLoop([&] {
        DbManager& db = *OpenStore();
        int bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        int room = db.StartBroadcastChat(String(std::to_string(bea).c_str()));
        int sent = db.SaveChatMessage(room, "to all", String());
        long long id = db.GetMsgID(sent);
        db.UpdateMessageStatus(id, 0);
        Reply("/inboxes", "<inboxes>" + Item("ans", "a1", "1", "id='" + std::to_string(id) + "' sender='b1'") +
                              Item("ans", "a2", "2", "id='4242' sender='b1'") + "</inboxes>");
        struct Screen : Qel::Ui::Control {
            void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
                events.push_back(static_cast<int>(id));
                if (args) {
                    args->RemoveAll(true);
                    delete args;
                }
            }
            std::vector<int> events;
        } view;
        auto* client = new ChatManager();
        ASSERT_EQ(client->Initialize(&view), 0);
        EXPECT_EQ(client->EnterChatRoom(room, 0, false), 0);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return !view.events.empty() && view.events.back() == ChatManager::EVENT_BROADCAST_ANSWER;
        }));
        EXPECT_EQ(view.events, (std::vector<int>{4116, 4115, 4113}));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Seen().find("\"/inbox\"") != std::string::npos; }));
        client->Uninitialize();
        delete client;
    });
    std::string calls = seen_;
    EXPECT_NE(calls.find("a1"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("a2"), std::string::npos) << calls;
}

TEST_F(InBoxManagerTest, ARoomLeftWhileItsReceiptsAreConfirmedIsNotToldOfTheAnswer) {
    emulator_->Behave("{\"path\": \"/inbox\", \"hold\": true}");
    OnServerLoop([&] {
        DbManager& db = *OpenStore();
        int bea = db.InsertBuddyInfoForNonBuddy("b1", "Bea");
        int room = db.StartBroadcastChat(String(std::to_string(bea).c_str()));
        long long id = db.GetMsgID(db.SaveChatMessage(room, "to all", String()));
        db.UpdateMessageStatus(id, 0);
        Reply("/inboxes", "<inboxes>" + Item("ans", "a1", "1", "id='" + std::to_string(id) + "' sender='b1'") +
                              "</inboxes>");
        Qel::Ui::Control view;
        auto* client = new ChatManager();
        ASSERT_EQ(client->Initialize(&view), 0);
        EXPECT_EQ(client->EnterChatRoom(room, 0, false), 0);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Seen().find("\"/inbox\"") != std::string::npos; }));
        // The room is left before the confirmation is answered.
        client->Uninitialize();
        delete client;
        emulator_->Release("/inbox");
    });
    EXPECT_NE(seen_.find("a1"), std::string::npos) << seen_;
}

TEST_F(InBoxManagerTest, FailedRepliesEndQuietlyOrWithTheRoom) {
    Reply("/inboxes", "<e/>", 500);
    OnServerLoop([&] {
        OpenStore();
        Listener listener;
        auto* unread = new InBoxManager();
        unread->Construct(&listener, false);
        unread->SetValueGetAllUnreadMessages(String());
        auto* receipts = new InBoxManager();
        receipts->Construct(&listener, false);
        receipts->SetValueGetAnswerbackMessages(5);
        auto* version = new InBoxManager();
        version->Construct(&listener, false);
        version->SetValueGetVersion();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.reports.size() >= 2; }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.reports.size() >= 2; }));
        std::vector<std::string> sorted = listener.reports;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"8453", "8454:5"}));
        // The quiet one still tells its listener that it is gone, so that a
        // holder of it lets go.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return listener.gone.size() == 3; }));
        EXPECT_NE(std::find(listener.gone.begin(), listener.gone.end(), static_cast<const void*>(unread)),
                  listener.gone.end());
    });
}

}  // namespace

TEST_F(InBoxManagerTest, AnUnknownUserIsToldAndTheApplicationEnds) {
    Reply("/inboxes", "<fault><faultcode>KCV-00012</faultcode></fault>", 401);
    std::string shown;
    int style = -1;
    OnServerLoop([&] {
        OpenStore();
        Listener listener;
        auto* pull = new InBoxManager();
        pull->Construct(&listener, false);
        pull->SetValueGetAllUnreadMessages(String());
        // The box waits for its button; a timer of the loop presses it.
        Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current();
        std::function<void()> press = [&] {
            if (auto* box = Qel::Ui::Controls::MessageBox::GetOpenBox()) {
                shown = box->GetText().ToUtf8() + "|" + box->GetTitleText().ToUtf8();
                style = box->GetStyle();
                Qel::Ui::Controls::MessageBox::AnswerOpenBox(Qel::Ui::Controls::MSGBOX_RESULT_OK);
            } else {
                loop->AddTimer(std::chrono::milliseconds(10), press);
            }
        };
        loop->AddTimer(std::chrono::milliseconds(10), press);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(pull); }));
        EXPECT_TRUE(loop->IsQuitting());
        EXPECT_EQ(InitConst::UID, InitConst::NOTFOUND);
        EXPECT_TRUE(listener.reports.empty());
    });
    EXPECT_EQ(shown, "IDS_COMMON_NOT_PHONENUMBER text|");
    EXPECT_EQ(style, Qel::Ui::Controls::MSGBOX_STYLE_OK);
}
