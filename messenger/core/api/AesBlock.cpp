#include "AesBlock.h"

#include <cstring>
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

// The cipher of the last key and vector used in one direction on this
// thread, kept for the next pass: setting a cipher up (its transformation
// read, its key made) costs more than a chat message's encryption. A pass
// starts afresh from the key and vector, so a kept cipher gives the same
// bytes as a new one.
struct KeptCipher {
    unsigned char key[kBlock];
    unsigned char iv[kBlock];
    std::unique_ptr<Qel::Security::Crypto::AesCipher> cipher;
};

Qel::Security::Crypto::AesCipher* CipherFor(bool encrypt, const unsigned char* key, const unsigned char* iv) {
    using namespace Qel::Security;
    thread_local KeptCipher kept[2];
    KeptCipher& slot = kept[encrypt ? 1 : 0];
    if (slot.cipher && std::memcmp(slot.key, key, kBlock) == 0 && std::memcmp(slot.iv, iv, kBlock) == 0) {
        return slot.cipher.get();
    }
    slot.cipher.reset();
    auto keyBytes = Buffer(key, kBlock), ivBytes = Buffer(iv, kBlock);
    if (!keyBytes || !ivBytes) return nullptr;
    SecretKeyGenerator generator;
    if (generator.Construct(*keyBytes) != E_SUCCESS) return nullptr;
    std::unique_ptr<ISecretKey> secret(generator.GenerateKeyN());
    auto cipher = std::make_unique<Crypto::AesCipher>();
    if (!secret ||
        cipher->Construct("CBC/128/PKCS7PADDING", encrypt ? Crypto::CIPHER_ENCRYPT : Crypto::CIPHER_DECRYPT) !=
            E_SUCCESS ||
        cipher->SetKey(*secret) != E_SUCCESS || cipher->SetInitialVector(*ivBytes) != E_SUCCESS) {
        return nullptr;
    }
    std::memcpy(slot.key, key, kBlock);
    std::memcpy(slot.iv, iv, kBlock);
    slot.cipher = std::move(cipher);
    return slot.cipher.get();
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
    // The text read last on this thread and its halves, so that a run of
    // messages does not read the same digits for each one.
    thread_local std::u16string readText;
    thread_local unsigned char readKey[2 * kBlock];
    const std::u16string& current = SMSConst::VM_KEY.ToStdString();
    if (current.empty() || current != readText) {
        std::string text = SMSConst::VM_KEY.ToUtf8(), bytes;
        if (text.size() != 4 * kBlock || !FromHex(text, bytes)) return false;
        bytes.copy(reinterpret_cast<char*>(readKey), 2 * kBlock, 0);
        readText = current;
    }
    std::memcpy(key, readKey, kBlock);
    std::memcpy(iv, readKey + kBlock, kBlock);
    return true;
}

ByteBuffer* Run(bool encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* data,
                int length) {
    auto input = Buffer(data, length);
    return input ? Run(encrypt, key, iv, *input) : nullptr;
}

ByteBuffer* Run(bool encrypt, const unsigned char* key, const unsigned char* iv, const ByteBuffer& input) {
    Qel::Security::Crypto::AesCipher* cipher = CipherFor(encrypt, key, iv);
    if (!cipher) return nullptr;
    return encrypt ? cipher->EncryptN(input) : cipher->DecryptN(input);
}

}  // namespace AesBlock
