#pragma once
// What the AES hex encoder and decoder share: hexadecimal reading and
// writing, the session key split and one AES-128-CBC/PKCS#7 pass through
// the platform cipher.

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"

namespace AesBlock {

constexpr int kBlock = 16;

// Lower-case hexadecimal text of the bytes.
std::string ToHex(const unsigned char* bytes, int length);
// Pairs of hexadecimal digits of either case as bytes (an odd last digit
// is ignored); false for any other character.
bool FromHex(const std::string& hex, std::string& bytes);
// The session key text (64 hexadecimal digits: key, then vector) split
// into its two halves; false when it is empty or has another form.
bool SessionKey(unsigned char (&key)[kBlock], unsigned char (&iv)[kBlock]);
// One encryption or decryption of the bytes; null when the cipher fails.
Qel::Base::ByteBuffer* Run(bool encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* data,
                           int length);
// The same on the remaining bytes of a buffer, without copying them first.
Qel::Base::ByteBuffer* Run(bool encrypt, const unsigned char* key, const unsigned char* iv,
                           const Qel::Base::ByteBuffer& input);

}  // namespace AesBlock
