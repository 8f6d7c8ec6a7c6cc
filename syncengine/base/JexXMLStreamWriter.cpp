/*
 * Turns an element tree into XML text by recursion, one encoded piece at a time, with no buffer
 * for the whole document. Markup, names, values and spaces go through writeString, which hands
 * them to the encoding and the stream. The first failing write ends the walk at all depths and its
 * result is returned, so the stream may by then hold part of the text.
 */
#include "JexXMLStreamWriter.h"

#include "JexStringEncoding.h"
#include "JexXMLElement.h"

// A negative length means the text ends at its NUL and is measured here. Null or empty text writes
// nothing and counts as success.
JexResult JexXMLStreamWriter::writeString(JexOutputStream* out, JexStringEncoding* encoding, const char16_t* text, int32_t length) {
  if (!text) return JEX_S_OK;
  if (length < 0) {
    length = 0;
    while (text[length]) ++length;
  }
  if (length == 0) return JEX_S_OK;
  JexResult r = encoding->encode(text, length, out, false);
  // An encoding that cannot write straight to a stream answers JEX_E_UNSUPPORTED; the text is then
  // encoded into a buffer, which is freed here even after a failure.
  if (r != JEX_E_UNSUPPORTED) return r;
  uint8_t* bytes = nullptr;
  int32_t count = 0;
  r = encoding->encode(text, length, &bytes, &count);
  if (JexSucceeded(r)) r = out->write(bytes, static_cast<uint32_t>(count));
  delete[] bytes;
  return r;
}

JexResult JexXMLStreamWriter::writeString(JexOutputStream* out, JexStringEncoding* encoding, const JexString& text) {
  return writeString(out, encoding, text.c_str(), static_cast<int32_t>(text.getLength()));
}

// Writes the spaces in runs of at most 32, the length of kSpaces: an indent of 70 goes out as 32,
// 32 and 6.
JexResult JexXMLStreamWriter::writeIndent(JexOutputStream* out, JexStringEncoding* encoding, uint32_t indent) {
  static const char16_t kSpaces[] = u"                                ";
  while (indent > 0) {
    uint32_t n = indent < 32 ? indent : 32;
    JexResult r = writeString(out, encoding, kSpaces, static_cast<int32_t>(n));
    if (JexFailed(r)) return r;
    indent -= n;
  }
  return JEX_S_OK;
}

#define JEX_WRITE(expr)               \
  do {                                \
    JexResult _r = (expr);            \
    if (JexFailed(_r)) return _r;     \
  } while (0)

JexResult JexXMLStreamWriter::writeDataToStream(const JexXMLElement* element, JexOutputStream* out, JexStringEncoding* encoding,
                                                uint32_t indent, uint32_t indentStep, bool pretty, bool tabReferences) {
  if (!element || !out || !encoding) return JEX_E_INVALID_PARAMETER;
  if (pretty) JEX_WRITE(writeIndent(out, encoding, indent));
  JEX_WRITE(writeString(out, encoding, u"<", 1));
  JEX_WRITE(writeString(out, encoding, element->getName()));
  for (uint32_t i = 0; i < element->getAttributeCount(); ++i) {
    JEX_WRITE(writeString(out, encoding, u" ", 1));
    JEX_WRITE(writeString(out, encoding, element->getAttributeName(i)));
    JexString value = element->getAttributeValue(i);
    // An attribute with a null value is written as its bare name, without an equals sign or
    // quotes.
    if (value.isNull()) continue;
    JEX_WRITE(writeString(out, encoding, u"=\"", 2));
    JEX_WRITE(writeString(out, encoding, JexXMLElement::escapeString(value, tabReferences)));
    JEX_WRITE(writeString(out, encoding, u"\"", 1));
  }
  const JexString& content = element->getContent();
  if (content.isEmpty() && element->getChildCount() == 0) {
    JEX_WRITE(writeString(out, encoding, u"/>", 2));
    return pretty ? writeString(out, encoding, u"\r\n", 2) : JEX_S_OK;
  }
  JEX_WRITE(writeString(out, encoding, u">", 1));
  // Mixed content: the text first, then the children, all of it written.
  if (!content.isEmpty()) {
    if (element->isCDATA()) {
      JEX_WRITE(writeString(out, encoding, u"<![CDATA[", -1));
      JEX_WRITE(writeString(out, encoding, content));
      JEX_WRITE(writeString(out, encoding, u"]]>", 3));
    } else {
      JEX_WRITE(writeString(out, encoding, JexXMLElement::escapeString(content, tabReferences)));
    }
  }
  if (element->getChildCount() > 0) {
    // When text precedes the children, this line break follows the text directly.
    if (pretty) JEX_WRITE(writeString(out, encoding, u"\r\n", 2));
    for (uint32_t i = 0; i < element->getChildCount(); ++i)
      JEX_WRITE(writeDataToStream(element->getChild(i), out, encoding, indent + indentStep, indentStep, pretty, tabReferences));
    if (pretty) JEX_WRITE(writeIndent(out, encoding, indent));
  }
  JEX_WRITE(writeString(out, encoding, u"</", 2));
  JEX_WRITE(writeString(out, encoding, element->getName()));
  JEX_WRITE(writeString(out, encoding, u">", 1));
  return pretty ? writeString(out, encoding, u"\r\n", 2) : JEX_S_OK;
}
