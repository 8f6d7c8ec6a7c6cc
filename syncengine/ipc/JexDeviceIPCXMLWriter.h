#pragma once
// Writes a value in the engine's typed-name XML form straight to UTF-8
// bytes, with no element tree between: the same bytes as the tree of
// JexXMLSerializer written by JexXMLStreamWriter with TAB references (long
// or short names, record keys with their names when a lookup is given,
// values and attributes escaped once, elements without text or children
// closed as "<name/>", values of types without an element left out). The
// byte buffer is kept from one document to the next. One thread.

#include <cstdint>
#include <string>

#include "JexObject.h"
#include "JexOutputStream.h"
#include "JexXMLSerializer.h"

class JexDeviceIPCXMLWriter {
 public:
  // lookup (may be null) names record keys; it outlives the writer.
  JexDeviceIPCXMLWriter(bool compactNames, JexKeyNameLookupInterface* lookup);

  // The declaration, the value's element and one NUL, written to out at
  // once and flushed; JEX_E_OUT_OF_MEMORY for a value without an element.
  JexResult writeDocument(const JexObject& value, JexOutputStream& out);
  // The value's element alone, in place of the buffer's bytes; false for a
  // value without an element.
  bool writeElement(const JexObject& value);
  const std::string& bytes() const { return m_bytes; }

 private:
  void ascii(const char* text) { m_bytes.append(text); }
  // "<name" of a type or name.
  void startTag(uint32_t which) { m_bytes.append(m_startTags[which]); }
  void number(int64_t value);
  // The text escaped as JexXMLElement::escapeString does with TAB
  // references, then encoded.
  void escaped(const char16_t* text, uint32_t length);
  void utf8(const char16_t* text, uint32_t length);
  // Appends a short text of ASCII units that need no escape as its bytes;
  // false (nothing appended) for any other text.
  bool plainAscii(const char16_t* text, uint32_t length);
  void openAttribute(const std::string& attributeName) {
    m_bytes.push_back(' ');
    m_bytes.append(attributeName);
    m_bytes.append("=\"");
  }
  void attribute(const std::string& attributeName, int64_t value);
  void attribute(const std::string& attributeName, const char16_t* text, uint32_t length);
  // Ends the start tag with ">"; closeElement makes that "/>" when the
  // element got neither text nor a child element.
  size_t openContent() {
    m_bytes.push_back('>');
    return m_bytes.size();
  }
  void closeElement(uint32_t which, size_t contentStart, bool hasText);
  // A record entry's start tag up to its ">": its key and the key's name
  // (when the lookup has one). The bytes made for the last keys are kept
  // for the thread's writers of the same name set (every connection's, from
  // its first answer on) and written again while the key has the same name.
  void entryStart(int32_t key);
  bool value(const JexObject& value);
  // The elements of a list's items or of a map's or record's entries.
  void children(const JexObject& value, uint32_t type);
  void scalar(const JexObject& value, uint32_t type);
  void base64(const uint8_t* data, uint32_t size);

  // The process's name tables (JexXMLSerializer::nameBytes).
  const std::string* m_names;
  const std::string* m_zoneAttributes;
  const std::string* m_startTags;
  const std::string* m_endTags;
  JexKeyNameLookupInterface* m_lookup;
  std::string m_bytes;
  std::u16string m_units;
  bool m_compact;
};
