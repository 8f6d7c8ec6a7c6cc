#include "AesHexEncoder.h"

#include <memory>

#include "AesBlock.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

ByteBuffer* AesHexEncoder::Aes128_CBC_PKCS7(ByteBuffer* plain) {
    unsigned char key[AesBlock::kBlock], iv[AesBlock::kBlock];
    if (plain == nullptr || !AesBlock::SessionKey(key, iv)) return nullptr;
    return AesBlock::Run(true, key, iv, *plain);
}

String AesHexEncoder::Aes128_CBC(const String& text) {
    unsigned char key[AesBlock::kBlock], iv[AesBlock::kBlock];
    if (!AesBlock::SessionKey(key, iv)) return String();
    std::string bytes = text.ToUtf8();
    std::unique_ptr<ByteBuffer> cipher(AesBlock::Run(true, key, iv, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     static_cast<int>(bytes.size())));
    return cipher ? HexEncoding(cipher.get()) : String();
}

String AesHexEncoder::HexEncoding(ByteBuffer* data) {
    if (data == nullptr || data->GetPointer() == nullptr) return String();
    return String::FromUtf8(AesBlock::ToHex(data->GetPointer(), data->GetLimit()));
}
