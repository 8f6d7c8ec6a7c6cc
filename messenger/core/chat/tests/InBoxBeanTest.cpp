// Inbox records on a real store: which texts make records, the members of
// a room they create, text, media, receipts, membership notices and pushes.
#include <memory>
#include <string>

#include "ChatTestFixture.h"
#include "InBoxBean.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/HashMap.h"

using Qel::Base::String;
using Qel::Base::Collection::HashMap;
using namespace chattest;

namespace {

constexpr long long kDay1 = 1772359200000LL;   // 2026-03-01 10:00 UTC

// A map of Strings as the server's reply or a push payload gives it.
HashMap* Item(std::initializer_list<std::pair<const char*, std::string>> entries) {
    auto* map = new HashMap();
    for (const auto& [key, value] : entries) map->Add(new String(key), new String(String::FromUtf8(value)));
    return map;
}

struct Applied {
    int result;
    int chatNo;
    bool newGroup;
};

Applied Apply(const char* type, HashMap* item) {
    std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance(type));
    int r = record->process(item);
    if (std::string(type) != "push") {
        item->RemoveAll(true);
        delete item;
    }
    return {r, record->__nChatNo, record->__bNewGroup};
}

std::string Query(DbManager& db, const std::string& sql) {
    std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String(sql.c_str())));
    std::string out;
    while (rows && rows->MoveNext() == E_SUCCESS) {
        for (int column = 0; column < rows->GetColumnCount(); ++column) {
            String value;
            rows->GetStringAt(column, value);
            out += (column ? "|" : "") + value.ToUtf8();
        }
        out += " ";
    }
    return out;
}

std::string Members(DbManager& db, int chatNo) {
    int type = 0;
    String session, members;
    db.GetChatSessionInfo(chatNo, type, session, members);
    return members.ToUtf8();
}

class InBoxBeanTest : public ChatTest {};

TEST_F(InBoxBeanTest, RecordsExistForTheFiveTypesOnly) {
    struct Case {
        const char* type;
        bool exists, ack;
    } cases[] = {{"msg", true, false}, {"ans", true, true},   {"media", true, false}, {"noti", true, true},
                 {"push", true, false}, {"MSG", false, false}, {"text", false, false}, {"", false, false}};
    for (const Case& c : cases) {
        std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance(c.type));
        EXPECT_EQ(record != nullptr, c.exists) << c.type;
        if (record) EXPECT_EQ(record->__bAck, c.ack) << c.type;
    }
}

TEST_F(InBoxBeanTest, TextItemsMakeTheirRoomAndAreStoredOnce) {
    DbManager& db = *OpenStore();
    // The user's own number leaves as a whole piece only.
    auto item = [] {
        return Item({{"type", "msg"}, {"msgtid", "t1"}, {"msg", "hi"}, {"chattype", "1"}, {"id", "77"},
                     {"sender", "c1"}, {"receiver", "a1,491700000001,x491700000001"}, {"sessionid", "G1"},
                     {"time", std::to_string(kDay1)}, {"address", "10.0.0.1"}, {"port", "5100"}});
    };
    Applied first = Apply("msg", item());
    EXPECT_EQ(first.result, 0);
    ASSERT_GT(first.chatNo, 0);
    EXPECT_EQ(Members(db, first.chatNo), "a1,x491700000001,c1");
    Applied again = Apply("msg", item());
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.chatNo, first.chatNo);
    EXPECT_EQ(Query(db, "SELECT msgType, message, readFlag, inboxMsgtid FROM CHAT_MESSAGE WHERE chatNO = " +
                            std::to_string(first.chatNo) + " ORDER BY chatMsgNO"),
              "D|20260301|N| T|hi|N|t1 ");
    // An id that is no number is not applied (and so not confirmed).
    Applied bad = Apply("msg", Item({{"msg", "x"}, {"id", "7x"}, {"sender", "c1"}, {"sessionid", "G1"},
                                     {"chattype", "1"}, {"time", std::to_string(kDay1)}}));
    EXPECT_NE(bad.result, 0);
}

TEST_F(InBoxBeanTest, LocationsKeepTheirTextAsMessageAndPath) {
    DbManager& db = *OpenStore();
    String geo = QMRSystemUtil::EncodeMediaText(6, "52.5,13.4 Berlin", String(), "application/x-map");
    Applied a = Apply("media", Item({{"msg", geo.ToUtf8()}, {"id", "5"}, {"sender", "b1"}, {"chattype", "0"},
                                     {"sessionid", "S1"}, {"time", std::to_string(kDay1)}}));
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(Query(db, "SELECT message, mediaPath, mediaType FROM CHAT_MESSAGE WHERE msgType = 'M'"),
              "52.5,13.4 Berlin|52.5,13.4 Berlin|6 ");
}

TEST_F(InBoxBeanTest, NoticesAddAndRemoveMembers) {
    DbManager& db = *OpenStore();
    int room = db.JoinChat(1, "G2", "c1", String(), String(), 0, "u2,c1", 0);
    ASSERT_GT(room, 0);
    Applied ok = Apply("noti", Item({{"msg", "ENTER,u1,Ann LEAVE,u2,Bob"}, {"sessionid", "G2"}}));
    EXPECT_EQ(ok.result, 0);
    EXPECT_EQ(Members(db, room), "c1,u1");
    Applied unknown = Apply("noti", Item({{"msg", "JOIN,u3,Cy"}, {"sessionid", "G2"}}));
    EXPECT_EQ(static_cast<unsigned>(unknown.result), 0x80000000u);
    EXPECT_EQ(Members(db, room), "c1,u1");
}

TEST_F(InBoxBeanTest, ReceiptsApplyOnlyInTheRoomAsked) {
    DbManager& db = *OpenStore();
    int room = db.StartChat(db.InsertBuddyInfoForNonBuddy("b1", "Bea"));
    int sent = db.SaveChatMessage(room, "mine", String());
    long long id = db.GetMsgID(sent);
    std::unique_ptr<InBoxBean> other(InBoxBean::GetBeanInstance("ans"));
    auto* item = Item({{"id", std::to_string(id)}, {"sender", "b1"}});
    EXPECT_FALSE(other->processAnswerback(item, room + 1));
    EXPECT_TRUE(other->processAnswerback(item, room));
    item->RemoveAll(true);
    delete item;
}

TEST_F(InBoxBeanTest, PushesAreReadFromElevenEntriesOn) {
    DbManager& db = *OpenStore();
    auto push = [](const std::string& chatType, const std::string& msgType, const std::string& count,
                   const std::string& id, bool eleventh) {
        auto* map = Item({{"message", "a|b"}, {"senderName", "Bea"}, {"MSGID", id}, {"senderID", "b1"},
                          {"msgType", msgType}, {"chatType", chatType}, {"sentTime", std::to_string(kDay1)},
                          {"receiverCount", count}, {"sessionID", "P" + id}, {"IP", "10.0.0.2"}});
        if (eleventh) map->Add(new String("truncated"), new String("0"));
        return map;
    };
    EXPECT_EQ(Apply("push", push("0", "0", "1", "1", false)).chatNo, 0);   // ten entries: nothing read
    Applied text = Apply("push", push("0", "0", "1", "2", true));
    ASSERT_GT(text.chatNo, 0);
    EXPECT_EQ(Query(db, "SELECT message FROM CHAT_MESSAGE WHERE msgID = 2"), "a\nb ");
    EXPECT_EQ(Apply("push", push("9999", "0", "1", "3", true)).chatNo, 0);
    String picture = QMRSystemUtil::EncodeMediaText(1, "p.jpg", "http://m.example/p.jpg", "image/jpeg");
    auto media = [&] {
        auto* map = push("9999", "1", "1", "4", true);
        map->SetValue(String("message"), new String(picture), true);
        return map;
    };
    // A media push of that type gets past the record: the store has no room
    // kind for it, so it lands only in a room that already holds its
    // session.
    EXPECT_LE(Apply("push", media()).chatNo, 0);
    EXPECT_EQ(Query(db, "SELECT count(*) FROM CHAT_MESSAGE WHERE msgID = 4"), "0 ");
    int group = db.JoinChat(1, String("P4"), String("b1"), String(), String("10.0.0.2"), 5100, String("b1"), 0);
    ASSERT_GT(group, 0);
    EXPECT_EQ(Apply("push", media()).chatNo, group);
    EXPECT_EQ(Query(db, "SELECT chatNO, msgType, status FROM CHAT_MESSAGE WHERE msgID = 4"),
              std::to_string(group) + "|M|9 ");
    EXPECT_TRUE(Apply("push", push("1", "0", "3", "5", true)).newGroup);
    EXPECT_FALSE(Apply("push", push("1", "0", "1", "6", true)).newGroup);
}

}  // namespace
