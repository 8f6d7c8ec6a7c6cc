#pragma once
// Base64 with the standard alphabet (A-Z, a-z, 0-9, "+", "/") and "="
// padding. Decoding is strict: the text (line breaks CR and LF ignored)
// must be whole groups of four alphabet characters, padding only at the
// end; anything else is E_INVALID_ARG and changes nothing. Stateless;
// callable from any thread.

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Utility {

class Base64 {
public:
    // Encodes the bytes from the buffer's position to its limit (the
    // position does not move) and replaces to.
    static result Encode(const ByteBuffer& from, String& to);
    // Writes the decoded bytes at to's position (which advances);
    // E_OUT_OF_RANGE when they do not fit.
    static result Decode(const String& from, ByteBuffer& to);
    // A new buffer with exactly the decoded bytes, position 0; null with
    // the last result set on bad text.
    static ByteBuffer* DecodeN(const String& from);
    // Largest number of bytes a text of this length decodes to.
    static int GetDecodedSize(int encodedLength);
    static int GetEncodedSize(int byteLength);

    // The same over plain bytes, for callers without a buffer.
    static std::string Encode(const byte* data, int length);
    static result Decode(const String& from, std::string& bytes);
};

}}}  // namespace Qel::Base::Utility
