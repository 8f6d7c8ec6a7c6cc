#include "Qel/Base/Utility/Inflator.h"

#include "utility/ZlibBuffer.h"

namespace Qel { namespace Base { namespace Utility {

ByteBuffer* Inflator::InflateN(const ByteBuffer& input, int maxOutputLength) {
    std::string out;
    const byte* start = input.GetRemaining() > 0 ? input.GetPointer() + input.GetPosition() : nullptr;
    result r = Zlib::Inflate(start, input.GetRemaining(), maxOutputLength, out);
    return Zlib::ToBufferN(r, out);
}

byte* Inflator::InflateN(const byte* input, int inputLength, int& outputLength, int maxOutputLength) {
    std::string out;
    result r = Zlib::Inflate(input, inputLength, maxOutputLength, out);
    return Zlib::ToArrayN(r, out, outputLength);
}

}}}  // namespace Qel::Base::Utility
