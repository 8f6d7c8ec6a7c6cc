#pragma once
// Line writers of the application's small XML files and the Base64 text of
// cache file names. A line is depth tabs, the markup and "\n"; names and
// contents are written as given (callers wrap free text in CDATA). The
// Base64 alphabet writes 63 as "_" instead of "/", so its text is a valid
// file name. ParseXml hands text to the XML parser only when the parser can
// take it safely.

#include <string>

#include <tinyxml.h>

#include "Qel/Base/String.h"

namespace Util {

bool AppendOpenTag(Qel::Base::String& out, int depth, const Qel::Base::String& name);
bool AppendCloseTag(Qel::Base::String& out, int depth, const Qel::Base::String& name);
bool AppendTagData(Qel::Base::String& out, int depth, const Qel::Base::String& name,
                   const Qel::Base::String& content);

// Writes the symbols and a terminating zero; returns the number of symbols,
// or 0 without writing anything when capacity is too small.
int base64_encode(char* out, int capacity, const unsigned char* in, int n);

// Parses text into document; false, with nothing parsed, for text holding a
// zero byte (the parser would stop there, and what follows would go unseen)
// or bytes that are not well-formed UTF-8 (the parser steps over a cut
// sequence and reads past the end of the text). The document's own error
// tells whether the rest was whole XML.
bool ParseXml(TiXmlDocument& document, const std::string& text, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

}  // namespace Util
