#pragma once
// Percent-encoding over UTF-8 bytes, shared by the URL codec and Uri.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Utility { namespace Percent {

// A-Z, a-z, 0-9 and "-._~": the characters no URL part needs to escape.
bool IsUnreserved(unsigned char ch);

// Appends the UTF-8 bytes of text: bytes for which keep() holds as they
// are, a space as "+" when spaceAsPlus, every other byte as %XX (upper case).
void Encode(const String& text, bool (*keep)(unsigned char), bool spaceAsPlus, String& out);

// Decodes %XX escapes (and "+" as a space when plusAsSpace) into bytes; a
// "%" without two hexadecimal digits is E_INVALID_ARG.
result Decode(const String& text, bool plusAsSpace, std::string& bytes);

// True when every "%" in text starts a valid escape.
bool HasValidEscapes(const String& text);

}}}}  // namespace Qel::Base::Utility::Percent
