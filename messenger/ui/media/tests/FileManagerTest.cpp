// The media file store on a host root: the extension and MIME tables, the
// folders of a chat, names of downloads made unique and refused when they
// are no plain file name, the storage check and what too little tells, saving to the
// handset's media and taking it back, the one-time warning flags.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileManager.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

// Takes the place of the chat room: each user event becomes one text line, its id and then its
// arguments, such as "181822 /Media/Images/p.png 1 41", so that order and contents can be compared
// in one go.
class Target : public Qel::Ui::Controls::Form {
public:
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        std::string line = std::to_string(id);
        for (int i = 0; args && i < args->GetCount(); ++i) {
            auto* text = dynamic_cast<String*>(args->GetAt(i));
            auto* number = dynamic_cast<Qel::Base::Integer*>(args->GetAt(i));
            // A cast to the wrong type gives null, so text is tried first, then a number; an
            // argument that is neither shows as "?".
            line += " " + (text ? text->ToUtf8() : number ? std::to_string(number->ToInt()) : "?");
        }
        if (args) {
            // The handler owns the list it is given: the elements are deleted first, then the list
            // itself.
            args->RemoveAll(true);
            delete args;
        }
        events.push_back(line);
    }
    std::vector<std::string> events;
};

class FileManagerTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        // The profile values and scripted answers are static and would carry over into the next
        // test, so they are set back here.
        Qel::Host::DeviceProfile::Set("storage.media_free", "");
        Qel::Host::DeviceProfile::Set("storage.internal_free", "");
        Qel::Ui::Controls::MessageBox::ClearScriptedAnswers();
        HostRootTest::TearDown();
    }
    void Touch(const std::string& relative) {
        // The path stands in single quotes for the shell: blanks in it are fine, a single quote is
        // not. Missing parent folders are made on the way.
        qeltest::RunShell("mkdir -p \"$(dirname '" + HostPath(relative) + "')\" && printf data > '" +
                          HostPath(relative) + "'");
    }
    bool Exists(const std::string& relative) { return qeltest::RunShell("test -e '" + HostPath(relative) + "' && echo y") == "y"; }
};

TEST_F(FileManagerTest, ExtensionsGiveMediaAndMimeTypes) {
    // The test makes no files for these rows, so the answers have to come from the names. The two
    // type columns differ where a file is known but not sent: a.bmp is listed as 1, yet gives 0 as
    // sendable and no MIME type.
    struct Case {
        const char* path;
        int widest;           // GetMediaType, 0 when unlisted
        int sendable;         // MediaTypeTest(path, type, ext), 0 when outside
        const char* mime;     // GetMimeTypeFromURL, "" when it fails
    } cases[] = {
        {"/Home/a.JPG", 1, 1, "image/jpeg"},   {"/Home/a.png", 1, 1, "image/png"},
        {"/Home/a.gif", 1, 1, "image/gif"},    {"/Home/a.bmp", 1, 0, ""},
        {"/Home/a.tiff", 1, 0, ""},            {"/Home/a.mp4", 2, 2, "video/mpeg"},
        {"/Home/a.avi", 2, 0, ""},             {"/Home/a.mp3", 3, 3, "audio/mpeg"},
        {"/Home/a.wav", 3, 0, ""},             {"/Home/a.amr", 3, 3, "audio/amr"},
        {"/Home/a.m4a", 3, 3, "audio/m4a"},    {"/Home/a.vcs", 4, 4, "text/x-vcal"},
        {"/Home/a.vcf", 5, 5, "text/x-vcard"}, {"/Home/a.txt", 0, 0, ""},
        {"/Home/noext", 0, 0, ""},
    };
    for (const Case& c : cases) {
        int type = -1;
        EXPECT_EQ(FileManager::GetMediaType(String(c.path), type), c.widest != 0) << c.path;
        if (c.widest) EXPECT_EQ(type, c.widest) << c.path;
        type = -1;
        String ext("kept");
        EXPECT_EQ(FileManager::MediaTypeTest(String(c.path), type, ext), c.sendable != 0) << c.path;
        if (c.sendable) EXPECT_EQ(type, c.sendable) << c.path;
        EXPECT_EQ(FileManager::MediaTypeTest(String(c.path)), c.sendable != 0) << c.path;
        // Filled beforehand, because a refused path must leave the caller's string as it was:
        // a.bmp returns false and mime still reads "kept".
        String mime("kept");
        EXPECT_EQ(FileManager::GetMimeTypeFromURL(String(c.path), mime), c.mime[0] != 0) << c.path;
        EXPECT_EQ(mime.ToUtf8(), c.mime[0] ? c.mime : "kept") << c.path;
    }
    // Membership by asked type: 3gp is both a video and a sound.
    for (int type : {2, 3}) EXPECT_TRUE(FileManager::MediaTypeTest(String("/Home/a.3gp"), type));
    EXPECT_FALSE(FileManager::MediaTypeTest(String("/Home/a.3gp"), 1));
    EXPECT_FALSE(FileManager::MediaTypeTest(String("/Home/a.jpg"), 6));
    // A 3gp file is a video or a sound by its content: the handler of its
    // track, written here as a minimal ISO media file.
    for (const char* kind : {"vide", "soun"}) {
        std::string file = HostPath(std::string(kind) == "vide" ? "Media/Videos/v.3gp" : "Media/Sounds/s.3gp");
        // Each box is a big-endian 32-bit length that counts its own 8-byte head, then a
        // four-letter type and the body. The hdlr body has 8 zero bytes, the handler type and 13
        // more zeros, 25 in all, so its length is 33; mdia, trak and moov add 8 each, which makes
        // moov 57. The program stands in single quotes for the shell and therefore uses double
        // quotes inside.
        qeltest::RunShell("mkdir -p \"$(dirname '" + file + "')\" && /usr/bin/python3 -c '"
                          "import struct,sys\n"
                          "box=lambda t,b: struct.pack(\">I\",8+len(b))+t+b\n"
                          "hdlr=box(b\"hdlr\",bytes(8)+sys.argv[2].encode()+bytes(13))\n"
                          "moov=box(b\"moov\",box(b\"trak\",box(b\"mdia\",hdlr)))\n"
                          "open(sys.argv[1],\"wb\").write(box(b\"ftyp\",b\"3gp4\"+bytes(4)+b\"3gp4isom\")+moov)' '" +
                          file + "' " + kind);
    }
    int type = 0;
    // Both names end in .3gp, so the extension cannot decide: the file written with "vide" must
    // give 2 and the one with "soun" 3.
    ASSERT_TRUE(FileManager::GetMediaType(String("/Media/Videos/v.3gp"), type));
    EXPECT_EQ(type, 2);
    ASSERT_TRUE(FileManager::GetMediaType(String("/Media/Sounds/s.3gp"), type));
    EXPECT_EQ(type, 3);
    String mime;
    ASSERT_TRUE(FileManager::GetMimeTypeFromURL(String("/Media/Videos/v.3gp"), mime));
    EXPECT_EQ(mime.ToUtf8(), "video/3gp");
    EXPECT_EQ(FileManager::MimeType(6, String()).ToUtf8(), "application/x-map");
    EXPECT_EQ(FileManager::MimeType(2, String("mov")).ToUtf8(), "video/quicktime");
    EXPECT_TRUE(FileManager::CompareEXT(String("/a/b.JPG"), String("c.jpg")));
    EXPECT_FALSE(FileManager::CompareEXT(String("/a/b.png"), String("c.jpg")));

    // Upload names: the tick count and the lower-case extension.
    qeltest::ManualClock clock;
    clock.SetTicks(1234567);
    String name, upload;
    // With the clock fixed the name is predictable: the original name P is dropped, the ticks take
    // its place and JPG is lowered to jpg.
    FileManager::GetValue(String("/Media/Images/P.JPG"), 1, name, upload);
    EXPECT_EQ(name.ToUtf8() + " " + upload.ToUtf8(), "1234567.jpg image/jpeg");
    // Here a .png of type 1 comes out as .jpg with image/jpeg, so the source's extension is not
    // carried over.
    FileManager::GetChangeValue(String("/Media/Images/P.png"), 1, name, upload);
    EXPECT_EQ(name.ToUtf8() + " " + upload.ToUtf8(), "1234567.jpg image/jpeg");
}

TEST_F(FileManagerTest, FoldersOfAChatAndNamesOfDownloads) {
    qeltest::ManualClock clock;
    clock.SetTicks(777);
    FileManager store;
    // The number becomes the chat's own folder, Media/12, in the paths below. Full pictures,
    // videos and sounds are saved to the handset's shared folders instead, which have no 12 in
    // them.
    store.InitFolderPath(12);
    struct Case {
        int type;
        bool thumbnail;
        const char* save;
        const char* temp;
    } cases[] = {
        {1, true, "/Home/Share/Media/12/Images/Thumbnail/", "/Home/Share/Media/12/Images/Thumbnail/"},
        {1, false, "/Media/Images/", "/Home/Share/Media/Temp/"},
        {2, false, "/Media/Videos/", "/Home/Share/Media/Temp/"},
        {3, false, "/Media/Sounds/", "/Home/Share/Media/Temp/"},
        {4, false, "/Home/Share/Media/12/Calendar/", "/Home/Share/Media/12/Calendar/"},
        {5, false, "/Home/Share/Media/12/Contact/", "/Home/Share/Media/12/Contact/"},
        {6, false, "/Home/Share/Media/12/Images/GeoTag/", "/Home/Share/Media/12/Images/GeoTag/"},
        {7, false, "x", "x"},
    };
    for (const Case& c : cases) {
        // Type 7 has no folder, yet both calls return true and leave the string alone; the "x" put
        // in beforehand shows that nothing was written.
        String save(c.type == 7 ? "x" : ""), temp(c.type == 7 ? "x" : "");
        EXPECT_TRUE(store.GetSaveFolderPath(c.type, save, c.thumbnail));
        EXPECT_TRUE(store.GetTempFolderPath(c.type, temp, c.thumbnail));
        EXPECT_EQ(save.ToUtf8(), c.save) << c.type;
        EXPECT_EQ(temp.ToUtf8(), c.temp) << c.type;
    }
    EXPECT_TRUE(Exists("Home/Share/Media/12/Contact"));
    EXPECT_TRUE(Exists("Home/Share/Media/Temp"));

    String path;
    ASSERT_TRUE(store.GetMediaPath(String("http://f1.example/file/u9/pic.png"), 1, path, true));
    EXPECT_EQ(path.ToUtf8(), "/Home/Share/Media/12/Images/Thumbnail/pic.png");
    // True does not promise a file name. The URL before has five non-empty parts, http:, the host,
    // file, u9 and the name; this one has three.
    ASSERT_TRUE(store.GetMediaPath(String("http://f1.example/pic.png"), 2, path, false));
    EXPECT_EQ(path.ToUtf8(), "/Media/Videos/");   // not five parts: the folder alone
    // The literal is split after \x01 because a hex escape takes in as many hex digits as follow,
    // and "\x01b" would be one character. The names are refused for being "..", for a control
    // character and for a backslash.
    for (const std::string url : {"http://f1.example/file/u9/..", "http://f1.example/file/u9/a\x01" "b",
                                  "http://f1.example/file/u9/a\\b"}) {
        String kept("kept");
        EXPECT_FALSE(store.GetMediaPath(String::FromUtf8(url), 1, kept, true)) << url;
        EXPECT_EQ(kept.ToUtf8(), "kept");
    }

    // A thumbnail of x.png is x.jpg, then made unique; so are other kinds.
    String name;
    ASSERT_TRUE(store.GetSaveFileName(String("x.png"), String(), name, true, 1));
    EXPECT_EQ(name.ToUtf8(), "x.jpg");
    Touch("Home/Share/Media/12/Images/Thumbnail/x.jpg");
    // The thumbnail folder now holds x.jpg, so the tick count is put in front. The name is
    // compared after the change to jpg; there is no x.png in that folder.
    ASSERT_TRUE(store.GetSaveFileName(String("x.png"), String(), name, true, 1));
    EXPECT_EQ(name.ToUtf8(), "777_x.jpg");
    // A name is taken per folder: x.jpg among the thumbnails does not matter to a full picture,
    // which keeps its png extension and is still free in /Media/Images/.
    ASSERT_TRUE(store.GetSaveFileName(String("x.png"), String(), name, false, 1));
    EXPECT_EQ(name.ToUtf8(), "x.png");
    Touch("Media/Images/x.png");
    ASSERT_TRUE(store.GetSaveFileName(String("x.png"), String(), name, false, 1));
    EXPECT_EQ(name.ToUtf8(), "777_x.png");
    // The second argument, when given, replaces the server's name: 1.vcf is stored as Ann.vcf. It
    // has to be unique and plain in the same way.
    ASSERT_TRUE(store.GetSaveFileName(String("1.vcf"), String("Ann.vcf"), name, false, 5));
    EXPECT_EQ(name.ToUtf8(), "Ann.vcf");
    Touch("Home/Share/Media/12/Contact/Ann.vcf");
    ASSERT_TRUE(store.GetSaveFileName(String("1.vcf"), String("Ann.vcf"), name, false, 5));
    EXPECT_EQ(name.ToUtf8(), "777_Ann.vcf");
    for (const char* hint : {"..", ".", "a\x02.vcf"})
        EXPECT_FALSE(store.GetSaveFileName(String("1.vcf"), String::FromUtf8(hint), name, false, 5)) << hint;
    EXPECT_FALSE(store.GetSaveFileName(String(""), String(), name, false, 5));
}

// Too little free storage for a download fails it and tells the storage
// words (of the thumbnails nobody asked for, once); nothing ends the
// application.
TEST_F(FileManagerTest, DownloadsNeedFreeStorageAndTooLittleNeverEndsTheApplication) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                  auto* form = new Target();
                  form->Construct(0);
                  frame->AddControl(*form);
                  frame->SetCurrentForm(*form);
                  auto free = [](const char* media, const char* internal) {
                      Qel::Host::DeviceProfile::Set("storage.media_free", media);
                      Qel::Host::DeviceProfile::Set("storage.internal_free", internal);
                  };
                  // The limit for type 2 is 3 * 1024 * 1024 = 3145728 bytes, and reaching it
                  // exactly is enough. One byte less is refused for type 2 but still allowed for
                  // type 1; type 3 is refused at 1048575, one byte below 1 MB.
                  free("3145728", "3145728");
                  EXPECT_TRUE(FileManager::HasAvailableInternalStorageSize(2));
                  free("3145727", "9999999");
                  EXPECT_TRUE(FileManager::HasAvailableInternalStorageSize(1));
                  EXPECT_FALSE(FileManager::HasAvailableInternalStorageSize(2));
                  free("1048575", "9999999");
                  EXPECT_FALSE(FileManager::HasAvailableInternalStorageSize(3));
                  std::vector<std::string> shown;
                  auto previous = Qel::Ui::Controls::MessageBox::SetOpenHook([&](Qel::Ui::Controls::MessageBox& box) {
                      shown.push_back(box.GetText().ToUtf8());
                      // Closing the box from inside the hook lets the download call go on, as no
                      // tap will come to close it.
                      box.Close(Qel::Ui::Controls::MSGBOX_RESULT_CLOSE);
                  });
                  auto* store = new FileManager();
                  store->InitFolderPath(12);
                  store->DownLoadFiles(form, String("http://f.example/file/u9/a.mp3"), 4, 0, String(), 3);
                  store->DownLoadFiles(form, String("http://f.example/file/u9/a.png"), 5, 100, String(), 1);
                  store->DownLoadFiles(form, String("http://f.example/file/u9/b.png"), 6, 100, String(), 1);
                  // The hook refers to shown, a local of this lambda, so it has to be taken out
                  // before the lambda ends.
                  Qel::Ui::Controls::MessageBox::SetOpenHook(previous);
                  const std::string words =
                      QMRSystemUtil::GetStringTableStr(String("IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS")).ToUtf8();
                  // Three refusals but two boxes: one for the sound, one for the first thumbnail.
                  // The second thumbnail shows no box, though its event still comes.
                  EXPECT_EQ(shown, (std::vector<std::string>{words, words}));
                  EXPECT_FALSE(Qel::Host::EventLoop::Current()->IsQuitting());
                  EXPECT_EQ(store->GetQueueCount(), 0);
                  // The events reach the form when the loop runs, hence the wait. The full file
                  // reports under 7472 and the thumbnails under 181821, with 0, the URL, the type
                  // and the message number.
                  EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->events.size() == 3; }));
                  EXPECT_EQ(form->events, (std::vector<std::string>{"7472 0 http://f.example/file/u9/a.mp3 3 4",
                                                                    "181821 0 http://f.example/file/u9/a.png 1 5",
                                                                    "181821 0 http://f.example/file/u9/b.png 1 6"}));
                  store->AutoDelete();
              }),
              E_SUCCESS);
}

TEST_F(FileManagerTest, SavingToTheHandsetAndTakingItBack) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  Target target;
                  target.Construct(0);
                  FileManager store;
                  store.InitFolderPath(3);
                  // target is declared before store and so destroyed after it: the store does not
                  // outlive the form it reports to.
                  store.SetEventTarget(&target);
                  qeltest::RunShell("mkdir -p '" + HostPath("Home/Share/Media/Temp") + "' && cp " +
                                    std::string(PARLO_RES_DIR) + "/common/Parlo_message_bg_01.png '" +
                                    HostPath("Home/Share/Media/Temp/p.png") + "'");
                  // Saving is a move: the file must be in the handset's folder and gone from Temp.
                  // 41 is the message number and comes back in the event.
                  EXPECT_EQ(store.FileSaveToMediaFolder(String("/Home/Share/Media/Temp/p.png"), 1, 41), E_SUCCESS);
                  EXPECT_TRUE(Exists("Media/Images/p.png"));
                  EXPECT_FALSE(Exists("Home/Share/Media/Temp/p.png"));
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !target.events.empty(); }));
                  EXPECT_EQ(target.events.front(), "181822 /Media/Images/p.png 1 41");
                  // Already there, or gone: refused, nothing told.
                  Touch("Home/Share/Media/Temp/p.png");
                  // Unlike a download, a save gets no new name when its own is taken: the p.png
                  // already in /Media/Images/ refuses it. The second call fails because q.png does
                  // not exist.
                  EXPECT_EQ(store.FileSaveToMediaFolder(String("/Home/Share/Media/Temp/p.png"), 1, 41), E_INVALID_ARG);
                  EXPECT_EQ(store.FileSaveToMediaFolder(String("/Home/Share/Media/Temp/q.png"), 1, 41), E_INVALID_ARG);
                  // Taken back: the file and its registration go.
                  EXPECT_EQ(store.RemoveMediaFile(String("/Home/Share/Media/Temp/p.png"), 1), E_SUCCESS);
                  EXPECT_FALSE(Exists("Media/Images/p.png"));
                  Qel::Content::ContentManager content;
                  ASSERT_EQ(content.Construct(), E_SUCCESS);
                  EXPECT_EQ(content.GetContentInfoN(String("/Media/Images/p.png")), nullptr);
                  EXPECT_EQ(store.RemoveMediaFile(String("/x/p.png"), 1), E_INVALID_ARG);
                  EXPECT_EQ(store.RemoveMediaFile(String("/x/p.vcf"), 5), E_INVALID_ARG);
                  // Events arrive late, so the loop runs a little longer before the count; the one
                  // event must still be that of the first save.
                  qeltest::RunLoopFor(std::chrono::milliseconds(50));
                  EXPECT_EQ(target.events.size(), 1u);
              }),
              E_SUCCESS);
}

TEST_F(FileManagerTest, AWarningAskedNotToShowStaysAway) {
    EXPECT_TRUE(FileManager::VideoResolutionPopup_IsShow());
    EXPECT_TRUE(FileManager::GPSAdPopup_IsShow());
    // The two warnings keep separate flags: switching off the video one must leave the GPS one
    // showing.
    EXPECT_EQ(FileManager::VideoResolutionPopup_DoNotShow(), E_SUCCESS);
    EXPECT_FALSE(FileManager::VideoResolutionPopup_IsShow());
    EXPECT_TRUE(FileManager::GPSAdPopup_IsShow());
    EXPECT_EQ(FileManager::GPSAdPopup_DoNotShow(), E_SUCCESS);
    EXPECT_FALSE(FileManager::GPSAdPopup_IsShow());
    EXPECT_NE(qeltest::RunShell("cat '" + HostPath("Home/VideoResolutionPopup.ini") + "'").find("100"),
              std::string::npos);
}

}  // namespace
