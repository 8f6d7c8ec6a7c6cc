/*
 * Tests the resource manager's picture loaders, its saving of bitmaps, its sound entries and its
 * memory report against real files below the test's own host root. SetUp draws a three-colour
 * picture and saves it through the manager, and the loader tests read it back and probe single
 * pixels to see which part was cut out or how it was scaled. The loaders return a new bitmap that
 * the caller owns, or null on failure. Files written with a host path such as Home/a.png are the
 * ones the manager sees as /Home/a.png.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qel/Base/Log.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Media/Image.h"
#include "qeltest/QelTest.h"
#include "resource/ResManager.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;

namespace {

const Color kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);

// A 30 x 10 picture of three 10 x 10 blocks: red, green, blue.
Bitmap* Stripes() {
    Canvas c;
    c.Construct(Rectangle(0, 0, 30, 10));
    c.FillRectangle(kRed, Rectangle(0, 0, 10, 10));
    c.FillRectangle(kGreen, Rectangle(10, 0, 10, 10));
    c.FillRectangle(kBlue, Rectangle(20, 0, 10, 10));
    // The caller owns the bitmap and has to delete it; the tests hold it in a unique_ptr.
    auto* b = new Bitmap;
    b->Construct(c, Rectangle(0, 0, 30, 10));
    return b;
}

Color PixelAt(const Bitmap& b, int x, int y) {
    Color color;
    b.GetPixel(x, y, color);
    return color;
}

bool Near(const Color& a, const Color& b) {
    // Each channel may be off by up to 39, which leaves room for scaling and lossy formats. The
    // block colours differ by 255 in two channels, so they cannot be mistaken for each other.
    auto close = [](int x, int y) { return x - y < 40 && y - x < 40; };
    return close(a.GetRed(), b.GetRed()) && close(a.GetGreen(), b.GetGreen()) && close(a.GetBlue(), b.GetBlue());
}

class ResManagerHelpersTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        // The manager comes after the base SetUp, because the picture saved below needs the host
        // root. TearDown goes the other way round.
        ASSERT_TRUE(ResManager::Create());
        std::unique_ptr<Bitmap> stripes(Stripes());
        ASSERT_TRUE(res().SaveBitmap(stripes.get(), Qel::Media::IMG_FORMAT_PNG, "/Home/stripes.png"));
        WriteFile("Home/broken.png", "not a picture");
    }
    void TearDown() override {
        ResManager::Destroy();
        qeltest::HostRootTest::TearDown();
    }
    ResManager& res() { return *ResManager::ms_this; }
    std::string Logged() const { return qeltest::RunShell("cat '" + Qel::Base::GetLogFilePath() + "' 2>/dev/null"); }
    // Copies a shared picture fixture into /Home and gives its virtual path.
    std::string Fixture(const std::string& name) const {
        // The fixture folder is joined to its neighbours as adjacent string literals, so the macro
        // must expand to a literal and not to a variable.
        qeltest::RunShell("cp '" SONARA_FIXTURES "/../platform/images/" + name + "' '" + HostPath("Home/") + "'");
        return "/Home/" + name;
    }
};

}  // namespace

TEST_F(ResManagerHelpersTest, ClippedLoadersCutTheCentre) {
    // x positions of the result and the colour expected there.
    struct Case {
        // The cut is centred and has the shape of the result. A square takes x 10 to 19 of the 30
        // x 10 picture, all green. A 2:1 result takes x 5 to 24, so at 20 wide red covers 0 to 4,
        // green 5 to 14 and blue 15 to 19. The 60 x 20 result cuts nothing and doubles each block
        // to 20 wide.
        const char* what;
        bool square;
        int width, height;
        struct { int x; Color color; } probes[3];
    } cases[] = {
        {"square of a wide picture", true, 5, 5, {{0, kGreen}, {2, kGreen}, {4, kGreen}}},
        {"2:1 of a 3:1 picture", false, 20, 10, {{2, kRed}, {10, kGreen}, {17, kBlue}}},
        {"the whole picture at its own 3:1", false, 60, 20, {{5, kRed}, {30, kGreen}, {55, kBlue}}},
        {"a tall part", false, 4, 8, {{0, kGreen}, {2, kGreen}, {3, kGreen}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> b(c.square ? res().CreateSquareClippedBitmap("/Home/stripes.png", c.width, 0)
                                           : res().CreateAspectRatioClippedBitmap("/Home/stripes.png", c.width,
                                                                                  c.height, 0));
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_EQ(b->GetWidth(), c.width) << c.what;
        EXPECT_EQ(b->GetHeight(), c.height) << c.what;
        for (const auto& p : c.probes) EXPECT_TRUE(Near(PixelAt(*b, p.x, c.height / 2), p.color)) << c.what << " x=" << p.x;
    }
    // An undecodable file, a missing file and a width of zero all give null, not an empty bitmap.
    EXPECT_EQ(res().CreateSquareClippedBitmap("/Home/broken.png", 5, 0), nullptr);
    EXPECT_EQ(res().CreateSquareClippedBitmap("/Home/missing.png", 5, 0), nullptr);
    EXPECT_EQ(res().CreateAspectRatioClippedBitmap("/Home/stripes.png", 0, 5, 0), nullptr);
}

TEST_F(ResManagerHelpersTest, FileLoadsStraightToASizeTurnedByItsOrientation) {
    std::unique_ptr<Bitmap> boxed(res().CreateBitmap("/Home/stripes.png", 15, 15, 0, true, true, kBlack));
    // Fitting 30 x 10 into 15 x 15 with its shape kept gives 15 x 5, centred on rows 5 to 9. Row 1
    // therefore lies in the black bar above and row 7 in the picture, where x 7 falls in the green
    // block.
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->GetWidth(), 15);
    EXPECT_EQ(boxed->GetHeight(), 15);
    EXPECT_TRUE(Near(PixelAt(*boxed, 7, 1), kBlack)) << "letterboxed";
    EXPECT_TRUE(Near(PixelAt(*boxed, 7, 7), kGreen));
    // A width and height of 0 ask for the picture's own size.
    std::unique_ptr<Bitmap> asIs(res().CreateBitmap("/Home/stripes.png", 0, 0, 0, true, true, kBlack));
    ASSERT_NE(asIs, nullptr);
    EXPECT_EQ(asIs->GetWidth(), 30);
    EXPECT_EQ(res().CreateBitmap("/Home/broken.png", 15, 15, 0, true, true, kBlack), nullptr);

    struct Case { const char* path; int orientation; } cases[] = {
        {"two-blocks-16x8-orientation6.jpg", 6}, {"two-blocks-16x8-orientation8-intel.jpg", 8},
        {"two-blocks-16x8.jpg", 1}};
    for (const Case& c : cases) {
        std::string path = Fixture(c.path);
        int orientation = ResManager::GetImageOrientation(path.c_str());
        EXPECT_EQ(orientation, c.orientation) << c.path;
        std::unique_ptr<Bitmap> upright(res().CreateBitmap(path.c_str(), 0, 0, orientation, false, false, kBlack));
        ASSERT_NE(upright, nullptr) << c.path;
        // EXIF orientations 6 and 8 are quarter turns, so a 16 x 8 picture comes out 8 wide;
        // orientation 1 leaves it at 16.
        EXPECT_EQ(upright->GetWidth(), c.orientation == 1 ? 16 : 8) << c.path;
    }
    // Without orientation data, or without a file, the answer is 1, so a caller can pass it on
    // unchecked to load the picture unturned.
    EXPECT_EQ(ResManager::GetImageOrientation("/Home/stripes.png"), 1) << "no EXIF";
    EXPECT_EQ(ResManager::GetImageOrientation("/Home/missing.jpg"), 1);
}

TEST_F(ResManagerHelpersTest, SavedBitmapsAreRealFiles) {
    std::unique_ptr<Bitmap> stripes(Stripes());
    struct Case { Qel::Media::ImageFormat format; const char* name; const char* fileSays; } cases[] = {
        {Qel::Media::IMG_FORMAT_PNG, "a.png", "PNG image data, 30 x 10"},
        {Qel::Media::IMG_FORMAT_JPG, "a.jpg", "JPEG image data"},
        {Qel::Media::IMG_FORMAT_BMP, "a.bmp", "PC bitmap"},
    };
    for (const Case& c : cases) {
        std::string path = std::string("/Home/") + c.name;
        WriteFile(std::string("Home/") + c.name, "old content is replaced");
        ASSERT_TRUE(res().SaveBitmap(stripes.get(), c.format, path.c_str())) << c.name;
        // The file tool judges by content, so a picture saved in the wrong format under the right
        // extension would fail here.
        EXPECT_NE(qeltest::RunShell("file -b '" + HostPath(std::string("Home/") + c.name) + "'").find(c.fileSays),
                  std::string::npos)
            << c.name;
    }
    // The PNG's size as its header says, read by python3; its pixels read back.
    std::string ihdr = qeltest::RunShell(
        "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); print(*struct.unpack('>II', d[16:24]))\" '" +
        HostPath("Home/a.png") + "'");
    EXPECT_EQ(ihdr, "30 10");
    std::unique_ptr<Bitmap> back(res().CreateBitmap("/Home/a.png", 0));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(Near(PixelAt(*back, 25, 5), kBlue));

    // The save does not create missing folders; it returns false and logs the path with the name
    // of the error.
    EXPECT_FALSE(res().SaveBitmap(stripes.get(), Qel::Media::IMG_FORMAT_PNG, "/Home/no/such/folder.png"));
    EXPECT_NE(Logged().find("Failed to save image file. ( File : /Home/no/such/folder.png, Error : E_FILE_NOT_FOUND)"),
              std::string::npos)
        << Logged();
    EXPECT_FALSE(res().SaveBitmap(nullptr, Qel::Media::IMG_FORMAT_PNG, "/Home/null.png"));
    EXPECT_FALSE(res().SaveBitmap(stripes.get(), Qel::Media::IMG_FORMAT_GIF, "/Home/a.gif"));
    // Finding a.png proves that the listing itself works, so the absence of a.gif on the next line
    // means something.
    EXPECT_NE(qeltest::RunShell("ls '" + HostPath("Home") + "'").find("a.png"), std::string::npos);
    EXPECT_EQ(qeltest::RunShell("ls '" + HostPath("Home") + "'").find("a.gif"), std::string::npos) << "nothing left";
}

TEST_F(ResManagerHelpersTest, SoundsAndMemoryStatus) {
    WriteFile("Res/resource.xml",
              "<Resource><Common><Sound><RES_SOUND_CLICK>/Res/click.wav</RES_SOUND_CLICK></Sound></Common></Resource>");
    // The entries become known only through Load, so the XML has to be written before it and the
    // lookups come after.
    ASSERT_TRUE(res().Load(RES_GROUP_COMMON));
    const ResInfo* info = res().GetResourceInfo("RES_SOUND_CLICK");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_type, RES_TYPE_SOUND);
    EXPECT_EQ(res().GetSound("RES_SOUND_CLICK"), nullptr) << "sound entries are listed, not loaded";
    EXPECT_EQ(res().GetSound("missing"), nullptr);

    ResManager::ShowMemoryStatus();
    std::string log = Logged();
    // Only the labels are checked, as the amounts differ from run to run.
    EXPECT_NE(log.find("AvailableMemory : "), std::string::npos) << log;
    EXPECT_NE(log.find("AllocatedMemory : "), std::string::npos) << log;
}
