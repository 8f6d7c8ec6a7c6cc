#pragma once
// zlib calls shared by Deflator and Inflator.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Utility { namespace Zlib {

// zlib-format compression at zlib's level (-1 default, 0 to 9).
result Deflate(const byte* input, int length, int level, std::string& out);
// Inflates zlib, gzip or raw deflate data of at most maxOutput bytes.
result Inflate(const byte* input, int length, int maxOutput, std::string& out);

}}}}  // namespace Qel::Base::Utility::Zlib
