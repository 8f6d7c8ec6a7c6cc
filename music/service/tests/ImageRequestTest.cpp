/*
 * Checks how pictures reach ResManager's bitmaps: downloaded by request, decoded from a packaged
 * resource list, or taken from artwork inside a local track. Bitmaps are looked up by a string id,
 * and the tests read sizes, single pixels and memory totals to see what was kept, scaled or
 * dropped. ResManager is a singleton shared by the tests that use it, so each of those calls
 * Create before touching ms_this and Destroy at its end. The request test goes the whole way, from
 * a local file server through RequestManager into that cache and onto an Album's id fields.
 */
#include <gtest/gtest.h>

#include "DownloadServer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Media/Image.h"
#include "RequestHarness.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ImageRequest.h"
#include "resource/ResManager.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;

namespace {

// Paints a canvas in one colour and builds the bitmap from it. The caller owns the result: the
// tests either hand it to SetNetBitmap, which takes it over, or hold it in a unique_ptr.
Bitmap* Plain(int w, int h, Color color) {
    Qel::Graphics::Canvas c;
    c.Construct(Qel::Graphics::Rectangle(0, 0, w, h));
    c.FillRectangle(color, Qel::Graphics::Rectangle(0, 0, w, h));
    auto* b = new Bitmap;
    b->Construct(c, Qel::Graphics::Rectangle(0, 0, w, h));
    return b;
}

// Draws the bitmap at the origin of a canvas of its own size, so canvas and bitmap coordinates
// agree. The point has to lie inside the bitmap, because the result of GetPixel is not checked.
Color PixelAt(const Bitmap& b, int x, int y) {
    Qel::Graphics::Canvas c;
    c.Construct(Qel::Graphics::Rectangle(0, 0, b.GetWidth(), b.GetHeight()));
    c.DrawBitmap(Qel::Graphics::Point(0, 0), b);
    Color color;
    c.GetPixel(Qel::Graphics::Point(x, y), color);
    return color;
}

class ImageRequestTest : public sonaratest::RequestTest {};
class ResourceGroupTest : public qeltest::HostRootTest {};

}  // namespace

TEST(ImageFormatTest, FormatComesFromTheAddress) {
    // The last extension of the path decides, whatever its case: a.png/b.jpg is a JPG although
    // .png comes first, and the query after a.gif is ignored. An extension that is not supported
    // gives IMG_FORMAT_NONE.
    struct Case { const char* url; int format; } cases[] = {
        {"http://x/a_50.JPG", Qel::Media::IMG_FORMAT_JPG}, {"http://x/a.png/b.jpg", Qel::Media::IMG_FORMAT_JPG},
        {"http://x/a.gif?x=1", Qel::Media::IMG_FORMAT_GIF}, {"http://x/a.bmp", Qel::Media::IMG_FORMAT_BMP},
        {"http://x/a.webp", Qel::Media::IMG_FORMAT_NONE}};
    for (const Case& c : cases) EXPECT_EQ(ImageRequest::GetBitmapFormat(c.url), c.format) << c.url;
}

TEST(ResManagerTest, CacheKeepsWhatTheScreenUses) {
    ASSERT_TRUE(ResManager::Create());
    ResManager& r = *ResManager::ms_this;
    EXPECT_EQ(ResManager::GenerateNetBitmapID(ImageType(3), "http://x/a.jpg"), String("NetImage_3_http://x/a.jpg"));
    // The first bitmap under an id stays. The second call also returns true but its bitmap is
    // dropped, so memory counts 10 * 10 * 4 = 400 bytes and not the 1600 of the 20x20 one.
    EXPECT_TRUE(r.SetNetBitmap("a", Plain(10, 10, Color(255, 0, 0))));
    EXPECT_TRUE(r.SetNetBitmap("a", Plain(20, 20, Color(0, 255, 0))));   // the second one is deleted
    EXPECT_EQ(r.GetNetImageMemory(), 10 * 10 * 4);
    EXPECT_EQ(r.GetNetBitmap("a")->GetWidth(), 10);
    EXPECT_EQ(r.GetNetBitmap("missing"), nullptr);
    r.SetNetBitmap("b", Plain(10, 10, Color(0, 0, 255)));
    // Starts a new round of use. Reading an id marks it as used in this round, so the lookup of a
    // must come between this call and RemoveNetBitmap(false), which frees what was not read: b
    // goes and a stays.
    r.UpdateNetBitmapRefStatus();   // a new screen
    r.GetNetBitmap("a");            // which reads a
    r.RemoveNetBitmap(false);
    EXPECT_NE(r.GetNetBitmap("a"), nullptr);
    EXPECT_EQ(r.GetNetBitmap("b"), nullptr);
    EXPECT_EQ(r.GetNetImageMemory(), 400);
    // With true even a bitmap read in this round is freed, which brings the total back to 0.
    r.RemoveNetBitmap(true);
    EXPECT_EQ(r.GetNetImageMemory(), 0);

    std::unique_ptr<Bitmap> wide(Plain(200, 100, Color(255, 255, 255)));
    // Keeping its proportions, the 200x100 picture shrinks by half to 100x50 and is centred in the
    // 100x100 result. It covers rows 25 to 74, so rows 10 and 80 show the black fill and row 50
    // the white picture.
    std::unique_ptr<Bitmap> fitted(r.CreateResizedBitmap(wide.get(), 100, 100, true, true, Color(0, 0, 0)));
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->GetWidth(), 100);
    EXPECT_EQ(fitted->GetHeight(), 100);
    EXPECT_EQ(PixelAt(*fitted, 50, 10).GetRed(), 0) << "black above the picture";
    EXPECT_EQ(PixelAt(*fitted, 50, 50).GetRed(), 255);
    EXPECT_EQ(PixelAt(*fitted, 50, 80).GetRed(), 0) << "black below";
    ResManager::Destroy();
}

TEST_F(ResourceGroupTest, GroupsLoadAndPicturesDecodeOnFirstUse) {
    ASSERT_TRUE(ResManager::Create());
    ResManager& r = *ResManager::ms_this;
    r.SetReadyToLoad(RES_GROUP_PLAYER);
    EXPECT_FALSE(r.Load()) << "no resource list yet";
    std::unique_ptr<Bitmap> picture(Plain(8, 6, Color(1, 2, 3)));
    Qel::Media::Image codec;
    ASSERT_EQ(codec.Construct(), E_SUCCESS);
    // An empty file that the list below names as RES_BROKEN: the entry exists, but there is
    // nothing to decode.
    WriteFile("Res/x", "");
    ASSERT_EQ(codec.EncodeToFile(*picture, Qel::Media::IMG_FORMAT_PNG, "/Home/pop.png", true), E_SUCCESS);
    qeltest::RunShell("mv " + HostPath("Home/pop.png") + " " + HostPath("Res/pop.png"));
    // Element names under a group's Image section become resource ids, and their text is the path.
    // RES_NO sits under Other, which is not read for pictures, so it gets no entry.
    WriteFile("Res/resource.xml", "<Resource><Common><Image><RES_CATEGORIES_IMAGE_GENRE_POP>/Res/pop.png"
                                  "</RES_CATEGORIES_IMAGE_GENRE_POP><RES_BROKEN>/Res/x</RES_BROKEN></Image>"
                                  "<Other><RES_NO>/Res/pop.png</RES_NO></Other></Common></Resource>");
    // Load succeeds although the requested Player group is not in the list, so success does not
    // mean that a given group is there; IsLoaded tells that. Common is loaded without being asked
    // for here.
    EXPECT_TRUE(r.Load());
    EXPECT_TRUE(r.IsLoaded(RES_GROUP_COMMON));
    EXPECT_FALSE(r.IsLoaded(RES_GROUP_PLAYER)) << "the list has no Player group";
    Bitmap* pop = r.GetGenreBitmap(GENRE_POP);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->GetWidth(), 8);
    // The same pointer comes back from the genre, packaged and net lookups, so callers share one
    // bitmap and must not delete it.
    EXPECT_EQ(r.GetBitmap("RES_CATEGORIES_IMAGE_GENRE_POP"), pop) << "decoded once";
    EXPECT_EQ(r.GetNetBitmap("RES_CATEGORIES_IMAGE_GENRE_POP"), pop) << "a packaged id is found too";
    EXPECT_EQ(r.GetBitmap("RES_BROKEN"), nullptr);
    EXPECT_EQ(r.GetResourceInfo("RES_NO"), nullptr);
    // A genre value without a picture gives null, as a file that cannot be decoded does.
    EXPECT_EQ(r.GetGenreBitmap(GenreType(40)), nullptr);
    // Removal takes two steps: this marks the group, and Remove then unloads it together with its
    // resource entries.
    r.SetReadyToRemove(RES_GROUP_COMMON);
    r.Remove();
    EXPECT_FALSE(r.IsLoaded(RES_GROUP_COMMON));
    EXPECT_EQ(r.GetResourceInfo("RES_CATEGORIES_IMAGE_GENRE_POP"), nullptr);
    ResManager::Destroy();
}

TEST_F(ImageRequestTest, PicturesAreCachedScaledAndRecorded) {
    std::unique_ptr<Bitmap> cover(Plain(350, 350, Color(200, 10, 10)));
    Qel::Media::Image codec;
    ASSERT_EQ(codec.Construct(), E_SUCCESS);
    WriteFile("Home/served/broken.jpg", "not a picture at all");
    ASSERT_EQ(codec.EncodeToFile(*cover, Qel::Media::IMG_FORMAT_JPG, "/Home/served/cover_50.jpg", true), E_SUCCESS);
    // Real JPEG data under a name without an extension. It is refused further down because the
    // format is taken from the address and not from the content.
    ASSERT_EQ(codec.EncodeToFile(*cover, Qel::Media::IMG_FORMAT_JPG, "/Home/served/cover_plain", true), E_SUCCESS);
    sonaratest::DownloadServer files(HostPath("Home/served"));
    ASSERT_TRUE(files.Started());
    Run({REQUEST_TYPE_IMAGE}, [&] {
        ASSERT_TRUE(ResManager::Create());
        auto* album = new Album;
        album->m_strID = "7001";
        DataManager::ms_this->AddAlbum(album);
        RequestManager& m = *RequestManager::ms_this;
        String url(files.Url("/image/cover_50.jpg").c_str());
        // Counts the outcomes before asking, since an answer from memory may arrive very quickly.
        // Waiting for one more than that count makes Last the outcome of this request and not of
        // an earlier one.
        auto ask = [&](ImageType type, const String& u) {
            size_t before = recorder.outcomes.size();
            EXPECT_TRUE(m.RequestImage(type, "7001", u, 0, false, false, -1, -1, false));
            EXPECT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1));
            return recorder.Last();
        };
        EXPECT_EQ(ask(ImageType(3), url).what, "done");
        // The id holds the type as well as the address, so one address asked for as type 3 and as
        // type 1 makes two cache entries, and two downloads. Type 3 is scaled up from 350 to 480,
        // while type 1 comes out 350 wide.
        String id = ResManager::GenerateNetBitmapID(ImageType(3), url);
        EXPECT_EQ(album->m_strLargeBitmapID, id);
        Bitmap* large = ResManager::ms_this->GetNetBitmap(id);
        ASSERT_NE(large, nullptr);
        EXPECT_EQ(large->GetWidth(), 480);
        EXPECT_EQ(ask(ImageType(1), url).what, "done");
        EXPECT_EQ(ResManager::ms_this->GetNetBitmap(album->m_strSmallBitmapID)->GetWidth(), 350);
        // Cleared so that the next check proves that an answer from the cache also writes the id
        // into the album.
        album->m_strLargeBitmapID = "";
        EXPECT_EQ(ask(ImageType(3), url).what, "done");   // from the memory cache
        EXPECT_EQ(album->m_strLargeBitmapID, id);
        // Two ways to the same error: here the extension is accepted but the data does not decode,
        // and on the next line the data is good but the address names no format.
        EXPECT_EQ(ask(ImageType(2), String(files.Url("/image/broken.jpg").c_str())).error, REQUEST_ERROR_IMAGE_FORMAT);
        EXPECT_EQ(ask(ImageType(2), String(files.Url("/image/cover_plain").c_str())).error, REQUEST_ERROR_IMAGE_FORMAT);
        size_t before = recorder.outcomes.size();
        // Either return value is accepted; what counts is that an outcome still follows, so that a
        // listener is not left waiting.
        EXPECT_TRUE(m.RequestImage(ImageType(1), "7001", "", 0, false, false, -1, -1, false) || true);
        EXPECT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1)) << "an empty address ends at once";
        ResManager::Destroy();
    });
    std::string all = files.Requests();
    int hits = 0;
    // Counts the downloads in the server's request log: one for type 3 and one for type 1. A third
    // would mean that the repeated type 3 request had missed the cache.
    for (size_t at = all.find("cover_50.jpg"); at != std::string::npos; at = all.find("cover_50.jpg", at + 1)) ++hits;
    EXPECT_EQ(hits, 2) << "the third request was answered from memory";
}

TEST_F(ResourceGroupTest, RotationAndLocalArtwork) {
    ASSERT_TRUE(ResManager::Create());
    ResManager& r = *ResManager::ms_this;
    std::unique_ptr<Bitmap> pair(r.CreateEmptyBitmap(2, 1, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(pair, nullptr);
    pair->SetPixel(0, 0, Color(255, 0, 0));
    pair->SetPixel(1, 0, Color(0, 0, 255));
    // Red starts on the left and blue on the right, and blue has a red part of 0, so one pixel
    // shows where red went. Orientations 5 to 8 swap the sides, making the 2x1 pair 1 wide: 6 puts
    // red on top at (0, 0), 8 puts it at the bottom at (0, 1).
    struct Case { int orientation; int width; int redX, redY; } cases[] = {
        {2, 2, 1, 0}, {3, 2, 1, 0}, {4, 2, 0, 0}, {5, 1, 0, 0}, {6, 1, 0, 0}, {7, 1, 0, 1}, {8, 1, 0, 1}};
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> turned(r.CreateRotatedBitmap(pair.get(), c.orientation));
        ASSERT_NE(turned, nullptr) << c.orientation;
        EXPECT_EQ(turned->GetWidth(), c.width) << c.orientation;
        Color red;
        turned->GetPixel(c.redX, c.redY, red);
        EXPECT_EQ(red.GetRed(), 255) << c.orientation;
    }
    // Orientation 1 needs no turn and gives null instead of a copy, so a caller has to go on using
    // its source bitmap.
    EXPECT_EQ(r.CreateRotatedBitmap(pair.get(), 1), nullptr);
    EXPECT_EQ(r.CreateEmptyBitmap(2, 2, Qel::Graphics::BitmapPixelFormat(7)), nullptr);

    // A track with embedded artwork, made by ffmpeg.
    std::string media = HostPath("Media/Sounds");
    // The commands are chained with &&, so "made" is printed only if both ffmpeg runs succeed; a
    // missing ffmpeg or encoder stops the test here.
    ASSERT_EQ(qeltest::RunShell("ffmpeg -loglevel error -y -f lavfi -i color=red:s=120x80 -frames:v 1 " + media +
                                "/cover.jpg && ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440 -i " + media +
                                "/cover.jpg -t 1 -map 0:a -map 1:v -c:a libmp3lame -c:v mjpeg -disposition:v "
                                "attached_pic -id3v2_version 3 " + media + "/art.mp3 && echo made"),
              "made");
    // Local artwork is cached under the same kind of id as a download, with the file path in place
    // of the address. The 120 wide cover becomes 480 wide for type 11 and 96 for type 10.
    String id = r.LoadLocalBitmap(ImageType(11), "/Media/Sounds/art.mp3");
    EXPECT_EQ(id, String("NetImage_11_/Media/Sounds/art.mp3"));
    ASSERT_NE(r.GetNetBitmap(id), nullptr);
    EXPECT_EQ(r.GetNetBitmap(id)->GetWidth(), 480);
    EXPECT_EQ(r.LoadLocalBitmap(ImageType(10), "/Media/Sounds/art.mp3"), String("NetImage_10_/Media/Sounds/art.mp3"));
    EXPECT_EQ(r.GetNetBitmap("NetImage_10_/Media/Sounds/art.mp3")->GetWidth(), 96);
    // An empty id is the sign of failure, both for a type that local loading does not serve and
    // for a track that does not exist.
    EXPECT_TRUE(r.LoadLocalBitmap(ImageType(3), "/Media/Sounds/art.mp3").IsEmpty());
    EXPECT_TRUE(r.LoadLocalBitmap(ImageType(11), "/Media/Sounds/none.mp3").IsEmpty());
    ResManager::Destroy();
}
