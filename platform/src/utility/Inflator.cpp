/*
 * Expands compressed bytes through Zlib::Inflate, which enforces maxOutputLength, and lets the
 * BufferBytes helpers turn the outcome into a new buffer or array. On failure the caller gets null
 * and finds the reason in the last result.
 */
#include "Qel/Base/Utility/Inflator.h"

#include "utility/BufferBytes.h"
#include "utility/ZlibCodec.h"

namespace Qel { namespace Base { namespace Utility {

ByteBuffer* Inflator::InflateN(const ByteBuffer& input, int maxOutputLength) {
    std::string out;
    result r = Zlib::Inflate(RemainingBytes(input), input.GetRemaining(), maxOutputLength, out);
    return BytesToBufferN(r, out);
}

byte* Inflator::InflateN(const byte* input, int inputLength, int& outputLength, int maxOutputLength) {
    std::string out;
    result r = Zlib::Inflate(input, inputLength, maxOutputLength, out);
    return BytesToArrayN(r, out, outputLength);
}

}}}  // namespace Qel::Base::Utility
