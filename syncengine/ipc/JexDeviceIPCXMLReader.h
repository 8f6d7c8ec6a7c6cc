#pragma once
// Reads one document of the engine's typed-name XML form from its bytes
// straight into a value, with no element tree between: it accepts and
// refuses exactly the documents JexXMLParser (UTF-8, white space kept, no
// mixed content, character references) does, and gives the value
// JexXMLSerializer makes of the parsed tree. Declarations and comments are
// skipped, CDATA and the references read, a byte order mark skipped;
// nesting deeper than JEX_XML_MAX_DEPTH fails; bytes after the root element
// are not read. Elements that make no part of the value are checked, not
// built. Working buffers are kept from one document to the next. One thread.
// A record entry's start tag is kept for the thread's readers of its name
// set: met again byte for byte at the same place of a record (the same
// keys in the same order, as a client's requests mostly are), it is taken
// whole, and the value element that followed it last is looked for first;
// a number written "<name>digits</name>" of that type, or of a list's last
// item's type, is read in one pass.

#include <cstdint>
#include <string>

#include "JexNonRefStringT.h"
#include "JexObject.h"
#include "JexString.h"
#include "JexXMLSerializer.h"

class JexDeviceIPCXMLReader {
 public:
  // lookup (may be null) turns key names into keys; it outlives the reader.
  JexDeviceIPCXMLReader(bool compactNames, JexKeyNameLookupInterface* lookup);

  // The root element's value (null for an element of no type); false for
  // bytes that are no document. The bytes hold no NUL (the port's document
  // delimiter).
  bool readDocument(const uint8_t* bytes, uint32_t length, JexObject& value);

 private:
  struct Range {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    uint32_t size() const { return static_cast<uint32_t>(end - begin); }
  };
  // What an element is to its parent.
  enum Role { kValue, kSkip, kMapEntry, kRecordEntry };
  struct Element;
  // A record entry's start tag ("<" to ">") as read before at the same place
  // of a record, and what it gave: the tags of a thread's readers of one
  // name set. A tag whose key is a name is not kept (what the name gives
  // depends on the reader's lookup).
  struct KeptEntryTag {
    std::string bytes;
    uint32_t nameSize = 0;
    int32_t key = -1;
    // The type whose "<name>" opened the entry's value the last time: the
    // tag looked for first there.
    uint32_t valueType = JexXMLSerializer::kNameCount;
  };
  // How a child's start tag is read: from the document (tagStart: its "<"
  // when the name came right after it), or whole, from a kept entry tag or
  // as a value's "<name>".
  struct Start {
    const uint8_t* tagStart = nullptr;
    KeptEntryTag* kept = nullptr;
    bool whole = false;
  };
  static constexpr uint32_t kKeptEntryTags = 16;
  static constexpr uint32_t kLongestKeptTag = 128;

  bool skipWhitespace();
  // The first place of what at or after from.
  bool find(const uint8_t* from, const char* what, uint32_t length, const uint8_t*& found) const;
  // The name at the place (no white space before it).
  bool token(Range& name);
  bool elementName(Range& name, bool& closing);
  // At a "<": the end tag of the element named own read up to its ">"
  // (name its name), without the name scan; false for anything else, which
  // elementName then reads from the "<".
  bool ownEndTag(const Range& own, Range& name);
  bool attribute(Element& element);
  // The text's bytes after references are replaced: a range of the
  // document, or of m_bytes.
  Range replaced(const Range& text);
  // Decodes into m_units, m_decoded then the units with a 0 after them;
  // false for bytes that are no UTF-8.
  bool decode(const Range& bytes, uint32_t& units);
  bool setContent(Element& element, const Range& text, bool references);
  // At a number element's text (no white space before it): an optional
  // minus and digits right before an end tag's "</" read as setContent
  // reads them, up to the "<"; false, nothing read, for any other text.
  bool numberText(Element& element);
  bool element(Element& element);
  // At a "<" in a record: the entry whose start tag is the one kept for its
  // place, read as that tag was (false, nothing read, for another tag).
  bool keptEntry(Element& record, bool& failed);
  // At a "<" that starts a record entry's first child: the value whose
  // "<name>" is the one the entry's kept tag was last followed by.
  bool keptValue(Element& entry, bool& failed);
  void keepEntryTag(Element& entry);
  // The type of value element looked for first at a "<" in element: the
  // one that opened a kept entry's value, or a list's last item.
  uint32_t expectedValue(const Element& element) const;
  // At a "<": an element of the number type written whole as
  // "<name>digits</name>" (an optional minus, no white space or reference)
  // read as element and numberText read it; false, nothing read, for
  // anything else.
  bool wholeNumber(uint32_t type, int64_t& number);
  // The number element read whole, as child adds its value to element.
  void addNumber(Element& element, uint32_t type, int64_t number);
  bool child(Element& parent, const Range& name, const Start& start);
  void finish(Element& element);
  uint32_t typeOf(const Range& name) const;
  bool isName(const Range& name, uint32_t which) const;

  // The type names that could be a name, by its size and by its last byte:
  // one bit a type (0 to 13), one table for each name set.
  struct TypeIndex {
    static constexpr uint32_t kLongestName = 31;
    uint16_t bySize[kLongestName + 1] = {};
    uint16_t byLast[256] = {};
  };
  static const TypeIndex& typeIndex(bool compactNames);

  // The process's name tables (JexXMLSerializer::nameBytes).
  const std::string* m_names;
  const std::string* m_zoneAttributes;
  const std::string* m_openTags;
  const std::string* m_endTags;
  const TypeIndex& m_types;
  JexKeyNameLookupInterface* m_lookup;
  const uint8_t* m_at = nullptr;
  const uint8_t* m_end = nullptr;
  // Just after the document's last byte that ends a name and is no white
  // space: a scan for a name's end or past white space that starts before
  // it stops at that byte at the latest, so it needs no check of the end.
  const uint8_t* m_stopsBefore = nullptr;
  uint32_t m_depth = 0;
  JexNarrowBuilder m_bytes;
  JexWideBuilder m_units;
  const char16_t* m_decoded = nullptr;
  KeptEntryTag* m_keptEntryTags = nullptr;
  bool m_compact;
};
