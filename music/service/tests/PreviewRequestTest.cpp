/*
 * Tests the two preview steps, asking the service for a clip's address and downloading the clip to
 * a file, with real requests on the main loop. The catalogue emulator answers the address request,
 * while a separate file server holds the clip itself, in the second test behind a proxy that
 * breaks the connection. The test bodies queue a request through the request manager and then wait
 * on the shared recorder for its outcome. The recorder keeps earlier outcomes too, so a wait must
 * ask for one more than were there before the call.
 */
#include <gtest/gtest.h>

#include "DownloadServer.h"
#include "Qel/Host/DeviceProfile.h"
#include "RequestHarness.h"
#include "data/DataManager.h"
#include "qeltest/FaultProxy.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

class PreviewRequestTest : public sonaratest::RequestTest {};

}  // namespace

TEST_F(PreviewRequestTest, ClipAddressThenClipWithRoomChecks) {
    std::string clip(1500000, 'c');
    WriteFile("served/p1.mp3", clip);
    sonaratest::DownloadServer files(HostPath("served"));
    ASSERT_TRUE(files.Started());
    std::string url = files.Url("/preview/p1.mp3");
    Emulator().Behave("{\"path\": \"/1.2/track/preview\", \"mode\": \"status\", \"code\": 200, \"body\": "
                      "\"<response status='ok'><url>" + url + "</url></response>\"}");
    Run({REQUEST_TYPE_PREVIEW, REQUEST_TYPE_PREVIEW_DOWNLOAD}, [&] {
        RequestManager& m = *RequestManager::ms_this;
        ASSERT_TRUE(m.RequestPreview("9001"));
        ASSERT_TRUE(recorder.WaitOutcome(1));
        EXPECT_EQ(recorder.Last().data.key2, String(url.c_str()));

        // An error of -1 stands for success, as the recorder stores it for a completed request.
        // The phone flag picks the storage whose free space counts for the 1500000-byte clip: with
        // false, 1000000 free on the external side fails despite 100000000 inside, and with true,
        // 1000 outside does no harm.
        struct Case { bool phone; const char* internal; const char* external; int error; } cases[] = {
            {false, "100000000", "1000000", REQUEST_ERROR_CARD_MEMORY_FULL},
            {true, "1000", "100000000", REQUEST_ERROR_INTERNAL_MEMORY_FULL},
            {true, "100000000", "1000", -1},
        };
        for (const Case& c : cases) {
            Qel::Host::DeviceProfile::Set("storage.internal_free", c.internal);
            Qel::Host::DeviceProfile::Set("storage.external_free", c.external);
            // The target already exists, so a success has to replace it whole and a refusal for
            // lack of room has to leave no file at all.
            WriteFile("Home/preview/p1.mp3", "an earlier clip");
            size_t before = recorder.outcomes.size();
            ASSERT_TRUE(m.RequestPreviewDownload("9001", String(url.c_str()), "/Home/preview/p1.mp3", c.phone));
            ASSERT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1));
            EXPECT_EQ(recorder.Last().error, c.error) << c.internal << "/" << c.external;
            if (c.error < 0) EXPECT_TRUE(ReadFile("Home/preview/p1.mp3") == clip);
            else EXPECT_EQ(qeltest::RunShell("test -e " + HostPath("Home/preview/p1.mp3") + " || echo gone"), "gone");
        }

        // A reply without an address still counts as completed, so a caller has to look for an
        // empty key2 itself.
        Emulator().Behave("{\"path\": \"/1.2/track/preview\", \"mode\": \"status\", \"code\": 200, \"body\": "
                          "\"<response status='ok'/>\"}");
        size_t before = recorder.outcomes.size();
        ASSERT_TRUE(m.RequestPreview("9001"));
        ASSERT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1));
        EXPECT_EQ(recorder.Last().what, "done");
        EXPECT_TRUE(recorder.Last().data.key2.IsEmpty());
    });
    EXPECT_NE(Emulator().Requests().find("\"query\": \"trackid=9001&redirect=false&oauth_consumer_key=qorvith\""),
              std::string::npos);
}

// A clip through the fault proxy, its link failed each way: the download
// fails (the player then says so and goes to the next track), is not sent
// again after a refusal, a reset, a 5xx or an answer cut short, and the
// next one through the proxy brings the whole clip.
TEST_F(PreviewRequestTest, AClipThroughTheFaultProxy) {
    const std::string clip(300000, 'c');
    WriteFile("served/p1.mp3", clip);
    sonaratest::DownloadServer files(HostPath("served"));
    ASSERT_TRUE(files.Started());
    qeltest::FaultProxy proxy(files.Port(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    const String url(("http://127.0.0.1:" + std::to_string(proxy.Port()) + "/preview/p1.mp3").c_str());
    Qel::Host::DeviceProfile::Set("storage.internal_free", "100000000");
    qeltest::RunShell("mkdir -p " + HostPath("Home/preview"));   // as the player makes it
    Run({REQUEST_TYPE_PREVIEW_DOWNLOAD}, [&] {
        RequestManager& m = *RequestManager::ms_this;
        // Counts the outcomes before queueing, so that the wait ends on this download's own
        // outcome and not on an earlier one.
        auto fetch = [&] {
            const size_t before = recorder.outcomes.size();
            EXPECT_TRUE(m.RequestPreviewDownload("9001", url, "/Home/preview/p1.mp3", true));
            EXPECT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1));
            return recorder.Last().what;
        };
        // The server's log is cumulative, so each round looks at its growth. A refused connection
        // never reaches the server and adds 0, the other three modes add 1 each, so the count goes
        // 0, 1, 2, 3 and a silent retry would show as one more.
        int asked = 0;
        for (const char* mode : {"refuse", "reset", "status 503", "cut 20000"}) {
            ASSERT_TRUE(proxy.Next(1, mode)) << mode;
            EXPECT_EQ(fetch(), "error") << mode;
            const std::string requests = files.Requests();
            int now = 0;
            for (size_t at = requests.find("/preview/p1.mp3"); at != std::string::npos;
                 at = requests.find("/preview/p1.mp3", at + 1))
                ++now;
            EXPECT_EQ(now - asked, std::string(mode) == "refuse" ? 0 : 1) << mode << ": not sent again";
            asked = now;
        }
        EXPECT_EQ(fetch(), "done");
        EXPECT_TRUE(ReadFile("Home/preview/p1.mp3") == clip);
    });
}
