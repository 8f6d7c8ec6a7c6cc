// Blocking from a chat (and from the buddy selection) against the REST
// emulator's contact server: one
// buddy (with and without its phone number shown, history kept or
// deleted), three buddies with a failure first, last or every reply failed,
// a silent server, and No. The result event comes once after the last
// reply; the store is checked with sqlcipher-free queries through the
// store itself. A PNG dump of the confirmation popup as a test artifact.
#include <string>
#include <vector>

#include "ArrayListBean.h"
#include "BuddyListInfoBean.h"
#include "ChatBlockBuddy.h"
#include "ChatSelectBuddy.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "MediaFormFixture.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "SMSConst.h"
#include "StringTable.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;

namespace {

// Drives the block popup and the buddy selection form against an emulated contact server, then
// compares four traces of each run: the requests sent, the boxes shown, the events the room
// receives and the rows left in the store. A test first sets the server's answers with Behave,
// then enters WithBuddies, which builds the store and runs the test body inside the room. Block
// presses Yes and turns the event loop until the result event arrives, so the checks after it see
// a finished run. The selection tests reuse the same fixture and reach the popup through the
// form's own footer.
class ChatBlockBuddyTest : public parlotest::VerifyTestFixture {
protected:
    // The resource folder is copied into the test's root before the string table is loaded,
    // because the expected box texts are the English strings of that table. The ASSERT on the key
    // ends the set-up early, so nothing is loaded under a key that was not accepted.
    void SetUp() override {
        VerifyTestFixture::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        StringTable::ms_this.LoadStringTable();
    }
    // Runs the set-up backwards. The singleton that holds the DbManager pointer goes first, then
    // the store is closed, then the key is reset, and the base fixture comes last because it was
    // set up first.
    void TearDown() override {
        SingleTone::DeleteSelf();
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        VerifyTestFixture::TearDown();
    }
    // The room with a store holding Ann (a1), Bo (b1) and Cy (c1), Ann's
    // phone number shown when asked, and a chat with Ann.
    void WithBuddies(bool annNumberShown, const std::function<void(parlotest::RecordingForm&, DbManager&)>& body) {
        parlotest::RunInRoom([&](parlotest::RecordingForm& room) {
            auto* db = new DbManager();
            ASSERT_EQ(db->Construct(), E_SUCCESS);
            SingleTone::GetInstance()->__pDbManager = db;
            SingleTone::GetInstance()->StartQueue();   // the server calls' queue
            // The insertion order matters: in a new store Ann, Bo and Cy get buddy numbers 1, 2
            // and 3, and the tests pass those numbers as literals, such as "1,2,3". The name is
            // chosen by the first letter of the id, so "b1" becomes Bo.
            for (const char* id : {"a1", "b1", "c1"})
                db->InsertBuddyInfoForNonBuddy(String(id), String(id[0] == 'a' ? "Ann" : id[0] == 'b' ? "Bo" : "Cy"));
            // Ann's number is stored in both variants and just the show flag differs. A box
            // without the number therefore proves that the flag was obeyed, not that the number
            // was missing.
            Exec(*db, std::string("UPDATE BUDDY SET phoneNumber = '010-1234', phoneNumberShowFlag = '") +
                          (annNumberShown ? "Y" : "N") + "' WHERE buddyID = 'a1'");
            db->StartChat(1);
            body(room, *db);
        });
    }
    // The query hands back an enumerator even for an UPDATE, and the caller owns it. The
    // unique_ptr frees it at once, as there are no rows to read.
    static void Exec(DbManager& db, const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String(sql.c_str())));
    }
    // Joins id and friend status for each buddy in number order, with a space after each entry.
    // With Ann blocked and the others not, the result is "a1K b1N c1N ", so expected values need
    // the trailing space.
    static std::string Blocked(DbManager& db) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(
            db.ExecuteSqlWithQuery(String("SELECT buddyID, friendStatus FROM BUDDY ORDER BY buddyNO")));
        std::string out;
        while (rows && rows->MoveNext() == E_SUCCESS) {
            String id, status;
            rows->GetStringAt(0, id);
            rows->GetStringAt(1, status);
            out += id.ToUtf8() + status.ToUtf8() + " ";
        }
        return out;
    }
    // Starts from -1 so that a failed query cannot pass for a store with no chats, which is what
    // the history cases expect as 0.
    static int Chats(DbManager& db) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String("SELECT COUNT(*) FROM CHAT_SESSION")));
        int count = -1;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetIntAt(0, count);
        return count;
    }
    void Behave(const std::string& id, const std::string& extra) {
        emulator_->Behave("{\"path\": \"/block/" + id + "\", " + extra + "}");
    }
    // Runs the block of buddyNos through Yes (ticking delete history when
    // asked) and waits for the result event.
    static void Block(parlotest::RecordingForm& room, ChatBlockBuddy& block, const char* buddyNos, bool history) {
        // Init builds the popup, so it must come before the actions. The ASSERT below it leaves
        // just this helper when the popup is missing; the calling test goes on and has to cope
        // with an empty result.
        block.Init(&room, String(buddyNos));
        ASSERT_NE(block.GetPopup(), nullptr);
        if (history) block.OnActionPerformed(room, ChatBlockBuddy::ACTION_CHECKED);
        block.OnActionPerformed(room, ChatBlockBuddy::ACTION_YES);
        // The replies arrive through the event loop, so the loop has to turn while waiting. The
        // limit of 30 seconds is an upper bound; the wait ends with the first event.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !room.events.empty(); }, std::chrono::seconds(30)));
        qeltest::RunLoopFor(std::chrono::milliseconds(50));   // nothing is posted twice
    }
};

// Runs five single blocks on new stores. The second field of the event tells whether a block
// succeeded and the third whether the history went too. In the last case history was ticked but
// the server answers 500, so the event is "7102 0 0", Ann keeps her status N and the chat stays.
TEST_F(ChatBlockBuddyTest, OneBuddyBlockedWithItsTextAndHistory) {
    struct Case {
        bool numberShown, history;
        int status;
        const char* box;     // the result box, "title|text"
        const char* event;
        const char* store;
        int chats;
    } cases[] = {
        {false, false, 200, "|Ann blocked", "7102 1 0", "a1K b1N c1N ", 1},
        {true, false, 200, "|Ann (010-1234) blocked", "7102 1 0", "a1K b1N c1N ", 1},
        {true, true, 200, "|Ann (010-1234) blocked, chat history deleted", "7102 1 1", "a1K b1N c1N ", 0},
        {false, true, 200, "|Ann blocked, chat history deleted", "7102 1 1", "a1K b1N c1N ", 0},
        {false, true, 500, "Warning|Failed: server error", "7102 0 0", "a1N b1N c1N ", 1},
    };
    for (const Case& c : cases) {
        Behave("a1", "\"status\": " + std::to_string(c.status));
        WithBuddies(c.numberShown, [&](parlotest::RecordingForm& room, DbManager& db) {
            parlotest::BoxWatcher watcher;
            ChatBlockBuddy block;
            Block(room, block, "1", c.history);
            // Guards the back() call below, which is undefined on an empty vector.
            ASSERT_FALSE(watcher.boxes.empty());
            EXPECT_EQ(watcher.boxes.back(), std::string(c.box) + "|3000") << c.status << c.history;
            // A failed reply first shows the network error.
            EXPECT_EQ(watcher.boxes.size(), c.status == 200 ? 1u : 2u);
            EXPECT_EQ(room.events, (std::vector<std::string>{c.event}));
            EXPECT_EQ(Blocked(db), c.store);
            EXPECT_EQ(Chats(db), c.chats);
        });
        // The store is closed before its file is removed, and both happen before the next case.
        // Otherwise Ann would enter the next case already blocked, and a chat deleted or kept
        // earlier would upset the count.
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
    // One request for each of the five cases, the failed one included, shows that a 500 reply is
    // not sent again.
    EXPECT_EQ(Requests(), (std::vector<std::string>(5, "POST /block/a1")));
}

// The delays decide which reply comes last, since the result must wait for it wherever the failure
// falls. With a1 failing at once and the others delayed, the outcome is still "2 buddies blocked".
// The event's second field is 1 there, not 2: it is a flag, not a count. A warning with the event
// "7102 0 0" appears when all three fail.
TEST_F(ChatBlockBuddyTest, ThreeBuddiesReportOnceAfterTheLastReply) {
    struct Case {
        const char* name;
        std::vector<std::string> behaviours;   // a1, b1, c1
        const char* box;
        const char* event;
        const char* store;
    } cases[] = {
        {"failure first", {"\"status\": 500", "\"delay\": 300", "\"delay\": 300"}, "|2 buddies blocked", "7102 1 0",
         "a1N b1K c1K "},
        {"failure last", {"\"status\": 200", "\"status\": 200", "\"status\": 500, \"delay\": 300"},
         "|2 buddies blocked", "7102 1 0", "a1K b1K c1N "},
        {"all failed", {"\"status\": 500", "\"status\": 503", "\"status\": 500"}, "Warning|Failed: server error",
         "7102 0 0", "a1N b1N c1N "},
    };
    for (const Case& c : cases) {
        // Picks a letter of "abc" and adds "1", so i = 2 gives "c1", the id that takes
        // behaviours[2].
        for (int i = 0; i < 3; ++i) Behave(std::string(1, "abc"[i]) + "1", c.behaviours[i]);
        WithBuddies(false, [&](parlotest::RecordingForm& room, DbManager& db) {
            parlotest::BoxWatcher watcher;
            ChatBlockBuddy block;
            Block(room, block, "1,2,3", false);
            EXPECT_EQ(watcher.boxes.back(), std::string(c.box) + "|3000") << c.name;
            EXPECT_EQ(room.events, (std::vector<std::string>{c.event})) << c.name;
            EXPECT_EQ(Blocked(db), c.store) << c.name;
        });
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
}

TEST_F(ChatBlockBuddyTest, NoSendsNothingAndASilentServerPostsNothing) {
    // Set before the room opens, so the silence is in place when the request for Bo goes out.
    Behave("b1", "\"silent\": true");
    WithBuddies(false, [&](parlotest::RecordingForm& room, DbManager& db) {
        Qel::Ui::UiDriver driver;
        {
            ChatBlockBuddy block;
            block.Init(&room, String("1,2,3"));
            EXPECT_EQ(block.GetScrollPanel(), nullptr);
            // One text line of 36 plus 250 for the rest of the popup, 286 in all. A text this
            // short gets no scroll panel, which is why the panel is null above.
            EXPECT_EQ(block.GetPopup()->GetBounds().height, 36 + 250);
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-block-popup.png"), E_SUCCESS);
            // No reports through the same event as Yes, with both flags 0, so a caller waiting for
            // a result is answered here too.
            block.OnActionPerformed(room, ChatBlockBuddy::ACTION_NO);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !room.events.empty(); }));
            EXPECT_EQ(room.events, (std::vector<std::string>{"7102 0 0"}));
        }
        EXPECT_TRUE(Requests().empty());
        // Drops the event of the No part; otherwise the check for an empty list further down would
        // fail on it.
        room.events.clear();
        // Made on the heap so that the test can destroy it at a chosen moment, while Bo's request
        // is still unanswered.
        auto* block = new ChatBlockBuddy();
        block->Init(&room, String("1,2"));
        block->OnActionPerformed(room, ChatBlockBuddy::ACTION_YES);
        // Ann's success is counted and stored as soon as her reply is in, before the run is
        // complete. The extra 300 ms afterwards give a result event posted too early the time to
        // show up.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return block->GetSuccesses() == 1; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_TRUE(room.events.empty());   // Bo's reply is still out
        EXPECT_EQ(Blocked(db), "a1K b1N c1N ");
        delete block;   // the owner gives up: the late reply reaches no one
    });
}

// The block question with its "delete the chat history too" check reads
// whole in portrait and both landscapes.
TEST_F(ChatBlockBuddyTest, TheBlockQuestionReadsInEveryOrientation) {
    StringTable::ms_this.LoadStringTable();
    WithBuddies(false, [&](parlotest::RecordingForm& room, DbManager&) {
        ChatBlockBuddy block;
        block.Init(&room, String("1"));
        ASSERT_NE(block.GetPopup(), nullptr);
        Qel::Ui::UiDriver driver;
        EXPECT_NE(driver.FindByText(String("Delete the chat history too")), nullptr) << driver.TextReportLines();
        // The room below is a stand-in that does not turn: the screen does.
        for (auto status : {Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE,
                            Qel::Ui::ORIENTATION_STATUS_PORTRAIT}) {
            // The rotation list ends with portrait, so the screen is left the way it started.
            ASSERT_EQ(driver.Rotate(status), E_SUCCESS);
            qeltest::ExpectScreenReadable(driver, "the chat's block question " + std::to_string(static_cast<int>(status)));
        }
    });
}

TEST_F(ChatBlockBuddyTest, ALongMessageScrollsInSixLines) {
    // The text is replaced in the shared table before Init, because Init builds the popup from it.
    StringTable::ms_this.SetString("IDS_POPUP_BLOCK_PS_BUDDY",
                                   String("Block %s? This text is long enough to need more than six lines in the "
                                          "popup, so that it has to scroll inside a panel of six lines at most, "
                                          "whatever the size of the screen or the font used for it."));
    WithBuddies(false, [&](parlotest::RecordingForm& room, DbManager&) {
        ChatBlockBuddy block;
        block.Init(&room, String("1"));
        ASSERT_NE(block.GetScrollPanel(), nullptr);
        // The height stops growing at six lines: 6 * 36 = 216 for the panel, and 216 + 250 = 466
        // for the popup.
        EXPECT_EQ(block.GetPopup()->GetBounds().height, 6 * 36 + 250);
        EXPECT_EQ(block.GetScrollPanel()->GetBounds().height, 6 * 36);
    });
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the selection form a suite name of its own while keeping
// the store, the room and the request log.
class ChatSelectBuddyTest : public ChatBlockBuddyTest {};

TEST_F(ChatSelectBuddyTest, CheckedBuddiesAreBlockedAndReportedToTheCaller) {
    WithBuddies(false, [&](parlotest::RecordingForm& room, DbManager&) {
        ArrayListBean buddies;
        for (int i = 0; i < 3; ++i) {
            auto* buddy = new BuddyListInfoBean();
            buddy->buddyNO = i + 1;
            buddy->name = String(i == 0 ? "Ann" : i == 1 ? "Bo" : "Cy");
            buddies.Add(buddy);
        }
        // A stray entry of another type must be skipped: the form still counts 4 items, the
        // select-all row and three buddies.
        buddies.Add(new String("not a buddy"));
        auto* select = new ChatSelectBuddy(&room);
        select->SetFormType(ChatSelectBuddy::FORM_BLOCK, &buddies);
        parlotest::Open(select, "Select");
        Qel::Ui::UiDriver driver;
        Qel::Ui::Controls::ListView& list = *select->GetList();
        EXPECT_EQ(select->GetItemCount(), 4);
        EXPECT_FALSE(select->GetFooter()->IsItemEnabled(0));
        EXPECT_EQ(select->GetLabel()->GetText().ToUtf8(), "Nothing selected");
        ASSERT_EQ(driver.ChooseListItem(list, 0), E_SUCCESS);   // select all
        EXPECT_EQ(select->GetCheckedCount(), 3);
        EXPECT_EQ(select->GetLabel()->GetText().ToUtf8(), "3 buddies selected");
        // Row 0 is select-all, so buddy n sits on row n. Taking Ann off must also clear the
        // select-all check, as it no longer holds.
        ASSERT_EQ(driver.ChooseListItem(list, 1), E_SUCCESS);   // Ann off again
        EXPECT_FALSE(list.IsItemChecked(0));
        EXPECT_EQ(select->GetLabel()->GetText().ToUtf8(), "2 buddies selected");
        ASSERT_EQ(driver.ChooseListItem(list, 2), E_SUCCESS);   // Bo off: one left
        EXPECT_EQ(select->GetLabel()->GetText().ToUtf8(), "1 buddy selected");
        EXPECT_TRUE(select->GetFooter()->IsItemEnabled(0));
        // Bo is ticked again, which leaves Bo and Cy checked; the picked list is their buddy
        // numbers joined by a comma, "2,3".
        ASSERT_EQ(driver.ChooseListItem(list, 2), E_SUCCESS);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-select-buddies.png"), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Block
        EXPECT_EQ(select->GetPicked().ToUtf8(), "2,3");
        ASSERT_NE(select->GetBlockBuddy(), nullptr);
        // Created before Yes is pressed, so that it sees the result box from the start.
        parlotest::BoxWatcher watcher;
        select->GetBlockBuddy()->OnActionPerformed(*select, ChatBlockBuddy::ACTION_YES);
        ASSERT_TRUE(parlotest::Reach("Room"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !room.events.empty(); }));
        // The room gets one event for both buddies, under another number than a block started from
        // the chat itself, with the same two flags behind it.
        EXPECT_EQ(room.events, (std::vector<std::string>{"7331 1 0"}));
        EXPECT_EQ(watcher.boxes, (std::vector<std::string>{"|2 buddies blocked|3000"}));
    });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"POST /block/b1", "POST /block/c1"}));
}

}  // namespace
