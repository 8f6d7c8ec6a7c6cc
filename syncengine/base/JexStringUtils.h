#pragma once
// Free text functions shared by the engine's parts: hexadecimal conversion,
// wildcard and host-pattern matching, e-mail address splitting, line-end
// conversion, placeholder substitution, URL escaping and file-name
// cleaning. Stateless; any thread.

#include "JexNonRefStringT.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexTypes.h"

// The line end a conversion writes; any other value writes a line feed.
enum JexLineFeedType : int32_t { CR = 0, LF = 1, CRLF = 2, LFCR = 3 };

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

// True when one of the patterns matches the host, with or without a leading
// dot and with or without ":port".
bool JexhostPatternListMatches(const JexObjectList& patterns, const JexString& host, int32_t port);

// Splits "Display Name <address>" into name and address (comments, quotes
// and escapes understood); both outputs hold at least strlen(address) + 1.
void JexsplitEmailAddress(const char* address, char* name, char* email);

// Writes every line end of the text in the given style.
JexResult JexconvertStringLineFeeds(const char16_t* text, JexLineFeedType type, JexWideString* out);
JexResult JexconvertStringLineFeeds(const char16_t* text, JexLineFeedType type, char16_t** out);
JexResult JexconvertStringLineFeeds(const char* text, int32_t encoding, JexLineFeedType type, JexWideString* out);
JexResult JexconvertStringLineFeeds(const char* text, int32_t encoding, JexLineFeedType type, char16_t** out);
uint32_t JexgetCharacterCountWithNormalizedLineFeeds(const char16_t* text, JexLineFeedType type);
uint32_t JexgetCharacterCountWithNormalizedLineFeeds(const char* text, int32_t encoding, JexLineFeedType type);

// Replaces "{0}", then "{1}" and "{2}" when their values are given.
void JexreplaceStringPlaceholders(JexString& text, const char16_t* first, const char16_t* second, const char16_t* third);
void JexreplaceStringPlaceholders(JexWideString& text, const char16_t* first, const char16_t* second, const char16_t* third);

// UTF-8 with bytes from 0x80 up and 25 reserved characters as "%xx"; a new
// array the caller frees with delete[], null when memory runs out.
char* JexmakeURLCompatible(const char16_t* text);

// Replaces \ / : * ? " < > | in the shared text by the digits 1 to 9.
void JexmakeLegalFileName(JexString text);
