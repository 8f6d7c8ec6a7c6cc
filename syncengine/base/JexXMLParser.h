#pragma once
// Parses XML text from a byte stream or a file into a JexXMLElement tree in
// one pass: a 1000-byte window over the input, line and character counting
// for readable error texts, the five entities and the CR/LF references,
// CDATA, comments and declarations skipped. Markup is read as single ASCII
// bytes; each text run is decoded by the given encoding (UTF-8, ISO-8859-1,
// Palm Latin-1). Nesting deeper than JEX_XML_MAX_DEPTH fails. The parser owns
// the tree (and the document) it builds; one parse per parser; one thread.

#include "JexAbstractFile.h"
#include "JexDynamicArray.h"
#include "JexInputStream.h"
#include "JexNonRefStringT.h"
#include "JexXMLElement.h"
#include "JexPooled.h"

constexpr uint32_t JEX_XML_MAX_DEPTH = 256;

inline bool JexXMLIsWhitespace(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }
// The bytes that end a name: white space, markup and quotes.
struct JexXMLNameEnds {
  bool table[256] = {};
  constexpr JexXMLNameEnds() {
    for (const char* p = "\t /=\"'><\n\r!?"; *p; ++p) table[static_cast<uint8_t>(*p)] = true;
  }
};
inline constexpr JexXMLNameEnds kJexXMLNameEnds;

class JexStringEncoding;

class JexXMLParser {
 public:
  JEX_POOLED_ALLOCATION
  // characterReferences also decodes decimal and hexadecimal character
  // references (standard XML); without it only the five entities and the
  // CR/LF references are.
  JexXMLParser(JexInputStream* input, JexStringEncoding* encoding, bool createDocument, bool collapseWhitespace, bool allowMixedContent,
               bool characterReferences = false);
  JexXMLParser(JexAbstractFile* file, JexStringEncoding* encoding, bool createDocument, bool allowMixedContent);
  // Takes the document (and deletes it with itself).
  JexXMLParser(JexXMLDocument* document, JexAbstractFile* file, JexStringEncoding* encoding, bool ignored, bool allowMixedContent);
  ~JexXMLParser();
  JexXMLParser(const JexXMLParser&) = delete;
  JexXMLParser& operator=(const JexXMLParser&) = delete;

  // Null after a failed parse without a document.
  JexXMLElement* getRootElement() const;
  JexXMLDocument* getDocument() const { return m_document; }
  // Empty when the parse succeeded.
  const char16_t* getErrorDescription() const { return m_error.c_str(); }
  bool failed() const { return m_failed; }

  // Replaces, in place and in one pass, the five entities and the CR/LF
  // references of text or an attribute value, and with characterReferences
  // the decimal and hexadecimal character references too (in an encoding
  // other than UTF-8 only the ASCII ones).
  static void replaceReferences(JexNarrowBuilder& bytes, bool utf8, bool characterReferences);

 private:
  void parseFile(JexAbstractFile* file);
  void commonInit();
  void fail(const char16_t* format, ...);
  void failEndOfFile(const char16_t* suffixFormat, uint32_t line, uint32_t column);

  bool fillBuffer();
  // Bytes wait in the buffer (filling it when empty); at the end of the
  // input false, with the end-of-file text when required.
  bool haveBytes(bool required);
  // Appends the bytes before the first one stop() accepts to out and leaves
  // that byte unread (found); false at the end of the input.
  template <typename Stop>
  bool takeRun(JexNarrowBuilder& out, Stop stop, uint8_t& found);
  // The next byte; at the end of the input false, with the end-of-file text
  // when required.
  bool nextByte(uint8_t& byte, bool required = true);
  void giveBack(uint32_t count);
  bool peekByte(uint8_t& byte);
  bool skipWhitespaces(JexNarrowBuilder* collector);
  bool readToken(JexString& name);
  // The kept string of a name read before, or false.
  bool takeKnownName(const JexNarrowBuilder& bytes, uint32_t hash, JexString& name) const;
  void keepName(const JexNarrowBuilder& bytes, uint32_t hash, const JexString& name);
  bool readAttributeValue(JexString& value);
  bool expect(char wanted);
  bool decode(const JexNarrowBuilder& bytes, JexString& text);
  bool skipDeclaration(bool& found);
  bool skipComment(bool& found);
  bool readCDATASegment(JexXMLElement* element, bool& found);
  bool readContent(JexXMLElement* element, JexNarrowBuilder& collector);
  bool getElementName(JexString& name, bool& closing);
  bool parseEntity(JexXMLElement* parent, bool& more);

  JexInputStream* m_input;
  JexStringEncoding* m_encoding;
  uint8_t* m_buffer;
  uint32_t m_end;
  uint32_t m_position;
  bool m_endOfInput;
  bool m_firstFill;
  bool m_collapseWhitespace;
  bool m_allowMixedContent;
  // The names of the open elements, innermost last (handles sharing the
  // elements' names).
  JexObjectList m_openTags;
  uint32_t m_line;
  uint32_t m_char;
  JexXMLDocument* m_document;
  JexXMLElement* m_ownRoot;
  JexString m_error;
  bool m_failed = false;
  // Working buffers reused for every name, value and text, so that reading
  // one costs no allocation of its own once they have grown.
  JexNarrowBuilder m_bytes;
  JexNarrowBuilder m_collector;
  JexWideBuilder m_units;
  // Names of elements and attributes repeat throughout a document: each
  // short ASCII name is decoded once per parse and its string shared by
  // every element and attribute that bears it (the tree's users read names
  // and replace them, never change them in place). Open addressing by a
  // hash of the bytes, at most three quarters full; names beyond that are
  // decoded each time.
  struct NameSlot {
    uint32_t hash = 0;
    JexString name{static_cast<JexStringData*>(nullptr)};
  };
  static constexpr uint32_t kNameSlots = 64;
  NameSlot m_names[kNameSlots];
  uint32_t m_nameCount = 0;
  // The encoding is UTF-8: texts are decoded straight into m_units.
  bool m_utf8 = false;
  bool m_characterReferences = false;
};
