// The host's authorization value for the content service.

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "Qel/Net/Http/QelServerUtil.h"
#include "Qel/Net/NetConnectionHost.h"

using Qel::Base::String;
using namespace Qel::Net::Http;

// Checks the authorization value made from method, URL, optional body and a secret held by
// NetConnectionHost for the whole process. The first call relies on Reset leaving no secret, so it
// must come before the secret is set.
TEST(QelServerUtilTest, SignsMethodUrlAndBodyWithTheConfiguredSecret) {
    Qel::Net::NetConnectionHost::Reset();
    String value;
    EXPECT_EQ(QelServerUtil::GenerateAuthorizationHeader(NET_HTTP_METHOD_GET, String("http://x/y"), nullptr, value),
              E_INVALID_STATE);  // no secret, no value
    Qel::Net::NetConnectionHost::SetServerAuthSecret("k");
    struct Case {
        NetHttpMethod method;
        const char* body;
        const char* expected;
    };
    for (const Case& c : {Case{NET_HTTP_METHOD_POST, "abc", "QelAuth sT91bbCWztrP81GhDahJxzjBl+ClS0jM0z3C6to/vMM="},
                          Case{NET_HTTP_METHOD_GET, nullptr, "QelAuth p2lYxEKaxv6AU2H8lPENOW7wNxgB/OAgerDZt74Vfog="}}) {
        // With no body the pointer stays null, so the GET case signs without a body buffer.
        auto body = c.body ? NetTest::Buffer(c.body) : nullptr;
        ASSERT_EQ(QelServerUtil::GenerateAuthorizationHeader(c.method, String("http://x/y"), body.get(), value), E_SUCCESS);
        EXPECT_EQ(value.ToUtf8(), c.expected);
    }
    EXPECT_EQ(QelServerUtil::GenerateAuthorizationHeader(NET_HTTP_METHOD_GET, String(""), nullptr, value), E_INVALID_ARG);
    // No fixture resets the host here, so the secret would otherwise stay set for later tests.
    Qel::Net::NetConnectionHost::Reset();
}
