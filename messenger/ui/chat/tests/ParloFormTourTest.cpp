// The form tour of the messenger: its forms and popups opened on the running
// application (a store with buddies, rooms and messages, the chat-server
// emulator) in portrait and in landscape, each judged by the readable-text
// report. One row a form or popup: its name, how it is opened, what it shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioView.h"
#include "BuddiesView.h"
#include "ChatAnimationPopup.h"
#include "ChatEditTitle.h"
#include "ChatMessageViewer.h"
#include "ChatListView.h"
#include "ChatRoomFixture.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "FileManager.h"
#include "ImageView.h"
#include "MsgDialog.h"
#include "Qel/Host/HostClock.h"
#include "MypageView.h"
#include "QMRChatGeoView.h"
#include "QMRChatMessagePopup.h"
#include "Qel/Ui/UiDriver.h"
#include "RecordAudio.h"
#include "RelationShipRankView.h"
#include "SettingsView.h"
#include "VideoView.h"
#include "qeltest/FormTour.h"

using Qel::Base::String;

// Drives the messenger to one form or popup per row and leaves the judging to the form tour it
// derives from. The test body starts the emulator, opens the store, fills in db, server and files,
// and then calls Visit; the rows of ParloStops work on this object through those pointers, so they
// must be set first. BeasRoom and GroupRoom write the store, open the room and wait for admission,
// and View, Dialog and ChatsTab build on BeasRoom. A row that uses one of these three must
// therefore not open Bea's room itself.
class ParloTour : public qeltest::FormTour<ParloTour, chatroomtest::ChatRoomTest> {
public:
    using chatroomtest::ChatRoomTest::Open;
    using chatroomtest::ChatRoomTest::WaitFor;
    using qeltest::HostRootTest::HostPath;
    // Borrowed pointers: the objects are locals of the test body and of its store callback, so db
    // and files are good only while that callback runs.
    DbManager* db = nullptr;
    chattest::ChatServer* server = nullptr;
    FileManager* files = nullptr;
    // Kept here and not in the row's function, because a local popup would be destroyed when that
    // function returns, before the form is judged. Only the waiting popup's row fills it.
    std::unique_ptr<ChatAnimationPopup> waiting;

    // Bea's room with the session S7 on the emulator: a text sent and read,
    // one received, one failed; opened and admitted.
    ChattingView* BeasRoom() {
        int chat = db->StartChat(db->InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")));
        // The session, with the emulator's address and port, is stored before the room is opened,
        // so the room finds it there when it starts.
        db->UpdateChatSession(chat, String("S7"), String("127.0.0.1"), server->port);
        Seed(chat);
        return Admitted(Open(chat));
    }
    // A group room of Bea, Cai and Dev with the same lines.
    ChattingView* GroupRoom() {
        // The buddies have to exist before GetBuddyNO can look them up. StartGroupChat takes their
        // numbers as one text joined by commas: buddies 1, 2 and 3 would give "1,2,3".
        for (const char* id : {"b1", "c2", "d3"}) db->InsertBuddyInfoForNonBuddy(String(id), String(id));
        int chat = db->StartGroupChat(String((std::to_string(db->GetBuddyNO(String("b1"))) + "," +
                                              std::to_string(db->GetBuddyNO(String("c2"))) + "," +
                                              std::to_string(db->GetBuddyNO(String("d3"))))
                                                 .c_str()));
        db->UpdateChatSession(chat, String("S8"), String("127.0.0.1"), server->port);
        Seed(chat);
        return Admitted(Open(chat));
    }
    // A received file in the media Temp folder (made by the shell line, which
    // gets its path); the path the viewers are given.
    String TempFile(const std::string& name, const std::string& make) {
        // The same file has two names: HostPath gives the one the shell writes to, and the
        // returned path, without the host part, is the one the application opens.
        const std::string path = HostPath("Home/Share/Media/Temp/" + name);
        // The quoted path is put last, so make must be a command that ends where its target
        // belongs. "printf sound >" becomes a redirection into the file, and "cp 'a.png'" gets its
        // second argument.
        qeltest::RunShell("mkdir -p '" + HostPath("Home/Share/Media/Temp") + "' && " + make + " '" + path + "'");
        return String(("/Home/Share/Media/Temp/" + name).c_str());
    }
    // The viewer made over Bea's room, once it is the current form.
    template <class Viewer>
    Viewer* View(const std::function<Viewer*(ChattingView*)>& make) {
        // make is handed the room because the viewers are constructed with it. The viewer is not
        // deleted here after it has been pushed.
        Viewer* viewer = make(BeasRoom());
        BaseForm::PushForm(viewer);
        // The pushed form need not be current at once, hence the wait. EXPECT_TRUE is used because
        // the ASSERT_ macros only compile in functions that return void; on a timeout the failure
        // is recorded and the viewer is still returned.
        EXPECT_TRUE(WaitFor([viewer] { return parlotest::TheFrame()->GetCurrentForm() == viewer; }));
        return viewer;
    }
    // A dialog of that kind, with the text its callers give it, over a picture viewer.
    void Dialog(int kind, const char* textKey) {
        const String photo = TempFile("photo.png", "cp '" PARLO_PLATFORM_IMAGES "/rgba-4x3.png'");
        ImageView* viewer =
            View<ImageView>([&](ChattingView* room) { return new ImageView(room, files, photo, 7, 1); });
        // The viewer is both the form that shows the dialog and the last argument of OnShow.
        // textKey is a resource key, turned into the displayed text by GetString.
        ASSERT_EQ(viewer->OnShow(String(), ChatBase::GetString(String(textKey)), kind, *viewer), E_SUCCESS);
    }
    // The room's own action, as its button or menu row gives it.
    static void Act(ChattingView& room, int action) { room.OnActionPerformed(room, action); }
    // The chats tab over Bea's room.
    ChatListView* ChatsTab() {
        BeasRoom();
        BaseForm::TabbarSelected(1);
        EXPECT_TRUE(WaitFor([] { return parlotest::Current() == "CHAT"; }));
        // The cast gives null when the current form is not a ChatListView, so callers check the
        // result before using it.
        return dynamic_cast<ChatListView*>(parlotest::TheFrame()->GetCurrentForm());
    }
    // A context menu closes when the screen turns: its landscape case turns
    // first and then opens it.
    static void TurnFirst() {
        ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
    }

private:
    void Seed(int chat) {
        int sent = db->SaveChatMessage(chat, String("Are we still on for Friday?"), String());
        // SaveChatMessage takes no status, so the status is set afterwards through the message
        // number it returns.
        db->UpdateMessageStatus(sent, 3);
        db->AddTextMessage(0, String("S7"), String("b1"), String(), 4242, String("Yes, at eight by the harbour."),
                           1772359200000LL, false, String());
        int failed = db->SaveChatMessage(chat, String("Shall I bring the map?"), String());
        // Status 4 is the value FailedRow searches for; the row with the failed message's menu
        // depends on this line.
        db->UpdateMessageStatus(failed, 4);
    }
    ChattingView* Admitted(ChattingView* room) {
        // An enabled input is the sign that the room was admitted. If it never comes, the failure
        // is recorded and the room is returned all the same.
        EXPECT_TRUE(WaitFor([&] { return room->IsInputEnabled(); }));
        return room;
    }
};

namespace {

// Gives the index of the first message with status 4, or -1 when there is none. The caller passes
// the index to ChooseListItem and asserts on that result.
int FailedRow(ChattingView& room) {
    for (int i = 0; i < room.GetItemCount(); ++i)
        if (room.GetMessageAt(i)->status == 4) return i;
    return -1;
}

// The list is built once, on the first call, and handed out by reference. Its functions capture
// nothing and get the tour as a parameter, since the rows are listed apart from any test object.
// Rows that leave out the turns or the last name take the defaults of Stop.
const std::vector<ParloTour::Stop>& ParloStops() {
    static const std::vector<ParloTour::Stop> stops = {
        {"the one-to-one room", [](ParloTour& t) { t.BeasRoom(); }, qeltest::Turns::BOTH, "ChatView"},
        {"the group room", [](ParloTour& t) { t.GroupRoom(); }, qeltest::Turns::BOTH, "ChatView"},
        // A context menu closes when the screen turns: judged upright.
        {"the room's more menu",
         [](ParloTour& t) { ParloTour::Act(*t.BeasRoom(), ChattingView::ACTION_MORE); }, qeltest::Turns::PORTRAIT_ONLY,
         "MoreMenu"},
        {"the room's more menu in landscape",
         [](ParloTour& t) {
             // The room is opened and admitted before the turn, and only the menu waits until
             // after it.
             ChattingView* room = t.BeasRoom();
             ParloTour::TurnFirst();
             ParloTour::Act(*room, ChattingView::ACTION_MORE);
         },
         qeltest::Turns::LANDSCAPE_ONLY, "MoreMenu"},
        {"the insert menu", [](ParloTour& t) { ParloTour::Act(*t.BeasRoom(), ChattingView::ACTION_MORE_INSERT); }},
        {"the emoticon picker", [](ParloTour& t) { ParloTour::Act(*t.BeasRoom(), ChattingView::ACTION_EMOTICON); }},
        {"the participants",
         [](ParloTour& t) {
             ChattingView* room = t.GroupRoom();
             // This action is sent with the header as its source, unlike the others, which go
             // through Act with the room itself.
             room->OnActionPerformed(*room->GetHeader(), ChattingView::ACTION_HEADER);
         }},
        {"the failed message's menu",
         [](ParloTour& t) {
             ChattingView* room = t.BeasRoom();
             // Chooses the retry element inside the failed message's row, not the row as a whole,
             // which is what brings up the menu.
             ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), FailedRow(*room),
                                                          ChattingView::ELEMENT_RETRY),
                       E_SUCCESS);
         },
         qeltest::Turns::BOTH, "IDC_FAILED_MENU"},
        {"the chats tab",
         [](ParloTour& t) {
             t.BeasRoom();
             BaseForm::TabbarSelected(1);
             ASSERT_TRUE(ParloTour::WaitFor([] { return parlotest::Current() == "CHAT"; }));
         }},
        {"the new-chat menu",
         [](ParloTour& t) {
             ChatListView* tab = t.ChatsTab();
             // ChatsTab may return null; the assertion ends the row here, before the pointer is
             // used.
             ASSERT_NE(tab, nullptr);
             tab->OnActionPerformed(*tab, ChatBase::ACTION_MORE);
         },
         qeltest::Turns::PORTRAIT_ONLY, "IDC_NEW_CHAT_MENU"},
        {"the new-chat menu in landscape",
         [](ParloTour& t) {
             ChatListView* tab = t.ChatsTab();
             ASSERT_NE(tab, nullptr);
             ParloTour::TurnFirst();
             tab->OnActionPerformed(*tab, ChatBase::ACTION_MORE);
         },
         qeltest::Turns::LANDSCAPE_ONLY, "IDC_NEW_CHAT_MENU"},
        {"deleting messages", [](ParloTour& t) { ParloTour::Act(*t.BeasRoom(), ChattingView::ACTION_MORE_DELETE); },
         qeltest::Turns::BOTH, "IDC_DELETE_LIST"},
        {"the block question", [](ParloTour& t) { ParloTour::Act(*t.BeasRoom(), ChattingView::ACTION_MORE_BLOCK); }},
        {"choosing whom to block",
         [](ParloTour& t) { ParloTour::Act(*t.GroupRoom(), ChattingView::ACTION_MORE_BLOCK); }, qeltest::Turns::BOTH,
         "IDC_SELECT_BUDDY"},
        {"renaming a group",
         [](ParloTour& t) {
             ChattingView* room = t.GroupRoom();
             BaseForm::PushForm(new ChatEditTitle(String("Book club"), room->GetChatNo()));
             // Waits for the title control to be found, not merely for the form to have been
             // pushed.
             ASSERT_TRUE(ParloTour::WaitFor([] { return Qel::Ui::UiDriver().FindByName(String("IDC_TITLE")) != nullptr; }));
         },
         qeltest::Turns::BOTH, "IDC_TITLE"},
        {"a long text on its own",
         [](ParloTour& t) {
             t.BeasRoom();
             auto* viewer = new ChatMessageViewer();
             std::string text;
             // Forty numbered sentences, 0 to 39, so that the text runs over many lines and each
             // sentence can be told from the next.
             for (int i = 0; i < 40; ++i) text += "A line of a long letter about the trip north, number " + std::to_string(i) + ". ";
             // The viewer gets its text before it is pushed, so it already has its content when it
             // comes up.
             viewer->InitMessageViewer(String("Bea"), String(), String(text.c_str()));
             BaseForm::PushForm(viewer);
             ASSERT_TRUE(ParloTour::WaitFor([] { return Qel::Ui::UiDriver().FindByName(String("List")) != nullptr; }));
         }},
        // The map form stays upright.
        {"the location picker",
         [](ParloTour& t) {
             ChattingView* room = t.BeasRoom();
             (new QMRChatGeoView(room, 59.33, 18.07, false))->Push();
             // The picker is brought up by its own Push and its pointer is not kept, so the wait
             // is for the current form to be something other than the room.
             ASSERT_TRUE(ParloTour::WaitFor([room] { return parlotest::TheFrame()->GetCurrentForm() != room; }));
         },
         qeltest::Turns::PORTRAIT_ONLY},
        // The recorder stays upright.
        {"the voice recorder",
         [](ParloTour& t) {
             ChattingView* room = t.BeasRoom();
             auto* recorder = new RecordAudio(room);
             // The name is given here so that the wait below can recognise the form by it.
             recorder->SetName(String("Recorder"));
             recorder->Push();
             ASSERT_TRUE(ParloTour::WaitFor([] { return parlotest::Current() == "Recorder"; }));
         },
         qeltest::Turns::PORTRAIT_ONLY},
        {"the picture viewer",
         [](ParloTour& t) {
             ChattingView* room = t.BeasRoom();
             // The picture is in place before the viewer that gets its path is made.
             qeltest::RunShell("mkdir -p '" + t.HostPath("Home/Share/Media/Temp") + "' && cp '" PARLO_PLATFORM_IMAGES
                               "/rgba-4x3.png' '" + t.HostPath("Home/Share/Media/Temp/photo.png") + "'");
             auto* viewer = new ImageView(room, t.files, String("/Home/Share/Media/Temp/photo.png"), 7, 1);
             BaseForm::PushForm(viewer);
             ASSERT_TRUE(ParloTour::WaitFor([viewer] { return parlotest::TheFrame()->GetCurrentForm() == viewer; }));
         }},
        {"the video viewer",
         [](ParloTour& t) {
             // ffmpeg draws one second of plain blue at 176x144, and the path that TempFile
             // appends is its output file; -y lets it overwrite a clip left there before.
             const String clip = t.TempFile(
                 "clip.mp4", "ffmpeg -loglevel error -y -f lavfi -i color=c=blue:s=176x144:d=1 -pix_fmt yuv420p");
             VideoView* viewer =
                 t.View<VideoView>([&](ChattingView* room) { return new VideoView(room, t.files, clip, 3, 2); });
             // View returns once the form is current, but the gallery may still be null then, so
             // it is waited for separately.
             ASSERT_TRUE(ParloTour::WaitFor([viewer] { return viewer->GetGallery() != nullptr; }));
         }},
        {"the sound viewer",
         [](ParloTour& t) {
             // The file holds just the word "sound"; the row opens the viewer on it and does not
             // play it.
             const String sound = t.TempFile("voice.amr", "printf sound >");
             t.View<AudioView>([&](ChattingView* room) { return new AudioView(room, t.files, sound, 5, 3); });
         }},
        {"the saving dialog", [](ParloTour& t) { t.Dialog(MsgDialog::KIND_CANCEL, "IDS_FILE_SAVING"); }},
        // The saved notices close after a second: the clock stands still meanwhile.
        {"the saved notice",
         [](ParloTour& t) {
             // The clock is switched to manual before the dialog opens, so the notice's second
             // cannot start to run out.
             Qel::Host::HostClock::UseManual();
             t.Dialog(MsgDialog::KIND_SAVED, "IDS_COMMON_SAVED");
         }},
        {"the not-saved notice",
         [](ParloTour& t) {
             Qel::Host::HostClock::UseManual();
             t.Dialog(MsgDialog::KIND_NOT_SAVED, "IDS_COMMON_NOT_SAVE");
         }},
        {"the processing dialog", [](ParloTour& t) { t.Dialog(MsgDialog::KIND_PROCESSING, "IDS_GPS_GETTING_POSITION"); }},
        {"the yes-no dialog", [](ParloTour& t) { t.Dialog(MsgDialog::KIND_YES_NO, "IDS_FILE_CANCEL_RECORDING"); }},
        {"the retry dialog", [](ParloTour& t) { t.Dialog(MsgDialog::KIND_RETRY_CANCEL, "IDS_GPS_LOCATION_FAILED"); }},
        {"the waiting popup",
         [](ParloTour& t) {
             t.BeasRoom();
             t.waiting = std::make_unique<ChatAnimationPopup>();
             t.waiting->AnimationStart(ChatBase::GetString(String("IDS_CAHT_DELETE_CHAT")),
                                       ChatBase::GetString(String("IDS_COMMON_WAITING")));
         }},
    };
    return stops;
}

}  // namespace

TEST_P(ParloTour, IsReadable) {
    // Declared outside the store callback, so the emulator outlives the store and the rooms' use
    // of it. server has to be set before Visit, because the room helpers read its port.
    chattest::ChatServer emulator(Root());
    UseServer(emulator);
    server = &emulator;
    WithStore([&](DbManager& store) {
        db = &store;
        FileManager media;
        // The folder path is set before files is handed on, since the viewers are given this
        // manager.
        media.InitFolderPath(1);
        files = &media;
        Visit();
        // Only one row sets waiting, hence the test. The animation is removed before the popup is
        // destroyed, and both happen while the store is still open.
        if (waiting) waiting->AnimationRemove();
        waiting.reset();
    });
}
QELTEST_FORM_TOUR(ParloTour, ParloStops());
