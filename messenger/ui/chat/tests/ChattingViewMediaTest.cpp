// The chat room's media end to end through the UI driver against the
// chat-server emulator and the REST emulator's file server: pictures,
// videos, contact cards picked through the insert menu and a recorded
// sound uploaded (in parts when large), renumbered and sent; received
// pictures, videos and sounds with the picture's thumbnail ahead, the full
// file on a tap opening its viewer, a foreign host refused unasked; a room
// dump with pictures, a location and emoticons; entering a broadcast room,
// whose receipts come from the REST server; the participants popup's detail
// and block taps and the more menu's block, answered by the contact server.
#include <chrono>
#include <string>
#include <vector>

#include "AudioView.h"
#include "BuddiesView.h"
#include "BuddyProfileView.h"
#include "ChatMeidaManager.h"
#include "ChatRoomFixture.h"
#include "FileManager.h"
#include "ImageView.h"
#include "MissedFetches.h"
#include "QMRChatMessagePopup.h"
#include "QMRSystemUtil.h"
#include "SMSHttpTask.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "VideoView.h"
#include "qeltest/FaultProxy.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

class ChattingViewMediaTest : public chatroomtest::ChatRoomTest {
protected:
    void SetUp() override {
        ChatRoomTest::SetUp();
        StartRestServer();
        Qel::Host::DeviceProfile::Set("storage.media_free", "99999999");
        Qel::Host::DeviceProfile::Set("storage.internal_free", "99999999");
        qeltest::RunShell("mkdir -p '" + HostPath("Home") + "'");
    }
    void TearDown() override {
        Qel::Host::DeviceProfile::Set("storage.media_free", "");
        Qel::Host::DeviceProfile::Set("storage.internal_free", "");
        SMSConst::GM_URL = String();
        ChatRoomTest::TearDown();
    }
    // Files as a phone keeps them: a photo, a clip padded to size bytes, a
    // contact card and a recording.
    void MakeFiles(int clipBytes) {
        const std::string home = HostPath("Home");
        qeltest::RunShell("cd '" + home +
                          "' && /usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (640, 480), (30, 120, 200))"
                          ".save('photo.jpg', 'JPEG')\" && ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=176x144:d=1 "
                          "-pix_fmt yuv420p short.mp4 && (cat short.mp4; head -c " + std::to_string(clipBytes) +
                          " /dev/urandom) | head -c " + std::to_string(clipBytes) +
                          " > clip.mp4 && printf 'BEGIN:VCARD\\nVERSION:2.1\\nFN:Ann\\nEND:VCARD\\n' > card.vcf"
                          " && (printf '#!AMR\\n'; head -c 3000 /dev/urandom) > voice.amr");
    }
    // Chooses the insert menu's row holding the element.
    static void Insert(ChattingView& room, int element) {
        room.OnActionPerformed(room, ChattingView::ACTION_MORE_INSERT);
        QMRChatMessagePopup* popup = room.GetPopup();
        ASSERT_NE(popup, nullptr);
        auto* list = dynamic_cast<ListView*>(popup->GetPopup()->GetControl(0));
        ASSERT_NE(list, nullptr);
        int row = 0;
        while (row < list->GetItemCount() && !list->GetRowItem(row, true)->HasElement(element)) ++row;
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, row, element), E_SUCCESS);
    }
    // The room's last row, or a blank bean while it has none.
    static ChatMessageInfoBean* Last(ChattingView& room) {
        static ChatMessageInfoBean none;
        ChatMessageInfoBean* last = room.GetMessageAt(room.GetItemCount() - 1);
        return last ? last : &none;
    }
    // A media message from Bea as the chat server delivers it.
    static std::string Delivery(int id, const std::string& kind, const std::string& mime, const std::string& base,
                                const std::string& name) {
        std::string text = kind + "\\n" + mime + "\\n" + base + "\\n" + name + "\\nb1\\n" + name + "\\n";
        return "{\"sender\": \"b1\", \"receivers\": [\"491700000001\"], \"msgid\": " + std::to_string(id) +
               ", \"senttime\": 1772359200000, \"chatmsg\": \"" + text + "\", \"msgtype\": 1, \"chattype\": 0}";
    }
    static std::string Inbox(const std::string& messages) {
        return "[{\"type\": 6, \"message\": {\"sessionid\": \"S7\", \"chattype\": 0, \"hasmoreresult\": false, "
               "\"inboxmessage\": [" + messages + "]}}]";
    }
    // The photo as every file and map picture, the file and map servers
    // behind the proxy; the proxy's address.
    std::string ServePhotoThrough(const qeltest::FaultProxy& proxy) {
        MakeFiles(1000);
        const std::string photo =
            "\"body_file\": \"" + HostPath("Home/photo.jpg") + "\", \"content_type\": \"image/jpeg\"";
        Serve("/file", photo);
        Serve("/maps/api/staticmap", photo);
        const std::string base = "http://127.0.0.1:" + std::to_string(proxy.Port());
        SMSConst::FUS_URL = String::FromUtf8(base);
        SMSConst::GM_URL = String::FromUtf8(base + "/maps/api/staticmap");
        return base;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& part) {
        int n = 0;
        for (const std::string& call : calls) n += call.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(ChattingViewMediaTest, PickedAndRecordedFilesGoUpAndAreSentAsNewMessages) {
    qeltest::AppControlProviders providers;
    const String media(Qel::App::APPCONTROL_MEDIA), contact(Qel::App::APPCONTROL_CONTACT),
        pick(Qel::App::OPERATION_PICK);
    providers.Answer(media, pick, {String("Succeeded"), String("/Home/photo.jpg")});
    MakeFiles(400000);
    Serve("/file", "\"body\": \"" + fileHost_ + "\"");
    chattest::ChatServer server(Root());
    UseServer(server);
    using P = QMRChatMessagePopup;
    struct Case {
        const char* what;
        int element;   // of the insert menu; 0: the recorder's event
        std::vector<String> answer;
        int mediaType;
        const char* name;
        const char* kindWord;
        int parts;
    } cases[] = {
        {"picture", P::ELEMENT_IMAGE, {String("Succeeded"), String("/Home/photo.jpg")}, 1, "photo.jpg", "image", 1},
        {"video", P::ELEMENT_VIDEO, {String("Succeeded"), String("/Home/clip.mp4")}, 2, ".mp4", "video", 3},
        {"contact card", P::ELEMENT_CONTACT, {String("Succeeded"), String("vcard"), String("/Home/card.vcf")}, 5,
         "card", "contact", 1},
        {"recording", 0, {}, 3, ".amr", "audio", 1},
    };
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        ChattingView* room = Open(db.StartChat(bea));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            RestCalls();
            int before = room->GetItemCount();
            if (c.element) {
                providers.Answer(c.element == P::ELEMENT_CONTACT ? contact : media, pick, c.answer);
                Insert(*room, c.element);
            } else {
                auto* args = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
                args->Construct(3);
                args->Add(new Qel::Base::Integer(1));
                args->Add(new String("/Home/voice.amr"));
                args->Add(new Qel::Base::Integer(3));
                ASSERT_EQ(room->SendUserEvent(ChattingView::EVENT_RECORDED, args), E_SUCCESS);
            }
            // Stored and in transfer first, then a new message once uploaded.
            ASSERT_TRUE(WaitFor([&] { return room->GetItemCount() > before && Last(*room)->msgType == 1; }));
            const int stored = Last(*room)->chatMsgNO;
            EXPECT_EQ(Last(*room)->mediaType, c.mediaType);
            ASSERT_TRUE(WaitFor([&] { return Last(*room)->chatMsgNO != stored && Last(*room)->status == 2; }));
            EXPECT_EQ(Last(*room)->mediaType, c.mediaType);
            EXPECT_EQ(Status(db, stored), "");   // the stored one made way
            std::vector<std::string> calls = RestCalls();
            EXPECT_EQ(Count(calls, "POST /file"), c.parts);
            EXPECT_EQ(Count(calls, "filepart=" + std::to_string(c.parts) + "/" + std::to_string(c.parts)), c.parts > 1);
        }
        Png("media-sent");
    });
    // What reached the chat server: each kind with the file server's URL.
    std::string sent = server.Records("m.get(\"chatmsg\", \"\").replace(\"\\n\", \"|\")");
    for (const Case& c : cases) {
        std::string head = std::string(c.kindWord) + "|";
        size_t at = sent.find(head);
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << sent;
        std::string line = sent.substr(at, sent.find('\n', at) - at);
        EXPECT_NE(line.find("|http://" + fileHost_ + "/file|"), std::string::npos) << line;
        EXPECT_NE(line.find(c.name), std::string::npos) << line;
        EXPECT_NE(line.find("|user-0001|"), std::string::npos) << line;
    }
}

// A picture goes to the end of the room once uploaded, after what came
// meanwhile (a text the user sent while the file server held the upload):
// the room scrolls to it, as the room's last row, upright and turned.
TEST_F(ChattingViewMediaTest, APictureSentAfterATextIsScrolledIntoViewOnceUploaded) {
    qeltest::AppControlProviders providers;
    providers.Answer(String(Qel::App::APPCONTROL_MEDIA), String(Qel::App::OPERATION_PICK),
                     {String("Succeeded"), String("/Home/photo.jpg")});
    MakeFiles(1000);
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "upright");
        chattest::ChatServer server(CaseFolder(turned ? "turned" : "upright"));
        UseServer(server);
        Serve("/file", "\"hold\": true, \"body\": \"" + fileHost_ + "\"");
        WithStore([&](DbManager& db) {
            Qel::Ui::UiDriver driver;
            ChattingView* room = EnterBeasRoom(db, server);
            if (turned) ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
            for (int n = 0; n < 8; ++n) {
                ASSERT_EQ(driver.Type(*room->GetInput(), String(("line " + std::to_string(n)).c_str())), E_SUCCESS);
                ASSERT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
            }
            ASSERT_TRUE(WaitFor([&] { return Last(*room)->msgType == 0 && Last(*room)->status == 2; }));
            Insert(*room, QMRChatMessagePopup::ELEMENT_IMAGE);
            ASSERT_TRUE(WaitFor([&] { return Count(RestCalls(), "POST /file") == 1; }));
            ASSERT_EQ(driver.Type(*room->GetInput(), String("a photo of the lake")), E_SUCCESS);
            ASSERT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
            ASSERT_TRUE(WaitFor([&] { return Last(*room)->message.ToUtf8() == "a photo of the lake"; }));
            rest_->Release("/file");
            ASSERT_TRUE(WaitFor([&] { return Last(*room)->msgType == 1 && Last(*room)->status == 2; }));
            EXPECT_EQ(room->GetList()->GetBottomDrawnItemIndex(), room->GetItemCount() - 1);
            Png(std::string("picture-after-text-") + (turned ? "turned" : "upright"));
            if (turned) driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
        });
    }
}

TEST_F(ChattingViewMediaTest, ReceivedMediaComeFromTheFileServerAndOpenTheirViewers) {
    qeltest::AppControlProviders providers;
    MakeFiles(20000);
    const std::string base = "http://" + fileHost_ + "/file";
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        ChattingView* room = EnterBeasRoom(db, server);
        struct Case {
            const char* what;
            std::string kind, mime, name, file;
            bool (*viewer)();
        } cases[] = {
            {"picture", "image", "image/jpeg", "photo.jpg", HostPath("Home/photo.jpg"),
             [] { return dynamic_cast<ImageView*>(parlotest::TheFrame()->GetCurrentForm()) != nullptr; }},
            {"video", "video", "video/mp4", "clip.mp4", HostPath("Home/short.mp4"),
             [] { return dynamic_cast<VideoView*>(parlotest::TheFrame()->GetCurrentForm()) != nullptr; }},
            {"sound", "audio", "audio/amr", "voice.amr", HostPath("Home/voice.amr"),
             [] { return dynamic_cast<AudioView*>(parlotest::TheFrame()->GetCurrentForm()) != nullptr; }},
        };
        int id = 10;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Serve("/file", "\"body_file\": \"" + c.file + "\", \"content_type\": \"" + c.mime + "\"");
            RestCalls();
            ASSERT_TRUE(server.Push(Inbox(Delivery(++id, c.kind, c.mime, base, c.name))));
            ASSERT_TRUE(WaitFor([&] { return Last(*room)->msgType == 1 && Last(*room)->isReceived &&
                                             Last(*room)->message.ToUtf8().find(c.name) != std::string::npos; }));
            const int row = room->GetItemCount() - 1;
            if (c.kind == "image") {
                // The thumbnail comes at once; the full picture on a tap.
                ASSERT_TRUE(WaitFor([&] { return !Last(*room)->thumbPath.IsEmpty(); }));
                EXPECT_EQ(qeltest::RunShell("test -s '" + HostPath(Last(*room)->thumbPath.ToUtf8().substr(1)) +
                                            "' && echo y"),
                          "y");
                EXPECT_EQ(Count(RestCalls(), "GET /file imei=356938035643809&buddyid=b1&filename=photo.jpg&size=100 "), 1);
            }
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), row, ChattingView::ELEMENT_BUBBLE),
                      E_SUCCESS);
            ASSERT_TRUE(WaitFor(c.viewer)) << parlotest::Current();
            EXPECT_EQ(Count(RestCalls(), "GET /file imei=356938035643809&buddyid=b1&filename=" + c.name + " "), 1);
            Png(std::string("viewer-") + c.what);
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            ASSERT_TRUE(WaitFor([&] { return parlotest::Current() == "CHATTING"; })) << parlotest::Current();
        }
        // A picture from a host that is no file server: no request, the
        // thumbnail fails, and a tap fails the download too.
        RestCalls();
        ASSERT_TRUE(server.Push(Inbox(Delivery(++id, "image", "image/png", "http://elsewhere.example/file", "x.png"))));
        ASSERT_TRUE(WaitFor([&] { return Last(*room)->message.ToUtf8().find("x.png") != std::string::npos; }));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), room->GetItemCount() - 1,
                                                     ChattingView::ELEMENT_BUBBLE),
                  E_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return Last(*room)->status == 4; }));
        EXPECT_TRUE(Last(*room)->thumbPath.IsEmpty());
        EXPECT_EQ(parlotest::Current(), "CHATTING");
        EXPECT_TRUE(RestCalls().empty());
    });
}

// A picture whose file server takes the request and never answers: at the
// reply time (20 s, not the platform's minute and a half; the wait for the
// failed mark ends at 45 s, between the two) the person is told the server
// did not answer while it holds the request, the row leaves its progress bar
// for the failed mark, and a later picture, with the server answering, loads.
// Not before: the box comes after a timer mark of the reply time started
// before the tap (the call's end reaches this thread as a task).
TEST_F(ChattingViewMediaTest, APictureTheFileServerNeverAnswersFailsWithinTheReplyTime) {
    qeltest::RunShell("cd '" + HostPath("Home") + "' && /usr/bin/python3 -c \"from PIL import Image; "
                      "Image.new('RGB', (640, 480), (30, 120, 200)).save('photo.jpg', 'JPEG')\"");
    const std::string base = "http://" + fileHost_ + "/file";
    const std::string photo = "\"body_file\": \"" + HostPath("Home/photo.jpg") + "\", \"content_type\": \"image/jpeg\"";
    chattest::ChatServer server(Root());
    UseServer(server);
    const std::string heldGet = "GET /file imei=356938035643809&buddyid=b1&filename=held.jpg ";
    std::vector<std::string> shown;
    int heldWhenShown = 0;
    bool replyTimeWhenShown = false;
    WithStore([&](DbManager& db) {
        ChattingView* room = EnterBeasRoom(db, server);
        // The thumbnail comes; the full picture is held.
        Serve("/file", "\"hold\": true");
        Serve("/file", photo + ", \"times\": 1");
        ASSERT_TRUE(server.Push(Inbox(Delivery(11, "image", "image/jpeg", base, "held.jpg"))));
        ASSERT_TRUE(WaitFor([&] { return !Last(*room)->thumbPath.IsEmpty(); }));
        const int row = room->GetItemCount() - 1;
        RestCalls();
        std::vector<std::string> calls;
        auto asked = [&] {
            for (std::string& call : RestCalls()) calls.push_back(call);
            return Count(calls, heldGet);
        };
        qeltest::TimerMark replyTime{std::chrono::milliseconds(SMSHttpTask::REPLY_MS)};
        auto previous = MessageBox::SetOpenHook([&](MessageBox& box) {
            replyTimeWhenShown = replyTime.Passed();
            heldWhenShown = asked();   // the server holds what it took until released below
            shown.push_back(box.GetText().ToUtf8());
            box.Close(MSGBOX_RESULT_CANCEL);
        });
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), row, ChattingView::ELEMENT_BUBBLE), E_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return Last(*room)->status == 5; }));
        EXPECT_TRUE(room->GetList()->GetRowItem(row, true)->HasElement(ChattingView::ELEMENT_PROGRESS_BG));
        ASSERT_TRUE(WaitFor([&] { return Last(*room)->status == 4; }, 45));
        MessageBox::SetOpenHook(previous);
        EXPECT_TRUE(replyTimeWhenShown) << "told before the reply time";
        EXPECT_FALSE(room->GetList()->GetRowItem(row, true)->HasElement(ChattingView::ELEMENT_PROGRESS_BG));
        EXPECT_FALSE(room->GetList()->GetRowItem(row, true)->HasElement(ChattingView::ELEMENT_PROGRESS));
        EXPECT_EQ(parlotest::Current(), "CHATTING");
        EXPECT_EQ(heldWhenShown, 1) << "told before the server had the request";
        EXPECT_EQ(asked(), 1);
        rest_->Release("/file");
        // The server answers again: a later picture loads and opens.
        Serve("/file", photo);
        ASSERT_TRUE(server.Push(Inbox(Delivery(12, "image", "image/jpeg", base, "later.jpg"))));
        ASSERT_TRUE(WaitFor([&] { return !Last(*room)->thumbPath.IsEmpty() &&
                                         Last(*room)->message.ToUtf8().find("later.jpg") != std::string::npos; }));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), room->GetItemCount() - 1,
                                                     ChattingView::ELEMENT_BUBBLE),
                  E_SUCCESS);
        ASSERT_TRUE(WaitFor([] { return dynamic_cast<ImageView*>(parlotest::TheFrame()->GetCurrentForm()) != nullptr; }))
            << parlotest::Current();
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return parlotest::Current() == "CHATTING"; }));
    });
    EXPECT_EQ(shown, std::vector<std::string>{
                         QMRSystemUtil::GetStringTableStr("IDS_COM_POP_SERVER_ERROR_TRY_AGAIN").ToUtf8()});
}

// Three pictures whose thumbnails the second file server holds (through the
// fault proxy) hold none of the user's calls: a picture the user sends is
// uploaded and sent, and a block from the more menu is answered, each while
// the first thumbnail is still out and the other two wait for it (had the
// calls waited behind them, a thumbnail would have ended first, at its
// 20 s).
TEST_F(ChattingViewMediaTest, TheUsersCallsAreAnsweredWhileTheRoomsThumbnailsAreHeld) {
    qeltest::AppControlProviders providers;
    providers.Answer(String(Qel::App::APPCONTROL_MEDIA), String(Qel::App::OPERATION_PICK),
                     {String("Succeeded"), String("/Home/photo.jpg")});
    MakeFiles(1000);
    Serve("/file", "\"body\": \"" + fileHost_ + "\"");
    rest_->Behave("{\"path\": \"/block/b1\", \"status\": 200}");
    qeltest::FaultProxy proxy(rest_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    ASSERT_TRUE(proxy.Mode("hold"));
    const std::string held = "http://127.0.0.1:" + std::to_string(proxy.Port());
    SMSConst::FUS_URL = String::FromUtf8(held);
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        parlotest::BoxWatcher boxes({MSGBOX_RESULT_OK});
        ChattingView* room = EnterBeasRoom(db, server);
        FileManager* store = static_cast<ChatMeidaManager*>(room)->GetInstance();
        ASSERT_NE(store, nullptr);
        auto thumbnailsQueued = [&] {
            int n = 0;
            for (int i = 0; i < store->GetQueueCount(); ++i) n += store->GetQueueEntry(i)->thumbnail;
            return n;
        };
        ASSERT_TRUE(server.Push(Inbox(Delivery(21, "image", "image/jpeg", held + "/file", "p1.jpg") + ", " +
                                      Delivery(22, "image", "image/jpeg", held + "/file", "p2.jpg") + ", " +
                                      Delivery(23, "image", "image/jpeg", held + "/file", "p3.jpg"))));
        ASSERT_TRUE(WaitFor([&] { return proxy.Stats().Requests("hold") == 1 && thumbnailsQueued() == 3; }));
        RestCalls();
        Insert(*room, QMRChatMessagePopup::ELEMENT_IMAGE);
        ASSERT_TRUE(WaitFor([&] { return !Last(*room)->isReceived && Last(*room)->status == 2; }, 90));
        EXPECT_EQ(thumbnailsQueued(), 3) << "the upload waited for a thumbnail";
        Qel::Ui::UiDriver driver;
        room->OnActionPerformed(*room, ChattingView::ACTION_MORE_BLOCK);
        ASSERT_TRUE(WaitFor([&] { return driver.FindByText(ChatBase::GetString(String("IDS_COMMON_YES"))); }));
        ASSERT_EQ(driver.Tap(*driver.FindByText(ChatBase::GetString(String("IDS_COMMON_YES")))), E_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return !room->IsInputEnabled(); }, 90));
        EXPECT_EQ(thumbnailsQueued(), 3) << "the block waited for a thumbnail";
        EXPECT_EQ(proxy.Stats().Requests("hold"), 1);
    });
    SMSConst::FUS_URL = String();
    const std::vector<std::string> calls = RestCalls();
    EXPECT_EQ(Count(calls, "POST /file"), 1);
    EXPECT_EQ(Count(calls, "POST /block/b1"), 1);
}

// A received picture's thumbnail that does not come, through the fault
// proxy before the second file server: its link reset (no answer), a 503,
// or too little room for it; and a location's map picture answered 503.
// No box opens for any (nobody asked for it; the too little room is told
// once, in the storage words); the row keeps its empty picture, and the
// picture is asked again by itself, with no tap: the one without an answer
// once a server answers a later call (the next picture's thumbnail), the
// others after the back-off.
TEST_F(ChattingViewMediaTest, AReceivedThumbnailThatDidNotComeIsAskedAgainByItselfWithoutABox) {
    qeltest::FaultProxy proxy(rest_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    const std::string base = ServePhotoThrough(proxy);
    chattest::ChatServer server(Root());
    UseServer(server);
    const std::string noRoom = QMRSystemUtil::GetStringTableStr("IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS").ToUtf8();
    struct Case {
        const char* what;
        const char* mode;                  // the proxy's for the thumbnail
        bool room;                         // room for it
        bool nextAnswer;                   // asked again at a later call's answer, not after the back-off
        bool map;                          // a location sent, not a picture received
        std::vector<std::string> boxes;    // their texts
    } cases[] = {
        {"no answer", "reset", true, true, false, {}},
        {"a 503", "status 503", true, false, false, {}},
        {"no room", "pass", false, false, false, {noRoom}},
        {"a map picture, a 503", "status 503", true, false, true, {}},
        // The room was told of the storage already.
        {"a map picture, no room", "pass", false, false, true, {}},
    };
    WithStore([&](DbManager& db) {
        ChattingView* room = EnterBeasRoom(db, server);
        FileManager* store = static_cast<ChatMeidaManager*>(room)->GetInstance();
        ASSERT_NE(store, nullptr);
        // The thumbnail of the row whose text or place holds name ("none" without a row).
        auto thumbnailOf = [&](const std::string& name) {
            for (int row = 0; row < room->GetItemCount(); ++row) {
                ChatMessageInfoBean* bean = room->GetMessageAt(row);
                if (bean && (bean->message.ToUtf8().find(name) != std::string::npos ||
                             (bean->mediaType == 6 && bean->mediaPath.ToUtf8() == name)))
                    return bean->thumbPath.ToUtf8();
            }
            return std::string("none");
        };
        int id = 30;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            parlotest::BoxWatcher watcher({MSGBOX_RESULT_OK});
            ASSERT_TRUE(proxy.Mode(c.mode));
            ASSERT_TRUE(proxy.ResetStats());
            if (!c.room) Qel::Host::DeviceProfile::Set("storage.media_free", "1000");
            const std::string number = std::to_string(++id);
            const std::string name = c.map ? "52.52,13." + number : "missed" + number + ".jpg";
            if (c.map)
                room->AddMessage(1, 6, String::FromUtf8(name), String());
            else
                ASSERT_TRUE(server.Push(Inbox(Delivery(id, "image", "image/jpeg", base + "/file", name))));
            ASSERT_TRUE(WaitFor([&] { return thumbnailOf(name).empty(); }));
            // The thumbnail's fetch ended (the proxy saw it, unless there was no room).
            ASSERT_TRUE(WaitFor([&] { return (!c.room || proxy.Stats().requestsTotal > 0) && !store->IsBusy() &&
                                             store->GetQueueCount() == 0; }));
            EXPECT_TRUE(thumbnailOf(name).empty());
            // What could not be kept is not fetched.
            if (!c.room) EXPECT_EQ(proxy.Stats().requestsTotal, 0);
            ASSERT_TRUE(proxy.Mode("pass"));
            Qel::Host::DeviceProfile::Set("storage.media_free", "99999999");
            if (c.nextAnswer) {
                // A later picture's thumbnail is answered: the missed one follows.
                const std::string later = std::string("later") + std::to_string(++id) + ".jpg";
                ASSERT_TRUE(server.Push(Inbox(Delivery(id, "image", "image/jpeg", base + "/file", later))));
                ASSERT_TRUE(WaitFor([&] { return !thumbnailOf(later).empty() && thumbnailOf(later) != "none"; }));
                EXPECT_TRUE(WaitFor([&] { return !thumbnailOf(name).empty(); })) << "not asked again at the answer";
            } else {
                EXPECT_TRUE(thumbnailOf(name).empty());
                qeltest::ManualClock clock;
                clock.Advance(std::chrono::milliseconds(MissedFetches::FIRST_WAIT_MS));
                EXPECT_TRUE(WaitFor([&] { return !thumbnailOf(name).empty(); })) << "not asked again after the back-off";
            }
            if (!thumbnailOf(name).empty())
                EXPECT_EQ(qeltest::RunShell("test -s '" + HostPath(thumbnailOf(name).substr(1)) + "' && echo y"), "y");
            EXPECT_EQ(parlotest::Current(), "CHATTING");
            std::vector<std::string> texts;
            for (const std::string& box : watcher.boxes)   // "title|text|time-out"
                texts.push_back(box.substr(box.find('|') + 1, box.rfind('|') - box.find('|') - 1));
            EXPECT_EQ(texts, c.boxes);
        }
    });
    SMSConst::FUS_URL = String();
}

// A received picture's thumbnail and a location's map picture that did not
// come (no answer) before the room was left are asked for once by the room
// opened again, with the network back, and kept.
TEST_F(ChattingViewMediaTest, PicturesARoomLacksAreAskedOnceWhenItOpensAgain) {
    qeltest::FaultProxy proxy(rest_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    const std::string base = ServePhotoThrough(proxy);
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        ChattingView* room = EnterBeasRoom(db, server);
        const int chat = room->GetChatNo();
        // The stored thumbnail of the message whose text or place holds name.
        auto thumbnailOf = [&](const std::string& name) {
            return chatscreenQuery(db, "SELECT ifnull(thumbPath, '') FROM CHAT_MESSAGE WHERE message LIKE '%" + name +
                                           "%' OR mediaPath = '" + name + "'");
        };
        ASSERT_TRUE(proxy.Mode("reset"));
        ASSERT_TRUE(server.Push(Inbox(Delivery(41, "image", "image/jpeg", base + "/file", "missed41.jpg"))));
        ASSERT_TRUE(room->AddMessage(1, 6, String("48.14,11.58"), String()));
        FileManager* store = static_cast<ChatMeidaManager*>(room)->GetInstance();
        ASSERT_TRUE(WaitFor([&] { return proxy.Stats().requestsTotal >= 2 && !store->IsBusy() &&
                                         store->GetQueueCount() == 0; }));
        Leave(room);
        ASSERT_TRUE(proxy.Mode("pass"));
        for (const char* name : {"missed41.jpg", "48.14,11.58"}) EXPECT_EQ(thumbnailOf(name), "") << name;
        ASSERT_TRUE(proxy.ResetStats());
        room = Open(chat);
        for (const char* name : {"missed41.jpg", "48.14,11.58"})
            EXPECT_TRUE(WaitFor([&] { return !thumbnailOf(name).empty(); })) << name << " not asked again";
        store = static_cast<ChatMeidaManager*>(room)->GetInstance();
        ASSERT_TRUE(WaitFor([&] { return !store->IsBusy() && store->GetQueueCount() == 0; }));
        EXPECT_EQ(proxy.Stats().requestsTotal, 2);   // each once
        for (const char* name : {"missed41.jpg", "48.14,11.58"})
            EXPECT_EQ(qeltest::RunShell("test -s '" + HostPath(thumbnailOf(name).substr(1)) + "' && echo y"), "y")
                << name;
    });
    SMSConst::FUS_URL = String();
}

// A picture whose upload link resets once the file server has the request
// (through the fault proxy), or whose upload is answered with a length no
// upload's answer has: the box says it is not known whether the server got
// the file (for the answer, that it was too large to read: the server did
// answer) and that it was not sent in the chat, the row fails with nothing
// sent to the chat server, the server got the upload once; Send again
// uploads it anew and sends it once.
TEST_F(ChattingViewMediaTest, AnUploadWhoseLinkResetsSaysItsOutcomeIsUnknownAndSendAgainSendsItOnce) {
    qeltest::AppControlProviders providers;
    providers.Answer(String(Qel::App::APPCONTROL_MEDIA), String(Qel::App::OPERATION_PICK),
                     {String("Succeeded"), String("/Home/photo.jpg")});
    MakeFiles(1000);
    Serve("/file", "\"body\": \"" + fileHost_ + "\"");
    qeltest::FaultProxy proxy(rest_->HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    SMSConst::FU_URL = String::FromUtf8("http://127.0.0.1:" + std::to_string(proxy.Port()));
    chattest::ChatServer server(Root());
    UseServer(server);
    const struct {
        const char* what;
        bool reset;   // else the answer is announced at 1 GB
        const char* box;
    } cases[] = {{"the link reset", true, "IDS_CHAT_UPLOAD_NO_ANSWER_UNKNOWN"},
                 {"an answer too large", false, "IDS_CHAT_UPLOAD_ANSWER_TOO_LARGE_UNKNOWN"}};
    // The pictures the chat server was sent.
    auto picturesSent = [&] {
        const std::string sent = server.Records("m.get(\"chatmsg\", \"\").replace(\"\\n\", \"|\")");
        size_t pictures = 0;
        for (size_t at = sent.find("image|"); at != std::string::npos; at = sent.find("image|", at + 1)) ++pictures;
        return pictures;
    };
    size_t sentPictures = 0;
    WithStore([&](DbManager& db) {
        ChattingView* room = EnterBeasRoom(db, server);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<std::string> shown;
            auto previous = MessageBox::SetOpenHook([&](MessageBox& box) {
                shown.push_back(box.GetText().ToUtf8());
                box.Close(MSGBOX_RESULT_OK);
            });
            RestCalls();
            if (c.reset)
                ASSERT_TRUE(proxy.Next(1, "reset"));
            else
                Serve("/file", "\"announce\": 1000000000, \"times\": 1");
            Insert(*room, QMRChatMessagePopup::ELEMENT_IMAGE);
            ASSERT_TRUE(WaitFor([&] { return Last(*room)->msgType == 1 && Last(*room)->status == 4; }));
            EXPECT_EQ(Count(RestCalls(), "POST /file"), 1);
            EXPECT_EQ(picturesSent(), sentPictures) << "sent to the chat though the upload failed";
            // Send again from the failed row's menu.
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*room->GetList(), room->GetItemCount() - 1,
                                                         ChattingView::ELEMENT_RETRY),
                      E_SUCCESS);
            ASSERT_NE(room->GetPopup(), nullptr);
            auto* menu = dynamic_cast<ListView*>(room->GetPopup()->GetPopup()->GetControl(0));
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*menu, 0), E_SUCCESS);
            ASSERT_TRUE(WaitFor([&] { return Last(*room)->msgType == 1 && Last(*room)->status == 2; }));
            MessageBox::SetOpenHook(previous);
            EXPECT_EQ(Count(RestCalls(), "POST /file"), 1);
            EXPECT_EQ(shown, std::vector<std::string>{QMRSystemUtil::GetStringTableStr(c.box).ToUtf8()});
            ++sentPictures;
        }
    });
    EXPECT_EQ(picturesSent(), 2u);
    EXPECT_EQ(proxy.Stats().Requests("reset"), 1);
}

TEST_F(ChattingViewMediaTest, ARoomWithPicturesALocationAndEmoticonsIsDrawn) {
    MakeFiles(20000);
    SMSConst::GM_URL = String((rest_->HttpBase() + "/maps/api/staticmap").c_str());
    Serve("/maps/api/staticmap", "\"body_file\": \"" + HostPath("Home/photo.jpg") + "\", \"content_type\": \"image/jpeg\"");
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        ChattingView* room = EnterBeasRoom(db, server);
        Serve("/file", "\"body_file\": \"" + HostPath("Home/photo.jpg") + "\", \"content_type\": \"image/jpeg\"");
        ASSERT_TRUE(server.Push(Inbox(Delivery(1, "image", "image/jpeg", "http://" + fileHost_ + "/file", "p.jpg"))));
        ASSERT_TRUE(WaitFor([&] { return room->GetItemCount() > 0 && !Last(*room)->thumbPath.IsEmpty(); }));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*room->GetInput(), String("see you [^^] there [*_*]")), E_SUCCESS);
        ASSERT_EQ(driver.Tap(String("SendButton")), E_SUCCESS);
        room->AddMessage(1, 6, String("52.52,13.40"), String());
        ASSERT_TRUE(WaitFor([&] { return Last(*room)->mediaType == 6 && !Last(*room)->thumbPath.IsEmpty(); }));
        // The location's map picture was asked for that place only.
        bool asked = false;
        for (const std::string& call : RestCalls()) asked |= call.find("/maps/api/staticmap") != std::string::npos;
        EXPECT_TRUE(asked);
        ASSERT_TRUE(WaitFor([&] {
            for (int row = 0; row < room->GetItemCount(); ++row)
                if (room->GetMessageAt(row)->msgType == 0 && room->GetMessageAt(row)->status == 1) return false;
            return true;
        }));
        std::vector<int> picture, location;
        for (int row = 0; row < room->GetItemCount(); ++row) {
            ChatMessageInfoBean* bean = room->GetMessageAt(row);
            if (bean->mediaType == 1) picture = Elements(*room, row);
            if (bean->mediaType == 6) location = Elements(*room, row);
        }
        EXPECT_TRUE(Has(picture, ChattingView::ELEMENT_BUBBLE));
        EXPECT_TRUE(Has(location, ChattingView::ELEMENT_BUBBLE));
        Png("pictures-location-emoticons");
    });
}

TEST_F(ChattingViewMediaTest, EnteringABroadcastRoomTakesItsReceiptsFromTheServer) {
    chattest::ChatServer server(Root());
    UseServer(server);
    WithStore([&](DbManager& db) {
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        int cy = db.InsertBuddyInfoForNonBuddy(String("c1"), String("Cy"));
        int chat = db.StartBroadcastChat(String((std::to_string(bea) + "," + std::to_string(cy)).c_str()));
        int sent = db.SaveChatMessage(chat, String("to all"), String());
        long long id = db.GetMsgID(sent);
        db.UpdateMessageStatus(id, 0);
        rest_->Behave("{\"path\": \"/inboxes\", \"body\": \"<inboxes><item type='ans' tid='a1' time='1' id='" +
                      std::to_string(id) + "' sender='b1'/></inboxes>\"}");
        ChattingView* room = Open(chat);
        EXPECT_EQ(room->GetHeaderTitle().ToUtf8(), "Broadcast chat");
        ASSERT_TRUE(WaitFor([&] { return Count(RestCalls(), "/inboxes") == 1; }));
        ASSERT_TRUE(WaitFor([&] { return room->IsInputEnabled(); }));
        EXPECT_TRUE(room->GetHeaderDescription().ToUtf8().find("(2)") != std::string::npos)
            << room->GetHeaderDescription().ToUtf8();
        Png("broadcast");
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*room->GetInput(), String("hello both")), E_SUCCESS);
        EXPECT_TRUE(room->GetSendButton()->IsEnabled());
    });
    EXPECT_EQ(server.Types().find('2'), std::string::npos) << server.Types();   // no admission for a broadcast
}

TEST_F(ChattingViewMediaTest, ParticipantsAreShownAndBlockedFromTheRoom) {
    rest_->Behave("{\"path\": \"/block/c1\", \"status\": 200}");
    rest_->Behave("{\"path\": \"/block/b1\", \"status\": 200}");
    chattest::ChatServer server(Root());
    UseServer(server);
    auto friendStatus = [](DbManager& db, const char* id) {
        return chatscreenQuery(db, std::string("SELECT friendStatus FROM BUDDY WHERE buddyID = '") + id + "'");
    };
    WithStore([&](DbManager& db) {
        parlotest::BoxWatcher boxes({MSGBOX_RESULT_OK});
        int ann = db.InsertBuddyInfoForNonBuddy(String("a1"), String("Ann"));
        int cy = db.InsertBuddyInfoForNonBuddy(String("c1"), String("Cy"));
        delete db.ExecuteSqlWithQuery(
            String(("UPDATE BUDDY SET friendStatus = 'F' WHERE buddyNO = " + std::to_string(ann)).c_str()));
        ChattingView* room =
            Open(db.StartGroupChat(String((std::to_string(ann) + "," + std::to_string(cy)).c_str())));
        Qel::Ui::UiDriver driver;
        auto participants = [&]() -> ListView* {
            room->OnActionPerformed(*room->GetHeader(), ChattingView::ACTION_HEADER);
            QMRChatMessagePopup* popup = room->GetPopup();
            return popup && popup->GetPopup() ? dynamic_cast<ListView*>(popup->GetPopup()->GetControl(0)) : nullptr;
        };
        // Ann's detail: her profile over the room, back to the room.
        ListView* list = participants();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 2);
        ASSERT_EQ(driver.ChooseListItem(*list, 0, QMRChatMessagePopup::ICON_DETAIL), E_SUCCESS);
        ASSERT_TRUE(WaitFor([] { return dynamic_cast<BuddyProfileView*>(parlotest::TheFrame()->GetCurrentForm()); }))
            << parlotest::Current();
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitFor([] { return parlotest::Current() == "CHATTING"; })) << parlotest::Current();
        EXPECT_EQ(room->GetPopup(), nullptr);
        // Cy's block: the confirmation, Yes, the contact server, the result.
        BuddiesView::checkMoveTab = 0;
        list = participants();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(driver.ChooseListItem(*list, 1, QMRChatMessagePopup::ICON_BLOCK), E_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return driver.FindByText(ChatBase::GetString(String("IDS_COMMON_YES"))); }));
        Png("participant-block");
        ASSERT_EQ(driver.Tap(*driver.FindByText(ChatBase::GetString(String("IDS_COMMON_YES")))), E_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return friendStatus(db, "c1") == "K" && BuddiesView::checkMoveTab != 0; }));
        ASSERT_TRUE(WaitFor([&] { return !boxes.boxes.empty(); }));
        EXPECT_EQ(boxes.boxes.back(), "|Cy blocked|3000");
        EXPECT_EQ(friendStatus(db, "a1"), "F");
        EXPECT_TRUE(room->IsInputEnabled());   // a group room stays open for the others
        Leave(room);
        // A one-to-one room blocked through its more menu: input off.
        int bea = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea"));
        room = Open(db.StartChat(bea));
        room->OnActionPerformed(*room, ChattingView::ACTION_MORE_BLOCK);
        ASSERT_TRUE(WaitFor([&] { return driver.FindByText(ChatBase::GetString(String("IDS_COMMON_YES"))); }));
        ASSERT_EQ(driver.Tap(*driver.FindByText(ChatBase::GetString(String("IDS_COMMON_YES")))), E_SUCCESS);
        ASSERT_TRUE(WaitFor([&] { return !room->IsInputEnabled(); }));
        EXPECT_EQ(friendStatus(db, "b1"), "K");
        EXPECT_FALSE(room->GetSendButton()->IsEnabled());
    });
    std::vector<std::string> calls = RestCalls();
    EXPECT_EQ(Count(calls, "POST /block/c1"), 1);
    EXPECT_EQ(Count(calls, "POST /block/b1"), 1);
    EXPECT_EQ(Count(calls, "/block/a1"), 0);
}

}  // namespace
