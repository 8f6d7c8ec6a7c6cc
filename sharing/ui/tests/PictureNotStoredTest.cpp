// A picture that arrives while the storage is full (a file-size limit, a
// really full disk), as a person meets it: its row in the content box and
// its viewer (an image's, a video's, a place's map) say so in the storage
// words instead of "Failed to download", readable upright and turned; once
// there is room the viewer shows the picture, asked again by the
// back-off's write passing.

#include "tests/PelagoUiTestSupport.h"

#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "QelPeer/HttpPeer.h"
#include "common/ScreenEvents.h"
#include "contentbox/FormContentBox.h"
#include "qeltest/FullStorage.h"
#include "viewer/FormContentViewImage.h"
#include "viewer/FormContentViewLocation.h"
#include "viewer/FormContentViewVideo.h"

using Qel::Base::String;

namespace {

// A JPEG of a plain colour, as the image host would serve it.
std::string Jpeg(int width, int height)
{
    Qel::Graphics::Bitmap bitmap;
    bitmap.Construct(Qel::Graphics::Dimension(width, height), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, Qel::Graphics::Color(40, 120, 200));
    Qel::Media::Image codec;
    codec.Construct();
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(codec.EncodeToBufferN(bitmap, Qel::Media::IMG_FORMAT_JPG));
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->GetPointer()), bytes->GetLimit()) : std::string();
}

}  // namespace

class PictureNotStoredTest : public PelagoUiTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {
protected:
    static bool Shows(Qel::Ui::UiDriver& driver, const std::string& text)
    {
        for (const auto& f : driver.TextReport())
            if (f.text.ToUtf8() == text) return true;
        return false;
    }
    // Judged where it stands, then turned and judged again, and back.
    static void JudgeBothWays(Qel::Ui::UiDriver& driver, const std::string& screen)
    {
        qeltest::ExpectScreenReadable(driver, screen);
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
        qeltest::ExpectScreenReadable(driver, screen + ", turned");
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
    }
};

TEST_P(PictureNotStoredTest, TheRowAndTheViewerSaySoAndThePictureComesOnceThereIsRoom)
{
    const std::string picture = Jpeg(300, 200);
    ASSERT_FALSE(picture.empty());
    QelPeer::HttpServer site;
    site.Route("/photo.jpg", QelPeer::Text(200, picture, {{"Content-Type", "image/jpeg"}}));
    site.Start();
    // Each kind of content with a picture, its viewer, and what the viewer
    // tells it shows: the failure picture, then the picture.
    struct Kind {
        const char* name;
        const wchar_t* type;
        int viewer;
        const wchar_t* text;
        int failed, shown;
    };
    const Kind kinds[] = {
        {"an image", L"I", FormId::ViewImage, L"", 3, 2},
        {"a video", L"V", FormId::ViewVideo, L"", 2, 1},
        {"a place", L"M", FormId::ViewLocation, L"{37.5,127.25}Some street 1", 3, 2},
    };
    Screens([&](Pelago&, FormMain& main) {
        PelagoContentManager* manager = PelagoContentManager::GetInstance();
        // The host clock stands unless a wait moves it on.
        qeltest::ManualClock clock;
        auto until = [&](const std::function<bool()>& done) {
            return qeltest::RunLoopUntil([&] {
                clock.Advance(std::chrono::milliseconds(10));
                return done();
            }, std::chrono::milliseconds(20000));
        };
        auto shown = [&]() {
            Qel::Ui::Controls::Form* form = main.GetActiveForm();
            if (auto* image = dynamic_cast<FormContentViewImage*>(form)) return image->GetShownPicture();
            if (auto* video = dynamic_cast<FormContentViewVideo*>(form)) return video->GetShownPicture();
            if (auto* place = dynamic_cast<FormContentViewLocation*>(form)) return place->GetShownPicture();
            return -1;
        };
        Qel::Ui::UiDriver driver;
        const std::string notStored = "Not enough storage.";
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            qeltest::FullStorage storage(GetParam(), Root() + "/Home");
            // A content the store took before the disk filled, its picture
            // not fetched yet (an address of its own).
            String id;
            ASSERT_EQ(manager->SaveContent(id, String(kind.type), String(L"http://p.example/page"),
                                           String::FromUtf8(site.Url("/photo.jpg")) + String(L"?") + String(kind.type),
                                           String(L"A photo"), String(L"Ann Lee"), String(kind.text)),
                      E_SUCCESS);
            storage.Fill();
            main.SwitchForm(FormId::ContentBox, nullptr, -1, -1);
            ASSERT_TRUE(until([&] { return manager->IsPictureRefusedForRoom(id) && Shows(driver, notStored); }))
                << driver.TextReportLines();
            EXPECT_FALSE(Shows(driver, "Failed to download"));
            JudgeBothWays(driver, std::string("the content box with ") + kind.name + " the disk would not take");
            // (A full disk covers the root only: the screen can be kept.)
            const bool keep = GetParam() == qeltest::FullStorageKind::FULL_DISK;
            if (keep) SaveScreen(std::string("picture_not_stored_box_") + kind.name);

            ASSERT_EQ(main.SwitchForm(kind.viewer, &id, -1, -1), E_SUCCESS);
            ASSERT_TRUE(until([&] { return shown() == kind.failed && Shows(driver, notStored); }))
                << shown() << "\n" << driver.TextReportLines();
            EXPECT_FALSE(Shows(driver, "Failed to download"));
            JudgeBothWays(driver, std::string("the viewer of ") + kind.name + " the disk would not take");
            if (keep) SaveScreen(std::string("picture_not_stored_viewer_") + kind.name);

            // Room again: past the back-off its write aside passes and the
            // picture comes; the viewer shows it.
            storage.Empty();
            clock.Advance(std::chrono::seconds(25));
            ASSERT_TRUE(until([&] { return shown() == kind.shown; })) << shown();
            EXPECT_FALSE(manager->IsPictureRefusedForRoom(id));
            EXPECT_FALSE(Shows(driver, notStored));
            // The next kind starts on a back-off of its own.
            clock.Advance(std::chrono::seconds(400));
        }
    });
}
QELTEST_ON_EACH_FULL_STORAGE(PictureNotStoredTest);
