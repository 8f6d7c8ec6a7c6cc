// The chat screens' store adapter on a real store: neutral answers without
// a store, bar-line texts, one date separator a day, the reshaped buddy
// lists and the failed marks of a loaded history.
#include <memory>
#include <string>

#include "BuddyServerInfoBean.h"
#include "ChatDBAdapter.h"
#include "ChatScreenFixture.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;

namespace {

// Calls the chat screens' store adapter directly and checks both what it returns and what it
// leaves in the tables. Run opens a test body with or without a store; with one, the body fills it
// through DbManager and then reads it back through ChatDBAdapter or plain queries. Buddy and chat
// numbers are taken from the inserting calls and passed on, so the tests do not depend on fixed
// numbers. Beans and lists returned by the adapter belong to the caller, hence the unique_ptr
// around them.
class ChatDBAdapterTest : public chatscreen::ChatScreenTest {};

// Fixes the answer of each kind of call when there is no store: -1 for numbers, 0 for the count of
// buddies, an empty string for texts and null for objects. Screens can then call the adapter
// without checking for a store first.
TEST_F(ChatDBAdapterTest, WithoutAStoreEveryOperationAnswersNeutrally) {
    Run(false, [&](DbManager*) {
        ChatDBAdapter adapter;
        // The one yes among the answers: without a store a buddy counts as known, while the other
        // two boolean calls say false.
        EXPECT_TRUE(adapter.IsMyBuddy(1));
        EXPECT_EQ(adapter.GetAllUnreadCount(), -1);
        EXPECT_EQ(adapter.GetChatNo(1), -1);
        EXPECT_EQ(adapter.SaveMediaMessage(1, 1, String("p.jpg")), -1);
        EXPECT_EQ(adapter.DeleteChatMessage(1), static_cast<result>(0x80000000UL));
        EXPECT_FALSE(adapter.UpdateMessageStatus(1, 2));
        EXPECT_FALSE(adapter.CheckAvailableForInvite(1));
        EXPECT_EQ(adapter.GetNonBlockedBuddyListCount(String("1")), 0);
        for (const String& text : {adapter.GetBuddyNameList(String("1")), adapter.GetNameFromBuddyId(String("1")),
                                   adapter.GetBlockBuddyName(1), adapter.GetOriginNumList(String("1"))})
            EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(adapter.GetChatRoomInfoN(1), nullptr);
        EXPECT_EQ(adapter.GetChatMessageInfoN(1), nullptr);
        EXPECT_EQ(adapter.LoadAllMessage(1), nullptr);
        EXPECT_EQ(adapter.LoadDataBuddyInfoN(String("1")), nullptr);
        EXPECT_EQ(adapter.GetNonBlockedBuddyListN(String("1")), nullptr);
        EXPECT_EQ(adapter.UpdateMediaMessage(1, String("x"), ChatDBAdapter::MEDIA_PATH_FILE), nullptr);
        EXPECT_EQ(adapter.SaveDateBarMessage(1), nullptr);
        EXPECT_EQ(adapter.SaveBarMessage(1, String("1"), String("A"), ChatDBAdapter::BAR_ENTER,
                                         QMRSystemUtil::GetCurrentTime()),
                  nullptr);
        // These three return nothing, so the check is that they come back at all. The first is
        // also given a null list.
        adapter.UpdateStatusToFailed(nullptr);
        adapter.UpdateLastMessage(1, String("x"), QMRSystemUtil::GetCurrentTime());
        adapter.LeaveChat(1);
    });
}

// Buddy numbers are turned into names from the store; with an empty number list the given name is
// used instead. The invite text has two directives: the names fill the first and the second
// becomes empty, giving "Ann,Bo were invited." The failed invitation is stored with its %s
// untouched.
TEST_F(ChatDBAdapterTest, BarLinesTakeTheNamesOrTheGivenName) {
    StringTable::ms_this.SetString("IDS_CHATVIEW_SYSLOG_BUDDY_INVITE", "%s were invited%s.");
    // Mixes a wide string directive, an escaped percent sign and a %d. With "Cy" it must become
    // "Cy entered, 100% %d.", which shows that %d is left alone instead of reading an argument
    // that was not passed.
    StringTable::ms_this.SetString("IDS_CAHTVIEW_SYSLOG_BUDDY_ENTER", "%ls entered, 100%% %d.");
    StringTable::ms_this.SetString("IDS_FAILED_TO_INVITE", "Invitation failed %s");
    Run(true, [&](DbManager* db) {
        int ann = db->InsertBuddyInfoForNonBuddy(String("a1"), String("Ann"));
        int bo = db->InsertBuddyInfoForNonBuddy(String("b1"), String("Bo"));
        std::string both = std::to_string(ann) + "," + std::to_string(bo);
        int room = db->StartGroupChat(String(both.c_str()));
        ChatDBAdapter adapter;
        struct Case {
            std::string buddyNos, name;
            ChatDBAdapter::BarType type;
            std::string text;
        } cases[] = {
            {both, "", ChatDBAdapter::BAR_INVITE, "Ann,Bo were invited."},
            {"", "Cy", ChatDBAdapter::BAR_ENTER, "Cy entered, 100% %d."},   // only string directives are filled
            {"", "Cy", ChatDBAdapter::BAR_INVITE_FAILED, "Invitation failed %s"},
            {"", "Cy", static_cast<ChatDBAdapter::BarType>(2), ""},
        };
        for (const Case& c : cases) {
            std::unique_ptr<ChatMessageInfoBean> bar(adapter.SaveBarMessage(
                room, String(c.buddyNos.c_str()), String(c.name.c_str()), c.type, QMRSystemUtil::GetCurrentTime()));
            // Holds for the type without a text as well: a bar is still saved and returned, with
            // an empty message.
            ASSERT_NE(bar, nullptr) << c.text;
            EXPECT_EQ(bar->msgType, 12);
            EXPECT_EQ(bar->message.ToUtf8(), c.text);
        }
        // Once a day.
        std::unique_ptr<ChatMessageInfoBean> day(adapter.SaveDateBarMessage(room));
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->msgType, 13);
        EXPECT_EQ(adapter.SaveDateBarMessage(room), nullptr);
        // Query puts a space after each value, hence "1 ". The count also shows that the second
        // call, which returned null, wrote no row.
        EXPECT_EQ(Query(*db, "SELECT count(*) FROM CHAT_MESSAGE WHERE msgType = 'D'"), "1 ");
    });
}

TEST_F(ChatDBAdapterTest, BuddyListsAreReshaped) {
    Run(true, [&](DbManager* db) {
        int ann = db->InsertBuddyInfoForNonBuddy(String("a1"), String("Ann"));
        int bo = db->InsertBuddyInfoForNonBuddy(String("b1"), String("Bo"));
        int cy = db->InsertBuddyInfoForNonBuddy(String("c1"), String("Cy"));
        std::string all = std::to_string(ann) + "," + std::to_string(bo) + "," + std::to_string(cy);
        int room = db->StartGroupChat(String(all.c_str()));
        ChatDBAdapter adapter;
        EXPECT_EQ(adapter.GetBlockBuddyName(room).ToUtf8(), "");
        db->SetBlockInfo(String("a1"), true, false);
        db->SetBlockInfo(String("b1"), true, false);
        // The order of the names is not fixed, so both are accepted. Cy is in the room but not
        // blocked and must not appear.
        std::string blocked = adapter.GetBlockBuddyName(room).ToUtf8();
        EXPECT_TRUE(blocked == "Ann,Bo" || blocked == "Bo,Ann") << blocked;

        // The returned enumerator is deleted straight away; the statement is run for its effect.
        delete db->ExecuteSqlWithQuery(String(("UPDATE BUDDY SET phoneNumber = '111' WHERE buddyNO = " +
                                               std::to_string(ann)).c_str()));
        delete db->ExecuteSqlWithQuery(String(("UPDATE BUDDY SET phoneNumber = '222' WHERE buddyNO = " +
                                               std::to_string(bo)).c_str()));
        std::string two = std::to_string(ann) + "," + std::to_string(bo);
        EXPECT_EQ(adapter.GetOriginNumList(String(two.c_str())).ToUtf8(), "111;222");

        // Entries that do not parse or name nobody are left out.
        std::string mixed = std::to_string(cy) + ",x,9999," + std::to_string(ann);
        // With numbers 1 to 3 the input is "3,x,9999,1". The "x" does not parse and 9999 matches
        // nobody, so two beans remain, in the order asked for and not in the order of the store.
        std::unique_ptr<Qel::Base::Collection::ArrayList> infos(adapter.LoadDataBuddyInfoN(String(mixed.c_str())));
        ASSERT_NE(infos, nullptr);
        std::string names;
        for (int i = 0; i < infos->GetCount(); ++i) names += static_cast<BuddyInfoBean*>(infos->GetAt(i))->name.ToUtf8() + ";";
        // The list does not free its elements by itself when deleted, so they are deleted here,
        // after the names have been read.
        infos->RemoveAll(true);
        EXPECT_EQ(names, "Cy;Ann;");
    });
}

// Each status gets one message, so the strings below can be read position by position: 1 and 5
// become 4, while 2, 0 and 4 stay. The sequence 1 2 5 0 4 thus turns into 4 2 4 0 4.
TEST_F(ChatDBAdapterTest, ACutOffSendOrTransferShowsAsFailed) {
    Run(true, [&](DbManager* db) {
        int room = db->StartChat(db->InsertBuddyInfoForNonBuddy(String("a1"), String("Ann")));
        const int statuses[] = {1, 2, 5, 0, 4};
        for (int status : statuses) {
            int msgNo = db->SaveChatMessage(room, String("t"), String());
            ASSERT_GT(msgNo, 0);
            db->UpdateMessageStatus(msgNo, status);
        }
        ChatDBAdapter adapter;
        std::unique_ptr<ArrayListBean> history(adapter.LoadAllMessage(room));
        ASSERT_NE(history, nullptr);
        // An entry of another type must be passed over by the adapter, and the loop below skips it
        // with its dynamic_cast.
        history->Add(new String("not a message"));
        adapter.UpdateStatusToFailed(history.get());
        std::string shown;
        for (int i = 0; i < history->GetCount(); ++i)
            if (auto* m = dynamic_cast<ChatMessageInfoBean*>(history->GetAt(i))) shown += std::to_string(m->status);
        EXPECT_EQ(shown, "42404");
        // The change must reach the rows as well as the loaded beans, or the next load would show
        // the old status again. Sorting by message number keeps the order in which the statuses
        // were written.
        EXPECT_EQ(Query(*db, "SELECT status FROM CHAT_MESSAGE WHERE msgType = 'T' ORDER BY chatMsgNO"),
                  "4 2 4 0 4 ");
    });
}

}  // namespace
