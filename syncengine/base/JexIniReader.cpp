/*
 * Reads INI text in two ways. JexIniReader parses a whole stream once into a table of sections,
 * each a table from key to value, and owns those strings until it is destroyed; JexIniFile adds
 * string, bool and int lookups on top. JexDynamicIniReader keeps only the section names and, per
 * section, the file offsets of the entries sorted by key, and getValue searches them by reading
 * lines again from the open file. Its file must therefore stay open and unchanged, and a lookup
 * moves the file position. In both readers the first of several equal keys wins and sections with
 * equal names merge.
 */
#include "JexIniReader.h"

#include <cstring>
#include <new>

#include "JexAbstractFileStreams.h"
#include "JexBufferedStreams.h"
#include "JexPortStrings.h"
#include "JexStringEncoding.h"

namespace {

char16_t* decode(JexStringEncoding* encoding, const char* bytes, uint32_t count) {
  char16_t* units = nullptr;
  int32_t n = 0;
  // Empty input gets its own one-unit string, so an empty name or value differs from null, which
  // means failure. The caller frees the result with delete[].
  if (count == 0) {
    units = new (std::nothrow) char16_t[1];
    if (units) units[0] = 0;
    return units;
  }
  if (JexFailed(encoding->decode(reinterpret_cast<const uint8_t*>(bytes), static_cast<int32_t>(count), &units, &n, true, nullptr))) {
    delete[] units;
    return nullptr;
  }
  return units;
}

// Zero bytes count as blanks. Tabs do so only on request: the whole-file reader passes false, the
// indexed reader true.
bool isTrimmed(char c, bool tabs) { return c == ' ' || c == 0 || (tabs && c == '\t'); }

// [start, end) of the text without the trimmed characters at both ends.
void trim(const char* text, uint32_t& start, uint32_t& end, bool tabs) {
  while (start < end && isTrimmed(text[start], tabs)) ++start;
  while (end > start && isTrimmed(text[end - 1], tabs)) --end;
}

void trimWide(char16_t* text) {
  size_t length = 0;
  while (text[length]) ++length;
  size_t start = 0;
  while (start < length && (text[start] == u' ' || text[start] == 0)) ++start;
  size_t end = length;
  while (end > start && text[end - 1] == u' ') --end;
  // The ranges can overlap, hence memmove. For "  ab " start is 2 and end is 4, so two units move
  // to the front and the terminator goes to index 2.
  memmove(text, text + start, (end - start) * sizeof(char16_t));
  text[end - start] = 0;
}

template <typename V>
void freeTable(JexHashTable<char16_t*, V>& table, void (*freeValue)(V)) {
  // Frees the keys with delete[] and passes each value to freeValue. The table is not cleared and
  // is left with dangling pointers, so call this only when the table itself is about to go, as the
  // destructors do.
  JexDynamicArray<char16_t*> keys;
  JexDynamicArray<V> values;
  JexIterator<char16_t*>* k = table.iterateKeys();
  char16_t* key;
  while (k && k->getNext(&key)) keys.add(key);
  delete k;
  JexIterator<V>* v = table.iterateItems();
  V value;
  while (v && v->getNext(&value)) values.add(value);
  delete v;
  for (int32_t i = 0; i < keys.getSize(); ++i) delete[] keys.get(i);
  for (int32_t i = 0; i < values.getSize(); ++i) freeValue(values.get(i));
}

}  // namespace

// ---- whole-file reader ----

JexIniReader::JexIniReader(JexInputStream* stream, bool latin1, bool unnamedSection)
    : m_sections(JexWcharIHashCodeFunction, JexwcharIComparatorFunction), m_fill(0), m_position(0), m_unnamedSection(unnamedSection) {
  if (stream) readIn(stream, latin1);
}

JexIniReader::JexIniReader(JexAbstractFile* file, bool latin1, bool unnamedSection)
    : m_sections(JexWcharIHashCodeFunction, JexwcharIComparatorFunction), m_fill(0), m_position(0), m_unnamedSection(unnamedSection) {
  // A null file or a failed open leaves the reader without sections and reports nothing; get then
  // returns null.
  if (!file || !file->open(0, JexAbstractFile::kAccessRead, 1)) return;
  // The streams are needed only during readIn, which copies the text into the tables. Lookups
  // never go back to the file.
  JexAbstractFileInputStream fileStream(file, false);
  JexBufferedInputStream buffered(&fileStream, false, 4096);
  readIn(&buffered, latin1);
}

JexIniReader::~JexIniReader() {
  // The strings inside a section are freed before the section that holds them; the section names
  // are the outer table's keys and go with it.
  freeTable<Section*>(m_sections, [](Section* section) {
    freeTable<char16_t*>(*section, [](char16_t* value) { delete[] value; });
    delete section;
  });
}

bool JexIniReader::readLine(JexInputStream* stream, bool firstLine) {
  m_line.clear();
  for (;;) {
    // m_buffer, m_fill and m_position outlive the call, so bytes left after a line break feed the
    // next line.
    if (m_position >= m_fill) {
      uint32_t got = 0;
      JexResult r = stream->read(m_buffer, sizeof m_buffer, &got);
      // The last line counts even without a line break. The call after it finds no bytes and
      // returns false.
      if (JexFailed(r) || got == 0) return m_line.getLength() > 0;
      m_fill = static_cast<int32_t>(got);
      m_position = 0;
    }
    uint8_t b = m_buffer[m_position++];
    if (m_line.getLength() == 0) {
      // Control bytes before the first kept byte are dropped, so blank lines vanish and CR LF acts
      // as one break: "a\r\n\nb" gives "a", then "b". On the first line bytes from 0x80 up are
      // dropped too, which removes a UTF-8 byte order mark (EF BB BF).
      if (b <= 0x1F || (firstLine && (b & 0x80))) continue;
    } else if (b == '\r' || b == '\n') {
      return true;
    }
    m_line.append(static_cast<char>(b));
  }
}

JexIniReader::Section* JexIniReader::sectionNamed(char16_t* name) {
  Section* section = nullptr;
  // Takes ownership of name on each path: it is freed if the section exists or cannot be made,
  // otherwise the table keeps it as its key.
  if (m_sections.get(name, &section)) {
    delete[] name;
    return section;
  }
  section = new (std::nothrow) Section(JexWcharIHashCodeFunction, JexwcharIComparatorFunction);
  if (!section || !m_sections.put(name, section)) {
    delete section;
    delete[] name;
    return nullptr;
  }
  return section;
}

void JexIniReader::readIn(JexInputStream* stream, bool latin1) {
  JexStringEncoding* encoding = JexStringEncoding::getStringEncoding(latin1 ? 4 : 1);
  if (!encoding) return;
  Section* current = nullptr;
  bool skipSection = false;  // a header that could not be decoded
  for (bool first = true; readLine(stream, first); first = false) {
    const char* text = m_line.c_str();
    uint32_t start = 0, end = m_line.getLength();
    trim(text, start, end, false);
    if (start == end) continue;
    if (text[start] == '[' && text[end - 1] == ']' && end - start >= 2) {
      char16_t* name = decode(encoding, text + start + 1, end - start - 2);
      current = name ? sectionNamed(name) : nullptr;
      // Entries below a header that gave no section are dropped; without the flag they would be
      // filed in the unnamed section.
      skipSection = current == nullptr;
      continue;
    }
    if (skipSection) continue;
    if (!current) {
      // Entries ahead of the first header count only if the unnamed section was asked for. They go
      // into a section whose name is empty, the same one that a "[]" header selects.
      if (!m_unnamedSection) continue;
      char16_t* empty = decode(encoding, "", 0);
      current = empty ? sectionNamed(empty) : nullptr;
      if (!current) continue;
    }
    // Only a marker at the start of the line makes a comment: "a=1 ; x" has the value "1 ; x".
    if (text[start] == '#' || text[start] == ';') continue;
    // The first '=' splits the line, so "a=b=c" gives the key "a" and the value "b=c".
    const char* equals = static_cast<const char*>(memchr(text + start, '=', end - start));
    if (!equals) continue;
    uint32_t split = static_cast<uint32_t>(equals - text);
    char16_t* key = decode(encoding, text + start, split - start);
    if (!key) continue;
    char16_t* existing = nullptr;
    // This check must come before put, which would replace the stored key and value and, with no
    // outs passed, lose the old pointers.
    if (current->get(key, &existing)) {
      delete[] key;
      continue;
    }
    char16_t* value = decode(encoding, text + split + 1, end - split - 1);
    if (!value) {
      delete[] key;
      continue;
    }
    size_t valueLength = 0;
    while (value[valueLength]) ++valueLength;
    // The length test guards the index valueLength - 1 for an empty value.
    if (valueLength > 0 && (value[0] == u' ' || value[valueLength - 1] == u' ')) trimWide(value);
    // From a successful put on, the table owns both strings; after a failed one they are still
    // ours to free.
    if (!current->put(key, value)) {
      delete[] key;
      delete[] value;
    }
  }
  delete encoding;
}

const char16_t* JexIniReader::get(const char16_t* section, const char16_t* key) const {
  if (!section || !key) return nullptr;
  Section* table = nullptr;
  // The cast only fits the table's key type; the lookup does not write to the name. The pointer
  // returned below belongs to the reader and is valid only as long as it lives.
  if (!m_sections.get(const_cast<char16_t*>(section), &table)) return nullptr;
  char16_t* value = nullptr;
  return table->get(const_cast<char16_t*>(key), &value) ? value : nullptr;
}

// The iterator is the caller's to delete, but the names it yields are the reader's own strings and
// must not be freed or changed.
JexIterator<char16_t*>* JexIniReader::getSectionNames() { return m_sections.iterateKeys(); }

JexIterator<char16_t*>* JexIniReader::getKeyNames(const char16_t* section) {
  Section* table = nullptr;
  // Null stands for an unknown section here, so check the result before iterating.
  if (!section || !m_sections.get(const_cast<char16_t*>(section), &table)) return nullptr;
  return table->iterateKeys();
}

// ---- file with typed lookups ----

JexIniFile::JexIniFile(const char16_t* path) : m_file(JexAbstractFile::instantiate(path)), m_reader(nullptr) {
  // Without an existing file m_reader stays null and the lookups return false. The last argument
  // keeps entries that precede the first header.
  if (m_file && m_file->exists()) m_reader = new (std::nothrow) JexIniReader(m_file, false, true);
}

JexIniFile::~JexIniFile() {
  // The reader's destructor touches only its tables, not the file, so the file can go first.
  delete m_file;
  delete m_reader;
}

bool JexIniFile::getString(const char16_t* section, const char16_t* key, JexString& out) const {
  const char16_t* value = m_reader ? m_reader->get(section, key) : nullptr;
  // out is left untouched when the key is missing, here and in getBool and getInt, so a caller can
  // set a default beforehand.
  if (!value) return false;
  out = JexString(value);
  return true;
}

bool JexIniFile::getBool(const char16_t* section, const char16_t* key, bool& out) const {
  JexString value;
  if (!getString(section, key, value)) return false;
  // The return value tells that the key exists, out what it says. A value such as "yes" gives out
  // = false and still returns true.
  out = value.equals(JexString(u"1")) || value.equals(JexString(u"true"));
  return true;
}

bool JexIniFile::getInt(const char16_t* section, const char16_t* key, int32_t& out) const {
  JexString value;
  if (!getString(section, key, value)) return false;
  out = dwm_wtoi(value.c_str());
  return true;
}

// ---- indexed reader ----

void JexDynamicIniReader::Section::purgeKeys() {
  if (!keys) return;
  // The key texts serve only to sort entries while parsing; the positions are what lookups need
  // and they stay.
  for (int32_t i = 0; i < keys->getSize(); ++i) delete[] keys->get(i);
  delete keys;
  keys = nullptr;
}

JexDynamicIniReader* JexDynamicIniReader::createIniReader(const JexString& path) {
  JexDynamicIniReader* reader = new (std::nothrow) JexDynamicIniReader();
  if (!reader) return nullptr;
  reader->m_file = JexAbstractFile::instantiate(path.c_str());
  // A failed open gives null, not an empty reader. On success the file stays open for getValue and
  // is closed by the destructor.
  if (!reader->m_file || !reader->m_file->open(0, JexAbstractFile::kAccessRead, 1)) {
    delete reader;
    return nullptr;
  }
  reader->parseFile();
  return reader;
}

JexDynamicIniReader::~JexDynamicIniReader() {
  freeTable<Section*>(m_sections, [](Section* section) { delete section; });
  if (m_file) m_file->close();
  delete m_file;
}

int32_t JexDynamicIniReader::readLine(JexNarrowBuilder& line, bool firstLine) {
  if (!m_file) return -1;
  // A seek by 0 from the current place yields the offset where this line's bytes begin.
  int32_t position = m_file->seek(0, 1);
  line.clear();
  uint8_t chunk[512];
  for (;;) {
    int32_t n = m_file->read(chunk, sizeof chunk);
    if (n <= 0) break;
    for (int32_t i = 0; i < n; ++i) {
      uint8_t b = chunk[i];
      // Skipped bytes move position along, so the result is the offset of the first kept byte. For
      // "\n  a=1" read from offset 0 that is 3. Once the line has content, position stays fixed.
      if (line.getLength() == 0 && (b <= 0x20 || (firstLine && (b & 0x80)))) {
        ++position;
        continue;
      }
      // CR is dropped wherever it stands; only LF ends a line here.
      if (b == '\r') continue;
      if (b == '\n') {
        // The chunk usually reaches past the line, so the file is moved back to just after the LF,
        // where the next call starts. With n = 512 and the LF at i = 20 it goes back 491 bytes.
        if (i + 1 < n) m_file->seek(-(n - i - 1), 1);
        return position;  // leading LFs were skipped, so the line holds bytes
      }
      line.append(static_cast<char>(b));
    }
  }
  return line.getLength() > 0 ? position : -1;
}

namespace {
// Splits an entry line into trimmed key and value byte ranges.
bool splitEntry(const JexNarrowBuilder& line, uint32_t& keyStart, uint32_t& keyEnd, uint32_t& valueStart, uint32_t& valueEnd) {
  const char* text = line.c_str();
  // The first '=' splits. In "key = a=b" the key becomes [0, 3) and the value [6, 9), which reads
  // "a=b".
  const char* equals = static_cast<const char*>(memchr(text, '=', line.getLength()));
  if (!equals) return false;
  keyStart = 0;
  keyEnd = static_cast<uint32_t>(equals - text);
  valueStart = keyEnd + 1;
  valueEnd = line.getLength();
  trim(text, keyStart, keyEnd, true);
  trim(text, valueStart, valueEnd, true);
  return true;
}
}  // namespace

void JexDynamicIniReader::parseFile() {
  JexStringEncoding* utf8 = JexStringEncoding::getStringEncoding(1);
  if (!utf8) return;
  JexNarrowBuilder line;
  Section* current = nullptr;
  for (bool first = true;; first = false) {
    // An empty line (only blanks after the LF) gives -1 only at the end.
    int32_t position = readLine(line, first);
    if (position < 0) break;
    const char* text = line.c_str();
    uint32_t start = 0, end = line.getLength();
    trim(text, start, end, true);
    if (start == end || text[start] == '#' || text[start] == ';') continue;
    if (text[start] == '[' && text[end - 1] == ']' && end - start >= 2) {
      uint32_t nameStart = start + 1, nameEnd = end - 1;
      trim(text, nameStart, nameEnd, true);
      char16_t* name = decode(utf8, text + nameStart, nameEnd - nameStart);
      current = nullptr;
      if (!name) continue;
      // A repeated header continues the section already there, so its later entries are sorted in
      // with the earlier ones.
      if (m_sections.get(name, &current)) {
        delete[] name;
        continue;
      }
      current = new (std::nothrow) Section();
      if (current) current->keys = new (std::nothrow) JexDynamicArray<char16_t*>();
      if (!current || !current->keys || !m_sections.put(name, current)) {
        delete current;
        delete[] name;
        current = nullptr;
      }
      continue;
    }
    if (!current) {
      // Entries with no section above them go to the one with the empty name, created at the first
      // such entry and found again by name afterwards.
      char16_t* empty = decode(utf8, "", 0);
      if (!empty) continue;
      if (!m_sections.get(empty, &current)) {
        current = new (std::nothrow) Section();
        if (current) current->keys = new (std::nothrow) JexDynamicArray<char16_t*>();
        if (!current || !current->keys || !m_sections.put(empty, current)) {
          delete current;
          delete[] empty;
          current = nullptr;
          continue;
        }
      } else {
        delete[] empty;
      }
    }
    uint32_t keyStart, keyEnd, valueStart, valueEnd;
    JexNarrowBuilder trimmed;
    trimmed.append(text + start, end - start);
    if (!splitEntry(trimmed, keyStart, keyEnd, valueStart, valueEnd) || !current->keys) continue;
    char16_t* key = decode(utf8, trimmed.c_str() + keyStart, keyEnd - keyStart);
    if (!key) continue;
    int32_t index = 0;
    // Keys are kept sorted, and when the key is absent index is the place where it belongs. An
    // equal key is dropped, so the first entry in the file wins.
    if (current->keys->binarySearch(0, key, index, JexwcharIComparatorFunction)) {
      delete[] key;
      continue;
    }
    if (!current->keys->add(index, key)) {
      delete[] key;
      continue;
    }
    // keys and positions run in parallel: the same index must mean the same entry. If the position
    // cannot be stored, the key is taken out again.
    if (!current->positions.add(index, position)) current->keys->remove(index), delete[] key;
  }
  // Parsing is over, so the key texts are released; the order of the positions now carries the
  // sorting.
  JexIterator<Section*>* sections = m_sections.iterateItems();
  Section* section;
  while (sections && sections->getNext(&section)) section->purgeKeys();
  delete sections;
  delete utf8;
}

JexString JexDynamicIniReader::getValue(const char16_t* section, const char16_t* key) {
  // A string without data marks "not found", as distinct from an entry whose value is empty.
  const JexString none(static_cast<JexStringData*>(nullptr));
  Section* table = nullptr;
  if (!m_file || !section || !key || !m_sections.get(const_cast<char16_t*>(section), &table) || table->positions.getSize() == 0) return none;
  JexString wanted(key);
  int32_t low = 0, high = table->positions.getSize() - 1;
  JexNarrowBuilder line;
  while (low <= high) {
    // Each probe reads one line from the file. Five entries start at index 2 and need at most
    // three probes.
    int32_t middle = (low + high) / 2;
    int32_t position = table->positions.get(middle);
    // position already lies past skipped leading bytes, so firstLine is false; with true, a key
    // that starts with a non-ASCII character would lose its first bytes.
    if (m_file->seek(position, 0) != position || readLine(line, false) < 0) return none;
    uint32_t keyStart, keyEnd, valueStart, valueEnd;
    if (!splitEntry(line, keyStart, keyEnd, valueStart, valueEnd)) return none;
    JexString lineKey(line.c_str() + keyStart, static_cast<int32_t>(keyEnd - keyStart), JexStringEncoding::Type(1));
    // This comparison must order keys the same way as JexwcharIComparatorFunction, which sorted
    // the positions; otherwise the search turns the wrong way and misses entries.
    int32_t order = wanted.compareIgnoreCase(lineKey);
    if (order == 0) return JexString(line.c_str() + valueStart, static_cast<int32_t>(valueEnd - valueStart), JexStringEncoding::Type(1));
    if (order > 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return none;
}
