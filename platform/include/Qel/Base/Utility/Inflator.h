#pragma once
// Decompression of zlib-format data (gzip and raw deflate are recognised
// too). Output is bounded: data that would inflate beyond maxOutputLength
// bytes is refused with E_MAX_EXCEEDED, so hostile input cannot exhaust
// memory. Truncated or corrupt data is E_INVALID_ARG. Stateless; any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Utility {

class Inflator {
public:
    static constexpr int DEFAULT_MAX_OUTPUT = 64 * 1024 * 1024;

    // A new buffer with the inflated bytes of the input's bytes from its
    // position to its limit (position 0, limit = length); null with the
    // last result set on failure.
    static ByteBuffer* InflateN(const ByteBuffer& input, int maxOutputLength = DEFAULT_MAX_OUTPUT);
    // The same over plain bytes; the caller delete[]s the result.
    static byte* InflateN(const byte* input, int inputLength, int& outputLength, int maxOutputLength = DEFAULT_MAX_OUTPUT);
};

}}}  // namespace Qel::Base::Utility
