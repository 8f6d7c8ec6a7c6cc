#pragma once
// Number parsing and printing shared by the boxed number classes. Parsing
// takes the whole text: no white space, an optional sign, digits of the
// radix; bad text gives E_INVALID_ARG, a value outside [min, max]
// E_OUT_OF_RANGE, and the output is written only on success.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace NumberText {

result ParseInteger(const String& text, int radix, long long min, long long max, long long& out);
// Decimal, "0x"/"0X"/"#" hexadecimal or a leading "0" octal, after an optional sign.
result DecodeInteger(const String& text, long long min, long long max, long long& out);
// Decimal floating-point text (surrounding white space allowed), "Infinity" and "NaN".
result ParseDouble(const String& text, double& out);
result ParseFloat(const String& text, float& out);

String FromInteger(long long value);
// The shortest text that reads back as the same value ("1.99").
String FromDouble(double value);
String FromFloat(float value);

}}}  // namespace Qel::Base::NumberText
