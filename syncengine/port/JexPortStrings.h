#pragma once
// Small text routines that the engine takes from its platform port: ASCII
// case-insensitive comparison, the platform's search fold, a decimal reader
// and the conversion-letter table of the engine's printf-style formatter.

#include <cstdint>
#include <string>

// Compare unit by unit after folding A-Z to a-z; the difference of the first
// pair that differs (an ended text counts as 0), 0 when equal.
int32_t dwm_wcsicmp(const char16_t* a, const char16_t* b);
int32_t dwm_stricmp(const char* a, const char* b);
// As dwm_wcsicmp over at most n units; null texts order before others.
int32_t dwm_wcsnicmp(const char16_t* a, const char16_t* b, int32_t n);
// The platform's search fold of a text, the address book's own (NFC, full
// case folding): "A" + U+030A "sa", "ÅSA" and "Åsa" all fold to "åsa",
// "Straße" and "STRASSE" to "strasse".
std::u16string dwm_fold(const char16_t* text, uint32_t length);
// Optional '-', then decimal digits up to the first non-digit; wraps in 32 bits.
int32_t dwm_wtoi(const char16_t* text);
// Letter-or-digit test.
bool dwm_iswalnum(char16_t ch);
// The conversion kind of a printf conversion letter, or -1.
int32_t JexsprintfFormatType(char letter);
