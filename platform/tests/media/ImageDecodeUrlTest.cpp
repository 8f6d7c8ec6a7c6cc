/*
 * Downloads pictures through Image::DecodeUrl from a local HTTP or HTTPS peer and checks the
 * answer its listener gets. DecodeUrl hands back a request id, and the answer comes while the
 * event loop runs on the test's thread. A test therefore starts a request, runs the loop until the
 * listener's count rises, and then reads what the listener stored. The connection settings are
 * static and outlast a test, which is why the fixture resets them before and after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Media/Image.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/NetConnectionHost.h"
#include "MediaTestRoot.h"
#include "QelPeer/HttpPeer.h"

using namespace Qel::Media;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Net::NetConnectionHost;

namespace {

// Keeps the latest answer for the test to read. It owns the bitmap it is handed, so a later answer
// frees the one before, and it counts the calls so that a missing or a doubled answer shows.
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
    // Success is also the value before an answer, so this tells something once calls is above 0.
    result outcome = E_SUCCESS;
    String code;
    int calls = 0;
};

class ImageDecodeUrlTest : public qeltest::HostRootTest {
protected:
    // The order counts: the settings are reset before anything connects, the loop is bound to the
    // thread that will run it, and the picture is read before Serve puts it into the routes, which
    // would otherwise send an empty body.
    void SetUp() override {
        HostRootTest::SetUp();
        NetConnectionHost::Reset();
        loop.BindToCurrentThread();
        std::ifstream in(MediaTest::FixtureDir() / "rgba-4x3.png", std::ios::binary);
        png.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Serve(server);
        server.Start();
        ASSERT_EQ(E_SUCCESS, image.Construct());
    }
    void TearDown() override {
        NetConnectionHost::Reset();
        HostRootTest::TearDown();
    }
    // Gives a peer the standard routes, so that an HTTPS server started inside a test answers like
    // the fixture's plain one. The redirect is given the address of photoPath; that member is
    // declared before the server and so outlives it.
    void Serve(QelPeer::HttpServer& peer) {
        peer.Route("/photo.png", QelPeer::Text(200, png, {{"Content-Type", "image/png"}}));
        peer.Route("/moved.png", QelPeer::Redirect(302, &photoPath));
        peer.Route("/page", QelPeer::Text(200, "<html>no picture</html>"));
        // Three seconds late, far beyond the 200 ms that the timeout case allows.
        peer.Route("/slow.png", QelPeer::Slow(std::chrono::milliseconds(3000), QelPeer::Text(200, png)));
    }
    void ExpectThePicture() {
        EXPECT_EQ(E_SUCCESS, answer.outcome);
        ASSERT_NE(nullptr, answer.bitmap);
        EXPECT_EQ(80, answer.bitmap->GetWidth());   // 4 x 3 fitted into 80 x 80
        // The width sets the factor: 80 / 4 = 20, and 3 x 20 = 60.
        EXPECT_EQ(60, answer.bitmap->GetHeight());
    }
    // Asks for the URL and runs the loop until the answer comes.
    void Fetch(const std::string& url, long timeoutMs) {
        // Before a second fetch the caller has to set answer.calls back to 0, or the loop would
        // stop at once on the old answer.
        Qel::Base::RequestId id = -1;
        ASSERT_EQ(E_SUCCESS, image.DecodeUrl(String(url.c_str()), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 80, 80,
                                             id, answer, timeoutMs));
        // The bound is shorter than the 30 s that callers give as timeout, so such a request that
        // hangs fails here instead of ending as E_TIMEOUT.
        ASSERT_TRUE(loop.RunUntil([this] { return answer.calls > 0; }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(id, answer.id);
        EXPECT_EQ(1, answer.calls);
    }

    const std::string photoPath = "/photo.png";
    std::string png;
    Qel::Host::EventLoop loop;
    QelPeer::HttpServer server;
    Image image;
    Answer answer;
};

}  // namespace

TEST_F(ImageDecodeUrlTest, DownloadsAndScalesThePicture) {
    // The second path answers 302 towards /photo.png and gives the same picture once the redirect
    // is followed.
    for (const char* path : {"/photo.png", "/moved.png"}) {
        SCOPED_TRACE(path);
        answer.calls = 0;
        Fetch(server.Url(path), 30000);
        ExpectThePicture();
    }
}

// The picture comes as every HTTP fetch of the platform does: from a mapped
// name over HTTPS, trusting the CA of SetCaFile or of QEL_CA_FILE, and never
// from a server of another CA.
TEST_F(ImageDecodeUrlTest, TrustsTheConfiguredCaAndFollowsTheEndpointMap) {
    // Both are made for the same host name, so the third case turns on the authority and not on a
    // name that does not match.
    QelPeer::TestCa trusted(Root(), "photo-ca", "photos.example");
    QelPeer::TestCa other(Root(), "other-ca", "photos.example");
    struct Case {
        const char* name;
        const QelPeer::TestCa& serverCa;
        bool byEnvironment;
        result expected;
    } cases[] = {
        {"CA file set", trusted, false, E_SUCCESS},
        {"CA in QEL_CA_FILE", trusted, true, E_SUCCESS},
        {"server of another CA", other, false, E_CONNECTION_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from fresh settings: a CA file left by the first case could otherwise stand in
        // for the environment variable of the second.
        NetConnectionHost::Reset();
        QelPeer::HttpServer secure(c.serverCa);
        Serve(secure);
        secure.Start();
        // The URL names the usual HTTPS port 443, while the peer listens on a port of its own; the
        // map joins the two.
        ASSERT_EQ(E_SUCCESS, NetConnectionHost::MapEndpoint("photos.example", 443, secure.Port()));
        if (c.byEnvironment)
            setenv("QEL_CA_FILE", trusted.CaFile().c_str(), 1);
        else
            NetConnectionHost::SetCaFile(trusted.CaFile());
        answer.calls = 0;
        Fetch("https://photos.example/photo.png", 30000);
        // The environment belongs to the whole process and would reach the next case. A fatal
        // failure inside Fetch returns from Fetch alone, so this line is still run.
        unsetenv("QEL_CA_FILE");
        if (c.expected == E_SUCCESS) {
            ExpectThePicture();
            ASSERT_EQ(1u, secure.Requests().size());
            // The server sees the name of the URL, not the place the map led to.
            EXPECT_EQ("photos.example", secure.Requests()[0].Header("Host"));
        } else {
            EXPECT_EQ(c.expected, answer.outcome);
            EXPECT_EQ(nullptr, answer.bitmap);
            // The connection fails while the certificate is checked, before a request is sent.
            EXPECT_EQ(0u, secure.Requests().size());
        }
    }
}

// Network off: nothing is asked and the answer says so; on again, the next
// picture comes. The application's session limit does not hold it back.
TEST_F(ImageDecodeUrlTest, MeetsTheNetworkStateAndNotTheSessionLimit) {
    NetConnectionHost::SetAvailable(false);
    Fetch(server.Url("/photo.png"), 30000);
    EXPECT_EQ(E_NETWORK_UNAVAILABLE, answer.outcome);
    EXPECT_EQ(nullptr, answer.bitmap);
    EXPECT_EQ(0u, server.Requests().size());

    NetConnectionHost::SetAvailable(true);
    NetConnectionHost::SetHttpSessionLimit(1);
    // Takes up the one session allowed and stays alive during the fetch.
    Qel::Net::Http::HttpSession held;
    ASSERT_EQ(E_SUCCESS, held.Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr,
                                        String(server.BaseUrl().c_str()), nullptr));
    answer.calls = 0;
    Fetch(server.Url("/photo.png"), 30000);
    ExpectThePicture();
}

// The cases fail at different stages: the server's status, the decoding of a body that came with
// status 200, and the time limit, 200 ms against an answer held back for 3000.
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

// Both refusals come from the return value of DecodeUrl itself, and the listener is not told a
// second time.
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
    auto gate = std::make_shared<QelPeer::Gate>();
    server.Route("/held.png", QelPeer::Held(gate, QelPeer::Text(200, png)));
    auto doomed = std::make_unique<Image>();
    ASSERT_EQ(E_SUCCESS, doomed->Construct());
    Qel::Base::RequestId id = -1;
    ASSERT_EQ(E_SUCCESS, doomed->DecodeUrl(String(server.Url("/held.png").c_str()),
                                           Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 0, 0, id, answer, 30000));
    // Makes sure the request has reached the server, so that the image is deleted with the
    // transfer under way and not before it began.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::milliseconds(20000)));
    // Must come before the gate opens: the other way round, the answer could rightly reach the
    // listener first.
    doomed.reset();
    gate->Open();
    // The answer would arrive within this wait; it must not reach the listener.
    loop.RunUntil([this] { return answer.calls > 0; }, std::chrono::milliseconds(1000));
    EXPECT_EQ(0, answer.calls);
}
