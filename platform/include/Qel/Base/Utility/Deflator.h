#pragma once
// Compression with zlib's deflate, in the zlib format (what an HTTP
// "Content-Encoding: deflate" body carries). Stateless; any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Utility {

enum DeflateLevel {
    DEFLATE_LEVEL_DEFAULT = -1,
    DEFLATE_LEVEL_NO_COMPRESSION = 0,
    DEFLATE_LEVEL_BEST_SPEED = 1,
    DEFLATE_LEVEL_BEST_COMPRESSION = 9,
};

class Deflator {
public:
    // A new buffer with the compressed form of the input's bytes from its
    // position to its limit (position 0, limit = compressed length). The
    // level is zlib's, -1 (default) or 0 to 9; others are E_INVALID_ARG.
    // Null with the last result set on failure.
    static ByteBuffer* DeflateN(const ByteBuffer& input, int level);
    // The same over plain bytes; the caller delete[]s the result.
    static byte* DeflateN(const byte* input, int inputLength, int level, int& outputLength);
};

}}}  // namespace Qel::Base::Utility
