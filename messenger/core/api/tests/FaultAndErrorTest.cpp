/*
 * Checks how failures are read: which fault codes a reply body yields, and which description, kind
 * and retry decision an error code leads to. The first two groups of tests call the code directly.
 * The last one shows the error box on the main loop and answers it by script, so no user is
 * needed.
 */
#include <string>

#include <gtest/gtest.h>

#include "ErrorCode.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "SNetworkFaultCode.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

std::string Scan(const std::string& body) {
    String text = String::FromUtf8(body);
    return SNetworkFaultCode().GetFaultCode(text).ToUtf8();
}

TEST(FaultCodeTest, BodiesYieldTheCodesTheyCarry) {
    EXPECT_EQ(SNetworkFaultCode().GetCount(), 140);
    EXPECT_EQ(Scan("<error><code>KCV-25005</code><msg>[+49] is already added buddy</msg></error>"), "KCV-25005");
    std::string both = Scan("{\"codes\":\"KCV-00900 KCV-00012\"}");
    // Two codes come back joined without a separator, and their order is left open, so either one
    // passes.
    EXPECT_TRUE(both == "KCV-00012KCV-00900" || both == "KCV-00900KCV-00012") << both;
    // Nothing is found for an unknown prefix, for lower-case letters or for a code one digit
    // short.
    for (const char* none : {"", "KTV-11008", "kcv-25005", "KCV-2500", "no code at all"}) EXPECT_EQ(Scan(none), "") << none;
    EXPECT_EQ(Scan("KGT-11008"), "KGT-11008");
    EXPECT_EQ(Scan("KSW-41901"), "KSW-41901");
}

TEST(ErrorCodeTest, DescriptionsAndKindsWithoutABox) {
    // Kind 1 goes with the HTTP error statuses, even 599, which has no description; the others
    // here, 200 and 777 among them, give kind 2.
    const struct {
        unsigned long code;
        const char* description;
        int kind;
    } cases[] = {{404, "Not Found", 1},
                 {401, "Unauthorized", 1},
                 {505, "HTTP Version Not Supported", 1},
                 {599, "", 1},
                 {200, "", 2},
                 {0xA0000BB9, "Attempt to connect timed out", 2},
                 {0xA0000961, "Network is unavailable", 2},
                 {0xA0000AF4, "The network resource is unavailable", 2},
                 {777, "", 2}};
    for (const auto& c : cases) {
        int kind = 0;
        // The old text must be replaced even when the code has no description, so 599 has to leave
        // it empty.
        String description("stale");
        EXPECT_FALSE(ErrorCode::commonException(c.code, false, kind, description)) << c.code;
        EXPECT_EQ(description.ToUtf8(), c.description) << c.code;
        EXPECT_EQ(kind, c.kind) << c.code;
    }
}

class ErrorBoxTest : public qeltest::HostRootTest {};

TEST_F(ErrorBoxTest, TheBoxOffersRetryOnlyForTransportFailures) {
    const struct {
        unsigned long code;
        int answer;
        bool retry;
    } cases[] = {{0xA0000961, MSGBOX_RESULT_RETRY, true},
                 {0xA0000961, MSGBOX_RESULT_CANCEL, false},
                 {599, MSGBOX_RESULT_OK, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if the result is never
        // set.
        bool retry = !c.retry;
        int kind = 0;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      StringTable::ms_this.SetString("IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN", "Network error");
                      // The answer is set before the box opens, because ShowNetworkError returns
                      // only with the decision made.
                      MessageBox::ScriptAnswer(c.answer);
                      retry = ErrorCode::ShowNetworkError(c.code, true, kind);
                  }),
                  E_SUCCESS);
        EXPECT_EQ(retry, c.retry) << c.code;
    }
    // Takes away answers that were not used, so that they do not reach a box in a later test.
    MessageBox::ClearScriptedAnswers();
}

}  // namespace
