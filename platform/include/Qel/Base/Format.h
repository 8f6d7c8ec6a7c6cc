#pragma once
// 8-bit printf-style formatting with the platform's conventions (those of
// String::Format): %s is 8-bit UTF-8 text copied as it is, %S and %ls a
// 16-bit (mchar) string written as UTF-8, %c a character as UTF-8; numbers
// as in printf. %n stores nothing.

#include <cstdarg>

namespace Qel { namespace Base {

// Formats into buffer, which holds size bytes including the terminating
// NUL; the text is cut to fit (never in the middle of a UTF-8 sequence)
// and nothing is written past buffer[size - 1]. Returns the bytes written
// without the NUL, or -1 for a null buffer or format or a size below 1
// (a buffer of at least one byte then holds the empty text).
int FormatV(char* buffer, int size, const char* format, va_list args);

}}  // namespace Qel::Base
