#include "AesDecoder.h"

#include <memory>
#include <string>

#include "AesBlock.h"
#include "SMSConst.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

ByteBuffer* AesDecoder::Decode(ByteBuffer* cipher) {
    unsigned char key[AesBlock::kBlock], iv[AesBlock::kBlock];
    if (cipher == nullptr || !AesBlock::SessionKey(key, iv)) return nullptr;
    return AesBlock::Run(false, key, iv, *cipher);
}

String AesDecoder::URLDecode(const String& hex) {
    std::string bytes;
    if (!AesBlock::FromHex(hex.ToUtf8(), bytes) || bytes.empty()) return String();
    std::unique_ptr<ByteBuffer> plain(AesBlock::Run(false, SMSConst::secretKey, SMSConst::ivector,
                                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size())));
    if (!plain) return String();
    return String::FromUtf8(std::string(reinterpret_cast<const char*>(plain->GetPointer()), plain->GetLimit()));
}
