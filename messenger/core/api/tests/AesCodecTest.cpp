/*
 * Checks the AES encoder and decoder against the openssl command line tool, so that an error
 * shared by both classes would still show. It needs a shell with openssl, xxd and tr. The fixture
 * sets the session key in SMSConst before each test and clears it afterwards; its first half is
 * the cipher key and its second half the vector. The last tests turn to the separate key and
 * vector that URLDecode uses.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AesDecoder.h"
#include "AesHexEncoder.h"
#include "SMSConst.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

constexpr const char* kSessionKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

std::unique_ptr<ByteBuffer> Bytes(const std::string& data) {
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(static_cast<int>(data.size()));
    buffer->SetArray(reinterpret_cast<const unsigned char*>(data.data()), 0, static_cast<int>(data.size()));
    // Flip sets the limit to the bytes written and the position back to the start, which makes the
    // buffer ready to read.
    buffer->Flip();
    return buffer;
}

std::string Text(const ByteBuffer& buffer) {
    // The limit gives the length, so zero bytes inside the data are kept.
    return std::string(reinterpret_cast<const char*>(buffer.GetPointer()), buffer.GetLimit());
}

// `openssl enc` over the input with key and vector in hexadecimal; the
// output as lower-case hexadecimal text (encrypt) or as raw bytes (decrypt).
std::string OpenSsl(const std::string& input, const std::string& key, const std::string& iv, bool encrypt) {
    // The process id in the name keeps test processes that run side by side from sharing a file.
    std::filesystem::path in = std::filesystem::temp_directory_path() / ("parlo-aes-" + std::to_string(getpid()));
    // The stream is a temporary, closed at the end of this statement, so the input is on disk
    // before openssl reads it.
    std::ofstream(in, std::ios::binary) << input;
    // xxd breaks its output into lines, which tr joins again. Error output is dropped, so a failed
    // run shows as an empty or wrong result in the comparison.
    std::string command = "openssl enc -aes-128-cbc " + std::string(encrypt ? "-e" : "-d") + " -K " + key + " -iv " + iv +
                          " -in " + in.string() + (encrypt ? " | xxd -p | tr -d '\\n'" : "") + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    std::filesystem::remove(in);
    return out;
}

class AesCodecTest : public ::testing::Test {
protected:
    void SetUp() override { SMSConst::VM_KEY = kSessionKey; }
    // These values are static and would otherwise carry over into the next test; the reset also
    // undoes a configured key and vector.
    void TearDown() override {
        SMSConst::VM_KEY = String();
        SMSConst::ResetSecretKey();
    }
    // 32 hexadecimal digits are 16 bytes, the key size of AES-128; the remaining 32 digits make
    // the vector of one block.
    const std::string key_ = std::string(kSessionKey).substr(0, 32);
    const std::string iv_ = std::string(kSessionKey).substr(32);
};

TEST_F(AesCodecTest, HexEncodingWritesLowerCasePairsUpToTheLimit) {
    auto abc = Bytes("abc");
    EXPECT_EQ(AesHexEncoder().HexEncoding(abc.get()).ToUtf8(), "616263");
    // The length is given because the leading zero byte would otherwise end the text. The bytes 00
    // and 0a also show that each byte gets two digits.
    auto high = Bytes(std::string("\x00\xff\x0a", 3));
    EXPECT_EQ(AesHexEncoder().HexEncoding(high.get()).ToUtf8(), "00ff0a");
}

// Lengths around the block size, with multi-byte text, against openssl.
TEST_F(AesCodecTest, SessionKeyEncryptionMatchesOpenSsl) {
    for (std::string plain : {std::string(), std::string("abcdefghijklmnop"), std::string("imei=123&filename=a.jpg"),
                              std::string("gr\xc3\xbc\xc3\x9f") + std::string(40, 'x')}) {
        std::string hex = AesHexEncoder().Aes128_CBC(String::FromUtf8(plain)).ToUtf8();
        // Padding adds 1 to 16 bytes, so a full block grows by another: 0 bytes give 32 digits, 16
        // give 64, 23 give 64 and 46 give 96.
        EXPECT_EQ(hex.size(), 32 * (plain.size() / 16 + 1)) << plain;
        EXPECT_EQ(hex, OpenSsl(plain, key_, iv_, true)) << plain;
        auto plainBytes = Bytes(plain);
        // The byte variant must give the same cipher as the text variant, and its result then
        // serves as input for the way back.
        std::unique_ptr<ByteBuffer> cipher(AesHexEncoder().Aes128_CBC_PKCS7(plainBytes.get()));
        ASSERT_NE(cipher, nullptr);
        EXPECT_EQ(AesHexEncoder().HexEncoding(cipher.get()).ToUtf8(), hex);
        std::unique_ptr<ByteBuffer> back(AesDecoder().Decode(cipher.get()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Text(*back), plain);
    }
}

TEST_F(AesCodecTest, DecodeReadsWhatOpenSslEncrypts) {
    std::string hex = OpenSsl("chat frame payload", key_, iv_, true), raw;
    // Turns each pair of digits back into one byte, since Decode takes raw cipher bytes and not
    // hexadecimal text.
    for (size_t i = 0; i < hex.size(); i += 2) raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    auto cipher = Bytes(raw);
    std::unique_ptr<ByteBuffer> plain(AesDecoder().Decode(cipher.get()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Text(*plain), "chat frame payload");
}

TEST_F(AesCodecTest, WithoutAUsableSessionKeyNothingIsEnciphered) {
    // 16 bytes are a valid cipher length, so Decode's null below comes from the key and not from
    // the size of the data.
    auto data = Bytes("0123456789abcdef");
    // An empty key, one that is too short, and one of the right length that starts with characters
    // that are no digits.
    for (const char* key : {"", "0011", "zz112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0"}) {
        SMSConst::VM_KEY = key;
        EXPECT_EQ(AesHexEncoder().Aes128_CBC("text").GetLength(), 0) << key;
        EXPECT_EQ(std::unique_ptr<ByteBuffer>(AesHexEncoder().Aes128_CBC_PKCS7(data.get())), nullptr) << key;
        EXPECT_EQ(std::unique_ptr<ByteBuffer>(AesDecoder().Decode(data.get())), nullptr) << key;
    }
}

TEST_F(AesCodecTest, DecodeRefusesBadLengthAndPadding) {
    // Ten bytes are no multiple of the 16-byte block.
    auto shortCipher = Bytes("0123456789");
    EXPECT_EQ(std::unique_ptr<ByteBuffer>(AesDecoder().Decode(shortCipher.get())), nullptr);
    // One block that openssl made without padding: its last byte is no
    // valid padding under the same key.
    auto block = Bytes(std::string(16, 'A'));
    auto encrypted = std::unique_ptr<ByteBuffer>(AesHexEncoder().Aes128_CBC_PKCS7(block.get()));
    ASSERT_NE(encrypted, nullptr);
    // The 16 bytes of input were enciphered to two blocks, the second of them padding alone.
    // Cutting it off leaves a block that decrypts to end in "A", which is 65 and above the highest
    // padding value of 16.
    encrypted->SetLimit(16);
    EXPECT_EQ(std::unique_ptr<ByteBuffer>(AesDecoder().Decode(encrypted.get())), nullptr);
}

// The stored lookup URLs: built-in key and vector, either case of digits.
TEST_F(AesCodecTest, UrlDecodeUsesTheBuiltInKeyAndVector) {
    const std::string key = "e57a0c93d1b64f28a9c03e7d15b86f42", iv = "2b7f05d9c63ea148f0d2b97c5e13a864";
    for (std::string url : {std::string("https://a.example/x"), std::string("https://lookup.example:8443"),
                            std::string("http://p.example/terms-and-privacy-page")}) {
        std::string hex = OpenSsl(url, key, iv, true);
        EXPECT_EQ(AesDecoder().URLDecode(String::FromUtf8(hex)).ToUtf8(), url);
        std::string upper = hex;
        for (char& c : upper) c = static_cast<char>(toupper(c));
        EXPECT_EQ(AesDecoder().URLDecode(String::FromUtf8(upper)).ToUtf8(), url);
    }
    // The stored address is checked without being written out: decoded and enciphered again under
    // the same key and vector, it must give the same digits.
    EXPECT_EQ(OpenSsl(AesDecoder().URLDecode(SMSConst::GU_URL).ToUtf8(), key, iv, true), SMSConst::GU_URL.ToUtf8());
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(AesDecoder().URLDecode(SMSConst::GUS_URL).ToUtf8().rfind("https://", 0), 0u);
    // The last entry is one full block in valid digits, so neither its length nor its characters
    // rule it out, and it must still give an empty text.
    for (const char* bad : {"", "zz", "00112233", "3471ea0a674453e5cb53643078f6da6f"}) {
        EXPECT_EQ(AesDecoder().URLDecode(bad).GetLength(), 0) << bad;
    }
}

TEST_F(AesCodecTest, ConfiguredKeyAndVectorReplaceTheDefaults) {
    const std::string key = "000102030405060708090a0b0c0d0e0f", iv = "f0e0d0c0b0a090807060504030201000";
    ASSERT_TRUE(SMSConst::SetSecretKeyHex(String::FromUtf8(key)));
    ASSERT_TRUE(SMSConst::SetIvectorHex(String::FromUtf8(iv)));
    // A vector that is too short is refused and leaves the one set before in force, as the
    // decoding below shows.
    EXPECT_FALSE(SMSConst::SetIvectorHex("0011"));
    EXPECT_EQ(AesDecoder().URLDecode(String::FromUtf8(OpenSsl("https://mine.example", key, iv, true))).ToUtf8(),
              "https://mine.example");
}

}  // namespace
