/*
 * Compresses a buffer's remaining bytes or a plain array through Zlib::Deflate into a local
 * string, then hands result and bytes together to the BufferBytes helpers, which set the last
 * result and allocate what the caller receives.
 */
#include "Qel/Base/Utility/Deflator.h"

#include "utility/BufferBytes.h"
#include "utility/ZlibCodec.h"

namespace Qel { namespace Base { namespace Utility {

ByteBuffer* Deflator::DeflateN(const ByteBuffer& input, int level) {
    std::string out;
    result r = Zlib::Deflate(RemainingBytes(input), input.GetRemaining(), level, out);
    return BytesToBufferN(r, out);
}

byte* Deflator::DeflateN(const byte* input, int inputLength, int level, int& outputLength) {
    std::string out;
    result r = Zlib::Deflate(input, inputLength, level, out);
    return BytesToArrayN(r, out, outputLength);
}

}}}  // namespace Qel::Base::Utility
