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

// Formats an 8-bit format (UTF-8) straight into 8-bit text and appends it
// to out, when that text is plain ASCII shorter than maxLength: then it is,
// byte for unit, what FormatV gives for the same format decoded from
// UTF-8, so a caller that wants UTF-8 needs no 16-bit round trip. Any other
// result (a byte above 0x7F, or text that reaches maxLength and would be
// cut) leaves out as it was and returns false, the arguments used: format
// again from a copy of them.
bool AppendAsciiFormatV(std::string& out, int maxLength, const char* format, va_list* args);

}}}  // namespace Qel::Base::Text
