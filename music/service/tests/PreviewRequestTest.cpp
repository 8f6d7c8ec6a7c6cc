#include <gtest/gtest.h>

#include "DownloadServer.h"
#include "Qel/Host/DeviceProfile.h"
#include "RequestHarness.h"
#include "data/DataManager.h"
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

        struct Case { bool phone; const char* internal; const char* external; int error; } cases[] = {
            {false, "100000000", "1000000", REQUEST_ERROR_CARD_MEMORY_FULL},
            {true, "1000", "100000000", REQUEST_ERROR_INTERNAL_MEMORY_FULL},
            {true, "100000000", "1000", -1},
        };
        for (const Case& c : cases) {
            Qel::Host::DeviceProfile::Set("storage.internal_free", c.internal);
            Qel::Host::DeviceProfile::Set("storage.external_free", c.external);
            WriteFile("Home/preview/p1.mp3", "an earlier clip");
            size_t before = recorder.outcomes.size();
            ASSERT_TRUE(m.RequestPreviewDownload("9001", String(url.c_str()), "/Home/preview/p1.mp3", c.phone));
            ASSERT_TRUE(recorder.WaitOutcome(static_cast<int>(before) + 1));
            EXPECT_EQ(recorder.Last().error, c.error) << c.internal << "/" << c.external;
            if (c.error < 0) EXPECT_TRUE(ReadFile("Home/preview/p1.mp3") == clip);
            else EXPECT_EQ(qeltest::RunShell("test -e " + HostPath("Home/preview/p1.mp3") + " || echo gone"), "gone");
        }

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
