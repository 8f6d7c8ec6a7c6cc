#pragma once
// AES-128-CBC with PKCS#7 padding under the session key, and lower-case
// hexadecimal text of byte buffers. Stateless; made on the stack.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"

class AesHexEncoder {
public:
    // The remaining bytes of plain, enciphered into a new buffer the caller
    // owns; null without a usable session key or when the cipher fails.
    Qel::Base::ByteBuffer* Aes128_CBC_PKCS7(Qel::Base::ByteBuffer* plain);
    // The UTF-8 bytes of the text enciphered, as hexadecimal text; empty
    // without a usable session key.
    Qel::Base::String Aes128_CBC(const Qel::Base::String& text);
    // The bytes from 0 to the buffer's limit as hexadecimal text.
    Qel::Base::String HexEncoding(Qel::Base::ByteBuffer* data);
};
