#pragma once
// The engine's own printf-style formatter, over 8-bit (char) and UTF-16
// (char16_t) text. It mixes C and Microsoft conventions (%I64d, %ws, %S),
// pads numbers to the width with '0' unless the space flag is set, does not
// convert floating point, and crosses between the two text widths through a
// JexStringEncoding (ISO-8859-1 when none is given). Stateless; any thread.

#include <cstdarg>

#include "JexTypes.h"

class JexStringEncoding;

// Formats into a new 0-terminated array (*out, freed with delete[]) and
// returns the number of characters without the terminator. A null format
// returns 0 and leaves *out untouched; when the array cannot be allocated
// *out is null and 0 is returned.
template <typename T>
uint32_t Jexsprintf(const T* format, va_list args, T** out, JexStringEncoding* encoding);

// Writes the digits of value in the radix (2..36, else empty text) into
// buffer (at least 66 characters) and returns it. S is the signed type of the
// width, U the unsigned one.
template <typename T, typename S, typename U>
T* Jexitoa(S value, T* buffer, int32_t radix, bool asUnsigned, bool upperCase);
