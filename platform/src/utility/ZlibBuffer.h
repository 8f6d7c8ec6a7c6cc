#pragma once
// Helpers shared by Deflator and Inflator: turning plain bytes into the
// platform's new arrays and buffers.

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Utility { namespace Zlib {

// A new buffer holding bytes (position 0); null with the last result set.
ByteBuffer* ToBufferN(result r, const std::string& bytes);
// A new array holding bytes; null with the last result set.
byte* ToArrayN(result r, const std::string& bytes, int& length);

result Deflate(const byte* input, int length, int level, std::string& out);
result Inflate(const byte* input, int length, int maxOutput, std::string& out);

}}}}  // namespace Qel::Base::Utility::Zlib
