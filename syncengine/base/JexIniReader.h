#pragma once
// INI-style settings files: JexIniReader reads a whole file or stream into
// a section -> key -> value table (names case-insensitive); JexIniFile adds
// typed lookups over a file path; JexDynamicIniReader keeps only the byte
// offsets of each section's lines, sorted by key, and reads a value back
// from the file by binary search. Nothing here writes INI files. One owner;
// the engine's thread.

#include "JexAbstractFile.h"
#include "JexDynamicArray.h"
#include "JexHashTable.h"
#include "JexInputStream.h"
#include "JexIterator.h"
#include "JexNonRefStringT.h"
#include "JexString.h"

class JexStringEncoding;

class JexIniReader {
 public:
  // latin1: decode as ISO-8859-1 rather than UTF-8; unnamedSection: keep
  // entries before the first header under the empty section name.
  JexIniReader(JexInputStream* stream, bool latin1, bool unnamedSection);
  // Opens the file for reading (a file that does not open reads as empty)
  // and leaves it open.
  JexIniReader(JexAbstractFile* file, bool latin1, bool unnamedSection);
  ~JexIniReader();
  JexIniReader(const JexIniReader&) = delete;
  JexIniReader& operator=(const JexIniReader&) = delete;

  // Owned by the reader; null when absent.
  const char16_t* get(const char16_t* section, const char16_t* key) const;
  // New iterators the caller releases; null for an absent section.
  JexIterator<char16_t*>* getSectionNames();
  JexIterator<char16_t*>* getKeyNames(const char16_t* section);

 private:
  typedef JexHashTable<char16_t*, char16_t*> Section;
  void readIn(JexInputStream* stream, bool latin1);
  bool readLine(JexInputStream* stream, bool firstLine);
  Section* sectionNamed(char16_t* name);

  JexHashTable<char16_t*, Section*> m_sections;
  uint8_t m_buffer[4096];
  int32_t m_fill;
  int32_t m_position;
  bool m_unnamedSection;
  JexNarrowBuilder m_line;
};

class JexIniFile {
 public:
  explicit JexIniFile(const char16_t* path);
  virtual ~JexIniFile();
  JexIniFile(const JexIniFile&) = delete;
  JexIniFile& operator=(const JexIniFile&) = delete;

  bool getString(const char16_t* section, const char16_t* key, JexString& out) const;
  // True only for the exact texts "1" and "true".
  bool getBool(const char16_t* section, const char16_t* key, bool& out) const;
  bool getInt(const char16_t* section, const char16_t* key, int32_t& out) const;

 private:
  JexAbstractFile* m_file;
  JexIniReader* m_reader;
};

class JexDynamicIniReader {
 public:
  // Null when the file cannot be made or opened.
  static JexDynamicIniReader* createIniReader(const JexString& path);
  ~JexDynamicIniReader();
  JexDynamicIniReader(const JexDynamicIniReader&) = delete;
  JexDynamicIniReader& operator=(const JexDynamicIniReader&) = delete;

  // A null string when the section or key is absent.
  JexString getValue(const char16_t* section, const char16_t* key);

  struct Section {
    JexDynamicArray<char16_t*>* keys = nullptr;  // only while indexing
    JexDynamicArray<int32_t> positions;
    void purgeKeys();
    ~Section() { purgeKeys(); }
  };

 private:
  JexDynamicIniReader() : m_file(nullptr), m_sections(JexWcharIHashCodeFunction, JexwcharIComparatorFunction) {}
  void parseFile();
  int32_t readLine(JexNarrowBuilder& line, bool firstLine);

  JexAbstractFile* m_file;
  JexHashTable<char16_t*, Section*> m_sections;
};
