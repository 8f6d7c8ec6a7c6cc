// The chat room's media side: thumbnails of sent pictures (upright, longer
// side 100, PNG for PNG and GIF, made unique), the kinds of files by name,
// the store released on request, and the phone's applications it starts.
#include <string>

#include "ChatMeidaManager.h"
#include "ChatScreenFixture.h"
#include "FileManager.h"
#include "Qel/Graphics/Bitmap.h"

using Qel::Base::String;

namespace {

class ChatMeidaManagerTest : public chatscreen::ChatScreenTest {
protected:
    // The ending picks the format: png, gif, and JPEG for the rest. An orientation other than 0 is
    // written as an EXIF tag, and into JPEG files only.
    void Picture(const std::string& name, int width, int height, int orientation = 0) {
        std::string file = HostPath("Home/" + name);
        qeltest::RunShell("mkdir -p '" + HostPath("Home") + "' && /usr/bin/python3 -c '"
                          "import sys\nfrom PIL import Image\n"
                          "img = Image.new(\"RGB\", (" + std::to_string(width) + ", " + std::to_string(height) +
                          "), (20, 120, 200))\n"
                          "exif = Image.Exif()\n"
                          "if " + std::to_string(orientation) + ": exif[0x0112] = " + std::to_string(orientation) +
                          "\nkind = {\"png\": \"PNG\", \"gif\": \"GIF\"}.get(sys.argv[1].rsplit(\".\", 1)[1], \"JPEG\")\n"
                          "img.save(sys.argv[1], kind, exif=exif.tobytes()) if kind == \"JPEG\" else img.save(sys.argv[1], kind)' '" +
                          file + "'");
    }
    // Gives, for example, "75x100 JPEG". The leading slash is cut off before HostPath, and
    // Python's errors are part of the output, so an unreadable file fails the comparison with its
    // reason.
    std::string Read(const std::string& path) {
        return qeltest::RunShell("/usr/bin/python3 -c 'import sys\nfrom PIL import Image\n"
                                 "i = Image.open(sys.argv[1]); print(\"%dx%d %s\" % (i.size + (i.format,)))' '" +
                                 HostPath(path.substr(1)) + "' 2>&1");
    }
};

TEST_F(ChatMeidaManagerTest, ThumbnailsOfSentPicturesAreUprightAndSmall) {
    // EXIF orientation 6 means the picture is shown turned by 90 degrees, so 640x480 stands
    // upright as 480x640. With the longer side at 100 the width is 480 * 100 / 640 = 75.
    Picture("photo.jpg", 640, 480, 6);
    Picture("small.png", 50, 80);
    Picture("a.gif", 300, 150);
    Run(false, [&](DbManager*) {
        qeltest::ManualClock clock;
        // The tick count becomes the prefix of a second thumbnail of the same name, so it is fixed
        // to make "4242_photo.jpg" predictable.
        clock.SetTicks(4242);
        ChatMeidaManager media;
        String first = media.GetThumbnailImage(String("/Home/photo.jpg"), 12);
        EXPECT_EQ(first.ToUtf8(), "/Home/Share/Media/12/Images/Thumbnail/photo.jpg");
        EXPECT_EQ(Read(first.ToUtf8()), "75x100 JPEG");
        String again = media.GetThumbnailImage(String("/Home/photo.jpg"), 12);
        EXPECT_EQ(again.ToUtf8(), "/Home/Share/Media/12/Images/Thumbnail/4242_photo.jpg");
        String small = media.GetThumbnailImage(String("/Home/small.png"), 12);
        // Both sides are below 100 already, and the picture is not enlarged.
        EXPECT_EQ(Read(small.ToUtf8()), "50x80 PNG");
        String gif = media.GetThumbnailImage(String("/Home/a.gif"), 12);
        EXPECT_EQ(gif.ToUtf8(), "/Home/Share/Media/12/Images/Thumbnail/a.png");
        EXPECT_EQ(Read(gif.ToUtf8()), "100x50 PNG");
        // A missing source gives an empty path, not a thumbnail.
        EXPECT_EQ(media.GetThumbnailImage(String("/Home/none.jpg"), 12).ToUtf8(), "");
        // Removes the second copy alone; the first is still needed for the display check below.
        media.DeleteThumbnail(again);
        EXPECT_FALSE(ChatMeidaManager::CheckFileExist(again));
        std::unique_ptr<Qel::Graphics::Bitmap> shown(ChatMeidaManager::GetDisplayImgPathN(first));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetWidth(), 75);
        // An empty path still gives a bitmap, a substitute 96 wide, so the caller has something to
        // draw.
        std::unique_ptr<Qel::Graphics::Bitmap> fallback(ChatMeidaManager::GetDisplayImgPathN(String()));
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(fallback->GetWidth(), 96);
        // Releases the store, not the object: media stays usable, but an upload now returns -1 and
        // the media type is empty. With the store in place the same name gives "jpg", as the next
        // test shows.
        media.AutoDelete();
        EXPECT_EQ(media.GetInstance(), nullptr);
        EXPECT_EQ(media.UpLoadFile(1, String("/Home/photo.jpg"), 1, nullptr), -1);   // no store any more
        EXPECT_EQ(media.MediaTypeTest(String("/Home/photo.JPG")).ToUtf8(), "");
    });
}

TEST_F(ChatMeidaManagerTest, FileKindsAndTheApplicationsStarted) {
    // The ending decides for contacts and calendar files, in upper and lower case alike.
    const std::pair<const char*, int> kinds[] = {{"/a/b.VCF", 5}, {"/a/b.vcf", 5}, {"/a/b.ics", 4},
                                                 {"/a/b.VCS", 4}};
    for (const auto& [path, kind] : kinds) EXPECT_EQ(ChatMeidaManager::CheckFileAttribute(String(path)), kind) << path;
    Picture("k.png", 10, 10);   // other files by their content
    EXPECT_EQ(ChatMeidaManager::CheckFileAttribute(String("/Home/k.png")), 1);
    EXPECT_EQ(ChatMeidaManager::GetImageName(String("/Home/x/y.png")).ToUtf8(), "y.png");

    // Set up before the run, so that each start finds its provider. The browser is made to refuse,
    // and for the video none is registered.
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.MESSAGE"), String("qel.appcontrol.operation.EDIT"));
    providers.Silent(String("qel.appcontrol.IMAGE"), String("qel.appcontrol.operation.VIEW"));
    providers.Refuse(String("qel.appcontrol.provider.browser"), String("qel.appcontrol.operation.view"), E_FAILURE);
    Run(false, [&](DbManager*) {
        ChatMeidaManager media;
        EXPECT_EQ(media.MediaTypeTest(String("/Home/photo.JPG")).ToUtf8(), "jpg");
        media.MessageAppControlMMS(String("/Media/Images/p.jpg"), String("111;222"), 1);
        media.MessageAppControlSmsSample(String("hi there"), String("111"));
        media.AppControlImage(String("/Media/Images/p.jpg"));
        media.AppControlBrowser(String("http://parlo.example/"));   // refused: reported, nothing else
        media.MessageAppControlVideo(String("/Media/Videos/v.mp4"));   // no such application: nothing
        media.AutoDelete();
    });
    auto started = providers.Started();
    // The entries are read by index, in the order of the calls, so there must be three at least.
    ASSERT_GE(started.size(), 3u);
    auto args = [](const Qel::App::AppControlRequest& r) {
        std::string out;
        for (const String& a : r.arguments) out += (out.empty() ? "" : "|") + a.ToUtf8();
        return out;
    };
    EXPECT_EQ(args(started[0]), "type:MMS|subject:Parlo Message|to:111;222|attachImage:/Media/Images/p.jpg");
    EXPECT_EQ(args(started[1]), "type:SMS|text:hi there|to:111");
    EXPECT_EQ(args(started[2]), "type:image|path:/Media/Images/p.jpg");
}

}  // namespace
