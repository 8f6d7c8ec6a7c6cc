#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Media/Image.h"
#include "MediaTestRoot.h"
#include "QelPeer/HttpPeer.h"

using namespace Qel::Media;
using Qel::Base::String;
using Qel::Graphics::Bitmap;

namespace {

class Answer : public IImageDecodeUrlEventListener {
public:
    void OnImageDecodeUrlReceived(Qel::Base::RequestId reqId, Bitmap* pBitmap, result r, const String errorCode,
                                  const String errorMessage) override {
        id = reqId;
        bitmap.reset(pBitmap);
        outcome = r;
        code = errorCode;
        calls++;
    }
    Qel::Base::RequestId id = -1;
    std::unique_ptr<Bitmap> bitmap;
    result outcome = E_SUCCESS;
    String code;
    int calls = 0;
};

class ImageDecodeUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop.BindToCurrentThread();
        std::ifstream in(MediaTest::FixtureDir() / "rgba-4x3.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        server.Route("/photo.png", QelPeer::Text(200, png, {{"Content-Type", "image/png"}}));
        server.Route("/page", QelPeer::Text(200, "<html>no picture</html>"));
        server.Route("/slow.png", QelPeer::Slow(std::chrono::milliseconds(3000), QelPeer::Text(200, png)));
        server.Start();
        ASSERT_EQ(E_SUCCESS, image.Construct());
    }
    // Asks for the URL and runs the loop until the answer comes.
    void Fetch(const std::string& url, long timeoutMs) {
        Qel::Base::RequestId id = -1;
        ASSERT_EQ(E_SUCCESS, image.DecodeUrl(String(url.c_str()), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 80, 80,
                                             id, answer, timeoutMs));
        ASSERT_TRUE(loop.RunUntil([this] { return answer.calls > 0; }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(id, answer.id);
        EXPECT_EQ(1, answer.calls);
    }

    Qel::Host::EventLoop loop;
    QelPeer::HttpServer server;
    Image image;
    Answer answer;
};

}  // namespace

TEST_F(ImageDecodeUrlTest, DownloadsAndScalesThePicture) {
    Fetch(server.Url("/photo.png"), 30000);
    EXPECT_EQ(E_SUCCESS, answer.outcome);
    ASSERT_NE(nullptr, answer.bitmap);
    EXPECT_EQ(80, answer.bitmap->GetWidth());   // 4 x 3 fitted into 80 x 80
    EXPECT_EQ(60, answer.bitmap->GetHeight());
}

TEST_F(ImageDecodeUrlTest, ReportsFailuresWithoutABitmap) {
    struct Case {
        const char* path;
        long timeoutMs;
        result expected;
    } cases[] = {
        {"/missing.png", 30000, E_SERVER},
        {"/page", 30000, E_INVALID_FORMAT},
        {"/slow.png", 200, E_TIMEOUT},
    };
    for (const Case& c : cases) {
        answer.calls = 0;
        Fetch(server.Url(c.path), c.timeoutMs);
        EXPECT_EQ(c.expected, answer.outcome) << c.path;
        EXPECT_EQ(nullptr, answer.bitmap) << c.path;
    }
}

TEST_F(ImageDecodeUrlTest, RefusesOtherSchemesAndUnconstructedImages) {
    Qel::Base::RequestId id = -1;
    EXPECT_EQ(E_INVALID_ARG, image.DecodeUrl(String("file:///etc/passwd"), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 0,
                                             0, id, answer, 1000));
    Image unconstructed;
    EXPECT_EQ(E_INVALID_STATE, unconstructed.DecodeUrl(String(server.Url("/photo.png").c_str()),
                                                       Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 0, 0, id, answer, 1000));
    EXPECT_EQ(0, answer.calls);
}

TEST_F(ImageDecodeUrlTest, DeletingTheImageDropsAnAnswerOnTheWay) {
    auto doomed = std::make_unique<Image>();
    ASSERT_EQ(E_SUCCESS, doomed->Construct());
    Qel::Base::RequestId id = -1;
    ASSERT_EQ(E_SUCCESS, doomed->DecodeUrl(String(server.Url("/photo.png").c_str()),
                                           Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 0, 0, id, answer, 30000));
    doomed.reset();
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::milliseconds(20000)));
    // The answer would arrive within this wait; it must not reach the listener.
    loop.RunUntil([this] { return answer.calls > 0; }, std::chrono::milliseconds(1000));
    EXPECT_EQ(0, answer.calls);
}
