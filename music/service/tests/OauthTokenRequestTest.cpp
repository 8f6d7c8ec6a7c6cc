#include <gtest/gtest.h>

#include "RequestHarness.h"
#include "data/DataManager.h"
#include "oauth/OauthTokenRequests.h"
#include "request/RequestManager.h"

using Qel::Base::DateTime;
using Qel::Base::String;

namespace {

class OauthTokenRequestTest : public sonaratest::RequestTest {};

}  // namespace

TEST(ServerDateTest, ReadsTheStandardFormOnly) {
    struct Case { const char* text; bool reads; int day, month, year, hour, minute, second; } cases[] = {
        {"Mon, 28 Dec 2026 00:41:48 GMT", true, 28, 12, 2026, 0, 41, 48},
        {"Tue, 01 feb 2011 23:59:07 GMT", true, 1, 2, 2011, 23, 59, 7},
        {"Mon, 28 Dec 2026 00:41", false},
        {"Mon, 28 Dez 2026 00:41:48 GMT", false},
        {"Mon, 28 Dec 2026 00:4x:48 GMT", false},
        {"Mon, 31 Feb 2026 00:41:48 GMT", false},
        {"", false},
    };
    for (const Case& c : cases) {
        DateTime value = DateTime::GetMinValue();
        EXPECT_EQ(ParseServerDate(c.text, value), c.reads) << c.text;
        if (!c.reads) {
            EXPECT_EQ(value, DateTime::GetMinValue()) << c.text;
            continue;
        }
        EXPECT_EQ(value.GetDay(), c.day);
        EXPECT_EQ(value.GetMonth(), c.month);
        EXPECT_EQ(value.GetYear(), c.year);
        EXPECT_EQ(value.GetHour(), c.hour);
        EXPECT_EQ(value.GetMinute(), c.minute);
        EXPECT_EQ(value.GetSecond(), c.second);
    }
}

// The sign-in as the sign-in screen runs it: each step after the one before,
// every call verified by the emulator with oauthlib.
TEST_F(OauthTokenRequestTest, SignInStoresTokensAndServerTime) {
    Run({REQUEST_TYPE_OAUTH_REQUEST_TOKEN, REQUEST_TYPE_OAUTH_AUTHENTICATING, REQUEST_TYPE_OAUTH_ACCESS_TOKEN}, [&] {
        DataManager& d = *DataManager::ms_this;
        RequestManager& m = *RequestManager::ms_this;
        d.SetLoginId("listener@example.com");
        d.SetLoginPassword("pa ss&word");
        ASSERT_TRUE(m.RequestOauthToken());
        ASSERT_TRUE(recorder.WaitOutcome(1));
        ASSERT_EQ(recorder.Last().what, "done");
        EXPECT_EQ(d.GetOauthRequestToken().GetLength(), 16);
        EXPECT_EQ(d.GetSigninServerTime().GetYear() >= 2020, true);
        ASSERT_TRUE(m.RequestOauthAuthenticating());
        ASSERT_TRUE(recorder.WaitOutcome(2));
        ASSERT_EQ(recorder.Last().what, "done") << d.GetErrorMessage().ToUtf8();
        ASSERT_TRUE(m.RequestOauthAccessToken());
        ASSERT_TRUE(recorder.WaitOutcome(3));
        ASSERT_EQ(recorder.Last().what, "done");
        EXPECT_EQ(d.GetOauthAccessToken().GetLength(), 16);
        EXPECT_EQ(d.GetOauthAccessTokenSecret().GetLength(), 16);
        EXPECT_TRUE(recorder.outcomes[0].data.url.IsEmpty()) << "the signed URL stays in the request";
    });
    std::string all = Emulator().Requests();
    EXPECT_EQ(all.find("\"verified\": false"), std::string::npos) << all;
    EXPECT_EQ(Hits("/1.2/oauth/accesstoken"), 1);
}

TEST_F(OauthTokenRequestTest, RefusalsReachTheListener) {
    Run({REQUEST_TYPE_OAUTH_AUTHENTICATING, REQUEST_TYPE_OAUTH_ACCESS_TOKEN, REQUEST_TYPE_OAUTH_REQUEST_TOKEN}, [&] {
        DataManager& d = *DataManager::ms_this;
        RequestManager& m = *RequestManager::ms_this;
        // An unknown request token is refused with 401.
        d.SetOauthRequestToken("unknown");
        d.SetOauthRequestTokenSecret("x");
        ASSERT_TRUE(m.RequestOauthAccessToken());
        ASSERT_TRUE(recorder.WaitOutcome(1));
        EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_UNAUTHORIZED);
        // A wrong password is an API error with its code in the data manager.
        ASSERT_TRUE(m.RequestOauthToken());
        ASSERT_TRUE(recorder.WaitOutcome(2));
        d.SetLoginId("listener@example.com");
        d.SetLoginPassword("wrong T_OAUTH_TOKEN");
        ASSERT_TRUE(m.RequestOauthAuthenticating());
        ASSERT_TRUE(recorder.WaitOutcome(3));
        EXPECT_EQ(recorder.Last().what, "error");
        EXPECT_EQ(d.GetErrorCode(), String("1002"));
        // A request-token reply without "ok" status is error 1.
        Emulator().Behave("{\"path\": \"/1.2/oauth/requesttoken\", \"mode\": \"status\", \"code\": 200, "
                          "\"body\": \"<response status='fail'/>\"}");
        ASSERT_TRUE(m.RequestOauthToken());
        ASSERT_TRUE(recorder.WaitOutcome(4));
        EXPECT_EQ(recorder.Last().error, REQUEST_ERROR_BAD_REPLY);
    });
    std::string all = Emulator().Requests();
    // The password's placeholder word was sent as written.
    EXPECT_NE(all.find("password=wrong%20T_OAUTH_TOKEN"), std::string::npos);
}
