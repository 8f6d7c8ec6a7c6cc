// Platform account values read from the device profile.

#include <gtest/gtest.h>

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Security/Identity/IdentityInfo.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using Qel::Host::DeviceProfile;
using Qel::Security::Identity::IdentityInfo;

namespace {

// Checks that IdentityInfo::GetValue answers by number from what DeviceProfile holds at the moment
// of the call, so an account set after a first read shows in the next one.
class IdentityTest : public qeltest::HostRootTest {};

TEST_F(IdentityTest, ReadsTheAccountFromTheProfile) {
    String value;
    EXPECT_EQ(IdentityInfo::GetValue(1, value), E_SUCCESS);
    EXPECT_TRUE(value.IsEmpty());   // signed out by default
    EXPECT_EQ(IdentityInfo::GetValue(4, value), E_SUCCESS);
    EXPECT_FALSE(value.IsEmpty());

    ASSERT_EQ(DeviceProfile::Set("account.login_id", "user@example.com"), E_SUCCESS);
    ASSERT_EQ(DeviceProfile::Set("account.birth_date", "19900102"), E_SUCCESS);
    EXPECT_EQ(IdentityInfo::GetValue(1, value), E_SUCCESS);
    EXPECT_EQ(value, String("user@example.com"));
    EXPECT_EQ(IdentityInfo::GetValue(2, value), E_SUCCESS);
    EXPECT_EQ(value, String("19900102"));
    // A number out of range fails with E_INVALID_ARG, whereas number 1 with nobody signed in
    // succeeds and gives an empty text.
    EXPECT_EQ(IdentityInfo::GetValue(0, value), E_INVALID_ARG);
    EXPECT_EQ(IdentityInfo::GetValue(6, value), E_INVALID_ARG);
}

}  // namespace
