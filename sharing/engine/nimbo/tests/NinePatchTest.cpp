// Nine-patch bitmaps of the resource cache: a picture (written as PNG with
// python3's zlib) stretched to a size, the rectangle's position ignored,
// and a blank bitmap of the size when the resource is missing.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Rectangle.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Nimbo::Util::CSmartImageResource;

namespace {

// 0xAARRGGBB of a bitmap pixel, read through a canvas.
unsigned Pixel(const Qel::Graphics::Bitmap& bitmap, int x, int y)
{
    Qel::Graphics::Canvas canvas;
    canvas.Construct(Qel::Graphics::Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    canvas.DrawBitmap(Qel::Graphics::Point(0, 0), bitmap);
    return canvas.GetRawPixel(x, y);
}

}  // namespace

TEST_F(PelagoTest, NinePatchedBitmapsTakeTheSize)
{
    std::string png = HostPath("Res/red.png");
    WriteFile("Res/.keep", "");
    qeltest::RunShell("/usr/bin/python3 -c 'import sys,zlib,struct\n"
                      "def c(k,d): return struct.pack(\">I\",len(d))+k+d+struct.pack(\">I\",zlib.crc32(k+d))\n"
                      "raw=b\"\".join(b\"\\0\"+b\"\\xff\\0\\0\\xff\"*6 for _ in range(6))\n"
                      "open(sys.argv[1],\"wb\").write(b\"\\x89PNG\\r\\n\\x1a\\n\"+c(b\"IHDR\",struct.pack(\">IIBBBBB\",6,6,8,6,0,0,0))"
                      "+c(b\"IDAT\",zlib.compress(raw))+c(b\"IEND\",b\"\"))' '" + png + "'");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain&) {
        CSmartImageResource& cache = *CSmartImageResource::GetInstance();
        std::unique_ptr<Qel::Graphics::Bitmap> wide(
            cache.GetNinePatchedBitmapN(String(L"red.png"), Qel::Graphics::Rectangle(50, 70, 40, 12)));
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->GetWidth(), 40);
        EXPECT_EQ(wide->GetHeight(), 12);
        EXPECT_EQ(Pixel(*wide, 20, 6), 0xFFFF0000u);
        EXPECT_EQ(Pixel(*wide, 39, 11), 0xFFFF0000u);
        std::unique_ptr<Qel::Graphics::Bitmap> missing(
            cache.GetNinePatchedBitmapN(String(L"no_such.png"), Qel::Graphics::Dimension(8, 4)));
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->GetWidth(), 8);
        EXPECT_EQ(missing->GetHeight(), 4);
    }), E_SUCCESS);
}
