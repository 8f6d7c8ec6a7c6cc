// The handshake's cryptography checked against openssl: the session key
// derived from MD5(pin + id) and decrypted with IV-key, and the connect body
// encrypted under the session key with IV-connect (24-byte keys as they
// are, 16-byte keys as K1 K2 K1, other lengths refused).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "qeltest/QelTest.h"
#include "session/MsnSettings.h"
#include "session/QuarnSession.h"

namespace {

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::unique_ptr<Qel::Base::ByteBuffer> Buffer(const std::string& bytes)
{
    auto buffer = std::make_unique<Qel::Base::ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

class HandshakeVectorsTest : public qeltest::HostRootTest {};

TEST_F(HandshakeVectorsTest, SessionKeyDecryptsAsOpensslEncryptedIt)
{
    const std::string pin = "PIN7XQ", id = "q1pat@lumora.example";
    // openssl derives the key: the first 8 bytes of MD5(pin + id), three times.
    std::string md5 = Trimmed(qeltest::RunShell("printf '%s' '" + pin + id + "' | openssl dgst -md5 -r | cut -c1-16"));
    ASSERT_EQ(md5.size(), 16u);
    const std::string ivKey = Hex(MsnSettings::Get().ivKey.substr(0, 8));
    const std::string sessionKey = "0123456789abcdefFEDCBA9876543210ghijklmnop";   // 24 bytes used
    WriteFile("key.bin", sessionKey.substr(0, 24));
    std::string esk = Trimmed(qeltest::RunShell("openssl enc -des-ede3-cbc -K " + md5 + md5 + md5 + " -iv " + ivKey +
                                                " -in " + HostPath("key.bin") + " | base64 -w0"));
    std::unique_ptr<Qel::Base::ByteBuffer> key(
        QuarnSession::DecodeSessionKeyN(Qel::Base::String(esk.c_str()), Qel::Base::String((pin + id).c_str())));
    ASSERT_TRUE(key);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(key->GetPointer()), key->GetLimit()), sessionKey.substr(0, 24));

    // The wrong key text or no Base64 give no key.
    EXPECT_FALSE(std::unique_ptr<Qel::Base::ByteBuffer>(
        QuarnSession::DecodeSessionKeyN(Qel::Base::String(esk.c_str()), Qel::Base::String("other"))));
    EXPECT_FALSE(std::unique_ptr<Qel::Base::ByteBuffer>(
        QuarnSession::DecodeSessionKeyN(Qel::Base::String("!!"), Qel::Base::String((pin + id).c_str()))));
    // What decrypts with sound padding but is no key of the connect cipher
    // (as a wrong PIN now and then gives) is no key either.
    for (size_t size : {7u, 23u, 31u}) {
        SCOPED_TRACE(size);
        WriteFile("odd.bin", sessionKey.substr(0, size));
        std::string odd = Trimmed(qeltest::RunShell("openssl enc -des-ede3-cbc -K " + md5 + md5 + md5 + " -iv " + ivKey +
                                                    " -in " + HostPath("odd.bin") + " | base64 -w0"));
        EXPECT_FALSE(std::unique_ptr<Qel::Base::ByteBuffer>(
            QuarnSession::DecodeSessionKeyN(Qel::Base::String(odd.c_str()), Qel::Base::String((pin + id).c_str()))));
    }
}

TEST_F(HandshakeVectorsTest, ConnectBodyDecryptsWithOpenssl)
{
    const std::string ivConnect = Hex(MsnSettings::Get().ivConnect.substr(0, 8));
    const std::string plain = "sku=x\x01mnc=410\x02u=pat@lumora.example\x01p=secret\x01";
    struct Case {
        std::string key;
        const char* cipher;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "des-ede3-cbc"},   // 24 bytes as they are
        {"ABCDEFGHIJKLMNOP", "des-ede-cbc"},            // 16 bytes: K1 K2 K1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cipher);
        Qel::Base::String encrypted = QuarnSession::EncryptConnectBody(*Buffer(c.key), Qel::Base::String(plain.c_str()));
        ASSERT_FALSE(encrypted.IsEmpty());
        WriteFile("eb.txt", encrypted.ToUtf8() + "\n");
        std::string out = qeltest::RunShell("base64 -d " + HostPath("eb.txt") + " | openssl enc -d -" + c.cipher + " -K " +
                                            Hex(c.key) + " -iv " + ivConnect + " | od -An -c | tr -d ' \\n'");
        std::string expected = qeltest::RunShell("printf 'sku=x\\001mnc=410\\002u=pat@lumora.example\\001p=secret\\001' | od -An -c | tr -d ' \\n'");
        EXPECT_EQ(out, expected);
    }
    // Any other key length is refused.
    EXPECT_TRUE(QuarnSession::EncryptConnectBody(*Buffer("short"), Qel::Base::String("x")).IsEmpty());
    EXPECT_TRUE(QuarnSession::EncryptConnectBody(*Buffer(std::string(32, 'k')), Qel::Base::String("x")).IsEmpty());
}

}  // namespace
