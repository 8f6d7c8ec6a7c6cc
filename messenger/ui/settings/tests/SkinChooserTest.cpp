// The chat-skin chooser and its preview: which thumbnail marks the current
// skin, a photo from the pictures or the camera cut into both backgrounds
// (the crops read back with djpeg), a cancelled pick, a photo that cannot
// be cut, the preview's Set and back, the bars toggled by a tap, and a
// rotation with the own photo as the skin.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>

#include "ChatResourceManager.h"
#include "InitConst.h"
#include "InitialApp.h"
#include "Qel/Media/MediaControlStandIns.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/UiDriver.h"
#include "SettingChangeSkin.h"
#include "SettingChangeSkinPreView.h"
#include "VerifyTestFixture.h"
#include "FullStore.h"
#include "qeltest/WindowJudging.h"

using Qel::Base::String;
using Qel::Media::MediaControlStandIns;
using namespace Qel::Ui::Controls;

namespace {

Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }
std::string Current() { return TheFrame()->GetCurrentForm() ? TheFrame()->GetCurrentForm()->GetName().ToUtf8() : ""; }
bool Reach(const char* name) { return qeltest::RunLoopUntil([&] { return Current() == name; }, std::chrono::seconds(30)); }

}  // namespace

class SkinChooserTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        // A 600 x 400 photo, and a file that only looks like one.
        qeltest::RunShell("mkdir -p '" + HostPath("Home/fixtures") + "' && python3 -c \"import sys; "
                          "sys.stdout.buffer.write(b'P6 600 400 255\\n' + bytes((x * 7 + y) % 256 for y in range(400) "
                          "for x in range(600) for _ in range(3)))\" | cjpeg > '" + HostPath("Home/fixtures/photo.jpg") + "'");
        WriteFile("Home/fixtures/broken.jpg", "not a picture");
        InitConst::CHANGE_SKIN = 1;
        InitConst::CHANGE_SKIN_FLAG = 0;
        InitConst::CHANGE_SKINPATH = String(ChatResourceManager::DEFAULT_BG);
        InitConst::CHANGE_SKINPATH_LAND = String(ChatResourceManager::DEFAULT_BG_LAND);
        InitConst::CHANGE_SKINPATH_USER = InitConst::CHANGE_SKINPATH_USER_LAND = String();
    }
    void TearDown() override {
        ChatResourceManager::DeleteSelf();
        VerifyTestFixture::TearDown();
    }
    // The chooser alone above the form manager, in portrait.
    void OnChooser(const std::function<void(Qel::Ui::UiDriver&, SettingChangeSkin&)>& body) {
        OnMainLoop(false, [&] {
            InitialApp::IdentifyTaskManager();
            auto* chooser = new SettingChangeSkin();
            chooser->GetPreFormOrientationStatus_ChangeSkin(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
            BaseForm::InitStartForm(chooser);
            ASSERT_TRUE(Reach("SettingChangeSkin"));
            Qel::Ui::UiDriver driver;
            body(driver, *chooser);
        });
    }
    std::string JpegSize(const char* file) {
        return qeltest::RunShell("djpeg -pnm '" + HostPath(std::string("Home/changeSkin/") + file) +
                                 "' | head -c 20 | sed -n 2p");
    }
};

TEST_F(SkinChooserTest, TheCurrentSkinIsMarked) {
    struct Case { int flag, skin; std::vector<int> thumbnails; };
    const Case cases[] = {
        {0, 1, {2, 1}}, {0, 2, {0, 3}}, {1, 0, {5, 0, 1}}, {1, 1, {4, 2, 1}}, {1, 2, {4, 0, 3}},
    };
    for (const Case& c : cases) {
        InitConst::CHANGE_SKIN_FLAG = c.flag;
        InitConst::CHANGE_SKIN = c.skin;
        SettingChangeSkin chooser;
        EXPECT_EQ(chooser.GetItemCount(), static_cast<int>(c.thumbnails.size()));
        for (size_t i = 0; i < c.thumbnails.size(); ++i)
            EXPECT_EQ(chooser.ThumbnailOf(static_cast<int>(i)), c.thumbnails[i]) << c.flag << c.skin << i;
    }
}

TEST_F(SkinChooserTest, PhotosFromThePicturesAndTheCameraBecomeTheSkin) {
    MediaControlStandIns::Install(MediaControlStandIns::MEDIA_PICK, String("/Home/fixtures/photo.jpg"));
    MediaControlStandIns::Install(MediaControlStandIns::CAMERA_CAPTURE, String("/Home/fixtures/photo.jpg"));
    OnChooser([&](Qel::Ui::UiDriver& driver, SettingChangeSkin& chooser) {
        EXPECT_EQ(chooser.GetIconList()->GetItemCount(), 2);
        // The pictures (footer item 0), then the camera (item 1).
        for (int item = 0; item < 2; ++item) {
            qeltest::RunShell("rm -rf '" + HostPath("Home/changeSkin") + "'");
            InitConst::CHANGE_SKINPATH = String(ChatResourceManager::DEFAULT_BG);
            ASSERT_EQ(driver.TapFooterItem(item), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([] {
                return InitConst::CHANGE_SKINPATH == String(SettingBase::SKIN_CROP_PORT);
            }, std::chrono::seconds(30))) << item;
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return chooser.GetStringPopup() == nullptr; }));
            EXPECT_EQ(InitConst::CHANGE_SKIN, 0);
            EXPECT_EQ(InitConst::CHANGE_SKIN_FLAG, 1);
            EXPECT_EQ(InitConst::CHANGE_SKINPATH_LAND, String(SettingBase::SKIN_CROP_LAND));
            EXPECT_EQ(InitConst::CHANGE_SKINPATH_USER, String(SettingBase::SKIN_CROP_PORT));
            EXPECT_EQ(InitConst::CHANGE_SKINPATH_USER_LAND, String(SettingBase::SKIN_CROP_LAND));
            const Qel::Graphics::Rectangle bounds = chooser.GetBounds();
            EXPECT_EQ(JpegSize("MyCropPortImage.jpg"), std::to_string(bounds.width) + " " + std::to_string(bounds.height));
            EXPECT_EQ(JpegSize("MyCropLandImage.jpg"), std::to_string(bounds.height) + " " + std::to_string(bounds.width));
            EXPECT_EQ(chooser.GetIconList()->GetItemCount(), 3);
            EXPECT_EQ(chooser.ThumbnailOf(0), 5);
        }
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-skins-own-photo.png"), E_SUCCESS);   // an artifact
    });
}

TEST_F(SkinChooserTest, ACancelledPickChangesNothingAndABrokenPhotoIsUndone) {
    MediaControlStandIns::Install(MediaControlStandIns::MEDIA_PICK, String("/Home/fixtures/broken.jpg"));
    OnChooser([&](Qel::Ui::UiDriver& driver, SettingChangeSkin& chooser) {
        MediaControlStandIns::ScriptNext(MediaControlStandIns::MEDIA_PICK, String("Canceled"));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(InitConst::CHANGE_SKIN, 1);
        EXPECT_EQ(InitConst::CHANGE_SKIN_FLAG, 0);
        // A picked file that does not decode: the skin and paths come back,
        // the own-photo flag stays, the failure shows.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return chooser.GetMessagePopup() != nullptr; }, std::chrono::seconds(30)));
        EXPECT_EQ(InitConst::CHANGE_SKIN, 1);
        EXPECT_EQ(InitConst::CHANGE_SKIN_FLAG, 1);
        EXPECT_EQ(InitConst::CHANGE_SKINPATH, String(ChatResourceManager::DEFAULT_BG));
        EXPECT_EQ(InitConst::CHANGE_SKINPATH_LAND, String(ChatResourceManager::DEFAULT_BG_LAND));
        EXPECT_EQ(qeltest::RunShell("ls '" + HostPath("Home/changeSkin") + "' 2>/dev/null"), "");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return chooser.GetMessagePopup() == nullptr; }, std::chrono::seconds(30)));
    });
}

TEST_F(SkinChooserTest, ThePreviewSetsTheSecondSkinOrGoesBack) {
    OnChooser([&](Qel::Ui::UiDriver& driver, SettingChangeSkin& chooser) {
        // Back without Set changes nothing.
        ASSERT_EQ(driver.ChooseListItem(*chooser.GetIconList(), 1), E_SUCCESS);
        ASSERT_TRUE(Reach("SettingChangeSkinPreView"));
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_TRUE(Reach("SettingChangeSkin"));
        EXPECT_EQ(InitConst::CHANGE_SKIN, 1);

        ASSERT_EQ(driver.ChooseListItem(*chooser.GetIconList(), 1), E_SUCCESS);
        ASSERT_TRUE(Reach("SettingChangeSkinPreView"));
        auto* preview = dynamic_cast<SettingChangeSkinPreView*>(TheFrame()->GetCurrentForm());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetCurrentPath(), String(ChatResourceManager::DEFAULT_BG_2));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return preview->GetGallery()->GetCurrentItemIndex() == 1; }));
        EXPECT_EQ(preview->GetGallery()->GetItemCount(), 2);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-skin-preview.png"), E_SUCCESS);   // an artifact
        // A tap on the picture hides the bars, another shows them.
        ASSERT_EQ(driver.Tap(*preview->GetGallery()), E_SUCCESS);
        EXPECT_FALSE(preview->AreBarsShown());
        ASSERT_EQ(driver.Tap(*preview->GetGallery()), E_SUCCESS);
        EXPECT_TRUE(preview->AreBarsShown());
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Set
        ASSERT_TRUE(Reach("SettingChangeSkin"));
        EXPECT_EQ(InitConst::CHANGE_SKIN, 2);
        EXPECT_EQ(InitConst::CHANGE_SKINPATH, String(ChatResourceManager::DEFAULT_BG_2));
        EXPECT_EQ(InitConst::CHANGE_SKINPATH_LAND, String(ChatResourceManager::DEFAULT_BG_LAND_2));
        EXPECT_EQ(InitConst::CHANGE_SKINPATH_USER, String());
        EXPECT_EQ(chooser.ThumbnailOf(1), 3);
    });
}

TEST_F(SkinChooserTest, RotationWithTheOwnPhotoPointsAtTheCrops) {
    // The test hands the chooser its orientation notifications itself, the
    // first one included: the turns that judge its popups would come first.
    qeltest::UnjudgedWindows notTurned;
    MediaControlStandIns::Install(MediaControlStandIns::MEDIA_PICK, String("/Home/fixtures/photo.jpg"));
    OnChooser([&](Qel::Ui::UiDriver& driver, SettingChangeSkin& chooser) {
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return InitConst::CHANGE_SKINPATH == String(SettingBase::SKIN_CROP_PORT); },
                                          std::chrono::seconds(30)));
        InitConst::CHANGE_SKINPATH_LAND = String("/elsewhere.jpg");
        chooser.OnOrientationChanged(chooser, Qel::Ui::ORIENTATION_STATUS_PORTRAIT);    // the first: only noted
        EXPECT_EQ(InitConst::CHANGE_SKINPATH_LAND, String("/elsewhere.jpg"));
        chooser.OnOrientationChanged(chooser, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE);
        EXPECT_EQ(InitConst::CHANGE_SKINPATH_LAND, String(SettingBase::SKIN_CROP_LAND));
        // A built-in skin is not touched by rotation.
        InitConst::CHANGE_SKIN = 1;
        InitConst::CHANGE_SKINPATH_LAND = String(ChatResourceManager::DEFAULT_BG_LAND);
        chooser.OnOrientationChanged(chooser, Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
        EXPECT_EQ(InitConst::CHANGE_SKINPATH_LAND, String(ChatResourceManager::DEFAULT_BG_LAND));
    });
}

// A photo taken with the phone turned (EXIF orientation 6) is cut upright:
// stored with red left of blue, it shows red above blue in both crops.
TEST_F(SkinChooserTest, ATurnedPhotoIsCutUpright) {
    qeltest::RunShell("cp '" PARLO_PLATFORM_IMAGES "/two-blocks-16x8-orientation6.jpg' '" +
                      HostPath("Home/fixtures/turned.jpg") + "'");
    OnChooser([&](Qel::Ui::UiDriver&, SettingChangeSkin& chooser) {
        ASSERT_EQ(chooser.MakeSkinCropImage("/Home/fixtures/turned.jpg", Qel::Ui::ORIENTATION_STATUS_PORTRAIT,
                                            chooser.GetWidth(), chooser.GetHeight()),
                  E_SUCCESS);
    });
    // Top, bottom, left and right middle pixels: r or b by the stronger channel.
    for (const char* file : {"MyCropPortImage.jpg", "MyCropLandImage.jpg"}) {
        std::string colours = qeltest::RunShell(
            "djpeg -pnm '" + HostPath(std::string("Home/changeSkin/") + file) +
            "' | /usr/bin/python3 -c \"import sys\n"
            "d = sys.stdin.buffer.read(); parts = d.split(maxsplit=4); w, h = int(parts[1]), int(parts[2])\n"
            "px = parts[4]\n"
            "def at(x, y):\n  r, g, b = px[(y * w + x) * 3:(y * w + x) * 3 + 3]; return 'r' if r > b else 'b'\n"
            "print(at(w // 2, 10) + at(w // 2, h - 10) + at(10, h // 4) + at(w - 10, h // 4))\"");
        EXPECT_EQ(colours, "rbrr") << file;
    }
}

// The crops are written beside their places and renamed over the older
// ones: under a file-size limit or on a really full disk (nothing at all,
// part of a crop) the cut fails with the older crops kept byte for byte and
// nothing left beside them; a cut killed at any moment leaves each crop the
// older one or a whole new picture.
TEST_F(SkinChooserTest, CropsAreReplacedWholeUnderAFullDiskOrAKill) {
    const char* const crops[] = {"Home/changeSkin/MyCropPortImage.jpg", "Home/changeSkin/MyCropLandImage.jpg"};
    auto writeOlder = [&] {
        for (const char* crop : crops) WriteFile(crop, std::string("older ") + crop);
    };
    auto beside = [&] { return qeltest::RunShell("ls -a '" + HostPath("Home/changeSkin") + "' | grep -c tmp || true"); };
    OnChooser([&](Qel::Ui::UiDriver&, SettingChangeSkin& chooser) {
        auto cut = [&] {
            return chooser.MakeSkinCropImage("/Home/fixtures/photo.jpg", Qel::Ui::ORIENTATION_STATUS_PORTRAIT,
                                             chooser.GetWidth(), chooser.GetHeight());
        };
        for (auto kind : {qeltest::FullStorageKind::FILE_SIZE_LIMIT, qeltest::FullStorageKind::FULL_DISK})
        for (unsigned long long limit : {0ULL, 2000ULL}) {
            SCOPED_TRACE(kind == qeltest::FullStorageKind::FULL_DISK ? "a full disk" : "a file-size limit");
            writeOlder();
            {
                parlotest::FullStore full(kind, HostPath("Home"), limit, limit);
                EXPECT_NE(cut(), E_SUCCESS) << limit;
            }
            for (const char* crop : crops) EXPECT_EQ(ReadFile(crop), std::string("older ") + crop) << limit;
            EXPECT_EQ(beside(), "0") << limit;
        }
        std::string outcomes;
        for (int delayUs : {0, 5000, 20000, 60000, 150000, 400000}) {
            writeOlder();
            pid_t child = ::fork();
            if (child == 0) {
                cut();
                for (;;) ::pause();   // killed here at the latest
            }
            ::usleep(static_cast<useconds_t>(delayUs));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            for (const char* crop : crops) {
                const std::string now = ReadFile(crop);
                const bool older = now == std::string("older ") + crop;
                outcomes += older ? 'o' : 'n';
                if (!older)
                    EXPECT_EQ(qeltest::RunShell("djpeg -pnm '" + HostPath(crop) + "' >/dev/null 2>&1 && echo whole"), "whole")
                        << crop << " " << delayUs;
            }
        }
        // (per crop, o: the older one, n: a new one)
        std::cout << "killed cuts: " << outcomes << std::endl;
        ASSERT_EQ(cut(), E_SUCCESS);
        // The cut's own temporary files are gone; an aside of the platform's
        // that a killed writer held stays for the next start's first write,
        // which removes it (this process looked for such asides before).
        EXPECT_EQ(qeltest::RunShell("ls -a '" + HostPath("Home/changeSkin") + "' | grep -c 'jpg[.]tmp$' || true"), "0");
    });
}
