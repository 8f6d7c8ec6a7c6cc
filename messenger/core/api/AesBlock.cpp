#include "AesBlock.h"

#include <memory>

#include "Qel/Security/Crypto/AesCipher.h"
#include "Qel/Security/SecretKeyGenerator.h"
#include "SMSConst.h"

using Qel::Base::ByteBuffer;

namespace AesBlock {
namespace {
int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::unique_ptr<ByteBuffer> Buffer(const unsigned char* data, int length) {
    auto buffer = std::make_unique<ByteBuffer>();
    if (buffer->Construct(length) != E_SUCCESS) return nullptr;
    if (length > 0) buffer->SetArray(data, 0, length);
    buffer->Flip();
    return buffer;
}
}  // namespace

std::string ToHex(const unsigned char* bytes, int length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

bool FromHex(const std::string& hex, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int high = Digit(hex[i]), low = Digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

bool SessionKey(unsigned char (&key)[kBlock], unsigned char (&iv)[kBlock]) {
    std::string text = SMSConst::VM_KEY.ToUtf8(), bytes;
    if (text.size() != 4 * kBlock || !FromHex(text, bytes)) return false;
    bytes.copy(reinterpret_cast<char*>(key), kBlock, 0);
    bytes.copy(reinterpret_cast<char*>(iv), kBlock, kBlock);
    return true;
}

ByteBuffer* Run(bool encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* data,
                int length) {
    using namespace Qel::Security;
    auto keyBytes = Buffer(key, kBlock), ivBytes = Buffer(iv, kBlock), input = Buffer(data, length);
    if (!keyBytes || !ivBytes || !input) return nullptr;
    SecretKeyGenerator generator;
    if (generator.Construct(*keyBytes) != E_SUCCESS) return nullptr;
    std::unique_ptr<ISecretKey> secret(generator.GenerateKeyN());
    Crypto::AesCipher cipher;
    if (!secret ||
        cipher.Construct("CBC/128/PKCS7PADDING", encrypt ? Crypto::CIPHER_ENCRYPT : Crypto::CIPHER_DECRYPT) !=
            E_SUCCESS ||
        cipher.SetKey(*secret) != E_SUCCESS || cipher.SetInitialVector(*ivBytes) != E_SUCCESS) {
        return nullptr;
    }
    return encrypt ? cipher.EncryptN(*input) : cipher.DecryptN(*input);
}

}  // namespace AesBlock
