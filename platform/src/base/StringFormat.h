#pragma once
// The platform's printf-style formatter on 16-bit text, shared by
// String::Format and the platform log.

#include <cstdarg>
#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Text {

// Replaces out with the formatted text, cut to maxLength units.
result FormatV(std::u16string& out, int maxLength, const mchar* format, va_list* args);

}}}  // namespace Qel::Base::Text
