// The chats tab through the UI driver, with the chat-server emulator behind
// leaving a chat and the REST emulator's contact server behind blocking:
// rows (title, member count, preview, time, badge) of each chat type, the
// swipe items per chat, the new-chat menu and the settings, a tap opening
// the room, deleting (OK, Cancel, a failed answer), blocking one buddy, a
// choice of several and none, renaming, pushes reloading the list and the
// empty state. A PNG of the tab is written as a test artifact.
#include <string>
#include <vector>

#include "BuddiesView.h"
#include "BuddyProfileView.h"
#include "ChatAnimationPopup.h"
#include "ChatBlockBuddy.h"
#include "ChatEditTitle.h"
#include "ChatListView.h"
#include "ChatSelectBuddy.h"
#include "ChatServerEmulator.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "InitConst.h"
#include "MediaFormFixture.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "SMSConst.h"
#include "TurnCheck.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

// Runs the chats tab over a real store and drives it as a user would. Except for the preview
// table, the tests go through OnTab, which creates the store, lets the test fill it, opens the tab
// and hands it to the test body together with the store and a UI driver. Filling comes before
// opening, so the rows are there at the first load. Tests that open the tab more than once
// destruct the store and delete its file in between. Server addresses, phone number and secret key
// are static, so UseChatServer and SetUp set them and TearDown puts them back.
class ChatListViewTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        // The key is static state, so TearDown resets it. If setting it fails, the ASSERT ends the
        // set-up and googletest skips the test body, while TearDown still runs.
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        // The tests compare with texts from the string table, such as "Group chat" and "No chats",
        // so the resources are put under the test's root before the table is loaded.
        qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        StringTable::ms_this.LoadStringTable();
        SMSConst::VM_KEY = parlotest::kChatSessionKey;
        InitConst::MSISDN = "491700000001";
    }
    void TearDown() override {
        // The singleton holds the pointer to the DbManager that OnTab made, so it goes before the
        // database under it is destructed.
        SingleTone::DeleteSelf();
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        // These point at an emulator that is gone when the test ends. Emptied, they cannot lead a
        // later test in the same process to a dead port.
        SMSConst::MU_URL = SMSConst::MU_URL_PORT = SMSConst::MUS_URL = SMSConst::MUS_URL_PORT = String();
        InitConst::MSISDN = String();
        VerifyTestFixture::TearDown();
    }
    // One emulator serves both addresses on two ports, port for MU and port2 for MUS. Call this
    // before OnTab, so that the addresses are set when the tab opens.
    void UseChatServer(const parlotest::ChatServer& server) {
        SMSConst::MU_URL = SMSConst::MUS_URL = "127.0.0.1";
        SMSConst::MU_URL_PORT = String(std::to_string(server.port).c_str());
        SMSConst::MUS_URL_PORT = String(std::to_string(server.port2).c_str());
    }
    // The store is filled by fill; then the chats tab opens and the body runs.
    void OnTab(const std::function<void(DbManager&)>& fill,
               const std::function<void(ChatListView&, DbManager&, Qel::Ui::UiDriver&)>& body) {
        // A failed ASSERT in here leaves this lambda, so body does not run with an unopened store
        // or a null tab. The same holds for the lambdas of the tests: an ASSERT ends the lambda it
        // stands in, not the whole test.
        OnMainLoop(false, [&] {
            // Not deleted here: the pointer is handed to the singleton. Test and application code
            // thus work on the same DbManager, and a change made by a test body is what the tab
            // reads next.
            auto* db = new DbManager();
            ASSERT_EQ(db->Construct(), E_SUCCESS);
            SingleTone::GetInstance()->__pDbManager = db;
            SingleTone::GetInstance()->StartQueue();
            fill(*db);
            BaseForm::TabbarSelected(1);
            ASSERT_TRUE(parlotest::Reach("CHAT"));
            // The form's name was checked by Reach; the cast also makes sure of its type before
            // body uses it.
            auto* tab = dynamic_cast<ChatListView*>(parlotest::TheFrame()->GetCurrentForm());
            ASSERT_NE(tab, nullptr);
            Qel::Ui::UiDriver driver;
            body(*tab, *db, driver);
        });
    }
    // The query hands back an enumerator that the caller has to free, for an UPDATE too, where
    // there are no rows to read.
    static void Exec(DbManager& db, const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String(sql.c_str())));
    }
    // A buddy (friend status F) or a stranger, by server id and name.
    static int Person(DbManager& db, const char* id, const char* name, char status = 'N') {
        // The number returned is the store's own buddyNO, not the server id. The chat calls,
        // Members and Last take this number.
        int no = db.InsertBuddyInfoForNonBuddy(String(id), String(name));
        // The insert takes no status, so it is set afterwards. The tests use F for a buddy, K for
        // a blocked one and N, the default, for a stranger.
        Exec(db, std::string("UPDATE BUDDY SET friendStatus = '") + status + "' WHERE buddyNO = " + std::to_string(no));
        return no;
    }
    // The last message of a chat at minute of 2026-12-01 10:00, with its sender and unread count.
    static void Last(DbManager& db, int chat, const char* text, int minute, int sender, int unread = 0) {
        // Date and hour are fixed, so the minute alone orders the chats. The list shows the newest
        // first: of minutes 4 and 1, the chat with 4 is the upper row.
        Qel::Base::DateTime at;
        at.SetValue(2026, 12, 1, 10, minute, 0);
        // Sender 0 stands for the phone's own user; such a message reads "Me : ..." in a
        // one-to-one row.
        db.UpdateLastMessage(chat, String(text), at, false, sender);
        // Written to the table after the message, so the row ends up with exactly the count asked
        // for, whatever the update before did to it.
        Exec(db, "UPDATE CHAT_SESSION SET unreadCount = " + std::to_string(unread) + " WHERE chatNO = " +
                     std::to_string(chat));
    }
    // Builds the comma-separated list the chat calls take: Members(3, 5) gives "3,5" and
    // Members(3, 5, 8) gives "3,5,8". A third number of 0 means there is no third member.
    static std::string Members(int a, int b, int c = 0) {
        return std::to_string(a) + "," + std::to_string(b) + (c ? "," + std::to_string(c) : "");
    }
    static ListItemBase* Row(ChatListView& tab, int index) { return tab.GetList()->GetRowItem(index, true); }
    // A missing row gives "<no row>" instead of a null access, so the comparison fails with a
    // readable value.
    static std::string Text(ChatListView& tab, int index, int element) {
        ListItemBase* row = Row(tab, index);
        return row ? row->GetElementText(element).ToUtf8() : "<no row>";
    }
    // The swipe items of a row: "id" or "id-" for a disabled one.
    static std::string SwipeItems(ChatListView& tab, int index) {
        ListItemBase* row = Row(tab, index);
        const ListContextItem* context = row ? row->GetContextItem() : nullptr;
        std::string out;
        // A row without swipe items gives an empty string. A space follows each entry, the last
        // one too, so the row of a blocked peer reads "7261 7263- " and the expected texts need
        // that trailing space.
        for (const auto& e : context ? context->GetElements() : std::vector<ListContextItem::Entry>{})
            out += std::to_string(e.id) + (e.enabled ? "" : "-") + " ";
        return out;
    }
    // The width the row's time text takes at the right of its box.
    static int TimeWidth(ChatListView& tab, int index) {
        // The text is drawn at the right of a box that may be wider than it. The box's right edge
        // less this width is therefore where the visible time begins.
        return QMRSystemUtil::GetStringWidth(String(Text(tab, index, ChatListView::ELEMENT_TIME).c_str()),
                                             Qel::Graphics::Dimension(130, 34), 24);
    }
    static int Chats(DbManager& db) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String("SELECT COUNT(*) FROM CHAT_SESSION")));
        // Stays -1 when the query fails, so a failure cannot pass for an empty store, which gives
        // 0.
        int n = -1;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetIntAt(0, n);
        return n;
    }
    // Taps a header button where a finger would.
    static result TapButton(ChatListView& tab, ButtonPosition position) {
        // The driver taps the screen, so the bounds have to be in screen coordinates. The tap goes
        // to the centre: a button at x 10 with width 40 is hit at 30.
        Qel::Graphics::Rectangle r = tab.GetHeader()->GetButtonScreenBounds(position);
        return Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(r.x + r.width / 2, r.y + r.height / 2));
    }
    // Keeps the main loop running until done holds, and returns false after 30 seconds. The limit
    // has to stay above the chat server's reply time, which the test with the held answer waits
    // out in full.
    static bool Wait(const std::function<bool()>& done) { return qeltest::RunLoopUntil(done, std::chrono::seconds(30)); }
    // Ann and Bo's group room with its session on the server; Ann's number.
    static int GroupWithSession(DbManager& db, const parlotest::ChatServer& server) {
        int ann = Person(db, "a1", "Ann", 'F'), bo = Person(db, "b1", "Bo", 'F');
        // The return value is Ann's number, not this one. Callers that need the chat find it
        // through its session "G7".
        int group = db.StartGroupChat(String(Members(ann, bo).c_str()));
        // Ties the room to the emulator's port, so that leaving it goes over the network to that
        // emulator.
        db.UpdateChatSession(group, String("G7"), String("127.0.0.1"), server.port);
        // Minute 2 puts the room above a chat stored with minute 1, so the tests can sweep row 0.
        Last(db, group, "x", 2, 0);
        return ann;
    }
};

TEST_F(ChatListViewTest, RowsShowTitleCountPreviewTimeAndBadgeNewestFirst) {
    OnTab(
        [](DbManager& db) {
            int alex = Person(db, "a1", "Alexander"), bo = Person(db, "b1", "Bo"), cy = Person(db, "c1", "Cy");
            // Three members are stored, and the row counts four: the user is counted in a group
            // room. The broadcast below has the same three and shows "(3)", its recipients alone.
            int group = db.StartGroupChat(String(Members(alex, bo, cy).c_str()));
            db.ChangeChatTitle(group, String("Team"));
            // The unread counts 150 and 99 lie on both sides of the badge's limit; the two badges
            // are compared at the end.
            Last(db, group, "hi", 4, alex, 150);
            int cast = db.StartBroadcastChat(String(Members(alex, bo, cy).c_str()));
            Last(db, cast, "news", 3, 0, 99);
            Last(db, db.StartChat(bo), "photo", 2, 0);        // own, a media keyword
            Last(db, db.StartChat(cy), "see you", 1, cy, 1);  // received, the name known
        },
        [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
            // The rows below are read by index, so a wrong count ends the check here.
            ASSERT_EQ(tab.GetItemCount(), 4);
            EXPECT_FALSE(tab.IsEmptyStateShown());
            struct Case {
                int row;
                // An empty title is not compared; the broadcast was given none, and its text is
                // left open.
                const char* title;
                const char* count;      // "" when absent
                // The preview text begins with a quote mark of its own. The other mark is a
                // separate element, ELEMENT_QUOTE.
                const char* preview;
                bool badge;
            } cases[] = {
                {0, "Team", "(4)", "\"Alexander : hi", true},
                {1, "", "(3)", "\"news", true},
                {2, "Bo", "", "\"Me : Photo", false},
                {3, "Cy", "", "\"see you", true},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.row);
                ListItemBase* row = Row(tab, c.row);
                ASSERT_NE(row, nullptr);
                if (*c.title) EXPECT_EQ(Text(tab, c.row, ChatListView::ELEMENT_TITLE), c.title);
                // Checks absence as well as presence: a one-to-one row must not have the element
                // at all, not merely an empty one.
                EXPECT_EQ(row->HasElement(ChatListView::ELEMENT_COUNT), *c.count != 0);
                if (*c.count) EXPECT_EQ(Text(tab, c.row, ChatListView::ELEMENT_COUNT), c.count);
                EXPECT_EQ(Text(tab, c.row, ChatListView::ELEMENT_PREVIEW), c.preview);
                EXPECT_EQ(Text(tab, c.row, ChatListView::ELEMENT_QUOTE), "\"");
                EXPECT_EQ(row->HasElement(ChatListView::ELEMENT_BADGE), c.badge);
                EXPECT_TRUE(row->HasElement(ChatListView::ELEMENT_PICTURE));
                EXPECT_FALSE(Text(tab, c.row, ChatListView::ELEMENT_TIME).empty());
                // The count stands right behind the title.
                if (*c.count)
                    EXPECT_EQ(row->GetElementBounds(ChatListView::ELEMENT_COUNT).x,
                              row->GetElementBounds(ChatListView::ELEMENT_TITLE).x +
                                  row->GetElementBounds(ChatListView::ELEMENT_TITLE).width);
            }
            // 150 unread read "+99" on a badge 10 pixels wider than 99's.
            Qel::Graphics::Rectangle over = Row(tab, 0)->GetElementBounds(ChatListView::ELEMENT_BADGE);
            Qel::Graphics::Rectangle at = Row(tab, 1)->GetElementBounds(ChatListView::ELEMENT_BADGE);
            EXPECT_EQ(over.width, at.width + 10);
            // The badge is fixed at its right edge and grows to the left. On an area 720 wide it
            // ends at 714, for two digits and for "+99" alike.
            EXPECT_EQ(over.x + over.width, tab.GetClientRect().width - 6);
            EXPECT_EQ(over.height, ChatListView::BADGE_HEIGHT);
            EXPECT_EQ(ChatListView::GetStringFromCounter(150).ToUtf8(), "+99");
            // 99 is the largest count shown as it is.
            EXPECT_EQ(ChatListView::GetStringFromCounter(99).ToUtf8(), "99");
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-chats-tab.png"), E_SUCCESS);
            // The badges' numbers are drawn into their pictures: the report sees them there.
            qeltest::ExpectScreenReadable(driver, "chats with unread badges");
        });
}

// A group room of two members named in full, whose last message came from
// one of them: every text of its row reads whole (the names as the row
// shortens them, the sender's name whole, the quote clear of the time) in
// portrait and in both landscapes.
TEST_F(ChatListViewTest, AGroupRoomsRowReadsInEveryOrientation) {
    OnTab(
        [](DbManager& db) {
            int bram = Person(db, "b1", "Bram Okafor", 'F'), chiara = Person(db, "c1", "Chiara Velde", 'F');
            int group = db.StartGroupChat(String(Members(bram, chiara).c_str()));
            // Long, and with quote marks of its own, so the preview has to be cut short before the
            // time and the marks within the message must not disturb the closing one.
            Last(db, group, "Got it: \"Hello everyone, are you on the train?\"", 4, chiara);
            Last(db, db.StartChat(bram), "Sounds good to me.", 3, bram);
        },
        [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
            ASSERT_EQ(tab.GetItemCount(), 2);
            // With position 0, rfind can match at the very start only, so this is a starts-with
            // check. What follows the names is left open, and the title is printed on failure.
            EXPECT_EQ(Text(tab, 0, ChatListView::ELEMENT_TITLE).rfind("Bram Okafor, Chiara Velde", 0), 0u)
                << Text(tab, 0, ChatListView::ELEMENT_TITLE);
            EXPECT_EQ(Text(tab, 0, ChatListView::ELEMENT_PREVIEW).rfind("\"Chiara Velde : Got it", 0), 0u)
                << Text(tab, 0, ChatListView::ELEMENT_PREVIEW);
            // The callback runs again for each turn. It asks the rows for their bounds inside,
            // since positions taken before a turn would no longer hold.
            parlotest::ExpectTurnsWithThePhone(driver, "chats-group-room", [&](const std::string& turn) {
                for (int row = 0; row < 2; ++row) {
                    Qel::Graphics::Rectangle quote = Row(tab, row)->GetElementBounds(ChatListView::ELEMENT_QUOTE);
                    Qel::Graphics::Rectangle time = Row(tab, row)->GetElementBounds(ChatListView::ELEMENT_TIME);
                    // The quote mark must end where the time's text begins, or before. With a time
                    // box at 500, 130 wide, and a text of 60, the limit is 570.
                    EXPECT_LE(quote.x + quote.width, time.x + time.width - TimeWidth(tab, row)) << turn << row;
                }
            });
        });
}

TEST_F(ChatListViewTest, PreviewTable) {
    // GetLastMsg is static and needs no tab or store. The words it puts in are set here, so the
    // expected previews do not hang on the wording in the resources.
    StringTable::ms_this.SetString("IDS_PROFILE_ME", String("Me"));
    StringTable::ms_this.SetString("IDS_COMMON_UNKNOWN", String("Unknown"));
    StringTable::ms_this.SetString("IDS_COMMON_VOICE", String("Voice"));
    struct Case {
        // 0 behaves like the one-to-one rows above, 1 like the group rows and 2 like the broadcast
        // rows. A received text stands alone in type 0 when the sender is known, type 1 puts the
        // name before it, and type 2 names nobody, not even "Me".
        int type;
        const char* sender;
        // A message that is a media keyword as a whole is replaced by its label: "photo" reads
        // "Photo" and "VOICE" reads "Voice", but "photos" stays as typed. An empty message gives
        // an empty preview, without quote mark or name.
        const char* message;
        bool received;
        const char* preview;
    } cases[] = {
        {0, "", "photo", false, "\"Me : Photo"},
        {0, "Ann", "hi", true, "\"hi"},
        {0, "", "hi", true, "\"Unknown : hi"},
        {1, "Alexander", "hi", true, "\"Alexander : hi"},   // the sender's name whole
        {1, "", "VOICE", false, "\"Me : Voice"},
        {1, "Bo", "photos", true, "\"Bo : photos"},
        {2, "Bo", "Map", false, "\"Map"},
        {1, "Bo", "", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatListView::GetLastMsg(c.type, String(c.sender), String(c.message), c.received).ToUtf8(),
                  c.preview)
            << c.type << " " << c.sender << " " << c.message;
}

TEST_F(ChatListViewTest, SwipeItemsAndTheHeaderFollowTheStore) {
    // Without buddies the header has no left button.
    OnTab([](DbManager& db) { db.StartChat(Person(db, "a1", "Ann")); },
          [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver&) {
              // Ann has the default status N, so the store holds a chat but no buddy to start a
              // new one with.
              EXPECT_FALSE(tab.GetHeader()->IsButtonSet(BUTTON_POSITION_LEFT));
              EXPECT_TRUE(tab.GetHeader()->IsButtonSet(BUTTON_POSITION_RIGHT));
          });
    // Without a fresh store the chat with Ann from the first part would still be there and shift
    // the row numbers below. The database is destructed before its file is removed.
    DbAdapter().DBDestruct();
    qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    OnTab(
        [](DbManager& db) {
            int ann = Person(db, "a1", "Ann", 'F'), bo = Person(db, "b1", "Bo", 'K'), cy = Person(db, "c1", "Cy", 'F');
            // The minutes 4 to 1 give the rows 0 to 3: Bo, Ann, the group, the broadcast.
            Last(db, db.StartChat(bo), "x", 4, 0);                                   // the peer blocked
            Last(db, db.StartChat(ann), "x", 3, 0);
            Last(db, db.StartGroupChat(String(Members(ann, bo, cy).c_str())), "x", 2, 0);
            Last(db, db.StartBroadcastChat(String(Members(ann, cy).c_str())), "x", 1, 0);
        },
        [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
            EXPECT_TRUE(tab.GetHeader()->IsButtonSet(BUTTON_POSITION_LEFT));
            EXPECT_EQ(SwipeItems(tab, 0), "7261 7263- ");
            EXPECT_EQ(SwipeItems(tab, 1), "7261 7263 ");
            // Bo is blocked, but Ann and Cy are not, so the group's block item stays enabled. 7264
            // appears on the rows with several members and is missing on the one-to-one rows.
            EXPECT_EQ(SwipeItems(tab, 2), "7261 7263 7264 ");
            EXPECT_EQ(SwipeItems(tab, 3), "7261 7263 7264 ");
            EXPECT_EQ(driver.SweepListItem(*tab.GetList(), 0), E_SUCCESS);
            EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-chats-tab-swipe.png"), E_SUCCESS);
            // A disabled item does nothing.
            EXPECT_TRUE(tab.GetList()->TapContextElement(0, ChatListView::CONTEXT_BLOCK));
            // The tap itself reports success even on a disabled item, so it is the missing block
            // object that shows nothing was started.
            EXPECT_EQ(tab.GetBlockBuddy(), nullptr);
        });
}

TEST_F(ChatListViewTest, HeaderOpensTheNewChatMenuPickersAndSettings) {
    struct Case {
        // The position in the menu, and the mode the picker has to open in. Both items lead to the
        // same form, BUDDY_SELECT, so the mode alone tells them apart.
        int item;
        int mode;
    } cases[] = {{0, ChatListView::MODE_PICK_GROUP}, {1, ChatListView::MODE_PICK_BROADCAST}};
    for (const Case& c : cases) {
        // One buddy is needed, as the header has no left button without one.
        OnTab([](DbManager& db) { Person(db, "a1", "Ann", 'F'); },
              [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
                  ASSERT_EQ(TapButton(tab, BUTTON_POSITION_LEFT), E_SUCCESS);
                  ContextMenu* menu = tab.GetNewChatMenu();
                  ASSERT_NE(menu, nullptr);
                  EXPECT_EQ(menu->GetItemActionIdAt(0), ChatListView::ACTION_GROUP_CHAT);
                  EXPECT_EQ(menu->GetItemActionIdAt(1), ChatListView::ACTION_BROADCAST);
                  EXPECT_EQ(menu->GetItemTextAt(0).ToUtf8(), "Group chat");
                  EXPECT_EQ(menu->GetItemTextAt(1).ToUtf8(), "Broadcast chat");
                  qeltest::ExpectScreenReadable(driver, "the new-chat menu");
                  ASSERT_EQ(menu->ChooseItem(c.item), E_SUCCESS);
                  ASSERT_TRUE(parlotest::Reach("BUDDY_SELECT"));
                  auto* buddies = dynamic_cast<BuddiesView*>(parlotest::TheFrame()->GetCurrentForm());
                  ASSERT_NE(buddies, nullptr);
                  EXPECT_EQ(buddies->GetMode(), c.mode);
              });
        // The next round inserts Ann again, and the settings part after the loop expects an empty
        // store.
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
    OnTab([](DbManager&) {},
          [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver&) {
              ASSERT_EQ(TapButton(tab, BUTTON_POSITION_RIGHT), E_SUCCESS);
              // The settings button works without buddies. The check is that the chats tab is
              // left, whichever form comes next.
              EXPECT_TRUE(qeltest::RunLoopUntil([] { return parlotest::Current() != "CHAT"; }));
              EXPECT_NE(parlotest::Current(), "CHAT");
          });
}

TEST_F(ChatListViewTest, APeersPictureOpensTheProfile) {
    OnTab([](DbManager& db) { Last(db, db.StartChat(Person(db, "a1", "Ann", 'F')), "x", 1, 0); },
          [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
              // In a one-to-one row the picture is a target of its own; a tap elsewhere in the row
              // opens the room.
              ASSERT_EQ(driver.ChooseListItem(*tab.GetList(), 0, ChatListView::ELEMENT_PICTURE), E_SUCCESS);
              EXPECT_TRUE(parlotest::Reach(BuddyProfileView::FORM_NAME));
          });
}

TEST_F(ChatListViewTest, TappingARowOpensItsRoomAndAGroupPictureDoesNothing) {
    OnTab(
        [](DbManager& db) {
            int ann = Person(db, "a1", "Ann", 'F'), bo = Person(db, "b1", "Bo", 'F');
            Last(db, db.StartGroupChat(String(Members(ann, bo).c_str())), "x", 2, 0);
        },
        [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
            ASSERT_EQ(driver.ChooseListItem(*tab.GetList(), 0, ChatListView::ELEMENT_PICTURE), E_SUCCESS);
            // There is no event to wait for when nothing should happen, so the loop gets 50 ms in
            // which a wrongly opened form would show.
            qeltest::RunLoopFor(std::chrono::milliseconds(50));
            EXPECT_EQ(parlotest::Current(), "CHAT");
            // The same row does react when tapped on its title, so the quiet picture above is not
            // a dead row.
            ASSERT_EQ(driver.ChooseListItem(*tab.GetList(), 0, ChatListView::ELEMENT_TITLE), E_SUCCESS);
            EXPECT_TRUE(parlotest::Reach("CHATTING"));
        });
}

// A leave the server refuses keeps the room and its messages, as the
// notice says.
TEST_F(ChatListViewTest, DeletingAChatLeavesItOnTheChatServer) {
    struct Case {
        const char* name;
        // Used up in the order the boxes open: 1 answers the question with OK, 2 with Cancel.
        std::vector<int> answers;   // the question, then the notices
        const char* script;
        // Message types in the order received. 8 is the leave, which the refused case scripts a
        // reply for. Cancel must send nothing at all.
        const char* frames;         // what the emulator received
        // Two chats are stored. After "ok" one is left and the deleted room's message is gone with
        // it; after "cancel" and "refused" both chats and the message are still there.
        int chatsLeft;              // in the store
        int messagesLeft;           // in the store
        int rows;                   // shown afterwards
        const char* notice;         // "" for none
    } cases[] = {
        {"ok", {1}, "", "2 8", 1, 0, 1, ""},
        {"cancel", {2}, "", "", 2, 1, 2, ""},
        {"refused", {1},
         "{\"replies\": {\"8\": [[{\"type\": 9, \"message\": {\"msgid\": \"$msgid\", \"result\": {\"resultcode\": "
         "5000}}}]]}}",
         "2 8", 2, 1, 2, "|The chat could not be deleted.|3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case with that case's script. It has to outlive OnTab, because its
        // received types are read afterwards.
        parlotest::ChatServer server(Root(), c.script);
        UseChatServer(server);
        OnTab(
            [&](DbManager& db) {
                const int ann = GroupWithSession(db, server);
                ASSERT_GT(db.SaveChatMessage(db.GetChatNoFromSession(String("G7")), String("kept"), String()), 0);
                Last(db, db.StartChat(ann), "y", 1, 0);
            },
            [&](ChatListView& tab, DbManager& db, Qel::Ui::UiDriver& driver) {
                // Has to exist before the tap: the question opens and is answered while the tap is
                // still running, as the check right after it shows.
                parlotest::BoxWatcher boxes(c.answers);
                ASSERT_EQ(driver.SweepListItem(*tab.GetList(), 0), E_SUCCESS);
                ASSERT_TRUE(tab.GetList()->TapContextElement(0, ChatListView::CONTEXT_DELETE));
                ASSERT_FALSE(boxes.boxes.empty());
                EXPECT_EQ(boxes.boxes[0], "Delete chat|Delete this chat and its messages?|0");
                if (*c.frames) {
                    // A case without frames was cancelled, so there is no waiting popup and no
                    // answer to wait for.
                    ASSERT_NE(tab.GetWaitingPopup(), nullptr);
                    ASSERT_TRUE(Wait([&] { return !tab.GetWaitingPopup()->GetPopup()->GetShowState(); }));
                    // The leave's end as the tab shows it: the list, and the notice when one comes.
                    EXPECT_TRUE(Wait([&] { return tab.GetItemCount() == c.rows && boxes.boxes.size() == (*c.notice ? 2u : 1u); }));
                }
                EXPECT_EQ(Chats(db), c.chatsLeft);
                EXPECT_EQ(db.ExecuteSqlCount(String("SELECT COUNT(*) FROM CHAT_MESSAGE WHERE message = 'kept'")),
                          c.messagesLeft);
                EXPECT_EQ(tab.GetItemCount(), c.rows);
                // The first box is the question, so a second one is the notice. With a single box
                // the result is "", which is what the cases without a notice expect.
                EXPECT_EQ(boxes.boxes.size() > 1 ? boxes.boxes[1] : "", c.notice);
            });
        EXPECT_EQ(server.Types(), c.frames);
        DbAdapter().DBDestruct();
        // The emulator's record file goes as well as the database, so that frames of one case do
        // not count in the next.
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "' '" + Root() + "/records.jsonl'");
    }
}

// The chat server gets the leave but its answer is lost: held past the
// reply time, or the link closed. The leave is told as not known (the
// server may have ended the room), the room stays in the store and the
// list, and deleting it again leaves it on the server and here.
TEST_F(ChatListViewTest, ADeleteWhoseAnswerIsLostIsToldNotKnownAndDeletingAgainEndsIt) {
    const struct {
        const char* name;
        const char* answer;   // the emulator's to the first leave
    } cases[] = {{"held", "silent"}, {"cut", "close"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script has one entry for type 8, so it covers the first leave only. The second one
        // gets the emulator's normal answer, which ends the room.
        parlotest::ChatServer server(Root(), std::string("{\"replies\": {\"8\": [\"") + c.answer + "\"]}}");
        UseChatServer(server);
        OnTab(
            [&](DbManager& db) { GroupWithSession(db, server); },
            [&](ChatListView& tab, DbManager& db, Qel::Ui::UiDriver& driver) {
                // Deletes row 0 and waits for the end. count is the number of boxes expected, the
                // question included. The notice is waited for separately, as it may come after the
                // waiting popup has closed.
                auto remove = [&](parlotest::BoxWatcher& boxes, size_t count) {
                    ASSERT_EQ(driver.SweepListItem(*tab.GetList(), 0), E_SUCCESS);
                    ASSERT_TRUE(tab.GetList()->TapContextElement(0, ChatListView::CONTEXT_DELETE));
                    ASSERT_NE(tab.GetWaitingPopup(), nullptr);
                    ASSERT_TRUE(Wait([&] { return !tab.GetWaitingPopup()->GetPopup()->GetShowState(); }));
                    ASSERT_TRUE(Wait([&] { return boxes.boxes.size() >= count; }));
                };
                {
                    // The block ends this watcher before the next one is made, so the boxes of the
                    // two deletes are counted apart.
                    parlotest::BoxWatcher boxes({MSGBOX_RESULT_OK, MSGBOX_RESULT_OK});
                    remove(boxes, 2);
                    EXPECT_EQ(boxes.boxes[1],
                              "|" + QMRSystemUtil::GetStringTableStr(String("IDS_CHATTING_DELETE_CHAT_UNKNOWN")).ToUtf8() + "|0");
                    // The answer is lost, so nothing is removed here. That keeps the row there for
                    // the second try.
                    EXPECT_EQ(Chats(db), 1);
                    EXPECT_EQ(tab.GetItemCount(), 1);
                }
                parlotest::BoxWatcher boxes({MSGBOX_RESULT_OK});
                remove(boxes, 1);
                // The store is checked first and then the list, which follows it by a reload.
                ASSERT_TRUE(Wait([&] { return Chats(db) == 0; }));
                ASSERT_TRUE(Wait([&] { return tab.GetItemCount() == 0; }));
                EXPECT_EQ(boxes.boxes.size(), 1u);   // the question only
            });
        // Each leave reached the server once, the second on a new link.
        EXPECT_EQ(server.Types(), "2 8 2 8");
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "' '" + Root() + "/records.jsonl'");
    }
}

TEST_F(ChatListViewTest, BlockingFromTheSwipeMenu) {
    // Set before the tab opens, so the answer is ready when the block request goes out.
    emulator_->Behave("{\"path\": \"/block/a1\", \"status\": 200}");
    // One unblocked participant: the blocking popup, the block request, the
    // list reloaded with the row's block item dimmed.
    OnTab([](DbManager& db) { Last(db, db.StartChat(Person(db, "a1", "Ann", 'F')), "x", 1, 0); },
          [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
              parlotest::BoxWatcher boxes;
              ASSERT_EQ(driver.SweepListItem(*tab.GetList(), 0), E_SUCCESS);
              ASSERT_TRUE(tab.GetList()->TapContextElement(0, ChatListView::CONTEXT_BLOCK));
              ChatBlockBuddy* block = tab.GetBlockBuddy();
              ASSERT_NE(block, nullptr);
              ASSERT_NE(block->GetPopup(), nullptr);
              // The popup's "yes" is given straight to its handler, without a tap on the screen.
              block->OnActionPerformed(tab, ChatBlockBuddy::ACTION_YES);
              // The tab drops its block object when the blocking is done, so block must not be
              // used after this line.
              ASSERT_TRUE(Wait([&] { return tab.GetBlockBuddy() == nullptr; }));
              EXPECT_EQ(BuddiesView::checkMoveTab, 1);
              EXPECT_EQ(SwipeItems(tab, 0), "7261 7263- ");
              // A static flag that blocking has set; left at 1 it would carry over into later
              // tests.
              BuddiesView::checkMoveTab = 0;
          });
    // Exactly one request may have gone out in the whole run, so blocking twice would fail here
    // too.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"POST /block/a1"}));
    DbAdapter().DBDestruct();
    qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    // Several unblocked participants: the buddy selection to choose from.
    OnTab(
        [](DbManager& db) {
            // Cy is blocked already and is left out of the choice, so two of the three members
            // remain.
            int ann = Person(db, "a1", "Ann", 'F'), bo = Person(db, "b1", "Bo", 'F'), cy = Person(db, "c1", "Cy", 'K');
            Last(db, db.StartGroupChat(String(Members(ann, bo, cy).c_str())), "x", 1, 0);
        },
        [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
            ASSERT_EQ(driver.SweepListItem(*tab.GetList(), 0), E_SUCCESS);
            ASSERT_TRUE(tab.GetList()->TapContextElement(0, ChatListView::CONTEXT_BLOCK));
            ASSERT_TRUE(Wait([] { return parlotest::Current() != "CHAT"; }));
            auto* select = dynamic_cast<ChatSelectBuddy*>(parlotest::TheFrame()->GetCurrentForm());
            ASSERT_NE(select, nullptr);
            EXPECT_EQ(select->GetItemCount(), 3);   // select-all, Ann, Bo
            // With a choice to make, the tab opens the selection form and creates no block object
            // of its own.
            EXPECT_EQ(tab.GetBlockBuddy(), nullptr);
        });
}

TEST_F(ChatListViewTest, NoBlockableBuddyShowsTheNotice) {
    OnTab([](DbManager& db) { Last(db, db.StartChat(Person(db, "a1", "Ann", 'F')), "x", 1, 0); },
          [&](ChatListView& tab, DbManager& db, Qel::Ui::UiDriver& driver) {
              parlotest::BoxWatcher boxes;
              ASSERT_EQ(driver.SweepListItem(*tab.GetList(), 0), E_SUCCESS);
              // Blocked elsewhere after the row was made: the item is still enabled.
              Exec(db, "UPDATE BUDDY SET friendStatus = 'K'");
              // The tap looks up the buddies in the store again and does not rely on the state the
              // row was made with. It finds nobody left to block and shows the notice.
              ASSERT_TRUE(tab.GetList()->TapContextElement(0, ChatListView::CONTEXT_BLOCK));
              EXPECT_EQ(boxes.boxes, (std::vector<std::string>{"|not exist block buddy !|3000"}));
              EXPECT_EQ(tab.GetBlockBuddy(), nullptr);
          });
}

TEST_F(ChatListViewTest, EditTitleOpensTheTitleEditor) {
    OnTab(
        [](DbManager& db) {
            int ann = Person(db, "a1", "Ann", 'F'), bo = Person(db, "b1", "Bo", 'F');
            int group = db.StartGroupChat(String(Members(ann, bo).c_str()));
            db.ChangeChatTitle(group, String("Team"));
            Last(db, group, "x", 1, 0);
        },
        [&](ChatListView& tab, DbManager&, Qel::Ui::UiDriver& driver) {
            ASSERT_EQ(driver.SweepListItem(*tab.GetList(), 0), E_SUCCESS);
            ASSERT_TRUE(tab.GetList()->TapContextElement(0, ChatListView::CONTEXT_EDIT_TITLE));
            // The editor opens through the main loop, not within the tap, so the change of form is
            // waited for.
            ASSERT_TRUE(Wait([] { return parlotest::Current() != "CHAT"; }));
            auto* form = parlotest::TheFrame()->GetCurrentForm();
            ASSERT_NE(dynamic_cast<ChatEditTitle*>(form), nullptr);
        });
}

TEST_F(ChatListViewTest, EmptyStateUntilAPushBringsAChat) {
    OnTab([](DbManager&) {},
          [&](ChatListView& tab, DbManager& db, Qel::Ui::UiDriver& driver) {
              EXPECT_TRUE(tab.IsEmptyStateShown());
              // The empty state hides the list and does not merely leave it without rows.
              EXPECT_FALSE(tab.GetList()->GetShowState());
              EXPECT_EQ(tab.GetEmptyText()->GetText().ToUtf8(), "No chats");
              Qel::Graphics::Rectangle area = tab.GetClientRect();
              // The text's place follows from the height of the client area. For 1140 it is (1140
              // - 240) / 5 = 180, plus 120 is 300, times 2 gives y 600.
              EXPECT_EQ(tab.GetEmptyText()->GetBounds(),
                        Qel::Graphics::Rectangle(0, ((area.height - 240) / 5 + 120) * 2, area.width, 42));
              EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-chats-tab-empty.png"), E_SUCCESS);
              for (long event : {ChatListView::EVENT_PUSH, ChatListView::EVENT_NICKNAMES}) {
                  // 104 is the second event of the loop. The first round stores a chat with a1 and
                  // expects one row, the second adds b1 and expects two, so both events are shown
                  // to reload the list.
                  Last(db, db.StartChat(Person(db, event == 104 ? "b1" : "a1", "Ann")), "x", 1, 0);
                  // The chat is in the store before the event is sent. The event carries no data;
                  // it makes the tab read the store again.
                  tab.SendUserEvent(event, nullptr);
                  ASSERT_TRUE(Wait([&] { return tab.GetItemCount() == (event == 104 ? 2 : 1); })) << event;
                  EXPECT_FALSE(tab.IsEmptyStateShown());
                  EXPECT_TRUE(tab.GetList()->GetShowState());
              }
          });
}

}  // namespace
