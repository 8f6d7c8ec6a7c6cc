// The picture, video and sound viewers over a downloaded file: EXIF
// orientations and upper-case extensions, first frames on both sides of
// the centring threshold, the play button's place, the handset's players
// started on a tap, Save into the handset's folders (with its notices and
// the saved event to the room), a failed save keeping the file, and back
// deleting the Temp file. PNG dumps of each viewer as test artifacts.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AudioView.h"
#include "FileManager.h"
#include "FileUtil.h"
#include "ImageView.h"
#include "MediaFormFixture.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/GalleryItem.h"
#include "Qel/Ui/UiDriver.h"
#include "VideoView.h"

using Qel::Base::String;

namespace {

// Relative and ending in a slash, so a file name can be appended directly. The fixture's HostPath
// and Exists take it as it stands, while the viewers and FileUtil get it with a slash in front, as
// in /Home/Share/Media/Temp/o1.jpg.
constexpr const char* kTemp = "Home/Share/Media/Temp/";

// Adds to the room fixture the means to put files into the Temp folder from the host side. The
// tests write a file through HostPath, hand the same file to a viewer by its device path, and look
// at the disk again once the viewer has closed.
class MediaViewersTest : public parlotest::MediaFormTest {
protected:
    // The folder has to exist before a test body runs: neither a shell redirection nor Pillow's
    // save creates missing directories.
    void SetUp() override {
        MediaFormTest::SetUp();
        qeltest::RunShell("mkdir -p '" + HostPath(kTemp) + "'");
    }
    // 40 x 20 pictures (name, PIL format, EXIF orientation; 0 writes no
    // EXIF block), made by one python3 run.
    void Pictures(const std::vector<std::tuple<std::string, std::string, int>>& pictures) {
        std::string list;
        // Each picture becomes one Python tuple, for example ('.../o6.jpg', 'JPEG', 6), and Python
        // accepts the comma after the last one. Names go into the script unescaped, so they must
        // be free of quotes and shell characters.
        for (const auto& [name, format, orientation] : pictures)
            list += "('" + HostPath(kTemp + name) + "', '" + format + "', " + std::to_string(orientation) + "),";
        // The script holds real line breaks because Python does not allow a for statement after a
        // semicolon on the import line. Tag 0x0112 is the EXIF orientation. The format is passed
        // to save explicitly, so the spelling of the extension has no say in what is written.
        qeltest::RunShell("/usr/bin/python3 -c \"from PIL import Image\nfor p, f, o in [" + list +
                          "]:\n ex = Image.Exif()\n if o: ex[0x0112] = o\n"
                          " Image.new('RGB', (40, 20), (200, 40, 40)).save(p, f, **({'exif': ex.tobytes()} if o else {}))\"");
    }
    // A one-second clip with the frame picture the player hands out.
    void Clip(const std::string& name, int width, int height) {
        std::string clip = HostPath(kTemp + name);
        // The frame picture lies beside the clip as name.frame.png and has its own size, while the
        // clip stays 176 x 144. A test can therefore ask for a frame 175 wide without encoding a
        // video of odd width, which yuv420p with its halved colour planes does not suit.
        qeltest::RunShell("ffmpeg -loglevel error -y -f lavfi -i color=c=blue:s=176x144:d=1 -pix_fmt yuv420p '" + clip +
                          "' && /usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (" +
                          std::to_string(width) + ", " + std::to_string(height) + "), (0, 90, 200)).save('" + clip +
                          ".frame.png')\"");
    }
    // Joins the launch arguments in their order with a bar between them, so one string comparison
    // covers both content and order: type:video and path:/x give type:video|path:/x.
    static std::string Arguments(const Qel::App::AppControlRequest& request) {
        std::string out;
        for (const String& a : request.arguments) out += (out.empty() ? "" : "|") + a.ToUtf8();
        return out;
    }
};

TEST_F(MediaViewersTest, PicturesAreTurnedByTheirOrientation) {
    // Orientations 3, 6 and 8 are expected as turns of 180, 90 and 270 degrees. The mirrored
    // orientation 2 is expected unturned, like 1 and like files without EXIF. UP.JPG carries the
    // same orientation as o6.jpg and must give the same 90, whatever the case of its extension.
    struct Case {
        const char* name;
        const char* format;
        int orientation;   // written into EXIF, 0 for none
        int rotation;      // of the gallery item
    } cases[] = {
        {"o1.jpg", "JPEG", 1, 0},   {"o3.jpg", "JPEG", 3, 180}, {"o6.jpg", "JPEG", 6, 90},
        {"o8.jpg", "JPEG", 8, 270}, {"o2.jpg", "JPEG", 2, 0},   {"none.jpg", "JPEG", 0, 0},
        {"UP.JPG", "JPEG", 6, 90},  {"flat.png", "PNG", 0, 0},  {"anim.gif", "GIF", 0, 0},
    };
    std::vector<std::tuple<std::string, std::string, int>> pictures;
    for (const Case& c : cases) pictures.emplace_back(c.name, c.format, c.orientation);
    Pictures(pictures);
    OnRoom([&](parlotest::RecordingForm& room) {
        // The store lives outside the loop because each viewer is given its address; it has to
        // outlast them all.
        FileManager store;
        store.InitFolderPath(12);
        for (const Case& c : cases) {
            auto* viewer = new ImageView(&room, &store, String((std::string("/") + kTemp + c.name).c_str()), 7, 1);
            Open(viewer, "Viewer");
            // An ASSERT inside the lambda returns from the lambda alone, so statements after
            // OnRoom would still run.
            ASSERT_NE(viewer->GetGallery(), nullptr) << c.name;
            EXPECT_EQ(viewer->GetGallery()->GetItemCount(), 1);
            // The item belongs to the caller until it is handed back. The unique_ptr frees it if
            // an assertion leaves early, and release() gives it up to DeleteItem so that it is not
            // deleted twice.
            std::unique_ptr<Qel::Ui::Controls::GalleryItem> item(viewer->CreateItem(0));
            ASSERT_NE(item, nullptr) << c.name;
            viewer->DeleteItem(0, item.release());
            // A second item is asked for after the first was deleted, so the viewer must still be
            // able to supply the picture; deleting an item may not use it up.
            std::unique_ptr<Qel::Ui::Controls::GalleryItem> again(viewer->CreateItem(0));
            EXPECT_EQ(static_cast<int>(again->GetRotation()), c.rotation) << c.name;
            // The width stays 40 even for a turn of 90 degrees: the bitmap is left as stored and
            // the turn is carried by the item's rotation.
            EXPECT_EQ(again->GetBitmap()->GetWidth(), 40) << c.name;
            viewer->DeleteItem(0, again.release());
            viewer->GetGallery()->UpdateGallery();
            viewer->Draw();   // the gallery takes its item again
            if (std::string(c.name) == "o6.jpg")
                EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "parlo-picture-viewer.png"), E_SUCCESS);
            // Turning keeps the gallery at the top of the client area.
            ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
            EXPECT_EQ(viewer->GetGallery()->GetBounds().y, 0);
            EXPECT_EQ(viewer->GetGallery()->GetBounds().width, viewer->GetClientAreaBounds().width);
            // Portrait is restored before leaving, so the next picture opens in the same
            // orientation as the first.
            ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach("Room"));
            EXPECT_FALSE(Exists(kTemp + std::string(c.name))) << c.name;   // back deletes the download
        }
        // A file that is no picture: the bars only, back still deletes it.
        qeltest::RunShell("printf nothing > '" + HostPath(kTemp + std::string("bad.jpg")) + "'");
        // The name ends in .jpg but the content is plain text, so the failure has to come from
        // decoding and not from the extension.
        auto* broken = new ImageView(&room, &store, String((std::string("/") + kTemp + "bad.jpg").c_str()), 8, 1);
        Open(broken, "Viewer");
        EXPECT_EQ(broken->GetGallery(), nullptr);
        EXPECT_NE(broken->GetGalleryResult(), E_SUCCESS);
        // This leaves by the footer's back button, whereas the loop above used the back key; both
        // ways out must delete the download.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(Reach("Room"));
        EXPECT_FALSE(Exists(kTemp + std::string("bad.jpg")));
    });
}

// A camera-sized JPEG (with and without an EXIF block before its frame) is
// decoded no larger than the screen's longer side, in its proportions; the
// frame header is read from the file, and another file has no JPEG size.
TEST_F(MediaViewersTest, ALargeJpegIsDecodedToTheScreen) {
    qeltest::RunShell("/usr/bin/python3 -c \"from PIL import Image\nex = Image.Exif()\nex[0x0112] = 6\n"
                      "im = Image.new('RGB', (3000, 2000), (20, 90, 160))\nim.save('" + HostPath(kTemp + std::string("big.jpg")) +
                      "', 'JPEG')\nim.save('" + HostPath(kTemp + std::string("exif.jpg")) +
                      "', 'JPEG', exif=ex.tobytes())\nim.save('" + HostPath(kTemp + std::string("big.png")) + "', 'PNG')\"");
    int width = 0, height = 0;
    // The size is the stored one: orientation 6 does not swap the numbers, so 3000 x 2000 is
    // expected and not 2000 x 3000.
    EXPECT_TRUE(FileUtil::GetJpegSize(String((std::string("/") + kTemp + "exif.jpg").c_str()), width, height));
    EXPECT_EQ(width, 3000);
    EXPECT_EQ(height, 2000);
    EXPECT_FALSE(FileUtil::GetJpegSize(String((std::string("/") + kTemp + "big.png").c_str()), width, height));
    OnRoom([&](parlotest::RecordingForm& room) {
        FileManager store;
        store.InitFolderPath(12);
        for (const char* name : {"big.jpg", "exif.jpg"}) {
            auto* viewer = new ImageView(&room, &store, String((std::string("/") + kTemp + name).c_str()), 7, 1);
            Open(viewer, "Viewer");
            ASSERT_NE(viewer->GetGallery(), nullptr) << name;
            std::unique_ptr<Qel::Ui::Controls::GalleryItem> item(viewer->CreateItem(0));
            ASSERT_NE(item, nullptr) << name;
            const Qel::Graphics::Rectangle screen = viewer->GetBounds();
            // The longer side is taken so that the expectation holds whether the screen is upright
            // or on its side.
            const int side = std::max(screen.width, screen.height);
            EXPECT_EQ(item->GetBitmap()->GetWidth(), side) << name;
            // The picture is 3:2, so the height is two thirds of the width, rounded to nearest: a
            // side of 400 gives 266.67 and so 267, where integer division would give 266.
            EXPECT_EQ(item->GetBitmap()->GetHeight(), std::lround(side * 2.0 / 3)) << name;
            viewer->DeleteItem(0, item.release());
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach("Room"));
        }
    });
}

TEST_F(MediaViewersTest, SaveMovesTheFileOnceAndAFailedSaveKeepsIt) {
    Pictures({{"keep.jpg", "JPEG", 1}, {"taken.jpg", "JPEG", 1}});
    // The target name is occupied beforehand by a file with known content, so the failed save
    // below can be told from an overwrite.
    qeltest::RunShell("mkdir -p '" + HostPath("Media/Images") + "' && printf old > '" + HostPath("Media/Images/taken.jpg") + "'");
    OnRoom([&](parlotest::RecordingForm& room) {
        qeltest::ManualClock clock;
        FileManager store;
        store.InitFolderPath(12);
        // With the room as event target, the store's saved events end up in room.events, which is
        // checked below.
        store.SetEventTarget(&room);
        auto* viewer = new ImageView(&room, &store, String((std::string("/") + kTemp + "keep.jpg").c_str()), 7, 1);
        Open(viewer, "Viewer");
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Save
        ASSERT_TRUE(Reach("Room"));
        EXPECT_TRUE(Exists("Media/Images/keep.jpg"));
        EXPECT_FALSE(Exists(kTemp + std::string("keep.jpg")));
        // The event may arrive after the room is back in front, so the loop runs until one is
        // there before its text is compared.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !room.events.empty(); }));
        // The text holds the event id, the new path, and then the viewer's last two constructor
        // arguments in reverse order: 7, 1 arrives as 1 7.
        EXPECT_EQ(room.events, (std::vector<std::string>{std::to_string(FileManager::EVENT_SAVED_TO_MEDIA) +
                                                         " /Media/Images/keep.jpg 1 7"}));
        EXPECT_EQ(Current(), "Room");   // Save's id never reaches the tab switch
        // A name already in the pictures: not saved, and the download stays.
        auto* second = new ImageView(&room, &store, String((std::string("/") + kTemp + "taken.jpg").c_str()), 9, 1);
        Open(second, "Viewer");
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(Reach("Room"));
        EXPECT_TRUE(Exists(kTemp + std::string("taken.jpg")));
        // The old content proves that the existing picture was not replaced.
        EXPECT_EQ(qeltest::RunShell("cat '" + HostPath("Media/Images/taken.jpg") + "'"), "old");
        // The list was not cleared, so the one entry is still that of keep.jpg and the failed save
        // has added none.
        EXPECT_EQ(room.events.size(), 1u);
    });
}

TEST_F(MediaViewersTest, VideoFramesArePlacedByTheirSizeAndTheTapStartsThePlayer) {
    // The threshold is 176 x 144: a frame of exactly that size is not small, and one pixel less in
    // either direction is enough to make it so.
    struct Case {
        const char* name;
        int width, height;
        bool small;
    } cases[] = {{"a.mp4", 176, 144, false}, {"b.mp4", 175, 144, true}, {"c.mp4", 176, 143, true}};
    for (const Case& c : cases) Clip(c.name, c.width, c.height);
    // No .frame.png is written beside this file, so there is no first frame to be had from it.
    qeltest::RunShell("printf x > '" + HostPath(kTemp + std::string("noclip.mp4")) + "'");
    // Declared outside OnRoom because the recorded launches are read after the room has finished.
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.VIDEO"), String("qel.appcontrol.operation.PLAY"));
    OnRoom([&](parlotest::RecordingForm& room) {
        FileManager store;
        store.InitFolderPath(12);
        Qel::Ui::UiDriver driver;
        for (const Case& c : cases) {
            auto* viewer = new VideoView(&room, &store, String((std::string("/") + kTemp + c.name).c_str()), 3, 2);
            Open(viewer, "Video");
            // Unlike the picture viewer, the gallery is not expected straight after opening, so
            // the loop is run until it appears.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return viewer->GetGallery() != nullptr; })) << c.name;
            ASSERT_NE(viewer->GetFirstFrame(), nullptr) << c.name;
            EXPECT_EQ(viewer->IsSmallFrame(), c.small) << c.name;
            ASSERT_NE(viewer->GetGallery(), nullptr);
            std::unique_ptr<Qel::Ui::Controls::GalleryItem> item(viewer->CreateItem(0));
            ASSERT_NE(item, nullptr);
            // Small frames sit on a canvas of the client area.
            int expected = c.small ? viewer->GetClientAreaBounds().width : c.width;
            EXPECT_EQ(item->GetBitmap()->GetWidth(), expected) << c.name;
            viewer->DeleteItem(0, item.release());
            if (c.small) EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-video-viewer-small.png"), E_SUCCESS);
            EXPECT_NE(viewer->GetPlayer(), nullptr);
            ASSERT_EQ(driver.Tap(*viewer->GetGallery()), E_SUCCESS);
            EXPECT_EQ(viewer->GetPlayer(), nullptr);   // released before the player application
            // The second tap comes when the viewer no longer holds a player, and it must still
            // start the application.
            ASSERT_EQ(driver.Tap(*viewer->GetGallery()), E_SUCCESS);
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            ASSERT_TRUE(Reach("Room"));
            EXPECT_FALSE(Exists(kTemp + std::string(c.name)));
        }
        // No clip at all: the play symbol alone, tapping still plays.
        auto* alone = new VideoView(&room, &store, String((std::string("/") + kTemp + "noclip.mp4").c_str()), 4, 2);
        Open(alone, "Video");
        EXPECT_EQ(alone->GetPlayer(), nullptr);
        EXPECT_EQ(alone->GetFirstFrame(), nullptr);
        // Without a clip the gallery is expected at once, with no waiting.
        ASSERT_NE(alone->GetGallery(), nullptr);
        std::unique_ptr<Qel::Ui::Controls::GalleryItem> item(alone->CreateItem(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetBitmap()->GetWidth(), 61);
        alone->DeleteItem(0, item.release());
        ASSERT_EQ(driver.Tap(*alone->GetGallery()), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Save
        ASSERT_TRUE(Reach("Room"));
        EXPECT_TRUE(Exists("Media/Videos/noclip.mp4"));
    });
    auto started = providers.Started();
    // Three clips tapped twice and the lone file tapped once make 3 x 2 + 1 = 7 launches. The
    // count is asserted because the indexes below rely on it; index 6 is the last launch, that of
    // noclip.mp4.
    ASSERT_EQ(started.size(), 7u);
    EXPECT_EQ(Arguments(started[0]), "type:video|path:/" + std::string(kTemp) + "a.mp4");
    EXPECT_EQ(Arguments(started[6]), "type:video|path:/" + std::string(kTemp) + "noclip.mp4");
}

TEST_F(MediaViewersTest, TheSoundFormPlaysSavesAndDeletes) {
    Qel::Graphics::Bitmap background, button;
    ASSERT_EQ(background.Construct(Qel::Graphics::Dimension(300, 200), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888),
              E_SUCCESS);
    ASSERT_EQ(button.Construct(Qel::Graphics::Dimension(61, 61), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888),
              E_SUCCESS);
    // The button's corner lands at (120, 70).
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 61; ++x) button.SetPixel(x, y, Qel::Graphics::Color(255, 0, 0, 255));
    // The button is drawn into the background itself. Centring gives (300 - 61) / 2 = 119.5 and
    // (200 - 61) / 2 = 69.5, and the expected corner is each of these rounded up.
    ASSERT_EQ(AudioView::MergePlayButton(background, button), E_SUCCESS);
    auto red = [&](int x, int y) {
        Qel::Graphics::Color colour;
        background.GetPixel(x, y, colour);
        return colour.GetRed();
    };
    EXPECT_EQ(red(120, 70), 255);
    // The last covered pixel is 120 + 60 = 180 across and 70 + 60 = 130 down. The checks after it
    // look one pixel outside the left, upper and lower right edges.
    EXPECT_EQ(red(180, 130), 255);
    EXPECT_NE(red(119, 70), 255);
    EXPECT_NE(red(120, 69), 255);
    EXPECT_NE(red(181, 131), 255);

    // Plain text is enough here, as the test checks launching, moving and deleting and does not
    // play the sound itself.
    qeltest::RunShell("printf sound > '" + HostPath(kTemp + std::string("s.amr")) + "' && printf sound > '" +
                      HostPath(kTemp + std::string("t.amr")) + "'");
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.AUDIO"), String("qel.appcontrol.operation.PLAY"));
    OnRoom([&](parlotest::RecordingForm& room) {
        FileManager store;
        store.InitFolderPath(12);
        store.SetEventTarget(&room);
        Qel::Ui::UiDriver driver;
        auto* sound = new AudioView(&room, &store, String((std::string("/") + kTemp + "s.amr").c_str()), 5, 3);
        Open(sound, "Sound");
        ASSERT_NE(sound->GetGallery(), nullptr);
        ASSERT_EQ(driver.Tap(*sound->GetGallery()), E_SUCCESS);
        ASSERT_NE(sound->GetPicture(), nullptr);
        EXPECT_EQ(sound->GetPicture()->GetWidth(), 300);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-sound-viewer.png"), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Save, action 103, not the back of BaseForm
        ASSERT_TRUE(Reach("Room"));
        EXPECT_TRUE(Exists("Media/Sounds/s.amr"));
        auto* other = new AudioView(&room, &store, String((std::string("/") + kTemp + "t.amr").c_str()), 6, 3);
        Open(other, "Sound");
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_TRUE(Reach("Room"));
        EXPECT_FALSE(Exists(kTemp + std::string("t.amr")));
        // Going back must not save on the way out: the file is gone from Temp and has not turned
        // up among the sounds either.
        EXPECT_FALSE(Exists("Media/Sounds/t.amr"));
    });
    auto started = providers.Started();
    // One tap, one launch: opening the two forms, saving and going back start no player.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(Arguments(started[0]), "type:audio|path:/" + std::string(kTemp) + "s.amr");
}

}  // namespace
