// The transfer queue of a chat room's media store against the REST
// emulator's file server: uploads in parts with progress, retries per
// status, downloads of thumbnails and full files (the pause after one),
// thumbnails on a lane of their own beside the transfers, cancelling the
// running head, release while a reply is out, the refusals (a foreign
// host, an unsafe name, a bad upload reply, a bad location) and downloads
// the full storage does not take.
#include <algorithm>
#include <string>
#include <vector>

#include "FileManager.h"
#include "FullStore.h"
#include "MissedFetches.h"
#include "QMRSystemUtil.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/Form.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;

namespace {

// The form the store reports to. Lines are kept in order of arrival, and the two readers below
// split them by the id 181818, so a test can wait for a result without counting progress events.
class Room : public Qel::Ui::Controls::Form {
public:
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        std::string line = std::to_string(id);
        for (int i = 0; args && i < args->GetCount(); ++i) {
            auto* text = dynamic_cast<String*>(args->GetAt(i));
            auto* number = dynamic_cast<Qel::Base::Integer*>(args->GetAt(i));
            line += " " + (text ? text->ToUtf8() : number ? std::to_string(number->ToInt()) : "?");
        }
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
        events.push_back(line);
    }
    // The events other than progress, and the progress percents.
    std::string Results() const {
        // Results are joined with ";": an empty string means that none has come yet, and two ";"
        // mean three results.
        std::string out;
        for (const std::string& e : events)
            if (e.rfind("181818", 0) != 0) out += (out.empty() ? "" : ";") + e;
        return out;
    }
    std::string Progress() const {
        // Position 7 is just behind "181818 ", and the cut ends before the last blank, so a line
        // "181818 0 33 41" gives "0 33" and the last argument is dropped.
        std::string out;
        for (const std::string& e : events)
            if (e.rfind("181818", 0) == 0) out += (out.empty() ? "" : ",") + e.substr(7, e.rfind(' ') - 7);
        return out;
    }
    std::vector<std::string> events;
};

class FileTransferTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        // The emulator has to be there before its port can go into host_, so the base class comes
        // first. The storage values lie well above the 3 MB a video needs, so a download is not
        // refused for lack of room unless a test lowers them.
        VerifyTestFixture::SetUp();
        SMSConst::VM_KEY = parlotest::kTestSessionKey;
        host_ = "127.0.0.1:" + std::to_string(emulator_->HttpPort());
        Qel::Host::DeviceProfile::Set("storage.media_free", "99999999");
        Qel::Host::DeviceProfile::Set("storage.internal_free", "99999999");
    }
    void TearDown() override {
        Qel::Host::DeviceProfile::Set("storage.media_free", "");
        Qel::Host::DeviceProfile::Set("storage.internal_free", "");
        SMSConst::VM_KEY = String();
        VerifyTestFixture::TearDown();
    }
    // A file of size bytes at Home/<name>.
    std::string File(const std::string& name, int size) {
        // Random bytes of the exact size, since part lengths are checked to the byte. The content
        // does not have to fit the name: v.mp4 is accepted as a video without holding one.
        qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && head -c " + std::to_string(size) +
                          " /dev/urandom > '" + HostPath("Home/" + name) + "'");
        return "/Home/" + name;
    }
    // The picture from the resources, served by the file server.
    std::string Picture() { return std::string(PARLO_RES_DIR) + "/setting/parlo_message_photo_id.png"; }
    // The file server answers with bytes, not XML.
    void Serve(const std::string& path, const std::string& json) {
        // Plain text is added unless the caller names a content_type, so the key does not appear
        // twice. The json text is pasted in as it is and has to be a list of members without the
        // outer braces, such as "status": 500, "body": "".
        std::string type = json.find("content_type") == std::string::npos ? ", \"content_type\": \"text/plain\"" : "";
        emulator_->Behave("{\"path\": \"" + path + "\", " + json + type + "}");
    }
    // The store and a room form on the main loop.
    void WithStore(const std::function<void(FileManager&, Room&)>& body) {
        OnMainLoop(false, [&] {
            SingleTone::GetInstance()->StartQueue();
            Room room;
            room.Construct(0);
            auto* store = new FileManager();
            store->InitFolderPath(12);
            body(*store, room);
            // A body may already have released the store, so IsAlive is asked before the store is
            // used again. A failed ASSERT in body returns from body alone, and the release here
            // still happens.
            if (IHttpCallBack::IsAlive(store)) store->AutoDelete();
            // room lives in this lambda and the store reports to it, so the lambda must not end
            // before the store is gone.
            EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !IHttpCallBack::IsAlive(store); }));
        });
    }
    // The records of the file calls: "param_plain|body_length" each.
    std::vector<std::string> FileCalls() {
        // Each line holds the method, the path, the plain parameters and the body length with
        // blanks between, so the text after the last blank is the length.
        std::string file = Root() + "/records.json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Python reads it.
        std::ofstream(file) << emulator_->Requests();
        std::string out = qeltest::RunShell(
            "/usr/bin/python3 -c 'import json,sys\n"
            "for r in json.load(open(sys.argv[1])):\n"
            "  print(r[\"method\"], r[\"path\"], r.get(\"param_plain\"), r[\"body_length\"])' " + file);
        std::vector<std::string> lines;
        for (size_t start = 0; start < out.size();) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    static bool Until(const std::function<bool()>& done) {
        // Gives false after 30 seconds, which fails the ASSERT around it instead of leaving the
        // test hanging.
        return qeltest::RunLoopUntil(done, std::chrono::seconds(30));
    }
    std::string host_;
};

TEST_F(FileTransferTest, ALargeFileGoesUpInPartsWithProgress) {
    // 400000 bytes make three parts: 194560 + 194560 + 10880. The progress after each is the whole
    // percentage of parts done: 100 / 3 = 33, 200 / 3 = 66, then 100.
    std::string video = File("v.mp4", 400000);
    // The server answers an upload with a host, and the store builds the file's link from it; the
    // test looks for that link in the 7471 event.
    Serve("/file", "\"body\": \"" + host_ + "\"");
    WithStore([&](FileManager& store, Room& room) {
        int accepted = 0;
        ASSERT_TRUE(store.UpLoadFiles(&room, String(video.c_str()), 2, 41, accepted));
        EXPECT_EQ(accepted, 1);
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        EXPECT_EQ(room.Progress(), "0 33,0 66,0 100");
        EXPECT_EQ(room.Results().rfind("7471 1 http://" + host_ + "/file/u1/", 0), 0u) << room.Results();
        EXPECT_NE(room.Results().find(".mp4 2 41"), std::string::npos) << room.Results();
    });
    std::vector<std::string> calls = FileCalls();
    ASSERT_EQ(calls.size(), 3u);
    const char* parts[] = {"filepart=1/3", "filepart=2/3", "filepart=3/3"};
    const char* lengths[] = {" 194560", " 194560", " 10880"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(calls[i].find(parts[i]), std::string::npos) << calls[i];
        // Every part names the size of the whole file, while the body length is the part's own.
        EXPECT_NE(calls[i].find("filesize=400000"), std::string::npos) << calls[i];
        EXPECT_EQ(calls[i].substr(calls[i].rfind(' ')), lengths[i]) << calls[i];
    }
}

TEST_F(FileTransferTest, UploadsAreRefusedOrRetriedByWhatWentWrong) {
    // 194560 bytes fill exactly one part, so these uploads carry no filepart; 3145729 is one byte
    // over 3 * 1024 * 1024.
    std::string exact = File("exact.mp4", 194560);
    std::string big = File("big.mp3", 3145729);
    std::string odd = File("odd.txt", 10);
    WithStore([&](FileManager& store, Room& room) {
        int accepted = 0;
        // An answer is laid in ahead of each refusal, as nobody is there to tap the box. accepted
        // must stay 0 through all three.
        Qel::Ui::Controls::MessageBox::ScriptAnswer(0);
        EXPECT_FALSE(store.UpLoadFiles(&room, String(big.c_str()), 3, 1, accepted));   // over 3 MB
        Qel::Ui::Controls::MessageBox::ScriptAnswer(0);
        EXPECT_FALSE(store.UpLoadFiles(&room, String(odd.c_str()), 3, 1, accepted));   // not a sound
        Qel::Ui::Controls::MessageBox::ScriptAnswer(0);
        EXPECT_FALSE(store.UpLoadFiles(&room, String("/Home/gone.mp4"), 2, 1, accepted));
        EXPECT_EQ(accepted, 0);
        // 777 four more times, then the box and the failure.
        Serve("/file", "\"status\": 777, \"body\": \"\"");
        Qel::Ui::Controls::MessageBox::ScriptAnswer(0);
        ASSERT_TRUE(store.UpLoadFiles(&room, String(exact.c_str()), 2, 7, accepted));
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        // A failed upload gives back the local path where a successful one has the link, followed
        // by the type and the message number.
        EXPECT_EQ(room.Results(), "7471 0 " + exact + " 2 7");
        // Cleared between uploads, because the wait ends as soon as Results is non-empty and the
        // old line would end it at once.
        room.events.clear();
        // 500 once more, then the box and the failure.
        Serve("/file", "\"status\": 500, \"body\": \"\"");
        Qel::Ui::Controls::MessageBox::ScriptAnswer(0);
        ASSERT_TRUE(store.UpLoadFiles(&room, String(exact.c_str()), 2, 8, accepted));
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        EXPECT_EQ(room.Results(), "7471 0 " + exact + " 2 8");
        room.events.clear();
        // A reply that is no host fails the upload; a good one after a 777 succeeds.
        Serve("/file", "\"body\": \"evil host/x\"");
        ASSERT_TRUE(store.UpLoadFiles(&room, String(exact.c_str()), 2, 9, accepted));
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        EXPECT_EQ(room.Results(), "7471 0 " + exact + " 2 9");
        room.events.clear();
        // The rule laid down last answers first: the 777 is used up after one request, and the
        // retry then gets the host from this rule.
        Serve("/file", "\"body\": \"" + host_ + "\"");
        Serve("/file", "\"status\": 777, \"body\": \"\", \"times\": 1");
        ASSERT_TRUE(store.UpLoadFiles(&room, String(exact.c_str()), 2, 10, accepted));
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        EXPECT_EQ(room.Results().rfind("7471 1 http://" + host_ + "/file/u1/", 0), 0u) << room.Results();
    });
    std::vector<std::string> calls = FileCalls();
    // Requests per upload: the first try and four more for 777, two for 500, one for the bad host,
    // and the single 777 with its successful retry, 10 in all. The three refused files sent none.
    ASSERT_EQ(calls.size(), 5u + 2u + 1u + 2u);
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("filepart"), std::string::npos) << call;   // one whole part each
        EXPECT_EQ(call.substr(call.rfind(' ')), " 194560") << call;
    }
}

TEST_F(FileTransferTest, DownloadsComeOnlyFromFileServersUnderPlainNames) {
    Serve("/file", "\"body_file\": \"" + Picture() + "\", \"content_type\": \"image/png\"");
    WithStore([&](FileManager& store, Room& room) {
        std::string url = "http://" + host_ + "/file/u9/pic.png";
        // Size 100 asks for a thumbnail: it goes into the chat's own folder, and pic.png is stored
        // as pic.jpg.
        store.DownLoadFiles(&room, String(url.c_str()), 5, 100, String(), 1);
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        EXPECT_EQ(room.Results(), "181821 1 /Home/Share/Media/12/Images/Thumbnail/pic.jpg 1 5");
        EXPECT_TRUE(qeltest::RunShell("test -s '" + HostPath("Home/Share/Media/12/Images/Thumbnail/pic.jpg") +
                                      "' && echo y") == "y");
        room.events.clear();
        // A host that is not a file server, a name that is no file name, and a URL without the
        // /file/ part: each is reported as failed with its URL and leaves nothing in the queue.
        for (const std::string& bad : {std::string("http://evil.example/file/u9/x.png"),
                                       "http://" + host_ + "/file/u9/..", "http://" + host_ + "/x.png"}) {
            store.DownLoadFiles(&room, String(bad.c_str()), 6, 100, String(), 1);
            ASSERT_TRUE(Until([&] { return !room.Results().empty(); })) << bad;
            EXPECT_EQ(room.Results(), "181821 0 " + bad + " 1 6");
            room.events.clear();
        }
        EXPECT_EQ(store.GetQueueCount(), 0);
        // A picture of size 50 is a full-size download: stored, then a pause
        // that holds the next full-size download, not a thumbnail.
        store.DownLoadFiles(&room, String(url.c_str()), 7, 50, String(), 1);
        store.DownLoadFiles(&room, String(url.c_str()), 9, 0, String(), 1);
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        EXPECT_EQ(room.Results(), "181820 /Home/Share/Media/Temp/pic.png 1 7");
        EXPECT_TRUE(store.IsPaused());
        store.DownLoadFiles(&room, String(url.c_str()), 8, 100, String(), 1);
        ASSERT_TRUE(Until([&] { return room.Results().find("181821") != std::string::npos; }));
        EXPECT_NE(room.Results().find("181821 1 /Home/Share/Media/12/Images/Thumbnail/"), std::string::npos);
        EXPECT_FALSE(store.IsBusy());   // the full-size download waits
        ASSERT_EQ(store.GetQueueCount(), 1);
        EXPECT_EQ(store.GetQueueEntry(0)->msgNo, 9);
        store.ReStartFileLoad();
        ASSERT_TRUE(Until([&] { return room.Results().find(" 1 9") != std::string::npos; }));
        EXPECT_NE(room.Results().find(";181820 /Home/Share/Media/Temp/"), std::string::npos) << room.Results();
    });
    // Only the two good hosts' files were asked: four downloads in all.
    EXPECT_EQ(FileCalls().size(), 4u);
}

TEST_F(FileTransferTest, ThumbnailsGoBesideTheTransfersAndTheHeadIsCancelledOnce) {
    Serve("/file", "\"body_file\": \"" + Picture() + "\"");
    WithStore([&](FileManager& store, Room& room) {
        std::string url = "http://" + host_ + "/file/u9/pic.png";
        String u(url.c_str());
        // Size 0 makes a transfer, 100 and 239 a thumbnail, and one of each kind runs at the same
        // time. The second call for 4 adds nothing, so six calls leave five entries.
        store.DownLoadFiles(&room, u, 1, 0, String(), 1);    // running
        store.DownLoadFiles(&room, u, 2, 0, String(), 1);
        store.DownLoadFiles(&room, u, 3, 0, String(), 1);
        store.DownLoadFiles(&room, u, 4, 100, String(), 1);  // running beside 1
        store.DownLoadFiles(&room, u, 4, 100, String(), 1);  // already queued
        store.DownLoadFiles(&room, u, 5, 239, String(), 1);  // behind 4
        std::string order;
        for (int i = 0; i < store.GetQueueCount(); ++i) order += std::to_string(store.GetQueueEntry(i)->msgNo);
        EXPECT_EQ(order, "12345");   // the transfers, then the thumbnails
        for (int i = 1; i < store.GetQueueCount(); ++i)
            EXPECT_GT(store.GetQueueEntry(i)->requestId, store.GetQueueEntry(0)->requestId);
        // The running head is cancelled: its reply only clears it.
        store.StopFileLoad(1);
        store.StopFileLoad(99);
        EXPECT_EQ(store.GetQueueCount(), 5);
        ASSERT_TRUE(Until([&] { return room.Results().find("181821") != std::string::npos; }));
        EXPECT_EQ(room.Results().find(" 1 1"), std::string::npos) << room.Results();
        EXPECT_NE(room.Results().find("181821 1 /Home/Share/Media/12/Images/Thumbnail/"), std::string::npos)
            << room.Results();
        // 2 is stored and the pause holds 3; 5 comes beside them.
        ASSERT_TRUE(Until([&] {
            return room.Results().find("181820 ") != std::string::npos && room.Results().find(" 1 5") != std::string::npos;
        })) << room.Results();
        // Released while a reply is out (the server holds 3's): nothing of it
        // reaches the room, as a mark the room gets once the store went shows.
        const int asked = emulator_->Count("GET /file");
        Serve("/file", "\"hold\": true");
        store.ReStartFileLoad();
        ASSERT_TRUE(Until([&] { return emulator_->Count("GET /file") > asked; }));
        room.events.clear();
        // Just the address is kept, to ask IsAlive with; after AutoDelete the store may be gone
        // and must not be used through the reference.
        const FileManager* released = &store;
        store.AutoDelete();
        emulator_->Release("/file");
        ASSERT_TRUE(Until([&] { return !IHttpCallBack::IsAlive(released); }));
        // Events arrive in the order they were sent, so one from the store would stand before this
        // mark; a list of just "1" shows there was none.
        ASSERT_EQ(room.SendUserEvent(1, nullptr), E_SUCCESS);
        ASSERT_TRUE(Until([&] { return !room.events.empty(); }));
        EXPECT_EQ(room.events, std::vector<std::string>{"1"});
    });
}

// Downloads the full storage does not take (a file-size limit, a really
// full disk): each fails with nothing of it left, told in the storage
// words (the thumbnails once), and the application goes on; with room
// again the next download is stored whole, and the thumbnails the storage
// refused are asked again by themselves after the back-off and kept.
class FileTransferFullStoreTest : public FileTransferTest,
                                  public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(FileTransferFullStoreTest, ADownloadTheFullStorageRefusesIsToldAndLeavesNothing) {
    Serve("/file", "\"body_file\": \"" + Picture() + "\", \"content_type\": \"image/png\"");
    std::vector<std::string> shown;
    WithStore([&](FileManager& store, Room& room) {
        qeltest::ManualClock clock;   // the back-off passes only when the test says
        const String url(("http://" + host_ + "/file/u9/pic.png").c_str());
        {
            // The storage is full for as long as this object lives; the end of the block gives the
            // room back for the downloads after it.
            parlotest::FullStore full(GetParam(), HostPath("Home"), 64, 0);
            auto previous = Qel::Ui::Controls::MessageBox::SetOpenHook([&](Qel::Ui::Controls::MessageBox& box) {
                shown.push_back(box.GetText().ToUtf8());
                box.Close(Qel::Ui::Controls::MSGBOX_RESULT_CLOSE);
            });
            store.DownLoadFiles(&room, url, 7, 0, String(), 1);
            store.DownLoadFiles(&room, url, 8, 100, String(), 1);
            store.DownLoadFiles(&room, url, 9, 239, String(), 1);
            EXPECT_TRUE(Until([&] {
                const std::string results = room.Results();
                // Three results are joined by two ";". Transfers and thumbnails run side by side
                // and may finish in a different order, so each result is looked up by itself.
                return std::count(results.begin(), results.end(), ';') == 2;
            })) << room.Results();
            Qel::Ui::Controls::MessageBox::SetOpenHook(previous);
            EXPECT_NE(room.Results().find("7472 0 " + url.ToUtf8() + " 1 7"), std::string::npos) << room.Results();
            EXPECT_NE(room.Results().find("181821 0 " + url.ToUtf8() + " 1 8"), std::string::npos) << room.Results();
            EXPECT_NE(room.Results().find("181821 0 " + url.ToUtf8() + " 1 9"), std::string::npos) << room.Results();
            // Counts the files under the whole media folder, so a half-written download under
            // another name would show up too.
            EXPECT_EQ(qeltest::RunShell("find '" + HostPath("Home/Share/Media") + "' -type f | wc -l"), "0");
        }
        EXPECT_FALSE(Qel::Host::EventLoop::Current()->IsQuitting());
        room.events.clear();
        store.DownLoadFiles(&room, url, 7, 0, String(), 1);
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        // The exact match also shows that thumbnails 8 and 9 have not been asked again yet: the
        // clock stands still until Advance.
        EXPECT_EQ(room.Results(), "181820 /Home/Share/Media/Temp/pic.png 1 7");
        EXPECT_EQ(qeltest::RunShell("cmp '" + Picture() + "' '" + HostPath("Home/Share/Media/Temp/pic.png") +
                                    "' && echo same"),
                  "same");
        room.events.clear();
        clock.Advance(std::chrono::milliseconds(MissedFetches::FIRST_WAIT_MS));
        const std::string kept = "181821 1 /Home/Share/Media/12/Images/Thumbnail/";
        EXPECT_TRUE(Until([&] {
            const std::string results = room.Results();
            return results.find(" 1 8") != std::string::npos && results.find(" 1 9") != std::string::npos;
        })) << "not asked again: " << room.Results();
        for (const std::string& event : room.events) {
            EXPECT_EQ(event.rfind(kept, 0), 0u) << event;
            // "181821 1 " is 9 characters long, so the path starts at 9 and ends at the next
            // blank. substr(1) then drops the leading slash, as HostPath is given relative paths.
            const std::string path = event.substr(9, event.find(' ', 9) - 9);
            EXPECT_EQ(qeltest::RunShell("test -s '" + HostPath(path.substr(1)) + "' && echo y"), "y") << path;
        }
    });
    const std::string words =
        QMRSystemUtil::GetStringTableStr(String("IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS")).ToUtf8();
    // One box for the full-size download and one for the two thumbnails together; the later
    // downloads add none.
    EXPECT_EQ(shown, (std::vector<std::string>{words, words}));
}

// A TEST_P runs just for the parameters it is instantiated with; this line supplies the kinds of
// full storage.
QELTEST_ON_EACH_FULL_STORAGE(FileTransferFullStoreTest);

// A map picture without room for it is not fetched: told in the storage
// words, asked again by itself after the back-off once there is room.
TEST_F(FileTransferTest, AMapPictureWithoutRoomIsToldAndAskedAgainOnceThereIsRoom) {
    // Map pictures are fetched from this base URL, so it points at the emulator during the test
    // and is cleared at the end.
    SMSConst::GM_URL = String((emulator_->HttpBase() + "/maps/api/staticmap").c_str());
    Serve("/maps/api/staticmap", "\"body_file\": \"" + Picture() + "\"");
    std::vector<std::string> shown;
    WithStore([&](FileManager& store, Room& room) {
        qeltest::ManualClock clock;
        Qel::Host::DeviceProfile::Set("storage.media_free", "1000");
        auto previous = Qel::Ui::Controls::MessageBox::SetOpenHook([&](Qel::Ui::Controls::MessageBox& box) {
            shown.push_back(box.GetText().ToUtf8());
            box.Close(Qel::Ui::Controls::MSGBOX_RESULT_CLOSE);
        });
        // False means that no fetch was started, but the room is still told by an event: 0, the
        // location, type 6 and message 4.
        EXPECT_FALSE(store.GetGeoTagThumbnail(&room, String("52.52,13.40"), 4));
        ASSERT_TRUE(Until([&] { return !room.events.empty(); }));
        EXPECT_EQ(room.Results(), "181819 0 52.52,13.40 6 4");
        Qel::Ui::Controls::MessageBox::SetOpenHook(previous);
        // The room has to be back before the clock moves, or the retry would find the storage as
        // full as before.
        Qel::Host::DeviceProfile::Set("storage.media_free", "99999999");
        room.events.clear();
        clock.Advance(std::chrono::milliseconds(MissedFetches::FIRST_WAIT_MS));
        ASSERT_TRUE(Until([&] { return !room.events.empty(); })) << "not asked again";
        EXPECT_EQ(room.Results().rfind("181819 1 /Home/Share/Media/12/Images/GeoTag/", 0), 0u) << room.Results();
    });
    const std::string words =
        QMRSystemUtil::GetStringTableStr(String("IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS")).ToUtf8();
    EXPECT_EQ(shown, std::vector<std::string>{words});
    EXPECT_EQ(FileCalls().size(), 1u);   // the one once there was room
    SMSConst::GM_URL = String();
}

TEST_F(FileTransferTest, MapPicturesNeedAPlainLocation) {
    SMSConst::GM_URL = String((emulator_->HttpBase() + "/maps/api/staticmap").c_str());
    Serve("/maps/api/staticmap", "\"body_file\": \"" + Picture() + "\"");
    WithStore([&](FileManager& store, Room& room) {
        // 91.5 is beyond the 90 degrees of latitude, and "&key=x" would add a parameter to the map
        // request. Both fail with an event that carries the text as it was given.
        EXPECT_FALSE(store.GetGeoTagThumbnail(&room, String("91.5,10.0"), 3));
        EXPECT_FALSE(store.GetGeoTagThumbnail(&room, String("52.5,13.4&key=x"), 3));
        ASSERT_TRUE(Until([&] { return room.events.size() == 2; }));
        EXPECT_EQ(room.Results(), "181819 0 91.5,10.0 6 3;181819 0 52.5,13.4&key=x 6 3");
        room.events.clear();
        ASSERT_TRUE(store.GetGeoTagThumbnail(&room, String("52.52,-13.40"), 4));
        // The same location for the same message is not queued twice, so a single request reaches
        // the server in the end.
        EXPECT_FALSE(store.GetGeoTagThumbnail(&room, String("52.52,-13.40"), 4));   // queued already
        ASSERT_TRUE(Until([&] { return !room.Results().empty(); }));
        EXPECT_EQ(room.Results().rfind("181819 1 /Home/Share/Media/12/Images/GeoTag/", 0), 0u) << room.Results();
    });
    std::vector<std::string> calls = FileCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("GET /maps/api/staticmap", 0), 0u);
    // The limits themselves are allowed, 90 degrees of latitude and 180 of longitude; a third
    // number is not.
    EXPECT_TRUE(FileManager::IsLocationText(String("-90,180")));
    EXPECT_FALSE(FileManager::IsLocationText(String("1,2,3")));
    EXPECT_TRUE(FileManager::IsUploadReplyHost(String("f1.example:8080")));
    // Refused are an empty host, port 0, 65536 as one above the highest port, a blank, a slash and
    // a letter in the port.
    for (const char* bad : {"", ":80", "a:0", "a:65536", "a b", "a/b", "a:8x"})
        EXPECT_FALSE(FileManager::IsUploadReplyHost(String(bad))) << bad;
}

}  // namespace
