// The back key on the chat room's popups that have a Back, Cancel or No
// button: each closes as that button does (the table of
// qeltest/PopupBackKeyCheck.h), in a room admitted by the chat-server
// emulator and over a received picture.
#include <string>
#include <vector>

#include "ChatRoomFixture.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "FileManager.h"
#include "ImageView.h"
#include "QMRChatGeoView.h"
#include "RecordAudio.h"
#include "MsgDialog.h"
#include "qeltest/PopupBackKeyCheck.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

// Opens each popup twice, closes it once with the back key and once with its button, and requires
// the same note from both. Room, Above and Viewer build the screen under the popup, and the rows'
// functions call them. The loop gives each run its own folder, emulator, store and file manager,
// and points db, server and files at them before the row is run. Those pointers are good for that
// run only, so nothing may be kept from one run to the next.
class PopupBackKeyTest : public chatroomtest::ChatRoomTest {
protected:
    // Bea's room (one failed text) or a group room, admitted and titled.
    ChattingView* Room(bool group) {
        int chat = 0;
        if (group) {
            // Collects the new buddies' numbers as one text, with a comma before each but the
            // first: 1, 2 and 3 give "1,2,3".
            std::string numbers;
            for (const char* id : {"b1", "c2", "d3"})
                numbers += (numbers.empty() ? "" : ",") + std::to_string(db->InsertBuddyInfoForNonBuddy(String(id), String(id)));
            chat = db->StartGroupChat(String(numbers.c_str()));
        } else {
            chat = db->StartChat(db->InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
        }
        db->UpdateChatSession(chat, String(group ? "S8" : "S7"), String("127.0.0.1"), server->port);
        // The number of the saved message goes straight into the status update; 4 is the status
        // that FailedRow looks for.
        db->UpdateMessageStatus(db->SaveChatMessage(chat, String("Shall I bring the map?"), String()), 4);
        ChattingView* room = Open(chat);
        // Input can be enabled while the title still reads "Connecting...". Waiting for both keeps
        // that passing text out of the comparison between the two runs.
        EXPECT_TRUE(WaitFor([&] {
            return room->IsInputEnabled() && qeltest::ScreenNow().find("Connecting...") == std::string::npos;
        }));
        return room;
    }
    // A form pushed over Bea's room, once it is the current one.
    template <class Over>
    Over* Above(Over* form) {
        BaseForm::PushForm(form);
        EXPECT_TRUE(WaitFor([form] { return parlotest::TheFrame()->GetCurrentForm() == form; }));
        return form;
    }
    ImageView* Viewer() {
        ChattingView* room = Room(false);
        // The shell writes under the host path, while the viewer gets the same file by the
        // application's path; the copy must be there before the viewer is made.
        qeltest::RunShell("mkdir -p '" + HostPath("Home/Share/Media/Temp") + "' && cp '" PARLO_PLATFORM_IMAGES
                          "/rgba-4x3.png' '" + HostPath("Home/Share/Media/Temp/photo.png") + "'");
        return Above(new ImageView(room, files, String("/Home/Share/Media/Temp/photo.png"), 7, 1));
    }
    // The first message with status 4, or -1 if the room has none.
    static int FailedRow(ChattingView& room) {
        for (int i = 0; i < room.GetItemCount(); ++i)
            if (room.GetMessageAt(i)->status == 4) return i;
        return -1;
    }
    DbManager* db = nullptr;
    chattest::ChatServer* server = nullptr;
    FileManager* files = nullptr;
};

TEST_F(PopupBackKeyTest, TheBackKeyClosesEachPopupAsItsBackCancelOrNoButton) {
    // Returns a function that opens the popup later. group and action are captured by value
    // because the parameters are gone by the time it runs. The header action needs the header as
    // its source; the others take the room.
    const auto act = [this](bool group, int action) {
        return [this, group, action] {
            ChattingView* room = Room(group);
            if (action == ChattingView::ACTION_HEADER) room->OnActionPerformed(*room->GetHeader(), action);
            else room->OnActionPerformed(*room, action);
        };
    };
    // The rows are written before any store or emulator exists. Their functions capture this, and
    // so read db, server and files only when they are called.
    const std::vector<qeltest::PopupBackKeyRow> rows = {
        {"the insert menu", act(false, ChattingView::ACTION_MORE_INSERT), "Back"},
        {"the failed message's menu",
         [this] {
             ChattingView* room = Room(false);
             ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), FailedRow(*room), ChattingView::ELEMENT_RETRY),
                       E_SUCCESS);
         },
         "Back"},
        {"the emoticon picker", act(false, ChattingView::ACTION_EMOTICON), "Cancel"},
        {"the participants", act(true, ChattingView::ACTION_HEADER), "Back"},
        {"the block question", act(false, ChattingView::ACTION_MORE_BLOCK), "No"},
        {"the saving dialog",
         [this] {
             ImageView* viewer = Viewer();
             ASSERT_EQ(viewer->OnShow(String(), ChatBase::GetString(String("IDS_FILE_SAVING")), MsgDialog::KIND_CANCEL,
                                      *viewer),
                       E_SUCCESS);
         },
         "Cancel"},
        // The recorder asks before it leaves (the back key on the form).
        {"the recorder's cancel question",
         [this] {
             Above(new RecordAudio(Room(false)));
             // This first press only raises the question over the recorder; the press under test
             // is the one that then answers it.
             ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
         },
         "No"},
        {"the location's failure question",
         [this] {
             QMRChatGeoView* geo = Above(new QMRChatGeoView(Room(false), 59.33, 18.07, false));
             ASSERT_EQ(geo->OnShow(String(), ChatBase::GetString(String("IDS_GPS_LOCATION_FAILED")),
                                   MsgDialog::KIND_RETRY_CANCEL, *geo),
                       E_SUCCESS);
         },
         "Cancel"},
    };
    // Counts on through all rows, so no two runs share a folder: the first row uses run1 and run2,
    // the second run3 and run4.
    int run = 0;
    for (const qeltest::PopupBackKeyRow& row : rows) {
        // Indexed by byBackKey: after[1] is the note for the back key, after[0] the one for the
        // button.
        std::string after[2];
        for (bool byBackKey : {true, false}) {
            const std::string folder = Root() + "/run" + std::to_string(++run);
            std::filesystem::create_directories(folder);
            chattest::ChatServer emulator(folder);
            UseServer(emulator);
            server = &emulator;
            WithStore([&](DbManager& store) {
                db = &store;
                FileManager media;
                media.InitFolderPath(1);
                files = &media;
                after[byBackKey] = qeltest::CloseAndNote(row, byBackKey);
            });
            // The adapter is destructed before the database file is removed, and the next run
            // starts without this run's buddies and chats. Left in place, they would make the
            // second run differ from the first.
            DbAdapter().DBDestruct();
            qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
        }
        // The two notes are compared with each other and not with a fixed text. EXPECT_EQ lets the
        // remaining rows run after a mismatch.
        EXPECT_EQ(after[true], after[false]) << row.name << ": the back key did otherwise than \"" << row.button << "\"";
    }
}

}  // namespace
