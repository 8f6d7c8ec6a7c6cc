// Pictures before upload and after download, with pictures written and
// read back by python3-pil: the fitted sizes with their truncation, shrinking
// (as well as PIL shrinks) and re-encoding as JPEG, photos turned upright by
// their EXIF orientation,
// small thumbnails enlarged, shrunk copies, rotated decoding.
#include <string>

#include <gtest/gtest.h>

#include "FileManager.h"
#include "FileUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "qeltest/QelTest.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Graphics::Dimension;

namespace {

class PicturePreparationTest : public qeltest::HostRootTest {
protected:
    // A picture made by PIL at Home/<name>: a gradient so that turns show.
    void Picture(const std::string& name, int width, int height, int orientation = 0) {
        Pil("from PIL import Image\n"
            "w, h = " + std::to_string(width) + ", " + std::to_string(height) + "\n"
            "img = Image.linear_gradient('L').resize((w, h)).convert('RGB')\n"
            "img.paste((255, 0, 0), (0, 0, max(1, w // 8), max(1, h // 8)))\n"
            "exif = Image.Exif()\n"
            "o = " + std::to_string(orientation) + "\n"
            "if o: exif[0x0112] = o\n"
            "kind = 'PNG' if sys.argv[1].endswith('.png') else 'JPEG'\n"
            "img.save(sys.argv[1], kind, exif=exif.tobytes()) if o else img.save(sys.argv[1], kind)\n",
            HostPath("Home/" + name));
    }
    // "WxH FORMAT" of a picture file, as PIL reads it.
    std::string Read(const std::string& file) {
        return Pil("from PIL import Image\nimg = Image.open(sys.argv[1])\nprint('%dx%d %s' % (img.size + (img.format,)))\n",
                   file);
    }
    // The corner that is red, as PIL sees it: which corner the marked one became.
    std::string RedCorner(const std::string& file) {
        return Pil("from PIL import Image\nimg = Image.open(sys.argv[1]).convert('RGB')\nw, h = img.size\n"
                   "c = {'top-left': (2, 2), 'top-right': (w - 3, 2), 'bottom-left': (2, h - 3), "
                   "'bottom-right': (w - 3, h - 3)}\n"
                   "print(','.join(k for k, p in c.items() if img.getpixel(p)[0] > 180 and img.getpixel(p)[1] < 90))\n",
                   file);
    }
    std::string Pil(const std::string& script, const std::string& file) {
        std::string path = Root() + "/pil.py";
        qeltest::RunShell("cat > '" + path + "' <<'PY'\nimport sys\n" + script + "PY");
        return qeltest::RunShell("/usr/bin/python3 '" + path + "' '" + file + "' 2>&1");
    }
    void Write(ByteBuffer& bytes, const std::string& relative) {
        bytes.Rewind();
        ASSERT_EQ(FileManager::FileSave(String(("/" + relative).c_str()), bytes), E_SUCCESS);
    }
};

TEST_F(PicturePreparationTest, PicturesFitIntoTheUploadSizeWithTruncation) {
    const int cases[][4] = {
        {2000, 1000, 1024, 512}, {2000, 1600, 960, 768}, {1000, 1600, 480, 768}, {1025, 768, 1024, 767},
        {1024, 769, 1022, 768},  {4000, 3000, 1024, 768}, {1024, 768, 0, 0},     {3000, 4000, 576, 768},
    };
    for (const auto& c : cases) {
        Dimension out;
        FileManager::GetReSize(c[0], c[1], out);
        EXPECT_EQ(out, Dimension(c[2], c[3])) << c[0] << "x" << c[1];
    }
    Dimension box;
    FileManager::GetReSize(400, 100, 200, 200, box);
    EXPECT_EQ(box, Dimension(200, 50));
    FileManager::GetReSize(100, 400, 200, 200, box);
    EXPECT_EQ(box, Dimension(50, 200));
}

TEST_F(PicturePreparationTest, LargePicturesAreShrunkOrReEncodedAsJpeg) {
    Picture("fit.jpg", 1024, 768);
    Picture("wide.png", 2000, 1000);
    Picture("small.png", 200, 100);
    ByteBuffer out;
    bool changed = true;
    // Fits and small enough: sent as it is.
    ASSERT_EQ(FileManager::PrepareForUpload(900 * 1024, String("/Home/fit.jpg"), out, changed), E_SUCCESS);
    EXPECT_FALSE(changed);
    ASSERT_EQ(FileManager::PrepareForUpload(2 * 1024 * 1024, String("/Home/small.png"), out, changed), E_SUCCESS);
    ASSERT_TRUE(changed);   // over 1 MB: re-encoded at the same size
    Write(out, "Home/small.out");
    EXPECT_EQ(Read(HostPath("Home/small.out")), "200x100 JPEG");
    ByteBuffer again;
    ASSERT_EQ(FileManager::PrepareForUpload(1200 * 1024, String("/Home/fit.jpg"), again, changed), E_SUCCESS);
    ASSERT_TRUE(changed);
    Write(again, "Home/fit.out");
    EXPECT_EQ(Read(HostPath("Home/fit.out")), "1024x768 JPEG");
    ByteBuffer wide;
    ASSERT_EQ(FileManager::PrepareForUpload(100, String("/Home/wide.png"), wide, changed), E_SUCCESS);
    ASSERT_TRUE(changed);
    Write(wide, "Home/wide.out");
    EXPECT_EQ(Read(HostPath("Home/wide.out")), "1024x512 JPEG");
    // Neither a picture nor a file.
    EXPECT_NE(FileManager::PrepareForUpload(100, String("/Home/none.jpg"), wide, changed), E_SUCCESS);
    EXPECT_NE(FileManager::PrepareForUpload(100, String("/Home/a.txt"), wide, changed), E_SUCCESS);
}

TEST_F(PicturePreparationTest, PhotosAreShrunkAsWellAsPilShrinksThem) {
    // Photos of fine white stripes (a shrink that samples rather than
    // averages shows them as bands: 29-32 dB here, against 33-43 dB for one
    // that averages) at sizes that decode reduced and that do not, odd
    // sizes, turned ones and one already small enough. Each result is held
    // against PIL's own box shrink of the upright photo into the same size.
    struct Case {
        const char* name;
        int width, height, orientation;
        const char* size;   // as PIL reads the result; empty: sent as it is
    };
    const Case cases[] = {
        {"quarter.jpg", 4000, 3000, 0, "1024x768 JPEG"},   // decoded at half, then shrunk
        {"half.jpg", 2048, 1536, 0, "1024x768 JPEG"},      // decoded at half: the size itself
        {"most.jpg", 1600, 1200, 0, "1024x768 JPEG"},      // too little to decode reduced
        {"odd.jpg", 3001, 2003, 0, "1024x683 JPEG"},
        {"tall.jpg", 1001, 3999, 0, "192x768 JPEG"},
        {"right.jpg", 4000, 3000, 6, "768x1024 JPEG"},
        {"left.jpg", 3000, 4000, 8, "768x576 JPEG"},
        {"fits.jpg", 800, 600, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pil("from PIL import Image, ImageDraw\n"
            "w, h, o = " + std::to_string(c.width) + ", " + std::to_string(c.height) + ", " +
                std::to_string(c.orientation) + "\n"
            "img = Image.linear_gradient('L').resize((w, h)).convert('RGB')\n"
            "d = ImageDraw.Draw(img)\n"
            "for x in range(0, w // 2, 16): d.rectangle((x, h // 2, x + 7, h - 1), fill=(255, 255, 255))\n"
            "img.paste((255, 0, 0), (0, 0, w // 8, h // 8))\n"
            "exif = Image.Exif()\n"
            "if o: exif[0x0112] = o\n"
            "img.save(sys.argv[1], 'JPEG', quality=95, exif=exif.tobytes())\n",
            HostPath(std::string("Home/") + c.name));
        ByteBuffer out;
        bool changed = false;
        ASSERT_EQ(FileManager::PrepareForUpload(100, String((std::string("/Home/") + c.name).c_str()), out, changed),
                  E_SUCCESS);
        EXPECT_EQ(changed, *c.size != 0);
        if (!changed) continue;
        Write(out, "Home/out.jpg");
        EXPECT_EQ(Read(HostPath("Home/out.jpg")), c.size);
        // Peak signal to noise against PIL's shrink of the upright photo
        // (written as ref.png), and the mark in the same corner.
        const std::string psnr = Pil(
            "from PIL import Image, ImageOps, ImageChops, ImageStat\nimport math\n"
            "ours = Image.open(sys.argv[1]).convert('RGB')\n"
            "ref = ImageOps.exif_transpose(Image.open(sys.argv[1].replace('out.jpg', '" + std::string(c.name) +
                "'))).convert('RGB').resize(ours.size, Image.BOX)\n"
            "ref.save(sys.argv[1].replace('out.jpg', 'ref.png'))\n"
            "mse = sum(v * v for v in ImageStat.Stat(ImageChops.difference(ours, ref)).rms) / 3\n"
            "db = 99 if mse == 0 else 10 * math.log10(255 * 255 / mse)\n"
            "print('good' if db >= 32 else 'poor %.1f dB' % db)\n",
            HostPath("Home/out.jpg"));
        EXPECT_EQ(RedCorner(HostPath("Home/out.jpg")), RedCorner(HostPath("Home/ref.png")));
        EXPECT_NE(RedCorner(HostPath("Home/out.jpg")), "");
        EXPECT_EQ(psnr, "good");
    }
}

TEST_F(PicturePreparationTest, PhotosAreTurnedUprightByTheirOrientation) {
    // Orientation 6: the stored picture is shown turned a quarter clockwise.
    Picture("portrait.jpg", 3000, 4000, 6);
    Picture("mirrored.jpg", 1600, 1200, 2);
    Qel::Media::ImageRotationType rotation = Qel::Media::IMAGE_ROTATION_180;
    ASSERT_EQ(FileUtil::GetExifOrientation(String("/Home/mirrored.jpg"), rotation), E_SUCCESS);
    EXPECT_EQ(rotation, Qel::Media::IMAGE_ROTATION_0);
    const int table[][2] = {{1, 0}, {2, 0}, {3, 2}, {4, 0}, {5, 0}, {6, 1}, {7, 0}, {8, 3}};
    for (const auto& t : table) EXPECT_EQ(FileUtil::RotationOf(t[0]), t[1]) << t[0];

    ByteBuffer out;
    bool changed = false;
    ASSERT_EQ(FileManager::PrepareForUpload(100, String("/Home/portrait.jpg"), out, changed), E_SUCCESS);
    ASSERT_TRUE(changed);
    Write(out, "Home/portrait.out");
    EXPECT_EQ(Read(HostPath("Home/portrait.out")), "768x576 JPEG");
    EXPECT_EQ(RedCorner(HostPath("Home/portrait.out")), "top-right");
    ASSERT_EQ(FileManager::PrepareForUpload(100, String("/Home/mirrored.jpg"), out, changed), E_SUCCESS);
    Write(out, "Home/mirrored.out");
    EXPECT_EQ(Read(HostPath("Home/mirrored.out")), "1024x768 JPEG");

    // The viewer's decoding turned the same way.
    Picture("turn.png", 40, 20);
    Qel::Graphics::Bitmap turned;
    ASSERT_EQ(FileUtil::RotateN(String("/Home/turn.png"), turned, Qel::Media::IMAGE_ROTATION_90), E_SUCCESS);
    EXPECT_EQ(turned.GetWidth(), 20);
    EXPECT_EQ(turned.GetHeight(), 40);
    EXPECT_NE(FileUtil::RotateN(String("/Home/turn.bmp"), turned, Qel::Media::IMAGE_ROTATION_90), E_SUCCESS);
}

TEST_F(PicturePreparationTest, SmallThumbnailsAreEnlargedAndCopiesShrunk) {
    Picture("thin.jpg", 20, 100);
    Picture("square.jpg", 30, 30);
    ASSERT_EQ(FileManager::DownLoadThumbnailImageSizeTest(String("/Home/thin.jpg")), E_SUCCESS);
    EXPECT_EQ(Read(HostPath("Home/thin.jpg")), "30x100 JPEG");
    std::string before = qeltest::RunShell("md5sum < '" + HostPath("Home/square.jpg") + "'");
    ASSERT_EQ(FileManager::DownLoadThumbnailImageSizeTest(String("/Home/square.jpg")), E_SUCCESS);
    EXPECT_EQ(qeltest::RunShell("md5sum < '" + HostPath("Home/square.jpg") + "'"), before);
    qeltest::RunShell("printf 'not a picture' > '" + HostPath("Home/broken.jpg") + "'");
    EXPECT_NE(FileManager::DownLoadThumbnailImageSizeTest(String("/Home/broken.jpg")), E_SUCCESS);
    EXPECT_EQ(qeltest::RunShell("cat '" + HostPath("Home/broken.jpg") + "'"), "not a picture");

    Picture("big.png", 800, 400);
    ASSERT_EQ(FileManager::ImageReSizeAndSave(200, 200, String("/Home/big.png"), String("/Home/big.out")), E_SUCCESS);
    EXPECT_EQ(Read(HostPath("Home/big.out")), "200x100 JPEG");
    ASSERT_EQ(FileManager::ImageReSizeAndSave(2000, 2000, String("/Home/big.png"), String("/Home/none.out")),
              E_SUCCESS);
    EXPECT_EQ(qeltest::RunShell("test -e '" + HostPath("Home/none.out") + "' || echo absent"), "absent");
}

}  // namespace
