#pragma once
// Localised texts and brand defaults from locale resource files ("*-ll_CC.lan"
// INI files in the resource folder): JexResourceManager picks the file that
// best fits the device's locale and answers lookups by section and key, with
// run-time overrides that win over the file; JexStringProvider holds the
// loaded files and JexStringContainer caches each value looked up in UTF-8
// and wide form. Made by the platform port, owned by the platform context;
// the engine's thread.

#include "JexArrayMap.h"
#include "JexDynamicArray.h"
#include "JexHashTable.h"
#include "JexIniReader.h"
#include "JexNonRefStringT.h"
#include "JexString.h"

// One value in both forms.
struct JexStringPair {
  JexNarrowString utf8;
  JexWideString wide;
};

class JexStringContainer {
 public:
  explicit JexStringContainer(const char16_t* name);
  ~JexStringContainer();
  JexStringContainer(const JexStringContainer&) = delete;
  JexStringContainer& operator=(const JexStringContainer&) = delete;

  const char16_t* getName() const { return m_name.c_str(); }
  JexHashTable<char*, JexStringPair*>* getSection(const char* section) const;
  const char16_t* getStringW(const char* section, const char* key) const;
  const char* getStringA(const char* section, const char* key) const;
  // The first value stored for a key stays.
  bool addString(const char16_t* section, const char16_t* key, const char16_t* value);

 private:
  JexStringPair* find(const char* section, const char* key) const;

  JexWideString m_name;
  JexHashTable<char*, JexHashTable<char*, JexStringPair*>*> m_sections;
};

class JexStringProvider {
 public:
  // Locales of 5 ("en_US") or 2 ("en") characters; others fall back to en_US.
  JexStringProvider(const char16_t* currentLocale, const char16_t* defaultLocale);
  ~JexStringProvider();
  JexStringProvider(const JexStringProvider&) = delete;
  JexStringProvider& operator=(const JexStringProvider&) = delete;

  bool addLocale(const JexString& file, const char16_t* locale, bool defaultLocaleOnly);
  const void* getString(const char* section, const char* key, bool wide);
  const char16_t* getStringW(const char* section, const char* key) { return static_cast<const char16_t*>(getString(section, key, true)); }
  const char* getStringA(const char* section, const char* key) { return static_cast<const char*>(getString(section, key, false)); }
  const char16_t* getString(const char* section, const char* key, const char16_t* defaultValue);
  const char16_t* getString(const char16_t* section, const char16_t* key, const char16_t* defaultValue);

 private:
  const void* lookIn(int32_t index, const char* section, const char* key, bool wide);
  const void* loadString(JexStringContainer* container, JexDynamicIniReader* reader, const JexString& section, const JexString& key,
                         bool wide);

  JexWideString m_currentLocale;
  JexWideString m_defaultLocale;
  JexDynamicArray<JexStringContainer*> m_containers;
  JexDynamicArray<JexDynamicIniReader*> m_readers;
};

class JexResourceManager {
 public:
  JexResourceManager(const JexString& resourceFolder, bool defaultLocaleOnly);
  virtual ~JexResourceManager();
  JexResourceManager(const JexResourceManager&) = delete;
  JexResourceManager& operator=(const JexResourceManager&) = delete;

  // The device's locale; the platform subclass asks the device.
  virtual JexString getDeviceLocaleString() { return JexString(u"en_US"); }

  // JEX_E_FAILED when no locale file fits, JEX_E_UTILITY_ERROR when the
  // chosen one cannot be loaded.
  JexResult initialize();
  void setOverloadedValue(const char16_t* section, const char16_t* key, const char16_t* value);
  const char16_t* getString(const char16_t* section, const char16_t* key);
  const char16_t* getString(const char* section, const char* key);
  JexString getString(const char16_t* section, const char16_t* key, const char16_t* defaultValue);
  JexString getString(const char* section, const char* key, const char16_t* defaultValue);
  int32_t getInt(const char16_t* section, const char16_t* key, int32_t defaultValue);
  int32_t getInt(const char* section, const char* key, int32_t defaultValue);
  bool getBoolean(const char16_t* section, const char16_t* key, bool defaultValue);
  bool getBoolean(const char* section, const char* key, bool defaultValue);

  static bool isLocaleFile(const char16_t* fileName);

 private:
  bool findBestMatchedLocale(JexString& locale);
  bool loadLocaleFiles(const char16_t* locale);
  const char16_t* getOverride(const JexString& section, const JexString& key);
  JexString trimmedValue(const char16_t* section, const char16_t* key);

  bool m_initialized;
  JexStringProvider* m_provider;
  JexString m_resourceFolder;
  bool m_defaultLocaleOnly;
  JexArrayMap m_overloads;
};
