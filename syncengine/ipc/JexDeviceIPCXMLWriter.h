#pragma once
// Writes a value in the engine's typed-name XML form straight to UTF-8
// bytes, with no element tree between: the same bytes as the tree of
// JexXMLSerializer written by JexXMLStreamWriter with TAB references (long
// or short names, record keys with their names when a lookup is given,
// values and attributes escaped once, elements without text or children
// closed as "<name/>", values of types without an element left out). The
// byte buffer is kept from one document to the next. One thread.
//
// Each piece is copied into room made for it in the buffer, and an
// element without attributes is opened and an empty one closed whole
// ("<name>", "<name/>"), so that a small answer costs few checks.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "JexObject.h"
#include "JexOutputStream.h"
#include "JexValueSlot.h"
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
  std::string_view bytes() const { return std::string_view(m_data.get(), m_size); }

 private:
  class Base64Bytes;
  struct EntryStart;

  // Room for count more bytes after those written (the buffer grows, or
  // std::bad_alloc); each piece is copied into it in place.
  char* room(size_t count) {
    if (m_capacity - m_size < count) grow(count);
    return m_data.get() + m_size;
  }
  void grow(size_t count);
  void put(const char* bytes, size_t count) {
    std::memcpy(room(count), bytes, count);
    m_size += count;
  }
  void put(const std::string& bytes) { put(bytes.data(), bytes.size()); }
  void put(char byte) {
    *room(1) = byte;
    ++m_size;
  }
  // Starts a document or element: the fixed names the lookup gives and the
  // thread's kept entry start tags.
  void begin();
  void number(int64_t value);
  // The text escaped as JexXMLElement::escapeString does with TAB
  // references, then encoded.
  void escaped(const char16_t* text, uint32_t length);
  void utf8(const char16_t* text, uint32_t length);
  // Writes a text of ASCII units that need no escape as its bytes; false
  // (nothing written) for any other text.
  bool plainAscii(const char16_t* text, uint32_t length);
  // name="value", with the space before it.
  void attribute(const std::string& attributeName, int64_t value);
  void attribute(const std::string& attributeName, const char16_t* text, uint32_t length);
  // After an element's content that began at contentStart (just after its
  // start tag's ">"): its end tag, or "/>" in place of the ">" when it got
  // neither text nor a child element.
  void closeElement(uint32_t which, size_t contentStart);
  // A record entry's start tag with its ">": its key and the key's name
  // (when the lookup has one). The bytes made for the last keys are kept
  // for the thread's writers of the same name set (every connection's, from
  // its first answer on) and written again while the key has the same name.
  void entryStart(int32_t key);
  bool value(const JexObject& value);
  // The elements of a list's items or of a map's or record's entries.
  void children(const JexObject& value, uint32_t type);
  void scalar(const JexObject& value, uint32_t type);
  // A record's value: a number held in its slot is written from there, with
  // no block made for it.
  void slot(const JexValueSlot& slot);
  void numberElement(uint32_t type, int64_t value);
  void booleanElement(bool on);
  void base64(const uint8_t* data, uint32_t size);

  // The process's name tables (JexXMLSerializer::nameBytes).
  const JexXMLSerializer::NameBytes& m_names;
  JexKeyNameLookupInterface* m_lookup;
  // What begin found for the document being written.
  const void* m_fixedNames = nullptr;
  EntryStart* m_entryStarts = nullptr;
  std::unique_ptr<char[]> m_data;
  size_t m_size = 0;
  size_t m_capacity = 0;
  std::u16string m_units;
  bool m_compact;
};
