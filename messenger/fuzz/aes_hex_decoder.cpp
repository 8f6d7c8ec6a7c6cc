// Feeds arbitrary texts to the stored-URL decoder and arbitrary bytes to the
// session-key decoder: neither may crash, and whatever deciphers must
// encipher back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AesDecoder.h"
#include "AesHexEncoder.h"
#include "SMSConst.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    AesDecoder().URLDecode(Qel::Base::String::FromUtf8(text));

    SMSConst::VM_KEY = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    Qel::Base::ByteBuffer cipher;
    cipher.Construct(static_cast<int>(size));
    if (size > 0) cipher.SetArray(data, 0, static_cast<int>(size));
    cipher.Flip();
    std::unique_ptr<Qel::Base::ByteBuffer> plain(AesDecoder().Decode(&cipher));
    if (plain) {
        std::unique_ptr<Qel::Base::ByteBuffer> again(AesHexEncoder().Aes128_CBC_PKCS7(plain.get()));
        if (!again || again->GetLimit() != static_cast<int>(size) ||
            std::string(reinterpret_cast<const char*>(again->GetPointer()), size) != text) {
            std::abort();
        }
    }
    return 0;
}
