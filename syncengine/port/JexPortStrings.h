#pragma once
// Small text routines that the engine takes from its platform port: ASCII
// case-insensitive comparison, the platform's lower case of any letter, a
// decimal reader and the conversion-letter table of the engine's
// printf-style formatter.

#include <cstdint>

// Compare unit by unit after folding A-Z to a-z; the difference of the first
// pair that differs (an ended text counts as 0), 0 when equal.
int32_t dwm_wcsicmp(const char16_t* a, const char16_t* b);
int32_t dwm_stricmp(const char* a, const char* b);
// As dwm_wcsicmp over at most n units; null texts order before others.
int32_t dwm_wcsnicmp(const char16_t* a, const char16_t* b, int32_t n);
// The lower case of one UTF-16 unit by the platform's Unicode mapping (the
// unit itself when it has none).
char16_t dwm_towlower(char16_t ch);
// Optional '-', then decimal digits up to the first non-digit; wraps in 32 bits.
int32_t dwm_wtoi(const char16_t* text);
// Letter-or-digit test.
bool dwm_iswalnum(char16_t ch);
// The conversion kind of a printf conversion letter, or -1.
int32_t JexsprintfFormatType(char letter);
