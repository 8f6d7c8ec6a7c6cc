#pragma once
// Free text functions shared by the engine's parts: hexadecimal conversion
// and wildcard matching. Stateless; any thread.

#include "JexTypes.h"

// Pairs of hexadecimal digits (either case) into bytes, first digit high,
// until the text ends, the output is full or a pair lacks its second digit.
void JexHexToBinary(const char* text, uint8_t* out, int32_t outSize);
void JexHexToBinary(const char16_t* text, uint8_t* out, int32_t outSize);
// Two upper-case digits per byte, as many as fit before a terminator; the
// output is always terminated when outSize is at least 1.
void JexBinaryToHex(const uint8_t* bytes, int32_t count, char* out, int32_t outSize);
void JexBinaryToHex(const uint8_t* bytes, int32_t count, char16_t* out, int32_t outSize);

// True when the whole text matches the pattern: "*" any run (also none),
// "?" one character, everything else itself with case. Null gives false.
bool JexpatternMatches(const char16_t* pattern, const char16_t* text);
