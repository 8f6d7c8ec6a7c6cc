/*
 * Turns a byte stream into a tree of JexXMLElement by recursive descent. A constructor does the
 * whole parse: commonInit makes the buffer and calls parseEntity, which reads one piece of content
 * and calls itself for what an element holds until the end tag is met. Markup is recognised on raw
 * bytes; names, values and text are decoded once their ends are known. The first failure is
 * recorded and stops further byte reads, so helpers simply pass false upwards. m_bytes,
 * m_collector and m_units are scratch buffers reused between calls.
 */
#include "JexXMLParser.h"

#include <cstring>
#include <new>
#include <typeinfo>

#include "JexAbstractFileStreams.h"
#include "JexStringEncoding.h"
#include "JexUTF8StringEncoding.h"

namespace {
constexpr uint32_t kBufferSize = 1000;
// Bytes kept in front of newly read ones so that giveBack can step back across a refill. It must
// be at least the longest step back, which is the nine bytes of a CDATA start.
constexpr uint32_t kKeptOnRefill = 100;

bool isWhitespace(uint8_t b) { return JexXMLIsWhitespace(b); }
bool isTokenEnd(uint8_t b) { return kJexXMLNameEnds.table[b]; }

// A handle over no text yet, for a name or text that is read into it next
// (a default JexString would make an empty text only to drop it again).
JexString unsetText() { return JexString(static_cast<JexStringData*>(nullptr)); }

// Names longer than this are not kept for sharing.
constexpr uint32_t kKeptNameBytes = 48;

// FNV-1a of a name that can be kept (ASCII, 1 to kKeptNameBytes bytes),
// never 0; 0 for any other.
uint32_t keptNameHash(const char* bytes, uint32_t length) {
  if (length == 0 || length > kKeptNameBytes) return 0;
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    // A name with other bytes does not decode to one unit per byte, so it could not be found again
    // by its bytes.
    if (b >= 0x80) return 0;
    hash = (hash ^ b) * 16777619u;
  }
  // The lowest bit is forced on because a hash of 0 marks a free slot. Names that end up with the
  // same hash are told apart by comparing their bytes.
  return hash | 1u;
}

// The text holds exactly these bytes, one unit each.
bool unitsAreBytes(const JexString& text, const char* bytes, uint32_t length) {
  if (text.getLength() != length) return false;
  const char16_t* units = text.c_str();
  for (uint32_t i = 0; i < length; ++i)
    if (units[i] != static_cast<uint8_t>(bytes[i])) return false;
  return true;
}

// The two texts up to their first 0 unit are equal; a missing text reads
// as empty.
bool sameText(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
}  // namespace

JexXMLParser::JexXMLParser(JexInputStream* input, JexStringEncoding* encoding, bool createDocument, bool collapseWhitespace,
                           bool allowMixedContent, bool characterReferences)
    : m_input(input), m_encoding(encoding), m_buffer(nullptr), m_end(0), m_position(0), m_endOfInput(false),
      m_firstFill(true), m_collapseWhitespace(collapseWhitespace), m_allowMixedContent(allowMixedContent), m_line(1), m_char(1),
      m_document(nullptr), m_ownRoot(nullptr), m_error(u"") {
  m_characterReferences = characterReferences;
  // The root made here is a placeholder that parseEntity replaces with the first element it reads.
  if (createDocument) m_document = new (std::nothrow) JexXMLDocument(JexString(u"root"));
  if (!m_input) {
    fail(u"Invalid input stream");
    return;
  }
  commonInit();
}

JexXMLParser::JexXMLParser(JexAbstractFile* file, JexStringEncoding* encoding, bool createDocument, bool allowMixedContent)
    : m_input(nullptr), m_encoding(encoding), m_buffer(nullptr), m_end(0), m_position(0), m_endOfInput(false),
      m_firstFill(true), m_collapseWhitespace(true), m_allowMixedContent(allowMixedContent), m_line(1), m_char(1), m_document(nullptr),
      m_ownRoot(nullptr), m_error(u"") {
  if (createDocument) m_document = new (std::nothrow) JexXMLDocument(JexString(u"root"));
  parseFile(file);
}

// The parser takes over the given document: the destructor deletes it, and elements read go into
// its tree.
JexXMLParser::JexXMLParser(JexXMLDocument* document, JexAbstractFile* file, JexStringEncoding* encoding, bool, bool allowMixedContent)
    : m_input(nullptr), m_encoding(encoding), m_buffer(nullptr), m_end(0), m_position(0), m_endOfInput(false),
      m_firstFill(true), m_collapseWhitespace(true), m_allowMixedContent(allowMixedContent), m_line(1), m_char(1), m_document(document),
      m_ownRoot(nullptr), m_error(u"") {
  parseFile(file);
}

// Frees the tree as well, so pointers got from getRootElement end with the parser. At most one of
// the two trees exists, because m_ownRoot is set only when there is no document.
JexXMLParser::~JexXMLParser() {
  delete m_ownRoot;
  delete m_document;
  delete[] m_buffer;
}

JexXMLElement* JexXMLParser::getRootElement() const { return m_document ? m_document->getRootElement() : m_ownRoot; }

void JexXMLParser::parseFile(JexAbstractFile* file) {
  if (!file || !file->exists() || !file->open(0, 1, 1)) {
    fail(u"Invalid or non-existant file");
    return;
  }
  JexAbstractFileInputStream stream(file, false);
  m_input = &stream;
  commonInit();
  // The stream is a local that ends with this method, so the pointer to it must not stay behind.
  m_input = nullptr;
}

void JexXMLParser::fail(const char16_t* format, ...) {
  if (m_failed) return;  // the first failure is the one reported
  m_failed = true;
  va_list args;
  va_start(args, format);
  m_error.formatva(format, args);
  va_end(args);
  // An error text that is still empty after formatting is taken as a lack of memory, so that a
  // failed parse has something to report.
  if (m_error.isEmpty()) m_error = JexString(u"Out of memory");
}

// Replaces the error that the failed read has just recorded: it is cleared so that fail accepts a
// new one, and the suffix then tells where the unfinished construct began.
void JexXMLParser::failEndOfFile(const char16_t* suffixFormat, uint32_t line, uint32_t column) {
  m_error = JexString(u"");
  m_failed = false;
  fail(u"Unexpected end of file (line %d, char %d)", m_line, m_char);
  JexString suffix;
  suffix.format(suffixFormat, line, column);
  m_error.append(suffix.c_str());
}

void JexXMLParser::commonInit() {
  if (!m_encoding) {
    fail(u"No file encoding specified");
    return;
  }
  // Compares the exact class: an encoding derived from the UTF-8 one does not match and goes
  // through its own decode.
  m_utf8 = typeid(*m_encoding) == typeid(JexUTF8StringEncoding);
  m_buffer = new (std::nothrow) uint8_t[kBufferSize];
  if (!m_buffer) {
    fail(u"Out of memory");
    return;
  }
  bool more = true;
  // One call reads the root element with everything inside it; what follows the root is not read.
  parseEntity(nullptr, more);
  // Without a document a half-read tree is dropped and getRootElement gives null. A document keeps
  // what was read before the failure.
  if (failed() && !m_document) {
    delete m_ownRoot;
    m_ownRoot = nullptr;
  }
}

// ---- bytes ----

bool JexXMLParser::fillBuffer() {
  uint32_t kept = 0;
  uint32_t room = kBufferSize;
  // With a full buffer, bytes 900 to 999 move to the front, up to 900 new ones go in behind them
  // and reading resumes at 100. The first fill has nothing to keep and uses all 1000.
  if (!m_firstFill) {
    kept = m_end < kKeptOnRefill ? m_end : kKeptOnRefill;
    // The two ranges can overlap: with 150 bytes in the buffer, 50 to 149 move to 0 to 99, which
    // memcpy does not allow.
    memmove(m_buffer, m_buffer + m_end - kept, kept);
    room = kBufferSize - kKeptOnRefill;
  }
  uint32_t got = 0;
  JexResult r;
  if (m_input->supportsAccurateAvailableBytes()) {
    uint32_t available = m_input->getAvailableBytes();
    got = available < room ? available : room;
    r = got > 0 ? m_input->readAll(m_buffer + kept, got) : JEX_S_OK;
  } else {
    r = m_input->read(m_buffer + kept, room, &got);
    if (r == JEX_S_END_OF_STREAM) got = 0;
  }
  if (JexFailed(r)) {
    fail(u"Read file failed: %x", r);
    return false;
  }
  // A short read alone does not mean the end, since a stream may deliver less than asked; it
  // counts as the end only when nothing more is available either.
  if (got == 0 || (got < room && m_input->getAvailableBytes() == 0)) m_endOfInput = true;
  m_position = kept;
  m_end = kept + got;
  // A UTF-8 byte order mark is stepped over, and only at the very start of the input.
  if (m_firstFill && got > 2 && memcmp(m_buffer, "\xEF\xBB\xBF", 3) == 0) m_position = 3;
  m_firstFill = false;
  return true;
}

// Makes sure that at least one unread byte is in the buffer. At the end of the input it returns
// false, and records an error only when required is set; other callers ask failed() to tell the
// two apart.
bool JexXMLParser::haveBytes(bool required) {
  if (failed()) return false;
  if (m_position == m_end && !m_endOfInput && !fillBuffer()) return false;
  if (m_position == m_end) {
    if (required) fail(u"Unexpected end of file (line %d, char %d)", m_line, m_char);
    return false;
  }
  return true;
}

bool JexXMLParser::nextByte(uint8_t& byte, bool required) {
  // m_failed is tested as well because the buffer may still hold bytes after a failure, and those
  // must not be handed out.
  if (m_position == m_end || m_failed) {
    if (!haveBytes(required)) return false;
  }
  byte = m_buffer[m_position++];
  // Columns count bytes, so a letter that takes two bytes in UTF-8 moves the column by two.
  ++m_char;
  return true;
}

// Appends bytes to out until stop accepts one, across as many refills as it takes. The stopping
// byte is reported in found but not consumed, so the caller has to step over it.
template <typename Stop>
bool JexXMLParser::takeRun(JexNarrowBuilder& out, Stop stop, uint8_t& found) {
  for (;;) {
    if (!haveBytes(true)) return false;
    uint32_t end = m_position;
    while (end < m_end && !stop(m_buffer[end])) ++end;
    out.append(reinterpret_cast<const char*>(m_buffer + m_position), end - m_position);
    m_char += end - m_position;
    m_position = end;
    if (end < m_end) {
      found = m_buffer[end];
      return true;
    }
  }
}

// For bytes just taken with nextByte, which leaves m_line alone. Going back over a line break that
// skipWhitespaces has counted would leave the line number wrong.
void JexXMLParser::giveBack(uint32_t count) {
  m_position -= count;
  m_char -= count;
}

bool JexXMLParser::peekByte(uint8_t& byte) {
  if (!nextByte(byte)) return false;
  giveBack(1);
  return true;
}

// Reaching the end of the input is an error here, so a call is made only where more markup must
// follow. The skipped bytes go to the collector when there is one.
bool JexXMLParser::skipWhitespaces(JexNarrowBuilder* collector) {
  for (;;) {
    if (!haveBytes(true)) return false;
    uint8_t b = m_buffer[m_position];
    if (!isWhitespace(b)) return true;
    ++m_position;
    ++m_char;
    if (collector) collector->append(static_cast<char>(b));
    if (b == '\n') {
      ++m_line;
      m_char = 1;
    } else if (b == '\r') {
      // Together with the line feed after it, CR LF counts as one line break.
      --m_char;  // consumed without counting
    }
  }
}

bool JexXMLParser::decode(const JexNarrowBuilder& bytes, JexString& text) {
  // An empty run gives the empty string, not a null one.
  if (bytes.getLength() == 0) {
    text = JexString(u"");
    return true;
  }
  if (m_utf8) {
    // The same decoder the encoding uses, into the reused buffer (no byte
    // gives more than one unit; a four-byte sequence gives two).
    char16_t* out = m_units.getBuffer(bytes.getLength() + 1);
    int32_t count = 0;
    if (!out || JexFailed(JexUTF8StringEncoding::decodeInto(reinterpret_cast<const uint8_t*>(bytes.c_str()),
                                                            static_cast<int32_t>(bytes.getLength()), true, out, &count, nullptr)))
      return false;
    text = JexString(out, count);
    return true;
  }
  char16_t* units = nullptr;
  int32_t count = 0;
  JexResult r = m_encoding->decode(reinterpret_cast<const uint8_t*>(bytes.c_str()), static_cast<int32_t>(bytes.getLength()), &units, &count,
                                   true, nullptr);
  if (JexFailed(r) || !units) {
    delete[] units;
    return false;
  }
  text = JexString(units, count);
  delete[] units;
  return true;
}

bool JexXMLParser::readToken(JexString& name) {
  if (!skipWhitespaces(nullptr)) return false;
  uint32_t line = m_line, column = m_char;
  JexNarrowBuilder& bytes = m_bytes;
  bytes.clear();
  uint8_t b = 0;
  // The byte that ends the name stays unread for the caller, for instance '=' or '>'.
  if (!takeRun(bytes, isTokenEnd, b)) return false;
  if (bytes.getLength() == 0) {
    fail(u"Line %d, char %d: Expected element name, found '%c'", m_line, m_char, static_cast<int>(b));
    return false;
  }
  const uint32_t hash = keptNameHash(bytes.c_str(), bytes.getLength());
  // Repeated names are taken from the table, which saves decoding them and lets the elements share
  // one text.
  if (hash && takeKnownName(bytes, hash, name)) return true;
  if (!decode(bytes, name)) {
    fail(u"Decoding string '%hs' at line %d, char %d failed", bytes.c_str(), line, column);
    return false;
  }
  if (hash) keepName(bytes, hash, name);
  return true;
}

bool JexXMLParser::takeKnownName(const JexNarrowBuilder& bytes, uint32_t hash, JexString& name) const {
  // Starts at the slot given by the low bits of the hash and walks on, wrapping round; the mask
  // needs kNameSlots to be a power of two. The walk ends because keepName leaves a quarter of the
  // slots free.
  for (uint32_t i = hash & (kNameSlots - 1);; i = (i + 1) & (kNameSlots - 1)) {
    const NameSlot& slot = m_names[i];
    if (slot.hash == 0) return false;
    if (slot.hash == hash && unitsAreBytes(slot.name, bytes.c_str(), bytes.getLength())) {
      name = slot.name;
      return true;
    }
  }
}

void JexXMLParser::keepName(const JexNarrowBuilder& bytes, uint32_t hash, const JexString& name) {
  // Only a name that decoded to its own bytes is found again by them.
  if (m_nameCount >= kNameSlots * 3 / 4 || !unitsAreBytes(name, bytes.c_str(), bytes.getLength())) return;
  // Takes the first free slot on the same walk that takeKnownName makes. Slots are not freed while
  // parsing, so a walk does not break off before a kept name.
  uint32_t i = hash & (kNameSlots - 1);
  while (m_names[i].hash != 0) i = (i + 1) & (kNameSlots - 1);
  m_names[i].hash = hash;
  m_names[i].name = name;
  ++m_nameCount;
}

bool JexXMLParser::expect(char wanted) {
  uint8_t b;
  if (!nextByte(b)) return false;
  if (b != static_cast<uint8_t>(wanted)) {
    // The unexpected byte has already been counted, hence the column minus one.
    fail(u"Unexpected character at line %d, char %d. Expected '%c', found '%c'", m_line, m_char - 1, static_cast<int>(wanted),
         static_cast<int>(b));
    return false;
  }
  return true;
}

namespace {
// A decimal ("&#233;") or hexadecimal ("&#xE9;") character reference at p:
// its length through the ';', 0 when there is none or it names no
// character.
uint32_t characterReference(const char* p, uint32_t available, uint32_t& code) {
  // The shortest reference has four bytes, as in "&#1;" or "&#9;".
  if (available < 4 || p[0] != '&' || p[1] != '#') return 0;
  const bool hex = p[2] == 'x' || p[2] == 'X';
  uint32_t i = hex ? 3 : 2;
  const uint32_t first = i;
  code = 0;
  // At most eight digits are read, so the code cannot overflow 32 bits. For "&#xE9;" it becomes 14
  // * 16 + 9 = 233, i stops at 5 and the length returned is 6.
  for (; i < available && i < first + 8 && p[i] != ';'; ++i) {
    const char c = p[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else return 0;
    code = code * (hex ? 16 : 10) + digit;
  }
  if (i == first || i >= available || p[i] != ';') return 0;
  // Only the characters a document may hold: no other control character
  // than TAB, LF and CR, no surrogate.
  if ((code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
    return 0;
  return i + 1;
}

// The character as UTF-8 at out; its length (never more than the
// reference it replaces).
uint32_t putUtf8(uint32_t code, char* out) {
  // The top bits go into the lead byte and six bits into each byte after it: 0xE9 gives 0xC3 0xA9,
  // and 0x1F600 gives 0xF0 0x9F 0x98 0x80.
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}
}  // namespace

// One pass, left to right, so that text escaped by the writer reads back
// as it was: "&amp;lt;" gives "&lt;", and the references the writer makes
// for CR and LF are understood besides the zero-padded ones. When asked,
// decimal and hexadecimal character references give their character (in
// an 8-bit encoding other than UTF-8 only the ASCII ones; the rest stays as
// written).
void JexXMLParser::replaceReferences(JexNarrowBuilder& bytes, bool utf8, bool characterReferences) {
  if (!bytes.contains('&')) return;
  static const struct {
    const char* entity;
    char replacement;
  } kEntities[] = {{"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                   {"&#013;", '\r'}, {"&#010;", '\n'}, {"&#13;", '\r'}, {"&#10;", '\n'}};
  // In place: the text only gets shorter, so each byte is written at or
  // before the place it is read from.
  char* p = bytes.c_str();
  if (!p) return;
  const uint32_t length = bytes.getLength();
  uint32_t kept = 0;
  // i reads and kept writes. In "a&lt;b" the '<' is written at 1, i jumps from 1 to 5, 'b' lands
  // at 2, and the last three bytes are cut off below.
  for (uint32_t i = 0; i < length;) {
    bool replaced = false;
    if (p[i] == '&') {
      for (const auto& e : kEntities) {
        size_t n = strlen(e.entity);
        if (i + n <= length && memcmp(p + i, e.entity, n) == 0) {
          p[kept++] = e.replacement;
          i += static_cast<uint32_t>(n);
          replaced = true;
          break;
        }
      }
      uint32_t code = 0;
      // Tried only when no entry of the table matched. The references to CR and LF in the table
      // are therefore replaced even when character references are not asked for.
      const uint32_t n = replaced || !characterReferences ? 0 : characterReference(p + i, length - i, code);
      // The bytes are decoded after this step, so UTF-8 bytes put into text of another encoding
      // would come out as other characters.
      if (n > 0 && (utf8 || code < 0x80)) {
        kept += putUtf8(code, p + kept);
        i += n;
        replaced = true;
      }
    }
    // An '&' that starts nothing known is copied like any other byte.
    if (!replaced) p[kept++] = p[i++];
  }
  bytes.deleteRange(kept, length - kept);
}

bool JexXMLParser::readAttributeValue(JexString& value) {
  if (!skipWhitespaces(nullptr)) return false;
  uint8_t quote;
  if (!nextByte(quote)) return false;
  if (quote != '"' && quote != '\'') {
    fail(u"Unexpected character at line %d, char %d. Expected '%c', found '%c'", m_line, m_char - 1, static_cast<int>('"'),
         static_cast<int>(quote));
    return false;
  }
  uint32_t line = m_line, column = m_char;
  JexNarrowBuilder& bytes = m_bytes;
  bytes.clear();
  uint8_t b = 0;
  // The value ends at the same quote that opened it, so the other kind may appear inside.
  if (!takeRun(bytes, [quote](uint8_t c) { return c == quote; }, b)) return false;
  ++m_position;  // the closing quote
  ++m_char;
  // Done after the end of the value is found, so a "&quot;" inside does not close it, and before
  // decoding, because it works on bytes.
  replaceReferences(bytes, m_utf8, m_characterReferences);
  if (!decode(bytes, value)) {
    fail(u"Decoding string '%hs' at line %d, char %d failed", bytes.c_str(), line, column);
    return false;
  }
  return true;
}

bool JexXMLParser::skipDeclaration(bool& found) {
  found = false;
  // Most calls find a plain tag, told apart in the buffer.
  if (m_position + 1 < m_end && !m_failed && (m_buffer[m_position] != '<' || m_buffer[m_position + 1] != '?')) return true;
  uint32_t line = m_line, column = m_char;
  uint8_t a, b;
  // The end of the input is no error at this point; the caller's next required read reports it.
  if (!nextByte(a, false)) return !failed();
  if (!nextByte(b, false)) {
    giveBack(1);
    return !failed();
  }
  if (a != '<' || b != '?') {
    giveBack(2);
    return true;
  }
  found = true;
  for (;;) {
    // White space is skipped separately so that line breaks inside the declaration are counted.
    if (!skipWhitespaces(nullptr) || !nextByte(a)) break;
    if (a != '?') continue;
    if (!nextByte(b)) break;
    if (b == '>') return true;
    giveBack(1);
  }
  failEndOfFile(u" (no ending found for declaration starting at line %d, char %d)", line, column);
  return false;
}

// Called after getElementName has consumed the '<', so a comment is recognised by "!--". Anything
// else is given back untouched with found left false.
bool JexXMLParser::skipComment(bool& found) {
  found = false;
  if (m_position < m_end && !m_failed && m_buffer[m_position] != '!') return true;
  uint32_t line = m_line, column = m_char - 1;  // the less-than sign before
  uint8_t a, b, c;
  if (!nextByte(a, false)) return !failed();
  if (!nextByte(b, false)) {
    giveBack(1);
    return !failed();
  }
  if (!nextByte(c, false)) {
    giveBack(2);
    return !failed();
  }
  if (a != '!' || b != '-' || c != '-') {
    giveBack(3);
    return true;
  }
  found = true;
  for (;;) {
    if (!skipWhitespaces(nullptr) || !nextByte(a)) break;
    if (a != '-') continue;
    if (!nextByte(b) || !nextByte(c)) break;
    if (b == '-' && c == '>') return true;
    // Both bytes go back, since either may belong to the ending: for "--->" the first try sees
    // three hyphens and the second finds "-->".
    giveBack(2);
  }
  failEndOfFile(u" (no ending found for comment starting at line %d, char %d)", line, column);
  return false;
}

bool JexXMLParser::readCDATASegment(JexXMLElement* element, bool& found) {
  static const char kStart[] = "<![CDATA[";
  found = false;
  if (m_position + 1 < m_end && !m_failed && (m_buffer[m_position] != '<' || m_buffer[m_position + 1] != '!')) return true;
  uint32_t consumed = 0;
  uint8_t b;
  // Compares byte by byte and gives back what was taken at the first difference; a comment's "<!-"
  // differs at the third byte.
  while (consumed < 9) {
    if (!nextByte(b, false)) {
      giveBack(consumed);
      return !failed();
    }
    ++consumed;
    if (b != static_cast<uint8_t>(kStart[consumed - 1])) {
      giveBack(consumed);
      return true;
    }
  }
  found = true;
  JexNarrowBuilder bytes;
  for (;;) {
    if (!nextByte(b, false)) {
      if (!failed()) fail(u"Unexpected end of CDATA segment (line %d, char %d)", m_line, m_char);
      return false;
    }
    bytes.append(static_cast<char>(b));
    uint32_t n = bytes.getLength();
    // Looks at the tail after each byte, so "]]]>" ends correctly and leaves one ']' as content.
    // References inside the segment stay as written.
    if (n >= 3 && memcmp(bytes.c_str() + n - 3, "]]>", 3) == 0) {
      bytes.deleteRange(n - 3, 3);
      break;
    }
  }
  JexString text;
  if (!decode(bytes, text)) {
    fail(u"Failed to decode CDATA ending at line %d, char %d", m_line, m_char);
    return false;
  }
  element->setCDATA(text);
  return true;
}

bool JexXMLParser::readContent(JexXMLElement* element, JexNarrowBuilder& collector) {
  const bool collapse = m_collapseWhitespace;
  auto stops = [collapse](uint8_t c) { return c == '<' || (collapse && isWhitespace(c)); };
  bool inWhitespace = false;
  for (;;) {
    // The run up to the next markup (or, collapsing, white space) at once;
    // each white-space run collapses to one space.
    const uint32_t before = collector.getLength();
    uint8_t b = 0;
    if (!takeRun(collector, stops, b)) return false;
    // Text came before this stop, so the next white space starts a new run. An empty stretch means
    // two white-space bytes in a row, and the space is already there: "a \n b" becomes "a b".
    if (collector.getLength() > before) inWhitespace = false;
    ++m_position;
    ++m_char;
    if (b == '<') break;
    if (b == '\n') {
      ++m_line;
      m_char = 1;
    } else if (b == '\r') {
      --m_char;
    }
    if (!inWhitespace) collector.append(' ');
    inWhitespace = true;
  }
  // The run before the tag has left one space at the end, which is not part of the text.
  if (m_collapseWhitespace && collector.getLength() > 0 && collector.getLastChar() == ' ') collector.deleteRange(collector.getLength() - 1, 1);
  const uint32_t lessThanChar = m_char - 1;
  uint8_t after;
  if (!nextByte(after)) return false;
  // Puts back the '<' and the byte after it, so that parseEntity sees the whole tag.
  giveBack(2);
  // Unless mixed content is allowed, text must be followed directly by an end tag; a child element
  // or a comment after it is an error.
  if (after != '/' && !m_allowMixedContent) {
    fail(u"Missing terminating entity (line %d, char %d)", m_line, lessThanChar);
    return false;
  }
  if (!element) return true;  // text outside the root has nowhere to go
  replaceReferences(collector, m_utf8, m_characterReferences);
  JexString text = unsetText();
  if (!decode(collector, text)) {
    fail(u"Failed to decode content text ending at line %d, char %d", m_line, lessThanChar);
    return false;
  }
  // Text around child elements is joined without a separator: the a element in "<a>x<b/>y</a>"
  // ends up with "xy".
  if (m_allowMixedContent && !element->getContent().isEmpty()) {
    JexString joined(element->getContent().c_str(), static_cast<int32_t>(element->getContent().getLength()));
    joined.append(text.c_str(), static_cast<int32_t>(text.getLength()));
    element->setText(joined);
  } else {
    element->setText(text);
  }
  return true;
}

bool JexXMLParser::getElementName(JexString& name, bool& closing) {
  // Any number of comments may stand before the tag; each one is skipped whole before the next '<'
  // is expected.
  for (;;) {
    if (!skipWhitespaces(nullptr) || !expect('<')) return false;
    bool comment = false;
    if (!skipComment(comment)) return false;
    if (!comment) break;
  }
  if (!skipWhitespaces(nullptr)) return false;
  uint8_t b;
  if (!nextByte(b)) return false;
  closing = b == '/';
  if (!closing) giveBack(1);
  return readToken(name) && skipWhitespaces(nullptr);
}

// Reads one piece inside parent, which is null for the root: text, a CDATA segment, an element
// with its content, or parent's end tag. more is cleared only by the end tag and is otherwise left
// as it was.
bool JexXMLParser::parseEntity(JexXMLElement* parent, bool& more) {
  // The white space before the entity and, for text, the text itself; no
  // longer needed once a nested entity is read.
  JexNarrowBuilder& collector = m_collector;
  collector.clear();
  if (!skipWhitespaces(m_collapseWhitespace ? nullptr : &collector)) return false;
  uint8_t b;
  if (!peekByte(b)) return false;
  if (parent) {
    bool cdata = false;
    // Has to come before the other checks for '<', because a CDATA segment starts with one too.
    if (!readCDATASegment(parent, cdata)) return false;
    if (cdata) return true;
  }
  if (b != '<') return readContent(parent, collector);
  bool declaration = false;
  if (!skipDeclaration(declaration)) return false;
  if (declaration) return parseEntity(parent, more);

  JexString name = unsetText();
  bool closing = false;
  // The names are read into m_bytes, so the white space gathered in m_collector is still there for
  // the end tag below.
  if (!getElementName(name, closing)) return false;
  if (closing) {
    // When white space is kept, an element holding nothing else gets it as its text: "<a>  </a>"
    // has two spaces as content.
    if (!m_collapseWhitespace && collector.getLength() > 0 && parent && parent->getChildCount() == 0 && parent->getContent().isEmpty()) {
      JexString text = unsetText();
      if (!decode(collector, text)) {
        fail(u"Failed to decode content text ending at line %d, char %d", m_line, m_char);
        return false;
      }
      parent->setText(text);
    }
    if (!expect('>')) return false;
    if (m_openTags.getSize() == 0) {
      fail(u"Unexpected tag </%ws> while stack was empty at line %d, char %d", name.c_str(), m_line, m_char);
      return false;
    }
    // The end tag must name the innermost open element.
    JexString top(m_openTags.getAt(m_openTags.getSize() - 1));
    if (!sameText(top.c_str(), name.c_str())) {
      fail(u"Line %d, char %d: Incorrectly nested tag </%ws>. Expected </%ws>", m_line, m_char, name.c_str(), top.c_str());
      return false;
    }
    m_openTags.remove();
    more = false;
    return true;
  }

  // Open elements are nested calls of this method, so the limit also bounds the use of the call
  // stack.
  if (static_cast<uint32_t>(m_openTags.getSize()) >= JEX_XML_MAX_DEPTH) {
    fail(u"Elements nested deeper than %d levels at line %d, char %d", static_cast<int32_t>(JEX_XML_MAX_DEPTH), m_line, m_char);
    return false;
  }
  JexXMLElement* element = m_document ? m_document->createElement(name) : new (std::nothrow) JexXMLElement(name);
  if (!element) {
    fail(u"Out of memory");
    return false;
  }
  // The element joins the tree before its attributes are read. From then on the tree owns it, and
  // the failure returns further down have nothing to free.
  if (parent) {
    if (!parent->addChild(element)) {
      delete element;
      fail(u"Out of memory");
      return false;
    }
  } else if (m_document) {
    m_document->setRootElement(element);
  } else {
    delete m_ownRoot;
    m_ownRoot = element;
  }

  bool empty = false;
  for (;;) {
    if (!skipWhitespaces(nullptr) || !nextByte(b)) return false;
    if (b == '/') {
      empty = true;
      break;
    }
    if (b == '>') {
      // Given back so that the expect below serves both endings, ">" and "/>".
      giveBack(1);
      break;
    }
    giveBack(1);
    JexString attribute = unsetText();
    if (!readToken(attribute) || !skipWhitespaces(nullptr) || !nextByte(b)) return false;
    JexString value = unsetText();
    if (b == '=') {
      if (!readAttributeValue(value)) return false;
    } else {
      // An attribute without '=' gets the empty string as its value.
      giveBack(1);
      value = JexString(u"");
    }
    // The value holds plain characters by now, so it is not escaped. Of two attributes with the
    // same name the first is kept, and the second is no error.
    element->addAttribute(attribute, value, false, false);
  }
  if (!skipWhitespaces(nullptr) || !expect('>')) return false;
  // "<a/>" has no end tag, so it is not put on the stack, and more stays set for the parent's
  // loop.
  if (empty) return true;
  // The name is taken off again by the nested call that reads the matching end tag.
  if (JexFailed(m_openTags.add(name))) {
    fail(u"Out of memory");
    return false;
  }
  bool inner = true;
  // Each call reads one piece of the content; the one that meets the end tag clears inner and ends
  // the loop.
  while (inner)
    if (!parseEntity(element, inner)) return false;
  return true;
}
