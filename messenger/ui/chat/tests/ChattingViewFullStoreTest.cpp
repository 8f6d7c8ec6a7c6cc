// The chat room on a store that refuses to grow (a file-size limit on the
// process, or a really full disk) or refuses its rows: a typed text is
// never cleared unless it was stored; a refused one stays in the input with
// the low-storage box and goes once the store takes it again, a sent
// picture's thumbnail refused is told and made once there is room, and a
// room that cannot be made says so.
#include <filesystem>
#include <string>
#include <vector>

#include "ChatRoomFixture.h"
#include "FullStore.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

constexpr const char* kLowStorage = "Not enough memory. Delete some items.";

class ChattingViewFullStoreTest : public chatroomtest::ChatRoomTest {
protected:
    void SetUp() override {
        ChatRoomTest::SetUp();
        StringTable::ms_this.SetString("IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS", kLowStorage);
        StringTable::ms_this.SetString("IDS_CHAT_CHAT_INITIALIZE_FAILED", "The chat could not be started.");
    }
    // Puts the text in the input (its last character typed) and taps Send.
    static void Send(ChattingView& room, const std::string& text) {
        Qel::Ui::UiDriver driver;
        room.GetInput()->SetText(String::FromUtf8(text.substr(0, text.size() - 1)));
        ASSERT_EQ(driver.Type(*room.GetInput(), String::FromUtf8(text.substr(text.size() - 1))), E_SUCCESS);
        ASSERT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
    }
    static int Stored(DbManager& db, const std::string& text) {
        return std::stoi(chatscreenQuery(db, "SELECT count(*) FROM CHAT_MESSAGE WHERE message = '" + text + "'"));
    }
    std::string DbFile() { return HostPath("Home/qmr.db"); }
};

std::string Text(int n) { return "text " + std::to_string(n) + " " + std::string(100, 'a' + n % 26); }

class ChattingViewFullDiskTest : public ChattingViewFullStoreTest,
                                 public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(ChattingViewFullDiskTest, ATextTheFullStoreRefusesStaysInTheInputUntilItIsStored) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        const int cy = db.InsertBuddyInfoForNonBuddy(String("c1"), String("Cy"));
        ChattingView* room = EnterBeasRoom(db, server);
        ASSERT_NE(room, nullptr);
        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
        std::vector<int> cleared, kept;
        {
            // The store cannot grow: the first texts fill its free pages, or
            // what is left of the disk.
            parlotest::FullStore full(GetParam(), HostPath("Home"), std::filesystem::file_size(DbFile()), 48 * 1024);
            for (int n = 0; n < 8; ++n) {
                Send(*room, Text(n));
                (room->GetInput()->GetText().IsEmpty() ? cleared : kept).push_back(n);
                if (!kept.empty() && kept.back() == n)
                    EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), Text(n));
            }
        }
        {
            // Nothing more can be written: a room that would be new cannot
            // be made, and says so.
            parlotest::FullStore full(GetParam(), HostPath("Home"), 1024, 0);
            ChattingView fresh;
            EXPECT_EQ(fresh.Init(0, String(std::to_string(cy).c_str())), E_STORAGE_FULL);
        }
        ASSERT_FALSE(kept.empty());   // the limit was met
        ASSERT_FALSE(cleared.empty());
        // Every text that left the input is a row of the room and of the store.
        for (int n : cleared) EXPECT_EQ(Stored(db, Text(n)), 1) << n;
        for (int n : kept) EXPECT_EQ(Stored(db, Text(n)), 0) << n;
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return boxes.boxes.size() >= kept.size() + 1; }));
        EXPECT_EQ(boxes.boxes.size(), kept.size() + 1);
        for (const std::string& box : boxes.boxes) EXPECT_EQ(box, std::string("|") + kLowStorage + "|0");
        // With room again, the kept text goes.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(String("SendButton")), E_SUCCESS);
        EXPECT_TRUE(room->GetInput()->GetText().IsEmpty());
        EXPECT_EQ(Stored(db, Text(kept.back())), 1);
        EXPECT_TRUE(WaitFor([&] { return server.Records("m.get(\"chatmsg\")").find(Text(kept.back())) !=
                                         std::string::npos; }));
    });
}

// The thumbnail of a picture the user sent, which the full storage does
// not take (made as its row is tapped, the picture then shown): the storage
// words in a box with OK, once, however often it is refused; the
// application goes on with the typed text in the input, and nothing of the
// thumbnail is left. Once there is room it is made by itself in the same
// run and the row shows it.
TEST_P(ChattingViewFullDiskTest, AThumbnailTheFullStoreRefusesIsToldAndMadeOnceThereIsRoom) {
    qeltest::AppControlProviders providers;
    providers.Silent(String(Qel::App::APPCONTROL_IMAGE), String(Qel::App::OPERATION_VIEW));
    qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && cd '" + HostPath("Home") +
                      "' && /usr/bin/python3 -c \"import os; from PIL import Image; "
                      "Image.frombytes('RGB', (640, 480), os.urandom(640 * 480 * 3)).save('photo.jpg', 'JPEG')\"");
    chattest::ChatServer server(Root());
    UseServer(server);
    const std::string thumbnails = HostPath("Home/Share/Media");
    auto files = [&] {
        int n = 0;
        if (std::filesystem::exists(thumbnails))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(thumbnails))
                n += entry.is_regular_file();
        return n;
    };
    WithStore([&](DbManager& db) {
        const int chat = db.StartChat(db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
        db.UpdateChatSession(chat, String("S7"), String("127.0.0.1"), server.port);
        const int picture = db.SaveMediaMessage(chat, 1, String("/Home/photo.jpg"));
        ASSERT_GT(picture, 0);
        ChattingView* room = Open(chat);
        ASSERT_TRUE(WaitFor([&] { return room->IsInputEnabled() && server.Types().find('2') != std::string::npos; }));
        int row = room->GetItemCount() - 1;
        ASSERT_EQ(room->GetMessageAt(row)->chatMsgNO, picture);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*room->GetInput(), String("half a though")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);   // the keypad closes, the text stays
        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
        {
            parlotest::FullStore full(GetParam(), HostPath("Home"), 64, 0);
            for (int tap = 0; tap < 2; ++tap)
                ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), row, ChattingView::ELEMENT_BUBBLE),
                          E_SUCCESS);
            EXPECT_EQ(boxes.boxes, std::vector<std::string>{std::string("|") + kLowStorage + "|0"});
            EXPECT_FALSE(Qel::Host::EventLoop::Current()->IsQuitting());
            EXPECT_EQ(Qel::Ui::UiDriver().FindByName(String("IDC_STORAGE_DONE")), nullptr);
            EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), "half a though");
            EXPECT_TRUE(room->GetMessageAt(row)->thumbPath.IsEmpty());
            EXPECT_EQ(files(), 0);
        }
        ASSERT_TRUE(WaitFor([&] { return !room->GetMessageAt(row)->thumbPath.IsEmpty(); }));
        const std::string made = room->GetMessageAt(row)->thumbPath.ToUtf8();
        EXPECT_GT(std::filesystem::file_size(HostPath(made.substr(1))), 0u) << made;
        EXPECT_EQ(chatscreenQuery(db, "SELECT thumbPath FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(picture)),
                  made);
        EXPECT_EQ(files(), 1);
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), "half a though");
    });
}

QELTEST_ON_EACH_FULL_STORAGE(ChattingViewFullDiskTest);

// A store that refuses the rows (not for want of room): the text stays with
// "Could not save"; a refused draft comes back when the room opens again.
TEST_F(ChattingViewFullStoreTest, AStoreThatRefusesTheRowKeepsTheTextAndTheDraft) {
    chattest::ChatServer server(Root());
    UseServer(server);
    StringTable::ms_this.SetString("IDS_COMMON_NOT_SAVE", "Could not save");
    WithStore([&](DbManager& db) {
        ChattingView* room = EnterBeasRoom(db, server);
        ASSERT_NE(room, nullptr);
        const int chat = room->GetChatNo();
        DbAdapter().ExecuteSql(String("CREATE TRIGGER refuse_texts BEFORE INSERT ON CHAT_MESSAGE WHEN NEW.msgType = 'T' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                               true);
        DbAdapter().ExecuteSql(String("CREATE TRIGGER refuse_drafts BEFORE UPDATE OF tempMessage ON CHAT_SESSION "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                               true);
        parlotest::BoxWatcher boxes({Qel::Ui::Controls::MSGBOX_RESULT_OK});
        Send(*room, "kept text");
        EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), "kept text");
        EXPECT_TRUE(room->GetSendButton()->IsEnabled());
        EXPECT_EQ(room->GetItemCount(), 0);
        // Leaving keeps the draft that the store refused, and says so.
        Leave(room);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes.boxes.size() >= 2; }));
        EXPECT_EQ(boxes.boxes, (std::vector<std::string>{"|Could not save|0", "|Could not save|0"}));
        room = Open(chat);
        EXPECT_EQ(room->GetInput()->GetText().ToUtf8(), "kept text");
        DbAdapter().ExecuteSql(String("DROP TRIGGER refuse_texts"), true);
        DbAdapter().ExecuteSql(String("DROP TRIGGER refuse_drafts"), true);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(String("SendButton")), E_SUCCESS);
        EXPECT_TRUE(room->GetInput()->GetText().IsEmpty());
        EXPECT_EQ(Stored(db, "kept text"), 1);
        // The draft, now stored empty, stays empty on the next visit.
        Leave(room);
        room = Open(chat);
        EXPECT_TRUE(room->GetInput()->GetText().IsEmpty());
    });
}

}  // namespace
