#pragma once
// Moving plain bytes into the platform's new buffers and arrays, for the
// utility classes that return ...N results.

#include <string>
#include <string_view>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Utility {

// The bytes from the buffer's position (null when none remain).
const byte* RemainingBytes(const ByteBuffer& buffer);

// When r is success, a new buffer holding bytes (position 0, limit = size);
// otherwise null. The last result is set either way.
ByteBuffer* BytesToBufferN(result r, std::string_view bytes);

// The same as a new[] array whose length goes to length.
byte* BytesToArrayN(result r, const std::string& bytes, int& length);

}}}  // namespace Qel::Base::Utility
