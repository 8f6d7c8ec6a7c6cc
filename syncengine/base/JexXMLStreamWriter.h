#pragma once
// Writes a JexXMLElement tree as XML text through an encoding to a stream:
// attributes in order, values and text escaped, CDATA unescaped, an
// element's text before its children (mixed content), CR LF and
// indentation only when pretty. No state; made on the stack for one call.

#include "JexOutputStream.h"
#include "JexString.h"

class JexStringEncoding;
class JexXMLElement;

class JexXMLStreamWriter {
 public:
  virtual ~JexXMLStreamWriter() {}
  JexResult writeString(JexOutputStream* out, JexStringEncoding* encoding, const char16_t* text, int32_t length);
  JexResult writeString(JexOutputStream* out, JexStringEncoding* encoding, const JexString& text);
  JexResult writeDataToStream(const JexXMLElement* element, JexOutputStream* out, JexStringEncoding* encoding, uint32_t indent,
                              uint32_t indentStep, bool pretty, bool tabReferences = false);

 private:
  JexResult writeIndent(JexOutputStream* out, JexStringEncoding* encoding, uint32_t indent);
};
