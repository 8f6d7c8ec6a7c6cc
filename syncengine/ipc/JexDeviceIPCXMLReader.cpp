#include "JexDeviceIPCXMLReader.h"

#include <cstring>

#include "JexArrayMap.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexTimeZone.h"
#include "JexUTF8StringEncoding.h"
#include "JexXMLParser.h"

namespace {
bool isAscii(const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (bytes[i] >= 0x80) return false;
  return true;
}

// An attribute's number as the element's getAttributeInt reads it: -1 for
// an empty value, else an optional minus sign and the digits up to the
// first other character (wrapping as 32 bits). A digit of the text is a
// byte of its UTF-8.
int32_t attributeInt(const uint8_t* bytes, uint32_t count) {
  if (count == 0) return -1;
  uint32_t i = 0;
  const bool negative = bytes[0] == '-';
  if (negative) ++i;
  uint32_t value = 0;
  for (; i < count; ++i) {
    const uint32_t digit = static_cast<uint32_t>(bytes[i]) - '0';
    if (digit > 9) break;
    value = value * 10u + digit;
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// The bytes an attribute value's scan stops at, by what they are to it.
struct ValueStops {
  static constexpr uint8_t kDoubleQuote = 1, kSingleQuote = 2, kReference = 4, kHigh = 8;
  uint8_t table[256] = {};
  constexpr ValueStops() {
    table[static_cast<uint8_t>('"')] = kDoubleQuote;
    table[static_cast<uint8_t>('\'')] = kSingleQuote;
    table[static_cast<uint8_t>('&')] = kReference;
    for (uint32_t b = 0x80; b < 256; ++b) table[b] = kHigh;
  }
};
constexpr ValueStops kValueStops;
}  // namespace

// The number types a record holds in place (JexValueSlot) when it fits,
// as the map's putInt and putLong put them.
bool isInPlaceNumber(uint32_t type) { return type == JEX_TYPE_INT || type == JEX_TYPE_LONG; }

// One element being read: what it is to its parent, the attributes its
// value needs (the first of each name counts), its text and its children.
struct JexDeviceIPCXMLReader::Element {
  Role role = kSkip;
  Range name;
  uint32_t type = JexXMLSerializer::kNameCount;
  bool seen[12] = {};
  int32_t numbers[12] = {};
  // A number type's value read from its last text, in place of the text.
  int64_t number = 0;
  // Whether a text was read; a scalar's value is made of its last text
  // when it is read.
  bool hasContent = false;
  bool contentEmpty = true;
  uint32_t children = 0;
  // The value; a map entry's key and value or a record entry's value
  // (first and second); an error's description (first) and nested error
  // (second).
  JexObject value;
  JexObject first;
  JexObject second;
  bool hasNested = false;
  // Where its start tag's "<" is when its name comes right after it (else
  // null); its place among its parent's children.
  const uint8_t* tagStart = nullptr;
  uint32_t place = 0;
  // A record entry whose key attribute may be a name; the kept tag that
  // holds its start tag.
  bool keyByName = false;
  KeptEntryTag* kept = nullptr;
  // Its start tag was read whole from a kept one.
  bool started = false;
  // A record entry's value: an int or a long is left a number (its record
  // holds it in place, no block made and dropped for it). A record entry
  // whose value is such a number holds it in number, its type here.
  bool inPlace = false;
  uint32_t numberType = 0;
  // A list's last item's type.
  uint32_t lastItemType = JexXMLSerializer::kNameCount;
};

JexDeviceIPCXMLReader::JexDeviceIPCXMLReader(bool compactNames, JexKeyNameLookupInterface* lookup)
    : m_names(JexXMLSerializer::nameBytes(compactNames).names),
      m_zoneAttributes(JexXMLSerializer::nameBytes(compactNames).zoneAttributes),
      m_openTags(JexXMLSerializer::nameBytes(compactNames).openTags),
      m_endTags(JexXMLSerializer::nameBytes(compactNames).endTags),
      m_types(typeIndex(compactNames)),
      m_lookup(lookup),
      m_compact(compactNames) {}

const JexDeviceIPCXMLReader::TypeIndex& JexDeviceIPCXMLReader::typeIndex(bool compactNames) {
  auto make = [](bool compact) {
    TypeIndex index;
    const std::string* names = JexXMLSerializer::nameBytes(compact).names;
    for (uint32_t i = 0; i <= JEX_TYPE_TIME_ZONE; ++i) {
      const std::string& name = names[i];
      if (name.empty() || name.size() > TypeIndex::kLongestName) continue;
      index.bySize[name.size()] |= static_cast<uint16_t>(1u << i);
      index.byLast[static_cast<uint8_t>(name.back())] |= static_cast<uint16_t>(1u << i);
    }
    return index;
  };
  static const TypeIndex indexes[2] = {make(false), make(true)};
  return indexes[compactNames ? 1 : 0];
}

bool JexDeviceIPCXMLReader::readDocument(const uint8_t* bytes, uint32_t length, JexObject& value) {
  m_at = bytes;
  m_end = bytes + length;
  m_depth = 0;
  thread_local KeptEntryTag keptEntryTags[2][kKeptEntryTags];
  m_keptEntryTags = keptEntryTags[m_compact ? 1 : 0];
  m_stopsBefore = bytes;
  for (const uint8_t* last = m_end; last > bytes; --last)
    if (kJexXMLNameEnds.table[last[-1]] && !JexXMLIsWhitespace(last[-1])) {
      m_stopsBefore = last;
      break;
    }
  if (length >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) m_at += 3;
  // Declarations before the root; text there leaves no root.
  for (;;) {
    if (!skipWhitespace() || *m_at != '<') return false;
    if (m_end - m_at < 2 || m_at[1] != '?') break;
    const uint8_t* close = nullptr;
    if (!find(m_at + 2, "?>", 2, close)) return false;
    m_at = close + 2;
  }
  Element root;
  bool closing = false;
  if (!elementName(root.name, closing) || closing) return false;
  root.role = kValue;
  if (!element(root)) return false;
  value = root.value;
  return true;
}

// The scans work on a local copy of the place: a byte read may alias the
// member, which would be stored and loaded again at every byte.
bool JexDeviceIPCXMLReader::skipWhitespace() {
  const uint8_t* at = m_at;
  const uint8_t* const end = m_end;
  if (at < m_stopsBefore) {
    while (JexXMLIsWhitespace(*at)) ++at;
  } else {
    while (at < end && JexXMLIsWhitespace(*at)) ++at;
  }
  m_at = at;
  return at < end;
}

bool JexDeviceIPCXMLReader::find(const uint8_t* from, const char* what, uint32_t length, const uint8_t*& found) const {
  while (from < m_end && static_cast<uint32_t>(m_end - from) >= length) {
    const uint8_t* p = static_cast<const uint8_t*>(memchr(from, what[0], static_cast<size_t>(m_end - from)));
    if (!p || static_cast<uint32_t>(m_end - p) < length) return false;
    if (memcmp(p, what, length) == 0) {
      found = p;
      return true;
    }
    from = p + 1;
  }
  return false;
}

bool JexDeviceIPCXMLReader::token(Range& name) {
  const uint8_t* at = m_at;
  const uint8_t* const end = m_end;
  name.begin = at;
  // The bytes' high bits are gathered on the way: an ASCII name (nearly
  // every one) is not looked at again.
  uint8_t high = 0;
  if (at < m_stopsBefore) {
    while (!kJexXMLNameEnds.table[*at]) high |= *at++;
  } else {
    while (at < end && !kJexXMLNameEnds.table[*at]) high |= *at++;
  }
  m_at = name.end = at;
  // A name runs to a byte that ends it, and is no UTF-8 error.
  if (at == end || name.size() == 0) return false;
  uint32_t units = 0;
  return high < 0x80 || decode(name, units);
}

bool JexDeviceIPCXMLReader::elementName(Range& name, bool& closing) {
  // Comments stand where a tag may.
  for (;;) {
    if (!skipWhitespace() || *m_at != '<') return false;
    ++m_at;
    if (m_end - m_at < 3 || memcmp(m_at, "!--", 3) != 0) break;
    const uint8_t* close = nullptr;
    if (!find(m_at + 3, "-->", 3, close)) return false;
    m_at = close + 3;
  }
  if (!skipWhitespace()) return false;
  closing = *m_at == '/';
  if (closing) ++m_at;
  return skipWhitespace() && token(name) && skipWhitespace();
}

JexDeviceIPCXMLReader::Range JexDeviceIPCXMLReader::replaced(const Range& text) {
  if (!memchr(text.begin, '&', text.size())) return text;
  m_bytes.clear();
  m_bytes.append(reinterpret_cast<const char*>(text.begin), text.size());
  JexXMLParser::replaceReferences(m_bytes, true, true);
  Range out;
  out.begin = reinterpret_cast<const uint8_t*>(m_bytes.c_str());
  out.end = out.begin + m_bytes.getLength();
  return out;
}

bool JexDeviceIPCXMLReader::decode(const Range& bytes, uint32_t& units) {
  char16_t* out = m_units.getBuffer(bytes.size() + 1);
  m_decoded = out;
  int32_t count = 0;
  if (!out || JexFailed(JexUTF8StringEncoding::decodeInto(bytes.begin, static_cast<int32_t>(bytes.size()), true, out, &count, nullptr)))
    return false;
  units = static_cast<uint32_t>(count);
  return true;
}

bool JexDeviceIPCXMLReader::attribute(Element& element) {
  Range name;
  if (!token(name) || !skipWhitespace()) return false;
  Range value;
  value.begin = value.end = m_at;
  bool ascii = true;
  uint32_t units = 0;
  if (*m_at == '=') {
    ++m_at;
    if (!skipWhitespace()) return false;
    const uint8_t quote = *m_at++;
    if (quote != '"' && quote != '\'') return false;
    // One scan of the value (short, nearly always) finds its end, whether
    // it holds a reference and whether it is ASCII.
    const uint8_t* at = m_at;
    const uint8_t* const end = m_end;
    uint8_t high = 0;
    bool references = false;
    const uint8_t quoteBit = quote == '"' ? kValueStops.kDoubleQuote : kValueStops.kSingleQuote;
    const uint8_t stops = quoteBit | kValueStops.kReference | kValueStops.kHigh;
    for (;; ++at) {
      while (at < end && !(kValueStops.table[*at] & stops)) ++at;
      if (at == end) return false;
      const uint8_t kind = kValueStops.table[*at];
      if (kind & quoteBit) break;
      if (kind & kValueStops.kReference) references = true;
      else high = 0x80;
    }
    Range raw;
    raw.begin = m_at;
    raw.end = at;
    m_at = at + 1;
    value = references ? replaced(raw) : raw;
    ascii = references ? isAscii(value.begin, value.size()) : high < 0x80;
    if (!ascii && !decode(value, units)) return false;
  }
  // Which of the attributes the value reads this is.
  const std::string* wanted = nullptr;
  uint32_t count = 0;
  if (element.role == kRecordEntry) {
    wanted = &m_names[JexXMLSerializer::kKey];
    count = 1;
  } else if (element.role == kValue && element.type == JEX_TYPE_ERROR) {
    wanted = &m_names[JexXMLSerializer::kCode];
    count = 3;
  } else if (element.role == kValue && element.type == JEX_TYPE_TIME_ZONE) {
    wanted = m_zoneAttributes;
    count = 12;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (element.seen[i] || wanted[i].size() != name.size() || memcmp(wanted[i].data(), name.begin, name.size()) != 0) continue;
    element.seen[i] = true;
    element.numbers[i] = attributeInt(value.begin, value.size());
    // A record entry's key named by its name, or the error's description.
    if (element.role == kRecordEntry) element.keyByName = (element.numbers[0] == 0 || element.numbers[0] == -1) && value.size() > 0;
    const bool named = element.keyByName && m_lookup;
    const bool description = element.role == kValue && element.type == JEX_TYPE_ERROR && i == 2;
    if (!named && !description) break;
    if (ascii) decode(value, units);
    if (named) element.numbers[0] = static_cast<int32_t>(m_lookup->getKeyValue(m_decoded));
    else element.first = JexString(m_decoded, static_cast<int32_t>(units));
    break;
  }
  return true;
}

bool JexDeviceIPCXMLReader::setContent(Element& element, const Range& text, bool references) {
  const Range bytes = references ? replaced(text) : text;
  // A number's ASCII text is read from its bytes: they are its units.
  if (element.role == kValue && JexXMLSerializer::isNumberType(element.type) && isAscii(bytes.begin, bytes.size())) {
    element.contentEmpty = bytes.size() == 0;
    element.number = JexXMLSerializer::numberFromAscii(bytes.begin, bytes.size(), element.type);
    return true;
  }
  uint32_t units = 0;
  if (!decode(bytes, units)) return false;
  element.contentEmpty = units == 0;
  if (element.role != kValue || element.type < JEX_TYPE_BOOLEAN || element.type > JEX_TYPE_BUFFER) return true;
  if (JexXMLSerializer::isNumberType(element.type)) {
    element.number = JexXMLSerializer::numberFromText(m_decoded, element.type);
  } else {
    element.value = JexXMLSerializer::scalarFromText(JexString(m_decoded, static_cast<int32_t>(units)), element.type);
    element.hasContent = true;
  }
  return true;
}

uint32_t JexDeviceIPCXMLReader::typeOf(const Range& name) const {
  const uint32_t size = name.size();
  if (size == 0 || size > TypeIndex::kLongestName) return JexXMLSerializer::kNameCount;
  for (uint32_t candidates = m_types.bySize[size] & m_types.byLast[name.end[-1]]; candidates != 0; candidates &= candidates - 1) {
    const uint32_t i = static_cast<uint32_t>(__builtin_ctz(candidates));
    if (memcmp(m_names[i].data(), name.begin, size) == 0) return i;
  }
  return JexXMLSerializer::kNameCount;
}

bool JexDeviceIPCXMLReader::isName(const Range& name, uint32_t which) const {
  return m_names[which].size() == name.size() && memcmp(m_names[which].data(), name.begin, name.size()) == 0;
}

bool JexDeviceIPCXMLReader::element(Element& element) {
  if (m_depth >= JEX_XML_MAX_DEPTH) return false;
  if (element.role == kValue) {
    element.type = typeOf(element.name);
    if (element.type == JEX_TYPE_LIST) element.value = JexObjectList();
    else if (element.type == JEX_TYPE_MAP) element.value = JexArrayMap();
    else if (element.type == JEX_TYPE_INT_MAP) element.value = JexIntArrayMap();
  }
  if (!element.started) {
    if (element.role == kRecordEntry) element.numbers[0] = -1;
    bool empty = false;
    for (;;) {
      if (!skipWhitespace()) return false;
      if (*m_at == '/') {
        ++m_at;
        empty = true;
        break;
      }
      if (*m_at == '>') break;
      if (!attribute(element)) return false;
    }
    if (!skipWhitespace() || *m_at != '>') return false;
    ++m_at;
    if (empty) {
      finish(element);
      return true;
    }
    if (element.role == kRecordEntry) keepEntryTag(element);
  }
  ++m_depth;
  for (;;) {
    // White space, then CDATA, text up to the end tag, a declaration, or
    // a tag.
    Range white;
    white.begin = m_at;
    if (!skipWhitespace()) return false;
    white.end = m_at;
    if (*m_at != '<') {
      if (white.size() == 0 && element.role == kValue && JexXMLSerializer::isNumberType(element.type) && numberText(element)) continue;
      const uint8_t* less = static_cast<const uint8_t*>(memchr(m_at, '<', static_cast<size_t>(m_end - m_at)));
      if (!less || less + 1 >= m_end || less[1] != '/') return false;
      Range text;
      text.begin = white.begin;
      text.end = less;
      if (!setContent(element, text, true)) return false;
      m_at = less;
      continue;
    }
    // What follows the "<" tells CDATA, a declaration, an end tag and a
    // child's name apart.
    const uint8_t next = m_end - m_at >= 2 ? m_at[1] : 0;
    if (next == '!' && m_end - m_at >= 9 && memcmp(m_at, "<![CDATA[", 9) == 0) {
      m_at += 9;
      const uint8_t* close = nullptr;
      if (!find(m_at, "]]>", 3, close)) return false;
      Range text;
      text.begin = m_at;
      text.end = close;
      if (!setContent(element, text, false)) return false;
      m_at = close + 3;
      continue;
    }
    if (next == '?') {
      const uint8_t* close = nullptr;
      if (!find(m_at + 2, "?>", 2, close)) return false;
      m_at = close + 2;
      continue;
    }
    const bool startTag = next != 0 && !kJexXMLNameEnds.table[next];
    int64_t number = 0;
    const uint32_t expected = startTag ? expectedValue(element) : JexXMLSerializer::kNameCount;
    if (expected < JexXMLSerializer::kNameCount && wholeNumber(expected, number)) {
      addNumber(element, expected, number);
      continue;
    }
    if (startTag && element.role == kValue && element.type == JEX_TYPE_INT_MAP) {
      bool failed = false;
      if (keptEntry(element, failed)) continue;
      if (failed) return false;
    } else if (startTag && element.kept && element.children == 0) {
      bool failed = false;
      if (keptValue(element, failed)) continue;
      if (failed) return false;
    }
    Range name;
    bool closing = false;
    const uint8_t* const tagStart = m_at;
    const bool own = next == '/' && ownEndTag(element.name, name);
    if (own) {
      closing = true;
    } else if (startTag) {
      // A child's start tag, its name right after the "<".
      ++m_at;
      if (!token(name) || !skipWhitespace()) return false;
      // What opened a kept entry's value, for the next time.
      if (element.kept && element.children == 0 && m_at == name.end && *m_at == '>') element.kept->valueType = typeOf(name);
    } else if (!elementName(name, closing)) {
      return false;
    }
    if (!closing) {
      Start start;
      if (name.begin == tagStart + 1) start.tagStart = tagStart;
      if (!child(element, name, start)) return false;
      continue;
    }
    if (white.size() > 0 && element.children == 0 && element.contentEmpty && !setContent(element, white, false)) return false;
    if (*m_at != '>') return false;
    ++m_at;
    if (!own && (name.size() != element.name.size() || memcmp(name.begin, element.name.begin, name.size()) != 0)) return false;
    --m_depth;
    finish(element);
    return true;
  }
}

bool JexDeviceIPCXMLReader::numberText(Element& element) {
  const uint8_t* at = m_at;
  const uint8_t* const end = m_end;
  if (*at == '-') ++at;
  while (at < end && static_cast<uint32_t>(*at) - '0' <= 9) ++at;
  if (end - at < 2 || at[0] != '<' || at[1] != '/') return false;
  // What setContent makes of the same bytes: ASCII, no reference, not
  // empty.
  element.contentEmpty = false;
  element.number = JexXMLSerializer::numberFromAscii(m_at, static_cast<uint32_t>(at - m_at), element.type);
  m_at = at;
  return true;
}

bool JexDeviceIPCXMLReader::ownEndTag(const Range& own, Range& name) {
  // "</" and the name, then a byte that ends a name: what the token scan
  // would find there (the name holds no such byte).
  const uint32_t size = own.size();
  const uint8_t* at = m_at;
  if (static_cast<uint32_t>(m_end - at) < size + 3 || at[1] != '/' || memcmp(at + 2, own.begin, size) != 0 ||
      !kJexXMLNameEnds.table[at[2 + size]])
    return false;
  name.begin = at + 2;
  name.end = at + 2 + size;
  m_at = name.end;
  if (skipWhitespace()) return true;
  m_at = at;
  return false;
}

bool JexDeviceIPCXMLReader::keptEntry(Element& record, bool& failed) {
  KeptEntryTag& kept = m_keptEntryTags[record.children % kKeptEntryTags];
  const size_t size = kept.bytes.size();
  if (size == 0 || static_cast<size_t>(m_end - m_at) < size || memcmp(m_at, kept.bytes.data(), size) != 0) return false;
  Range name;
  name.begin = m_at + 1;
  name.end = name.begin + kept.nameSize;
  m_at += size;
  Start start;
  start.kept = &kept;
  start.whole = true;
  failed = !child(record, name, start);
  return !failed;
}

bool JexDeviceIPCXMLReader::keptValue(Element& entry, bool& failed) {
  // The bytes "<name>" are read as the start tag of an element named name
  // without attributes.
  const uint32_t type = entry.kept->valueType;
  if (type >= JexXMLSerializer::kNameCount) return false;
  const std::string& open = m_openTags[type];
  if (static_cast<size_t>(m_end - m_at) < open.size() || memcmp(m_at, open.data(), open.size()) != 0) return false;
  Range name;
  name.begin = m_at + 1;
  name.end = m_at + open.size() - 1;
  m_at += open.size();
  Start start;
  start.whole = true;
  failed = !child(entry, name, start);
  return !failed;
}

uint32_t JexDeviceIPCXMLReader::expectedValue(const Element& element) const {
  if (element.role == kRecordEntry && element.kept && element.children == 0) return element.kept->valueType;
  if (element.role == kValue && element.type == JEX_TYPE_LIST) return element.lastItemType;
  return JexXMLSerializer::kNameCount;
}

bool JexDeviceIPCXMLReader::wholeNumber(uint32_t type, int64_t& number) {
  if (!JexXMLSerializer::isNumberType(type) || m_depth >= JEX_XML_MAX_DEPTH) return false;
  const std::string& open = m_openTags[type];
  const std::string& close = m_endTags[type];
  const uint8_t* at = m_at;
  const uint8_t* const end = m_end;
  if (static_cast<size_t>(end - at) < open.size() + close.size() || memcmp(at, open.data(), open.size()) != 0) return false;
  at += open.size();
  const uint8_t* const digits = at;
  if (*at == '-') ++at;
  while (at < end && static_cast<uint32_t>(*at) - '0' <= 9) ++at;
  if (static_cast<size_t>(end - at) < close.size() || memcmp(at, close.data(), close.size()) != 0) return false;
  // No text leaves the number 0, as an element without content does.
  number = at == digits ? 0 : JexXMLSerializer::numberFromAscii(digits, static_cast<uint32_t>(at - digits), type);
  m_at = at + close.size();
  return true;
}

void JexDeviceIPCXMLReader::addNumber(Element& element, uint32_t type, int64_t number) {
  ++element.children;
  if (element.role == kRecordEntry && isInPlaceNumber(type)) {
    element.number = number;
    element.numberType = type;
  } else if (element.role == kRecordEntry) {
    element.first = JexXMLSerializer::numberValue(number, type);
  } else {
    JexObjectList(element.value).add(JexXMLSerializer::numberValue(number, type));
  }
}

void JexDeviceIPCXMLReader::keepEntryTag(Element& entry) {
  // Only an entry of a record read as a value, whose tag starts with its
  // name and ends with its ">" (m_at is just after it).
  if (!entry.tagStart || entry.keyByName) return;
  const size_t size = static_cast<size_t>(m_at - entry.tagStart);
  if (size > kLongestKeptTag) return;
  KeptEntryTag& kept = m_keptEntryTags[entry.place % kKeptEntryTags];
  kept.bytes.assign(reinterpret_cast<const char*>(entry.tagStart), size);
  kept.nameSize = entry.name.size();
  kept.key = entry.numbers[0];
  kept.valueType = JexXMLSerializer::kNameCount;
  entry.kept = &kept;
}

bool JexDeviceIPCXMLReader::child(Element& parent, const Range& name, const Start& start) {
  Element child;
  child.name = name;
  child.place = parent.children;
  child.started = start.whole;
  if (parent.role == kMapEntry) child.role = parent.children < 2 ? kValue : kSkip;
  else if (parent.role == kRecordEntry) {
    child.role = parent.children < 1 ? kValue : kSkip;
    child.inPlace = true;
  }
  else if (parent.role == kValue && parent.type == JEX_TYPE_LIST) child.role = kValue;
  else if (parent.role == kValue && parent.type == JEX_TYPE_MAP) child.role = kMapEntry;
  else if (parent.role == kValue && parent.type == JEX_TYPE_INT_MAP) {
    child.role = kRecordEntry;
    child.tagStart = start.tagStart;
    child.kept = start.kept;
    if (start.kept) child.numbers[0] = start.kept->key;
  }
  else if (parent.role == kValue && parent.type == JEX_TYPE_ERROR && !parent.hasNested && isName(name, JEX_TYPE_ERROR)) child.role = kValue;
  if (!element(child)) return false;
  const uint32_t index = parent.children++;
  if (parent.role == kMapEntry || parent.role == kRecordEntry) {
    if (index == 0 && child.inPlace && isInPlaceNumber(child.type)) {
      parent.number = child.number;
      parent.numberType = child.type;
    } else if (index == 0) {
      parent.first = child.value;
    } else if (index == 1) {
      parent.second = child.value;
    }
    return true;
  }
  if (parent.role != kValue) return true;
  if (parent.type == JEX_TYPE_LIST) {
    JexObjectList(parent.value).add(child.value);
    parent.lastItemType = child.type;
  } else if (parent.type == JEX_TYPE_MAP) {
    if (child.children >= 2) JexArrayMap(parent.value).put(child.first, child.second);
  } else if (parent.type == JEX_TYPE_INT_MAP) {
    JexIntArrayMap record(parent.value);
    if (child.children < 1) return true;
    if (child.numberType == JEX_TYPE_INT) record.putInt(child.numbers[0], static_cast<int32_t>(child.number));
    else if (child.numberType == JEX_TYPE_LONG) record.putLong(child.numbers[0], child.number);
    else record.put(child.numbers[0], child.first);
  } else if (child.role == kValue) {
    parent.second = child.value;
    parent.hasNested = true;
  }
  return true;
}

void JexDeviceIPCXMLReader::finish(Element& element) {
  if (element.role != kValue) return;
  const uint32_t type = element.type;
  if (JexXMLSerializer::isNumberType(type)) {
    if (!element.inPlace || !isInPlaceNumber(type)) element.value = JexXMLSerializer::numberValue(element.number, type);
  } else if (type >= JEX_TYPE_BOOLEAN && type <= JEX_TYPE_BUFFER) {
    if (!element.hasContent) element.value = JexXMLSerializer::scalarFromText(JexString(u""), type);
  } else if (type == JEX_TYPE_ERROR) {
    element.value = JexError(element.seen[0] ? element.numbers[0] : 0, static_cast<JexResult>(element.seen[1] ? element.numbers[1] : 0),
                             element.seen[2] ? JexString(element.first) : JexString(u""),
                             element.hasNested ? JexError(element.second) : JexError(JexObject()));
  } else if (type == JEX_TYPE_TIME_ZONE) {
    int16_t fields[12];
    for (uint32_t i = 0; i < 12; ++i) fields[i] = static_cast<int16_t>(element.seen[i] ? element.numbers[i] : -1);
    element.value = JexXMLSerializer::zoneOf(fields);
  } else if (type != JEX_TYPE_LIST && type != JEX_TYPE_MAP && type != JEX_TYPE_INT_MAP) {
    element.value = JexObject();
  }
}
