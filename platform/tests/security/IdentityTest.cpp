// Platform account values and the content service's authorization value.

#include <gtest/gtest.h>

#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Security/Crypto/Sha256Hash.h"
#include "Qel/Security/Crypto/Sha256Hmac.h"
#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/Security/QelServerUtil.h"
#include "Qel/Security/SecretKeyGenerator.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using Qel::Host::DeviceProfile;
using Qel::Net::Http::QelServerUtil;
using Qel::Security::Identity::IdentityInfo;

namespace {

class IdentityTest : public qeltest::HostRootTest {};

std::unique_ptr<ByteBuffer> Buffer(const std::string& bytes) {
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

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
    EXPECT_EQ(IdentityInfo::GetValue(0, value), E_INVALID_ARG);
    EXPECT_EQ(IdentityInfo::GetValue(6, value), E_INVALID_ARG);
}

TEST_F(IdentityTest, AuthorizationIsHmacSha256OfMethodUrlAndBodyDigest) {
    ASSERT_EQ(DeviceProfile::Set("server.auth_secret", "s3cret"), E_SUCCESS);
    String header;
    auto body = Buffer("{\"a\":1}");
    ASSERT_EQ(QelServerUtil::GenerateAuthorizationHeader(String("POST"), String("https://h/x"), body.get(), header),
              E_SUCCESS);

    // What a server holding the same secret computes.
    Qel::Security::Crypto::Sha256Hash hash;
    std::unique_ptr<ByteBuffer> digest(hash.GetHashN(*body));
    std::string hex;
    for (int i = 0; i < digest->GetLimit(); ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", digest->GetPointer()[i]);
        hex += two;
    }
    Qel::Security::SecretKeyGenerator generator;
    generator.Construct(*Buffer("s3cret"));
    std::unique_ptr<Qel::Security::ISecretKey> key(generator.GenerateKeyN());
    Qel::Security::Crypto::Sha256Hmac hmac;
    hmac.SetKey(*key);
    std::unique_ptr<ByteBuffer> mac(hmac.GetHmacN(*Buffer("POST\nhttps://h/x\n" + hex)));
    String expected;
    Qel::Base::Utility::Base64::Encode(*mac, expected);
    EXPECT_EQ(header, String("QelHMAC-SHA256 ") + expected);

    String get;
    ASSERT_EQ(QelServerUtil::GenerateAuthorizationHeader(String("GET"), String("https://h/x"), nullptr, get), E_SUCCESS);
    EXPECT_NE(get, header);
}

TEST_F(IdentityTest, AuthorizationFailsWithoutSecretOrArguments) {
    String header;
    EXPECT_EQ(QelServerUtil::GenerateAuthorizationHeader(String(""), String("https://h/"), nullptr, header), E_INVALID_ARG);
    EXPECT_EQ(QelServerUtil::GenerateAuthorizationHeader(String("GET"), String(""), nullptr, header), E_INVALID_ARG);
    ASSERT_EQ(DeviceProfile::Set("server.auth_secret", ""), E_SUCCESS);
    EXPECT_EQ(QelServerUtil::GenerateAuthorizationHeader(String("GET"), String("https://h/"), nullptr, header),
              E_INVALID_STATE);
}

}  // namespace
