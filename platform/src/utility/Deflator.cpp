#include "Qel/Base/Utility/Deflator.h"

#include "utility/ZlibBuffer.h"

namespace Qel { namespace Base { namespace Utility {

ByteBuffer* Deflator::DeflateN(const ByteBuffer& input, int level) {
    std::string out;
    const byte* start = input.GetRemaining() > 0 ? input.GetPointer() + input.GetPosition() : nullptr;
    result r = Zlib::Deflate(start, input.GetRemaining(), level, out);
    return Zlib::ToBufferN(r, out);
}

byte* Deflator::DeflateN(const byte* input, int inputLength, int level, int& outputLength) {
    std::string out;
    result r = Zlib::Deflate(input, inputLength, level, out);
    return Zlib::ToArrayN(r, out, outputLength);
}

}}}  // namespace Qel::Base::Utility
