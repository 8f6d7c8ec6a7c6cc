/*
 * Checks how the store's upgrade check is asked and how its reply is read. One test sets the
 * device profile and compares the whole request URL, the other hands reply texts straight to the
 * result-code search. The URL and version are statics, so they are set before the requests are
 * built.
 */
#include <string>

#include <gtest/gtest.h>

#include "InitConst.h"
#include "Qel/Host/DeviceProfile.h"
#include "StubUpdate.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

class StubUpdateTest : public qeltest::HostRootTest {};

// For ABCDEFGHIJK the last three letters become csc (IJK) and the first seven openApi (ABCDEFG);
// the H between them is dropped. An empty code still makes a request with both fields empty, while
// a missing SIM makes none.
TEST_F(StubUpdateTest, RequestCarriesModelSimAndTheSplitBuildCode) {
    struct Case {
        const char* xhwlm;
        const char* simPresent;
        result made;
        const char* tail;
    } cases[] = {
        {"ABCDEFGHIJK", "true", E_SUCCESS, "&deviceId=QH-E1000&mcc=262&mnc=7&csc=IJK&openApi=ABCDEFG&pd=1"},
        {"", "true", E_SUCCESS, "&deviceId=QH-E1000&mcc=262&mnc=7&csc=&openApi=&pd=1"},
        {"ABCDEFGHIJK", "false", E_RESOURCE_UNAVAILABLE, ""},
    };
    StubUpdate::UPGRADE_CHECK_URL = "http://apps.store.example/product/appCheck.as";
    InitConst::APP_VERSION = "1.0.3";
    Qel::Host::DeviceProfile::Set("sim.mcc", "262");
    Qel::Host::DeviceProfile::Set("sim.mnc", "7");
    for (const Case& c : cases) {
        Qel::Host::DeviceProfile::Set("device.xhwlm", c.xhwlm);
        Qel::Host::DeviceProfile::Set("sim.present", c.simPresent);
        String url;
        EXPECT_EQ(StubUpdate().MakeReqeustForUpgradeCheck(url), c.made) << c.xhwlm;
        if (c.made != E_SUCCESS) continue;
        EXPECT_EQ(url.ToUtf8(), std::string("http://apps.store.example/product/appCheck.as?appInfo=w2ej8fy5lc@1.0.3") +
                                    c.tail);
    }
    InitConst::APP_VERSION = String();
}

// The search starts at the product id, so a code in front of it is not found. A tag with nothing
// behind it gives -1, text that is no number gives -2.
TEST(StubUpdateResultTest, ResultCodeFollowsTheProductId) {
    struct Case {
        const char* reply;
        int code;
    } cases[] = {
        {"<r><appId>w2ej8fy5lc</appId><resultCode>2</resultCode></r>", 2},
        {"<r><appId>w2ej8fy5lc</appId><resultCode>0</resultCode></r>", 0},
        {"<r><resultCode>2</resultCode><appId>w2ej8fy5lc</appId></r>", -1},   // only before the id
        {"<r><resultCode>2</resultCode></r>", -1},
        {"w2ej8fy5lc<resultCode>", -1},
        {"w2ej8fy5lc<resultCode>x", -2},
    };
    for (const Case& c : cases) EXPECT_EQ(StubUpdate::FindResultCode(String(c.reply)), c.code) << c.reply;
}

}  // namespace
