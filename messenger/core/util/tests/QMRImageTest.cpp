#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/BufferInfo.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;
using namespace Qel::Graphics;

namespace {

// Named by the build: a compiler cache may give the sources relative names.
std::filesystem::path PlatformImages() { return PARLO_PLATFORM_IMAGES; }

// Host root with the platform's picture fixtures under "/Home/images/" and
// EXIF photos of every orientation made by the fixtures' own JPEG writer.
class ImageTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        std::filesystem::path images = std::filesystem::path(Root()) / "Home/images";
        std::filesystem::create_directories(images);
        for (const auto& entry : std::filesystem::directory_iterator(PlatformImages())) {
            std::filesystem::copy_file(entry.path(), images / entry.path().filename());
        }
        std::filesystem::copy_file(images / "two-blocks-16x8.jpg", images / "photo.JPG");
        std::filesystem::copy_file(images / "two-blocks-16x8.jpg", images / "photo.Jpg");
        std::string script = "import sys; sys.path.insert(0, '" + PlatformImages().string() +
                             "'); import make_fixtures as m\n"
                             "for o in (1, 3, 6, 8): m.jpeg('" + images.string() +
                             "/exif-%d.jpg' % o, 2, 1, [[m.RED, m.BLUE]], exif_orientation=o)";
        qeltest::RunShell("/usr/bin/python3 -c \"" + script + "\"");
    }
};

// Red or blue at a pixel of 16-bit RGB565 rows.
char ColourAt(const Qel::Base::ByteBuffer& pixels, int width, int x, int y) {
    const byte* p = pixels.GetPointer() + (y * width + x) * 2;
    std::uint16_t v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    int red = v >> 11, blue = v & 0x1F;
    return red > blue ? 'R' : 'B';
}

TEST(ImageRulesTest, FormatsSizesAndSkins) {
    struct Format {
        const char* path;
        BitmapPixelFormat pixel;
        Qel::Media::ImageFormat format;
        Qel::Media::MediaPixelFormat media;
    } formats[] = {
        {"/Home/a.jpg", BITMAP_PIXEL_FORMAT_RGB565, Qel::Media::IMG_FORMAT_JPG, Qel::Media::MEDIA_PIXEL_FORMAT_RGB565LE},
        {"/Home/a.JPEG", BITMAP_PIXEL_FORMAT_RGB565, Qel::Media::IMG_FORMAT_JPG, Qel::Media::MEDIA_PIXEL_FORMAT_RGB565LE},
        {"/Home/a.gif", BITMAP_PIXEL_FORMAT_RGB565, Qel::Media::IMG_FORMAT_JPG, Qel::Media::MEDIA_PIXEL_FORMAT_RGB565LE},
        {"/Home/a.PNG", BITMAP_PIXEL_FORMAT_ARGB8888, Qel::Media::IMG_FORMAT_PNG, Qel::Media::MEDIA_PIXEL_FORMAT_BGRA8888},
        {"/Home/a.bmp", BITMAP_PIXEL_FORMAT_RGB565, Qel::Media::IMG_FORMAT_BMP, Qel::Media::MEDIA_PIXEL_FORMAT_RGB565LE},
        {"/Home/a.tif", BITMAP_PIXEL_FORMAT_RGB565, Qel::Media::IMG_FORMAT_JPG, Qel::Media::MEDIA_PIXEL_FORMAT_RGB565LE},
        {"/Home/x.png/noext", BITMAP_PIXEL_FORMAT_RGB565, Qel::Media::IMG_FORMAT_JPG,
         Qel::Media::MEDIA_PIXEL_FORMAT_RGB565LE},
    };
    for (const Format& f : formats) {
        BitmapPixelFormat pixel;
        Qel::Media::ImageFormat format;
        Qel::Media::MediaPixelFormat media;
        QMRSystemUtil::GetFormatType(f.path, pixel, format, media);
        EXPECT_EQ(pixel, f.pixel) << f.path;
        EXPECT_EQ(format, f.format) << f.path;
        EXPECT_EQ(media, f.media) << f.path;
    }

    struct Resize {
        int w, h, maxW, maxH, outW, outH;
    } sizes[] = {{2000, 1000, 500, 400, 500, 250}, {400, 800, 500, 400, 200, 400}, {300, 200, 500, 400, 0, 0},
                 {500, 400, 500, 400, 0, 0},       {1000, 1000, 500, 400, 400, 400}, {3, 1000, 500, 400, 1, 400}};
    for (const Resize& r : sizes) {
        Dimension size(-1, -1);
        QMRSystemUtil::GetReSize(r.w, r.h, r.maxW, r.maxH, size);
        EXPECT_EQ(size.width, r.outW) << r.w << "x" << r.h;
        EXPECT_EQ(size.height, r.outH) << r.w << "x" << r.h;
    }

    struct Skin {
        const char* path;
        bool builtIn;
        int index;
    } skins[] = {{"/Res/Parlo_message_bg_01.png", true, 1}, {"Parlo_message_bg_02.png", true, 2},
                 {"/x/Parlo_message_bg_01_h.png", true, 3}, {"/x/Parlo_message_bg_02_h.png", true, 4},
                 {"/x/parlo_message_bg_01.png", false, 0},  {"/Home/photo.jpg", false, 0}};
    for (const Skin& s : skins) {
        int index = -1;
        EXPECT_EQ(QMRSystemUtil::CheckDefaultSkin(s.path, index), s.builtIn) << s.path;
        EXPECT_EQ(index, s.index) << s.path;
    }
}

TEST_F(ImageTest, FilesLoadByTheSpellingOfTheirExtension) {
    struct Case {
        const char* path;
        bool home;         // GetBitmapHomeN loads it
        BitmapPixelFormat format;
    } cases[] = {
        {"/Home/images/photo.JPG", true, BITMAP_PIXEL_FORMAT_RGB565},
        {"/Home/images/two-blocks-16x8.jpg", true, BITMAP_PIXEL_FORMAT_RGB565},
        {"/Home/images/photo.Jpg", false, BITMAP_PIXEL_FORMAT_RGB565},
        {"/Home/images/rgba-4x3.png", true, BITMAP_PIXEL_FORMAT_ARGB8888},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> home(QMRImageConverter::GetBitmapHomeN(c.path));
        EXPECT_EQ(home != nullptr, c.home) << c.path;
        if (home) EXPECT_EQ(home->GetPixelColorFormat(), c.format) << c.path;
        std::unique_ptr<Bitmap> plain(QMRImageConverter::GetNonScaleBitmapN(c.path));
        ASSERT_NE(plain, nullptr) << c.path;
        EXPECT_EQ(plain->GetPixelColorFormat(), c.format) << c.path;
        std::unique_ptr<Bitmap> skin(QMRImageConverter::GetBitmapChangeSkinN(c.path));
        EXPECT_NE(skin, nullptr) << c.path;
    }
    std::unique_ptr<Bitmap> scaled(QMRImageConverter::GetBitmapHomeScareN("/Home/images/two-blocks-16x8.jpg",
                                                                          Dimension(8, 4)));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->GetWidth(), 8);
    EXPECT_EQ(QMRImageConverter::GetBitmapHomeN("/Home/images/missing.jpg"), nullptr);
    EXPECT_EQ(QMRImageConverter::GetNonScaleBitmapN("/Home/images/make_fixtures.py"), nullptr);
}

TEST_F(ImageTest, PhotosAreTurnedUprightByTheirOrientation) {
    struct Case {
        int orientation;
        int bitmapWidth, bitmapHeight;
        char first, last;   // colour of the first and last pixel of the upright picture
    } cases[] = {{1, 16, 8, 'R', 'B'}, {3, 16, 8, 'B', 'R'}, {6, 8, 16, 'R', 'B'}, {8, 8, 16, 'B', 'R'}};
    for (const Case& c : cases) {
        String path(("/Home/images/exif-" + std::to_string(c.orientation) + ".jpg").c_str());
        for (bool second : {false, true}) {
            int width = 0, height = 0, orientation = 0;
            std::unique_ptr<Qel::Base::ByteBuffer> pixels(
                second ? QMRSystemUtil::EXIForientationCheck2(path, width, height, orientation)
                       : QMRSystemUtil::EXIForientationCheck(path, width, height, orientation));
            ASSERT_NE(pixels, nullptr) << c.orientation;
            EXPECT_EQ(orientation, c.orientation);
            EXPECT_EQ(width, 16);
            EXPECT_EQ(height, 8);
            EXPECT_EQ(ColourAt(*pixels, c.bitmapWidth, 0, 0), c.first) << c.orientation;
            EXPECT_EQ(ColourAt(*pixels, c.bitmapWidth, c.bitmapWidth - 1, c.bitmapHeight - 1), c.last)
                << c.orientation;
        }
        std::unique_ptr<Bitmap> upright(QMRSystemUtil::EXIF_FileBitmap(path));
        ASSERT_NE(upright, nullptr);
        EXPECT_EQ(upright->GetWidth(), c.bitmapWidth) << c.orientation;
        EXPECT_EQ(upright->GetHeight(), c.bitmapHeight) << c.orientation;
    }
    int width = 0, height = 0, orientation = 0;
    EXPECT_EQ(QMRSystemUtil::EXIForientationCheck("/Home/images/two-blocks-16x8.jpg", width, height, orientation),
              nullptr);
    EXPECT_EQ(QMRSystemUtil::EXIForientationCheck2("/Home/images/two-blocks-16x8.jpg", width, height, orientation),
              nullptr);
    EXPECT_EQ(orientation, 0);
    EXPECT_EQ(QMRSystemUtil::EXIF_FileBitmap("/Home/images/rgba-4x3.png"), nullptr);
}

// A bitmap of straight-alpha ARGB8888 words.
std::unique_ptr<Bitmap> Solid(std::uint32_t argb) {
    Qel::Base::ByteBuffer buffer;
    buffer.Construct(9 * 4);
    for (int i = 0; i < 9; ++i) {
        for (int b = 0; b < 4; ++b) buffer.SetByte(static_cast<byte>(argb >> (8 * b)));
    }
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->Construct(buffer, Dimension(3, 3), BITMAP_PIXEL_FORMAT_ARGB8888);
    return bitmap;
}

std::uint32_t PixelAt(Bitmap& bitmap, int x, int y) {
    BufferInfo info;
    bitmap.Lock(info);
    std::uint32_t pixel = static_cast<std::uint32_t*>(info.pPixels)[y * (info.pitch / 4) + x];
    bitmap.Unlock();
    return pixel;
}

TEST(NinePatchTest, ColoursAreDividedByTheirAlpha) {
    struct Case {
        std::uint32_t source;   // straight alpha
        std::uint32_t result;   // as the drawn result holds it
    } cases[] = {
        {0x80FF0000u, 0x80FE0000u},   // premultiplied red 128 becomes 254
        {0xFF2040C0u, 0xFF2040C0u},   // opaque stays
        {0x00000000u, 0x00000000u},   // fully transparent: nothing divided
        {0x40FFFFFFu, 0x40FFFFFFu},   // a low alpha: d = a
    };
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> source = Solid(c.source);
        std::unique_ptr<Bitmap> drawn(QMRImageConverter::ApplyNinePatchedBitmap(Dimension(6, 6), source.get()));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->GetWidth(), 6);
        EXPECT_EQ(PixelAt(*drawn, 3, 3), c.result) << std::hex << c.source;
    }
    std::unique_ptr<Bitmap> under = Solid(0xFF0000FFu), over = Solid(0xFFFF0000u);
    std::unique_ptr<Bitmap> both(QMRImageConverter::ApplyNinePatchedBitmap(Dimension(4, 4), under.get(), over.get()));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(PixelAt(*both, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(QMRImageConverter::ApplyNinePatchedBitmap(Dimension(4, 4), nullptr), nullptr);
    EXPECT_EQ(QMRImageConverter::GetResourceNinePatchedBitmapN(Dimension(4, 4), "none.png"), nullptr);
}

}  // namespace

namespace {

TEST_F(ImageTest, SmallPhotosUnderAFormAndTextImages) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                  auto* form = new Qel::Ui::Controls::Form();
                  form->Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR);
                  frame->AddControl(*form);
                  frame->SetCurrentForm(*form);
                  // Smaller than the form: decoded straight from the file, turned the same way.
                  int width = 0, height = 0, orientation = 0;
                  std::unique_ptr<Qel::Base::ByteBuffer> pixels(
                      QMRSystemUtil::EXIForientationCheck2("/Home/images/exif-6.jpg", width, height, orientation));
                  ASSERT_NE(pixels, nullptr);
                  EXPECT_EQ(ColourAt(*pixels, 8, 0, 0), 'R');
                  EXPECT_EQ(ColourAt(*pixels, 8, 7, 15), 'B');

                  std::unique_ptr<Bitmap> image(QMRSystemUtil::GetTextImage(
                      Rectangle(10, 10, 120, 40), "Hi", 20, Color(255, 255, 255), "no-such-background.png",
                      Point(0, 0)));
                  ASSERT_NE(image, nullptr);
                  EXPECT_EQ(image->GetWidth(), 120);
                  EXPECT_EQ(image->GetHeight(), 40);
                  int drawn = 0;
                  for (int y = 0; y < 40; ++y) {
                      for (int x = 0; x < 120; ++x) drawn += (PixelAt(*image, x, y) >> 24) != 0;
                  }
                  EXPECT_GT(drawn, 0);
              }),
              E_SUCCESS);
}

}  // namespace
