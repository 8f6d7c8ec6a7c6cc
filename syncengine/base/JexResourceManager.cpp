#include "JexResourceManager.h"

#include <cstring>
#include <new>

#include "JexAbstractFile.h"
#include "JexLogger.h"
#include "JexPortStrings.h"
#include "JexStringEncoding.h"

namespace {

JexLogger* utilLog() { return JexLogger::getLogger("util"); }

JexNarrowString latin1(const char16_t* text) {
  JexNarrowString out;
  for (; text && *text; ++text) out.append(static_cast<char>(*text < 0x100 ? *text : '?'));
  return out;
}

JexString wideOf(const char* text) {
  JexString out(u"");
  for (; text && *text; ++text) out.append(static_cast<char16_t>(static_cast<uint8_t>(*text)));
  return out;
}

int32_t lengthOf(const char16_t* text) {
  int32_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

int32_t lastIndex(const char16_t* text, char16_t ch) {
  for (int32_t i = lengthOf(text) - 1; i >= 0; --i)
    if (text[i] == ch) return i;
  return -1;
}

// The first n characters equal ignoring ASCII case.
bool prefixEquals(const char16_t* a, const char16_t* b, int32_t n) { return lengthOf(a) >= n && lengthOf(b) >= n && dwm_wcsnicmp(a, b, n) == 0; }

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

JexString trimmed(const char16_t* text) {
  int32_t start = 0, end = lengthOf(text);
  while (start < end && isSpace(text[start])) ++start;
  while (end > start && isSpace(text[end - 1])) --end;
  return JexString(text + start, end - start);
}

// A trimmed, non-empty flag: the words "true" and "false" in any case, else
// a number that is true unless 0 (resources written either way).
bool readBoolean(const JexString& text) {
  if (text.equalsIgnoreCase(JexString(u"true"))) return true;
  if (text.equalsIgnoreCase(JexString(u"false"))) return false;
  return dwm_wtoi(text.c_str()) != 0;
}

// The identifier of a locale file: after the last "-", before the last ".".
JexString localeId(const JexString& fileName) {
  const char16_t* name = fileName.c_str();
  int32_t dot = lastIndex(name, u'.');
  int32_t end = dot < 0 ? lengthOf(name) : dot;
  int32_t dash = -1;
  for (int32_t i = end - 1; i >= 0; --i)
    if (name[i] == u'-') {
      dash = i;
      break;
    }
  return JexString(name + dash + 1, end - dash - 1);
}

void replaceAll(JexString& text, const char16_t* from, const char16_t* to) { text.replace(from, to); }

}  // namespace

// ---- container ----

JexStringContainer::JexStringContainer(const char16_t* name) : m_name(name ? name : u""), m_sections(JexcharHashCodeFunction, JexcharComparatorFunction) {}

JexStringContainer::~JexStringContainer() {
  // Everything is collected first: freed keys must not be compared again.
  JexDynamicArray<char*> names;
  JexDynamicArray<JexHashTable<char*, JexStringPair*>*> tables;
  JexIterator<char*>* nameIt = m_sections.iterateKeys();
  char* name;
  while (nameIt && nameIt->getNext(&name)) names.add(name);
  delete nameIt;
  JexIterator<JexHashTable<char*, JexStringPair*>*>* tableIt = m_sections.iterateItems();
  JexHashTable<char*, JexStringPair*>* table;
  while (tableIt && tableIt->getNext(&table)) tables.add(table);
  delete tableIt;
  for (int32_t i = 0; i < tables.getSize(); ++i) {
    JexDynamicArray<char*> keys;
    JexDynamicArray<JexStringPair*> pairs;
    JexIterator<char*>* keyIt = tables.get(i)->iterateKeys();
    char* key;
    while (keyIt && keyIt->getNext(&key)) keys.add(key);
    delete keyIt;
    JexIterator<JexStringPair*>* pairIt = tables.get(i)->iterateItems();
    JexStringPair* pair;
    while (pairIt && pairIt->getNext(&pair)) pairs.add(pair);
    delete pairIt;
    delete tables.get(i);
    for (int32_t k = 0; k < keys.getSize(); ++k) delete[] keys.get(k);
    for (int32_t k = 0; k < pairs.getSize(); ++k) delete pairs.get(k);
  }
  for (int32_t i = 0; i < names.getSize(); ++i) delete[] names.get(i);
}

JexHashTable<char*, JexStringPair*>* JexStringContainer::getSection(const char* section) const {
  JexHashTable<char*, JexStringPair*>* table = nullptr;
  return section && m_sections.get(const_cast<char*>(section), &table) ? table : nullptr;
}

JexStringPair* JexStringContainer::find(const char* section, const char* key) const {
  JexHashTable<char*, JexStringPair*>* table = getSection(section);
  JexStringPair* pair = nullptr;
  return table && key && table->get(const_cast<char*>(key), &pair) ? pair : nullptr;
}

const char16_t* JexStringContainer::getStringW(const char* section, const char* key) const {
  JexStringPair* pair = find(section, key);
  return pair ? pair->wide.c_str() : nullptr;
}

const char* JexStringContainer::getStringA(const char* section, const char* key) const {
  JexStringPair* pair = find(section, key);
  return pair ? pair->utf8.c_str() : nullptr;
}

bool JexStringContainer::addString(const char16_t* section, const char16_t* key, const char16_t* value) {
  JexNarrowString sectionName = latin1(section);
  if (sectionName.getLength() >= 2 && sectionName.getCharAt(0) == '[')
    sectionName = sectionName.substring(1, sectionName.getLength() - 2);
  JexNarrowString keyName = latin1(key);
  JexHashTable<char*, JexStringPair*>* table = getSection(sectionName.c_str());
  if (!table) {
    table = new (std::nothrow) JexHashTable<char*, JexStringPair*>(JexcharHashCodeFunction, JexcharComparatorFunction);
    char* copy = new (std::nothrow) char[sectionName.getLength() + 1];
    if (!table || !copy || !m_sections.put((memcpy(copy, sectionName.c_str(), sectionName.getLength() + 1), copy), table)) {
      delete table;
      delete[] copy;
      return true;
    }
  }
  JexStringPair* existing = nullptr;
  if (table->get(const_cast<char*>(keyName.c_str()), &existing)) return true;
  JexStringPair* pair = new (std::nothrow) JexStringPair();
  char* keyCopy = new (std::nothrow) char[keyName.getLength() + 1];
  if (!pair || !keyCopy) {
    delete pair;
    delete[] keyCopy;
    return true;
  }
  memcpy(keyCopy, keyName.c_str(), keyName.getLength() + 1);
  pair->wide = value ? value : u"";
  uint8_t* bytes = nullptr;
  int32_t count = 0;
  JexStringEncoding* utf8 = JexStringEncoding::getStringEncoding(1);
  if (utf8 && JexSucceeded(utf8->encode(pair->wide.c_str(), static_cast<int32_t>(pair->wide.getLength()), &bytes, &count)))
    pair->utf8.assign(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(count));
  delete[] bytes;
  delete utf8;
  if (!table->put(keyCopy, pair)) {
    delete pair;
    delete[] keyCopy;
  }
  return true;
}

// ---- provider ----

JexStringProvider::JexStringProvider(const char16_t* currentLocale, const char16_t* defaultLocale) {
  auto valid = [](const char16_t* locale) { return locale && (lengthOf(locale) == 5 || lengthOf(locale) == 2); };
  if (!valid(currentLocale)) {
    if (JexLogger* log = utilLog()) log->error("Invalid current locale '%ws'", currentLocale ? currentLocale : u"null");
    currentLocale = u"en_US";
  }
  if (!valid(defaultLocale)) {
    if (JexLogger* log = utilLog()) log->error("Invalid default locale '%ws'", defaultLocale ? defaultLocale : u"null");
    defaultLocale = u"en_US";
  }
  m_currentLocale = currentLocale;
  m_defaultLocale = defaultLocale;
}

JexStringProvider::~JexStringProvider() {
  for (int32_t i = 0; i < m_containers.getSize(); ++i) delete m_containers.get(i);
  for (int32_t i = 0; i < m_readers.getSize(); ++i) delete m_readers.get(i);
}

bool JexStringProvider::addLocale(const JexString& file, const char16_t* locale, bool defaultLocaleOnly) {
  if (!locale) return false;
  if (defaultLocaleOnly && !(m_defaultLocale == locale)) return false;
  for (int32_t i = 0; i < m_containers.getSize(); ++i)
    if (JexWideString(m_containers.get(i)->getName()) == locale) return false;
  JexDynamicIniReader* reader = JexDynamicIniReader::createIniReader(file);
  if (!reader) return false;
  JexStringContainer* container = new (std::nothrow) JexStringContainer(locale);
  if (!container || !m_containers.add(container)) {
    delete container;
    delete reader;
    return false;
  }
  if (!m_readers.add(reader)) {
    m_containers.remove(m_containers.getSize() - 1);
    delete container;
    delete reader;
    return false;
  }
  if (JexLogger* log = utilLog()) log->info("Locale file '%ws' loaded.", file.c_str());
  return true;
}

const void* JexStringProvider::loadString(JexStringContainer* container, JexDynamicIniReader* reader, const JexString& section,
                                          const JexString& key, bool wide) {
  JexString value = reader->getValue(section.c_str(), key.c_str());
  JexString text = value.isNull() ? JexString(u"") : JexString(value.c_str(), static_cast<int32_t>(value.getLength()));
  if (text.find(u'\\') >= 0) {
    replaceAll(text, u"\\/", u"/");
    replaceAll(text, u"\\r", u"\r");
    replaceAll(text, u"\\n", u"\n");
    replaceAll(text, u"\\\\", u"\\");
  }
  container->addString(section.c_str(), key.c_str(), text.c_str());
  JexNarrowString s = latin1(section.c_str()), k = latin1(key.c_str());
  return wide ? static_cast<const void*>(container->getStringW(s.c_str(), k.c_str())) : container->getStringA(s.c_str(), k.c_str());
}

const void* JexStringProvider::lookIn(int32_t index, const char* section, const char* key, bool wide) {
  JexStringContainer* container = m_containers.get(index);
  const void* stored = wide ? static_cast<const void*>(container->getStringW(section, key)) : container->getStringA(section, key);
  if (stored) return stored;
  return loadString(container, m_readers.get(index), JexString(section, -1, JexStringEncoding::Type(1)), JexString(key, -1, JexStringEncoding::Type(1)),
                    wide);
}

const void* JexStringProvider::getString(const char* section, const char* key, bool wide) {
  if (!section || !key) return nullptr;
  int32_t current = -1, fallback = -1;
  for (int32_t i = 0; i < m_containers.getSize(); ++i) {
    if (m_currentLocale == m_containers.get(i)->getName()) current = i;
    if (m_defaultLocale == m_containers.get(i)->getName()) fallback = i;
  }
  auto answer = [wide](const void* value) {
    if (!value) return false;
    return wide ? *static_cast<const char16_t*>(value) != 0 : *static_cast<const char*>(value) != 0;
  };
  if (current >= 0) {
    const void* value = lookIn(current, section, key, wide);
    if (answer(value)) return value;
  }
  for (int32_t i = 0; i < m_containers.getSize(); ++i) {
    if (i == current || !prefixEquals(m_containers.get(i)->getName(), m_currentLocale.c_str(), 2)) continue;
    const char16_t* name = m_containers.get(i)->getName();
    if (name[0] != m_currentLocale.c_str()[0] || name[1] != m_currentLocale.c_str()[1]) continue;  // case-sensitive
    const void* value = lookIn(i, section, key, wide);
    if (answer(value)) return value;
  }
  if (m_currentLocale.getCharAt(0) == m_defaultLocale.getCharAt(0) && m_currentLocale.getCharAt(1) == m_defaultLocale.getCharAt(1)) return nullptr;
  return fallback >= 0 ? lookIn(fallback, section, key, wide) : nullptr;
}

const char16_t* JexStringProvider::getString(const char* section, const char* key, const char16_t* defaultValue) {
  const char16_t* value = getStringW(section, key);
  return value && *value ? value : defaultValue;
}

const char16_t* JexStringProvider::getString(const char16_t* section, const char16_t* key, const char16_t* defaultValue) {
  JexNarrowString s = latin1(section), k = latin1(key);
  return getString(s.c_str(), k.c_str(), defaultValue);
}

// ---- manager ----

JexResourceManager::JexResourceManager(const JexString& resourceFolder, bool defaultLocaleOnly)
    : m_initialized(false), m_provider(nullptr), m_resourceFolder(resourceFolder), m_defaultLocaleOnly(defaultLocaleOnly) {}

JexResourceManager::~JexResourceManager() { delete m_provider; }

bool JexResourceManager::isLocaleFile(const char16_t* fileName) {
  if (!fileName) return false;
  int32_t dot = lastIndex(fileName, u'.');
  JexString extension(dot < 0 ? fileName : fileName + dot);
  int32_t backslash = lastIndex(fileName, u'\\');
  JexString id(backslash < 0 ? fileName : fileName + backslash);
  int32_t idDot = lastIndex(id.c_str(), u'.');
  if (idDot >= 0) id = JexString(id.c_str(), idDot);
  int32_t dash = lastIndex(id.c_str(), u'-');
  if (dash >= 0) id = JexString(id.c_str() + dash + 1);
  int32_t underscore = -1;
  for (int32_t i = 2; i < lengthOf(id.c_str()); ++i)
    if (id.c_str()[i] == u'_') {
      underscore = i;
      break;
    }
  if (underscore >= 0) {
    // Up to five characters from two before the underscore, never past the end.
    int32_t left = static_cast<int32_t>(id.getLength()) - (underscore - 2);
    id = JexString(id.c_str() + underscore - 2, left < 5 ? left : 5);
  } else if (id.getLength() > 2) {
    id = JexString(id.c_str() + id.getLength() - 2, 2);
  }
  JexLogger* log = utilLog();
  if (log) log->debug("isLocaleFile: ext: %ws, identifier=%ws identifier_length=%d", extension.c_str(), id.c_str(), id.getLength());
  bool result = dwm_wcsicmp(extension.c_str(), u".lan") == 0 && id.getLength() == 5;
  if (log) log->debug(result ? "%ws is a locale file" : "%ws is NOT a locale file", fileName);
  return result;
}

bool JexResourceManager::findBestMatchedLocale(JexString& locale) {
  JexLogger* log = utilLog();
  JexAbstractFile* folder = JexAbstractFile::instantiate(m_resourceFolder.c_str());
  if (!folder) {
    if (log) log->warning("Failed to create resource dir file");
    return false;
  }
  JexString detected = getDeviceLocaleString();
  if (log) log->debug("findBestMatchedLocale: sLocale=%ws, findMask=%ws", detected.c_str(), folder->getFileName().c_str());
  JexString exact(u""), languageFile(u""), sameLanguage(u""), englishFile(u""), firstFile(u"");
  for (JexAbstractFile* child = folder->getFirstChildFile(); child;) {
    bool stop = false;
    if (!child->isDirectory()) {
      JexString name = child->getFileName();
      if (log) log->info("filename=%ws", name.c_str());
      if (isLocaleFile(name.c_str())) {
        JexString id = localeId(name);
        if (firstFile.isEmpty()) firstFile = id;
        if (englishFile.isEmpty() && prefixEquals(id.c_str(), u"en", 2)) englishFile = id;
        if (dwm_wcsicmp(id.c_str(), detected.c_str()) == 0) {
          if (log) log->debug("found exact locale and file match");
          exact = id;
          stop = true;
        } else if (detected.getLength() >= 2 && lengthOf(id.c_str()) == 2 && prefixEquals(id.c_str(), detected.c_str(), 2)) {
          if (log) log->debug("found best locale and exact file match");
          languageFile = id;
        } else if (prefixEquals(id.c_str(), detected.c_str(), 2)) {
          if (log) log->debug("found best locale only");
          sameLanguage = id;
        }
      }
    }
    delete child;
    if (stop) break;
    child = folder->getNextChildFile();
  }
  delete folder;
  const JexString* choice = !exact.isEmpty() ? &exact : !languageFile.isEmpty() ? &languageFile : !sameLanguage.isEmpty() ? &sameLanguage
                            : !englishFile.isEmpty() ? &englishFile : &firstFile;
  if (choice->isEmpty()) {
    if (log) log->error("findBestMatchedLocale: There are no files available");
    return false;
  }
  locale = *choice;
  if (log) log->info("findBestMatchedLocale: Returning locale '%ws' which is best match for detected locale '%ws'", locale.c_str(), detected.c_str());
  return true;
}

bool JexResourceManager::loadLocaleFiles(const char16_t* locale) {
  JexLogger* log = utilLog();
  if (log) log->debug("loadLocaleFiles: locale=%ws", locale);
  JexAbstractFile* folder = JexAbstractFile::instantiate(m_resourceFolder.c_str());
  if (!folder) {
    if (log) log->warning("Failed to create resource dir file");
    return false;
  }
  // Every locale file is loaded under its own identifier; lookups go from
  // the chosen locale to others of its language to the default.
  int32_t loaded = 0;
  for (JexAbstractFile* child = folder->getFirstChildFile(); child; child = folder->getNextChildFile()) {
    JexString name = child->getFileName();
    if (!child->isDirectory() && isLocaleFile(name.c_str()) &&
        m_provider->addLocale(child->getFullFileName(), localeId(name).c_str(), m_defaultLocaleOnly))
      ++loaded;
    delete child;
  }
  if (loaded == 0 && log) log->error("There were no valid locale files available in '%ws'", folder->getFullFileName().c_str());
  delete folder;
  return loaded > 0;
}

JexResult JexResourceManager::initialize() {
  if (m_initialized) return JEX_S_OK;
  JexString locale;
  if (!findBestMatchedLocale(locale)) return JEX_E_FAILED;
  delete m_provider;
  m_provider = new (std::nothrow) JexStringProvider(locale.c_str(), locale.c_str());
  if (m_provider && loadLocaleFiles(locale.c_str())) {
    m_initialized = true;
    return JEX_S_OK;
  }
  if (JexLogger* log = utilLog()) log->fatalError("Couldn't read locale files");
  return JEX_E_UTILITY_ERROR;
}

void JexResourceManager::setOverloadedValue(const char16_t* section, const char16_t* key, const char16_t* value) {
  if (!section || !key) return;
  JexString sectionName(section);
  JexArrayMap keys(m_overloads.get(sectionName));
  if (keys.isNull()) {
    keys = JexArrayMap();
    m_overloads.put(sectionName, keys);
  }
  keys.put(JexString(key), JexString(value ? value : u""));
}

const char16_t* JexResourceManager::getOverride(const JexString& section, const JexString& key) {
  JexArrayMap keys(m_overloads.get(section));
  if (keys.isNull()) return nullptr;
  JexObject value = keys.get(key);
  return value.isNull() ? nullptr : JexString(value).c_str();  // the map keeps the text alive
}

const char16_t* JexResourceManager::getString(const char16_t* section, const char16_t* key) {
  if (!section || !key) return nullptr;
  if (const char16_t* value = getOverride(JexString(section), JexString(key))) return value;
  if (!m_provider) return nullptr;
  JexNarrowString s = latin1(section), k = latin1(key);
  const char16_t* value = m_provider->getStringW(s.c_str(), k.c_str());
  return value && *value ? value : nullptr;
}

const char16_t* JexResourceManager::getString(const char* section, const char* key) {
  if (!section || !key) return nullptr;
  if (const char16_t* value = getOverride(wideOf(section), wideOf(key))) return value;
  if (!m_provider) return nullptr;
  const char16_t* value = m_provider->getStringW(section, key);
  return value && *value ? value : nullptr;
}

JexString JexResourceManager::trimmedValue(const char16_t* section, const char16_t* key) {
  const char16_t* value = getString(section, key);
  return value ? trimmed(value) : JexString(static_cast<JexStringData*>(nullptr));
}

JexString JexResourceManager::getString(const char16_t* section, const char16_t* key, const char16_t* defaultValue) {
  if (!m_provider) return JexString(defaultValue ? defaultValue : u"");
  JexString value = trimmedValue(section, key);
  return value.isNull() ? JexString(defaultValue ? defaultValue : u"") : value;
}

JexString JexResourceManager::getString(const char* section, const char* key, const char16_t* defaultValue) {
  if (!m_provider) return JexString(defaultValue ? defaultValue : u"");
  const char16_t* value = getString(section, key);
  return value ? trimmed(value) : JexString(defaultValue ? defaultValue : u"");
}

int32_t JexResourceManager::getInt(const char16_t* section, const char16_t* key, int32_t defaultValue) {
  if (!m_provider) return defaultValue;
  JexString value = trimmedValue(section, key);
  return value.isNull() || value.isEmpty() ? defaultValue : dwm_wtoi(value.c_str());
}

int32_t JexResourceManager::getInt(const char* section, const char* key, int32_t defaultValue) {
  if (!m_provider) return defaultValue;
  const char16_t* value = getString(section, key);
  return value ? dwm_wtoi(value) : defaultValue;
}

bool JexResourceManager::getBoolean(const char16_t* section, const char16_t* key, bool defaultValue) {
  if (!m_provider) return defaultValue;
  JexString value = trimmedValue(section, key);
  return value.isNull() || value.isEmpty() ? defaultValue : readBoolean(value);
}

bool JexResourceManager::getBoolean(const char* section, const char* key, bool defaultValue) {
  if (!m_provider) return defaultValue;
  const char16_t* value = getString(section, key);
  if (!value) return defaultValue;
  JexString text = trimmed(value);
  return text.isEmpty() ? defaultValue : readBoolean(text);
}
