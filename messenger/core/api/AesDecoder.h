#pragma once
// AES-128-CBC/PKCS#7 decryption: buffers under the session key, stored
// hexadecimal URLs under the built-in key and vector. Stateless.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"

class AesDecoder {
public:
    // The remaining bytes of cipher deciphered into a new buffer the caller
    // owns; null without a usable session key or on a bad length or padding.
    Qel::Base::ByteBuffer* Decode(Qel::Base::ByteBuffer* cipher);
    // Hexadecimal text (either case) deciphered under the built-in key and
    // vector, as UTF-8 text; empty when it cannot be read or deciphered.
    Qel::Base::String URLDecode(const Qel::Base::String& hex);
};
