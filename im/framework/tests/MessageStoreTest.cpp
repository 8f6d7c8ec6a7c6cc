// The message history and the saved conversations: ids from the tick
// stamp, states and unread counts, and a conversation saved whole or not at
// all.

#include <memory>
#include <set>

#include "Qel/Base/Integer.h"
#include "StoreFixture.h"
#include "runtime/IMSystemTime.h"
#include "store/MessageModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

namespace {

// The caller owns the returned message. secondsAfter becomes the seconds field of one fixed time,
// so messages built with the same arguments carry the same stamp, and a larger value makes a later
// message.
Message* NewMessage(const char* user, const char* text, int type, int secondsAfter = 0)
{
    Message* m = MessageModel::GetInstance()->CreateMessage();
    m->SetOtherUserId(IMString(user));
    m->SetMessage(IMString(text));
    m->SetMessageType(type);
    IMDateTime time;
    time.SetValue(2026, 12, 27, 10, 0, secondsAfter);
    m->SetTimeStamp(time);
    // With equal user, text, type and time the ids must still differ, so the burst test works only
    // while GetHashCode draws on more than these fields.
    m->SetMessageId(m->GetHashCode());
    return m;
}

// Takes over the list and destroys it before returning, so pass a freshly returned list and keep
// no other pointer to it.
int Count(ArrayList* list)
{
    std::unique_ptr<ArrayList> owned(list);
    // A null list gives -1, which keeps it apart from an empty list, counted as 0.
    int n = owned ? owned->GetCount() : -1;
    if (owned) owned->RemoveAll(true);
    return n;
}

}  // namespace

TEST_F(StoreTest, BurstOfMessagesInOneMillisecondKeepsDistinctIds)
{
    OpenStores();
    MessageModel& model = *MessageModel::GetInstance();
    std::set<int> ids;
    for (int i = 0; i < 500; ++i) {
        // Each message is gone before the next is made, so ids have to stay distinct across
        // objects that never exist together.
        std::unique_ptr<Message> m(NewMessage("ann", "hi", 1));
        ids.insert(m->GetMessageId());
        ASSERT_TRUE(model.SaveOrUpdate(m.get()));
    }
    EXPECT_EQ(500u, ids.size());
    // The set proves the ids were made distinct, and this query proves they were stored so. A
    // repeated id would update an existing row instead of adding one.
    EXPECT_EQ("500", Sql("/Home/yahoomessage.db", "SELECT COUNT(DISTINCT messageid) FROM messagetable"));
}

TEST_F(StoreTest, MessageStatesAndUnreadCounts)
{
    OpenStores();
    MessageModel& model = *MessageModel::GetInstance();
    std::unique_ptr<Message> sent(NewMessage("bob", "out", 1, 0));
    ASSERT_TRUE(model.SaveOrUpdate(sent.get()));
    ASSERT_TRUE(model.SaveOrUpdate(sent.get()));   // the same id again: one row
    EXPECT_EQ("1", Sql("/Home/yahoomessage.db", "SELECT COUNT(*) FROM messagetable"));
    // The binding's report finds the stored row by id.
    std::unique_ptr<Message> report(model.CreateMessage());
    // The report carries an id, a type and a time, but no user or text.
    report->SetMessageId(sent->GetMessageId());
    report->SetMessageType(2);
    report->SetTimeStamp(sent->GetTimeStamp());
    EXPECT_TRUE(model.updateByMessageId(report.get()));
    // The type changes from 1 to 2 while the text stays "out": an update by id must not overwrite
    // the stored text with the report's missing one.
    EXPECT_EQ("2|out", Sql("/Home/yahoomessage.db", "SELECT messagetype, message FROM messagetable"));
    // An id that matches no row must be reported as false, not inserted; the later total of five
    // rows relies on that.
    report->SetMessageId(12345);
    EXPECT_FALSE(model.updateByMessageId(report.get()));

    // Type 0 is what the model counts as unread here. Seconds 1 to 3 order ann's messages, and
    // cat's at second 9 is the newest of all.
    for (int i = 1; i <= 3; ++i) {
        std::unique_ptr<Message> in(NewMessage("ann", "in", 0, i));
        model.SaveOrUpdate(in.get());
    }
    std::unique_ptr<Message> other(NewMessage("cat", "in", 0, 9));
    model.SaveOrUpdate(other.get());
    // Three from ann and one from cat; bob's message now has type 2 and is left out.
    EXPECT_EQ(4, model.GetTotalUnreadMessages());
    std::unique_ptr<Qel::Base::Collection::HashMap> unread(model.GetUnreadMessages());
    ASSERT_TRUE(unread);
    String ann("ann"), cat("cat");
    EXPECT_EQ(3, static_cast<Qel::Base::Integer*>(unread->GetValue(ann))->ToInt());
    EXPECT_EQ(1, static_cast<Qel::Base::Integer*>(unread->GetValue(cat))->ToInt());
    unread->RemoveAll(true);

    // The flag decides whether reading a conversation also marks it read: with true the unread
    // count stays 3, with false it drops to 0. The two reads can't be swapped, or the first count
    // would already be 0.
    EXPECT_EQ(3, Count(model.GetAllMessagesWithUser(String("ann"), true)));
    EXPECT_EQ(3, model.GetNumUnreadMessagesWithUser(String("ann")));
    EXPECT_EQ(3, Count(model.GetAllMessagesWithUser(String("ann"), false)));
    EXPECT_EQ(0, model.GetNumUnreadMessagesWithUser(String("ann")));

    // Newest conversation first.
    std::unique_ptr<ArrayList> users(model.GetAllUserIds());
    ASSERT_TRUE(users);
    ASSERT_EQ(3, users->GetCount());
    // Users are ordered by their latest message: cat at second 9, ann at 3, then bob at 0.
    EXPECT_EQ("cat", static_cast<String*>(users->GetAt(0))->ToUtf8());
    EXPECT_EQ("ann", static_cast<String*>(users->GetAt(1))->ToUtf8());
    users->RemoveAll(true);
    std::unique_ptr<Message> last(model.GetLastMessageWithUser(String("ann")));
    ASSERT_TRUE(last);
    EXPECT_EQ(3, last->GetTimeStamp().GetSecond());

    // An empty user id must delete nothing. One row from bob, three from ann and one from cat make
    // the five.
    model.DeleteChatsWithUser(String(""));
    EXPECT_EQ("5", Sql("/Home/yahoomessage.db", "SELECT COUNT(*) FROM messagetable"));
    model.DeleteChatsWithUser(String("ann"));
    EXPECT_FALSE(model.IsChatPresentWithUser(String("ann")));
    std::unique_ptr<Qel::Base::Collection::HashMap> none(model.GetUnreadMessages());
    // Only cat still has unread messages. A null map counts as 0, so it fails the comparison
    // instead of being dereferenced.
    EXPECT_EQ(1, none ? none->GetCount() : 0);
    if (none) none->RemoveAll(true);
}

TEST_F(StoreTest, SavedConversationIsAllOrNothing)
{
    OpenStores();
    SavedMessagesModel& saved = *SavedMessagesModel::GetInstance();
    // The store made by a first conversation, then emptied.
    auto* first = new ArrayList();
    first->Construct(1);
    first->Add(NewMessage("ann@mail.example", "first", 0, 0));
    saved.SaveAllMessagesWithUser(first, String("first_key"));
    // The triggers below need the table to exist, and the zero counts need it empty, so one
    // conversation is saved and deleted first.
    saved.DeleteSavedConversation(String("first_key"));
    ASSERT_EQ("0", Sql("/Home/vozuziduzezurodevi.va", "SELECT COUNT(*) FROM savedmessagetable"));
    // A conversation failing at each of its rows in turn saves nothing.
    for (int failing = 0; failing < 10; ++failing) {
        SCOPED_TRACE(failing);
        // With failing = 3, rows m0 to m2 go in and m3 is refused. RAISE(ABORT) undoes only the
        // statement that failed, so a count of 0 shows that the model itself rolled back the
        // earlier rows. The DROP clears the previous pass's trigger, whose name is reused.
        Sql("/Home/vozuziduzezurodevi.va",
            "DROP TRIGGER IF EXISTS refuse; CREATE TRIGGER refuse BEFORE INSERT ON savedmessagetable WHEN NEW.message='m" +
                std::to_string(failing) + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        auto* list = new ArrayList();
        list->Construct(10);
        // The texts must match the names the trigger looks for, m0 to m9, so that each pass fails
        // at a different row.
        for (int i = 0; i < 10; ++i) list->Add(NewMessage("ann@mail.example", ("m" + std::to_string(i)).c_str(), 0, i));
        saved.SaveAllMessagesWithUser(list, String("ann_key"));
        EXPECT_EQ("0", Sql("/Home/vozuziduzezurodevi.va", "SELECT COUNT(*) FROM savedmessagetable"));
    }
    // The same ten messages must now go in, which shows that the failed attempts left nothing
    // behind that blocks a later save under the same key.
    Sql("/Home/vozuziduzezurodevi.va", "DROP TRIGGER refuse;");
    auto* list = new ArrayList();
    list->Construct(10);
    for (int i = 0; i < 10; ++i) list->Add(NewMessage("ann@mail.example", ("m" + std::to_string(i)).c_str(), 0, i));
    saved.SaveAllMessagesWithUser(list, String("ann_key"));
    // Ten rows share one useridtimestamp, the key that the calls below use to find the
    // conversation.
    EXPECT_EQ("10|1", Sql("/Home/vozuziduzezurodevi.va",
                          "SELECT COUNT(*), COUNT(DISTINCT useridtimestamp) FROM savedmessagetable"));
    saved.SaveAllMessagesWithUser(nullptr, String("x"));

    EXPECT_FALSE(saved.IsConversationProtectedWithUser(String("ann_key")));
    saved.ProtectConversation(String("ann_key"));
    EXPECT_TRUE(saved.IsConversationProtectedWithUser(String("ann_key")));
    saved.UnProtectConversation(String("ann_key"));
    EXPECT_FALSE(saved.IsConversationProtectedWithUser(String("ann_key")));
    // The user comes from the saved messages, not from the key, which holds no address.
    std::unique_ptr<String> user(saved.GetUserIdFromTimeStampId(String("ann_key")));
    ASSERT_TRUE(user);
    EXPECT_EQ("ann@mail.example", user->ToUtf8());
    std::unique_ptr<Message> last(saved.GetLastMessageWithUserTimestamp(String("ann_key")));
    ASSERT_TRUE(last);
    EXPECT_EQ("m9", last->GetMessage().ToUtf8());
    EXPECT_EQ(10, Count(saved.GetAllMessagesWithUser(String("ann_key"))));
    saved.DeleteSavedConversation(String("ann_key"));
    // Null, not an empty list, is expected once no conversation is left. It also shows that the
    // null list saved under "x" added none.
    EXPECT_EQ(nullptr, saved.GetAllUserIds());
}
